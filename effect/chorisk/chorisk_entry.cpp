#include "effect/chorisk/chorisk_processor.h"

// The plug-in wrappers' entry point: one effect processor per plug-in instance. Without an ARA binding the
// block's own input is the excitation.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new ChoriskProcessor(); }
