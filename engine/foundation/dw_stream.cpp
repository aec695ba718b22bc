#include "engine/foundation/dw_stream.h"

#include <algorithm>
#include <limits>

namespace dwsinger2 {

namespace {

unsigned long WriteFully(IOutputStream& stream, const unsigned char* source, unsigned long size) {
  unsigned long done = 0;
  while (done < size) {
    const unsigned long put = stream.Write(source + done, size - done);
    if (put == 0) break;
    done += put;
  }
  return done;
}

}  // namespace

namespace detail {

void ReadScalarBytes(IInputStream& stream, unsigned char* target, unsigned long size) {
  if (ReadUpTo(stream, target, size) != size) throw StreamException("cannot read from IInputStream");
}

void WriteScalarBytes(IOutputStream& stream, const unsigned char* source, unsigned long size) {
  if (WriteFully(stream, source, size) != size) throw StreamException("cannot write to IOutputStream");
}

}  // namespace detail

unsigned long ReadUpTo(IInputStream& stream, unsigned char* target, unsigned long size) {
  unsigned long done = 0;
  while (done < size) {
    const unsigned long got = stream.Read(target + done, size - done);
    if (got == 0) break;
    done += got;
  }
  return done;
}

IInputStream& operator>>(IInputStream& stream, IStreamReadable& object) { return object.FromStream(stream); }

IOutputStream& operator<<(IOutputStream& stream, const IStreamWritable& object) { return object.ToStream(stream); }

IInputStream& ByteArrayReader::FromStream(IInputStream& stream) {
  if (ReadUpTo(stream, buffer_, size_) != size_) throw StreamException("ByteArrayReader::FromStream() end of stream");
  return stream;
}

IOutputStream& ByteArrayWriter::ToStream(IOutputStream& stream) const {
  if (WriteFully(stream, buffer_, size_) != size_) throw StreamException("ByteArrayWriter::ToStream() end of stream");
  return stream;
}

IInputStream& StreamReadableString::FromStream(IInputStream& stream) {
  target_.clear();
  unsigned int count = 0;
  stream >> count;
  const std::vector<char> bytes = ReadArray<char>(stream, count);
  // The text ends at the first NUL byte; all `count` bytes are consumed regardless.
  target_.assign(bytes.begin(), std::find(bytes.begin(), bytes.end(), '\0'));
  return stream;
}

IOutputStream& StreamWritableString::ToStream(IOutputStream& stream) const {
  if (source_.size() > std::numeric_limits<unsigned int>::max())
    throw StreamException("StreamWritableString::ToStream() Length of string is too large.");
  stream << static_cast<unsigned int>(source_.size());
  stream << ByteArrayWriter(reinterpret_cast<const unsigned char*>(source_.data()), source_.size());
  return stream;
}

}  // namespace dwsinger2
