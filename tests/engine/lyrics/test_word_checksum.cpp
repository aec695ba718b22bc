/*
 * Feeds bytes to WordChecksum and compares its value, a count of four-byte words and their XOR,
 * for several ways of cutting the same input. Bytes left after the last full word count for
 * nothing, and the cuts must not change the result.
 */
#include "engine/lyrics/dw_word_checksum.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/dw_fake_streams.h"

namespace dwsinger2 {
namespace {

WordChecksumValue ChecksumInPieces(const std::string& bytes, const std::vector<size_t>& pieces) {
  WordChecksum checksum;
  size_t at = 0;
  for (const size_t size : pieces) {
    checksum.Add(reinterpret_cast<const unsigned char*>(bytes.data()) + at, size);
    at += size;
  }
  // Adds what the pieces leave over: the whole input when the list is empty, zero bytes after {1,
  // 3, 5} of nine. The pieces must not sum to more than the input, or this size wraps around.
  checksum.Add(reinterpret_cast<const unsigned char*>(bytes.data()) + at, bytes.size() - at);
  return checksum.GetValue();
}

TEST(WordChecksum, CountsLittleEndianWordsAndIgnoresATrailingPart) {
  const std::string nine = dwtest::Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9});
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<size_t> pieces;
    WordChecksumValue value;
  };
  // Nine bytes give the words 0x04030201 and 0x08070605, whose XOR is 0x0C040404; byte 9 is
  // dropped.
  const Case cases[] = {
      {"two words and one byte", nine, {}, {2, 0x04030201u ^ 0x08070605u}},
      {"pieces across word edges", nine, {1, 3, 5}, {2, 0x04030201u ^ 0x08070605u}},
      {"byte by byte", nine, {1, 1, 1, 1, 1, 1, 1, 1}, {2, 0x04030201u ^ 0x08070605u}},
      {"fewer than four bytes", dwtest::Bytes({0xFF, 0xFF, 0xFF}), {}, {0, 0}},
      {"equal words cancel out", dwtest::Bytes({0xAB, 0, 0, 0xCD, 0xAB, 0, 0, 0xCD}), {}, {2, 0}},
      {"nothing", "", {}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChecksumInPieces(c.bytes, c.pieces), c.value);
  }
}

}  // namespace
}  // namespace dwsinger2
