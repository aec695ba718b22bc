#pragma once

#include <cstddef>

#include "engine/parameters/dw_basic_mlpg_manager.h"
#include "engine/parameters/dw_package_generator.h"
#include "engine/parameters/dw_timing_info_getter.h"
#include "engine/score/dw_label_analyzer.h"

namespace dwsinger2 {

// Generates a stream's trajectory one package (a phrase cut at label patterns) at a time: the first
// read of a frame has the processor solve its whole package, with up to S frames of context on each
// side that the look-back cache (2 S frames) mostly serves again. The owner sets the package
// generator's patterns right after construction.
class MlpgManager : public BasicMlpgManager<PackageGenerator> {
 public:
  MlpgManager(IRandomAccessParameter<double>& pdfs, ITimingInfoGetter& timing, const LabelAnalyzer& analyzer,
              const IMlpgWindow& window, std::size_t D, std::size_t W, bool msd, std::size_t S)
      : BasicMlpgManager(pdfs, window, D, W, msd, S, 2 * S, timing, analyzer, D, true) {}

  PackageGenerator& GetPackageGenerator() { return front_; }
};

}  // namespace dwsinger2
