#pragma once

// What the VST3 host suites share: finding the built bundle's plug-in, the plug-in state as JUCE's VST3 host keeps
// it, and loudness.

#include <juce_audio_processors/juce_audio_processors.h>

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

// The one plug-in of the bundle whose binary lies in `binaryDir` (a bundle holds it under Contents/<architecture>);
// a description without a name when the bundle describes none or several.
inline juce::PluginDescription DescribeBundle(juce::VST3PluginFormat& format, const juce::File& binaryDir) {
  juce::OwnedArray<juce::PluginDescription> types;
  format.findAllTypesForFile(types, binaryDir.getParentDirectory().getParentDirectory().getFullPathName());
  return types.size() == 1 ? *types[0] : juce::PluginDescription();
}

inline double Rms(const juce::AudioBuffer<float>& buffer, int channel) {
  return buffer.getRMSLevel(channel, 0, buffer.getNumSamples());
}

}  // namespace dwtest
