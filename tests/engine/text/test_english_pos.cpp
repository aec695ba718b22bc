/*
 * Checks how a text is turned into units for tagging and how EnglishPosAnalyzer picks a detailed
 * tag for each word. EnglishPosInfo wraps the text: a plain word is one unit, a mark word gives
 * one unit per symbol it recognises, and tags set on a unit end up as attributes of the word.
 * Tagging loads a small lexicon and tag n-gram from temporary files, adds words with their ids and
 * reads the tags back after analysis. Load has to come before Add, because word ids are looked up
 * in the map that Load fills.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_string_id_map.h"
#include "engine/text/dw_english_pos_analyzer.h"
#include "engine/text/dw_english_pos_info.h"
#include "engine/text/dw_text_attribute.h"
#include "tests/engine/text/stream_fixtures.h"
#include "tests/engine/text/text_fixtures.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

using Word = StructuredText::Word;

// By lexicon score alone "run" is a noun, as -0.1 beats -0.5; the tag n-gram has to outweigh that
// gap to make it a verb.
const char* const kLexicon =
    "lexicon\n"
    "(\"to\" ((to -0.01)))\n"
    "(\"run\" ((nn -0.1) (vb -0.5)))\n";
// "to" is followed by a verb far more often than by a noun.
const char* const kTagNgram =
    "Ngram_2 2\n"
    "punc to nn vb\n"
    "punc to nn vb\n"
    "punc to : 5\n"
    "to vb : 10\n"
    "to nn : 0.1\n";

// The coarse and class maps are passed on to EnglishPosInfo, but no test puts entries in them, as
// these tests look at detailed tags alone.
struct Tagging {
  StringIdMap words;
  StringIdMap tags;
  StringIdMap coarse;
  StringIdMap classes;
  EnglishPosAnalyzer analyzer;
  dwtest::TempDir dir;

  bool Load(const std::string& ngram = kTagNgram, const std::string& lexicon = kLexicon) {
    return analyzer.Load(dir.Write("pos.ngram", ngram), dir.Write("pos.table", lexicon), words, tags);
  }

  Word& Add(StructuredText& text, const std::string& name) {
    Word& word = dwtest::AppendWord(text, name, {{"a"}});
    word.word_id = words.GetId(name);
    return word;
  }

  // Tags the text and gives the "_detailed_pos" of every word, or "failed".
  std::vector<std::string> Tag(StructuredText& text, const EnglishPosAnalyzer& tagger) {
    EnglishPosInfo info(words);
    info.Set(text, tags, coarse, classes);
    // A one-element list that matches no tag, so that a refusal differs from the empty list an
    // empty text gives.
    if (!tagger.Analyze(info)) return {"failed"};
    std::vector<std::string> result;
    for (unsigned long i = 0; i < text.data_manager.GetNumWords(); ++i) {
      result.push_back(StructuredText::GetAttribute(text.data_manager.GetWord(i), Attribute_en_US::DETAILED_POS));
    }
    return result;
  }
  std::vector<std::string> Tag(StructuredText& text) { return Tag(text, analyzer); }
};

using Tags = std::vector<std::string>;

// Matching takes the longest known symbol at each position, so "...." becomes "..." and "." rather
// than four full stops. Adding a longer symbol to the map therefore changes how existing runs of
// marks are split.
TEST(EnglishPosInfo, MarkWordsYieldOneUnitPerKnownSymbol) {
  StringIdMap marks;
  for (const char* symbol : {",", "!", "...", "."}) marks.Add(symbol);
  struct Case {
    const char* name;
    std::string mark;
    std::vector<std::string> symbols;
  };
  const Case cases[] = {
      {"two symbols", ",!", {",", "!"}},
      {"longest match first", "....", {"...", "."}},
      {"unknown bytes skipped", "a,b", {","}},
      {"blanks", "  ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StructuredText text;
    dwtest::AppendWord(text, c.mark, {}, true);
    EnglishPosInfo info(marks);
    info.Set(text, marks, marks, marks);
    // Stops the test on a mismatch, since the loop uses the unit number to index the expected
    // symbols and an extra unit would read past them.
    ASSERT_EQ(info.GetNumUnits(), c.symbols.size());
    for (unsigned long i = 0; i < info.GetNumUnits(); ++i) {
      EXPECT_EQ(info.GetUnit(i).GetWordId(), marks.GetId(c.symbols[i]));
      EXPECT_EQ(info.GetUnit(i).GetLastValidPartId(), marks.GetId(c.symbols[i]));
      EXPECT_EQ(info.GetUnit(i).GetWordText(), "");
    }
  }
}

TEST(EnglishPosInfo, WordUnitsReadTheWordAndItsParts) {
  StringIdMap map;
  StructuredText text;
  Word& running = dwtest::AppendWord(text, "running", {{"r"}});
  // The map is empty, so the 7 can come from nowhere but the word itself: the unit reads the
  // stored id and does not look the text up.
  running.word_id = 7;
  running.PushBackPart("runn", 3);
  // Id 0 means the part is not known, so the search for the last valid part goes back to "runn"
  // and yields 3.
  running.PushBackPart("ing", 0);
  dwtest::AppendWord(text, "plain", {{"p"}});
  EnglishPosInfo info(map);
  info.Set(text, map, map, map);
  ASSERT_EQ(info.GetNumUnits(), 2u);
  EXPECT_EQ(info.GetUnit(0).GetWordText(), "running");
  EXPECT_EQ(info.GetUnit(0).GetWordId(), 7u);
  EXPECT_EQ(info.GetUnit(0).GetLastValidPartId(), 3u);
  EXPECT_EQ(info.GetUnit(1).GetLastValidPartId(), 0u);
}

TEST(EnglishPosInfo, FirstKnownTagWinsAndBreaksReachTheAcousticPhrases) {
  StringIdMap detailed, coarse, classes;
  const unsigned long nn = detailed.Add("nn"), vb = detailed.Add("vb");
  const unsigned long n = coarse.Add("n"), v = coarse.Add("v");
  const unsigned long content = classes.Add("content");
  StructuredText text;
  dwtest::AppendWord(text, "a", {{"a"}}).SetAttribute(Attribute::POS, "unknown");
  dwtest::AppendWord(text, "b", {{"b"}});
  EnglishPosInfo info(detailed);
  info.Set(text, detailed, coarse, classes);
  IEnglishPosUnit& unit = info.GetUnit(0);

  EXPECT_EQ(unit.GetDetailedPosId(), 0u);
  unit.SetDetailedPosId(nn);
  // Ignored, because the unit already holds a tag the map knows; analysis cannot overwrite a tag
  // given beforehand.
  unit.SetDetailedPosId(vb);
  EXPECT_EQ(unit.GetDetailedPosId(), nn);
  unit.SetPosId(v);  // replaces a value the map does not know
  unit.SetPosId(n);
  EXPECT_EQ(unit.GetPosId(), v);
  unit.SetWordClassId(content);
  EXPECT_EQ(unit.GetWordClassId(), content);
  EXPECT_EQ(StructuredText::GetAttribute(text.data_manager.GetWord(0), Attribute::WORD_CLASS), "content");

  EXPECT_EQ(unit.GetPhraseBreakType(), 0);
  unit.SetPhraseBreakFlag();
  EXPECT_EQ(dwtest::AcousticPhraseSizes(text), (std::vector<unsigned long>{1, 1}));
  // Until the phrases are fixed the juncture counts as open, type 0, even right after a break was
  // set. Fixed, it is type 1 where a phrase ends and type 2 once the two phrases are joined.
  text.data_manager.GetAcousticPhrase(0).is_fixed = true;
  text.data_manager.GetAcousticPhrase(1).is_fixed = true;
  EXPECT_EQ(unit.GetPhraseBreakType(), 1);
  text.data_manager.SetEndOfPhrase(0, false, StructuredText::DataManager::ACOUSTIC_PHRASES);
  EXPECT_EQ(unit.GetPhraseBreakType(), 2);
}

TEST(EnglishPosAnalyzer, TagNgramOverridesTheLexiconOrder) {
  Tagging tagging;
  ASSERT_TRUE(tagging.Load());
  // The n-gram lists no transition from "punc" to "nn" or "vb", so for a lone "run" the lexicon
  // order decides.
  StructuredText alone;
  tagging.Add(alone, "run");
  EXPECT_EQ(tagging.Tag(alone), Tags{"nn"});

  StructuredText after_to;
  tagging.Add(after_to, "to");
  tagging.Add(after_to, "run");
  EXPECT_EQ(tagging.Tag(after_to), (Tags{"to", "vb"}));
}

TEST(EnglishPosAnalyzer, UnknownWordsFallBackToTheirLastPartThenToTheOovEntry) {
  Tagging tagging;
  ASSERT_TRUE(tagging.Load());
  const unsigned long run = tagging.words.GetId("run");
  StructuredText text;
  tagging.Add(text, "run");
  Word& runs = tagging.Add(text, "runs");
  runs.PushBackPart("run", run);
  runs.PushBackPart("s", 0);
  Word& oov_with_part = tagging.Add(text, "rerun");
  // A word that carries the id of "_OOV_" is treated like one with id 0: its known part is tried
  // before the OOV entry.
  oov_with_part.word_id = tagging.words.GetId("_OOV_");
  oov_with_part.PushBackPart("run", run);
  // With neither an id nor parts, this word gets the OOV entry. That entry and its "nnps" come
  // from Load itself, as the fixture's lexicon and n-gram mention neither.
  tagging.Add(text, "zzz");
  // "_OOV_" offers nn and vb too, but its best candidate is nnps.
  EXPECT_EQ(tagging.Tag(text), (Tags{"nn", "nn", "nn", "nnps"}));
}

TEST(EnglishPosAnalyzer, ExistingDetailedTagStays) {
  Tagging tagging;
  ASSERT_TRUE(tagging.Load());
  StructuredText text;
  // Untagged, a lone "run" becomes "nn", so "vb" in the result shows that the given tag was kept.
  tagging.Add(text, "run").SetAttribute(Attribute_en_US::DETAILED_POS, "vb");
  EXPECT_EQ(tagging.Tag(text), Tags{"vb"});
}

TEST(EnglishPosAnalyzer, EmptyTextDecodesOnlyTheBoundaryStep) {
  Tagging tagging;
  StructuredText text;
  EXPECT_EQ(tagging.Tag(text), Tags{"failed"});  // nothing loaded
  ASSERT_TRUE(tagging.Load());
  EXPECT_EQ(tagging.Tag(text), Tags{});
}

TEST(EnglishPosAnalyzer, LoadFailuresLeaveTheAnalyserEmpty) {
  struct Case {
    const char* name;
    std::string ngram;
    std::string lexicon;
  };
  // The last case pairs a good n-gram with a bad lexicon, so one model read successfully must not
  // leave the analyser half usable.
  const Case cases[] = {
      {"no punc tag", "Ngram_2 2\nto nn\nto nn\nto nn : 1\n", kLexicon},
      {"malformed n-gram", "Ngram_2 2\npunc to\npunc to\npunc to 1\n", kLexicon},
      {"malformed lexicon", kTagNgram, "lexicon\n(\"to\" ((to)))\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case, so that entries a failed load may have put in the maps cannot
    // reach the next one.
    Tagging tagging;
    EXPECT_FALSE(tagging.Load(c.ngram, c.lexicon));
    StructuredText text;
    EXPECT_EQ(tagging.Tag(text), Tags{"failed"});
  }
  Tagging tagging;
  EXPECT_FALSE(tagging.analyzer.Load(tagging.dir.File("none"), tagging.dir.File("none"), tagging.words, tagging.tags));
}

TEST(EnglishPosAnalyzer, StreamFormRoundTrips) {
  Tagging tagging;
  ASSERT_TRUE(tagging.Load());
  MemoryStream stored;
  stored << tagging.analyzer;
  EnglishPosAnalyzer copy;
  stored.ResetPointer();
  stored >> copy;
  EXPECT_EQ(dwtest::StoredForm(copy), stored.GetBuffer());
  StructuredText text;
  tagging.Add(text, "to");
  tagging.Add(text, "run");
  // The stream holds ids and no maps, so the copy works with the word and tag maps the original
  // was loaded with.
  EXPECT_EQ(tagging.Tag(text, copy), (Tags{"to", "vb"}));
}

TEST(EnglishPosAnalyzer, AllOnesIdsAreRefused) {
  Tagging tagging;
  ASSERT_TRUE(tagging.Load());
  const std::vector<unsigned char> stored = dwtest::StoredForm(tagging.analyzer);
  struct Case {
    const char* name;
    unsigned long from_end;  // where the eight bytes of all ones start
    const char* message;
  };
  const Case cases[] = {
      {"punc id", 16, "PosAnalyzer::FromStream() Symbol ID is too large."},
      {"oov id", 8, "PosAnalyzer::FromStream() OOV ID is too large."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(tagging.Load());
    dwtest::ExpectAllOnesIdRefused(stored, c.from_end, tagging.analyzer, c.message);
  }
}

}  // namespace
}  // namespace dwsinger2
