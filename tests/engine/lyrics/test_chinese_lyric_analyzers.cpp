#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_stream_dictionary.h"
#include "engine/foundation/dw_string_input_stream.h"
#include "engine/lyrics/dw_bopomofo_to_pinyin_converter.h"
#include "engine/lyrics/dw_lyric_converter_manager.h"
#include "engine/lyrics/dw_mandarin_lyric_analyzer.h"
#include "engine/lyrics/dw_taiwanese_lyric_analyzer.h"
#include "tests/engine/lyrics/chinese_fixtures.h"
#include "tests/support/dw_fake_lyrics.h"
#include "tests/support/dw_scrambled_bundle.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

using dwtest::FakeNote;
using Texts = std::vector<std::string>;

const std::string HANZI_TABLE = "中国 zhong1guo2\n中 zhong1\n";
const std::string SYLLABLE_TABLE = "zhong zh o ng\nguo g u o\nma m a\n";
const std::string BOPOMOFO_TABLE = "ㄇㄚ ma # a comment\nㄓㄨㄥ zhong\n";
const std::string CHINESE_CONF = "VOWELS = a,i,u,e,o\n";
const std::string TAIWANESE_CONF = "VOWELS = a,i,u,e,o\nTONE_SYMBOLS_3 = ˇ\n";

// Writes `bytes` to a file under `root`, making its folders.
void WriteFile(const std::filesystem::path& root, const std::string& name, const std::string& bytes) {
  const std::filesystem::path path = root / name;
  std::filesystem::create_directories(path.parent_path());
  OutputFile file(path.string(), OutputFile::TYPE_BINARY);
  file << ByteArrayWriter(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// The source files of both languages under `root`.
void WriteSources(const std::filesystem::path& root) {
  for (const char* language : {"zh_CN", "zh_TW"}) {
    const std::string folder = std::string(language) + "/";
    WriteFile(root, folder + "kanji.table", HANZI_TABLE);
    WriteFile(root, folder + "chinese.table", SYLLABLE_TABLE);
    WriteFile(root, folder + "chinese.initial.bin", dwtest::EchoSyllableModel({"ma"}));
    WriteFile(root, folder + "chinese.final.bin", dwtest::ConstantSyllableModel("K"));
  }
  WriteFile(root, "zh_CN/chinese.conf", CHINESE_CONF);
  WriteFile(root, "zh_TW/taiwanese.table", BOPOMOFO_TABLE);
  WriteFile(root, "zh_TW/taiwanese.conf", TAIWANESE_CONF);
}

// The source files of both languages, and destination folders to compile them into.
class ChineseDataTest : public ::testing::Test {
 protected:
  ChineseDataTest() {
    WriteSources(source_.Path());
    for (const char* language : {"zh_CN", "zh_TW"}) std::filesystem::create_directories(target_.Path() / language);
  }

  std::string Source() const { return source_.Path().string(); }
  std::string Target() const { return target_.Path().string(); }

  // Replaces the compiled bundle of `language` with hand-made content: the versions, the configuration
  // text and sections of a stated size with their bytes (which may be fewer).
  void WriteBundle(const std::string& language, unsigned short major, unsigned short minor, const std::string& conf,
                   const std::vector<std::pair<unsigned long long, std::string>>& sections) {
    ConverterFromStringToInputStream conf_text(conf);
    Configuration configuration;
    EXPECT_TRUE(configuration.LoadFromStream(conf_text));
    dwtest::ScrambledBundle bundle;
    bundle.Add(major).Add(minor).Add(configuration);
    for (const auto& [size, text] : sections) bundle.Add(size).AddBytes(text);
    WriteFile(target_.Path(), language + "/dict.bin", bundle.Scrambled());
  }

  dwtest::TempDir source_;
  dwtest::TempDir target_;
};

template <typename Analyzer>
Texts Convert(const Analyzer& analyzer, const Texts& lyrics, AnalysisLanguage language) {
  std::vector<FakeNote> notes;
  for (const std::string& lyric : lyrics) notes.emplace_back(lyric, language);
  std::vector<IConvertable*> pointers = dwtest::Pointers(notes);
  EXPECT_TRUE(analyzer.Convert("utf-8", pointers.begin(), pointers.end()));
  Texts described;
  for (const FakeNote& note : notes) described.push_back(note.Describe());
  return described;
}

const std::string ZHONG1 = "c/zh/00,v/o/00,c/ng/00@";
const std::string GUO2 = "c/g/00,v/u/00,v/o/00@";

TEST_F(ChineseDataTest, MandarinLoadsACompiledBundleFromAFolderAndFromADictionary) {
  ASSERT_TRUE(MandarinLyricAnalyzer::CompileDict(Source(), Target()));
  const Texts expected = {ZHONG1 + "3:1 | " + GUO2 + "3:2", "c/m/00,v/a/00@3:3", "c/ma--------ma/00,c/K/00@3:0"};

  MandarinLyricAnalyzer from_folder;
  ASSERT_TRUE(from_folder.LoadDict(Target()));
  EXPECT_EQ(Convert(from_folder, {"中国", "ma3", "ma5"}, AnalysisLanguage::MANDARIN), expected);

  InputFile bundle(Target() + "/zh_CN/dict.bin", InputFile::TYPE_BINARY);
  InputFile initial(Target() + "/zh_CN/chinese.initial.bin", InputFile::TYPE_BINARY);
  InputFile final(Target() + "/zh_CN/chinese.final.bin", InputFile::TYPE_BINARY);
  StreamDictionary dictionary;
  dictionary.Add("zh_CN/dict.bin", bundle);
  dictionary.Add("zh_CN/chinese.initial.bin", initial);
  dictionary.Add("zh_CN/chinese.final.bin", final);
  MandarinLyricAnalyzer from_dictionary;
  ASSERT_TRUE(from_dictionary.LoadDict(dictionary));
  EXPECT_EQ(Convert(from_dictionary, {"中国", "ma3", "ma5"}, AnalysisLanguage::MANDARIN), expected);

  EXPECT_EQ(from_dictionary.GetSilStr(), "sil");
  EXPECT_TRUE(from_dictionary.IsSameLanguage(AnalysisLanguage::MANDARIN));
  EXPECT_FALSE(from_dictionary.IsSameLanguage(AnalysisLanguage::TAIWANESE));
}

TEST_F(ChineseDataTest, TaiwaneseReadsBopomofoWithToneMarksAndHanzi) {
  ASSERT_TRUE(TaiwaneseLyricAnalyzer::CompileDict(Source(), Target()));
  TaiwaneseLyricAnalyzer analyzer;
  ASSERT_TRUE(analyzer.LoadDict(Target()));
  EXPECT_EQ(Convert(analyzer, {"ㄇㄚ", "ㄇㄚˇ", "中国", "ㄓㄨㄥ#"}, AnalysisLanguage::TAIWANESE),
            (Texts{"c/m/00,v/a/00@4:1", "c/m/00,v/a/00@4:3", ZHONG1 + "4:1 | " + GUO2 + "4:2",
                   "c/zh/10,v/o/10,c/ng/10@4:1"}));
  std::string flag;
  EXPECT_TRUE(analyzer.GetLanguageDependentFlagStr(7, AnalysisLanguage::TAIWANESE, flag));
  EXPECT_EQ(flag, "7");
  EXPECT_FALSE(analyzer.IsSameLanguage(AnalysisLanguage::MANDARIN));
}

TEST_F(ChineseDataTest, RefusesBundlesOfAnotherVersionOrWithBadSections) {
  struct Case {
    const char* name;
    unsigned short major;
    unsigned short minor;
    std::vector<std::pair<unsigned long long, std::string>> sections;
  };
  const Case cases[] = {
      {"minor version 1", 1, 1, {{HANZI_TABLE.size(), HANZI_TABLE}, {SYLLABLE_TABLE.size(), SYLLABLE_TABLE}}},
      {"major version 2", 2, 0, {{HANZI_TABLE.size(), HANZI_TABLE}, {SYLLABLE_TABLE.size(), SYLLABLE_TABLE}}},
      {"a second section of size 0", 1, 0, {{HANZI_TABLE.size(), HANZI_TABLE}, {0, ""}}},
      {"a section cut short", 1, 0, {{HANZI_TABLE.size(), HANZI_TABLE}, {SYLLABLE_TABLE.size() + 5, SYLLABLE_TABLE}}},
      {"a section missing", 1, 0, {{HANZI_TABLE.size(), HANZI_TABLE}}},
      {"a malformed table line", 1, 0, {{6, "lonely"}, {SYLLABLE_TABLE.size(), SYLLABLE_TABLE}}},
  };
  ASSERT_TRUE(MandarinLyricAnalyzer::CompileDict(Source(), Target()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MandarinLyricAnalyzer analyzer;
    WriteBundle("zh_CN", 1, 0, CHINESE_CONF, {{HANZI_TABLE.size(), HANZI_TABLE}, {SYLLABLE_TABLE.size(), SYLLABLE_TABLE}});
    ASSERT_TRUE(analyzer.LoadDict(Target()));
    WriteBundle("zh_CN", c.major, c.minor, CHINESE_CONF, c.sections);
    EXPECT_FALSE(analyzer.LoadDict(Target()));
    // Nothing of the earlier load, nor part of this one, is left: without models no syllable is read.
    EXPECT_THROW(Convert(analyzer, {"ma1"}, AnalysisLanguage::MANDARIN), std::logic_error);
  }
}

TEST_F(ChineseDataTest, TaiwaneseBundleNeedsItsThirdSection) {
  ASSERT_TRUE(TaiwaneseLyricAnalyzer::CompileDict(Source(), Target()));
  WriteBundle("zh_TW", 1, 0, TAIWANESE_CONF,
              {{BOPOMOFO_TABLE.size(), BOPOMOFO_TABLE}, {SYLLABLE_TABLE.size(), SYLLABLE_TABLE}});
  TaiwaneseLyricAnalyzer analyzer;
  EXPECT_FALSE(analyzer.LoadDict(Target()));
}

TEST_F(ChineseDataTest, MissingFilesOrEntriesFailTheLoad) {
  ASSERT_TRUE(MandarinLyricAnalyzer::CompileDict(Source(), Target()));
  std::filesystem::remove(target_.Path() / "zh_CN/chinese.final.bin");
  MandarinLyricAnalyzer analyzer;
  EXPECT_FALSE(analyzer.LoadDict(Target()));

  InputFile bundle(Target() + "/zh_CN/dict.bin", InputFile::TYPE_BINARY);
  StreamDictionary without_models;
  without_models.Add("zh_CN/dict.bin", bundle);
  EXPECT_FALSE(analyzer.LoadDict(without_models));
  StreamDictionary empty;
  EXPECT_FALSE(analyzer.LoadDict(empty));
}

TEST_F(ChineseDataTest, CompileDictFailsForMissingSourcesOrDestination) {
  struct Case {
    const char* name;
    const char* removed;  // a source file taken away, or null
    std::string target;
  };
  const Case cases[] = {
      {"no destination folder", nullptr, "/nonexistent-folder"},
      {"no configuration", "zh_CN/chinese.conf", ""},
      {"no syllable table", "zh_CN/chinese.table", ""},
      {"no final model", "zh_CN/chinese.final.bin", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dwtest::TempDir source;
    WriteSources(source.Path());
    if (c.removed != nullptr) std::filesystem::remove(source.Path() / c.removed);
    EXPECT_FALSE(MandarinLyricAnalyzer::CompileDict(source.Path().string(), c.target.empty() ? Target() : c.target));
  }
}

TEST(BopomofoToPinyinConverter, AppendsTheToneOfTheSymbolThatFollows) {
  dwtest::FakeConverter next("next", {AnalysisLanguage::TAIWANESE});
  BopomofoToPinyinConverter converter(next);
  ConverterFromStringToInputStream table(BOPOMOFO_TABLE);
  ASSERT_TRUE(converter.LoadTable(table));
  struct Case {
    const char* name;
    std::string symbols_0;
    std::string symbols_3;
    std::string text;
    std::string pinyin;
    unsigned long long length;
  };
  const Case cases[] = {
      {"no mark gives tone 1", "", "ˇ", "ㄇㄚ", "ma1", 6},
      {"a listed mark gives its tone and is taken along", "", "x,ˇ", "ㄇㄚˇㄇㄚ", "ma3", 8},
      {"an unlisted mark is left", "", "x", "ㄇㄚˇ", "ma1", 6},
      {"an empty symbol matches whatever follows", ",x", "ˇ", "ㄇㄚˇ", "ma0", 6},
      {"an empty symbol needs something to follow", ",x", "", "ㄇㄚ", "ma1", 6},
      {"no bopomofo", "", "ˇ", "中", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Configuration configuration;
    configuration.Set("TONE_SYMBOLS_0", c.symbols_0);
    configuration.Set("TONE_SYMBOLS_3", c.symbols_3);
    converter.SetConfiguration(configuration);
    const GraphemeToPinyinConverter::Result result = converter.ConvertGrapheme(c.text);
    EXPECT_EQ(result.GetPinyin(), c.pinyin);
    EXPECT_EQ(result.GetLength(), c.length);
  }
  converter.Clear();
  EXPECT_EQ(converter.ConvertGrapheme("ㄇㄚ").GetLength(), 0u);
}

// The compiled files of both languages as dictionary entries keyed "zh_CN/dict.bin" and so on. A file
// read to its end cannot be sought back, so each load takes a fresh one.
struct ChineseDictionary {
  explicit ChineseDictionary(const std::string& root) {
    for (const char* language : {"zh_CN", "zh_TW"}) {
      for (const char* name : {"/dict.bin", "/chinese.initial.bin", "/chinese.final.bin"}) {
        const std::string path = root + "/" + language + name;
        files.push_back(std::make_unique<InputFile>(path, InputFile::TYPE_BINARY));
        dictionary.Add(true, path, *files.back());
      }
    }
  }

  std::vector<std::unique_ptr<InputFile>> files;
  StreamDictionary dictionary;
};

// Mandarin and Taiwanese data compiled into one folder.
class ChineseLanguageRowTest : public ChineseDataTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MandarinLyricAnalyzer::CompileDict(Source(), Target()));
    ASSERT_TRUE(TaiwaneseLyricAnalyzer::CompileDict(Source(), Target()));
  }

  // What the manager's default group gives a Mandarin and a Taiwanese note.
  static Texts ConvertWithDefaultGroup(const LyricConverterManager& manager) {
    std::vector<FakeNote> notes{FakeNote("中", AnalysisLanguage::MANDARIN), FakeNote("ㄇㄚˇ", AnalysisLanguage::TAIWANESE)};
    std::vector<IConvertable*> pointers = dwtest::Pointers(notes);
    LyricConverterGroup group;
    manager.SetDefaultConfs(group);
    group.Convert("utf-8", pointers.begin(), pointers.end());
    return {notes[0].Describe(), notes[1].Describe()};
  }
};

TEST_F(ChineseLanguageRowTest, LoadsMandarinAndTaiwaneseFromAFolderOrADictionary) {
  const Texts both = {ZHONG1 + "3:1", "c/m/00,v/a/00@4:3"};
  struct Case {
    const char* languages;
    Texts expected;
  };
  const Case cases[] = {
      {"zh_CN, zh_TW", both},
      {"ct", both},
      {"zh_CN", {ZHONG1 + "3:1", "/xx/00@0:"}},
      {"t", {"/xx/00@0:", "c/m/00,v/a/00@4:3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.languages);
    LyricConverterManager from_folder;
    ASSERT_TRUE(from_folder.SetLanguages(c.languages, Target(), Configuration()));
    EXPECT_EQ(ConvertWithDefaultGroup(from_folder), c.expected);
    ChineseDictionary entries(Target());
    LyricConverterManager from_dictionary;
    ASSERT_TRUE(from_dictionary.SetLanguages(c.languages, entries.dictionary, Configuration()));
    EXPECT_EQ(ConvertWithDefaultGroup(from_dictionary), c.expected);
  }
  LyricConverterManager manager;
  ASSERT_TRUE(manager.SetLanguages("c", Target(), Configuration()));
  std::string flag;
  EXPECT_TRUE(manager.GetLanguageDependentFlagStr(12, AnalysisLanguage::MANDARIN, flag));
  EXPECT_EQ(flag, "12");
}

TEST_F(ChineseLanguageRowTest, MissingDataFailsTheLanguage) {
  dwtest::TempDir empty;
  LyricConverterManager manager;
  EXPECT_FALSE(manager.SetLanguages("zh_TW", empty.Path().string(), Configuration()));
  EXPECT_EQ(ConvertWithDefaultGroup(manager), (Texts{"/xx/00@0:", "/xx/00@0:"}));
}

}  // namespace
}  // namespace dwsinger2
