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
    bundle_ = binaryDir.getParentDirectory().getParentDirectory();
    juce::OwnedArray<juce::PluginDescription> types;
    format_.findAllTypesForFile(types, bundle_.getFullPathName());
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

  // The bundle's Contents/Resources/moduleinfo.json, which hosts read instead of loading the binary, tells what
  // loading it told: the module's name, the vendor and the audio class's name, version and category.
  void ExpectModuleInfoAsLoaded() const {
    const juce::File file = bundle_.getChildFile("Contents/Resources/moduleinfo.json");
    ASSERT_TRUE(file.existsAsFile()) << file.getFullPathName();
    const juce::var info = juce::JSON::parse(file);
    EXPECT_EQ(info["Name"].toString(), bundle_.getFileNameWithoutExtension());
    EXPECT_EQ(info["Version"].toString(), description_.version);
    EXPECT_EQ(info["Factory Info"]["Vendor"].toString(), description_.manufacturerName);
    EXPECT_TRUE(static_cast<bool>(info["Factory Info"]["Flags"]["Unicode"]));
    const juce::Array<juce::var>* classes = info["Classes"].getArray();
    ASSERT_NE(classes, nullptr);
    int audioClasses = 0;
    for (const juce::var& entry : *classes) {
      EXPECT_EQ(entry["CID"].toString().length(), 32);
      if (entry["Category"].toString() != "Audio Module Class") continue;
      ++audioClasses;
      EXPECT_EQ(entry["Name"].toString(), description_.name);
      EXPECT_EQ(entry["Vendor"].toString(), description_.manufacturerName);
      EXPECT_EQ(entry["Version"].toString(), description_.version);
      juce::StringArray categories;
      for (const juce::var& category : *entry["Sub Categories"].getArray()) categories.add(category.toString());
      EXPECT_EQ(categories.joinIntoString("|"), description_.category);
    }
    EXPECT_EQ(audioClasses, 1);
  }

  juce::VST3PluginFormat format_;
  juce::File bundle_;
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
