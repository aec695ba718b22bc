#pragma once

// The part of a track editor's layout that the standalone's and the plug-in's controllers share: the row of
// panel buttons with the adjust tool bar between them, the side column of the toggled side panels and the main
// panel below the row.

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor/panel_buttons.h"

namespace EditorPanelLayout {

struct Parts {
  // Property, lyric and global parameter buttons sit leftwards from the row's right end, the four lane buttons
  // rightwards from its left end.
  PanelButtons::Buttons buttons;
  juce::TabbedButtonBar* adjust_tool_bar;
  juce::Component* simplified_adjust_tool_bar;
  // The side column, top to bottom, each shown while its button is on.
  juce::Component* global_parameter_panel;
  juce::Component* lyric_editor;
  juce::Component* property_panel;
  juce::Component* main_panel;
};

// Buttons of `buttonWidth` (less where the room runs out) sit between `rowTop` and `rowBottom` in the room
// [left, left + room); the adjust tool bar, `barHeight` high, is centred in what they leave: the full one when
// it has more than 50 pixels per tab and 10 more, up to 100 per tab wide, otherwise the simplified one, at most
// `simplifiedWidth` wide. The side panels, `sideWidth` wide at the right edge of `width`, share the height from
// `rowBottom` to `bodyBottom` evenly; the main panel takes the rest of that height right of `left`.
void LayOut(const Parts& parts, int left, int room, int rowTop, int rowBottom, int width, int bodyBottom,
            int buttonWidth, int barHeight, int simplifiedWidth, int sideWidth);

}  // namespace EditorPanelLayout
