/*
 * Checks the helpers that turn lyrics, language codes and phoneme text into what a voice can sing,
 * and the one that merges ranges. The compiled-in tables and configurations are compared with the
 * engine's data files under DW_ENGINE_DATA_DIR, and the phoneme and vowel lists drawn from them
 * are pinned word by word, order included. Validity and script checks take the voice language as a
 * parameter. The translation test changes process-wide state and has to restore it.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "app/editor/editor_appearance.h"
#include "app/wrapper/singer_resources.h"
#include "app/wrapper/singer_utilities.h"

namespace {

// Non-ASCII text has to go through fromUTF8, because the plain juce::String constructor expects
// ASCII.
juce::String Utf8(const char* text) { return juce::String::fromUTF8(text); }

// Splits at single spaces. Long expected lists are written as adjacent literals, which the
// compiler joins, so a piece needs a space at its end or two phonemes fuse into one.
juce::StringArray Words(const char* text) { return juce::StringArray::fromTokens(text, " ", ""); }

std::vector<juce::Range<int>> Ranges(std::initializer_list<std::pair<int, int>> bounds) {
  std::vector<juce::Range<int>> ranges;
  for (const auto& [start, end] : bounds) ranges.emplace_back(start, end);
  return ranges;
}

}  // namespace

TEST(SingerUtilities, GetMusicalScaleNamesTheDegreeInTheLanguage) {
  struct Case {
    std::uint64_t note;
    bool flag;
    int language;
    const char* expected;
  };
  // Note 60 is C. For 63, 68 and 70 the flag picks the neighbour that names the black key: 63 is
  // Mi without it, as E flat, and Re with it, as D sharp. Note 61 is already Do without the flag.
  // Language values outside 0 to 3 give an empty name.
  const Case cases[] = {
      {61, false, 1, "Do"}, {63, false, 1, "Mi"}, {63, true, 1, "Re"},   {66, true, 1, "Fa"},
      {68, false, 1, "La"}, {68, true, 1, "So"},  {70, false, 1, "Ti"},  {70, true, 1, "La"},
      {60, false, 0, "ド"}, {65, false, 0, "ファ"}, {67, false, 2, "suo1"}, {62, false, 2, "lai2"},
      {71, false, 3, "시"}, {67, false, 3, "솔"}, {60, false, 4, ""},    {60, false, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.note << " " << c.flag << " " << c.language);
    EXPECT_EQ(SingerUtilities::GetMusicalScale(c.note, c.flag, static_cast<SingerConstants::VoiceLanguageID>(c.language)),
              juce::String::fromUTF8(c.expected));
  }
}

TEST(SingerUtilities, ConvertToVoiceLanguageIdMatchesExactCodesOnly) {
  // A code without an exact match falls back to 1, the value of en_US; this covers the empty code
  // and ja_jp, which differs only in case. Both Chinese codes give 2.
  const std::pair<const char*, int> cases[] = {{"ja_JP", 0}, {"ja_jp", 1}, {"fr_FR", 1}, {"en_US", 1},
                                               {"zh_CN", 2}, {"zh_TW", 2}, {"ko_KR", 3}, {"", 1}};
  for (const auto& [code, expected] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(SingerUtilities::ConvertToVoiceLanguageID(code), expected);
  }
}

TEST(SingerUtilities, ExtractAndReplaceLyricKeepTheBracketPart) {
  struct Case {
    const char* text;
    const char* lyric;
    const char* replaced;  // by "ra"
  };
  // The bracket part is the first "[" with a "]" after it. Without such a pair, as in "a]b[", the
  // whole text is the lyric and gets replaced. Text behind the pair is lost on replacing:
  // "la[l,a]x" becomes "ra[l,a]", and of "a[b]c[d]" only "[b]" stays. An empty pair is kept.
  const Case cases[] = {
      {"[a]", "", "ra[a]"},         {"a]b[", "a]b[", "ra"},       {"la[l,a]x", "la", "ra[l,a]"},
      {"la", "la", "ra"},           {"la[]", "la", "ra[]"},       {"la[", "la[", "ra"},
      {"", "", "ra"},               {"a[b]c[d]", "a", "ra[b]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SingerUtilities::ExtractLyric(c.text), juce::String(c.lyric));
    EXPECT_EQ(SingerUtilities::ReplaceLyric(c.text, "ra"), juce::String(c.replaced));
  }
}

TEST(SingerUtilities, InventoriesFollowTheCompiledInTables) {
  // The phonemes passed as the last argument come first. The Japanese pallet below is the same
  // list without these five capitals.
  EXPECT_EQ(SingerUtilities::GetPhonemeList(SingerResources::JapaneseConversionTable(), {}, {"A", "I", "U", "E", "O"}),
            Words("A I U E O a i u e o k g s sh z j t ch ts d n h f b p m y r w N cl v ky gy ny hy by py my ry kw gw "
                  "ty dy"));
  EXPECT_EQ(SingerUtilities::GetPhonemeListForPallet(SingerConstants::JAPANESE),
            Words("a i u e o k g s sh z j t ch ts d n h f b p m y r w N cl v ky gy ny hy by py my ry kw gw ty dy"));
  EXPECT_EQ(SingerUtilities::GetEnglishPhonemeList(SingerResources::EnglishConfiguration()),
            Words("aa ae ah ax ao aw axr ay b ch d dd dh eh ey f g hh ih iy jh jjh k l ll m mm n nn ng ow oy p r s "
                  "sh t tt th uh uw v w y z zh zz cl"));
  // Differs from the English inventory above: jjh, ll, mm, nn and zz are left out, and tt and dd
  // stand near the end.
  EXPECT_EQ(SingerUtilities::GetPhonemeListForPallet(SingerConstants::ENGLISH),
            Words("aa ae ax axr ah ao aw ay b ch d dh eh ey f g hh ih iy jh k l m n ng ow oy p r s sh t th uh uw v "
                  "w y z zh tt dd cl"));
  EXPECT_EQ(SingerUtilities::GetPhonemeListForPallet(SingerConstants::CHINESE),
            Words("a b p m f d t n l g k h zh ch sh z c s o e r ai ei ao ou an en ang eng ong ii iii i j q sx ia ie "
                  "iao iou ian in iang ing iong u ua uo uai uei uan uen uang ueng v ve van vn er eh io ue va nn ll"));
  EXPECT_EQ(SingerUtilities::GetPhonemeListForPallet(SingerConstants::KOREAN),
            Words("g a K N T L M P NG ae ya yae eo e yeo ye o wa wae oe yo u wo we wi yu eu ui i kk n d tt r m b pp "
                  "s ss j jj ch k t p h"));
  // A number that is no language gives an empty list.
  EXPECT_TRUE(SingerUtilities::GetPhonemeListForPallet(4).isEmpty());
}

namespace {

// The configuration entries of an engine data file, without its comments, in the application's KEY="value" form.
juce::StringArray ApplicationEntries(const juce::File& configuration) {
  juce::StringArray entries;
  for (const juce::String& line : juce::StringArray::fromLines(configuration.loadFileAsString())) {
    const juce::String entry = line.upToFirstOccurrenceOf(";;;", false, false).trim();
    if (entry.isNotEmpty()) {
      // Splits at the first "=", so a value may contain more of them: A = b=c ;;; d becomes
      // A="b=c".
      entries.add(entry.upToFirstOccurrenceOf("=", false, false).trim() + "=\"" +
                  entry.fromFirstOccurrenceOf("=", false, false).trim() + "\"");
    }
  }
  return entries;
}

}  // namespace

TEST(SingerUtilities, CompiledInTablesAndConfigurationsAreTheEngineData) {
  struct Case {
    const char* table;
    const juce::String& compiledTable;
    const char* configuration;
    const juce::String& compiledConfiguration;
  };
  // Tables must equal the files in full, whereas configurations are compared entry by entry,
  // because the compiled-in form drops comments and quotes its values. A change to these data
  // files therefore needs the same change in SingerResources.
  const Case cases[] = {
      {"japanese.utf_8.table", SingerResources::JapaneseConversionTable(), "japanese.utf_8.conf",
       SingerResources::JapaneseConfiguration()},
      {"ko_KR/korean.table", SingerResources::KoreanConversionTable(), "ko_KR/korean.conf",
       SingerResources::KoreanConfiguration()},
  };
  const juce::File data(DW_ENGINE_DATA_DIR);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    EXPECT_EQ(c.compiledTable, data.getChildFile(c.table).loadFileAsString());
    // The trailing line break is trimmed so that it cannot count as a further line against the
    // entries.
    EXPECT_EQ(juce::StringArray::fromLines(c.compiledConfiguration.trimEnd()),
              ApplicationEntries(data.getChildFile(c.configuration)));
  }
}

TEST(SingerUtilities, EveryPhonemeTheEngineSingsIsValid) {
  struct Case {
    const char* table;
    int language;
  };
  const Case cases[] = {
      {"japanese.utf_8.table", SingerConstants::JAPANESE},
      {"ko_KR/korean.table", SingerConstants::KOREAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const juce::File table = juce::File(DW_ENGINE_DATA_DIR).getChildFile(c.table);
    for (const juce::String& line : juce::StringArray::fromLines(table.loadFileAsString().trimEnd())) {
      // A table line is the lyric, a space, then its phonemes separated by spaces. IsValidPhoneme
      // expects commas, so the Korean line for 각 is checked as "g,a,K".
      const juce::String phonemes = line.fromFirstOccurrenceOf(" ", false, false).replaceCharacter(' ', ',');
      EXPECT_TRUE(SingerUtilities::IsValidPhoneme(phonemes, c.language)) << line;
    }
  }
  EXPECT_TRUE(SingerUtilities::IsValidJapanesePhoneme("kw,a|gw,o"));
}

TEST(SingerUtilities, ConfigurationsCarryTheirVowels) {
  EXPECT_EQ(SingerUtilities::GetVowelPhonemeList(SingerResources::JapaneseConfiguration()), Words("a i u e o N"));
  // The list includes jjh, ll, mm, nn and zz, the very ones missing from the English pallet.
  EXPECT_EQ(SingerUtilities::GetVowelPhonemeList(SingerResources::EnglishConfiguration()),
            Words("aa ae ah ao aw ax axr ay eh ey ih iy jjh ll mm nn ow oy uh uw zz"));
  EXPECT_EQ(SingerUtilities::GetVowelPhonemeList(SingerResources::ChineseConfiguration()),
            Words("a o e eh ai ei ao ou an en ang eng ong ii iii i ia ie iao io iou ian in iang ing iong u ua ue uo "
                  "uai uei uan uen uang ueng v va ve van vn er nn ll"));
  EXPECT_EQ(SingerUtilities::GetVowelPhonemeList(SingerResources::KoreanConfiguration()),
            Words("a ae ya yae eo e yeo ye o wa wae oe yo u wo we wi yu eu ui i"));
}

TEST(SingerUtilities, KoreanTableHoldsEverySyllable) {
  const juce::StringArray lines = juce::StringArray::fromLines(SingerResources::KoreanConversionTable().trimEnd());
  ASSERT_EQ(lines.size(), 11172);
  EXPECT_EQ(lines[0], Utf8("가 g a"));
  EXPECT_EQ(lines[1], Utf8("각 g a K"));
  EXPECT_EQ(lines[11 * 21 * 28], Utf8("아 a"));  // the silent onset has no phoneme
  EXPECT_EQ(lines[11171], Utf8("힣 h i T"));
}

TEST(SingerUtilities, ListReadersTakeOnlyTheirOwnKeys) {
  // Keys must match exactly from the start of the line. "VOWELS " with a space and the rule key
  // behind "#" are passed over, and of two exact VOWELS lines the first wins. The rules split at
  // ";" and keep the trimmed part before ":", each once, so aa and b remain.
  const juce::String configuration =
      "X=\"1\"\r\nVOWELS = \"spaced\"\r\nVOWELS=\"a,u\"\r\nVOWELS=\"later\"\r\n"
      "#PHONEME_CONVERSION_RULES_TO_JAPANESE=\"zz:z\"\r\nPHONEME_CONVERSION_RULES_TO_JAPANESE=\" aa : a ; b:b;aa:o\"";
  EXPECT_EQ(SingerUtilities::GetVowelPhonemeList(configuration), Words("a u"));
  EXPECT_TRUE(SingerUtilities::GetVowelPhonemeList("").isEmpty());
  EXPECT_EQ(SingerUtilities::GetEnglishPhonemeList(configuration), Words("aa b"));
  // Order is given phonemes, then those of the table as they first appear, then the configured
  // vowels, without duplicates: A k, then a i N, then u. Mixed line endings and the blank line add
  // nothing.
  EXPECT_EQ(SingerUtilities::GetPhonemeList("ka k a\r\nki k i\n\nn N\n", configuration, {"A", "k"}),
            Words("A k a i N u"));
  EXPECT_EQ(SingerUtilities::GetPhonemeList("", "", {"A"}), Words("A"));
}

TEST(SingerUtilities, PhonemeValidityPerLanguage) {
  struct Case {
    const char* text;
    int language;
    bool valid;
  };
  // Both "," and "|" separate phonemes, and an empty part is invalid, as in "a," or "|". A wholly
  // empty text is valid, but only for a known language. Chinese accepts a tone digit, with 4
  // passing and 5 failing. English takes the marks "*" and "~" but no digit.
  const Case cases[] = {
      {"zh,ang4", 2, true},  {"zh,ang5", 2, false}, {"sx|iong0", 2, true}, {"io,ue,va,eh", 2, true},
      {"aa*,b~", 1, true},   {"aa1", 1, false},     {"jjh,zz,tt", 1, true}, {"sil", 1, false},
      {"a|k", 0, true},      {"a,", 0, false},      {"a,,i", 0, false},    {"A,I,cl", 0, true},
      {"", 0, true},         {"", 1, true},         {"", 3, true},         {"", 5, false},
      {"a", 5, false},       {"a", -1, false},      {"g,a4,K", 3, true},   {"A", 3, false},
      {"|", 3, false},       {"GX", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " / " << c.language);
    EXPECT_EQ(SingerUtilities::IsValidPhoneme(c.text, c.language), c.valid);
  }
  EXPECT_TRUE(SingerUtilities::IsValidJapanesePhoneme("ky,o"));
  EXPECT_TRUE(SingerUtilities::IsValidEnglishPhoneme("hh,ah*"));
  EXPECT_TRUE(SingerUtilities::IsValidChinesePhoneme("ll"));
  EXPECT_TRUE(SingerUtilities::IsValidkoreanPhoneme("yae1"));
}

TEST(SingerUtilities, NamesTheScriptsAVoiceCannotSing) {
  using SingerConstants::CHINESE;
  using SingerConstants::ENGLISH;
  using SingerConstants::JAPANESE;
  using SingerConstants::KOREAN;
  // A \x escape swallows every hex digit that follows it, so split the literal before adding a
  // letter from a to f or a digit straight after one.
  struct Case {
    const char* name;
    const char* lyric;
    SingerConstants::VoiceLanguageID language;
    const char* unsingable;
  };
  // Offending characters are returned once each in order of appearance, so カーカ gives カー. Phonemes
  // written in brackets are sung in place of the lyric and clear it, but an empty pair does not.
  // Han characters pass for Japanese and Chinese, and Latin letters pass even on Korean.
  const Case cases[] = {
      {"hiragana on English", "\xe3\x81\x82", ENGLISH, "\xe3\x81\x82"},
      {"katakana and a repeat, each once", "\xe3\x82\xab\xe3\x83\xbc\xe3\x82\xab", ENGLISH,
       "\xe3\x82\xab\xe3\x83\xbc"},
      {"half-width katakana on Korean", "\xef\xbd\xb1", KOREAN, "\xef\xbd\xb1"},
      {"kana on Japanese", "\xe3\x81\x82", JAPANESE, ""},
      {"Han on English", "\xe6\xbc\xa2", ENGLISH, "\xe6\xbc\xa2"},
      {"Han on Chinese", "\xe6\xbc\xa2", CHINESE, ""},
      {"Han on Japanese", "\xe6\xbc\xa2", JAPANESE, ""},
      {"Hangul on Japanese", "\xea\xb0\x80", JAPANESE, "\xea\xb0\x80"},
      {"Hangul on Korean", "\xea\xb0\x80", KOREAN, ""},
      {"only the foreign part of a mixed lyric", "la\xe3\x81\x82-", ENGLISH, "\xe3\x81\x82"},
      {"Latin everywhere", "la", KOREAN, ""},
      {"written phonemes are sung instead", "\xe3\x81\x82[aa]", ENGLISH, ""},
      {"an empty bracket part writes none", "\xe3\x81\x82[]", ENGLISH, "\xe3\x81\x82"},
      {"empty", "", ENGLISH, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SingerUtilities::GetUnsingableCharacters(Utf8(c.lyric), c.language), Utf8(c.unsingable));
  }
  EXPECT_EQ(SingerUtilities::GetUnsingableLyricMessage(Utf8("\xe3\x81\x82"), ENGLISH),
            Utf8("This voice sings English; it cannot sing \xe3\x81\x82."));
  EXPECT_EQ(SingerUtilities::GetUnsingableLyricMessage(Utf8("\xe3\x81\x82"), CHINESE),
            Utf8("This voice sings Chinese; it cannot sing \xe3\x81\x82."));
  // A lyric with nothing to object to gives an empty message, so emptiness can serve as the test
  // for a problem.
  EXPECT_EQ(SingerUtilities::GetUnsingableLyricMessage("la", ENGLISH), "");

  InstallTranslations("ja");
  EXPECT_EQ(SingerUtilities::GetUnsingableLyricMessage(Utf8("\xea\xb0\x80"), ENGLISH),
            Utf8("\xe3\x81\x93\xe3\x81\xae\xe5\xa3\xb0\xe3\x81\xaf\xe8\x8b\xb1\xe8\xaa\x9e\xe3\x81\xa7"
                 "\xe6\xad\x8c\xe3\x81\x84\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82\xea\xb0\x80\xe3\x81\xaf"
                 "\xe6\xad\x8c\xe3\x81\x88\xe3\x81\xbe\xe3\x81\x9b\xe3\x82\x93\xe3\x80\x82"));
  // The installed mapping applies to the whole process. Without this reset, later tests that
  // expect English messages would get Japanese ones.
  juce::LocalisedStrings::setCurrentMappings(nullptr);
}

TEST(SingerUtilities, InventoriesAreBuiltOnceForConcurrentReaders) {
  std::vector<std::thread> readers;
  std::vector<int> results(4, 0);
  for (int i = 0; i < 4; ++i) {
    // Each thread writes its own element of a vector sized beforehand, so the writes need no lock.
    // Keep the element type int: std::vector<bool> packs its bits, and neighbouring writes would
    // then race. The index is captured by value because the loop goes on changing it.
    readers.emplace_back([i, &results] { results[static_cast<size_t>(i)] = SingerUtilities::IsValidPhoneme("a", i); });
  }
  // All threads must be joined before the results are read, and before the vector they refer to
  // goes away.
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(results, (std::vector<int>{1, 0, 1, 1}));  // "a" is no English phoneme
}

TEST(SingerUtilities, JoinMultipleRangesMergesOverlappingAndTouchingRanges) {
  struct Case {
    const char* name;
    std::vector<juce::Range<int>> ranges;
    std::vector<juce::Range<int>> expected;
  };
  // Ranges are merged in order of their start, whatever the input order: 0-5 and 5-8 touch and
  // become 0-8, while 10-20 and 15-30 overlap and become 10-30. An empty range survives on its
  // own, like 3-3, but vanishes into a range it touches, like 2-2 after 0-2.
  const Case cases[] = {
      {"example", Ranges({{10, 20}, {0, 5}, {5, 8}, {15, 30}}), Ranges({{0, 8}, {10, 30}})},
      {"apart", Ranges({{5, 6}, {0, 1}}), Ranges({{0, 1}, {5, 6}})},
      {"contained", Ranges({{0, 10}, {2, 3}, {4, 12}}), Ranges({{0, 12}})},
      {"empty range alone", Ranges({{0, 1}, {3, 3}, {5, 6}}), Ranges({{0, 1}, {3, 3}, {5, 6}})},
      {"empty range touching", Ranges({{0, 2}, {2, 2}, {7, 7}, {7, 9}}), Ranges({{0, 2}, {7, 9}})},
      {"none", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Joining rewrites the vector in place, so it works on a copy and the case table stays const.
    std::vector<juce::Range<int>> ranges = c.ranges;
    SingerUtilities::JoinMultipleRanges(ranges);
    EXPECT_EQ(ranges, c.expected);
  }
}
