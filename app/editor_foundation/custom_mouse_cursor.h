#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A 20 x 20 cursor drawn from SVG text with the given hot spot; the default cursor when the text is not SVG.
juce::MouseCursor CreateMouseCursor(const juce::String& svgText, int hotSpotX, int hotSpotY);

// The cursors of the edit tools that draw, erase, split and join.
class CustomMouseCursor {
 public:
  CustomMouseCursor();

  juce::MouseCursor erasor_cursor_;
  juce::MouseCursor pen_cursor_;
  juce::MouseCursor split_cursor_;
  juce::MouseCursor glue_cursor_;
};
