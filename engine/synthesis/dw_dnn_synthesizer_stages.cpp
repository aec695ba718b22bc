// The graph-building stages of DnnSynthesizer. Until a stage is built it answers null, false or
// CODE_LOGIC_ERROR, so that no graph is ever made from a missing stage.
#include "engine/synthesis/dw_dnn_synthesizer.h"

namespace dwsinger2 {

// Whole builds.

StatusCode DnnSynthesizer::CreateStructure(const SynthesisConfiguration&) { return StatusCode::CODE_LOGIC_ERROR; }
StatusCode DnnSynthesizer::CreateTimingStructure(const SynthesisConfiguration&) { return StatusCode::CODE_LOGIC_ERROR; }

// Edit points, single nodes, caches, prefetchers and the output end.

ParameterOverwriter<double>* DnnSynthesizer::CreateParameterOverwriter(Node*, const std::string&) { return nullptr; }
ParameterOverwriter<double>* DnnSynthesizer::CreateParameterOverwriter(Node*, const std::string&,
                                                                       const std::vector<double>&,
                                                                       const std::vector<double>&) {
  return nullptr;
}
DnnSynthesizer::Node* DnnSynthesizer::CreateGlobalParameterChanger(Node*, const std::string&) { return nullptr; }
DnnSynthesizer::Node* DnnSynthesizer::CreateVocoderParameterChanger(Node*, const std::string&) { return nullptr; }
bool DnnSynthesizer::AddGlobalChangerToMap(const std::string&, IParameterChanger<double>&) { return false; }
bool DnnSynthesizer::AddVocoderChangerToMap(const std::string&, IParameterChanger<double>&) { return false; }
DnnSynthesizer::Node* DnnSynthesizer::CreateAlphaShift() { return nullptr; }
DnnSynthesizer::Node* DnnSynthesizer::CreateTuneShift() { return nullptr; }
DnnSynthesizer::Node* DnnSynthesizer::CreateHuskyShift() { return nullptr; }
DnnSynthesizer::Node* DnnSynthesizer::CreateEditableParameterGenerator(Node*) { return nullptr; }
DnnSynthesizer::Node* DnnSynthesizer::CreateTimeShifter(Node*) { return nullptr; }
DnnSynthesizer::Node* DnnSynthesizer::CreateGenerationSkipper(Node*, ITimingInfoGetter&, const LabelAnalyzer&,
                                                              const SynthesisConfiguration&, double,
                                                              const std::string&) {
  return nullptr;
}
DnnSynthesizer::Node* DnnSynthesizer::CreateParameterAligner(Node*, ITimingInfoGetter&, std::size_t, std::size_t) {
  return nullptr;
}
DnnSynthesizer::Node* DnnSynthesizer::CreateParameterAlignerWithLongPhonemeSmoother(Node*, ITimingInfoGetter&,
                                                                                    std::size_t, std::size_t,
                                                                                    const SynthesisConfiguration&) {
  return nullptr;
}
DnnSynthesizer::Node* DnnSynthesizer::CreateParameterAccessController(Node*, std::size_t) { return nullptr; }
DnnSynthesizer::Node* DnnSynthesizer::CreatePositionController(ITimingInfoGetter&) { return nullptr; }
DnnSynthesizer::Node* DnnSynthesizer::CreateFadeOutMaker(Node*, ITimingInfoGetter&, std::size_t) { return nullptr; }
DnnSynthesizer::Node* DnnSynthesizer::CreateParameterChangerAccordingToStyle(Node*, const InterpolationRatio&,
                                                                             std::size_t, const std::vector<double>&,
                                                                             std::size_t, std::size_t) {
  return nullptr;
}
DnnSynthesizer::Node* DnnSynthesizer::CreateStyleParameterMultiplier(Node*, const InterpolationRatio&,
                                                                     const std::vector<std::vector<double>>&,
                                                                     std::size_t) {
  return nullptr;
}
DnnSynthesizer::Node* DnnSynthesizer::CreateStyleParameterShifter(Node*, const InterpolationRatio&,
                                                                  const std::vector<std::vector<double>>&,
                                                                  std::size_t) {
  return nullptr;
}
DnnSynthesizer::Node* DnnSynthesizer::CreateParameterScaleChanger(Node*, double, double) { return nullptr; }
DnnSynthesizer::Node* DnnSynthesizer::CreateScaleConverter(Node*, double, std::size_t, std::size_t) { return nullptr; }
DnnSynthesizer::Node* DnnSynthesizer::CreateAdder(Node*, Node*) { return nullptr; }
DnnSynthesizer::Node* DnnSynthesizer::CreateParameterPad(Node*, Node*) { return nullptr; }
DnnSynthesizer::Node* DnnSynthesizer::CreatePackageGenerator(Node*, ITimingInfoGetter&, const LabelAnalyzer&,
                                                             std::size_t, const std::string&, const std::string&,
                                                             ReleaseList&) {
  return nullptr;
}
DnnSynthesizer::Node* DnnSynthesizer::CreateSequenceInterpolator(Node*, std::size_t, const double*, ReleaseList&) {
  return nullptr;
}
StatusCode DnnSynthesizer::CreateVocoder(const SynthesisConfiguration&) { return StatusCode::CODE_LOGIC_ERROR; }
StatusCode DnnSynthesizer::CreateNeuralVocoder(const SynthesisConfiguration&) { return StatusCode::CODE_LOGIC_ERROR; }
std::size_t DnnSynthesizer::GetBapDimensionsForVocoder() const { return 0; }
ParameterPrefetcher<double>* DnnSynthesizer::CreatePrefetcher(Node*, std::size_t, std::size_t, ReleaseList&,
                                                              const char*) {
  return nullptr;
}
DnnSynthesizer::Cache* DnnSynthesizer::CreatePartialParameterCache(Node*, std::size_t, ReleaseList&,
                                                                   const std::string&) {
  return nullptr;
}
DnnSynthesizer::Cache* DnnSynthesizer::CreateFullParameterCache(Node*, std::size_t, ReleaseList&, const std::string&) {
  return nullptr;
}
DnnSynthesizer::Node* DnnSynthesizer::CreateParameterCacheReader(Cache*, Node*, const char*) { return nullptr; }

}  // namespace dwsinger2
