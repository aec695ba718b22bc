#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace dwtest {

// Sends `component` a press and a release of the left mouse button at its middle, as one click of a user.
void Click(juce::Component& component);

// Whether the label's text area, its bounds less the border its look and feel draws it with, is as high as its
// font: a lower area cuts the glyphs.
bool HoldsItsTextWhole(juce::Label& label);

}  // namespace dwtest
