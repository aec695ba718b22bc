/*
 * Turns marker characters of a lyric into the bits of one byte, and such a byte back into text.
 * Both AnalyzeScoreFlags overloads walk the lyric character by character, erasing markers in
 * place; one compares with the built-in markers, the other asks MatchScoreFlag about a table such
 * as ReadScoreMarks builds. A marker's bit follows from its index alone, so kMarkers, SCORE_FLAGS
 * and the table rows must keep the same order.
 */
#include "engine/lyrics/dw_score_flags.h"

#include <cstdio>
#include <algorithm>
#include <string_view>

#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/lyrics/dw_lyric_char.h"

namespace dwsinger2 {

namespace {

// The built-in marker of each SCORE_FLAGS index; the zero byte marks short duration.
constexpr char kMarkers[8] = {'\0', '=', '_', '#', '$', '@', '^', '%'};

// 0 can mean "no marker" because no SCORE_FLAGS entry is 0.
unsigned char BuiltInFlag(char byte) {
  for (size_t k = 0; k < sizeof(kMarkers); ++k) {
    if (kMarkers[k] == byte) return SCORE_FLAGS[k];
  }
  return 0;
}

// How a score-mark table is written in a configuration value.
const std::string SCORE_MARKS_SEPARATOR = ",";
const std::string UNDEFINED_MARK = "UNDEFINED";

}  // namespace

std::vector<std::vector<std::string>> ReadScoreMarks(const std::string& value, const ICharRange* range) {
  std::vector<std::string> entries;
  StringTokenizer(value, SCORE_MARKS_SEPARATOR, false, &entries);
  std::vector<std::vector<std::string>> table;
  for (std::string& entry : entries) {
    std::vector<std::string>& row = table.emplace_back();
    // The row is added before this test, so a skipped entry still holds its index: in
    // "*,UNDEFINED,+" the "+" lands in row 2 and means 0x20.
    if (CutBlanks(entry) == UNDEFINED_MARK) continue;
    for (size_t at = 0; at < entry.size();) {
      const size_t size = GetLyricCharSize(entry, at, range);
      row.push_back(entry.substr(at, size));
      at += size;
    }
  }
  return table;
}

unsigned char AnalyzeScoreFlags(std::string& lyric, const ICharRange* range) {
  unsigned char result = 0;
  size_t position = 0;
  while (position < lyric.size()) {
    const unsigned char flag = BuiltInFlag(lyric[position]);
    if (flag != 0) {
      // The position stays, as the next character has slid into it: "a=#" with a null range
      // becomes "a" and gives 0x40 | 0x10 = 0x50.
      lyric.erase(position, 1);
      result |= flag;
    } else {
      position += GetLyricCharSize(lyric, position, range);
    }
  }
  return result;
}

unsigned char AnalyzeScoreFlags(std::string& lyric, const ICharRange* range,
                                const std::vector<std::vector<std::string>>& table) {
  unsigned char result = 0;
  size_t position = 0;
  while (position < lyric.size()) {
    // Measured before matching, since a spelling in the table may be a multibyte character.
    const size_t size = GetLyricCharSize(lyric, position, range);
    const unsigned char flag = MatchScoreFlag(lyric.data() + position, size, table);
    if (flag != 0) {
      lyric.erase(position, size);
      result |= flag;
    } else {
      position += size;
    }
  }
  return result;
}

unsigned char MatchScoreFlag(const char* text, unsigned long size, const std::vector<std::vector<std::string>>& table) {
  const std::string_view character(text, size);
  const size_t rows = std::min(table.size(), sizeof(SCORE_FLAGS));
  for (size_t row = 0; row < rows; ++row) {
    for (const std::string& spelling : table[row]) {
      if (spelling == character) return SCORE_FLAGS[row];
    }
  }
  return 0;
}

std::string RestoreScoreFlag(unsigned char flags) {
  std::string markers;
  for (size_t k = 0; k < sizeof(SCORE_FLAGS); ++k) {
    // For 0x80 this appends a real zero byte, so the result must be read by its size, not as a C
    // string.
    if ((flags & SCORE_FLAGS[k]) != 0) markers += kMarkers[k];
  }
  return markers;
}

std::string GetScoreFlagStr(unsigned char flags) {
  // Two digits and the terminator; a byte never needs more than "ff".
  char digits[3];
  std::snprintf(digits, sizeof(digits), "%02x", static_cast<unsigned>(flags));
  return digits;
}

}  // namespace dwsinger2
