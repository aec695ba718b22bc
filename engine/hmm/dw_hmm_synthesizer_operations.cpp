#include <string>
#include <vector>

#include "engine/hmm/dw_hmm_synthesizer.h"

namespace dwsinger2 {

// Voice mix, speed and tune. Operations not built yet refuse (false) or answer 0.

bool HmmSynthesizer::SetGlobalInterpolationRatio(const std::vector<double>&) { return false; }

bool HmmSynthesizer::SetGlobalTimbreInterpolationRatio(const std::vector<double>&) { return true; }

const std::vector<double>& HmmSynthesizer::GetGlobalInterpolationRatio() const {
  return global_ratios_.GetGlobalRatio();
}

const std::vector<double>& HmmSynthesizer::GetGlobalTimbreInterpolationRatio() const {
  static const std::vector<double> ONE{1.0};
  return ONE;
}

void HmmSynthesizer::SetGlobalSpeedRatio(double) {}

double HmmSynthesizer::GetGlobalSpeedRatio() const { return timing_.GetSpeedRatio(); }

void HmmSynthesizer::SetGlobalTimingTune(double) {}

double HmmSynthesizer::GetGlobalTimingTune() const { return timing_.GetTimingTune(); }

bool HmmSynthesizer::SetGlobalChange(ParameterType, double) { return false; }

double HmmSynthesizer::GetGlobalChange(ParameterType) const { return 0.0; }

bool HmmSynthesizer::SetVocoderChange(ParameterType, double) { return false; }

double HmmSynthesizer::GetVocoderChange(ParameterType) const { return 0.0; }

bool HmmSynthesizer::SetVuvThreshold(const std::string&, double) { return false; }

// Parameters by phoneme, state and frame.

bool HmmSynthesizer::GetPhonemeParameters(ParameterType, std::vector<double>&) { return false; }

bool HmmSynthesizer::SetPhonemeParameters(ParameterType type, const std::vector<double>& values) {
  return SetPhonemeParameters(type, &values);
}

bool HmmSynthesizer::UnsetPhonemeParameters(ParameterType type) {
  return SetPhonemeParameters(type, static_cast<const std::vector<double>*>(nullptr));
}

bool HmmSynthesizer::SetPhonemeParameters(ParameterType, const std::vector<double>*) { return false; }

bool HmmSynthesizer::GetStateParameters(ParameterType, std::vector<double>&) { return false; }

bool HmmSynthesizer::SetStateParameters(ParameterType type, const std::vector<double>& values) {
  return SetStateParameters(type, &values);
}

bool HmmSynthesizer::UnsetStateParameters(ParameterType type) {
  return SetStateParameters(type, static_cast<const std::vector<double>*>(nullptr));
}

bool HmmSynthesizer::SetStateParameters(ParameterType, const std::vector<double>*) { return false; }

bool HmmSynthesizer::GetFrameParameters(ParameterType, std::vector<double>&, double, double, bool) { return false; }

bool HmmSynthesizer::SetFrameParameters(ParameterType type, const std::vector<double>& values) {
  return SetFrameParameters(type, &values);
}

bool HmmSynthesizer::UnsetFrameParameters(ParameterType type) {
  return SetFrameParameters(type, static_cast<const std::vector<double>*>(nullptr));
}

bool HmmSynthesizer::SetFrameParameters(ParameterType, const std::vector<double>*) { return false; }

bool HmmSynthesizer::GetTimingParameters(std::vector<double>&) { return false; }

bool HmmSynthesizer::SetTimingParameters(const std::vector<double>&) { return false; }

}  // namespace dwsinger2
