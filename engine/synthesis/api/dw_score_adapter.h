#pragma once

#include <array>

#include "engine/score/dw_score_writable.h"
#include "engine/synthesis/api/dw_score.h"

namespace dwsinger2 {

// The sudden dynamics in the order of their IDWScore index.
extern const std::array<const ScoreDynamics*, 11> SUDDEN_DYNAMICS_BY_INDEX;

// Turns the events of an engine score into IDWScore calls. A call the sink refuses (status other than 0)
// throws: std::invalid_argument for notes and rests, std::runtime_error for marks.
class ScoreAdapter : public IScoreWritable {
 public:
  // `resolution`: ticks per quarter note of the score being written.
  ScoreAdapter(IDWScore& sink, unsigned long resolution);

  void SetEncoding(const std::string& encoding) override;
  void AddTempoMark(double tempo) override;
  void AddBeatMark(const ScoreBeat& beat) override;
  void AddDynamicsMark(const ScoreDynamics& dynamics) override;
  void AddKeyMark(const ScoreKey& key) override;
  void StartCrescendo() override;
  void StartDiminuendo() override;
  void StopCrescendo() override;
  void StopDiminuendo() override;
  void AddNote(const ScoreNote& note) override;

 private:
  unsigned long ToSinkTicks(unsigned long duration) const;

  IDWScore& sink_;
  unsigned long resolution_;
};

}  // namespace dwsinger2
