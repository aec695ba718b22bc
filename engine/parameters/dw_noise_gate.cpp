/*
 * Fades a gain stream towards FLOOR around silent phonemes. Read widens the requested range on
 * both sides to take in the neighbouring voiced frames that can affect a ramp, fetches that window
 * through the cache, gives each frame a gain from its phoneme name, smooths the gains in two
 * passes and blends. This lets a ramp continue across two reads. Phoneme names come from the label
 * whose address Open stores, so that label must stay alive until Close.
 */
#include "engine/parameters/dw_noise_gate.h"

#include <algorithm>

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "engine/score/dw_analyzed_label.h"

namespace dwsinger2 {

namespace {

constexpr std::size_t CACHE_BLOCK_FRAMES = 128;
const std::string SILENCE = "sil";
const std::string PAUSE = "pau";
// The placeholder phoneme of a lyric the voice's language cannot read: gated like a silence, so that such a note
// stays silent rather than sounding as a murmur.
const std::string UNKNOWN = "xx";
// PhonemeName returns a reference, so its answer for a frame without a name needs an object that
// outlives the call.
const std::string NO_NAME;

}  // namespace

NoiseGate::NoiseGate(IRandomAccessParameter<double>& upstream, ITimingInfoGetter& timing,
                     const LabelAnalyzer& analyzer, double threshold)
    : upstream_(upstream),
      timing_(timing),
      phoneme_(LabelContextExtractor::Create(analyzer, "-", "+")),
      threshold_(threshold),
      cache_(&upstream, 1, CACHE_BLOCK_FRAMES) {}

void NoiseGate::Reset() {
  cache_.ReleaseCache();
  label_ = nullptr;
  position_ = 0;
  values_.clear();
  gains_.clear();
}

bool NoiseGate::Open(const ILabelWithTime& label) {
  Reset();
  const bool opened = upstream_.Open(label);
  if (opened) label_ = &label;
  return opened;
}

void NoiseGate::Close() {
  upstream_.Close();
  Reset();
}

std::size_t NoiseGate::Seek(int offset, std::ios_base::seekdir direction) {
  position_ = CalculateNewPosition(position_, offset, direction);
  return position_;
}

const std::string& NoiseGate::PhonemeName(const ITimingInfoGetter::TimingInfo& info) const {
  if (!info.IsValid() || label_ == nullptr || info.phoneme >= label_->GetNumPhonemes()) return NO_NAME;
  return phoneme_.Extract(label_->GetContext(info.phoneme));
}

bool NoiseGate::IsSilence(const ITimingInfoGetter::TimingInfo& info) const {
  const std::string& name = PhonemeName(info);
  return name == SILENCE || name == PAUSE || name == UNKNOWN;
}

// Walks back through silent phonemes until it meets a voiced frame, which is included because the
// release counts from it, or has 20 frames of context. With position_ 100 and a silence from 90
// the window begins at 89; with one from 80, 80 + 19 is below 100 and it begins at 80.
std::size_t NoiseGate::GetBeginPosition() {
  std::size_t frame = position_;
  while (true) {
    const ITimingInfoGetter::TimingInfo& info = timing_.GetTimingInfo(frame);
    if (!info.IsValid()) return position_;
    if (!IsSilence(info)) return frame;
    const std::size_t start = frame - std::min<std::size_t>(info.frame_in_phoneme, frame);
    if (start + (RAMP_FRAMES - 1) < position_) return position_ - RAMP_FRAMES;
    if (start == 0) return 0;
    frame = start - 1;
  }
}

// The counterpart for the attack, where x is the first frame behind the request. A voiced phoneme
// starting exactly at x adds that one frame, so that the silence before it can rise; further
// inside a voiced phoneme, frame x - 1 is voiced too and needs nothing more.
std::size_t NoiseGate::GetEndPosition(std::size_t count) {
  const std::size_t x = position_ + count;
  const ITimingInfoGetter::TimingInfo& at_x = timing_.GetTimingInfo(x);
  if (!at_x.IsValid()) return x;
  if (!IsSilence(at_x)) return at_x.frame_in_phoneme == 0 ? x + 1 : x;
  std::size_t frame = x - std::min<std::size_t>(at_x.frame_in_phoneme, x) + at_x.phoneme_frames;
  while (frame <= x + (RAMP_FRAMES - 1)) {
    const ITimingInfoGetter::TimingInfo& info = timing_.GetTimingInfo(frame);
    if (!info.IsValid()) return frame;
    if (!IsSilence(info)) return frame + 1;
    frame += info.phoneme_frames;
  }
  return x + RAMP_FRAMES;
}

std::size_t NoiseGate::Read(std::size_t count, IParameters<double>& frames) {
  if (frames.GetParameterVectorLength() != 1) throw SynthesizerException("Wrong vector length.");
  if (count == 0) return 0;
  const std::size_t begin = GetBeginPosition();
  const std::size_t end = GetEndPosition(count);
  const std::size_t delivered = cache_.Cache(begin, end - begin);
  // The upstream may end inside the window. If nothing from position_ on arrived, the read is
  // empty; otherwise it returns just the frames that did arrive.
  if (delivered == 0 || begin + delivered <= position_) return 0;
  const std::size_t returned = std::min(begin + delivered - position_, count);

  values_.resize(delivered);
  VectorParameterWrapper<double> window(values_.data(), 1);
  if (cache_.Get(begin, delivered, window, false) != delivered) throw SynthesizerException("Failed to get cache.");

  gains_.resize(delivered);
  for (std::size_t i = 0; i < delivered; ++i) {
    const std::string& name = PhonemeName(timing_.GetTimingInfo(begin + i));
    if (name == SILENCE || name == UNKNOWN)
      gains_[i] = 0.0;
    else if (name == PAUSE)
      gains_[i] = values_[i] < threshold_ ? 0.0 : 1.0;
    else
      gains_[i] = 1.0;
  }
  // Release after each voiced run, then attack before the next one.
  std::size_t counter = 0;
  // Exactly 1.0 marks an open frame, loud pause frames included. Ramp values run from 19/20 down
  // to 0, so neither pass can mistake one for an open frame.
  for (std::size_t i = 0; i < delivered; ++i) {
    if (gains_[i] == 1.0) {
      counter = RAMP_FRAMES;
    } else if (counter > 0) {
      --counter;
      gains_[i] = static_cast<double>(counter) / RAMP_FRAMES;
    }
  }
  counter = 0;
  // Taking the larger of release and attack keeps a short gap from closing fully: across 10 silent
  // frames the ramps meet at 15/20, so the gain stays at 0.75 or above.
  for (std::size_t i = delivered; i-- > 0;) {
    if (gains_[i] == 1.0) {
      counter = RAMP_FRAMES;
    } else if (counter > 0) {
      --counter;
      gains_[i] = std::max(gains_[i], static_cast<double>(counter) / RAMP_FRAMES);
    }
  }
  const std::size_t offset = position_ - begin;
  for (std::size_t i = 0; i < returned; ++i) {
    const std::size_t w = offset + i;
    const double g = gains_[w];
    // With a gain of 0.5, a value of 5.0 becomes 2.5 - 1.5 = 1.0. Open frames skip the arithmetic
    // and pass unchanged.
    const double value = g < 1.0 ? g * values_[w] + (1.0 - g) * FLOOR : values_[w];
    frames.FrameParameterVector(i)[0] = value;
  }
  position_ += returned;
  return returned;
}

}  // namespace dwsinger2
