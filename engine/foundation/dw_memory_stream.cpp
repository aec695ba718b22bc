/*
 * Implements byte streams over memory, one owning a growable buffer and one reading the caller's
 * bytes. Both pass their reads and seeks through the same two helpers, so they treat the end of
 * data and bad offsets alike. Seeking never touches the bytes: a position past the end makes reads
 * return 0, and the buffer grows only once something is written there.
 */
#include "engine/foundation/dw_memory_stream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/foundation/dw_seek_internal.h"

namespace dwsinger2 {

namespace {

unsigned long ReadAt(const unsigned char* data, unsigned long length, unsigned long& position, unsigned char* buffer,
                     unsigned long size) {
  // Must come before the subtraction, which would wrap for a position past the end. With 10 bytes,
  // position 8 and size 5, the copy is 2 bytes.
  if (position >= length) return 0;
  const unsigned long n = std::min(size, length - position);
  std::memcpy(buffer, data + position, n);
  position += n;
  return n;
}

// The target of a memory stream seek; the position itself is left to the caller.
unsigned long SeekTarget(unsigned long position, int offset, std::ios_base::seekdir base) {
  unsigned long target = 0;
  if (base == std::ios_base::beg) {
    if (offset < 0) throw std::range_error("Failed to seek memory stream. Out of range.");
    target = static_cast<unsigned long>(offset);
  } else if (base == std::ios_base::cur) {
    if (!detail::OffsetPosition(position, offset, target))
      throw std::range_error("Failed to seek memory stream. Out of range.");
  } else {
    // Reached for `end` too. Both Seek methods assign only after this function returns, so a
    // refused seek leaves the position where it was.
    throw std::logic_error("Failed to seek memory stream. Unknown base.");
  }
  return target;
}

}  // namespace

IInputStream& MemoryStream::FromStream(IInputStream& source) {
  Clear();
  unsigned long got = 0;
  // Each round grows the buffer by a chunk, reads into the new tail and trims it to what arrived.
  // A source of 2,500,000 bytes takes three reads, the last giving 452,000; an exact multiple of
  // the chunk needs one more read that returns 0.
  do {
    const unsigned long filled = content_.size();
    content_.resize(filled + LOAD_CHUNK);
    got = source.Read(content_.data() + filled, LOAD_CHUNK);
    content_.resize(filled + std::min(got, LOAD_CHUNK));
  } while (got == LOAD_CHUNK);
  return source;
}

IOutputStream& MemoryStream::ToStream(IOutputStream& sink) const {
  return sink << ByteArrayWriter(content_.data(), content_.size());
}

unsigned long MemoryStream::Read(unsigned char* buffer, unsigned long size) {
  return ReadAt(content_.data(), content_.size(), position_, buffer, size);
}

unsigned long MemoryStream::Write(const unsigned char* buffer, unsigned long size) {
  if (size == 0) return 0;
  // Compared by subtraction so that position plus size cannot wrap; the first test keeps the
  // subtraction itself from wrapping.
  if (position_ > content_.max_size() || size > content_.max_size() - position_)
    throw std::length_error("MemoryStream::Write() " + std::to_string(size) + " bytes at position " +
                            std::to_string(position_) + " would end beyond the largest buffer.");
  const unsigned long end = position_ + size;
  if (end > content_.size()) {
    // Reserving twice the needed length keeps a series of small writes from reallocating each
    // time.
    if (content_.capacity() < end) content_.reserve(2 * end);
    // Also zero-fills a gap: with 4 bytes held, writing 2 at position 10 gives length 12 with
    // bytes 4 to 9 zero.
    content_.resize(end);
  }
  std::memcpy(content_.data() + position_, buffer, size);
  position_ = end;
  return size;
}

unsigned long MemoryStream::Seek(int offset, std::ios_base::seekdir base) {
  position_ = SeekTarget(position_, offset, base);
  return position_;
}

void MemoryStream::Clear() {
  content_.clear();
  position_ = 0;
}

void MemoryStream::Reserve(unsigned long n) {
  if (n > content_.max_size() - LOAD_CHUNK)
    throw std::length_error("MemoryStream::Reserve() " + std::to_string(n) + " bytes exceed the largest buffer.");
  content_.reserve(n + LOAD_CHUNK);
}

void MemoryStream::Resize(unsigned long n) {
  content_.resize(n);
  position_ = std::min(position_, n);
}

IOutputStream& ConstMemoryStream::ToStream(IOutputStream& sink) const { return sink << ByteArrayWriter(data_, size_); }

unsigned long ConstMemoryStream::Read(unsigned char* buffer, unsigned long size) {
  return ReadAt(data_, size_, position_, buffer, size);
}

unsigned long ConstMemoryStream::Seek(int offset, std::ios_base::seekdir base) {
  position_ = SeekTarget(position_, offset, base);
  return position_;
}

}  // namespace dwsinger2
