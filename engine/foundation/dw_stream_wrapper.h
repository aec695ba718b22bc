#pragma once

#include <istream>
#include <ostream>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// An engine input stream over a standard input stream (not owned).
class InputStreamWrapper : public IInputStream {
 public:
  // Seek bases by number: the values of std::ios_base::beg, cur and end.
  static constexpr int FROM_HEAD = 0;
  static constexpr int FROM_CURRENT = 1;
  static constexpr int FROM_TAIL = 2;

  explicit InputStreamWrapper(std::istream& stream) : stream_(stream) {}

  // 0 at the end of the stream; a read that delivers nothing anywhere else (a failed stream,
  // or size 0) throws StreamException "InputStreamWrapper::Read()".
  unsigned long Read(unsigned char* buffer, unsigned long size) override;

 private:
  std::istream& stream_;
};

// An engine output stream over a standard output stream (not owned).
class OutputStreamWrapper : public IOutputStream {
 public:
  explicit OutputStreamWrapper(std::ostream& stream) : stream_(stream) {}

  // Writes all bytes or throws StreamException "OutputStreamWrapper::write()".
  unsigned long Write(const unsigned char* buffer, unsigned long size) override;

  // Neither the fail bit nor the bad bit of the wrapped stream is set.
  bool IsValid() const { return !stream_.fail(); }

 private:
  std::ostream& stream_;
};

// Reads or writes an engine record through a standard stream; return the standard stream.
std::istream& operator>>(std::istream& stream, IStreamReadable& object);
std::ostream& operator<<(std::ostream& stream, const IStreamWritable& object);

}  // namespace dwsinger2
