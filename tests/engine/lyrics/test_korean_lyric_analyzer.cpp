/*
 * Checks the Korean lyric analyzer from the outside: a bundle is built in memory or compiled from
 * source texts, loaded, and given notes whose results are compared as text. Bundle writes the
 * fields, LoadBytes serves them as a dictionary entry, and Convert runs the notes and returns one
 * description per note. A description lists phonemes as type/phoneme/flags, with commas inside a
 * syllable and " | " between syllables. Loading has to come before converting, and after a refused
 * load the notes come out empty. The last test uses the engine's own data in place of the
 * three-syllable table.
 */
#include "engine/lyrics/dw_korean_lyric_analyzer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_stream_dictionary.h"
#include "tests/support/dw_fake_lyrics.h"
#include "tests/support/dw_scrambled_bundle.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

using dwtest::FakeNote;
using Lyrics = std::vector<std::string>;

// One syllable per line, followed by its phonemes. A line takes 8 bytes in UTF-8, 3 for the
// syllable and 5 for the rest, so the table size written to a bundle is 24.
const std::string SMALL_TABLE = "가 g a\n나 n a\n다 d a\n";
// Text form of the settings in SmallConfiguration. The two have to agree, because a compiled
// bundle is expected to give the same results as one built in memory. The value of SCORE_MARKS
// holds = and # itself, and reading the line must not stop there: 가# has to come out with flags 10
// after a compile.
const std::string SMALL_CONF = "VOWELS = a\nMACRON = ー\nSCORE_MARKS = UNDEFINED,=,_,#,$,@,^,%\n";

// `macron` is a comma-separated list of long-vowel marks, so a test can pass several marks or
// empty entries.
Configuration SmallConfiguration(const std::string& macron = "ー") {
  Configuration configuration;
  configuration.Set("VOWELS", "a");
  configuration.Set("MACRON", macron);
  configuration.Set("SCORE_MARKS", "UNDEFINED,=,_,#,$,@,^,%");
  return configuration;
}

// The fields of a bundle; each test breaks the one it is about.
dwtest::ScrambledBundle Bundle(const Configuration& configuration = SmallConfiguration(),
                               const std::string& table = SMALL_TABLE, unsigned short minor = 0) {
  // The order and widths of these calls are the layout LoadDict reads. The size comes from `table`
  // itself, so a test that needs a wrong size puts its bundle together by hand.
  return dwtest::ScrambledBundle()
      .Add<unsigned short>(1)
      .Add<unsigned short>(minor)
      .Add(configuration)
      .Add<unsigned long long>(table.size())
      .AddBytes(table);
}

// LoadDict of `bytes` served as the dictionary entry ko_KR/dict.bin.
bool LoadBytes(KoreanLyricAnalyzer& analyzer, const std::string& bytes) {
  // The stream and the dictionary end with this call, so the analyzer can convert later only if
  // LoadDict has taken out what it needs.
  ConstMemoryStream stream(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  StreamDictionary dictionary;
  dictionary.Add("ko_KR/dict.bin", stream);
  return analyzer.LoadDict(dictionary);
}

// Converts one call's notes as the lyric front does (preset pronunciations first) and describes
// what each note received.
Lyrics Convert(const KoreanLyricAnalyzer& analyzer, const Lyrics& lyrics) {
  std::vector<FakeNote> notes;
  for (const std::string& lyric : lyrics) notes.emplace_back(lyric, AnalysisLanguage::KOREAN);
  // The pointers lead into `notes`, so no note may be added after this line: growth would move the
  // elements.
  std::vector<IConvertable*> pointers = dwtest::Pointers(notes);
  for (IConvertable* note : pointers) note->AnalyzePresetPronunciation(analyzer.GetCharRange());
  // The answer is true even when a note's text is unknown; such a note shows only through its
  // empty description.
  EXPECT_TRUE(analyzer.Convert("any encoding", pointers.begin(), pointers.end()));
  Lyrics described;
  for (const FakeNote& note : notes) described.push_back(note.Describe());
  return described;
}

// Writes the source texts under `folder`/ko_KR; an empty text is not written.
void WriteSources(const dwtest::TempDir& folder, const std::string& table, const std::string& conf) {
  std::filesystem::create_directories(folder.Path() / "ko_KR");
  if (!table.empty()) folder.Write("ko_KR/korean.table", table);
  if (!conf.empty()) folder.Write("ko_KR/korean.conf", conf);
}

// GoogleTest builds a new fixture for each test, so tests share no analyzer. A failed ASSERT in
// SetUp also skips the test body, which would otherwise run without a table.
class KoreanLyricAnalyzerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadBytes(analyzer_, Bundle().Scrambled())); }
  KoreanLyricAnalyzer analyzer_;
};

// The number after @ is 5 for every Korean syllable in these tests, and the part after the colon
// stays 0.
const std::string GA = "c/g/00,v/a/00@5:0";
const std::string NA = "c/n/00,v/a/00@5:0";

TEST_F(KoreanLyricAnalyzerTest, ConvertsNotesOfACall) {
  struct Case {
    const char* name;
    Lyrics lyrics;
    Lyrics expected;
  };
  // For 가# and ー@ the second note gets vowel a with flags 10, those of 가#; its own @ leaves no
  // trace. Unknown text ends the reading of a note where it stands: 가X keeps the syllable already
  // read, X가 gives nothing. In a preset, commas part phonemes and | parts syllables, so [n,a,a] is
  // one syllable of types c, v, v.
  const Case cases[] = {
      {"one syllable", {"가"}, {GA}},
      {"blanks around", {" 가 "}, {GA}},
      {"two syllables", {"가나"}, {GA + " | " + NA}},
      {"long-vowel note continues the vowel with the flags before it", {"가#", "ー@"},
       {"c/g/10,v/a/10@5:0", "v/a/10@5:0"}},
      {"empty note continues the vowel", {"가", ""}, {GA, "v/a/00@5:0"}},
      {"continuation of a continuation", {"가", "ー", "ー"}, {GA, "v/a/00@5:0", "v/a/00@5:0"}},
      {"long-vowel mark after a syllable adds nothing", {"가ー"}, {GA}},
      {"empty first note", {"", "가"}, {"", GA}},
      {"long-vowel mark on the first note", {"ー"}, {""}},
      {"unknown text first", {"X가"}, {""}},
      {"unknown text last", {"가X"}, {GA}},
      {"unknown note in between stops nothing else", {"가", "X", "나"}, {GA, "", NA}},
      {"an unknown note gives nothing to stretch", {"X", "ー"}, {"", ""}},
      {"preset", {"나[n,a,a]"}, {"c/n/00,v/a/00,v/a/00@5:0"}},
      {"preset with two syllables", {"다[d,a|a]"}, {"c/d/00,v/a/00@5:0 | v/a/00@5:0"}},
      {"preset on unknown text", {"X[n,a,a]"}, {""}},
      {"preset flags", {"나#[n,a]"}, {"c/n/10,v/a/10@5:0"}},
      // A preset note with an empty lyric follows whether the note before it read as hangul.
      {"empty preset after hangul", {"가", "[k,a]"}, {GA, "c/k/00,v/a/00@5:0"}},
      {"empty preset first", {"[k,a]"}, {""}},
      {"empty preset after unknown text", {"X", "[k,a]"}, {"", ""}},
      {"empty preset after an empty note", {"가", "", "[k,a]"}, {GA, "v/a/00@5:0", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Convert(analyzer_, c.lyrics), c.expected);
  }
}

TEST_F(KoreanLyricAnalyzerTest, AnswersForKoreanOnly) {
  EXPECT_EQ(analyzer_.GetSilStr(), "sil");
  EXPECT_TRUE(analyzer_.IsSameLanguage(AnalysisLanguage::KOREAN));
  EXPECT_FALSE(analyzer_.IsSameLanguage(AnalysisLanguage::UNKNOWN));
  EXPECT_FALSE(analyzer_.IsSameLanguage(AnalysisLanguage::JAPANESE));
  // The old text shows whether a call wrote to `out`: another language must leave it alone, while
  // Korean overwrites it with an empty text even for flags 3.
  std::string out = "old";
  EXPECT_FALSE(analyzer_.GetLanguageDependentFlagStr(3, AnalysisLanguage::ENGLISH, out));
  EXPECT_EQ(out, "old");
  EXPECT_TRUE(analyzer_.GetLanguageDependentFlagStr(3, AnalysisLanguage::KOREAN, out));
  EXPECT_EQ(out, "");

  // One call takes away one mark, and only at the very start, so the second mark of ーー가 stays.
  std::string lyric = "ーー가";
  EXPECT_TRUE(analyzer_.EraseMacron(lyric));
  EXPECT_EQ(lyric, "ー가");
  lyric = "가ー";
  EXPECT_FALSE(analyzer_.EraseMacron(lyric));
  EXPECT_EQ(lyric, "가ー");

  std::vector<IConvertable*> none;
  EXPECT_TRUE(analyzer_.Convert("", none.begin(), none.end()));
}

// An empty text is a prefix of every lyric, so an empty entry kept in the list could match
// anywhere. The real marks beside it have to survive and still stretch 가.
TEST(KoreanLyricAnalyzer, DropsEmptyLongVowelMarks) {
  for (const char* macron : {",ー", "ー,,〜", ","}) {
    SCOPED_TRACE(macron);
    KoreanLyricAnalyzer analyzer;
    ASSERT_TRUE(LoadBytes(analyzer, Bundle(SmallConfiguration(macron)).Scrambled()));
    // A lone comma leaves no mark at all, so ー is unknown text and its note stays empty; 나 after
    // it converts either way.
    const std::string second = std::string(macron) == "," ? "" : "v/a/00@5:0";
    EXPECT_EQ(Convert(analyzer, {"가", "ー", "나"}), (Lyrics{GA, second, NA}));
  }
}

// Each bad bundle goes to an analyzer that already holds good data. The refused load must drop
// that data too, so 가 comes out empty instead of being read from the earlier table.
TEST(KoreanLyricAnalyzer, RefusesBadBundlesAndKeepsNothingOfThem) {
  Configuration bad_stretch = SmallConfiguration();
  bad_stretch.Set("VOWEL_STRETCH_RULES", "a:a");
  const std::string sound = Bundle().Scrambled();
  struct Case {
    const char* name;
    std::string bytes;
  };
  // One case announces 1ULL << 40 bytes of table while 24 follow, so the size field cannot be
  // taken at its word. The rule a:a is refused because a stretch rule needs two phonemes after its
  // colon.
  const Case cases[] = {
      {"minor version 1", Bundle(SmallConfiguration(), SMALL_TABLE, 1).Scrambled()},
      {"major version 2",
       dwtest::ScrambledBundle().Add<unsigned short>(2).Add<unsigned short>(0).Add(SmallConfiguration())
           .Add<unsigned long long>(SMALL_TABLE.size()).AddBytes(SMALL_TABLE).Scrambled()},
      {"table size 0", Bundle(SmallConfiguration(), "").Scrambled()},
      {"table cut short", Bundle().ScrambledWithout(3)},
      {"table size beyond the bundle",
       dwtest::ScrambledBundle().Add<unsigned short>(1).Add<unsigned short>(0).Add(SmallConfiguration())
           .Add<unsigned long long>(1ULL << 40).AddBytes(SMALL_TABLE).Scrambled()},
      {"no table size", dwtest::ScrambledBundle().Add<unsigned short>(1).Add<unsigned short>(0)
                            .Add(SmallConfiguration()).Scrambled()},
      {"scrambled stream cut inside its block", sound.substr(0, sound.size() - 3)},
      {"refused stretch rule", Bundle(bad_stretch).Scrambled()},
      {"table line without phonemes", Bundle(SmallConfiguration(), SMALL_TABLE + "라\n").Scrambled()},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KoreanLyricAnalyzer analyzer;
    ASSERT_TRUE(LoadBytes(analyzer, sound));
    EXPECT_FALSE(LoadBytes(analyzer, c.bytes));
    EXPECT_EQ(Convert(analyzer, {"가", "ー"}), (Lyrics{"", ""}));
  }

  KoreanLyricAnalyzer analyzer;
  StreamDictionary without_entry;
  EXPECT_FALSE(analyzer.LoadDict(without_entry));
  dwtest::TempDir empty;
  EXPECT_FALSE(analyzer.LoadDict(empty.Path().string()));
}

TEST(KoreanLyricAnalyzer, CompiledBundleLoadsFromAFolderAndFromADictionary) {
  dwtest::TempDir source;
  WriteSources(source, SMALL_TABLE, SMALL_CONF);
  dwtest::TempDir target;
  // CompileDict fails when this folder is absent, as a later test checks, so it has to be made
  // first.
  std::filesystem::create_directories(target.Path() / "ko_KR");
  ASSERT_TRUE(KoreanLyricAnalyzer::CompileDict(source.Path().string(), target.Path().string()));

  KoreanLyricAnalyzer from_folder;
  ASSERT_TRUE(from_folder.LoadDict(target.Path().string()));
  EXPECT_EQ(Convert(from_folder, {"가#", "ー"}), (Lyrics{"c/g/10,v/a/10@5:0", "v/a/10@5:0"}));

  KoreanLyricAnalyzer from_dictionary;
  ASSERT_TRUE(LoadBytes(from_dictionary, dwtest::TempDir::ReadAll(target.File("ko_KR/dict.bin"))));
  EXPECT_EQ(Convert(from_dictionary, {"다나"}), (Lyrics{"c/d/00,v/a/00@5:0 | " + NA}));
}

// Opening the target for writing would empty it, so that may happen only once both source texts
// have been read and accepted.
TEST(KoreanLyricAnalyzer, FailedCompileLeavesAnExistingBundleAlone) {
  struct Case {
    const char* name;
    std::string table;
    std::string conf;
  };
  const Case cases[] = {
      {"no korean.conf", SMALL_TABLE, ""},
      {"no korean.table", "", SMALL_CONF},
      {"korean.conf with an empty key", SMALL_TABLE, "= a\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dwtest::TempDir source;
    WriteSources(source, c.table, c.conf);
    dwtest::TempDir target;
    std::filesystem::create_directories(target.Path() / "ko_KR");
    const std::string bundle = target.Write("ko_KR/dict.bin", "earlier bundle");
    EXPECT_FALSE(KoreanLyricAnalyzer::CompileDict(source.Path().string(), target.Path().string()));
    EXPECT_EQ(dwtest::TempDir::ReadAll(bundle), "earlier bundle");
  }

  // The sources are good this time, which leaves the absent ko_KR folder in the target as the
  // cause of the failure.
  dwtest::TempDir source;
  WriteSources(source, SMALL_TABLE, SMALL_CONF);
  dwtest::TempDir without_language_folder;
  EXPECT_FALSE(KoreanLyricAnalyzer::CompileDict(source.Path().string(), without_language_folder.Path().string()));
}

// Opening /dev/full succeeds and writing to it fails for lack of space. With a bundle this small
// the error may appear only when buffered data is flushed, so a check made right after opening is
// not enough.
TEST(KoreanLyricAnalyzer, CompileFailsWhenTheBundleCannotBeWritten) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "needs a device that refuses every write";
  dwtest::TempDir source;
  WriteSources(source, SMALL_TABLE, SMALL_CONF);
  dwtest::TempDir target;
  std::filesystem::create_directories(target.Path() / "ko_KR");
  std::filesystem::create_symlink("/dev/full", target.Path() / "ko_KR" / "dict.bin");
  EXPECT_FALSE(KoreanLyricAnalyzer::CompileDict(source.Path().string(), target.Path().string()));
}

TEST(KoreanLyricAnalyzer, ShippedDataConvertsRealLyrics) {
  KoreanLyricAnalyzer analyzer;
  ASSERT_TRUE(analyzer.LoadDict(DW_ENGINE_DATA_DIR));
  struct Case {
    const char* name;
    Lyrics lyrics;
    Lyrics expected;
  };
  // When 한 is held, the first note keeps h and a, and the final N moves to the held note behind a
  // repeated vowel. 야 keeps ya and goes on with plain a. 닭 is written with two final consonants
  // but yields only K. 가 and 힣 are the first and last entries of the Unicode block of Hangul
  // syllables, so they try both ends of the data.
  const Case cases[] = {
      {"final consonants", {"사랑"}, {"c/s/00,v/a/00@5:0 | c/r/00,v/a/00,c/NG/00@5:0"}},
      {"silent initial and a reduced final", {"닭", "아"}, {"c/d/00,v/a/00,c/K/00@5:0", "v/a/00@5:0"}},
      {"a held final moves on", {"한", "ー"}, {"c/h/00,v/a/00@5:0", "v/a/00,c/N/00@5:0"}},
      {"a held glide continues with its vowel", {"야", "ー"}, {"v/ya/00@5:0", "v/a/00@5:0"}},
      {"score marks", {"요#"}, {"v/yo/10@5:0"}},
      {"last syllable and first", {"힣", "가"}, {"c/h/00,v/i/00,c/T/00@5:0", GA}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Convert(analyzer, c.lyrics), c.expected);
  }
}

}  // namespace
}  // namespace dwsinger2
