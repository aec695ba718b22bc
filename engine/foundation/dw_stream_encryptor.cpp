#include "engine/foundation/dw_stream_encryptor.h"

#include <algorithm>

#include "engine/foundation/dw_region_scramble_internal.h"

namespace dwsinger2 {

StreamEncryptor::StreamEncryptor(IOutputRandomAccessStream& sink, unsigned long length)
    : sink_(sink), origin_(sink.Seek(0, std::ios_base::cur)), length_(length) {}

unsigned long StreamEncryptor::Write(const unsigned char* buffer, unsigned long size) {
  if (position_ >= length_) return 0;
  const unsigned long count = std::min(size, length_ - position_);
  for (unsigned long i = 0; i < count; ++i) {
    if (!SetByte(buffer[i])) return i;
    ++position_;
  }
  return count;
}

bool StreamEncryptor::SetByte(unsigned char plain) {
  if (position_ >= length_) return false;
  const unsigned char stored = detail::ScrambleByte(plain, position_);
  const unsigned long offset = detail::ScrambledOffset(position_, length_);
  sink_.Seek(detail::UnderlyingSeekOffset(origin_, offset, "StreamEncryptor::SetByte()"), std::ios_base::beg);
  return sink_.Write(&stored, 1) == 1;
}

unsigned long StreamEncryptor::Seek(int offset, std::ios_base::seekdir base) {
  position_ = detail::RegionSeekTarget(offset, base, position_, length_);
  if (position_ > length_) throw StreamException("StreamEncryptor::Seek() Seeked position is out of range.");
  return position_;
}

}  // namespace dwsinger2
