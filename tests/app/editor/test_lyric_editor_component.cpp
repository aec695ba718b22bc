/*
 * Checks how the lyric panel cuts typed text into one lyric per note, by spaces or by the syllable
 * rules of the voice language. Most tests set the text and mode on a panel and read its result
 * directly; others go through the Update button and its callback, or call the splitters and the
 * phoneme table themselves. Japanese and English depend on data in the default song dictionary
 * folder, which the tests write, damage and delete, so the fixture puts the kana table back before
 * each of its tests.
 */
#include "app/editor/lyric_editor_component.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/lyric_text_splitter.h"
#include "app/editor/phoneme_table.h"
#include "app/services/config.h"
#include "tests/support/dw_english_data_writer.h"
#include "tests/support/dw_temp_dir.h"

namespace {

juce::File InstalledKanaTable() { return DEFAULT_SONG_DICT_DIR().getChildFile("japanese.utf_8.table"); }

// A juce::String built from a plain char pointer expects ASCII, so UTF-8 bytes have to be
// converted explicitly.
juce::String U(const char* utf8) { return juce::String::fromUTF8(utf8); }

// き, きゃ, く, あ, い and a key that starts with the long vowel mark.
const char* const kKanaTable =
    "\xE3\x81\x8D k i\n"
    "\xE3\x81\x8D\xE3\x82\x83 ky a\n"
    "\xE3\x81\x8F k u\n"
    "\xE3\x81\x82 a\n"
    "\xE3\x81\x84 i\n"
    "\xE3\x83\xBC\xE3\x81\x82 a a\n";

struct BatchLyrics : ::testing::Test {
  // Tests below delete or replace this table, hence a new one each time. ASSERT cannot be used in
  // a constructor, so failures are reported with EXPECT.
  BatchLyrics() {
    EXPECT_TRUE(DEFAULT_SONG_DICT_DIR().createDirectory());
    EXPECT_TRUE(InstalledKanaTable().replaceWithData(kKanaTable, std::strlen(kKanaTable)));
  }
  // Uses a new panel for each call and reads the lyrics without pressing Update, so no split mode
  // is stored by this helper.
  juce::StringArray Cut(SingerConstants::VoiceLanguageID language, bool spaces, const juce::String& text,
                        int maximum = 20) {
    LyricEditorComponent panel(maximum, language);
    panel.ChangeVoiceLanguage(language);
    (spaces ? panel.GetSpaceButton() : panel.GetPerSyllableButton()).setToggleState(true, juce::dontSendNotification);
    panel.GetTextEditor().setText(text, false);
    return panel.GetNewText();
  }
};

struct Case {
  const char* name;
  SingerConstants::VoiceLanguageID language;
  bool spaces;
  juce::String text;
  // The number of notes available; lyrics beyond it are dropped.
  int maximum;
  juce::StringArray lyrics;
};

// In space mode the text on both sides of a separator counts, even when empty: " a " gives an
// empty lyric, "a" and another empty one, while an empty text gives no lyric. A carriage return
// with its line feed cuts once.
TEST_F(BatchLyrics, CutsTextByModeAndLanguage) {
  using SingerConstants::CHINESE;
  using SingerConstants::ENGLISH;
  using SingerConstants::JAPANESE;
  using SingerConstants::KOREAN;
  // The table holds both the one-character and the two-character key, and the longer must win, or
  // the small kana would be left alone. The long vowel mark goes the other way: it is cut off by
  // itself although one key begins with it.
  const juce::String ki = U("\xE3\x81\x8D"), kya = U("\xE3\x81\x8D\xE3\x82\x83"), ku = U("\xE3\x81\x8F");
  const juce::String a = U("\xE3\x81\x82"), i = U("\xE3\x81\x84"), bar = U("\xE3\x83\xBC");
  const juce::String wideSpace = U("\xE3\x80\x80"), ni = U("\xE4\xBD\xA0");
  // Pinyin is cut after each tone digit, so "ni3hao3" gives two lyrics. A rest without a digit is
  // dropped, "nihao" gives nothing, and a digit with no letters before it voids the text. Hangul
  // is cut character by character, spaces included.
  const Case cases[] = {
      {"spaces: doubled space gives an empty lyric", JAPANESE, true, "a  b", 20, {"a", "", "b"}},
      {"spaces: trailing space gives a trailing empty lyric", ENGLISH, true, "a b ", 20, {"a", "b", ""}},
      {"spaces: line breaks and ideographic spaces cut", KOREAN, true, "a\r\nb\nc" + wideSpace + "d", 20,
       {"a", "b", "c", "d"}},
      {"spaces: separators at the ends", ENGLISH, true, " a ", 20, {"", "a", ""}},
      {"spaces: empty text", CHINESE, true, "", 20, {}},
      {"spaces: four words, three notes", CHINESE, true, "a b c d", 3, {"a", "b", "c"}},
      {"kana: the longest key first", JAPANESE, false, kya + ku, 20, {kya, ku}},
      {"kana: a single key", JAPANESE, false, ki + ki, 20, {ki, ki}},
      {"kana: long vowel mark alone despite a key starting with it", JAPANESE, false, a + bar + a + bar, 20,
       {a, bar, a, bar}},
      {"kana: ASCII letters and digits one by one", JAPANESE, false, "ab1Z", 20, {"a", "b", "1", "Z"}},
      {"kana: spaces of either width and line breaks give nothing", JAPANESE, false,
       a + " " + wideSpace + "\n" + i, 20, {a, i}},
      {"kana: only spaces", JAPANESE, false, " " + wideSpace + " ", 20, {}},
      {"kana: a character outside the table stands alone", JAPANESE, false, U("\xE6\xBC\xA2!"), 20,
       {U("\xE6\xBC\xA2"), "!"}},
      {"kana: cut at the maximum", JAPANESE, false, "abc", 2, {"a", "b"}},
      {"pinyin: two syllables", CHINESE, false, "ni3hao3", 20, {"ni3", "hao3"}},
      {"pinyin: a space belongs to the following syllable", CHINESE, false, "ni3 hao3", 20, {"ni3", " hao3"}},
      {"pinyin: line breaks removed", CHINESE, false, "ni3\r\nhao3", 20, {"ni3", "hao3"}},
      {"pinyin: no tone digit", CHINESE, false, "nihao", 20, {}},
      {"pinyin: a leading tone digit", CHINESE, false, "3ma1", 20, {}},
      {"pinyin: hanzi, then a syllable, then a toneless rest", CHINESE, false, ni + "ni3ma", 20, {ni, "ni3"}},
      {"hangul with a space", KOREAN, false, U("\xEA\xB0\x80 \xEB\x82\x98"), 20,
       {U("\xEA\xB0\x80"), " ", U("\xEB\x82\x98")}},
      {"another language", static_cast<SingerConstants::VoiceLanguageID>(7), false, "abc", 20, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Cut(c.language, c.spaces, c.text, c.maximum), c.lyrics);
  }
}

TEST_F(BatchLyrics, JapaneseWithoutAUsableTableGivesNothing) {
  struct Table {
    const char* name;
    const char* text;  // null: no file
  };
  const Table tables[] = {
      {"missing", nullptr},
      {"a line with one word", "\xE3\x81\x82 a\n\xE3\x81\x84\n"},
      {"a key twice", "\xE3\x81\x82 a\n\xE3\x81\x82 o\n"},
  };
  for (const Table& t : tables) {
    SCOPED_TRACE(t.name);
    // Clears the table from the fixture or from the previous round, so the null case really has no
    // file.
    ASSERT_TRUE(InstalledKanaTable().deleteFile());
    if (t.text != nullptr) {
      ASSERT_TRUE(InstalledKanaTable().replaceWithData(t.text, std::strlen(t.text)));
    }
    // The letters would be cut even without a key of their own, so an empty result shows that the
    // whole split is refused, not just the kana.
    EXPECT_TRUE(Cut(SingerConstants::JAPANESE, false, U("ab\xE3\x81\x82")).isEmpty());
  }
}

TEST(LyricTextSplitter, ACharacterCutShortByTheEndIsTakenAsItStands) {
  // An empty table: each character then stands alone, which leaves only the length rule to be
  // tested.
  PhonemeTable table;
  const std::string hangul = "\xEA\xB0\x80";
  struct Case {
    const char* name;
    std::function<juce::StringArray(const std::string&)> split;
    std::string text;
    std::vector<std::string> lyrics;
  };
  // Lead byte 0xE3 announces three bytes but two are left, so the lyric is those two; the split
  // must not read past the end.
  const Case cases[] = {
      {"kana", [&table](const std::string& t) { return SplitJapaneseLyrics(t, table); }, "a\xE3\x81",
       {"a", "\xE3\x81"}},
      {"kana, four-byte lead", [&table](const std::string& t) { return SplitJapaneseLyrics(t, table); }, "a\xF8",
       {"a", "\xF8"}},
      {"hanzi", SplitChineseLyrics, "ma1\xE4", {"ma1", "\xE4"}},
      {"hangul", SplitKoreanLyrics, hangul + "\xEA\xB0", {hangul, "\xEA\xB0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lyrics;
    for (const juce::String& lyric : c.split(c.text)) lyrics.push_back(lyric.toStdString());
    EXPECT_EQ(lyrics, c.lyrics);
  }
  // A stray continuation byte such as 0x80 counts as one, so a scan still moves forward. The
  // second argument is the number of bytes left: 8 does not restrict any of these, and 1 cuts each
  // length down to 1.
  const std::pair<unsigned char, size_t> lengths[] = {{'a', 1}, {0x80, 1}, {0xC3, 2}, {0xE3, 3}, {0xF0, 4}, {0xFF, 4}};
  for (const auto& [lead, length] : lengths) {
    SCOPED_TRACE(static_cast<int>(lead));
    EXPECT_EQ(LyricCharLength(lead, 8), length);
    EXPECT_EQ(LyricCharLength(lead, 1), 1u);
  }
}

TEST_F(BatchLyrics, EnglishWordsSplitIntoSyllablesWithHyphens) {
  std::map<std::string, std::string> files = dwtest::SmallEnglishData();
  // The syllable ends 2, 4 and 6 cut "banana" into ba, na and na; later syllables of a word get a
  // hyphen. "zzz" has no entry and stays whole.
  files["/system.dict"] += "banana [b,ax0|n,ae1|n,ax0] SYLLABLE=2|4|6\n";
  dwtest::WriteCompiledEnglishFolder(DEFAULT_SONG_DICT_DIR().getFullPathName().toStdString(), files);
  Config::GetInstance().SetAutoSplitEnglishLyrics(false);
  EXPECT_EQ(Cut(SingerConstants::ENGLISH, false, "banana\nzzz"), (juce::StringArray{"ba", "-na", "-na", "zzz"}));
  EXPECT_TRUE(Config::GetInstance().GetAutoSplitEnglishLyrics());
  // The maximum counts syllables, not words, so one word already fills both notes.
  EXPECT_EQ(Cut(SingerConstants::ENGLISH, false, "banana", 2), (juce::StringArray{"ba", "-na"}));
  DEFAULT_SONG_DICT_DIR().getChildFile("en_US").deleteRecursively();
  // The successful cuts have set the option, so it is cleared again; otherwise the last check
  // could not tell whether the failed one wrote it.
  Config::GetInstance().SetAutoSplitEnglishLyrics(false);
  EXPECT_TRUE(Cut(SingerConstants::ENGLISH, false, "banana").isEmpty());
  EXPECT_FALSE(Config::GetInstance().GetAutoSplitEnglishLyrics()) << "written on success only";
}

TEST_F(BatchLyrics, UpdateStoresTheModeAndCallsBackEvenWithNothing) {
  LyricEditorComponent panel(5, SingerConstants::KOREAN);
  // An optional tells a callback with an empty list from no callback at all.
  std::optional<juce::StringArray> received;
  panel.callback_ = [&received](const juce::StringArray& lyrics) { received = lyrics; };
  panel.GetTextEditor().setText("ab", false);

  panel.GetPerSyllableButton().setToggleState(true, juce::dontSendNotification);
  // Calling the handler directly runs it at once, with no message queue involved.
  panel.buttonClicked(&panel.GetUpdateButton());
  EXPECT_EQ(Config::GetInstance().GetLyricEditSplitMode(), 1);
  EXPECT_EQ(received, (juce::StringArray{"a", "b"}));

  panel.GetSpaceButton().setToggleState(true, juce::dontSendNotification);
  EXPECT_FALSE(panel.GetPerSyllableButton().getToggleState()) << "one radio group";
  panel.GetTextEditor().setText("", false);
  panel.buttonClicked(&panel.GetUpdateButton());
  EXPECT_EQ(Config::GetInstance().GetLyricEditSplitMode(), 0);
  ASSERT_TRUE(received.has_value());
  EXPECT_TRUE(received->isEmpty());

  // With the table gone the Japanese split gives nothing, yet the callback must still come.
  ASSERT_TRUE(InstalledKanaTable().deleteFile());
  panel.ChangeVoiceLanguage(SingerConstants::JAPANESE);
  panel.GetPerSyllableButton().setToggleState(true, juce::dontSendNotification);
  // The previous update left an empty list here, which would pass the checks below by itself.
  received.reset();
  panel.buttonClicked(&panel.GetUpdateButton());
  ASSERT_TRUE(received.has_value());
  EXPECT_TRUE(received->isEmpty());
}

TEST_F(BatchLyrics, MessageTextsAndLayout) {
  LyricEditorComponent panel(12, SingerConstants::JAPANESE);
  EXPECT_EQ(panel.GetMessage(), "Set lyrics to start from the first note.\n(Up to 12 notes)");
  panel.SetFromSelected(true);
  panel.SetMaximumNotes(3);
  EXPECT_EQ(panel.GetMessage(), "Set lyrics to start from the selected note.\n(Up to 3 notes)");
  EXPECT_EQ(panel.GetPerSyllableButton().getButtonText(), "One note per character");
  // The label of the second mode follows the language, as English is cut by syllable and not by
  // character.
  panel.ChangeVoiceLanguage(SingerConstants::ENGLISH);
  EXPECT_EQ(panel.GetPerSyllableButton().getButtonText(), "One note with one syllable");
  EXPECT_EQ(panel.GetSpaceButton().getButtonText(), "Space");
  EXPECT_EQ(panel.GetUpdateButton().getButtonText(), "Update");
  EXPECT_EQ(panel.GetSpaceButton().getRadioGroupId(), 4096);

  // d = 22: a tall panel leaves 40 px for the title; a short one starts the text box at 2d.
  panel.setSize(400, 300);
  // The text starts at 40 + 2 * 22 = 84 and ends at 243. Below it come the toggles, 22 high, a gap
  // of 5, the button, 25 high, and 5 more, 57 in all. At height 180 the title space goes, so the
  // text runs from 44 to 180 - 57 = 123.
  EXPECT_EQ(panel.GetTextEditor().getBounds(), juce::Rectangle<int>(5, 84, 390, 159));
  EXPECT_EQ(panel.GetSpaceButton().getBounds(), juce::Rectangle<int>(5, 243, 197, 22));
  EXPECT_EQ(panel.GetPerSyllableButton().getBounds(), juce::Rectangle<int>(202, 243, 197, 22));
  EXPECT_EQ(panel.GetUpdateButton().getBounds(), juce::Rectangle<int>(160, 270, 80, 25));
  panel.setSize(400, 180);
  EXPECT_EQ(panel.GetTextEditor().getBounds(), juce::Rectangle<int>(5, 44, 390, 79));
}

TEST(PhonemeTable, LoadsTheShippedTableAndRefusesBadLines) {
  PhonemeTable table;
  ASSERT_TRUE(table.Load(DW_JAPANESE_TABLE));
  const std::vector<std::string>* kya = table.Find("\xE3\x81\x8D\xE3\x82\x83");
  ASSERT_NE(kya, nullptr);
  EXPECT_EQ(*kya, (std::vector<std::string>{"ky", "a"}));
  // "ky" appears in the table as a phoneme, which does not make it a key.
  EXPECT_EQ(table.Find("ky"), nullptr);

  dwtest::TempDir dir;
  struct File {
    const char* name;
    std::string text;
    bool loads;
    std::vector<std::string> ka;
  };
  // One table object loads all of these in turn, so each load has to start empty: otherwise "ka"
  // would be a repeated key from the second row on. In "ka\tk  a\r\n" the second space and the
  // carriage return each leave an empty word. Two blanks alone make three empty words, enough for
  // a key and its phonemes.
  const File files[] = {
      {"empty lines skipped", "\nka k a\n\nsa s a\n", true, {"k", "a"}},
      {"every blank cuts, runs leave empty words", "ka\tk  a\r\n", true, {"k", "", "a", ""}},
      {"a line of blanks is a key of empty words", "ka k a\n  \n", true, {"k", "a"}},
      {"a line with one word", "ka k a\nsa\n", false, {"k", "a"}},
      {"key twice", "ka k a\nka k o\n", false, {"k", "a"}},
  };
  for (const File& f : files) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(table.Load(dir.Write("table", f.text)), f.loads);
    ASSERT_NE(table.Find("ka"), nullptr) << "lines before a bad one stay";
    EXPECT_EQ(*table.Find("ka"), f.ka);
  }
  EXPECT_FALSE(table.Load(dir.File("missing")));
  EXPECT_NE(table.Find("ka"), nullptr) << "a file that cannot be opened leaves the table alone";
}

}  // namespace
