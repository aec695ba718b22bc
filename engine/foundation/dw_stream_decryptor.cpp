#include "engine/foundation/dw_stream_decryptor.h"

#include <algorithm>
#include <string>

#include "engine/foundation/dw_region_scramble_internal.h"

namespace dwsinger2 {

StreamDecryptor::StreamDecryptor(IInputRandomAccessStream& source, unsigned long length)
    : source_(source), origin_(source.Seek(0, std::ios_base::cur)), length_(length) {}

unsigned long StreamDecryptor::Read(unsigned char* buffer, unsigned long size) {
  if (size == 0 || position_ >= length_) return 0;
  const unsigned long count = std::min(size, length_ - position_);
  scratch_.resize(count);
  // The stored places of a logical run are one run up to the region's end, then one from its start.
  const unsigned long first = detail::ScrambledOffset(position_, length_);
  const unsigned long head = std::min(count, length_ - first);
  ReadStored(first, scratch_.data(), head);
  if (head < count) ReadStored(0, scratch_.data() + head, count - head);
  for (unsigned long i = 0; i < count; ++i) buffer[i] = detail::UnscrambleByte(scratch_[i], position_ + i);
  position_ += count;
  return count;
}

void StreamDecryptor::ReadStored(unsigned long offset, unsigned char* target, unsigned long size) {
  source_.Seek(detail::UnderlyingSeekOffset(origin_, offset, "StreamDecryptor::Read()"), std::ios_base::beg);
  const unsigned long got = ReadUpTo(source_, target, size);
  if (got != size)
    throw StreamException("StreamDecryptor::Read() The source ends inside the region: " + std::to_string(got) +
                          " of " + std::to_string(size) + " bytes at region offset " + std::to_string(offset));
}

unsigned long StreamDecryptor::Seek(int offset, std::ios_base::seekdir base) {
  position_ = detail::RegionSeekTarget(offset, base, position_, length_);
  if (position_ > length_) throw StreamException("StreamDecryptor::Seek() Seeked position is out of range.");
  return position_;
}

unsigned char StreamDecryptor::DecryptByte(unsigned char stored) const {
  return detail::UnscrambleByte(stored, position_);
}

}  // namespace dwsinger2
