#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Driving and rendering components without a window on screen.
namespace dwtest {

// Sends `component` a press and a release of the left mouse button at its middle, as one click of a user.
void Click(juce::Component& component);

// `component` with its children painted into a transparent image of its size.
juce::Image Paint(juce::Component& component);

}  // namespace dwtest
