#pragma once

#include <memory>
#include <string>
#include <vector>

namespace dwsynthesisdata {

class DWTalkerDataImpl;

// One text-vocal unit: its text, markup, phonemes, global values and curves by public parameter id
// (0 to 3, 6 to 8 and 12), and per-phoneme difference values (kind 0 volume, 1 speed, 2 tone).
class DWTalkerData {
 public:
  DWTalkerData();
  virtual ~DWTalkerData();
  DWTalkerData(const DWTalkerData&) = delete;
  DWTalkerData& operator=(const DWTalkerData&) = delete;

  unsigned long SetText(const std::string& text);
  const std::string& GetText() const;
  unsigned long SetDwml(const std::string& dwml);
  const std::string& GetDwml() const;
  unsigned long SetInitialDwml(const std::string& dwml);
  const std::string& GetInitialDwml() const;

  unsigned long SetPhonemes(const std::vector<std::string>& phonemes);
  unsigned long GetPhonemes(std::vector<std::string>& phonemes) const;
  unsigned long SetEmotionNames(const std::vector<std::string>& names);
  unsigned long GetEmotionNames(std::vector<std::string>& names) const;
  unsigned long SetGlobalInterpolationRatio(const std::vector<double>& ratios);
  unsigned long GetGlobalInterpolationRatio(std::vector<double>& ratios) const;

  unsigned long SetGlobalSpeedRatio(double value);
  unsigned long SetGlobalAlphaShift(double value);
  unsigned long SetGlobalC0Shift(double value);
  unsigned long SetGlobalLogF0Shift(double value);
  unsigned long SetGlobalLogF0Scale(double value);
  unsigned long SetGlobalHuskyShift(double value);
  double GetGlobalSpeedRatio() const;
  double GetGlobalAlphaShift() const;
  double GetGlobalC0Shift() const;
  double GetGlobalLogF0Shift() const;
  double GetGlobalLogF0Scale() const;
  double GetGlobalHuskyShift() const;

  unsigned long SetSamplingFrequency(unsigned long frequency);
  unsigned long GetSamplingFrequency() const;

  // 5 for an id without a curve, else 0.
  unsigned long SetParameters(unsigned long id, const std::vector<double>& values);
  unsigned long GetParameters(unsigned long id, std::vector<double>& values) const;
  unsigned long UnsetParameters(unsigned long id);

  // 5 for a kind other than 0, 1 and 2, else 0.
  unsigned long SetDifferenceParameters(unsigned long kind, const std::vector<double>& values);
  unsigned long GetDifferenceParameters(unsigned long kind, std::vector<double>& values) const;

 private:
  std::unique_ptr<DWTalkerDataImpl> impl_;
};

}  // namespace dwsynthesisdata
