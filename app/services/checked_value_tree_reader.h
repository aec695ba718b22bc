#pragma once

// Reads JUCE's binary value-tree format from bytes that come from outside (saved projects, plug-in state, imported
// files). JUCE's own reader trusts the counts and sizes in the bytes: it reserves room for as many children and
// array elements as a 31-bit count says and recurses as deep as the bytes nest. This reader walks the bytes first
// and hands them to JUCE only when every count and size fits in what is left and nesting stays within
// kMaxValueTreeDepth.

#include <cstddef>

#include <juce_data_structures/juce_data_structures.h>

inline constexpr int kMaxValueTreeDepth = 64;

// The tree the bytes hold; an invalid tree when they are not a well-formed tree within the limits. Bytes after the
// tree are ignored, as JUCE's reader ignores them.
juce::ValueTree ReadCheckedValueTree(const void* data, std::size_t size);
juce::ValueTree ReadCheckedValueTree(const juce::MemoryBlock& block);
