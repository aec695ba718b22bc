/*
 * Moves a frame position along the timing without producing any parameters. Read reports how many
 * frames exist from the position on, up to the request, and leaves its output argument untouched.
 */
#include "engine/parameters/dw_position_controller.h"

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

template <typename T>
bool PositionController<T>::Open(const ILabelWithTime& label) {
  label_ = &label;
  position_ = 0;
  return true;
}

template <typename T>
void PositionController<T>::Close() {
  label_ = nullptr;
  position_ = 0;
}

template <typename T>
std::size_t PositionController<T>::Read(std::size_t frames, IParameters<T>&) {
  const std::size_t start = position_;
  const std::size_t target = start + frames;
  // Steps a phoneme at a time: only the number of frames matters here.
  while (position_ < target) {
    const ITimingInfoGetter::TimingInfo& record = timing_.GetTimingInfo(position_);
    if (!record.IsValid()) break;
    // Jumps to the start of the next phoneme, which may overshoot the target. From 10 with 50
    // frames wanted and phonemes of 40, the position goes to 40, then 80, and is cut back to 60.
    position_ += record.phoneme_frames - record.frame_in_phoneme;
  }
  if (position_ > target) position_ = target;
  return position_ - start;
}

template <typename T>
std::size_t PositionController<T>::Seek(int offset, std::ios_base::seekdir direction) {
  if (label_ == nullptr) throw SynthesizerException("Failed to seek. Position controller is not opened.");
  position_ = CalculateNewPosition(position_, offset, direction);
  return position_;
}

template <typename T>
std::size_t PositionController<T>::GetPosition() {
  if (label_ == nullptr) throw SynthesizerException("Failed to get position. Positio controller is not opened.");
  return position_;
}

// The member definitions live in this source file, so each element type used elsewhere needs an
// instantiation here.
template class PositionController<double>;

}  // namespace dwsinger2
