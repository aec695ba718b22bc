#include "engine/parameters/dw_vibrato_manager.h"

namespace dwsinger2 {

VibratoManager::VibratoManager(IRandomAccessParameter<double>& log_f0, IRandomAccessParameter<double>& vibrato,
                               ITimingInfoGetter& timing, const LabelAnalyzer& analyzer, double frame_period_seconds)
    : adder_(log_f0, vibrato, frame_period_seconds), generator_(adder_, timing, analyzer, 1, true) {}

void VibratoManager::Clear() {
  generator_.Clear();
  adder_.Clear();
}

}  // namespace dwsinger2
