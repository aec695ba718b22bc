// The graph-building stages of DnnSynthesizer. Until a stage is built it answers null, false or
// CODE_LOGIC_ERROR, so that no graph is ever made from a missing stage.
#include "engine/synthesis/dw_dnn_synthesizer.h"

namespace dwsinger2 {

// Whole builds.

StatusCode DnnSynthesizer::CreateStructure(const SynthesisConfiguration&) { return StatusCode::CODE_LOGIC_ERROR; }
StatusCode DnnSynthesizer::CreateTimingStructure(const SynthesisConfiguration&) { return StatusCode::CODE_LOGIC_ERROR; }

}  // namespace dwsinger2
