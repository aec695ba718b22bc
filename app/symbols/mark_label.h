#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// The label standing for one mark on a symbol lane: shows the mark's text and whether it is selected, and on the
// tempo lane is the field in which a new value is typed. The lane places, selects and deletes it.
class MarkLabel : public juce::Label {
 public:
  // `mark` is the track's own element, not a copy.
  MarkLabel(juce::ValueTree mark, std::function<juce::String(const juce::ValueTree&)> getMarkText);

  // The lane's cursor, whatever the label shows.
  juce::MouseCursor getMouseCursor() override;
  void paint(juce::Graphics& g) override;

  juce::ValueTree mark;
  std::function<juce::String(const juce::ValueTree&)> getMarkText;
  bool selected = false;
};
