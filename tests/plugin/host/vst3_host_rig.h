#pragma once

// What the VST3 host suites share: a host of the built bundle, the plug-in state as JUCE's VST3 host keeps it, and
// loudness.

#include <gtest/gtest.h>

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "tests/support/dw_message_pump.h"

namespace dwtest {

// JUCE's VST3 host keeps a plug-in's state as XML holding the component's chunk in base64.
inline juce::MemoryBlock AsHostState(const juce::MemoryBlock& chunk) {
  juce::XmlElement state("VST3PluginState");
  state.createNewChildElement("IComponent")->addTextElement(chunk.toBase64Encoding());
  juce::MemoryBlock bytes;
  juce::AudioProcessor::copyXmlToBinary(state, bytes);
  return bytes;
}

// The plug-in's own state tree inside a host state.
inline juce::ValueTree FromHostState(const juce::MemoryBlock& bytes) {
  const std::unique_ptr<juce::XmlElement> state =
      juce::AudioProcessor::getXmlFromBinary(bytes.getData(), static_cast<int>(bytes.getSize()));
  if (state == nullptr || state->getChildByName("IComponent") == nullptr) return {};
  juce::MemoryBlock chunk;
  if (!chunk.fromBase64Encoding(state->getChildByName("IComponent")->getAllSubText())) return {};
  return juce::ValueTree::readFromData(chunk.getData(), chunk.getSize());
}

// A host of one built bundle: the description of its one plug-in and an instance of it, let go at the end with the
// messages it left pending.
class Vst3BundleTest : public testing::Test {
 protected:
  // Describes the bundle whose binary lies in `binaryDir` (a bundle holds it under Contents/<architecture>) and
  // makes `plugin_` at `rate` with blocks of up to `block` samples.
  void Load(const juce::File& binaryDir, double rate, int block) {
    rate_ = rate;
    block_ = block;
    juce::OwnedArray<juce::PluginDescription> types;
    format_.findAllTypesForFile(types, binaryDir.getParentDirectory().getParentDirectory().getFullPathName());
    ASSERT_EQ(types.size(), 1) << binaryDir.getFullPathName();
    description_ = *types[0];
    plugin_ = Instance();
    ASSERT_NE(plugin_, nullptr);
  }
  // Another instance of the plug-in; null, failing the test, when the host cannot make one.
  std::unique_ptr<juce::AudioPluginInstance> Instance() {
    juce::String error;
    auto instance = format_.createInstanceFromDescription(description_, rate_, block_, error);
    EXPECT_NE(instance, nullptr) << error;
    return instance;
  }
  void TearDown() override {
    plugin_.reset();
    DispatchPendingMessages();
  }

  juce::VST3PluginFormat format_;
  juce::PluginDescription description_;
  std::unique_ptr<juce::AudioPluginInstance> plugin_;

 private:
  double rate_ = 0.0;
  int block_ = 0;
};

inline double Rms(const juce::AudioBuffer<float>& buffer, int channel) {
  return buffer.getRMSLevel(channel, 0, buffer.getNumSamples());
}

}  // namespace dwtest
