#include "plugin/processor/singer_plugin_processor.h"

// The plug-in wrappers' entry point: one effect processor per plug-in instance. Without an ARA binding the
// block's own input is the excitation.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() {
  return new SingerPluginProcessor(SingerPluginProcessor::Build::EFFECT);
}
