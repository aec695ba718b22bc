#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dwsinger2 {

// Tells from the first byte of a character how many bytes the character takes.
class ICharRange {
 public:
  virtual ~ICharRange() = default;
  virtual size_t GetCharSize(unsigned char lead) const = 0;
};

// A table of first-byte ranges, each with the byte size of its characters.
class MultibyteCharRange : public ICharRange {
 public:
  struct Range {
    uint64_t size;  // never 0
    uint8_t min;
    uint8_t max;  // min <= max
  };

  void Clear();
  // Registers the first bytes from the smaller to the larger of a and b as starting characters of
  // `size` bytes; false, adding nothing, for size 0 or a range that shares a byte with a registered one.
  bool AddRange(size_t size, unsigned char a, unsigned char b);
  // The size of the first range, in the order added, that holds `lead`; 1 when none does.
  size_t GetCharSize(unsigned char lead) const override;

 private:
  std::vector<Range> ranges_;
};

// UTF-8 lead bytes; continuation bytes and 0xFE/0xFF count as one-byte characters, so a walk
// over broken text always moves forward.
class Utf8CharRange : public ICharRange {
 public:
  Utf8CharRange();
  size_t GetCharSize(unsigned char lead) const override;

 private:
  MultibyteCharRange range_;
};

}  // namespace dwsinger2
