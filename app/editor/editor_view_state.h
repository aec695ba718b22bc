#pragma once

#include <array>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/lanes/edit_tool_bar.h"
#include "app/wrapper/control_panel_status.h"

// The parts of a track editor whose settings are kept with the track: tools, panels, zoom and scroll.
struct EditorViewParts {
  ControlPanelStatus& status;
  // Null when the editor has none.
  EditToolBar* edit_tool_bar;
  juce::Slider& horizontal_zoom;
  juce::Slider& vertical_zoom;
  juce::ScrollBar& horizontal_scroll;
  juce::ScrollBar& vertical_scroll;
  // The panel toggles in the order tempo, beat, key, dynamics, global parameter, lyric, property.
  std::array<juce::Button*, 7> panel_buttons;
};

// Replaces the "SongEditor" child of `state` by one holding the editor's size; its presence marks a tree that
// holds an editor state.
void WriteEditorSize(juce::ValueTree& state, int width, int height);
// Replaces the "ControlPanelStatus", "AdjustToolBarStatus", "MainPanelStatus" and "PanelControllerStatus"
// children of `state` by the current settings, appended in that order.
void WriteEditorViewState(juce::ValueTree& state, const EditorViewParts& parts);
// Applies the settings found in `state`. A missing node or property, or one of another type (or a number that
// is not finite), leaves its setting as it was. Panel toggles switch with notification, so their handlers run.
void ReadEditorViewState(const juce::ValueTree& state, const EditorViewParts& parts);
