#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor/play_position_broadcaster.h"

// Common base of a track editor's controllers (the standalone's and the plug-in's). Tool bars find the
// nearest one among their parents to have the editor state stored with the track after they changed it.
class AbstractPanelController : public PlayPositionListener {
 public:
  ~AbstractPanelController() override = default;

  // Asks the controller enclosing `component`, if any, to store the editor state.
  static void UpdatePluginStateAbove(juce::Component& component) {
    if (auto* controller = component.findParentComponentOfClass<AbstractPanelController>())
      controller->UpdatePluginState();
  }
};
