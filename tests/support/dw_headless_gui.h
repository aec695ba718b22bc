#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace dwtest {

// Sends `component` a press and a release of the left mouse button at its middle, as one click of a user.
void Click(juce::Component& component);

}  // namespace dwtest
