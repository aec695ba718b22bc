// Loads the built effect bundle through JUCE's VST3 hosting, as a host without ARA would.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "tests/support/dw_message_pump.h"

namespace {

constexpr double RATE = 48000.0;
constexpr int BLOCK = 256;

class VocettaVst3 : public testing::Test {
 protected:
  void SetUp() override {
    juce::OwnedArray<juce::PluginDescription> types;
    // The bundle holds its binary under Contents/<architecture>.
    const juce::File bundle = juce::File(DW_VOCETTA_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
    format_.findAllTypesForFile(types, bundle.getFullPathName());
    ASSERT_EQ(types.size(), 1) << bundle.getFullPathName();
    description_ = *types[0];
    juce::String error;
    plugin_ = format_.createInstanceFromDescription(description_, RATE, BLOCK, error);
    ASSERT_NE(plugin_, nullptr) << error;
  }
  void TearDown() override {
    plugin_.reset();
    dwtest::DispatchPendingMessages();
  }

  juce::VST3PluginFormat format_;
  juce::PluginDescription description_;
  std::unique_ptr<juce::AudioPluginInstance> plugin_;
};

TEST_F(VocettaVst3, DescribesItselfAsAStereoEffect) {
  EXPECT_EQ(description_.name, "Arvelle Song Editor(Effect)");
  EXPECT_EQ(description_.manufacturerName, "Duskwell");
  EXPECT_EQ(description_.version, "1.12.2.1");
  EXPECT_EQ(description_.category, "Fx");
  EXPECT_FALSE(description_.isInstrument);
  EXPECT_EQ(plugin_->getName(), "Arvelle Song Editor(Effect)");
  EXPECT_EQ(plugin_->getTotalNumInputChannels(), 2);
  EXPECT_EQ(plugin_->getTotalNumOutputChannels(), 2);
  EXPECT_FALSE(plugin_->acceptsMidi());
}

TEST_F(VocettaVst3, WithoutARAPassesItsInputThroughAndKeepsNoState) {
  plugin_->setPlayConfigDetails(2, 2, RATE, BLOCK);
  plugin_->prepareToPlay(RATE, BLOCK);
  juce::Random random(3);
  juce::AudioBuffer<float> buffer(2, BLOCK);
  juce::MidiBuffer midi;
  for (int round = 0; round < 4; ++round) {
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < BLOCK; ++i) buffer.setSample(c, i, random.nextFloat() - 0.5f);
    }
    const juce::AudioBuffer<float> input = buffer;
    plugin_->processBlock(buffer, midi);
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(std::memcmp(buffer.getReadPointer(c), input.getReadPointer(c), sizeof(float) * BLOCK), 0);
    }
  }
  plugin_->releaseResources();

  // JUCE's host keeps the component's chunk as base64 inside its own XML: the chunk is empty.
  juce::MemoryBlock state;
  plugin_->getStateInformation(state);
  const std::unique_ptr<juce::XmlElement> xml =
      juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
  ASSERT_NE(xml, nullptr);
  const juce::XmlElement* component = xml->getChildByName("IComponent");
  EXPECT_TRUE(component == nullptr || component->getAllSubText().trim().isEmpty()) << xml->toString();
}

}  // namespace
