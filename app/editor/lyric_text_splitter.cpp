/*
 * Cuts typed lyric text into a list of lyrics, by spaces or by the rules of Japanese, Chinese or
 * Korean. The language rules walk a byte index through UTF-8 text: they measure the next piece,
 * copy it with FromUtf8 and step past it. Pieces are clamped to the bytes left, so a character cut
 * short is not read past its end.
 */
#include "app/editor/lyric_text_splitter.h"

#include <algorithm>

#include "app/editor/phoneme_table.h"
#include "engine/foundation/dw_char_range.h"

namespace {

// Longest table key tried, in bytes.
constexpr size_t kLongestKeyBytes = 10;
const std::string kLongVowelMark = "\xE3\x83\xBC";      // ー
const std::string kIdeographicSpace = "\xE3\x80\x80";  // U+3000

bool IsAsciiLetterOrDigit(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// 5 to 9 are no tones, so SplitChineseLyrics keeps them inside a syllable: "ma5ni3" is one lyric.
bool IsToneDigit(char c) { return c >= '0' && c <= '4'; }

// The bytes copied as they are, so that a character cut short stays what the text held.
juce::String FromUtf8(const std::string& text, size_t at, size_t length) {
  const char* start = text.data() + at;
  return juce::String(juce::CharPointer_UTF8(start), juce::CharPointer_UTF8(start + length));
}

}  // namespace

size_t LyricCharLength(unsigned char lead, size_t left) {
  size_t length = 1;
  if ((lead & 0xF0) == 0xF0) {
    length = 4;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
  }
  // The loops below call this with at least one byte left, so the result is never 0 and they move
  // on.
  return std::min(length, left);
}

juce::String ReplaceLineBreaks(const juce::String& text, const juce::String& replacement) {
  // The pair goes first, or "\r\n" would leave its "\r" behind.
  return text.replace("\r\n", replacement).replace("\n", replacement);
}

juce::StringArray SplitLyricsAtSpaces(const juce::String& text) {
  juce::StringArray lyrics;
  lyrics.addTokens(ReplaceLineBreaks(text, " ").replace(juce::String::charToString(0x3000), " "), " ", "");
  return lyrics;
}

juce::StringArray SplitJapaneseLyrics(const std::string& text, const PhonemeTable& table) {
  juce::StringArray lyrics;
  size_t at = 0;
  while (at < text.size()) {
    const unsigned char first = static_cast<unsigned char>(text[at]);
    if (text.compare(at, kLongVowelMark.size(), kLongVowelMark) == 0) {
      lyrics.add(FromUtf8(kLongVowelMark, 0, kLongVowelMark.size()));
      at += kLongVowelMark.size();
      continue;
    }
    if (IsAsciiLetterOrDigit(first)) {
      lyrics.add(FromUtf8(text, at, 1));
      ++at;
      continue;
    }
    if (first == ' ') {
      ++at;
      continue;
    }
    size_t matched = 0;
    // Longest match first: with 12 bytes left, n starts at 10 and falls until a key fits, so a
    // 6-byte key wins over a 3-byte key that begins it.
    for (size_t n = std::min(text.size() - at, kLongestKeyBytes); n >= 1 && matched == 0; --n) {
      if (table.Find(text.substr(at, n)) != nullptr) matched = n;
    }
    if (matched != 0) {
      lyrics.add(FromUtf8(text, at, matched));
      at += matched;
      continue;
    }
    const size_t length = LyricCharLength(first, text.size() - at);
    if (text.compare(at, length, kIdeographicSpace) != 0) lyrics.add(FromUtf8(text, at, length));
    at += length;
  }
  return lyrics;
}

juce::StringArray SplitChineseLyrics(const std::string& text) {
  const dwsinger2::Utf8CharRange range;
  const auto charLength = [&](size_t at) {
    return std::min(range.GetCharSize(static_cast<unsigned char>(text[at])), text.size() - at);
  };
  juce::StringArray lyrics;
  size_t at = 0;
  while (at < text.size()) {
    const size_t first = charLength(at);
    // The unclamped size decides, so a 3-byte character with one byte left is still a character,
    // not the start of a syllable.
    if (range.GetCharSize(static_cast<unsigned char>(text[at])) >= 2) {
      lyrics.add(FromUtf8(text, at, first));
      at += first;
      continue;
    }
    // A romanised syllable runs up to its tone digit; without one, or with one in front, the rest is dropped.
    if (IsToneDigit(text[at])) break;
    // For "ni3hao3", end stops at index 2, "ni3" is added and the scan resumes at index 3.
    size_t end = at + first;
    while (end < text.size() && !IsToneDigit(text[end])) end += charLength(end);
    if (end == text.size()) break;
    lyrics.add(FromUtf8(text, at, end + 1 - at));
    at = end + 1;
  }
  return lyrics;
}

juce::StringArray SplitKoreanLyrics(const std::string& text) {
  juce::StringArray lyrics;
  for (size_t at = 0; at < text.size();) {
    const size_t length = LyricCharLength(static_cast<unsigned char>(text[at]), text.size() - at);
    lyrics.add(FromUtf8(text, at, length));
    at += length;
  }
  return lyrics;
}
