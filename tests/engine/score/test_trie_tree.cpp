/*
 * Tests a trie that maps byte strings to unsigned integers by walking keys bit by bit, through
 * hidden entries inside a byte and real nodes at byte ends. Small helpers add and look up
 * std::string keys, and the tests read the four internal lists to pin their sizes. Saving and
 * loading go through fake streams, where the binary layout and the refusal of damaged data are
 * checked. A load replaces the former contents, and a refused one leaves the tree empty.
 */
#include "engine/score/dw_trie_tree.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/score/label_stream_bytes.h"
#include "tests/support/dw_fake_streams.h"

namespace dwsinger2 {
namespace {

using Trie = TrieTree<unsigned int>;

// The length is passed along, so a key may contain zero bytes.
bool Add(Trie& trie, const std::string& key, unsigned int value) { return trie.Add(key.data(), key.size(), value); }

// The value under the key, or -1 when absent.
long long Find(const Trie& trie, const std::string& key) {
  // The wider signed result keeps -1 apart from the stored values.
  unsigned int value = 0;
  return trie.Get(key.data(), key.size(), &value) ? static_cast<long long>(value) : -1;
}

Trie Loaded(const std::string& bytes) {
  Trie trie;
  dwtest::ScriptedInputStream in(bytes);
  // Reads of at most five bytes split the four-byte numbers across calls. The check on consumed
  // bytes shows that loading takes exactly the saved form and no more.
  in.MaxPerRead(5);
  in >> trie;
  EXPECT_EQ(in.Consumed(), bytes.size());
  return trie;
}

using dwtest::Saved;
using dwtest::U32;

TEST(TrieTreeTest, FirstOneByteKeyMakesRootPairAndSevenHiddenPairs) {
  Trie trie;
  EXPECT_FALSE(trie.Get("a", 1, nullptr));
  ASSERT_TRUE(Add(trie, "a", 7));
  // The root and one pair make 3 nodes. The first seven bits of the byte pass through seven hidden
  // pairs, giving 1 + 7 * 2 = 15 hidden entries, and the eighth bit picks a node of the real pair.
  EXPECT_EQ(trie.GetIndexList().size(), 3u);
  EXPECT_EQ(trie.GetHiddenIndexList().size(), 15u);
  EXPECT_EQ(trie.GetCheckList().size(), 3u);
  EXPECT_EQ(trie.GetValueList().size(), 3u);
  EXPECT_EQ(Find(trie, "a"), 7);
  // "a" and "`" differ in the lowest bit only: the two real nodes of one pair.
  ASSERT_TRUE(Add(trie, "`", 8));
  EXPECT_EQ(trie.GetIndexList().size(), 3u);
  EXPECT_EQ(trie.GetHiddenIndexList().size(), 15u);
  EXPECT_EQ(Find(trie, "`"), 8);
}

TEST(TrieTreeTest, DuplicateKeepsTheFirstValue) {
  Trie trie;
  EXPECT_TRUE(Add(trie, "key", 1));
  EXPECT_FALSE(Add(trie, "key", 2));
  EXPECT_EQ(Find(trie, "key"), 1);
}

TEST(TrieTreeTest, EmptyKeyLivesAtTheRoot) {
  Trie trie;
  EXPECT_FALSE(trie.Get(nullptr, 0, nullptr));
  // A null pointer is accepted when the length is 0. The value sits on the root, so one node is
  // enough.
  EXPECT_TRUE(trie.Add(nullptr, 0, 42));
  unsigned int value = 0;
  EXPECT_TRUE(trie.Get(nullptr, 0, &value));
  EXPECT_EQ(value, 42u);
  EXPECT_EQ(trie.GetIndexList().size(), 1u);
  EXPECT_EQ(Find(trie, "a"), -1);
}

TEST(TrieTreeTest, PrefixesAndHighBytesAreKeysOfTheirOwn) {
  Trie trie;
  // The last key needs its explicit length, since a plain literal would end at the zero byte.
  const std::string keys[] = {"ab", "abc", "abd", "b", "\x80", "\xff\xfe", std::string("\0z", 2)};
  for (unsigned int i = 0; i < std::size(keys); ++i) ASSERT_TRUE(Add(trie, keys[i], i + 10));
  for (unsigned int i = 0; i < std::size(keys); ++i) EXPECT_EQ(Find(trie, keys[i]), i + 10) << i;
  // "a" and "\xff" lie on the way to longer keys but were never added, so reaching their node must
  // not count as a hit.
  for (const std::string absent : {"a", "abcd", "\xff", "\x7f", "c"}) EXPECT_EQ(Find(trie, absent), -1) << absent;
}

TEST(TrieTreeTest, NullKeyWithLengthIsRefused) {
  Trie trie;
  try {
    trie.Add(nullptr, 1, 0);
    // FAIL returns from the test instead of throwing, so the catch below cannot swallow it.
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "TrieTree::Add() Pointer of key is nullptr.");
  }
  try {
    trie.Get(nullptr, 2, nullptr);
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "TrieTree::Get() Pointer of key is nullptr.");
  }
  EXPECT_TRUE(trie.GetIndexList().empty());
}

TEST(TrieTreeTest, EmptyTreeIsEightZeroBytes) {
  // The eight bytes are the two four-byte counts, of nodes and of hidden entries. Loading them
  // must also discard the "x" added before.
  const std::string bytes = Saved(Trie());
  EXPECT_EQ(bytes, std::string(8, '\0'));
  Trie trie;
  Add(trie, "x", 1);
  dwtest::ScriptedInputStream in(bytes);
  in >> trie;
  EXPECT_TRUE(trie.GetIndexList().empty());
  EXPECT_TRUE(trie.GetHiddenIndexList().empty());
  EXPECT_EQ(Find(trie, "x"), -1);
}

TEST(TrieTreeTest, SaveAndLoadReproduceTheListsAndAcceptMoreKeys) {
  Trie trie;
  Add(trie, "", 0);
  Add(trie, "ka", 1);
  Add(trie, "k", 2);
  Add(trie, "\xe3\x81\x82", 3);
  const std::string bytes = Saved(trie);
  // Each node takes 9 bytes, 4 for its index, 1 for its check and 4 for its value; each hidden
  // entry takes 4.
  EXPECT_EQ(bytes.size(), 8 + trie.GetIndexList().size() * 9 + trie.GetHiddenIndexList().size() * 4);
  Trie loaded = Loaded(bytes);
  EXPECT_EQ(loaded.GetIndexList(), trie.GetIndexList());
  EXPECT_EQ(loaded.GetHiddenIndexList(), trie.GetHiddenIndexList());
  EXPECT_EQ(loaded.GetCheckList(), trie.GetCheckList());
  EXPECT_EQ(loaded.GetValueList(), trie.GetValueList());
  EXPECT_EQ(Find(loaded, "\xe3\x81\x82"), 3);
  EXPECT_TRUE(Add(loaded, "kb", 4));
  EXPECT_EQ(Find(loaded, "kb"), 4);
  EXPECT_EQ(Find(loaded, "ka"), 1);
}

TEST(TrieTreeTest, CorruptFormsAreRefusedAndLeaveTheTreeEmpty) {
  Trie source;
  Add(source, "a", 1);
  const std::string good = Saved(source);  // 3 nodes, 15 hidden entries
  // The form holds the counts, the index list, the hidden list, the check bytes and the values.
  // For this tree they start at 0, 8, 20, 80 and 83, and the whole is 95 bytes long.
  const size_t index_at = 8;
  const size_t hidden_at = index_at + 3 * 4;
  const size_t check_at = hidden_at + 15 * 4;
  // Overwrites bytes in place, so the length stays right and only the patched field is wrong.
  auto patched = [&](size_t offset, const std::string& bytes) {
    std::string copy = good;
    copy.replace(offset, bytes.size(), bytes);
    return copy;
  };
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Most cases break a single rule. The even node count gets 9 extra bytes, the size of one node,
  // so the length still fits. A root link of 15 is odd as required but one past the last hidden
  // position, 14, while 2 is in range but even.
  const Case cases[] = {
      {"ends inside the counts", good.substr(0, 6)},
      {"ends inside the values", good.substr(0, good.size() - 1)},
      {"huge counts on a short stream", U32(0xfffffff0u) + U32(0xfffffff0u) + good.substr(8)},
      {"hidden entries without nodes", U32(0) + U32(3)},
      {"even node count", patched(0, U32(4)) + std::string(9, '\0')},
      {"root links outside the hidden list", patched(index_at, U32(15))},
      {"root links to an even position", patched(index_at, U32(2))},
      {"hidden entry links outside the hidden list", patched(hidden_at + 4, U32(99))},
      {"two links to one pair", patched(hidden_at + 4 * 4, U32(1))},
      {"last hidden level links outside the nodes", patched(check_at - 4, U32(3))},
      {"real node links back into the tree", patched(index_at + 4, U32(1))},
      {"check byte other than 0 or 1", patched(check_at, std::string(1, '\2'))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trie trie;
    // An earlier key shows that a refused load also drops what the tree held before.
    Add(trie, "z", 9);
    dwtest::ScriptedInputStream in(c.bytes);
    EXPECT_THROW(in >> trie, StreamException);
    EXPECT_TRUE(trie.GetIndexList().empty());
    EXPECT_EQ(Find(trie, "z"), -1);
  }
}

}  // namespace
}  // namespace dwsinger2
