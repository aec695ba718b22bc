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

// Walks the bytes the way JUCE's reader consumes them, without building anything.
class Walker {
 public:
  Walker(const std::uint8_t* data, std::size_t size) : data_(data), left_(size) {}

  bool Tree(int depth) {
    if (depth > kMaxValueTreeDepth) return false;
    std::size_t typeLength = 0;
    if (!String(typeLength) || typeLength == 0) return false;
    int properties = 0;
    if (!Count(properties)) return false;
    for (int p = 0; p < properties; ++p) {
      std::size_t nameLength = 0;
      if (!String(nameLength) || nameLength == 0 || !Var(depth + 1)) return false;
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

  // OutputStream::writeCompressedInt's form: a byte with the sign bit and the length, then up to four
  // little-endian bytes.
  bool CompressedInt(int& value) {
    if (left_ == 0) return false;
    const std::uint8_t head = *data_;
    Skip(1);
    const int length = head & 0x7f;
    if (length > 4 || static_cast<std::size_t>(length) > left_) return false;
    std::uint32_t magnitude = 0;
    for (int i = 0; i < length; ++i) magnitude |= static_cast<std::uint32_t>(data_[i]) << (8 * i);
    Skip(static_cast<std::size_t>(length));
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
