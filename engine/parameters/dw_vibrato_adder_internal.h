#pragma once

#include <cstddef>

#include "engine/parameters/dw_parameter.h"

namespace dwsinger2::detail {

// The fade weight of each of `frames` frames of one read. A frame is active when its amplitude and
// rate (vibrato[2t], vibrato[2t + 1]) and its log F0 are all defined. Each active run grows by
// 2 · T · rate per frame from 0 (frame 0 of the read stays 0), and is then scaled by a ramp that
// grows the same way backwards from the run's end, up to the read's second-to-last frame; the
// backward ramp is not clamped, and the read's last frame keeps its onset weight.
void ComputeVibratoFades(const double* vibrato, const IConstParameters<double>& log_f0, std::size_t frames,
                         double frame_period, double* fades);

}  // namespace dwsinger2::detail
