#include "app/editor/lyric_editor_component.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/editor/phoneme_table.h"
#include "app/services/config.h"
#include "tests/support/dw_english_data_writer.h"
#include "tests/support/dw_temp_dir.h"

namespace {

const juce::File& ShippedKanaTable() {
  static const juce::File file(DW_JAPANESE_TABLE);
  return file;
}

juce::File InstalledKanaTable() { return DEFAULT_SONG_DICT_DIR().getChildFile("japanese.utf_8.table"); }

struct BatchLyrics : ::testing::Test {
  BatchLyrics() {
    EXPECT_TRUE(DEFAULT_SONG_DICT_DIR().createDirectory());
    EXPECT_TRUE(ShippedKanaTable().copyFileTo(InstalledKanaTable()));
  }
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
  int maximum;
  juce::StringArray lyrics;
};

juce::String U(const char* utf8) { return juce::String::fromUTF8(utf8); }

TEST_F(BatchLyrics, CutsTextByModeAndLanguage) {
  using SingerConstants::CHINESE;
  using SingerConstants::ENGLISH;
  using SingerConstants::JAPANESE;
  using SingerConstants::KOREAN;
  const Case cases[] = {
      {"spaces: doubled space gives an empty lyric", JAPANESE, true, "a  b", 20, {"a", "", "b"}},
      {"spaces: line breaks and ideographic spaces cut", KOREAN, true, U("a\r\nb\nc\xE3\x80\x80" "d"), 20,
       {"a", "b", "c", "d"}},
      {"spaces: separators at the ends", ENGLISH, true, " a ", 20, {"", "a", ""}},
      {"spaces: cut at the maximum", CHINESE, true, "a b c d", 2, {"a", "b"}},
      {"kana pair from the table", JAPANESE, false, U("\xE3\x81\x8D\xE3\x82\x83"), 20, {U("\xE3\x81\x8D\xE3\x82\x83")}},
      {"long vowel mark alone", JAPANESE, false, U("\xE3\x81\x82\xE3\x83\xBC\xE3\x83\xBC"), 20,
       {U("\xE3\x81\x82"), U("\xE3\x83\xBC"), U("\xE3\x83\xBC")}},
      {"ASCII one by one", JAPANESE, false, "ab1", 20, {"a", "b", "1"}},
      {"spaces of either width and line breaks give nothing", JAPANESE, false,
       U("\xE3\x81\x82 \xE3\x80\x80\n\xE3\x81\x84"), 20, {U("\xE3\x81\x82"), U("\xE3\x81\x84")}},
      {"a character outside the table stands alone", JAPANESE, false, U("\xE6\xBC\xA2!"), 20,
       {U("\xE6\xBC\xA2"), "!"}},
      {"kana cut at the maximum", JAPANESE, false, "abc", 2, {"a", "b"}},
      {"hanzi and a pinyin syllable with its tone", CHINESE, false, U("\xE6\x88\x91ma3ni"), 20,
       {U("\xE6\x88\x91"), "ma3"}},
      {"a leading tone digit ends the cutting", CHINESE, false, "3ma1", 20, {}},
      {"spaces belong to the following syllable", CHINESE, false, "ni3\n hao3", 20, {"ni3", " hao3"}},
      {"hangul with a space", KOREAN, false, U("\xEA\xB0\x80 \xEB\x82\x98"), 20,
       {U("\xEA\xB0\x80"), " ", U("\xEB\x82\x98")}},
      {"another language", static_cast<SingerConstants::VoiceLanguageID>(7), false, "abc", 20, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Cut(c.language, c.spaces, c.text, c.maximum), c.lyrics);
  }
}

TEST_F(BatchLyrics, JapaneseWithoutTheTableGivesNothing) {
  ASSERT_TRUE(InstalledKanaTable().deleteFile());
  EXPECT_TRUE(Cut(SingerConstants::JAPANESE, false, "abc").isEmpty());
  ASSERT_TRUE(InstalledKanaTable().replaceWithText(U("\xE3\x81\x82\n")));  // a key without phonemes
  EXPECT_TRUE(Cut(SingerConstants::JAPANESE, false, "abc").isEmpty());
}

TEST_F(BatchLyrics, EnglishWordsSplitIntoSyllablesWithHyphens) {
  std::map<std::string, std::string> files = dwtest::SmallEnglishData();
  files["/system.dict"] += "banana [b,ax0|n,ae1|n,ax0] SYLLABLE=2|4|6\n";
  dwtest::WriteCompiledEnglishFolder(DEFAULT_SONG_DICT_DIR().getFullPathName().toStdString(), files);
  Config::GetInstance().SetAutoSplitEnglishLyrics(false);
  EXPECT_EQ(Cut(SingerConstants::ENGLISH, false, "banana\nzzz"), (juce::StringArray{"ba", "-na", "-na", "zzz"}));
  EXPECT_TRUE(Config::GetInstance().GetAutoSplitEnglishLyrics());
  EXPECT_EQ(Cut(SingerConstants::ENGLISH, false, "banana", 2), (juce::StringArray{"ba", "-na"}));
  DEFAULT_SONG_DICT_DIR().getChildFile("en_US").deleteRecursively();
  EXPECT_TRUE(Cut(SingerConstants::ENGLISH, false, "banana").isEmpty());
}

TEST_F(BatchLyrics, UpdateStoresTheModeAndCallsBackEvenWithNothing) {
  LyricEditorComponent panel(5, SingerConstants::KOREAN);
  std::optional<juce::StringArray> received;
  panel.callback_ = [&received](const juce::StringArray& lyrics) { received = lyrics; };
  panel.GetTextEditor().setText("ab", false);

  panel.GetPerSyllableButton().setToggleState(true, juce::dontSendNotification);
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

  ASSERT_TRUE(InstalledKanaTable().deleteFile());
  panel.ChangeVoiceLanguage(SingerConstants::JAPANESE);
  panel.GetPerSyllableButton().setToggleState(true, juce::dontSendNotification);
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
  panel.ChangeVoiceLanguage(SingerConstants::ENGLISH);
  EXPECT_EQ(panel.GetPerSyllableButton().getButtonText(), "One note with one syllable");
  EXPECT_EQ(panel.GetSpaceButton().getButtonText(), "Space");
  EXPECT_EQ(panel.GetUpdateButton().getButtonText(), "Update");
  EXPECT_EQ(panel.GetSpaceButton().getRadioGroupId(), 4096);

  // d = 22: a tall panel leaves 40 px for the title; a short one starts the text box at 2d.
  panel.setSize(400, 300);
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
  EXPECT_EQ(table.Find("ky"), nullptr);

  dwtest::TempDir dir;
  struct File {
    const char* name;
    std::string text;
    bool loads;
  };
  const File files[] = {
      {"blank lines and tabs", "\nka\tk a\r\n\n  \nsa s a\n", true},
      {"key without phonemes", "ka k a\nsa\n", false},
      {"key twice", "ka k a\nka k o\n", false},
  };
  for (const File& f : files) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(table.Load(dir.Write("table", f.text)), f.loads);
    ASSERT_NE(table.Find("ka"), nullptr) << "lines before a bad one stay";
    EXPECT_EQ(*table.Find("ka"), (std::vector<std::string>{"k", "a"}));
  }
  EXPECT_FALSE(table.Load(dir.File("missing")));
  EXPECT_NE(table.Find("ka"), nullptr) << "a file that cannot be opened leaves the table alone";
}

}  // namespace
