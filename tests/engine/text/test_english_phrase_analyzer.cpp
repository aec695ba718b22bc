/*
 * Drives EnglishPhraseAnalyzer with two tiny n-gram models and checks where it splits a run of
 * verbs into acoustic phrases. Phrasing writes the models to a temporary directory, loads them,
 * builds a text, analyses it and reads the phrase sizes back from that text. Load has to succeed
 * before Run can give sizes, since a refused analysis shows up as an empty list. Later tests cover
 * unusable models and the stored form.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_string_id_map.h"
#include "engine/text/dw_english_phrase_analyzer.h"
#include "engine/text/dw_text_attribute.h"
#include "tests/engine/text/stream_fixtures.h"
#include "tests/engine/text/text_fixtures.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

using Ids = std::vector<unsigned long>;
using Sizes = std::vector<unsigned long>;

// Every break sequence is equally likely, so each juncture is decided by the tag-window model alone.
const char* const kBreakNgram =
    "Ngram_2 2\n"
    "B NB\n"
    "B NB\n"
    "B B : 1\nB NB : 1\nNB B : 1\nNB NB : 1\n";
// After a verb, no break is only a little more likely than a break.
const char* const kTagWindow =
    "Ngram_2 2\n"
    "n punc v\n"
    "B NB\n"
    "v NB : 1.1\nv B : 1\nn NB : 1\npunc NB : 1\n";

// Load fills the maps and Run hands the same tag map to EnglishPosInfo, so that "v" gets the id
// the model knows.
struct Phrasing {
  StringIdMap tags;
  StringIdMap breaks;
  EnglishPhraseAnalyzer analyzer;
  dwtest::TempDir dir;

  bool Load(const std::string& tag_window = kTagWindow, const std::string& break_ngram = kBreakNgram) {
    // The analyser takes the break n-gram first and the tag window second, the reverse of the
    // order of this method's parameters.
    return analyzer.Load(dir.Write("phrase.ngram", break_ngram), dir.Write("phrase_pos.ngram", tag_window), tags,
                         breaks);
  }

  // Runs the analyser over `count` verbs in the given acoustic phrases; the phrase sizes afterwards,
  // or {} when Analyze failed.
  Sizes Run(const EnglishPhraseAnalyzer& phraser, unsigned long count, const Sizes& before = {},
            bool fix_first_phrase = false) {
    StructuredText text;
    for (unsigned long i = 0; i < count; ++i) dwtest::AppendWord(text, "w", {{"a"}}).SetAttribute(Attribute::POS, "v");
    dwtest::SetAcousticPhraseSizes(text, before);
    if (fix_first_phrase) text.data_manager.GetAcousticPhrase(0).is_fixed = true;
    StringIdMap unused;
    EnglishPosInfo info(unused);
    info.Set(text, unused, tags, unused);
    if (!phraser.Analyze(info)) return {};
    return dwtest::AcousticPhraseSizes(text);
  }
  Sizes Run(unsigned long count, const Sizes& before = {}, bool fix_first_phrase = false) {
    return Run(analyzer, count, before, fix_first_phrase);
  }
};

// The last slot stays 0 for the break mark, with at most n - 1 tags before it. With n = 3,
// shifting 7 into {5, 6, 0} drops the 5 and gives {6, 7, 0}. An order of 1 leaves no room for a
// tag, hence the exception.
TEST(EnglishPhraseAnalyzer, WindowKeepsTheLatestTagsBeforeTheBreakSlot) {
  EnglishPhraseAnalyzer analyzer;
  struct Case {
    unsigned long n;
    std::vector<Ids> windows;  // after shifting in 5, 6 and 7
  };
  const Case cases[] = {
      {2, {{5, 0}, {6, 0}, {7, 0}}},
      {3, {{5, 0}, {5, 6, 0}, {6, 7, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    Ids window{0};
    for (unsigned long k = 0; k < 3; ++k) {
      analyzer.UpdateIdList(window, 5 + k, c.n);
      EXPECT_EQ(window, c.windows[k]);
    }
  }
  Ids window{0};
  EXPECT_THROW(analyzer.UpdateIdList(window, 5, 1), std::invalid_argument);
}

TEST(EnglishPhraseAnalyzer, BreakScaleFlipsACloseDecision) {
  Phrasing phrasing;
  ASSERT_TRUE(phrasing.Load());
  EXPECT_EQ(phrasing.analyzer.GetBreakScale(), 1.0);
  // After "v" the window model weighs no break against a break as 1.1 to 1, so at scale 1 the
  // three verbs stay together; 2.5 is enough to tip both junctures.
  EXPECT_EQ(phrasing.Run(3), (Sizes{3}));
  phrasing.analyzer.SetBreakScale(2.5);
  EXPECT_EQ(phrasing.Run(3), (Sizes{1, 1, 1}));
  EXPECT_EQ(phrasing.Run(1), (Sizes{1}));
  // A boundary fixed as no end keeps its juncture without a break.
  EXPECT_EQ(phrasing.Run(3, {3}, true), (Sizes{3}));
}

TEST(EnglishPhraseAnalyzer, ScaleZeroLeavesThePhrasesAndNegativeIsRefused) {
  Phrasing phrasing;
  ASSERT_TRUE(phrasing.Load());
  phrasing.analyzer.SetBreakScale(0.0);
  EXPECT_EQ(phrasing.Run(3, {1, 2}), (Sizes{1, 2}));
  // Ordering comparisons with NaN are false, so a plain test for scale < 0 would let it in.
  for (double bad : {-0.5, std::nan("")}) {
    dwtest::ExpectThrowWithText<std::range_error>([&] { phrasing.analyzer.SetBreakScale(bad); },
                                                  "EnglishPhraseAnalyzer::SetBreakScale() Scale is out of range.");
  }
  EXPECT_EQ(phrasing.analyzer.GetBreakScale(), 0.0);
}

TEST(EnglishPhraseAnalyzer, MissingModelsOrSymbolsRefuse) {
  Phrasing unloaded;
  EXPECT_EQ(unloaded.Run(2), Sizes{});

  struct Case {
    const char* name;
    std::string tag_window;
    std::string break_ngram;
  };
  const Case cases[] = {
      {"no noun tag", "Ngram_2 2\npunc v\nB NB\nv B : 1\n", kBreakNgram},
      // The tag window adds "B" to the shared break map, but the break n-gram cannot index it.
      {"break n-gram without the break symbol", kTagWindow, "Ngram_2 2\nNB\nNB\nNB NB : 1\n"},
      {"malformed tag window", "Ngram_2 2\nn punc v\nB NB\nv B 1\n", kBreakNgram},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Phrasing phrasing;
    EXPECT_FALSE(phrasing.Load(c.tag_window, c.break_ngram));
    EXPECT_EQ(phrasing.Run(2), Sizes{});
  }

  // A model of order one loads, but it has no room for a tag window, so it is Analyze that reports
  // failure.
  Phrasing order_one;
  ASSERT_TRUE(order_one.Load("Ngram_2 1\nn punc v\nB NB\nB : 1\nNB : 1\n"));
  EXPECT_EQ(order_one.Run(2), Sizes{});
}

TEST(EnglishPhraseAnalyzer, StreamFormKeepsModelsButNotTheNounOrScale) {
  Phrasing phrasing;
  // At order 3, shifting one tag into {noun, punc, 0} already pushes the noun out and leaves
  // {punc, v, 0}, the first context listed here. That is why a copy whose noun id is 0 can still
  // give the same phrases.
  ASSERT_TRUE(
      phrasing.Load("Ngram_2 3\n"
                    "n punc v\n"
                    "B NB\n"
                    "punc v NB : 1.1\npunc v B : 1\nv v NB : 1.1\nv v B : 1\n"));
  const unsigned long noun = phrasing.tags.GetId("n");
  const unsigned long punc = phrasing.tags.GetId("punc");
  EXPECT_EQ(phrasing.analyzer.MakeInitialWindow(), (Ids{noun, punc, 0}));
  phrasing.analyzer.SetBreakScale(2.5);

  MemoryStream stored;
  stored << phrasing.analyzer;
  EnglishPhraseAnalyzer copy;
  copy.SetBreakScale(3.0);
  stored.ResetPointer();
  stored >> copy;
  EXPECT_EQ(copy.MakeInitialWindow(), (Ids{0, punc, 0}));
  EXPECT_EQ(copy.GetBreakScale(), 1.0);
  // The source had scale 2.5 and a noun id when it was stored and the copy has neither, yet the
  // bytes agree: neither value is part of the stored form.
  EXPECT_EQ(dwtest::StoredForm(copy), stored.GetBuffer());

  EXPECT_EQ(phrasing.Run(copy, 3), (Sizes{3}));
  copy.SetBreakScale(2.5);
  EXPECT_EQ(phrasing.Run(copy, 3), phrasing.Run(3));
  EXPECT_EQ(phrasing.Run(copy, 3), (Sizes{1, 1, 1}));
}

TEST(EnglishPhraseAnalyzer, AllOnesIdsAreRefused) {
  Phrasing phrasing;
  ASSERT_TRUE(phrasing.Load());
  const std::vector<unsigned char> stored = dwtest::StoredForm(phrasing.analyzer);
  struct Case {
    const char* name;
    unsigned long from_end;  // where the eight bytes of all ones start
    const char* message;
  };
  // The three ids end the stored form, eight bytes each, so a field stored after them would shift
  // all these offsets.
  const Case cases[] = {
      {"punc id", 24, "PosAnalyzer::FromStream() Symbol ID is too large."},
      {"break id", 16, "PosAnalyzer::FromStream() Phrase mark ID is too large."},
      {"no-break id", 8, "PosAnalyzer::FromStream() Phrase mark ID is too large."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(phrasing.Load());
    dwtest::ExpectAllOnesIdRefused(stored, c.from_end, phrasing.analyzer, c.message);
  }
}

}  // namespace
}  // namespace dwsinger2
