/*
 * Checks that DecodePluginData() reads a saved ValueTree both bare and inside a preset frame.
 * StateBytes() makes the payload and Framed() puts a 48-byte header before it. Bytes that hold no
 * whole tree must give an invalid tree.
 */
#include <gtest/gtest.h>

#include "standalone/audio/plugin_data.h"

namespace dwtest {
namespace {

juce::MemoryBlock StateBytes() {
  juce::ValueTree state("StateInformation");
  state.setProperty("Name", "take", nullptr);
  state.appendChild(juce::ValueTree("Song"), nullptr);
  juce::MemoryOutputStream out;
  state.writeToStream(out);
  return out.getMemoryBlock();
}

// A preset frame around `payload` whose header gives `count`.
juce::MemoryBlock Framed(const juce::MemoryBlock& payload, std::uint64_t count) {
  juce::MemoryOutputStream out;
  out.write("VST3", 4);
  // Bytes 4 to 39 are filler, so a decoder that relied on them would fail here.
  for (int i = 4; i < 40; ++i) out.writeByte(static_cast<char>(0xee));
  // The count lies at offset 40 as eight little-endian bytes, the order writeInt64() uses.
  out.writeInt64(static_cast<juce::int64>(count));
  out.write(payload.getData(), payload.getSize());
  return out.getMemoryBlock();
}

TEST(PluginData, PlainAndFramedBytesGiveTheSameTree) {
  const juce::MemoryBlock bytes = StateBytes();
  const juce::ValueTree plain = DecodePluginData(bytes);
  ASSERT_TRUE(plain.isValid());
  EXPECT_EQ(plain["Name"].toString(), "take");
  struct Case {
    const char* name;
    juce::MemoryBlock block;
    bool valid;
  };
  // Three extra bytes follow the tree; a count of the tree's own size leaves them out.
  juce::MemoryBlock withTrailing = bytes;
  withTrailing.append("\xff\xff\xff", 3);
  const std::vector<Case> cases{
      {"exact count", Framed(bytes, bytes.getSize()), true},
      {"count larger than the payload", Framed(bytes, ~std::uint64_t{0}), true},
      {"count cuts trailing bytes", Framed(withTrailing, bytes.getSize()), true},
      {"count cuts into the tree", Framed(bytes, bytes.getSize() - 1), false},
      {"header only", Framed({}, 0), false},
      {"short frame", juce::MemoryBlock("VST3xxxx", 8), false},
      {"empty", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const juce::ValueTree tree = DecodePluginData(c.block);
    EXPECT_EQ(tree.isValid(), c.valid);
    if (c.valid) {
      EXPECT_TRUE(tree.isEquivalentTo(plain));
    }
  }
  // 4 + 36 + 8 bytes, with no payload.
  EXPECT_EQ(Framed({}, 0).getSize(), 48u);
}

}  // namespace
}  // namespace dwtest
