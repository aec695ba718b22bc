#pragma once

// The singing expressions a voice can offer: each pairs the identifier under which notes and voice trees store
// it with the English label under which it is shown and listed in the voice catalogue.

#include <utility>
#include <vector>

#include <juce_core/juce_core.h>

// File-name extension of voice libraries on this platform.
inline constexpr char LIBRARY_EXTENSION[] = ".so";

struct SpecialSymbolInformation {
  using Pair = std::pair<juce::Identifier, juce::String>;

  // A copy of the fourteen pairs, in table order.
  static std::vector<Pair> GetSpecialSymbolPairList();
  // The table itself, built on first use.
  static const std::vector<Pair>& Pairs();
  // The label of `identifier`, or the empty text when no pair holds it.
  static juce::String LabelOf(const juce::Identifier& identifier);
  // The identifier whose label is exactly `label` (letter case counts), or an invalid identifier.
  static juce::Identifier IdentifierOf(const juce::String& label);
};
