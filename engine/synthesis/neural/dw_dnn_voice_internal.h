#pragma once

#include <functional>
#include <memory>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_status_code.h"
#include "engine/synthesis/neural/dw_dnn_manager.h"
#include "engine/synthesis/neural/dw_dnn_voice.h"

namespace dwsinger2::detail {

// Fills a voice without a voice stream, for tests of the parts that read a voice: the sizes as a voice
// record holds them, then a model runtime made on the voice's analyzer and pattern pool, then the same
// dimension check as a load, then the other settings. CODE_IO_ERROR, leaving the voice cleared, as a load
// would give it. The state count is not checked against the networks, so that the synthesizers' own guards
// against a voice that a load would refuse stay reachable.
class DnnVoiceFiller {
 public:
  using ManagerMaker = std::function<std::unique_ptr<IDnnManager>(const LabelAnalyzer&, LabelPatternPool&)>;
  static StatusCode Fill(DnnVoice& voice, const Configuration& settings, const ManagerMaker& make_manager);
};

}  // namespace dwsinger2::detail
