#pragma once

#include <cstddef>

namespace dwsinger2::detail {

// Pushes the frequencies lsp[1 .. order] at least 0.1 pi / (order + 1) apart and inside
// (delta, pi - delta), in at most four passes; lsp[0], the gain, is left alone.
void CheckLspStability(double* lsp, std::size_t order);

}  // namespace dwsinger2::detail
