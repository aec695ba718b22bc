#pragma once

// A singer track's stored state bytes in a project: a value tree in JUCE's binary stream form, either plain or
// inside a 48-byte preset frame ("VST3", 36 bytes not read, the payload's byte count as an unsigned 64-bit
// little-endian number, then the payload).

#include <juce_data_structures/juce_data_structures.h>

// The tree the bytes hold, read through the checked reader; an invalid tree when they hold none. A frame's payload
// is cut to the count in its header when that is smaller than what follows the header.
juce::ValueTree DecodePluginData(const juce::MemoryBlock& block);
