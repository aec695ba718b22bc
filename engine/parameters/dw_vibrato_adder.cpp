/*
 * Adds a sine to log F0 in the caller's own frames, shaped by a second stream that is read at the
 * same position. A read fetches log F0 first, then as many vibrato frames, clamps their defined
 * values, works out a fade weight for each frame and adds the sine last. Both inputs must stand at
 * the same frame when a read begins, so the paths that skip or shorten the vibrato read move one
 * stream to match the other. The buffers are scratch space for a single read.
 */
#include "engine/parameters/dw_vibrato_adder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/parameters/dw_parameter_cache_base.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "engine/parameters/dw_vibrato_adder_internal.h"

namespace dwsinger2 {

namespace {

constexpr std::size_t VIBRATO_DIMENSIONS = 2;  // amplitude, rate

bool IsActive(const double* vibrato, const IConstParameters<double>& log_f0, std::size_t t) {
  return vibrato[2 * t] != SYNTHESIZER_NO_DATA && vibrato[2 * t + 1] != SYNTHESIZER_NO_DATA &&
         log_f0.FrameParameterVector(t)[0] != SYNTHESIZER_NO_DATA;
}

}  // namespace

namespace detail {

void ComputeVibratoFades(const double* vibrato, const IConstParameters<double>& log_f0, std::size_t frames,
                         double frame_period, double* fades) {
  if (frames == 0) return;
  // Half a vibrato period lasts 1 / (2 · rate) seconds: at 5 Hz and 0.005 s per frame the step is
  // 0.05, so a fade takes 20 frames.
  const auto step = [&](std::size_t t) { return 2.0 * frame_period * vibrato[2 * t + 1]; };
  fades[0] = 0.0;
  for (std::size_t t = 1; t < frames; ++t) {
    if (!IsActive(vibrato, log_f0, t)) {
      fades[t] = 0.0;
    } else {
      fades[t] = fades[t - 1] >= 1.0 ? 1.0 : std::min(1.0, fades[t - 1] + step(t));
    }
  }
  double ramp = 0.0;
  for (std::size_t t = frames - 1; t-- > 0;) {
    if (!IsActive(vibrato, log_f0, t)) {
      ramp = 0.0;
    } else if (ramp < 1.0) {
      // The test precedes the addition, so the frame that crosses 1 is scaled by slightly more
      // than 1, and the frames before it in the run keep their onset weight.
      ramp += step(t);
      fades[t] *= ramp;
    }
  }
}

}  // namespace detail

VibratoAdder::VibratoAdder(IRandomAccessParameter<double>& log_f0, IRandomAccessParameter<double>& vibrato,
                           double frame_period_seconds)
    : log_f0_(log_f0), vibrato_(vibrato), frame_period_(frame_period_seconds) {}

// Not-a-number also ends up as 0, since the comparison inside std::max fails and the first
// argument is kept.
void VibratoAdder::SetVibratoWeight(double weight) { weight_ = std::max(0.0, weight); }

void VibratoAdder::Clear() {
  weight_ = 1.0;
  vibrato_buffer_.clear();
  fades_.clear();
}

bool VibratoAdder::Open(const ILabelWithTime& label) {
  if (!log_f0_.Open(label)) return false;
  return vibrato_.Open(label);
}

void VibratoAdder::Close() {
  log_f0_.Close();
  vibrato_.Close();
}

std::size_t VibratoAdder::Seek(int offset, std::ios_base::seekdir direction) {
  const std::size_t position = log_f0_.Seek(offset, direction);
  if (vibrato_.Seek(offset, direction) != position)
    throw SynthesizerException("VibratoAdder::Seek() Seeked offsets of log F0 and vibrato are  different.");
  return position;
}

std::size_t VibratoAdder::Read(std::size_t count, IParameters<double>& frames) {
  const std::size_t p = log_f0_.GetPosition();
  if (vibrato_.GetPosition() != p)
    throw SynthesizerException("VibratoAdder::Read() Positions of log F0 and vibrato parameters are different.");
  if (frames.GetParameterVectorLength() != 1)
    throw SynthesizerException("VibratoAdder::Read() Dimension of parameters is wrong.");

  std::size_t m = log_f0_.Read(count, frames);
  if (m == 0) return 0;
  if (weight_ == 0.0) {
    // No vibrato is needed, but its stream must still move on, or the next read would find the
    // positions different and throw.
    SeekToFrame(vibrato_, p + m, "VibratoAdder::Read() Failed to seek vibrato parameters.");
    return m;
  }

  if (vibrato_buffer_.size() < VIBRATO_DIMENSIONS * m) vibrato_buffer_.resize(VIBRATO_DIMENSIONS * m);
  VectorParameterWrapper<double> vibrato(vibrato_buffer_.data(), VIBRATO_DIMENSIONS);
  const std::size_t got = vibrato_.Read(m, vibrato);
  if (got < m) {
    // If log F0 gave 100 frames and vibrato 60, log F0 goes back to p + 60 and only 60 frames
    // count as read.
    SeekToFrame(log_f0_, p + got, "VibratoAdder::Read() Failed to seek log F0 parameters.");
    if (got == 0) return 0;
    m = got;
  }

  double* values = vibrato_buffer_.data();
  for (std::size_t t = 0; t < m; ++t) {
    double& amplitude = values[2 * t];
    double& rate = values[2 * t + 1];
    // The no-data marker must pass unclamped, because IsActive compares with it exactly.
    if (amplitude != SYNTHESIZER_NO_DATA) amplitude = std::clamp(amplitude, 0.0, MAX_AMPLITUDE);
    if (rate != SYNTHESIZER_NO_DATA) rate = std::clamp(rate, MIN_RATE, MAX_RATE);
  }

  if (fades_.size() < m) fades_.resize(m);
  detail::ComputeVibratoFades(values, frames, m, frame_period_, fades_.data());

  const double scale = weight_ * LOG_PER_CENT;
  const double phase_step = 2.0 * std::numbers::pi * frame_period_;
  double phase = 0.0;  // sum of the rates since the run began
  for (std::size_t t = 0; t < m; ++t) {
    if (!IsActive(values, frames, t)) {
      phase = 0.0;
      continue;
    }
    // Summing the rates keeps the sine continuous while the rate changes. At 5 Hz and 0.005 s per
    // frame, 40 frames sum to 200, which is one full cycle.
    phase += values[2 * t + 1];
    const double depth = values[2 * t] * fades_[t];
    // Frames of zero depth are left as they are, yet their rate has already advanced the phase for
    // the frames that follow.
    if (depth > 0.0) frames.FrameParameterVector(t)[0] += std::sin(phase_step * phase) * depth * scale;
  }
  return m;
}

}  // namespace dwsinger2
