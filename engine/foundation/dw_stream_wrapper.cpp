/*
 * Adapts standard streams to the engine's stream interfaces, so that engine records can be read
 * and written with the usual shift operators. Each operator builds a short-lived wrapper on the
 * stack, lets the record do its own reading or writing through it, and returns the standard
 * stream.
 */
#include "engine/foundation/dw_stream_wrapper.h"

#include <algorithm>
#include <limits>

namespace dwsinger2 {

namespace {

// The standard streams count in std::streamsize, which is signed.
constexpr unsigned long LARGEST_TRANSFER = std::numeric_limits<std::streamsize>::max();

}  // namespace

// The C++ standard names these seek bases but leaves their numbers to the library, so a mismatch
// has to stop the build.
static_assert(InputStreamWrapper::FROM_HEAD == std::ios_base::beg);
static_assert(InputStreamWrapper::FROM_CURRENT == std::ios_base::cur);
static_assert(InputStreamWrapper::FROM_TAIL == std::ios_base::end);

unsigned long InputStreamWrapper::Read(unsigned char* buffer, unsigned long size) {
  if (stream_.eof()) return 0;
  stream_.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(std::min(size, LARGEST_TRANSFER)));
  // The byte count is tested before the flags because a short read sets both eof and fail: with 3
  // bytes left and size 10 this call returns 3, and the next one returns 0.
  const std::streamsize got = stream_.gcount();
  if (got > 0) return static_cast<unsigned long>(got);
  if (stream_.eof()) return 0;
  throw StreamException("InputStreamWrapper::Read()");
}

unsigned long OutputStreamWrapper::Write(const unsigned char* buffer, unsigned long size) {
  const unsigned long n = std::min(size, LARGEST_TRANSFER);
  stream_.write(reinterpret_cast<const char*>(buffer), static_cast<std::streamsize>(n));
  if (stream_.fail()) throw StreamException("OutputStreamWrapper::write()");
  return n;
}

std::istream& operator>>(std::istream& stream, IStreamReadable& object) {
  InputStreamWrapper wrapper(stream);
  object.FromStream(wrapper);
  return stream;
}

std::ostream& operator<<(std::ostream& stream, const IStreamWritable& object) {
  OutputStreamWrapper wrapper(stream);
  object.ToStream(wrapper);
  return stream;
}

}  // namespace dwsinger2
