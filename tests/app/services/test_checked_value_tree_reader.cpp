/*
 * Checks a reader for JUCE's binary ValueTree format that must reject damaged or hostile bytes.
 * Good input comes from JUCE's own writer, while bad input is assembled by hand from the format's
 * pieces: type name, property count, properties, child count, children. Accepted trees must equal
 * what was written, and refused ones must come back invalid. Where a count or depth is
 * exaggerated, an allocation counter also shows that the refusal came early.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/services/checked_value_tree_reader.h"
#include "tests/support/dw_allocation_counter.h"

namespace dwtest {
namespace {

juce::MemoryBlock Bytes(const juce::ValueTree& tree) {
  juce::MemoryOutputStream out;
  tree.writeToStream(out);
  return out.getMemoryBlock();
}

// A compressed int as OutputStream writes it.
void Compressed(juce::MemoryOutputStream& out, int value) { out.writeCompressedInt(value); }

// Holds one property of each kind the reading test checks, plus nested arrays and child trees. The
// block begins and ends with zero bytes, so it survives only if its stored size is used.
juce::ValueTree EveryKind() {
  juce::ValueTree root("Root");
  root.setProperty("int", 7, nullptr);
  // The cast comes before the shift because shifting a 32-bit int by 40 is undefined.
  root.setProperty("int64", static_cast<juce::int64>(1) << 40, nullptr);
  root.setProperty("yes", true, nullptr);
  root.setProperty("no", false, nullptr);
  root.setProperty("double", 0.25, nullptr);
  root.setProperty("text", juce::String::fromUTF8("caf\xc3\xa9"), nullptr);
  juce::Array<juce::var> list{1, "two", juce::Array<juce::var>{3.5}};
  root.setProperty("list", list, nullptr);
  const char block[] = {0, 1, 2, 0};
  root.setProperty("block", juce::MemoryBlock(block, sizeof(block)), nullptr);
  juce::ValueTree child("Child");
  child.setProperty("name", "inner", nullptr);
  child.appendChild(juce::ValueTree("Leaf"), nullptr);
  root.appendChild(child, nullptr);
  root.appendChild(juce::ValueTree("Empty"), nullptr);
  return root;
}

TEST(CheckedValueTreeReader, WellFormedBytesReadAsJuceWritesThem) {
  const juce::ValueTree tree = EveryKind();
  const juce::MemoryBlock bytes = Bytes(tree);
  const juce::ValueTree read = ReadCheckedValueTree(bytes);
  ASSERT_TRUE(read.isValid());
  EXPECT_TRUE(read.isEquivalentTo(tree));
  // Equality of juce::var converts between kinds, so an int read back as a double could still
  // compare equal. These checks pin down the stored kind.
  EXPECT_TRUE(read["int"].isInt());
  EXPECT_TRUE(read["int64"].isInt64());
  EXPECT_TRUE(read["yes"].isBool());
  EXPECT_TRUE(read["double"].isDouble());
  EXPECT_TRUE(read["list"].isArray());
  EXPECT_TRUE(read["block"].isBinaryData());
  EXPECT_EQ(read["block"].getBinaryData()->getSize(), 4u);

  juce::MemoryBlock trailing = bytes;
  trailing.append("junk", 4);
  EXPECT_TRUE(ReadCheckedValueTree(trailing).isEquivalentTo(tree)) << "bytes after the tree are ignored";
  // Tries each proper prefix, from no bytes to one short of the whole. Extra bytes after a tree
  // are harmless, but a single absent one makes it invalid.
  for (size_t cut = 0; cut < bytes.getSize(); ++cut) {
    EXPECT_FALSE(ReadCheckedValueTree(bytes.getData(), cut).isValid()) << "cut at " << cut;
  }
}

TEST(CheckedValueTreeReader, CraftedCountsAndSizesGiveAnInvalidTreeWithoutLargeAllocations) {
  // Writes a type name, lets the body forge what follows, then adds 27 bytes of padding. The
  // forged counts therefore meet some remaining data, yet far less than they promise.
  const auto tree = [](const std::function<void(juce::MemoryOutputStream&)>& body) {
    juce::MemoryOutputStream out;
    out.writeString("Root");
    body(out);
    out.writeString("padding that is not enough");
    return out.getMemoryBlock();
  };
  // Starts a tree with a single property named "p", giving its claimed size and type marker but no
  // value bytes.
  const auto property = [](juce::MemoryOutputStream& out, int size, int marker) {
    Compressed(out, 1);
    out.writeString("p");
    Compressed(out, size);
    out.writeByte(static_cast<char>(marker));
  };
  struct Case {
    const char* name;
    juce::MemoryBlock bytes;
  };
  // The sizes of 0x7fffffff claim about 2 GB. The overlong int has a length byte of 5, although an
  // int has four bytes. The array row claims a size of 5, one marker byte and a four-byte element
  // count, and lies in the count instead.
  const std::vector<Case> cases{
      {"child count 2^31 - 1", tree([](auto& out) { Compressed(out, 0); Compressed(out, 0x7fffffff); })},
      {"negative child count", tree([](auto& out) { Compressed(out, 0); Compressed(out, -3); })},
      {"property count 2^31 - 1", tree([](auto& out) { Compressed(out, 0x7fffffff); })},
      {"2 GB string", tree([&](auto& out) { property(out, 0x7fffffff, 5); })},
      {"2 GB block", tree([&](auto& out) { property(out, 0x7fffffff, 8); })},
      {"array of 2^31 - 1", tree([&](auto& out) { property(out, 5, 7); Compressed(out, 0x7fffffff); })},
      {"overlong compressed int", tree([](auto& out) { out.writeByte(5); out.writeInt(0); out.writeByte(0); })},
      {"empty property name", tree([](auto& out) { Compressed(out, 1); out.writeString(""); Compressed(out, 0); })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Created after the table, so that the bytes allocated for the samples do not count. Staying
    // under 4096 shows that a claimed size is not reserved before it is checked.
    AllocationCounter counter;
    EXPECT_FALSE(ReadCheckedValueTree(c.bytes).isValid());
    EXPECT_LT(counter.Bytes(), 4096u);
  }
}

TEST(CheckedValueTreeReader, NestingStopsAtSixtyFourLevels) {
  // Writes a chain of trees without properties, each holding one child except the last: two levels
  // give T 0 1 T 0 0.
  const auto nested = [](int levels) {
    juce::MemoryOutputStream out;
    for (int level = 0; level < levels; ++level) {
      out.writeString("T");
      Compressed(out, 0);
      Compressed(out, level + 1 < levels ? 1 : 0);
    }
    return out.getMemoryBlock();
  };
  EXPECT_TRUE(ReadCheckedValueTree(nested(kMaxValueTreeDepth)).isValid());
  EXPECT_FALSE(ReadCheckedValueTree(nested(kMaxValueTreeDepth + 1)).isValid());
  // Built before the counter exists, because building it allocates too.
  const juce::MemoryBlock tenThousand = nested(10000);
  AllocationCounter counter;
  EXPECT_FALSE(ReadCheckedValueTree(tenThousand).isValid());
  // Fewer than ten allocations means the depth is refused without first building a node for each
  // permitted level.
  EXPECT_LT(counter.Calls(), 10u);

  // Arrays nest inside a property as deeply as trees do.
  juce::var deep = 1;
  for (int level = 0; level < kMaxValueTreeDepth + 1; ++level) deep = juce::Array<juce::var>{deep};
  juce::ValueTree holder("H");
  holder.setProperty("deep", deep, nullptr);
  EXPECT_FALSE(ReadCheckedValueTree(Bytes(holder)).isValid());
}

// A tree of type `type` with one int property named `name` and no children, as JUCE writes it.
juce::MemoryBlock NamedTree(const char* type, const char* name) {
  juce::MemoryOutputStream out;
  // Writes the raw bytes and their terminating zero directly, since passing malformed names
  // through juce::String could change them.
  out.write(type, std::strlen(type) + 1);
  Compressed(out, 1);
  out.write(name, std::strlen(name) + 1);
  // The size covers the marker and the value: one byte for the marker 1 and four for the int 960.
  // The final zero is the child count.
  Compressed(out, 5);
  out.writeByte(1);
  out.writeInt(960);
  Compressed(out, 0);
  return out.getMemoryBlock();
}

TEST(CheckedValueTreeReader, NamesThatAreNotUtf8AreRefusedAndEveryReadTreeWritesBytesItReadsBack) {
  struct Case {
    const char* name;
    const char* type;
    const char* property;
    bool valid;
  };
  // Some literals are split because a hex escape takes every hex digit that follows: in
  // "\x80ation" the a would become part of the escape, so it is written as "\x80" "ation".
  const Case cases[] = {
      {"plain", "Note", "Duration", true},
      {"two-byte name", "Note", "Dur\xc3\xa9" "e", true},
      {"four-byte type", "N\xf0\x9f\x8e\xb5", "Duration", true},
      {"stray continuation byte", "Note", "Dur\x80" "ation", false},
      {"0xff in the name", "Note", "Dur\xff" "ation", false},
      {"cut two-byte sequence", "Note", "Duration\xc3", false},
      {"overlong slash", "Note", "Dur\xc0\xaf" "ation", false},
      {"overlong three-byte", "Note", "\xe0\x80\xaf" "Duration", false},
      {"surrogate half", "Note", "Dur\xed\xa0\x80" "ation", false},
      {"beyond U+10FFFF", "Note", "Dur\xf4\x90\x80\x80" "ation", false},
      {"type not UTF-8", "No\xfete", "Duration", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const juce::MemoryBlock bytes = NamedTree(c.type, c.property);
    const juce::ValueTree read = ReadCheckedValueTree(bytes);
    ASSERT_EQ(read.isValid(), c.valid);
    if (!read.isValid()) continue;
    // What was read writes the very bytes it came from, and those read back.
    EXPECT_EQ(Bytes(read), bytes);
    EXPECT_TRUE(ReadCheckedValueTree(Bytes(read)).isEquivalentTo(read));
  }
}

TEST(CheckedValueTreeReader, CompressedIntsBeyondThirtyOneBitsAreRefused) {
  // A compressed int with the sign bit and the magnitude 2^31: as a value's size or as a count.
  const auto minimum = [](juce::MemoryOutputStream& out) {
    // 0x84 combines the sign bit 0x80 with a length of 4 magnitude bytes.
    out.writeByte(static_cast<char>(0x84));
    out.writeInt(static_cast<int>(0x80000000u));
  };
  juce::MemoryOutputStream asSize;
  asSize.writeString("Root");
  Compressed(asSize, 1);
  asSize.writeString("p");
  minimum(asSize);
  Compressed(asSize, 0);
  juce::MemoryOutputStream asCount;
  asCount.writeString("Root");
  minimum(asCount);
  Compressed(asCount, 0);
  juce::MemoryOutputStream positive;
  positive.writeString("Root");
  Compressed(positive, 1);
  positive.writeString("p");
  // The same four bytes without the sign bit mean +2^31, one more than the largest int,
  // 2147483647.
  positive.writeByte(4);
  positive.writeInt(static_cast<int>(0x80000000u));
  Compressed(positive, 0);
  // Pointers are used because juce::MemoryOutputStream cannot be copied into a list.
  for (const juce::MemoryOutputStream* out : {&asSize, &asCount, &positive}) {
    EXPECT_FALSE(ReadCheckedValueTree(out->getData(), out->getDataSize()).isValid());
  }
}

}  // namespace
}  // namespace dwtest
