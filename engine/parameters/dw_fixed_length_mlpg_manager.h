#pragma once

#include <cstddef>

#include "engine/parameters/dw_basic_mlpg_manager.h"
#include "engine/parameters/dw_crossfader.h"
#include "engine/parameters/dw_timing_info_getter.h"

namespace dwsinger2 {

// Generates a stream's trajectory in blocks of a fixed size, each with margins of half the crossfade
// length on both sides, and crossfades neighbouring blocks. The look-back cache keeps the crossfade
// length plus 2 S frames, so overlapping requests reuse the PDF frames already read.
class FixedLengthMlpgManager : public BasicMlpgManager<Crossfader> {
 public:
  FixedLengthMlpgManager(IRandomAccessParameter<double>& pdfs, ITimingInfoGetter& timing, const IMlpgWindow& window,
                         std::size_t D, std::size_t W, bool msd, std::size_t S, std::size_t block_size,
                         std::size_t crossfade_length)
      : BasicMlpgManager(pdfs, window, D, W, msd, S, crossfade_length + 2 * S, &timing, D, block_size,
                         crossfade_length) {}
};

}  // namespace dwsinger2
