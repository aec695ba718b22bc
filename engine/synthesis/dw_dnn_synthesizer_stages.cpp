// The graph-building stages of DnnSynthesizer. Until a stage is built it answers null, false or
// CODE_LOGIC_ERROR, so that no graph is ever made from a missing stage.
#include "engine/synthesis/dw_dnn_synthesizer.h"

namespace dwsinger2 {

// Whole builds.

StatusCode DnnSynthesizer::CreateStructure(const SynthesisConfiguration&) { return StatusCode::CODE_LOGIC_ERROR; }
// A stage that yields a StatusCode reports through it, while one that yields a Node* has only null
// to report with, so callers have to test the two kinds differently.
StatusCode DnnSynthesizer::CreateTimingStructure(const SynthesisConfiguration&) { return StatusCode::CODE_LOGIC_ERROR; }

// Networks, contexts and feature structures.

DnnSynthesizer::Node* DnnSynthesizer::CreateStateAndPhonemeContextConverter(Node*, ITimingInfoGetter&,
                                                                            const DnnLabelCompiler&) {
  // The input node, the timing getter and the compiler are not touched, so whoever owned them
  // before the call still does.
  return nullptr;
}
DnnSynthesizer::Node* DnnSynthesizer::CreateFrameContextConverter(Node*, ITimingInfoGetter&, const DnnLabelCompiler&) {
  return nullptr;
}
// The parameters have no names because none is read. The four sizes are neither checked nor
// compared, so no combination of them changes the answer.
DnnSynthesizer::Node* DnnSynthesizer::CreateDnnParameterConverter(Node*, ITimingInfoGetter&, DnnEngine&, std::size_t,
                                                                  std::size_t, std::size_t, std::size_t,
                                                                  const char*) {
  return nullptr;
}
// The lengths of the language list and the node list are not compared, and empty lists get the
// same null as filled ones.
DnnSynthesizer::Node* DnnSynthesizer::CreateLanguageSelector(ITimingInfoGetter&, const std::vector<AnalysisLanguage>&,
                                                             const std::vector<Node*>&) {
  return nullptr;
}
DnnSynthesizer::Node* DnnSynthesizer::CreateParameterConcatenator(const std::vector<Node*>&,
                                                                  const std::vector<std::size_t>&) {
  return nullptr;
}
DnnSynthesizer::Node* DnnSynthesizer::CreateParameterSlicer(Node*, std::size_t, std::size_t, std::size_t) {
  return nullptr;
}
// The release list comes back as it was passed, with nothing added; the noise gate and the
// tuneless controller leave theirs alone too.
DnnSynthesizer::Node* DnnSynthesizer::CreateCrossfader(Node*, ITimingInfoGetter&, std::size_t, std::size_t,
                                                       std::size_t, ReleaseList&) {
  return nullptr;
}
// The input pointer is not dereferenced, so a null handed on from an earlier stage gives null
// again.
DnnSynthesizer::Node* DnnSynthesizer::CreateSpeakerContextGenerator(Node*) { return nullptr; }
DnnSynthesizer::Node* DnnSynthesizer::CreateEmotionContextGenerator(Node*, ITimingInfoGetter&) { return nullptr; }
DnnSynthesizer::Node* DnnSynthesizer::CreateTimbreContextGenerator(Node*, ITimingInfoGetter&) { return nullptr; }
DnnSynthesizer::Node* DnnSynthesizer::CreateScoreLogF0Generator(Node*, ITimingInfoGetter&,
                                                                const LabelContextExtractor&) {
  return nullptr;
}
// Neither reads the configuration nor sets a member, so the call leaves the synthesizer as it was
// and repeating it gives the same status.
StatusCode DnnSynthesizer::CreateC0Structure(const SynthesisConfiguration&) { return StatusCode::CODE_LOGIC_ERROR; }
StatusCode DnnSynthesizer::CreateVibratoStructure(const SynthesisConfiguration&) {
  return StatusCode::CODE_LOGIC_ERROR;
}
StatusCode DnnSynthesizer::CreateLogF0Structure(const SynthesisConfiguration&) { return StatusCode::CODE_LOGIC_ERROR; }
StatusCode DnnSynthesizer::CreateHuskyStructure(const SynthesisConfiguration&) { return StatusCode::CODE_LOGIC_ERROR; }
DnnSynthesizer::Node* DnnSynthesizer::CreateCompressor(Node*) { return nullptr; }
DnnSynthesizer::Node* DnnSynthesizer::CreateNoiseGate(Node*, ITimingInfoGetter&, ReleaseList&) { return nullptr; }
DnnSynthesizer::Node* DnnSynthesizer::CreateVuvMedianFilter(Node*, std::size_t, std::size_t, std::size_t, double) {
  return nullptr;
}
DnnSynthesizer::Node* DnnSynthesizer::CreateSequenceInverseInterpolator(Node*, std::size_t) { return nullptr; }
DnnSynthesizer::Node* DnnSynthesizer::CreateTunelessController(Node*, Node*, ITimingInfoGetter&,
                                                               const LabelContextExtractor&, std::size_t, std::size_t,
                                                               ReleaseList&) {
  return nullptr;
}
DnnSynthesizer::Node* DnnSynthesizer::CreatePitchTuner(Node*, ITimingInfoGetter&, const LabelContextExtractor&, double,
                                                       std::size_t) {
  return nullptr;
}
// This stage and the three after it do not call one another, so the error of one says nothing
// about the rest.
StatusCode DnnSynthesizer::CreateAlphaStructure(const SynthesisConfiguration&) { return StatusCode::CODE_LOGIC_ERROR; }
StatusCode DnnSynthesizer::CreateMgcStructure(const SynthesisConfiguration&) { return StatusCode::CODE_LOGIC_ERROR; }
StatusCode DnnSynthesizer::CreateBapStructure(const SynthesisConfiguration&) { return StatusCode::CODE_LOGIC_ERROR; }
StatusCode DnnSynthesizer::CreateLatentVariableStructure(const SynthesisConfiguration&) {
  return StatusCode::CODE_LOGIC_ERROR;
}
DnnSynthesizer::Node* DnnSynthesizer::CreateAlphaGenerator(double) { return nullptr; }
DnnSynthesizer::Node* DnnSynthesizer::CreateParameterInterpolator(const IInterpolationRatio&,
                                                                  const std::vector<Node*>&) {
  return nullptr;
}
// All three inputs have the same type, so the compiler does not notice two of them swapped at a
// call. The same goes for the two nodes of the tuneless controller and of the BAP shifter.
DnnSynthesizer::Node* DnnSynthesizer::CreateFirstHarmonicSuppressor(Node*, Node*, Node*) { return nullptr; }
DnnSynthesizer::Node* DnnSynthesizer::CreateSpectrumChanger(Node*, std::size_t, bool, double) { return nullptr; }
DnnSynthesizer::Node* DnnSynthesizer::CreateMlsaCheck(Node*) { return nullptr; }
DnnSynthesizer::Node* DnnSynthesizer::CreateMcepBapConverter(Node*, std::size_t) { return nullptr; }
DnnSynthesizer::Node* DnnSynthesizer::CreateBapShifter(Node*, Node*, std::size_t, std::size_t) { return nullptr; }

}  // namespace dwsinger2
