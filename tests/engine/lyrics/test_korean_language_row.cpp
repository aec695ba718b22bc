/*
 * Checks that a Korean dictionary bundle, read from a folder or from a stream dictionary, gives a
 * manager a working Korean converter. A helper builds the bundle in memory with a chosen minor
 * version; 0 loads and 1 is refused. A loaded manager fills a converter group, which converts fake
 * notes that then describe their phonemes. The last test puts another language in front of Korean
 * to show what a failed list leaves behind.
 */
#include "engine/lyrics/dw_korean_language_row.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_stream_dictionary.h"
#include "tests/support/dw_fake_lyrics.h"
#include "tests/support/dw_scrambled_bundle.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

const std::string TABLE = "가 g a\n";

// A Korean bundle, its minor version given.
std::string KoreanBundle(unsigned short minor) {
  Configuration configuration;
  configuration.Set("VOWELS", "a");
  // The order and integer widths are the layout the loader reads. The table's byte count comes
  // before its text: 8 for the line 가 g a, with three bytes for the hangul, four for the blanks
  // and letters and one for the newline.
  return dwtest::ScrambledBundle()
      .Add<unsigned short>(1)
      .Add<unsigned short>(minor)
      .Add(configuration)
      .Add<unsigned long long>(TABLE.size())
      .AddBytes(TABLE)
      .Scrambled();
}

// What the default group of `manager` gives a Korean note "가" and a note of no language "가".
std::vector<std::string> ConvertWithDefaultGroup(const LyricConverterManager& manager) {
  std::vector<dwtest::FakeNote> notes{dwtest::FakeNote("가", AnalysisLanguage::KOREAN), dwtest::FakeNote("가")};
  std::vector<IConvertable*> pointers = dwtest::Pointers(notes);
  LyricConverterGroup group;
  manager.SetDefaultConfs(group);
  group.Convert("utf-8", pointers.begin(), pointers.end());
  return {notes[0].Describe(), notes[1].Describe()};
}

const std::vector<std::string> CONVERTED{"c/g/00,v/a/00@5:0", "c/g/00,v/a/00@5:0"};

void ExpectKorean(const LyricConverterManager& manager) {
  EXPECT_EQ(manager.GetSilStr(), "sil");
  std::string flags = "old";
  EXPECT_TRUE(manager.GetLanguageDependentFlagStr(1, AnalysisLanguage::KOREAN, flags));
  EXPECT_EQ(flags, "");
  EXPECT_EQ(ConvertWithDefaultGroup(manager), CONVERTED);
}

TEST(KoreanLanguageRow, MakesTheKoreanConverterFromAFolderAndFromADictionary) {
  dwtest::TempDir voice;
  std::filesystem::create_directories(voice.Path() / "ko_KR");
  voice.Write("ko_KR/dict.bin", KoreanBundle(0));
  // This one stream serves both passes of the loop below, so a second load must be able to read it
  // again.
  InputFile file(voice.File("ko_KR/dict.bin"), InputFile::TYPE_BINARY);
  StreamDictionary dictionary;
  dictionary.Add(true, voice.File("ko_KR/dict.bin"), file);

  for (const char* list : {"ko_KR", "k"}) {
    SCOPED_TRACE(list);
    LyricConverterManager from_folder;
    ASSERT_TRUE(from_folder.SetLanguages(list, voice.Path().string(), Configuration()));
    ExpectKorean(from_folder);
    LyricConverterManager from_dictionary;
    ASSERT_TRUE(from_dictionary.SetLanguages(list, dictionary, Configuration()));
    ExpectKorean(from_dictionary);
  }
}

TEST(KoreanLanguageRow, BadBundleFailsAndKeepsTheLanguagesBeforeIt) {
  const std::string bad = KoreanBundle(1);
  ConstMemoryStream stream(reinterpret_cast<const unsigned char*>(bad.data()), bad.size());
  StreamDictionary dictionary;
  dictionary.Add("ko_KR/dict.bin", stream);

  // A Mandarin stand-in that loads and converts whatever it gets.
  std::vector<LanguageRow> rows{
      {AnalysisLanguage::MANDARIN,
       [](LyricConverterManager& manager, const LanguageData&) {
         manager.AddConverter(
             std::make_unique<dwtest::FakeConverter>("zh", std::vector{AnalysisLanguage::MANDARIN}));
         return true;
       }},
      KoreanLanguageRow()};
  LyricConverterManager manager(std::move(rows));
  // Mandarin stands first in the list and is in the manager before the Korean bundle fails. The
  // false result therefore does not mean an empty manager.
  EXPECT_FALSE(manager.SetLanguages("c,k", dictionary, Configuration()));
  std::string flags;
  EXPECT_FALSE(manager.GetLanguageDependentFlagStr(1, AnalysisLanguage::KOREAN, flags));
  EXPECT_TRUE(manager.GetLanguageDependentFlagStr(1, AnalysisLanguage::MANDARIN, flags));

  // The temporary folder lives until the end of the full expression, so SetLanguages sees an
  // existing folder without a bundle.
  EXPECT_FALSE(LyricConverterManager().SetLanguages("k", dwtest::TempDir().Path().string(), Configuration()));
}

}  // namespace
}  // namespace dwsinger2
