#include "engine/foundation/dw_stream_shifter.h"

#include <limits>
#include <stdexcept>

namespace dwsinger2 {

namespace {

constexpr const char* SEEK_OUT_OF_RANGE = "InputRandomAccessStreamShifter::Seek() Out of range.";

}  // namespace

InputRandomAccessStreamShifter::InputRandomAccessStreamShifter(IInputRandomAccessStream& inner)
    : inner_(inner), origin_(inner.Seek(0, std::ios_base::cur)) {}

unsigned long InputRandomAccessStreamShifter::Seek(int offset, std::ios_base::seekdir base) {
  if (base == std::ios_base::beg) {
    // The inner stream takes an int target, so the shifted target must fit one.
    if (offset < 0 || origin_ > static_cast<unsigned long>(std::numeric_limits<int>::max() - offset))
      throw std::range_error(SEEK_OUT_OF_RANGE);
    return Relative(inner_.Seek(static_cast<int>(origin_ + offset), std::ios_base::beg), SEEK_OUT_OF_RANGE);
  }
  return Relative(inner_.Seek(offset, base), SEEK_OUT_OF_RANGE);
}

unsigned long InputRandomAccessStreamShifter::GetPosition() {
  return Relative(inner_.GetPosition(), "InputRandomAccessStreamShifter::GetPosition() Out of range.");
}

unsigned long InputRandomAccessStreamShifter::Relative(unsigned long inner_position, const char* message) const {
  if (inner_position < origin_) throw std::range_error(message);
  return inner_position - origin_;
}

}  // namespace dwsinger2
