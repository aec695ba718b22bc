/*
 * Answers questions about lyrics and phonemes for each voice language: which phonemes exist,
 * whether a typed phoneme text is valid, which characters a voice cannot sing, and which scale
 * syllable a note gets. The phoneme lists are parsed from the SingerResources texts on first use,
 * kept in function-local statics and shared by the validity checks and the palette. Validity and
 * palette lists differ for Japanese and English but are the same for Chinese and Korean. Two
 * further helpers split comma-separated phoneme names and join overlapping ranges.
 */
#include "app/wrapper/singer_utilities.h"

#include <algorithm>
#include <array>
#include <limits>

#include "app/document/common_utilities.h"
#include "app/wrapper/singer_resources.h"

namespace {

using SingerConstants::VoiceLanguageID;

// do re mi fa so la ti, per language.
constexpr std::array<std::array<const char*, 7>, 4> SCALE_SYLLABLES = {{
    {"ド", "レ", "ミ", "ファ", "ソ", "ラ", "シ"},
    {"Do", "Re", "Mi", "Fa", "So", "La", "Ti"},
    {"duo1", "lai2", "mi1", "fa1", "suo1", "la1", "xi1"},
    {"도", "레", "미", "파", "솔", "라", "시"},
}};

// The degree (0 do .. 6 ti) of each semitone from C: without and with the flag.
constexpr std::array<int, 12> DEGREES = {0, 0, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6};
// The two tables differ at semitones 3, 8 and 10: with the flag these are re, so and la, without
// it mi, la and ti.
constexpr std::array<int, 12> FLAGGED_DEGREES = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};

// An empty text gives no pieces at all, while two separators in a row or one at the end give an
// empty piece.
juce::StringArray Split(const juce::String& text, const char* separators) {
  juce::StringArray pieces;
  pieces.addTokens(text, separators, "");
  return pieces;
}

// Keeps the order of first appearance. The search is linear, which is one reason the finished
// lists are kept and not rebuilt for each check.
void AddIfMissing(juce::StringArray& list, const juce::String& entry) {
  if (!list.contains(entry)) list.add(entry);
}

// Every piece of the text, cleaned of `dropped`, is in `inventory`.
bool AllPiecesIn(const juce::String& text, const juce::StringArray& inventory, const char* dropped) {
  // An empty text has no pieces and so passes. The text "zh,ang4" gives "zh" and "ang4"; with tone
  // digits dropped both are in the Chinese list.
  for (const juce::String& piece : Split(text, ",|")) {
    const juce::String cleaned = *dropped == '\0' ? piece : piece.removeCharacters(dropped);
    if (!inventory.contains(cleaned)) return false;
  }
  return true;
}

// Accepts the capital vowels A, I, U, E and O besides the phonemes of the table. The palette list
// below leaves them out, so they can be typed but are not offered.
const juce::StringArray& JapaneseValidityInventory() {
  static const juce::StringArray inventory =
      SingerUtilities::GetPhonemeList(SingerResources::JapaneseConversionTable(), {}, {"A", "I", "U", "E", "O"});
  return inventory;
}

const juce::StringArray& JapanesePaletteInventory() {
  static const juce::StringArray inventory =
      SingerUtilities::GetPhonemeList(SingerResources::JapaneseConversionTable(), {}, {});
  return inventory;
}

const juce::StringArray& EnglishValidityInventory() {
  static const juce::StringArray inventory =
      SingerUtilities::GetEnglishPhonemeList(SingerResources::EnglishConfiguration());
  return inventory;
}

const juce::StringArray& ChineseInventory() {
  static const juce::StringArray inventory = SingerUtilities::GetPhonemeList(
      SingerResources::ChineseConversionTable(), SingerResources::ChineseConfiguration(), {});
  return inventory;
}

const juce::StringArray& KoreanInventory() {
  static const juce::StringArray inventory = SingerUtilities::GetPhonemeList(
      SingerResources::KoreanConversionTable(), SingerResources::KoreanConfiguration(), {});
  return inventory;
}

// Only 0 to 4 are dropped, so "ang5" stays as it is and is refused.
constexpr const char* TONE_DIGITS = "01234";

}  // namespace

// Holds fewer entries than the validity list: jjh, ll, mm, nn and zz are valid but not offered.
// Unlike the local statics it is built during static initialisation, so initialisers in other
// source files cannot rely on it.
const juce::StringArray SingerUtilities::english_phoneme_list_for_pallet{
    "aa", "ae", "ax", "axr", "ah", "ao", "aw", "ay", "b",  "ch", "d",  "dh", "eh", "ey", "f",
    "g",  "hh", "ih", "iy",  "jh", "k",  "l",  "m",  "n",  "ng", "ow", "oy", "p",  "r",  "s",
    "sh", "t",  "th", "uh",  "uw", "v",  "w",  "y",  "z",  "zh", "tt", "dd", "cl"};

juce::String SingerUtilities::GetMusicalScale(std::uint64_t noteNumber, bool flag, VoiceLanguageID language) {
  // The syllables are UTF-8; each becomes a juce::String once, and callers share it.
  static const auto syllables = [] {
    std::array<std::array<juce::String, 7>, SCALE_SYLLABLES.size()> table;
    for (size_t l = 0; l < table.size(); ++l) {
      for (size_t d = 0; d < table[l].size(); ++d) table[l][d] = juce::String::fromUTF8(SCALE_SYLLABLES[l][d]);
    }
    return table;
  }();
  // The language value is used directly as a row index, so the rows of SCALE_SYLLABLES must follow
  // the order of VoiceLanguageID. A value outside the table gives an empty string.
  if (language < 0 || static_cast<size_t>(language) >= syllables.size()) return {};
  const auto semitone = static_cast<size_t>(noteNumber % 12);
  // Note 63 is semitone 3: with the flag it is re, without it mi.
  return syllables[static_cast<size_t>(language)][static_cast<size_t>(flag ? FLAGGED_DEGREES[semitone] : DEGREES[semitone])];
}

VoiceLanguageID SingerUtilities::ConvertToVoiceLanguageID(const juce::String& code) {
  if (code == "ja_JP") return SingerConstants::JAPANESE;
  if (code == "zh_CN" || code == "zh_TW") return SingerConstants::CHINESE;
  if (code == "ko_KR") return SingerConstants::KOREAN;
  // The codes are compared exactly, so any other text, even "ja" or an empty one, means English.
  return SingerConstants::ENGLISH;
}

namespace {

enum class Script { OTHER, KANA, HAN, HANGUL };

// Covers half-width kana, the Han extensions and single hangul jamo as well as the main blocks.
// Latin letters, digits and punctuation are OTHER, which every voice accepts.
Script ScriptOf(juce::juce_wchar c) {
  if ((c >= 0x3041 && c <= 0x30ff) || (c >= 0x31f0 && c <= 0x31ff) || (c >= 0xff66 && c <= 0xff9f)) return Script::KANA;
  if ((c >= 0x4e00 && c <= 0x9fff) || (c >= 0x3400 && c <= 0x4dbf) || (c >= 0xf900 && c <= 0xfaff) ||
      (c >= 0x20000 && c <= 0x3134f))
    return Script::HAN;
  if ((c >= 0xac00 && c <= 0xd7af) || (c >= 0x1100 && c <= 0x11ff) || (c >= 0x3130 && c <= 0x318f))
    return Script::HANGUL;
  return Script::OTHER;
}

bool Sings(SingerConstants::VoiceLanguageID language, Script script) {
  switch (script) {
    case Script::KANA: return language == SingerConstants::JAPANESE;
    case Script::HAN: return language == SingerConstants::JAPANESE || language == SingerConstants::CHINESE;
    case Script::HANGUL: return language == SingerConstants::KOREAN;
    case Script::OTHER: return true;
  }
  return true;
}

}  // namespace

juce::String SingerUtilities::GetVoiceLanguageName(SingerConstants::VoiceLanguageID language) {
  switch (language) {
    case SingerConstants::JAPANESE: return TRANS("Japanese");
    case SingerConstants::CHINESE: return TRANS("Chinese");
    case SingerConstants::KOREAN: return TRANS("Korean");
    default: return TRANS("English");
  }
}

juce::String SingerUtilities::GetUnsingableCharacters(const juce::String& text,
                                                      SingerConstants::VoiceLanguageID language) {
  // The bracket part, "[...]", with at least one phoneme in it.
  if (ReplaceLyric(text, {}).length() > 2) return {};
  const juce::String lyric = ExtractLyric(text);
  juce::String unsingable;
  for (auto p = lyric.getCharPointer(); !p.isEmpty(); ++p) {
    const juce::juce_wchar c = *p;
    // Each character is reported once, in order of appearance: a Korean voice given "あいあ" yields
    // "あい".
    if (!Sings(language, ScriptOf(c)) && !unsingable.containsChar(c)) unsingable << juce::String::charToString(c);
  }
  return unsingable;
}

juce::String SingerUtilities::GetUnsingableLyricMessage(const juce::String& text,
                                                        SingerConstants::VoiceLanguageID language) {
  const juce::String characters = GetUnsingableCharacters(text, language);
  if (characters.isEmpty()) return {};
  // The sentence is translated with its placeholders in it, so a translation may put them in any
  // order.
  return TRANS("This voice sings %1; it cannot sing %2.")
      .replace("%1", GetVoiceLanguageName(language))
      .replace("%2", characters);
}

juce::String SingerUtilities::ExtractLyric(const juce::String& text) { return CommonUtilities::ExtractLyric(text); }

juce::String SingerUtilities::ReplaceLyric(const juce::String& text, const juce::String& lyric) {
  return CommonUtilities::ReplaceLyric(text, lyric);
}

juce::StringArray SingerUtilities::GetVowelPhonemeList(const juce::String& configuration) {
  for (const juce::String& line : juce::StringArray::fromLines(configuration)) {
    const juce::StringArray pieces = Split(line, "=");
    // The key must match exactly, so VOWEL_CHARS and VOWEL_STRETCH_RULES are passed over. The
    // value ends at a second equals sign, should it contain one.
    if (pieces.size() >= 2 && pieces[0] == "VOWELS") return Split(pieces[1].removeCharacters("\""), ",");
  }
  return {};
}

juce::StringArray SingerUtilities::GetPhonemeList(const juce::String& table, const juce::String& configuration,
                                                  const juce::StringArray& initial) {
  juce::StringArray list = initial;
  if (table.isNotEmpty()) {
    for (const juce::String& line : juce::StringArray::fromLines(table)) {
      const juce::StringArray pieces = Split(line, " ");
      // Starts at 1 to skip the written unit: "zhang zh ang" adds zh and ang. A doubled or
      // trailing space would add an empty phoneme, which is why the tables use single spaces.
      for (int i = 1; i < pieces.size(); ++i) AddIfMissing(list, pieces[i]);
    }
  }
  if (configuration.isNotEmpty()) {
    for (const juce::String& vowel : GetVowelPhonemeList(configuration)) AddIfMissing(list, vowel);
  }
  return list;
}

juce::StringArray SingerUtilities::GetEnglishPhonemeList(const juce::String& configuration) {
  juce::StringArray list;
  for (const juce::String& line : juce::StringArray::fromLines(configuration)) {
    const juce::StringArray pieces = Split(line, "=");
    // A line whose key starts with # does not match and is thus ignored.
    if (pieces.size() < 2 || pieces[0] != "PHONEME_CONVERSION_RULES_TO_JAPANESE") continue;
    for (const juce::String& rule : Split(pieces[1].removeCharacters("\" "), ";")) {
      // The left side of a rule is the English phoneme: "aw:a,u" yields aw. An empty rule, as
      // after a final semicolon, gives an empty name and is skipped.
      const juce::String phoneme = Split(rule, ":")[0];
      if (phoneme.isNotEmpty()) AddIfMissing(list, phoneme);
    }
  }
  return list;
}

bool SingerUtilities::IsValidJapanesePhoneme(const juce::String& text) {
  return AllPiecesIn(text, JapaneseValidityInventory(), "");
}

bool SingerUtilities::IsValidEnglishPhoneme(const juce::String& text) {
  // The marks * and ~ may stand in a piece and are removed before the lookup.
  return AllPiecesIn(text, EnglishValidityInventory(), "*~");
}

bool SingerUtilities::IsValidChinesePhoneme(const juce::String& text) {
  return AllPiecesIn(text, ChineseInventory(), TONE_DIGITS);
}

bool SingerUtilities::IsValidkoreanPhoneme(const juce::String& text) {
  return AllPiecesIn(text, KoreanInventory(), TONE_DIGITS);
}

bool SingerUtilities::IsPreferredJapanesePhoneme(const juce::String& phoneme) {
  return JapanesePaletteInventory().contains(phoneme);
}

bool SingerUtilities::IsValidPhoneme(const juce::String& text, int language) {
  switch (language) {
    case SingerConstants::JAPANESE: return IsValidJapanesePhoneme(text);
    case SingerConstants::ENGLISH: return IsValidEnglishPhoneme(text);
    case SingerConstants::CHINESE: return IsValidChinesePhoneme(text);
    case SingerConstants::KOREAN: return IsValidkoreanPhoneme(text);
    default: return false;
  }
}

juce::StringArray SingerUtilities::GetPhonemeListForPallet(int language) {
  switch (language) {
    case SingerConstants::JAPANESE: return JapanesePaletteInventory();
    case SingerConstants::ENGLISH: return english_phoneme_list_for_pallet;
    case SingerConstants::CHINESE: return ChineseInventory();
    case SingerConstants::KOREAN: return KoreanInventory();
    default: return {};
  }
}

bool SingerUtilities::SplitPhonemeNames(const juce::String& text, juce::StringArray& names) {
  // Cleared before the checks, so a caller that ignores the result finds an empty list and not old
  // names.
  names.clear();
  const size_t bytes = text.getNumBytesAsUTF8();
  // The length is checked first because isValidString takes an int, which a larger size would
  // overflow.
  if (bytes > static_cast<size_t>(std::numeric_limits<int>::max()) ||
      !juce::CharPointer_UTF8::isValidString(text.toRawUTF8(), static_cast<int>(bytes))) {
    return false;
  }
  names.addTokens(text, ",", "");
  return true;
}

// Sorts the ranges by start and merges those that overlap or touch: 10-20, 0-5, 5-8 and 15-30
// become 0-8 and 10-30. An empty or single-element list stays as it is.
void SingerUtilities::JoinMultipleRanges(std::vector<juce::Range<int>>& ranges) {
  std::sort(ranges.begin(), ranges.end(),
            [](const juce::Range<int>& a, const juce::Range<int>& b) { return a.getStart() < b.getStart(); });
  size_t i = 1;
  while (i < ranges.size()) {
    juce::Range<int>& previous = ranges[i - 1];
    const juce::Range<int>& current = ranges[i];
    if (current.getStart() <= previous.getEnd() && previous.getStart() <= current.getEnd()) {
      // The union must be taken before the erase, since current refers to the element that is
      // erased. The index then stays, because the grown range may also reach the one that slides
      // into its place.
      previous = previous.getUnionWith(current);
      ranges.erase(ranges.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}
