/*
 * Holds StringIdMap and StringIdTree to one shared contract through typed tests, then pins what
 * each does in its own way. Encode and Decode carry state through the stream form, and hand-built
 * byte strings feed the loaders with damaged input. A refused load must throw StreamException and
 * leave an object that numbers its next string 1. The corrupt node arrays rest on the layout
 * spelled out in the test of two letters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_string_id_map.h"
#include "engine/foundation/dw_string_id_tree.h"
#include "tests/engine/foundation/lexicon_test_streams.h"

namespace dwsinger2 {
namespace {

using lexicontest::Decode;
using lexicontest::Encode;
using lexicontest::I32s;
using lexicontest::StringListForm;
using lexicontest::U32;

// An empty fixture: the tests use only TypeParam, so each body runs once for StringIdMap and once
// for StringIdTree, and both must offer the same calls.
template <typename Mapper>
class IdMapperTest : public testing::Test {};

using Mappers = testing::Types<StringIdMap, StringIdTree>;
TYPED_TEST_SUITE(IdMapperTest, Mappers);

TYPED_TEST(IdMapperTest, NewMapHoldsOnlyTheEmptyString) {
  TypeParam map;
  EXPECT_STREQ(map.GetString(0), "");
  EXPECT_EQ(map.GetMaxId(), 0u);
  // The empty string can be read at id 0, yet looking it up or adding it gives INVALID_ID and
  // leaves the map counted as empty.
  EXPECT_EQ(map.GetId(""), IStringIdMapper::INVALID_ID);
  EXPECT_EQ(map.Add(""), IStringIdMapper::INVALID_ID);
  EXPECT_TRUE(map.Empty());
}

TYPED_TEST(IdMapperTest, NumbersStringsInOrderOfFirstAddition) {
  TypeParam map;
  EXPECT_EQ(map.Add("a"), 1u);
  EXPECT_EQ(map.Add("b"), 2u);
  EXPECT_EQ(map.Add("a"), 1u);
  EXPECT_EQ(map.GetMaxId(), 2u);
  EXPECT_STREQ(map.GetString(2), "b");
  EXPECT_EQ(map.GetId("b"), 2u);
  EXPECT_EQ(map.GetId("c"), IStringIdMapper::INVALID_ID);
  EXPECT_FALSE(map.Empty());

  map.Clear();
  EXPECT_TRUE(map.Empty());
  EXPECT_EQ(map.GetMaxId(), 0u);
  EXPECT_EQ(map.GetId("a"), IStringIdMapper::INVALID_ID);
}

TYPED_TEST(IdMapperTest, FindsPrefixPairsAndNothingBesideThem) {
  TypeParam map;
  map.Add("a");
  map.Add("ab");
  EXPECT_EQ(map.GetId("a"), 1u);
  EXPECT_EQ(map.GetId("ab"), 2u);
  for (const char* absent : {"abc", "b", ""}) {
    SCOPED_TRACE(absent);
    EXPECT_EQ(map.GetId(absent), IStringIdMapper::INVALID_ID);
  }
}

// Many words with shared prefixes, prefixes of each other and multi-byte text, against std::map.
TYPED_TEST(IdMapperTest, AgreesWithOrderedMapOnManyWordsAndAfterRoundTrip) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> length(1, 6);
  std::uniform_int_distribution<int> letter(0, 5);
  const char letters[] = {'a', 'b', 'c', '\x7f', '\xc3', '\xff'};
  TypeParam map;
  std::map<std::string, unsigned long> expected;
  std::vector<std::string> absent;
  for (int i = 0; i < 3000; ++i) {
    std::string word;
    for (int n = length(random); n > 0; --n) word.push_back(letters[letter(random)]);
    if (i % 3 == 0) {
      if (expected.count(word) == 0) absent.push_back(word);
      continue;
    }
    const unsigned long id = map.Add(word);
    // The size is read before the insertion, so a new word expects the next number, while a
    // repeated one leaves the map alone and yields the id stored first.
    const auto inserted = expected.emplace(word, expected.size() + 1);
    ASSERT_EQ(id, inserted.first->second) << word;
  }
  TypeParam loaded;
  Decode(Encode(map), loaded);
  for (const TypeParam* m : {&map, &loaded}) {
    ASSERT_EQ(m->GetMaxId(), expected.size());
    for (const auto& [word, id] : expected) {
      ASSERT_EQ(m->GetId(word), id) << word;
      ASSERT_STREQ(m->GetString(id), word.c_str());
    }
    for (const std::string& word : absent) {
      // A word held back early may have been drawn again later and added, so it is checked against
      // the final set.
      if (expected.count(word) == 0) {
        ASSERT_EQ(m->GetId(word), IStringIdMapper::INVALID_ID) << word;
      }
    }
  }
  EXPECT_EQ(loaded.Add("new word"), expected.size() + 1);
}

TEST(StringIdMap, GivesTheEmptyStringForAnIdBeyondTheList) {
  StringIdMap map;
  map.Add("a");
  map.Add("b");
  EXPECT_STREQ(map.GetString(99), "");
}

TEST(StringIdMap, ReadMapHoldsTheEmptyStringInItsLookup) {
  StringIdMap map;
  Decode(StringListForm({""}), map);
  // Unlike a new or cleared map, one read from a list of just the empty string is not Empty(),
  // though ids still start at 1.
  EXPECT_FALSE(map.Empty());
  EXPECT_EQ(map.GetId(""), IStringIdMapper::INVALID_ID);
  EXPECT_EQ(map.Add(""), IStringIdMapper::INVALID_ID);
  EXPECT_EQ(map.Add("x"), 1u);
}

TEST(StringIdMap, RefusesBadListsAndLeavesOnlyTheEmptyString) {
  struct Case {
    const char* name;
    std::string bytes;
    // With nullptr only the exception type is checked, not its text.
    const char* message;
  };
  const Case cases[] = {
      {"repeated string", StringListForm({"", "a", "a"}), "StringIdMap::FromStream() Failed to add string to map."},
      {"second empty string", StringListForm({"", "a", ""}), "StringIdMap::FromStream() Failed to add string to map."},
      {"empty list", StringListForm({}), nullptr},
      {"first string not empty", StringListForm({"a", ""}), nullptr},
      {"short stream", StringListForm({"", "a"}).substr(0, 20), nullptr},
      {"offset beyond its buffer", lexicontest::StringListWithWildOffset(), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringIdMap map;
    // This earlier string must be gone afterwards: a failed load drops the old contents instead of
    // restoring them.
    map.Add("old");
    try {
      Decode(c.bytes, map);
      ADD_FAILURE() << "accepted";
    } catch (const StreamException& e) {
      if (c.message != nullptr) {
        EXPECT_STREQ(e.what(), c.message);
      }
    }
    EXPECT_EQ(map.GetMaxId(), 0u);
    EXPECT_EQ(map.GetId("old"), IStringIdMapper::INVALID_ID);
    EXPECT_EQ(map.Add("z"), 1u);
  }
}

TEST(StringIdTree, ThrowsForAnIdBeyondTheList) {
  StringIdTree tree;
  tree.Add("a");
  EXPECT_THAT([&] { tree.GetString(99); }, testing::ThrowsMessage<std::out_of_range>(
                                               testing::StrEq("StringIdTree::GetString() Id is out of range.")));
}

TEST(StringIdTree, LaysOutTheTrieOfTwoLettersExactly) {
  StringIdTree tree;
  EXPECT_EQ(tree.Add("a"), 1u);
  // After a placeholder 0 at index 0, each node takes three integers: an id and two child indices,
  // 0 meaning none. A lone string needs no branching, so the root at index 1 holds id 1 itself.
  EXPECT_EQ(Encode(tree), StringListForm({"", "a"}) + U32(4) + I32s({0, 1, 0, 0}));
  EXPECT_EQ(tree.Add("b"), 2u);
  // The list form is the string count, the buffer size, one offset per string and the
  // NUL-terminated bytes. Bits are followed from the highest down, the first child slot standing
  // for a set bit and the second for a clear one. 'a' is 01100001 and 'b' is 01100010, so they
  // share six bits through nodes 1, 4, 7, 10, 13 and 16 to node 19, where the seventh sends 'b' to
  // 25 and 'a' to 22.
  const std::string expected =
      lexicontest::U64(3) + lexicontest::U64(5) + lexicontest::U64(0) + lexicontest::U64(1) + lexicontest::U64(3) +
      std::string("\0a\0b\0", 5) + U32(28) +
      I32s({0, 0, 0, 4, 0, 7, 0, 0, 10, 0, 0, 0, 13, 0, 0, 16, 0, 0, 19, 0, 25, 22, 1, 0, 0, 2, 0, 0});
  EXPECT_EQ(Encode(tree), expected);
}

TEST(StringIdTree, KeyFormsRefuseNullKeysAndRepeatedKeys) {
  StringIdTree tree;
  tree.Add("ab");
  unsigned int id = 0;
  EXPECT_TRUE(tree.Get("ab", &id));
  EXPECT_EQ(id, 1u);
  EXPECT_TRUE(tree.Get("ab", nullptr));
  EXPECT_FALSE(tree.Get("a", &id));
  EXPECT_THROW(tree.Get(nullptr, &id), std::logic_error);
  EXPECT_THROW(tree.Add(nullptr, 3u), std::logic_error);
  // Unlike the one-argument Add, which returns the existing id, the keyed form throws for a key
  // already present.
  EXPECT_THAT([&] { tree.Add("ab", 1u); },
              testing::ThrowsMessage<std::logic_error>(testing::StrEq("StringIdTree::Add() Unknown error.")));
}

TEST(StringIdTree, StringStartingWithNulIsTheEmptyKey) {
  StringIdTree tree;
  // The explicit lengths keep the NUL inside the std::string; the tree ends a key at the first
  // NUL, so the second string is found as "b".
  EXPECT_EQ(tree.Add(std::string("\0a", 2)), IStringIdMapper::INVALID_ID);
  EXPECT_EQ(tree.Add(std::string("b\0c", 3)), 1u);
  EXPECT_EQ(tree.GetId("b"), 1u);
  EXPECT_EQ(tree.GetId(""), IStringIdMapper::INVALID_ID);
}

TEST(StringIdTree, ForEachVisitsInIdOrderAndStopsWhenAsked) {
  struct Collector : StringIdTree::IStringReceiver {
    std::vector<std::string> seen;
    std::size_t stop_after = 100;
    // Returning false ends the walk after the string just delivered: with stop_after 2, "" and "x"
    // are seen and "y" is not.
    bool Receive(const std::string& s) override {
      seen.push_back(s);
      return seen.size() < stop_after;
    }
  };
  StringIdTree tree;
  tree.Add("x");
  tree.Add("y");
  Collector all;
  EXPECT_TRUE(tree.ForEach(all));
  EXPECT_EQ(all.seen, (std::vector<std::string>{"", "x", "y"}));
  Collector two;
  two.stop_after = 2;
  EXPECT_FALSE(tree.ForEach(two));
  EXPECT_EQ(two.seen.size(), 2u);
}

TEST(StringIdTree, EmptyTreeRoundTripsAsItsListAndZeroCount) {
  StringIdTree tree;
  EXPECT_EQ(Encode(tree), StringListForm({""}) + U32(0));
  StringIdTree loaded;
  loaded.Add("old");
  Decode(Encode(tree), loaded);
  EXPECT_TRUE(loaded.Empty());
  EXPECT_EQ(loaded.GetMaxId(), 0u);
}

TEST(StringIdTree, RefusesCorruptNodeArraysWithoutReadingOutOfRange) {
  const std::string two = StringListForm({"", "a", "b"});
  struct Case {
    const char* name;
    std::string bytes;
  };
  // A sound array has 1 + 3k integers, and its child indices have the form 1 + 3k too, so 5
  // integers leave a partial node and index 5 falls inside the node at 4. Links back to node 4 or
  // to the root would make a walk go round in a loop.
  const Case cases[] = {
      {"list without the empty string", StringListForm({"a"}) + U32(4) + I32s({0, 1, 0, 0})},
      {"list offset beyond its buffer", lexicontest::StringListWithWildOffset() + U32(4) + I32s({0, 1, 0, 0})},
      {"partial node", two + U32(5) + I32s({0, 1, 0, 0, 0})},
      {"placeholder without a root", two + U32(1) + I32s({0})},
      {"placeholder not zero", two + U32(4) + I32s({9, 1, 0, 0})},
      {"id beyond the list", two + U32(4) + I32s({0, 3, 0, 0})},
      {"negative id", two + U32(4) + I32s({0, -1, 0, 0})},
      {"child beyond the array", two + U32(7) + I32s({0, 0, 40, 4, 2, 0, 0})},
      {"child pointing to itself", two + U32(7) + I32s({0, 0, 0, 4, 0, 4, 0})},
      {"child pointing back to the root", two + U32(7) + I32s({0, 0, 0, 4, 0, 0, 1})},
      {"child inside a node", two + U32(7) + I32s({0, 0, 0, 5, 2, 0, 0})},
      {"negative child", two + U32(7) + I32s({0, 0, -3, 4, 2, 0, 0})},
      {"count beyond the stream", two + U32(1000000000) + I32s({0, 1, 0, 0})},
      {"stream ends in the count", two + U32(4).substr(0, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringIdTree tree;
    tree.Add("old");
    EXPECT_THROW(Decode(c.bytes, tree), StreamException);
    EXPECT_TRUE(tree.Empty());
    EXPECT_EQ(tree.GetMaxId(), 0u);
    EXPECT_EQ(tree.Add("z"), 1u);
    EXPECT_EQ(tree.GetId("z"), 1u);
  }
}

// Trees whose bounds are sound but whose shape our writer never makes: a later Add would fail inside the trie.
TEST(StringIdTree, RefusesTreesThatAddCouldNotExtend) {
  StringIdTree written;
  written.Add("a");
  written.Add("ab");
  std::string nodes = Encode(written).substr(StringListForm({"", "a", "ab"}).size());
  struct Case {
    const char* name;
    std::string bytes;
    std::string added;  // a key whose Add a loaded tree of this shape could not complete
  };
  // In the first case id 1 now names "c", whose seventh bit is set, while the path to that node
  // was built for "a". In the second the root holds an id and a child at once; in the third both
  // root slots lead to node 4.
  const Case cases[] = {
      {"string off its path", StringListForm({"", "c", "ab"}) + nodes, "a"},
      {"continuing string above a child", StringListForm({"", "a"}) + U32(7) + I32s({0, 1, 0, 4, 0, 0, 0}), "b"},
      {"node with two parents", StringListForm({"", "a"}) + U32(7) + I32s({0, 0, 4, 4, 0, 0, 0}), "\xC3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringIdTree tree;
    EXPECT_THROW(Decode(c.bytes, tree), StreamException);
    EXPECT_TRUE(tree.Empty());
    EXPECT_EQ(tree.Add(c.added), 1u);
    EXPECT_EQ(tree.GetId(c.added), 1u);
  }
  StringIdTree loaded;
  Decode(Encode(written), loaded);
  EXPECT_EQ(loaded.Add("abc"), 3u);
  EXPECT_EQ(loaded.GetId("ab"), 2u);
}

}  // namespace
}  // namespace dwsinger2
