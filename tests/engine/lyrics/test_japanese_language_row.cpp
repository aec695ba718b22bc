#include "engine/lyrics/dw_japanese_language_row.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_stream_dictionary.h"
#include "tests/support/dw_fake_lyrics.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

const std::string SHIPPED_DATA = DW_DATA_DIR;

// What the default group of `manager` gives a Japanese note "か" and a note no converter reads.
std::vector<std::string> ConvertWithDefaultGroup(const LyricConverterManager& manager) {
  std::vector<dwtest::FakeNote> notes{dwtest::FakeNote("か", AnalysisLanguage::JAPANESE), dwtest::FakeNote("la")};
  std::vector<IConvertable*> pointers = dwtest::Pointers(notes);
  LyricConverterGroup group;
  manager.SetDefaultConfs(group);
  group.Convert("utf-8", pointers.begin(), pointers.end());
  return {notes[0].Describe(), notes[1].Describe()};
}

// Without English data the English-text companion cannot be made: the list fails,
// and the Japanese analyser loaded before it stays in the manager.
void ExpectJapaneseAnalyzerKept(const LyricConverterManager& manager) {
  EXPECT_NE(manager.GetCharRange("UTF-8"), nullptr);
  EXPECT_EQ(manager.GetCharRange("Shift_JIS"), nullptr);
  EXPECT_EQ(manager.GetSilStr(), "sil");
  std::string flags = "old";
  EXPECT_TRUE(manager.GetLanguageDependentFlagStr(1, AnalysisLanguage::JAPANESE, flags));
  EXPECT_EQ(flags, "");
  EXPECT_EQ(ConvertWithDefaultGroup(manager),
            (std::vector<std::string>{"c/k/00,v/a/00@1:0", "/xx/00@0:"}));
}

TEST(JapaneseLanguageRow, LoadsTheJapaneseGroupFromAFolderAndKeepsItWhenEnglishIsMissing) {
  // A folder with the shipped Japanese tables and no English set.
  dwtest::TempDir japanese_only;
  for (const char* name : {"japanese.utf_8.table", "japanese.utf_8.conf", "japanese.macron"}) {
    japanese_only.Write(name, dwtest::TempDir::ReadAll(SHIPPED_DATA + "/" + name));
  }
  const std::string folder = japanese_only.Path().string();
  LyricConverterManager manager;
  const Configuration configuration;
  EXPECT_FALSE(manager.SetLanguages("ja_JP", folder, configuration));
  ExpectJapaneseAnalyzerKept(manager);
  EXPECT_FALSE(manager.SetLanguages("j", folder, configuration));
  ExpectJapaneseAnalyzerKept(manager);
}

TEST(JapaneseLanguageRow, ShippedDataWithTheEnglishSetLoadsJapaneseWithItsCompanion) {
  if (!std::filesystem::exists(SHIPPED_DATA + "/en_US/dict.bin")) GTEST_SKIP() << "the English data set was not built";
  LyricConverterManager manager;
  ASSERT_TRUE(manager.SetLanguages("ja_JP", SHIPPED_DATA, Configuration()));
  const std::vector<std::string> described = ConvertWithDefaultGroup(manager);
  EXPECT_EQ(described[0], "c/k/00,v/a/00@1:0");
  // The Latin note is read by the English companion and sung with Japanese phonemes (language 1):
  // "la" is l,aa in English.
  EXPECT_EQ(described[1], "c/r/00,v/a/00@1:33");
}

TEST(JapaneseLanguageRow, LoadsFromADictionary) {
  InputFile table(SHIPPED_DATA + "/japanese.utf_8.table", InputFile::TYPE_NONE);
  InputFile conf(SHIPPED_DATA + "/japanese.utf_8.conf", InputFile::TYPE_NONE);
  InputFile macron(SHIPPED_DATA + "/japanese.macron", InputFile::TYPE_NONE);
  StreamDictionary dictionary;
  dictionary.Add(false, "japanese.utf_8.table", table);
  dictionary.Add(false, "japanese.utf_8.conf", conf);
  dictionary.Add(false, "japanese.macron", macron);
  LyricConverterManager manager;
  EXPECT_FALSE(manager.SetLanguages("ja_JP", dictionary, Configuration()));
  ExpectJapaneseAnalyzerKept(manager);
}

TEST(JapaneseLanguageRow, MissingJapaneseDataLeavesNothing) {
  dwtest::TempDir empty;
  LyricConverterManager manager;
  EXPECT_FALSE(manager.SetLanguages("ja_JP", empty.Path().string(), Configuration()));
  EXPECT_EQ(manager.GetCharRange("UTF-8"), nullptr);
  std::string flags;
  EXPECT_FALSE(manager.GetLanguageDependentFlagStr(1, AnalysisLanguage::JAPANESE, flags));
  EXPECT_EQ(ConvertWithDefaultGroup(manager), (std::vector<std::string>{"/xx/00@0:", "/xx/00@0:"}));
}

}  // namespace
}  // namespace dwsinger2
