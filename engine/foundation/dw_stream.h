#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <ios>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace dwsinger2 {

static_assert(std::endian::native == std::endian::little,
              "the binary encoding moves scalars in place and needs a little-endian host");

// Raised by every stream and encoding failure: short data, malformed data, a sink that stops.
class StreamException : public std::runtime_error {
 public:
  explicit StreamException(const std::string& message) : std::runtime_error(message) {}
};

class IInputStream {
 public:
  virtual ~IInputStream() = default;
  // Delivers at most `size` bytes; 0 means nothing more is available.
  virtual unsigned long Read(unsigned char* buffer, unsigned long size) = 0;
};

class IOutputStream {
 public:
  virtual ~IOutputStream() = default;
  // Accepts at most `size` bytes; 0 means the sink took nothing.
  virtual unsigned long Write(const unsigned char* buffer, unsigned long size) = 0;
};

class IInputStreamRandomAccessor {
 public:
  virtual ~IInputStreamRandomAccessor() = default;
  virtual unsigned long Seek(int offset, std::ios_base::seekdir base) = 0;
  virtual unsigned long GetPosition() = 0;
};

class IOutputStreamRandomAccessor {
 public:
  virtual ~IOutputStreamRandomAccessor() = default;
  virtual unsigned long Seek(int offset, std::ios_base::seekdir base) = 0;
  virtual unsigned long GetPosition() = 0;
};

class IInputRandomAccessStream : public IInputStream, public IInputStreamRandomAccessor {};
class IOutputRandomAccessStream : public IOutputStream, public IOutputStreamRandomAccessor {};

class IStreamReadable {
 public:
  virtual ~IStreamReadable() = default;
  virtual IInputStream& FromStream(IInputStream& stream) = 0;
};

class IStreamWritable {
 public:
  virtual ~IStreamWritable() = default;
  virtual IOutputStream& ToStream(IOutputStream& stream) const = 0;
};

class IStreamable : public IStreamReadable, public IStreamWritable {};

IInputStream& operator>>(IInputStream& stream, IStreamReadable& object);
IOutputStream& operator<<(IOutputStream& stream, const IStreamWritable& object);

// The scalar types that have a binary form of their own.
template <typename T>
concept StreamScalar =
    std::is_same_v<T, char> || std::is_same_v<T, unsigned char> || std::is_same_v<T, short> ||
    std::is_same_v<T, unsigned short> || std::is_same_v<T, int> || std::is_same_v<T, unsigned int> ||
    std::is_same_v<T, long long> || std::is_same_v<T, unsigned long long> || std::is_same_v<T, float> ||
    std::is_same_v<T, double> || std::is_same_v<T, long double>;

namespace detail {
void ReadScalarBytes(IInputStream& stream, unsigned char* target, unsigned long size);
void WriteScalarBytes(IOutputStream& stream, const unsigned char* source, unsigned long size);
}  // namespace detail

// Reads one scalar in place, looping over short reads.
template <StreamScalar T>
IInputStream& FromStream(IInputStream& stream, T& value) {
  detail::ReadScalarBytes(stream, reinterpret_cast<unsigned char*>(&value), sizeof(T));
  return stream;
}

// Writes one scalar in place, looping over short writes.
template <StreamScalar T>
IOutputStream& ToStream(IOutputStream& stream, const T& value) {
  detail::WriteScalarBytes(stream, reinterpret_cast<const unsigned char*>(&value), sizeof(T));
  return stream;
}

template <StreamScalar T>
IInputStream& operator>>(IInputStream& stream, T& value) {
  return FromStream<T>(stream, value);
}

template <StreamScalar T>
IOutputStream& operator<<(IOutputStream& stream, const T& value) {
  return ToStream<T>(stream, value);
}

// Exactly `size` raw bytes, no count.
class ByteArrayReader : public IStreamReadable {
 public:
  ByteArrayReader(unsigned char* buffer, unsigned long size) : buffer_(buffer), size_(size) {}
  IInputStream& FromStream(IInputStream& stream) override;

 private:
  unsigned char* buffer_;
  unsigned long size_;
};

class ByteArrayWriter : public IStreamWritable {
 public:
  ByteArrayWriter(const unsigned char* buffer, unsigned long size) : buffer_(buffer), size_(size) {}
  IOutputStream& ToStream(IOutputStream& stream) const override;

 private:
  const unsigned char* buffer_;
  unsigned long size_;
};

// A string: unsigned int byte count, then the bytes.
class StreamReadableString : public IStreamReadable {
 public:
  explicit StreamReadableString(std::string& target) : target_(target) {}
  IInputStream& FromStream(IInputStream& stream) override;

 private:
  std::string& target_;
};

class StreamWritableString : public IStreamWritable {
 public:
  explicit StreamWritableString(const std::string& source) : source_(source) {}
  IOutputStream& ToStream(IOutputStream& stream) const override;

 private:
  const std::string& source_;
};

// Reads until `size` bytes have arrived or the stream ends; returns the number read.
unsigned long ReadUpTo(IInputStream& stream, unsigned char* target, unsigned long size);

// Reads `count` raw little-endian elements. The elements arrive in slices, so a corrupt count on a
// short stream fails at the stream's end ("ByteArrayReader::FromStream() end of stream") instead of
// first allocating the whole declared size.
template <typename T>
  requires std::is_arithmetic_v<T>
std::vector<T> ReadArray(IInputStream& stream, std::uint64_t count) {
  constexpr std::uint64_t SLICE = 64 * 1024 / sizeof(T);
  std::vector<T> array;
  while (array.size() < count) {
    const std::size_t done = array.size();
    const std::size_t slice = static_cast<std::size_t>(std::min<std::uint64_t>(count - done, SLICE));
    array.resize(done + slice);
    ByteArrayReader reader(reinterpret_cast<unsigned char*>(array.data() + done), slice * sizeof(T));
    stream >> reader;
  }
  return array;
}

// The same, replacing the content of `target`.
template <typename T>
  requires std::is_arithmetic_v<T>
void ReadArray(IInputStream& stream, std::vector<T>& target, std::uint64_t count) {
  target = ReadArray<T>(stream, count);
}

// Writes the elements as raw bytes, without a count.
template <typename T>
  requires std::is_arithmetic_v<T>
void WriteArray(IOutputStream& stream, const std::vector<T>& array) {
  stream << ByteArrayWriter(reinterpret_cast<const unsigned char*>(array.data()), array.size() * sizeof(T));
}

namespace detail {

template <typename S, typename T>
void ReadAs(IInputStream& stream, T& value) {
  if constexpr (std::is_same_v<S, std::string>) {
    StreamReadableString reader(value);
    stream >> reader;
  } else {
    S stored{};
    stream >> stored;
    value = static_cast<T>(stored);
  }
}

template <typename S, typename T>
void WriteAs(IOutputStream& stream, const T& value) {
  if constexpr (std::is_same_v<S, std::string>) {
    stream << StreamWritableString(value);
  } else {
    stream << static_cast<S>(value);
  }
}

}  // namespace detail

// A map: unsigned long long entry count, then key and value per entry in ascending key order.
// Keys travel as SK, values as SV.
template <typename K, typename V, typename SK = K, typename SV = V>
class StreamReadableMap : public IStreamReadable {
 public:
  explicit StreamReadableMap(std::map<K, V>& target) : target_(target) {}

  // Adds to what the map already holds; a repeated key empties the map and throws.
  IInputStream& FromStream(IInputStream& stream) override {
    unsigned long long count = 0;
    stream >> count;
    for (unsigned long long i = 0; i < count; ++i) {
      K key{};
      V value{};
      detail::ReadAs<SK>(stream, key);
      detail::ReadAs<SV>(stream, value);
      if (!target_.emplace(std::move(key), std::move(value)).second) {
        target_.clear();
        throw StreamException("StreamReadableMap::FromStream() Cannot insert key-value pair to map.");
      }
    }
    return stream;
  }

 private:
  std::map<K, V>& target_;
};

template <typename K, typename V, typename SK = K, typename SV = V>
class StreamWritableMap : public IStreamWritable {
 public:
  explicit StreamWritableMap(const std::map<K, V>& source) : source_(source) {}

  IOutputStream& ToStream(IOutputStream& stream) const override {
    stream << static_cast<unsigned long long>(source_.size());
    for (const auto& [key, value] : source_) {
      detail::WriteAs<SK>(stream, key);
      detail::WriteAs<SV>(stream, value);
    }
    return stream;
  }

 private:
  const std::map<K, V>& source_;
};

}  // namespace dwsinger2
