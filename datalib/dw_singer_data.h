#pragma once

#include <memory>
#include <vector>

#include "datalib/dw_track_records.h"
#include "engine/synthesis/api/dw_score.h"

namespace dwsynthesisdata {

class DWSingerDataImpl;

// One song track: its score, global shifts and ratios, and parameter curves by public parameter id
// (0 to 10 and 12). Copies are made with CopyTo.
class DWSingerData {
 public:
  DWSingerData();
  virtual ~DWSingerData();
  DWSingerData(const DWSingerData&) = delete;
  DWSingerData& operator=(const DWSingerData&) = delete;

  // Replaces the stored score with a replay of `score`; answers the replay's status.
  unsigned long SetScore(const dwsinger2::DWScore& score);
  const dwsinger2::DWScore& GetScore() const;

  unsigned long SetGlobalAlphaShift(double value);
  unsigned long SetGlobalC0Shift(double value);
  unsigned long SetGlobalLogF0Shift(double value);
  unsigned long SetGlobalVibratoAmplitudeRatio(double value);
  unsigned long SetGlobalVibratoFrequencyRatio(double value);
  unsigned long SetGlobalHuskyShift(double value);
  // Pitch tune and tune shift are one value under two names.
  unsigned long SetGlobalPitchTune(double value);
  unsigned long SetGlobalTuneShift(double value);
  unsigned long SetVocoderLogF0Shift(double value);

  double GetGlobalAlphaShift() const;
  double GetGlobalC0Shift() const;
  double GetGlobalLogF0Shift() const;
  double GetGlobalVibratoAmplitudeRatio() const;
  double GetGlobalVibratoFrequencyRatio() const;
  double GetGlobalHuskyShift() const;
  double GetGlobalPitchTune() const;
  double GetGlobalTuneShift() const;
  double GetVocoderLogF0Shift() const;

  // Voice-mix ratios, one per voice style.
  unsigned long SetGlobalInterpolationRatio(const std::vector<double>& ratios);
  unsigned long GetGlobalInterpolationRatio(std::vector<double>& ratios) const;

  // 5 for an id without a curve (11 or above 12), else 0.
  unsigned long SetParameters(unsigned long id, const std::vector<double>& values);
  unsigned long GetParameters(unsigned long id, std::vector<double>& values) const;
  unsigned long UnsetParameters(unsigned long id);

  // Makes `target` an exact copy of this record; a copy onto itself changes nothing.
  unsigned long CopyTo(DWSingerData& target) const;

 private:
  std::unique_ptr<DWSingerDataImpl> impl_;
};

}  // namespace dwsynthesisdata
