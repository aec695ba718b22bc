#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

#include "app/document/singer_tags.h"

// The "Clock" of every event of a list, in list order.
inline std::vector<int> Clocks(const juce::ValueTree& list) {
  std::vector<int> clocks;
  for (const juce::ValueTree& event : list) clocks.push_back(event[ATTRIBUTE_CLOCK]);
  return clocks;
}

// An element with exactly these properties, each of the kind its var holds.
inline juce::ValueTree Element(const juce::Identifier& type,
                               std::initializer_list<std::pair<juce::Identifier, juce::var>> properties) {
  juce::ValueTree element(type);
  for (const auto& [name, value] : properties) element.setProperty(name, value, nullptr);
  return element;
}
