/*
 * Pulls one value of each log-F0 vector towards the pitch of the note it belongs to, as far as a
 * second stream of weights asks. A read fetches the wanted frames through the look-back cache with
 * up to 20 more on either side, copies the wanted ones out, splits them into note runs and tunes
 * the runs that have a target. The cache's position is the controller's own, and the weight stream
 * is sought to it at each read. Open must succeed before Read, and the label must live until
 * Close, because only its address is kept.
 */
#include "engine/parameters/dw_tuneless_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/parameters/dw_parameter_cache_base.h"
#include "engine/parameters/dw_pitch_tuner.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"

namespace dwsinger2 {

namespace {

// Frames per block of the look-back cache's vector pool.
constexpr std::size_t POOL_BLOCK_FRAMES = 41;
// How strongly a flat pitch pulls: k = -0.2 * weight * ln(variance).
constexpr double PULL_PER_LOG_VARIANCE = -0.2;
constexpr const char* SEEK_FAILURE = "Failed to seek in tuneless controller.";

}  // namespace

TunelessController::TunelessController(IRandomAccessParameter<double>& log_f0, IRandomAccessParameter<double>& weight,
                                       ITimingInfoGetter& timing, const LabelContextExtractor& tone,
                                       std::size_t vector_length, std::size_t dimension)
    : cache_(log_f0, vector_length, POOL_BLOCK_FRAMES),
      weight_(weight),
      timing_(timing),
      tone_(tone),
      vector_length_(vector_length),
      dimension_(dimension) {}

// A floor of 0 is accepted but raised to 0.0000001, which keeps the logarithm in Tune finite when
// the pitch is perfectly flat.
bool TunelessController::SetVarianceFloor(double floor) {
  if (floor < 0.0) return false;
  variance_floor_ = std::clamp(floor, MIN_VARIANCE_FLOOR, 1.0);
  return true;
}

// Leaves the variance floor alone, so the setting survives closing and reopening.
void TunelessController::Reset() {
  label_ = nullptr;
  window_.Resize(0, vector_length_);
  weights_.clear();
}

bool TunelessController::Open(const ILabelWithTime& label) {
  if (label_ != nullptr) Close();
  if (!weight_.Open(label) || !cache_.Open(label)) {
    Close();
    return false;
  }
  label_ = &label;
  return true;
}

void TunelessController::Close() {
  cache_.Close();
  weight_.Close();
  Reset();
}

void TunelessController::Clear() {
  Reset();
  variance_floor_ = DEFAULT_VARIANCE_FLOOR;
}

double TunelessController::Tune(std::size_t t, std::size_t first, std::size_t end, double target,
                                double weight) const {
  // Values come from the untouched window, not from the output, so frames already tuned do not
  // alter the statistics of later ones.
  const auto value = [&](std::size_t i) { return window_.FrameParameterVector(i)[dimension_]; };
  const double count = static_cast<double>(end - first);
  double sum = 0.0;
  for (std::size_t i = first; i < end; ++i) sum += value(i);
  const double mean = sum / count;
  double squares = 0.0;
  for (std::size_t i = first; i < end; ++i) squares += (value(i) - mean) * (value(i) - mean);
  const double variance = squares / count;
  // The upper limit of 1 keeps the logarithm at or below 0, so k is not negative for weights from
  // 0 up. With weight 0.5, a variance of 0.01 gives k = 0.46 and one of 0.0001 gives 0.92.
  const double v = std::min(1.0, std::max(variance_floor_, variance));
  const double k = std::min(1.0, PULL_PER_LOG_VARIANCE * weight * std::log(v));
  return k * target + (1.0 - k) * value(t);
}

std::size_t TunelessController::Read(std::size_t count, IParameters<double>& out) {
  if (!tone_.IsValid()) throw SynthesizerException("Tone extractor in tuneless controller is invalid.");
  const std::size_t length = out.GetParameterVectorLength();
  if (dimension_ >= length || length != vector_length_)
    throw SynthesizerException("TunelessController::Read() Dimension of parameters is wrong.");
  if (label_ == nullptr) throw SynthesizerException("TunelessController::Read() Not opened.");
  if (count == 0) return 0;

  const std::size_t pos = cache_.GetPosition();
  const std::size_t back = std::min(pos, CONTEXT_FRAMES);
  SeekToFrame(cache_, pos - back, SEEK_FAILURE);
  const std::size_t asked = back + count + CONTEXT_FRAMES;
  if (window_.GetNumFrames() < asked) window_.Resize(asked, vector_length_);
  const std::size_t r = cache_.Read(asked, window_);
  if (r <= back) return 0;

  const std::size_t n = std::min(count, r - back);
  // With 20 frames back, 100 wanted and 130 read, n is 100 and 10 frames of context remain ahead.
  const std::size_t ahead = r >= back + count ? std::min(CONTEXT_FRAMES, r - back - count) : 0;
  // The cache has read on into the context; this makes the next read start right after the frames
  // served.
  SeekToFrame(cache_, pos + n, SEEK_FAILURE);
  SeekToFrame(weight_, pos, "Failed to seek weight generator in tuneless controller.");
  if (weights_.size() < n) weights_.resize(n);
  VectorParameterWrapper<double> weights(weights_.data(), 1);
  if (weight_.Read(n, weights) < n) throw SynthesizerException("Failed to read weight in tuneless controller.");

  for (std::size_t l = 0; l < n; ++l) {
    const double* vector = window_.FrameParameterVector(back + l);
    std::copy(vector, vector + length, out.FrameParameterVector(l));
  }

  const std::size_t avail = n + ahead;
  for (std::size_t l = 0; l < n;) {
    // The loop relies on a run of at least 1 and at most n - l frames, both to advance and to stay
    // inside the buffers.
    const NoteRun run = FindNoteRun(timing_, *label_, tone_, pos + l, n - l);
    for (std::size_t k = l; run.target && k < l + run.frames; ++k) {
      const double w = weights_[k];
      if (w == 0.0) continue;
      double& value = out.FrameParameterVector(k)[dimension_];
      // Full weight bypasses Tune, where a variance of 0.1 would give only k = 0.46 and leave the
      // frame short of the note.
      if (w == 1.0) {
        value = *run.target;
        continue;
      }
      const std::size_t t = back + k;
      value = Tune(t, t - std::min(t, CONTEXT_FRAMES), t + std::min(avail - k, CONTEXT_FRAMES), *run.target, w);
    }
    l += run.frames;
  }
  return n;
}

}  // namespace dwsinger2
