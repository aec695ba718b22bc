/*
 * Loads part-of-speech candidates from Lisp-like lexicon text and checks the table's lookups, its
 * refusals and its binary form. The loader numbers words and tags through StringIdMap objects; a
 * word's id is its key in the table, and each candidate holds a tag id and a score. Built-in
 * entries go in before those of the text, so they take the lowest ids. Malformed text makes the
 * load answer false, while a missing line feed or a corrupt binary form throws StreamException.
 */
#include "engine/foundation/dw_candidate_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/foundation/dw_string_id_map.h"
#include "tests/engine/foundation/lexicon_test_streams.h"

namespace dwsinger2 {
namespace {

using lexicontest::Decode;
using lexicontest::Encode;
using lexicontest::U32;
using lexicontest::U64;

// Keeps the table together with the maps that give its numbers a meaning: words turns a word into
// a key, tags turns a tag id back into text.
struct Lexicon {
  StringIdMap words;
  StringIdMap tags;
  CandidateTable table;

  bool Load(const std::string& text) {
    dwtest::ScriptedInputStream in(text);
    return table.LoadFromCstrAsciiStream(in, words, tags);
  }

  std::string TagOf(unsigned long key, unsigned long i) const {
    return tags.GetString(table.GetCandidate(key, i).tag_id);
  }
};

TEST(CandidateTable, LoadsBuiltInEntriesFirstThenTheFile) {
  Lexicon lexicon;
  // The first line is skipped up to its line feed, so its open parenthesis does no harm and "x"
  // gets no id. GetId answers 0 for an unknown word, which is why ids start at 1.
  ASSERT_TRUE(lexicon.Load("header line ignored ( \"x\"\n(\"the\" ((dt -0.01)))\n"));
  EXPECT_EQ(lexicon.words.GetId("_OOV_"), 1u);
  EXPECT_EQ(lexicon.words.GetId("_number_"), 2u);
  EXPECT_EQ(lexicon.words.GetId("the"), 3u);
  EXPECT_EQ(lexicon.words.GetId("x"), 0u);
  EXPECT_EQ(lexicon.table.GetNumCandidate(1), 12u);
  EXPECT_EQ(lexicon.table.GetNumCandidate(2), 4u);
  EXPECT_EQ(lexicon.table.GetNumCandidate(3), 1u);

  EXPECT_EQ(lexicon.TagOf(1, 0), "nnp");
  EXPECT_DOUBLE_EQ(lexicon.table.GetCandidate(1, 0).score, -2.9144);
  EXPECT_EQ(lexicon.TagOf(1, 11), "nnps");
  EXPECT_DOUBLE_EQ(lexicon.table.GetCandidate(1, 11).score, -2.1605);
  EXPECT_EQ(lexicon.TagOf(2, 0), "cd");
  EXPECT_DOUBLE_EQ(lexicon.table.GetCandidate(2, 0).score, -0.35202);
  EXPECT_EQ(lexicon.TagOf(2, 3), "nnp");
  EXPECT_EQ(lexicon.TagOf(3, 0), "dt");
  EXPECT_DOUBLE_EQ(lexicon.table.GetCandidate(3, 0).score, -0.01);
}

TEST(CandidateTable, OneMapperNumbersWordsAndTagsTogether) {
  StringIdMap mapper;
  CandidateTable table;
  dwtest::ScriptedInputStream in("h\n(\"nn\" ((nn -1)))\n");
  ASSERT_TRUE(table.LoadFromCstrAsciiStream(in, mapper));
  // With one map for both, the word "nn" and the tag "nn" share an id, so the candidate's tag id
  // equals its own key.
  const unsigned long nn = mapper.GetId("nn");
  ASSERT_NE(nn, 0u);
  EXPECT_EQ(table.GetNumCandidate(nn), 1u);
  EXPECT_EQ(table.GetCandidate(nn, 0).tag_id, nn);
}

TEST(CandidateTable, SurplusClosingParenthesisEndsTheLexiconEarly) {
  Lexicon lexicon;
  // The entry for "a" opens three parentheses and closes four. The fourth ends the whole list: the
  // load succeeds, but "b" is not read.
  ASSERT_TRUE(lexicon.Load("h\n(\"a\" ((x -1))))\n(\"b\" ((y -2)))\n"));
  EXPECT_EQ(lexicon.table.GetNumCandidate(lexicon.words.GetId("a")), 1u);
  EXPECT_EQ(lexicon.words.GetId("b"), 0u);
}

TEST(CandidateTable, WordWithAtomInsteadOfCandidatesHasNone) {
  Lexicon lexicon;
  // An atom in place of the candidate list is accepted, whereas an entry with nothing after the
  // word is refused.
  ASSERT_TRUE(lexicon.Load("h\n(\"a\" none)\n"));
  EXPECT_EQ(lexicon.table.GetNumCandidate(lexicon.words.GetId("a")), 0u);
}

TEST(CandidateTable, RefusesMalformedLexicons) {
  struct Case {
    const char* name;
    std::string body;
    bool keeps_earlier;  // entries before the fault stay loaded
  };
  // A repeated word or a fault inside the parentheses empties the table, built-in entries
  // included. A fault in the shape of a whole entry stops the load but leaves what came before,
  // seen here by the 12 candidates of key 1.
  const Case cases[] = {
      {"repeated word", "(\"a\" ((x -1)))\n(\"a\" ((y -1)))\n", false},
      {"built-in word again", "(\"_OOV_\" ((x -1)))\n", false},
      {"candidate that is an atom", "(\"a\" (x -1))\n", false},
      {"candidate without score", "(\"a\" ((x)))\n", false},
      {"list not closed", "(\"a\" ((x -1))\n", false},
      {"entry that is an atom", "(\"a\" ((x -1)))\nstray\n", true},
      {"entry without candidates", "(\"a\")\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lexicon lexicon;
    EXPECT_FALSE(lexicon.Load("header\n" + c.body));
    EXPECT_EQ(lexicon.table.GetNumCandidate(1), c.keeps_earlier ? 12u : 0u);
  }
}

TEST(CandidateTable, InputWithoutLineFeedThrows) {
  Lexicon lexicon;
  // The header line has no end here, so this throws instead of answering false.
  EXPECT_THROW(lexicon.Load("(\"a\" ((x -1)))"), StreamException);
}

TEST(CandidateTable, GetCandidateRefusesKeysAndIndexesBeyondTheTable) {
  Lexicon lexicon;
  ASSERT_TRUE(lexicon.Load("h\n"));
  // Asking for the count of an unknown key is allowed and gives 0; only fetching a candidate
  // throws.
  EXPECT_EQ(lexicon.table.GetNumCandidate(99), 0u);
  try {
    lexicon.table.GetCandidate(99, 0);
    ADD_FAILURE() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "CandidateTable::GetCandidate() Key index is too large.");
  }
  try {
    // Key 2 has four candidates, 0 to 3, so 4 is the first index refused.
    lexicon.table.GetCandidate(2, 4);
    ADD_FAILURE() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "CandidateTable::GetCandidate() Candidate index is too large.");
  }
}

TEST(CandidateTable, RoundTripsThroughItsStreamForm) {
  Lexicon lexicon;
  ASSERT_TRUE(lexicon.Load("h\n(\"a\" none)\n(\"b\" ((x -1.5) (y 2)))\n"));
  CandidateTable loaded;
  Decode(Encode(lexicon.table), loaded);
  // The range takes in key 0, which no word has, and key 5, which lies past the two built-in words
  // and the two loaded ones.
  for (unsigned long key = 0; key <= 5; ++key) {
    ASSERT_EQ(loaded.GetNumCandidate(key), lexicon.table.GetNumCandidate(key));
    for (unsigned i = 0; i < loaded.GetNumCandidate(key); ++i) {
      EXPECT_EQ(loaded.GetCandidate(key, i).tag_id, lexicon.table.GetCandidate(key, i).tag_id);
      EXPECT_EQ(loaded.GetCandidate(key, i).score, lexicon.table.GetCandidate(key, i).score);
    }
  }

  const CandidateTable empty;
  EXPECT_EQ(Encode(empty), U64(0) + U64(0));
  // Decoding into a filled table has to replace its content, even with nothing.
  Decode(Encode(empty), loaded);
  EXPECT_EQ(loaded.GetNumCandidate(1), 0u);
  EXPECT_THROW(loaded.GetCandidate(0, 0), std::logic_error);
}

TEST(CandidateTable, RefusesCorruptStreamFormsAndStaysEmpty) {
  // Key 0: no candidates; key 1: candidates first .. first + count - 1 of two.
  auto form = [](unsigned int count, unsigned long long first) {
    // The layout is key count, candidate count, a 32-bit count per key, a 64-bit first index per
    // key, the tag ids 7 and 8, then two eight-byte scores: 72 bytes in all.
    return U64(2) + U64(2) + U32(0) + U32(count) + U64(0) + U64(first) + U64(7) + U64(8) + std::string(16, '\0');
  };
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The extreme values guard against wrapping sums: a first index of ~0 plus a count of 2 wraps to
  // 1, which would look like a valid end. The scores start at byte 56, so a cut at 60 ends inside
  // the first one.
  const Case cases[] = {
      {"candidates without keys", U64(0) + U64(3)},
      {"run past the candidates", form(2, 1)},
      {"first beyond the candidates", form(1, 5)},
      {"first near the largest value", form(2, ~0ULL)},
      {"count near the largest value", form(0xFFFFFFFFu, 1)},
      {"keys beyond the stream", U64(1ULL << 40) + U64(0) + U32(1)},
      {"stream ends in the scores", form(2, 0).substr(0, 60)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CandidateTable table;
    StringIdMap words;
    dwtest::ScriptedInputStream in("h\n");
    // Fills the table with the built-in entries first, so that a count of 0 for key 1 afterwards
    // proves that the failed read emptied it.
    ASSERT_TRUE(table.LoadFromCstrAsciiStream(in, words));
    EXPECT_THROW(Decode(c.bytes, table), StreamException);
    EXPECT_EQ(table.GetNumCandidate(1), 0u);
  }
  CandidateTable sound;
  // The same layout with a valid run loads, so the cases above fail because of their numbers and
  // not their form.
  Decode(form(2, 0), sound);
  EXPECT_EQ(sound.GetCandidate(1, 1).tag_id, 8u);
}

}  // namespace
}  // namespace dwsinger2
