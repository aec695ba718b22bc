#include "app/services/checked_value_tree_reader.h"

#include <cstdint>
#include <cstring>

namespace {

// Markers of juce::var's stream form.
enum VarMarker : std::uint8_t {
  kInt = 1,
  kBoolTrue = 2,
  kBoolFalse = 3,
  kDouble = 4,
  kString = 5,
  kInt64 = 6,
  kArray = 7,
  kBinary = 8,
};

// True when the bytes are well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no
// surrogate halves, nothing beyond U+10FFFF. JUCE's writer gives back only such names as they were read.
bool IsWellFormedUtf8(const std::uint8_t* text, std::size_t length) {
  std::size_t i = 0;
  while (i < length) {
    const std::uint8_t lead = text[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // The lead byte gives the count of continuation bytes and the smallest code point that needs them.
    std::size_t extra = 0;
    std::uint32_t lowest = 0;
    if ((lead & 0xe0) == 0xc0) {
      extra = 1;
      lowest = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
      extra = 2;
      lowest = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
      extra = 3;
      lowest = 0x10000;
    } else {
      return false;
    }
    std::uint32_t code = lead & (0x3fu >> extra);
    if (extra >= length - i) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const std::uint8_t next = text[i + k];
      if ((next & 0xc0) != 0x80) return false;
      code = (code << 6) | (next & 0x3fu);
    }
    if (code < lowest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
    i += extra + 1;
  }
  return true;
}

// Walks the bytes the way JUCE's reader consumes them, without building anything.
class Walker {
 public:
  Walker(const std::uint8_t* data, std::size_t size) : data_(data), left_(size) {}

  bool Tree(int depth) {
    if (depth > kMaxValueTreeDepth) return false;
    if (!Name()) return false;
    int properties = 0;
    if (!Count(properties)) return false;
    for (int p = 0; p < properties; ++p) {
      if (!Name() || !Var(depth + 1)) return false;
    }
    int children = 0;
    if (!Count(children)) return false;
    for (int c = 0; c < children; ++c) {
      if (!Tree(depth + 1)) return false;
    }
    return true;
  }

 private:
  bool Skip(std::size_t bytes) {
    if (bytes > left_) return false;
    data_ += bytes;
    left_ -= bytes;
    return true;
  }

  // A zero-terminated string; `length` excludes the terminator.
  bool String(std::size_t& length) {
    const void* end = std::memchr(data_, 0, left_);
    if (end == nullptr) return false;
    length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - data_);
    return Skip(length + 1);
  }

  // A type or property name: a non-empty zero-terminated string of well-formed UTF-8.
  bool Name() {
    const std::uint8_t* const start = data_;
    std::size_t length = 0;
    return String(length) && length > 0 && IsWellFormedUtf8(start, length);
  }

  // OutputStream::writeCompressedInt's form: a byte with the sign bit and the length, then up to four
  // little-endian bytes. Magnitudes beyond 2^31 - 1 are refused: JUCE's reader would negate 2^31.
  bool CompressedInt(int& value) {
    if (left_ == 0) return false;
    const std::uint8_t head = *data_;
    Skip(1);
    const int length = head & 0x7f;
    if (length > 4 || static_cast<std::size_t>(length) > left_) return false;
    std::uint32_t magnitude = 0;
    for (int i = 0; i < length; ++i) magnitude |= static_cast<std::uint32_t>(data_[i]) << (8 * i);
    Skip(static_cast<std::size_t>(length));
    if (magnitude > 0x7fffffffu) return false;
    const auto number = static_cast<std::int32_t>(magnitude);
    value = (head & 0x80) != 0 ? -number : number;
    return true;
  }

  // A count of items each taking at least one byte: never more than the bytes left.
  bool Count(int& count) { return CompressedInt(count) && count >= 0 && static_cast<std::size_t>(count) <= left_; }

  bool Var(int depth) {
    if (depth > kMaxValueTreeDepth) return false;
    int size = 0;
    if (!CompressedInt(size)) return false;
    if (size <= 0) return true;  // a void value: nothing follows
    if (static_cast<std::size_t>(size) > left_) return false;
    const std::uint8_t marker = *data_;
    Skip(1);
    const auto payload = static_cast<std::size_t>(size - 1);
    switch (marker) {
      case kInt:
        return Skip(4);
      case kInt64:
      case kDouble:
        return Skip(8);
      case kBoolTrue:
      case kBoolFalse:
        return true;
      case kArray: {
        int elements = 0;
        if (!Count(elements)) return false;
        for (int e = 0; e < elements; ++e) {
          if (!Var(depth + 1)) return false;
        }
        return true;
      }
      case kString:
      case kBinary:
      default:
        return Skip(payload);
    }
  }

  const std::uint8_t* data_;
  std::size_t left_;
};

}  // namespace

juce::ValueTree ReadCheckedValueTree(const void* data, std::size_t size) {
  if (data == nullptr || size == 0) return {};
  Walker walker(static_cast<const std::uint8_t*>(data), size);
  if (!walker.Tree(1)) return {};
  return juce::ValueTree::readFromData(data, size);
}

juce::ValueTree ReadCheckedValueTree(const juce::MemoryBlock& block) {
  return ReadCheckedValueTree(block.getData(), block.getSize());
}
