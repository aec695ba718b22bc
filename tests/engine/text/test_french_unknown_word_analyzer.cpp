/*
 * Exercises the analyzer that turns a spelling into syllables by running it through a transducer
 * given as text. The small French network from the fixtures covers lowering, liaison and failure,
 * while networks built on the spot control the exact output string that is parsed into syllables.
 * The remaining tests check that a transducer survives a stream round trip and can be read from a
 * file.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_string_converter.h"
#include "engine/foundation/dw_string_input_stream.h"
#include "engine/text/dw_french_unknown_word_analyzer.h"
#include "tests/engine/text/french_fixtures.h"
#include "tests/support/dw_french_data_writer.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

bool LoadText(FrenchUnknownWordAnalyzer& analyzer, const std::string& text) {
  ConverterFromStringToInputStream stream(text);
  return analyzer.LoadFromStream(stream);
}

// The member order matters: word refers into text, so text must be declared first. The constructor
// body runs after all members exist, so it can load the analyzer declared below it.
struct Pronouncing {
  Pronouncing() { EXPECT_TRUE(LoadText(analyzer, dwtest::FrenchG2p())); }

  StructuredText text;
  StructuredText::Word& word = text.data_manager.InsertWord(0, "w", false, false);
  FrenchUnknownWordAnalyzer analyzer;
  StringConverter lower;
};

TEST(FrenchUnknownWordAnalyzer, ReadsLoweredSpellingsWithTheLiaisonMarker) {
  Pronouncing p;
  ASSERT_TRUE(p.lower.AddRules("C:c"));
  ASSERT_TRUE(p.analyzer.Analyze("Chat", p.lower, false, p.word));
  EXPECT_EQ(dwtest::DescribeSyllables(p.word), "(c,h,a,t)");
  EXPECT_EQ(p.word.syllables[0].phonemes[0].type, StructuredText::Phoneme::TYPE_UNKNOWN);
  // The same word is used again, which shows that Analyze appends syllables and does not replace
  // them. The true argument asks for the liaison marker, seen here as the final z.
  ASSERT_TRUE(p.analyzer.Analyze("mot", p.lower, true, p.word));
  EXPECT_EQ(dwtest::DescribeSyllables(p.word), "(c,h,a,t)(m,o,t,z)");
}

TEST(FrenchUnknownWordAnalyzer, FailsWithoutTouchingTheWord) {
  struct Case {
    const char* name;
    std::string spelling;
  };
  // In "ab1" the first two letters are valid, so the check for no syllables also shows that a late
  // failure leaves no partial result.
  const Case cases[] = {
      {"byte without symbol", "ab1"},
      {"capital without lower rule", "Ab"},
      {"no accepting path", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pronouncing p;
    EXPECT_FALSE(p.analyzer.Analyze(c.spelling, p.lower, false, p.word));
    EXPECT_TRUE(p.word.syllables.empty());
  }
}

TEST(FrenchUnknownWordAnalyzer, TurnsTheOutputIntoSyllablesOnlyWhenItAllParses) {
  struct Case {
    const char* name;
    std::vector<std::string> outputs;
    bool accepted;
    std::string syllables;
  };
  // Within an output, '|' parts syllables and ',' parts phonemes, so "a|b,c" gives (a)(b,c). One
  // bad symbol refuses the whole output, even when a good syllable came before it. An empty output
  // is accepted and adds nothing.
  const Case cases[] = {
      {"two syllables", {"a|b,c"}, true, "(a)(b,c)"},
      {"blanks cut", {"0x20", "a", "0x20", "|b", "0x20", ",", "0x20", "c"}, true, "(a)(b,c)"},
      {"empty symbol after a whole syllable", {"a|b,,c"}, false, ""},
      {"empty last symbol", {"a|b,"}, false, ""},
      {"blank symbol", {"a,", "0x20"}, false, ""},
      {"empty output", {"<eps>"}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The input "x" leads through one arc per output label.
    std::string network;
    for (std::size_t i = 0; i < c.outputs.size(); ++i) {
      // Each line holds source state, target state, input, output and weight. Only the first arc
      // reads "x"; the others read nothing. For {"a,", "0x20"} the arcs are 0 to 1 and 1 to 2, and
      // the closing line "2" names the final state.
      network += std::to_string(i) + "\t" + std::to_string(i + 1) + "\t" + (i == 0 ? "x" : "<eps>") + "\t" +
                 c.outputs[i] + "\t0\n";
    }
    network += std::to_string(c.outputs.size()) + "\n";
    FrenchUnknownWordAnalyzer analyzer;
    ASSERT_TRUE(LoadText(analyzer, network));
    StructuredText text;
    StructuredText::Word& word = text.data_manager.InsertWord(0, "x", false, false);
    EXPECT_EQ(analyzer.AnalyzeWord("x", 10, word), c.accepted);
    EXPECT_EQ(dwtest::DescribeSyllables(word), c.syllables);
    for (const StructuredText::Syllable& syllable : word.syllables) {
      for (const StructuredText::Phoneme& phoneme : syllable.phonemes) EXPECT_EQ(phoneme.type, "xx");
    }
  }
}

TEST(FrenchUnknownWordAnalyzer, KeepsItsTransducerThroughTheStreamRecord) {
  Pronouncing p;
  MemoryStream stream;
  stream << p.analyzer;
  // Rewinds the stream so that reading starts at the record just written.
  stream.ResetPointer();
  FrenchUnknownWordAnalyzer copy;
  stream >> copy;
  ASSERT_TRUE(copy.Analyze("ami", p.lower, true, p.word));
  EXPECT_EQ(dwtest::DescribeSyllables(p.word), "(a,m,i,z)");
}

TEST(FrenchUnknownWordAnalyzer, LoadsFromAFileAndRefusesANullPath) {
  dwtest::TempDir dir;
  FrenchUnknownWordAnalyzer analyzer;
  EXPECT_TRUE(analyzer.Load(dir.Write("g2p.wfst", dwtest::FrenchG2p()).c_str()));
  EXPECT_FALSE(analyzer.Load(dir.File("missing.wfst").c_str()));
  // A missing file is an ordinary false result, but a null path throws. EXPECT_THROW also accepts
  // classes derived from std::logic_error.
  EXPECT_THROW(analyzer.Load(nullptr), std::logic_error);
}

}  // namespace
}  // namespace dwsinger2
