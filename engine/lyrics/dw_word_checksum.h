#pragma once

#include <cstddef>
#include <cstdint>

namespace dwsinger2 {

// The number of 32-bit little-endian words of a byte sequence and the XOR of all of them.
struct WordChecksumValue {
  uint64_t words = 0;
  uint32_t xor_value = 0;
  bool operator==(const WordChecksumValue&) const = default;
};

// Sums bytes given in pieces of any size; a last group of fewer than four bytes counts as no word.
class WordChecksum {
 public:
  void Add(const unsigned char* bytes, size_t size);
  const WordChecksumValue& GetValue() const { return value_; }

 private:
  WordChecksumValue value_;
  uint32_t partial_ = 0;      // the bytes of the word being collected
  unsigned partial_size_ = 0;  // 0 to 3
};

}  // namespace dwsinger2
