/*
 * Serves log F0 with vibrato out of one window of finished frames and makes a new window when a
 * read leaves it. Generate asks the package generator for the package around the position, decides
 * how much of it to make and runs the adder over that stretch. If the window would start inside a
 * run that carries vibrato, both inputs are probed directly to find where the run began. Seeking
 * moves only position_, so the inputs may stand anywhere between reads and are sought before use.
 */
#include "engine/parameters/dw_vibrato_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_parameter_cache_base.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"

namespace dwsinger2 {

namespace {

constexpr std::size_t VIBRATO_DIMENSIONS = 2;  // amplitude, rate
constexpr std::size_t WHOLE_PACKAGE = std::numeric_limits<std::size_t>::max();

// The release ramp grows by at least 2 T times the lowest rate per active frame, so it reaches full depth within
// this many frames of a window's end; two more cover the window's last frame, which the ramp skips, and rounding.
// A period that gives no such bound leaves every package whole.
std::size_t ReleaseFrames(double frame_period_seconds) {
  // At 0.005 s per frame this is 1 / (2 · 0.005 · 2) = 50, which makes 53 release frames. A period
  // of 0 gives infinity and ends in the whole-package case, as does a negative one.
  const double frames = 1.0 / (2.0 * frame_period_seconds * VibratoAdder::MIN_RATE);
  if (!(frames > 0.0) || frames > 1e6) return WHOLE_PACKAGE;
  return static_cast<std::size_t>(std::ceil(frames)) + 3;
}

}  // namespace

VibratoManager::VibratoManager(IRandomAccessParameter<double>& log_f0, IRandomAccessParameter<double>& vibrato,
                               ITimingInfoGetter& timing, const LabelAnalyzer& analyzer, double frame_period_seconds)
    : log_f0_(log_f0),
      vibrato_(vibrato),
      release_frames_(ReleaseFrames(frame_period_seconds)),
      adder_(log_f0, vibrato, frame_period_seconds),
      generator_(adder_, timing, analyzer, 1, true) {}

void VibratoManager::Clear() {
  generator_.Clear();
  adder_.Clear();
  opened_ = false;
  ReleaseCache();
  position_ = 0;
}

bool VibratoManager::Open(const ILabelWithTime& label) {
  // The window holds frames of the previous label, so it must go before the new one is read.
  ReleaseCache();
  position_ = 0;
  opened_ = generator_.Open(label);
  return opened_;
}

void VibratoManager::Close() {
  generator_.Close();
  opened_ = false;
  ReleaseCache();
  position_ = 0;
}

void VibratoManager::ReleaseCache() {
  generator_.ReleaseCache();
  // An empty window contains no position, which forces the next read to generate; position_ itself
  // stays.
  window_begin_ = window_end_ = 0;
}

std::size_t VibratoManager::Seek(int offset, std::ios_base::seekdir direction) {
  if (!opened_) throw SynthesizerException("PackageGenerator::Seek() Not opened.");
  position_ = CalculateNewPosition(position_, offset, direction);
  return position_;
}

std::size_t VibratoManager::GetPosition() {
  if (!opened_) throw SynthesizerException("PackageGenerator::GetPosition() Not opened.");
  return position_;
}

std::size_t VibratoManager::Read(std::size_t count, IParameters<double>& frames) {
  if (!opened_) throw SynthesizerException("PackageGenerator::Read() Not opened.");
  if (count == 0) return 0;
  if (frames.GetParameterVectorLength() != 1)
    throw SynthesizerException("PackageGenerator::Read() Dimension of parameter is wrong.");
  std::size_t served = 0;
  while (served < count) {
    const std::size_t p = position_;
    // With a window of [200, 300), position 250 and 100 frames wanted, the first pass copies 50
    // frames and the second generates from 300 for the other 50.
    if ((p < window_begin_ || p >= window_end_) && !Generate(p, count - served)) break;
    const std::size_t n = std::min(count - served, window_end_ - p);
    for (std::size_t i = 0; i < n; ++i) frames.FrameParameterVector(served + i)[0] = window_[p - window_begin_ + i];
    position_ += n;
    served += n;
  }
  return served;
}

bool VibratoManager::Generate(std::size_t position, std::size_t wanted) {
  // Emptied first, so that a failure or an exception further down cannot leave a window that no
  // longer matches its buffer.
  window_begin_ = window_end_ = 0;
  std::size_t first = 0;
  std::size_t end = 0;
  if (!generator_.GetPackageRange(position, first, end)) return false;
  // A window starts at the package's first frame unless that lies far behind, and runs to the package's end unless
  // that lies far ahead of the frames wanted and their release.
  std::size_t begin = position - first < WINDOW_FRAMES ? first : position;
  // For a package [0, 1000), position 500, 10 frames wanted and 53 release frames, the window
  // serves [500, 600) and makes up to 653. Were the package to end at 700, the 100 frames left
  // over would be within 53 + 100, and all would be made.
  std::size_t served_end = end - position > std::max(wanted, WINDOW_FRAMES) ? position + std::max(wanted, WINDOW_FRAMES)
                                                                            : end;
  std::size_t made_end =
      release_frames_ == WHOLE_PACKAGE || end - served_end <= release_frames_ + WINDOW_FRAMES ? end
                                                                                              : served_end + release_frames_;
  // At the package's end the fade is the one a whole read would give, so the release frames can be
  // served too.
  if (made_end == end) served_end = end;
  if (begin != first && NeedsEarlierPhase(begin, made_end)) {
    const std::size_t run = RunStart(first, begin);
    // The adder gives the first frame of a read a fade of 0. Starting one inactive frame early
    // lets the run's first frame take its normal first step; at the package's first frame a whole
    // read has the same 0.
    begin = run == first ? first : run - 1;
    // Making the rest as well lets later reads in this package use the window instead of searching
    // back again.
    made_end = served_end = end;
  }
  const std::size_t frames = made_end - begin;
  if (window_.size() < frames) window_.resize(frames);
  // The probes above move the two inputs separately, and the adder refuses to read unless they
  // stand at the same frame.
  SeekToFrame(adder_, begin, "VibratoManager::Read() Failed to seek the vibrato adder.");
  VectorParameterWrapper<double> out(window_.data(), 1);
  // As a package that cannot be generated whole, a window the inputs cut short serves nothing.
  if (adder_.Read(frames, out) < frames) return false;
  window_begin_ = begin;
  window_end_ = served_end;
  return true;
}

std::size_t VibratoManager::ReadInputs(std::size_t begin, std::size_t count) {
  if (log_f0_buffer_.size() < count) log_f0_buffer_.resize(count);
  if (vibrato_buffer_.size() < VIBRATO_DIMENSIONS * count) vibrato_buffer_.resize(VIBRATO_DIMENSIONS * count);
  SeekToFrame(log_f0_, begin, "VibratoManager::Read() Failed to seek log F0 parameters.");
  SeekToFrame(vibrato_, begin, "VibratoManager::Read() Failed to seek vibrato parameters.");
  VectorParameterWrapper<double> log_f0(log_f0_buffer_.data(), 1);
  VectorParameterWrapper<double> vibrato(vibrato_buffer_.data(), VIBRATO_DIMENSIONS);
  const std::size_t got = log_f0_.Read(count, log_f0);
  // Vibrato is asked for no more than log F0 delivered, so the answer counts frames valid in both
  // buffers; entries beyond it may be left from earlier probes.
  return got == 0 ? 0 : vibrato_.Read(got, vibrato);
}

// Must agree with the adder's own test of an active frame, or windows would start at the wrong
// places. The index counts from the start of the latest ReadInputs.
bool VibratoManager::Active(std::size_t i) const {
  return log_f0_buffer_[i] != SYNTHESIZER_NO_DATA && vibrato_buffer_[VIBRATO_DIMENSIONS * i] != SYNTHESIZER_NO_DATA &&
         vibrato_buffer_[VIBRATO_DIMENSIONS * i + 1] != SYNTHESIZER_NO_DATA;
}

bool VibratoManager::NeedsEarlierPhase(std::size_t begin, std::size_t end) {
  const std::size_t got = ReadInputs(begin, end - begin);
  // The scan can stop at the first inactive frame, because the adder restarts its phase there
  // whatever came before. Amplitudes of 0 or less add no vibrato, so they need no earlier phase.
  for (std::size_t i = 0; i < got && Active(i); ++i) {
    if (vibrato_buffer_[VIBRATO_DIMENSIONS * i] > 0.0) return true;
  }
  return false;
}

// Walks back in blocks of up to 100 frames. For first 0, frame 250 and a run starting at 120, the
// block [150, 250) is all active; in [50, 150) frame 119 is not, so i is 69 and the answer 50 + 69
// + 1 = 120.
std::size_t VibratoManager::RunStart(std::size_t first, std::size_t frame) {
  while (frame > first) {
    const std::size_t from = frame - std::min(frame - first, WINDOW_FRAMES);
    const std::size_t got = ReadInputs(from, frame - from);
    // With inputs that fall short the run's start is unknown, so the package's first frame is
    // taken.
    if (got < frame - from) return first;
    for (std::size_t i = got; i-- > 0;) {
      if (!Active(i)) return from + i + 1;
    }
    frame = from;
  }
  return first;
}

}  // namespace dwsinger2
