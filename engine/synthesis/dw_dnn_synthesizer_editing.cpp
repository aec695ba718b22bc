// The per-phoneme, per-state and per-frame edits and the song-wide changes of DnnSynthesizer. Until
// they are built every setter refuses (false) and every getter answers nothing (false, or 0.0).
#include "engine/synthesis/dw_dnn_synthesizer.h"

namespace dwsinger2 {

bool DnnSynthesizer::SetGlobalChange(ParameterType, double) { return false; }
double DnnSynthesizer::GetGlobalChange(ParameterType) const { return 0.0; }
bool DnnSynthesizer::SetVocoderChange(ParameterType, double) { return false; }
double DnnSynthesizer::GetVocoderChange(ParameterType) const { return 0.0; }
bool DnnSynthesizer::GetPhonemeParameters(ParameterType, std::vector<double>&) { return false; }
bool DnnSynthesizer::SetPhonemeParameters(ParameterType, const std::vector<double>&) { return false; }
bool DnnSynthesizer::UnsetPhonemeParameters(ParameterType) { return false; }
bool DnnSynthesizer::GetStateParameters(ParameterType, std::vector<double>&) { return false; }
bool DnnSynthesizer::SetStateParameters(ParameterType, const std::vector<double>&) { return false; }
bool DnnSynthesizer::UnsetStateParameters(ParameterType) { return false; }
bool DnnSynthesizer::GetFrameParameters(ParameterType, std::vector<double>&, double, double, bool) { return false; }
bool DnnSynthesizer::SetFrameParameters(ParameterType, const std::vector<double>&) { return false; }
bool DnnSynthesizer::UnsetFrameParameters(ParameterType) { return false; }

}  // namespace dwsinger2
