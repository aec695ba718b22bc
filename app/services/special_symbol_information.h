#pragma once

// The singing expressions a voice can offer: each pairs the identifier under which notes and voice trees store
// it with the English label under which it is shown and listed in the voice catalogue.

#include <utility>
#include <vector>

#include <juce_core/juce_core.h>

// File-name extension of voice libraries on this platform.
inline constexpr char LIBRARY_EXTENSION[] = ".so";

// One singing-expression group of a voice version, as the voice catalogue lists it.
struct SpecialSymbolInformation {
  using Pair = std::pair<juce::Identifier, juce::String>;

  struct LocaleInfo {
    juce::String language;
    juce::String name;
    juce::String description;
  };

  virtual ~SpecialSymbolInformation() = default;

  juce::String name;  // the group's label, expected to be one of the table's
  juce::StringArray symbols;
  std::vector<LocaleInfo> locale_infos;

  // A copy of the fourteen pairs, in table order.
  static std::vector<Pair> GetSpecialSymbolPairList();
  // The table itself, built on first use.
  static const std::vector<Pair>& Pairs();
  // The label of `identifier`, or the empty text when no pair holds it.
  static juce::String LabelOf(const juce::Identifier& identifier);
  // The identifier whose label is exactly `label` (letter case counts), or an invalid identifier.
  static juce::Identifier IdentifierOf(const juce::String& label);
};
