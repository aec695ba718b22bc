#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The frame of the editor's side panels: the base background, a 1-pixel outline and, when `withTitle`, the title
// in the top 40 pixels over a separator line.
void PaintSidePanelFrame(juce::Graphics& g, juce::Component& panel, const juce::String& title, bool withTitle);
