#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The on/off switch of the capture of host MIDI: its text on the right and a lamp on the left, red while on.
class TransferButton : public juce::TextButton {
 public:
  explicit TransferButton(const juce::String& name);

  // The lamp's circle for a button of this size: diameter min(lamp width, height - 6), centred in its column.
  static juce::Rectangle<int> LampBounds(int width, int height);

  void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
};
