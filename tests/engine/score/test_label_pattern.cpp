/*
 * Exercises label patterns at three levels: the field constraints of one pattern, the pool that
 * numbers each pattern text once, and the list that stores indexes into a pool. A text passes
 * through the pool, which turns it into constraints on numbered context fields, and matching
 * compares those fields with an AnalyzedContext. The fixture gives each test its own analyzer in
 * the SINGER format and an empty pool. Several stream tests load into an object that already holds
 * data, to check that nothing old survives a load or a failed load.
 */
#include "engine/score/dw_label_pattern.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "engine/score/dw_label_format.h"
#include "engine/score/dw_label_pattern_list.h"
#include "engine/score/dw_label_pattern_pool.h"
#include "tests/engine/score/label_stream_bytes.h"
#include "tests/support/dw_fake_streams.h"

namespace dwsinger2 {
namespace {

using dwtest::Saved;
using dwtest::U32;

// A singing context whose current phoneme (field 3) and next phoneme (field 4) are given.
AnalyzedContext Singing(const std::string& current, const std::string& next = "k") {
  AnalyzedContext context;
  context.Resize(118);
  context.Set(3, current);
  context.Set(4, next);
  return context;
}

void Load(IStreamReadable& object, const std::string& bytes) {
  dwtest::ScriptedInputStream in(bytes);
  // Reads capped at three bytes split even a 4-byte count, so a loader has to gather partial
  // reads.
  in.MaxPerRead(3);
  in >> object;
  // An object must take exactly its own bytes, because saved forms are nested: a pool's form
  // contains those of its patterns.
  EXPECT_EQ(in.Consumed(), bytes.size());
}

class LabelPatternPoolTest : public ::testing::Test {
 protected:
  // Must stay declared before pool_: members are built in declaration order and the pool's
  // constructor takes the analyzer.
  LabelAnalyzer analyzer_{LabelFormat::SINGER};
  LabelPatternPool pool_{analyzer_};
};

TEST_F(LabelPatternPoolTest, StarMatchesEveryContext) {
  LabelPattern* all = pool_.GetPattern("*");
  ASSERT_NE(all, nullptr);
  EXPECT_TRUE(all->GetFieldNumbers().empty());
  EXPECT_TRUE(all->Match(AnalyzedContext()));
  EXPECT_TRUE(all->Match(Singing("a")));
}

TEST_F(LabelPatternPoolTest, PatternConstrainsItsFieldsInAscendingOrder) {
  const LabelPattern* current = pool_.GetPattern("*-a+*");
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->GetFieldNumbers(), std::vector<unsigned int>{3});
  const LabelPattern* pair = pool_.GetPattern("*-a+k=*");
  EXPECT_EQ(pair->GetFieldNumbers(), (std::vector<unsigned int>{3, 4}));
  EXPECT_EQ(pair->GetFieldTexts(), (std::vector<std::string>{"a", "k"}));
  struct Case {
    const char* pattern;
    std::string current;
    bool matches;
  };
  // A "?" stands for exactly one character, so "*-?+*" accepts "i" but neither "" nor "aa". The
  // last case also constrains field 4, which Singing fills with "k" by default.
  const Case cases[] = {
      {"*-a+*", "a", true},   {"*-a+*", "aa", false}, {"*-a+*", "i", false}, {"*-?+*", "i", true},
      {"*-?+*", "", false},   {"*-?+*", "aa", false}, {"*-a?+*", "ai", true}, {"*-a+k=*", "a", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " on " + c.current);
    EXPECT_EQ(pool_.GetPattern(c.pattern)->Match(Singing(c.current)), c.matches);
  }
  // "?" is a wildcard on the pattern's side only.
  EXPECT_FALSE(pool_.GetPattern("*-a+*")->Match(Singing("?")));
  // A context without the field fails the constraint.
  AnalyzedContext short_context;
  short_context.Set(2, "a");
  // This pointer was fetched before the loop pooled further texts, so patterns must keep their
  // addresses while the pool grows.
  EXPECT_FALSE(current->Match(short_context));
}

// Indexes follow the order in which texts first arrive; asking for a known text again only looks
// it up.
TEST_F(LabelPatternPoolTest, SameTextGivesSameIndexAndPoolsOnce) {
  const unsigned int first = pool_.GetPatternIndex("*-a+*");
  EXPECT_EQ(pool_.GetPatternIndex("*-i+*"), first + 1);
  EXPECT_EQ(pool_.GetPatternIndex("*-a+*"), first);
  EXPECT_EQ(pool_.GetSize(), 2u);
}

// The second attempt shows that the first left no entry behind. A refused text uses up no index
// either, so "*" still gets 0.
TEST_F(LabelPatternPoolTest, TextThatDoesNotFitIsNeverPooled) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(pool_.GetPatternIndex("*-a"), LabelPatternPool::INVALID_INDEX);
    EXPECT_EQ(pool_.GetPattern("*-a"), nullptr);
  }
  EXPECT_EQ(pool_.GetSize(), 0u);
  EXPECT_EQ(pool_.GetPatternIndex("*"), 0u);
}

// An empty text throws, whereas a text that merely does not fit the format yields INVALID_INDEX or
// a null pointer.
TEST_F(LabelPatternPoolTest, EmptyTextIsRefused) {
  try {
    pool_.GetPatternIndex("");
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "LabelPattern::AddPattern() Pattern string is empty.");
  }
  LabelPatternList list(pool_);
  EXPECT_THROW(list.AddPattern(""), std::invalid_argument);
  EXPECT_THROW(std::as_const(pool_).GetPattern(0), std::out_of_range);
}

TEST(LabelPatternPoolNoFormatTest, EveryTextMatchesEverything) {
  const LabelAnalyzer analyzer;
  LabelPatternPool pool(analyzer);
  const LabelPattern* pattern = pool.GetPattern("*-a+*");
  ASSERT_NE(pattern, nullptr);
  EXPECT_TRUE(pattern->Match(Singing("i")));
}

// Constraints keep the order in which they were first set. Setting 7 again replaces "x" by "w" in
// place, an empty text removes field 2, and an empty text for the unset field 9 adds nothing,
// which leaves 7 and 5.
TEST(LabelPatternTest, SetReplacesAndRemovesConstraints) {
  LabelPattern pattern;
  pattern.Set(7, "x");
  pattern.Set(2, "y");
  pattern.Set(5, "z");
  pattern.Set(9, "");
  pattern.Set(7, "w");
  pattern.Set(2, "");
  EXPECT_EQ(pattern.GetFieldNumbers(), (std::vector<unsigned int>{7, 5}));
  EXPECT_EQ(pattern.GetFieldTexts(), (std::vector<std::string>{"w", "z"}));
}

TEST(LabelPatternTest, StreamFormRoundTrips) {
  LabelPattern pattern;
  pattern.Set(3, "a");
  pattern.Set(40, "C4");
  const std::string bytes = Saved(pattern);
  // The form is a count, the field numbers, the size of the text block and the zero-terminated
  // texts: 2 bytes for "a" plus 3 for "C4" make 5. The explicit length keeps the string
  // constructor from stopping at the first zero.
  EXPECT_EQ(bytes, U32(2) + U32(3) + U32(40) + U32(5) + std::string("a\0C4\0", 5));
  LabelPattern loaded;
  loaded.Set(1, "old");
  Load(loaded, bytes);
  EXPECT_EQ(loaded.GetFieldNumbers(), pattern.GetFieldNumbers());
  EXPECT_EQ(loaded.GetFieldTexts(), pattern.GetFieldTexts());
  EXPECT_EQ(Saved(LabelPattern()), U32(0));
}

TEST(LabelPatternTest, CorruptFormsAreRefused) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  // A null message leaves the wording unchecked. The sizes of 0xfffffff0 must still end in a
  // StreamException; any other type, such as a failed allocation, would escape the catch below.
  const Case cases[] = {
      {"empty text block", U32(1) + U32(3) + U32(0), "Filed to load LabelPattern from stream."},
      {"fewer bytes than texts", U32(2) + U32(3) + U32(4) + U32(1) + std::string(1, '\0'), nullptr},
      {"unterminated text", U32(1) + U32(3) + U32(2) + "ab", nullptr},
      {"bytes after the last text", U32(1) + U32(3) + U32(3) + std::string("a\0b", 3), nullptr},
      {"block beyond the stream", U32(1) + U32(3) + U32(0xfffffff0u) + "a", nullptr},
      {"field numbers beyond the stream", U32(0xfffffff0u) + U32(3), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LabelPattern pattern;
    pattern.Set(1, "kept?");
    dwtest::ScriptedInputStream in(c.bytes);
    try {
      in >> pattern;
      ADD_FAILURE() << "no exception";
    } catch (const StreamException& e) {
      if (c.message != nullptr) {
        EXPECT_STREQ(e.what(), c.message);
      }
    }
    EXPECT_TRUE(pattern.GetFieldNumbers().empty());
  }
}

// An empty list matches nothing, unlike an empty pattern. A repeated text is appended again with
// its old index, and a text that does not fit returns false and adds no entry.
TEST_F(LabelPatternPoolTest, ListMatchesWhenAnyPatternMatches) {
  LabelPatternList list(pool_);
  EXPECT_FALSE(list.Match(Singing("a")));
  EXPECT_TRUE(list.AddPattern("*-a+*"));
  EXPECT_TRUE(list.AddPattern("*-i+*"));
  EXPECT_TRUE(list.AddPattern("*-a+*"));
  EXPECT_FALSE(list.AddPattern("*-u"));
  EXPECT_EQ(list.GetIndexes(), (std::vector<unsigned int>{0, 1, 0}));
  EXPECT_TRUE(list.Match(Singing("i")));
  EXPECT_FALSE(list.Match(Singing("u")));
  list.Clear();
  EXPECT_FALSE(list.Match(Singing("i")));
}

TEST_F(LabelPatternPoolTest, PoolAndListRoundTrip) {
  LabelPatternList list(pool_);
  list.AddPattern("*-i+*");
  list.AddPattern("*");
  list.AddPattern("a@*");
  const std::string pool_bytes = Saved(pool_);
  const std::string list_bytes = Saved(list);
  EXPECT_EQ(list_bytes, U32(3) + U32(0) + U32(1) + U32(2));

  LabelPatternPool loaded_pool(analyzer_);
  loaded_pool.GetPatternIndex("*-zz+*");
  Load(loaded_pool, pool_bytes);
  ASSERT_EQ(loaded_pool.GetSize(), 3u);
  EXPECT_EQ(std::as_const(loaded_pool).GetPattern(0)->GetFieldTexts(), std::vector<std::string>{"i"});
  // Finding "a@*" at 2 shows that the lookup by text was restored along with the patterns.
  // "*-zz+*", pooled before the load, was discarded and so gets the next free index, 3.
  EXPECT_EQ(loaded_pool.GetPatternIndex("a@*"), 2u);
  EXPECT_EQ(loaded_pool.GetPatternIndex("*-zz+*"), 3u);
  LabelPatternList loaded_list(loaded_pool);
  Load(loaded_list, list_bytes);
  EXPECT_EQ(loaded_list.GetIndexes(), list.GetIndexes());
  EXPECT_TRUE(loaded_list.Match(Singing("u")));
}

TEST_F(LabelPatternPoolTest, CorruptPoolAndListFormsAreRefused) {
  pool_.GetPatternIndex("*-a+*");
  pool_.GetPatternIndex("*-i+*");
  const std::string good = Saved(pool_);
  // Both patterns constrain field 3 to one letter, so their forms are equally long: 4 + 4 + 4 + 2
  // = 14 bytes. The pattern count therefore starts 2 * 14 + 4 = 32 bytes before the end.
  const std::string pattern_bytes = Saved(*pool_.GetPattern(1u));
  // The pattern count follows the trie; with count 1 the trie names a missing pattern 1.
  const size_t count_at = good.size() - 2 * pattern_bytes.size() - 4;
  std::string one_pattern = good.substr(0, count_at) + U32(1) + good.substr(count_at + 4, pattern_bytes.size());

  LabelPatternPool pool(analyzer_);
  pool.GetPatternIndex("*-o+*");
  for (const std::string& bytes : {one_pattern, good.substr(0, good.size() - 1)}) {
    dwtest::ScriptedInputStream in(bytes);
    EXPECT_THROW(in >> pool, StreamException);
    EXPECT_EQ(pool.GetSize(), 0u);
    EXPECT_EQ(pool.GetPatternIndex("*-o+*"), 0u);
    pool.Clear();
  }

  LabelPatternList list(pool_);
  // The pool holds indexes 0 and 1, so a list naming 2 is refused; a pool must therefore be loaded
  // before the lists that refer to it. The other two forms announce more indexes than they
  // contain.
  for (const std::string& bytes : {U32(1) + U32(2), U32(2) + U32(0), U32(0xffffffffu)}) {
    list.AddPattern("*-a+*");
    dwtest::ScriptedInputStream in(bytes);
    EXPECT_THROW(in >> list, StreamException);
    EXPECT_TRUE(list.GetIndexes().empty());
  }
}

}  // namespace
}  // namespace dwsinger2
