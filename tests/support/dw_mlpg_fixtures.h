#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/parameters/dw_mlpg_window.h"

namespace dwtest {

// The static, delta (-0.5 0 0.5) and second-difference (1 -2 1) windows as a voice file writes them.
inline const std::vector<std::string> STANDARD_MLPG_WINDOWS{"1 1", "3 -0.5 0 0.5", "3 1 -2 1"};

// Loads window texts from one plain data section, one region per text. Throws std::runtime_error
// when the windows do not load.
dwsinger2::MlpgWindow LoadMlpgWindows(const std::vector<std::string>& texts = STANDARD_MLPG_WINDOWS);

// T frames of seeded random PDFs, each W * D means in [-2, 2] then W * D precisions in [0.5, 4], all
// exact floats. The dynamic precisions of the first and last frame are 0, as the MLPG processor
// leaves them at the edges of a block.
std::vector<double> RandomPdfs(std::size_t T, std::size_t D, std::size_t W, unsigned seed);

// The values as raw 32-bit floats, the input format of SPTK's commands.
std::string Float32Bytes(const std::vector<double>& values);

}  // namespace dwtest
