// Loads the built effect bundle through JUCE's VST3 hosting, as a host without ARA would.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "tests/plugin/host/vst3_host_rig.h"

namespace {

constexpr double RATE = 48000.0;
constexpr int BLOCK = 256;

class VocettaVst3 : public dwtest::Vst3BundleTest {
 protected:
  // Runs before each test, so both tests start from a freshly loaded bundle at the same rate and
  // block size.
  void SetUp() override { Load(juce::File(DW_VOCETTA_VST3_BINARY_DIR), RATE, BLOCK); }
};

TEST_F(VocettaVst3, DescribesItselfAsAStereoEffect) {
  EXPECT_EQ(description_.name, "Vocetta");
  EXPECT_EQ(description_.manufacturerName, "Duskwell");
  EXPECT_EQ(description_.version, "1.12.2.1");
  EXPECT_EQ(description_.category, "Fx");
  EXPECT_FALSE(description_.isInstrument);
  EXPECT_EQ(plugin_->getName(), "Vocetta");
  EXPECT_EQ(plugin_->getTotalNumInputChannels(), 2);
  EXPECT_EQ(plugin_->getTotalNumOutputChannels(), 2);
  EXPECT_FALSE(plugin_->acceptsMidi());
  ExpectModuleInfoAsLoaded();
}

TEST_F(VocettaVst3, WithoutARAPassesItsInputThroughAndKeepsNoState) {
  plugin_->setPlayConfigDetails(2, 2, RATE, BLOCK);
  plugin_->prepareToPlay(RATE, BLOCK);
  // The fixed seed gives the same noise on each run, with samples from -0.5 up to but not
  // including 0.5.
  juce::Random random(3);
  juce::AudioBuffer<float> buffer(2, BLOCK);
  juce::MidiBuffer midi;
  for (int round = 0; round < 4; ++round) {
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < BLOCK; ++i) buffer.setSample(c, i, random.nextFloat() - 0.5f);
    }
    // processBlock works in place, so the input must be copied before the call to have something
    // to compare with.
    const juce::AudioBuffer<float> input = buffer;
    plugin_->processBlock(buffer, midi);
    for (int c = 0; c < 2; ++c) {
      // Compares the bits of 256 floats, 1024 bytes a channel. This is stricter than ==, which
      // would take -0.0 for 0.0.
      EXPECT_EQ(std::memcmp(buffer.getReadPointer(c), input.getReadPointer(c), sizeof(float) * BLOCK), 0);
    }
  }
  plugin_->releaseResources();

  // JUCE's host keeps the component's chunk in its own XML; JUCE's wrapper ends the chunk with its private
  // data (after eight zero bytes), its size and a magic text. Before that comes the plug-in's own state: nothing.
  juce::MemoryBlock state;
  plugin_->getStateInformation(state);
  const std::unique_ptr<juce::XmlElement> xml =
      juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
  ASSERT_NE(xml, nullptr);
  ASSERT_NE(xml->getChildByName("IComponent"), nullptr);
  juce::MemoryBlock chunk;
  ASSERT_TRUE(chunk.fromBase64Encoding(xml->getChildByName("IComponent")->getAllSubText()));
  const juce::String magic = "JUCEPrivateData";
  const auto magicSize = static_cast<size_t>(magic.length());
  // The reads below count back from the chunk's end. With fewer than 15 + 8 = 23 bytes they would
  // start before its first byte.
  ASSERT_GE(chunk.getSize(), magicSize + sizeof(juce::int64));
  EXPECT_EQ(juce::String::fromUTF8(static_cast<const char*>(chunk.getData()) + chunk.getSize() - magicSize,
                                   static_cast<int>(magicSize)),
            magic);
  juce::int64 privateSize = 0;
  // The size sits at an offset that need not be aligned for an int64, so it is copied out
  // bytewise.
  std::memcpy(&privateSize, static_cast<const char*>(chunk.getData()) + chunk.getSize() - magicSize - sizeof(juce::int64),
              sizeof(juce::int64));
  // What remains is the plug-in's own state: the total less the private data, the magic text and
  // two int64s, the zero bytes and the size. With 100 private bytes the chunk must have 131: 131 -
  // 100 - 15 - 16 = 0. Signed arithmetic lets a wrong size show as a negative number instead of
  // wrapping round.
  EXPECT_EQ(static_cast<juce::int64>(chunk.getSize()) - privateSize - static_cast<juce::int64>(magicSize) -
                2 * static_cast<juce::int64>(sizeof(juce::int64)),
            0);
}

}  // namespace
