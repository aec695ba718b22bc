/*
 * Checks the whole French analysis, from loading the data to syllables and phrase ends. Small data
 * is written as a plain folder and compiled into a second one, and the same sentences must give
 * equal results however the data is loaded: from either folder or from entries held in memory.
 * Further tests cover refused data and versions, empty text, and the alignment of pauses with
 * phonemes given by the caller.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_stream.h"
#include "engine/text/dw_french_text_analyzer.h"
#include "tests/engine/text/french_fixtures.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_french_data_writer.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

using Phonemes = std::vector<std::string>;
using Ends = std::vector<unsigned long>;

// Together these cover liaison, punctuation, a capital after a full stop, a typographic
// apostrophe, a word in capitals and quotation marks.
const char* const SENTENCES[] = {"Les amis, il pleut. Il neige", "l’homme et USA amis", "bonjour 'ab'"};

// Each sentence analysed without given phonemes: its spoken syllables and phrase ends.
std::vector<std::string> AnalyzeAll(FrenchTextAnalyzer& analyzer) {
  std::vector<std::string> results;
  for (const char* sentence : SENTENCES) {
    StructuredText text;
    dwtest::SetSentence(text, sentence);
    // A null phoneme list means that there is nothing to align, so phrase ends come from the text
    // alone.
    EXPECT_TRUE(analyzer.Analyze(text, nullptr));
    std::string ends;
    for (unsigned long end : dwtest::AcousticPhraseEnds(text)) ends += " " + std::to_string(end);
    results.push_back(dwtest::DescribeSpokenSyllables(text) + " |" + ends);
  }
  return results;
}

// A plain data folder, and beside it the compiled one made from it.
struct DataFolders {
  DataFolders() {
    dwtest::WriteFrenchFolder(plain.Path().string(), dwtest::SmallFrenchData());
    // The language folder is created beforehand, as saving into a folder that does not exist
    // fails. The compiled data ends up there as dict.bin.
    std::filesystem::create_directories(compiled.Path() / "fr_FR");
    FrenchTextAnalyzer analyzer;
    EXPECT_TRUE(analyzer.Load(plain.Path().string(), "", false));
    EXPECT_TRUE(analyzer.SaveCompiledDict(compiled.Path().string()));
  }
  std::string CompiledBytes() const { return dwtest::TempDir::ReadAll(compiled.File("fr_FR/dict.bin")); }

  dwtest::TempDir plain;
  dwtest::TempDir compiled;
};

TEST(FrenchTextAnalyzer, AnalysesAlikeFromEveryKindOfLoad) {
  DataFolders folders;
  FrenchTextAnalyzer reference;
  ASSERT_TRUE(reference.Load(folders.plain.Path().string(), "", false));
  const std::vector<std::string> expected = AnalyzeAll(reference);
  // The phrase ends are the comma at index 3, "pleut." at 6 and "neige" at 10. The blank after the
  // comma is not kept as a word, whereas the one after "pleut." is, at index 7.
  EXPECT_EQ(expected[0], "(l,e,z) (a)(m,i) (i,l) (p,l,o) (i,l) (n,e,j) | 3 6 10");
  EXPECT_EQ(expected[1], "(l,o,m) (e) (y)(e,s)(a) (a)(m,i) | 6");
  EXPECT_EQ(expected[2], "(b,o,n)(j,u,r) (a,b) | 3");

  FrenchTextAnalyzer compiled_dir;
  ASSERT_TRUE(compiled_dir.Load(folders.compiled.Path().string(), "", true));
  EXPECT_EQ(AnalyzeAll(compiled_dir), expected);

  FrenchTextAnalyzer not_compiled;
  // Whatever its name suggests, this call is given the compiled folder and must produce the same
  // results from it.
  ASSERT_TRUE(not_compiled.LoadNotCompiledDict(folders.compiled.Path().string()));
  EXPECT_EQ(AnalyzeAll(not_compiled), expected);

  dwtest::FrenchEntries plain_entries;
  plain_entries.AddPlain(dwtest::SmallFrenchData());
  FrenchTextAnalyzer plain_from_entries;
  ASSERT_TRUE(plain_from_entries.Load(plain_entries.Dictionary(), false));
  EXPECT_EQ(AnalyzeAll(plain_from_entries), expected);

  dwtest::FrenchEntries compiled_entries;
  compiled_entries.Add("/dict.bin", folders.CompiledBytes());
  FrenchTextAnalyzer compiled_from_entries;
  ASSERT_TRUE(compiled_from_entries.Load(compiled_entries.Dictionary(), true));
  EXPECT_EQ(AnalyzeAll(compiled_from_entries), expected);
  // Adding an empty configuration must succeed and keep the existing values; the multibyte
  // characters can be read here although only compiled data was loaded.
  EXPECT_TRUE(compiled_from_entries.SetAdditionalConfiguration(Configuration()));
  EXPECT_NE(compiled_from_entries.GetConfiguration().Get("MULTIBYTE_CHARS"), "");
}

TEST(FrenchTextAnalyzer, TakesTheUserDictionaryFirst) {
  DataFolders folders;
  const std::string user = folders.plain.Write("mine.dict", "amis [z,a|m,i]\n");
  FrenchTextAnalyzer analyzer;
  // A user dictionary that is named but cannot be found fails the whole load, unlike the empty
  // path of the other tests, which stands for none. The same analyser can be loaded again
  // afterwards.
  EXPECT_FALSE(analyzer.Load(folders.compiled.Path().string(), folders.plain.File("missing.dict"), true));
  ASSERT_TRUE(analyzer.Load(folders.compiled.Path().string(), user, true));
  StructuredText text;
  dwtest::SetSentence(text, "amis");
  ASSERT_TRUE(analyzer.Analyze(text, nullptr));
  EXPECT_EQ(dwtest::DescribeSpokenSyllables(text), "(z,a)(m,i)");
}

TEST(FrenchTextAnalyzer, RefusesIncompleteData) {
  struct Case {
    const char* name;
    const char* missing_file;   // removed from the plain folder, or null
    std::string conf_to_erase;  // a line removed from french.conf
  };
  const Case cases[] = {
      {"no configuration file", "french.conf", ""},
      {"no system dictionary", "system.dict", ""},
      {"no transducer", "g2p.wfst", ""},
      {"no multibyte characters", nullptr, "MULTIBYTE_CHARS"},
      {"no normalisation rules", nullptr, "NORMALIZATION_RULES"},
      {"no vowels", nullptr, "VOWELS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dwtest::FrenchData data = dwtest::SmallFrenchData();
    if (!c.conf_to_erase.empty()) {
      // The search includes the line break before the key and the blank after it, so "VOWELS" does
      // not match inside "SEMIVOWELS". A key on the very first line would not be found, which the
      // next check reports.
      const std::size_t line = data.conf.find("\n" + c.conf_to_erase + " ");
      ASSERT_NE(line, std::string::npos);
      // The start is one past the line break found, and the length reaches through the line's own
      // break. With breaks at 10 and 25, 15 characters go, 11 to 25, and the neighbouring lines
      // stay intact.
      data.conf.erase(line + 1, data.conf.find('\n', line + 1) - line);
    }
    dwtest::TempDir dir;
    dwtest::WriteFrenchFolder(dir.Path().string(), data);
    if (c.missing_file != nullptr) std::filesystem::remove(dir.Path() / "fr_FR" / c.missing_file);
    FrenchTextAnalyzer analyzer;
    EXPECT_FALSE(analyzer.Load(dir.Path().string(), "", false));
  }

  FrenchTextAnalyzer analyzer;
  dwtest::TempDir empty;
  EXPECT_FALSE(analyzer.Load(empty.Path().string(), "", true));
  dwtest::FrenchEntries none;
  EXPECT_FALSE(analyzer.Load(none.Dictionary(), true));
  EXPECT_FALSE(analyzer.Load(none.Dictionary(), false));
  EXPECT_FALSE(analyzer.LoadCompiledDict(empty.File("dict.bin")));
}

TEST(FrenchTextAnalyzer, RefusesOtherCompiledVersions) {
  struct Case {
    const char* name;
    unsigned short major;
    unsigned short minor;
    const char* message;
  };
  // The version is read first as two numbers, major before minor, so a stream holding nothing else
  // is enough to reach these checks.
  const Case cases[] = {
      {"major 2", 2, 0, "FrenchTextInfoAnalyzer::LoadCompiledDictFromStream() Major version is different."},
      {"minor 1", 1, 1,
       "FrenchTextInfoAnalyzer::LoadCompiledDictFromStream() Minor version of model file is smaller than current code "
       "version."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStream stream;
    stream << c.major << c.minor;
    stream.ResetPointer();
    FrenchTextAnalyzer analyzer;
    dwtest::ExpectThrowWithText<StreamException>([&] { analyzer.LoadCompiledDictFromStream(stream); }, c.message);

    dwtest::TempDir dir;
    const std::vector<unsigned char>& bytes = stream.GetBuffer();
    // Reading the same bytes from a file reports the mismatch as false, whereas the stream form
    // above lets the exception out.
    EXPECT_FALSE(analyzer.LoadCompiledDict(dir.Write("dict.bin", std::string(bytes.begin(), bytes.end()))));
  }

  DataFolders folders;
  FrenchTextAnalyzer analyzer;
  EXPECT_TRUE(analyzer.LoadCompiledDict(folders.compiled.File("fr_FR/dict.bin")));
  dwtest::FrenchEntries short_entries;
  // Forty bytes begin like a valid dictionary and then break off, so the load must fail while
  // reading the contents.
  short_entries.Add("/dict.bin", folders.CompiledBytes().substr(0, 40));
  EXPECT_FALSE(analyzer.Load(short_entries.Dictionary(), true));
  EXPECT_FALSE(analyzer.SaveCompiledDict(folders.plain.File("no such folder")));
}

TEST(FrenchTextAnalyzer, RefusesEmptyText) {
  DataFolders folders;
  FrenchTextAnalyzer analyzer;
  ASSERT_TRUE(analyzer.Load(folders.compiled.Path().string(), "", true));
  StructuredText text;
  EXPECT_FALSE(analyzer.Analyze(text, nullptr));
  // Words that are all empty count as no text, and a refused text keeps them: both are still there
  // after the call.
  dwtest::SetSentence(text, "");
  text.data_manager.InsertWord(1, "", true, false);
  EXPECT_FALSE(analyzer.Analyze(text, nullptr));
  EXPECT_EQ(text.data_manager.GetNumWords(), 2u);
}

TEST(FrenchTextAnalyzer, AlignsPausesOfGivenPhonemes) {
  DataFolders folders;
  FrenchTextAnalyzer analyzer;
  ASSERT_TRUE(analyzer.Load(folders.compiled.Path().string(), "", true));
  struct Case {
    const char* name;
    Phonemes phonemes;
    bool aligned;
    Ends ends;
  };
  // Two input words, "il pleut" ending an acoustic phrase and "et mot", become il, " ", pleut, et, " ", mot.
  const Case cases[] = {
      {"enclosing silences dropped", {"sil", "i", "l", "p", "l", "o", "e", "m", "o", "sil"}, true, {5}},
      {"leading silence only", {"sil", "i", "l", "p", "l", "o", "e", "m", "o"}, true, {5}},
      {"final silence must match", {"i", "l", "p", "l", "o", "e", "m", "o", "sil"}, false, {5}},
      {"pause between words ends the phrase", {"i", "l", "p", "l", "o", "pau", "e", "m", "o"}, true, {2, 5}},
      {"pause inside a word is passed over", {"i", "pau", "l", "p", "l", "o", "e", "m", "o"}, true, {5}},
      {"leading pause", {"pau", "i", "l", "p", "l", "o", "e", "m", "o"}, true, {5}},
      {"unmatched text phonemes passed over", {"i", "o", "m", "o"}, true, {5}},
      {"missing phoneme", {"i", "l", "x", "p", "l", "o", "e", "m", "o"}, false, {5}},
      {"final pause", {"i", "l", "p", "l", "o", "e", "m", "o", "pau"}, false, {5}},
      {"lone silence", {"sil"}, false, {2, 5}},
      {"nothing given", {}, false, {2, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StructuredText text;
    dwtest::SetSentence(text, "il pleut");
    text.data_manager.InsertWord(1, "et mot", false, false);
    // Separation carries this end from input word 0 to "pleut" at index 2. Alignment clears it
    // unless a pause confirms it, even in cases that fail later; it survives only where no
    // phonemes remain to be aligned, as for a lone "sil" or an empty list.
    text.data_manager.SetEndOfPhrase(0, true, StructuredText::DataManager::ACOUSTIC_PHRASES);
    EXPECT_EQ(analyzer.Analyze(text, &c.phonemes), c.aligned);
    EXPECT_EQ(dwtest::AcousticPhraseEnds(text), c.ends);
  }
}

}  // namespace
}  // namespace dwsinger2
