#pragma once

// The effect editor's commands: the plug-in's command rows and transport keys, with the enabled state taken from
// the host track the window is bound to.

#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

// What a command's state depends on at the moment it is asked for.
struct VocettaCommandState {
  bool has_editor_view = false;  // the window is the host's ARA editor view
  bool has_track = false;        // a host track is bound; without one its gates keep their defaults
  int play_state = 0;            // the bound track's: 0 stopped
  bool excitation = false;       // the bound track's singer drives the vocoder's excitation only
  bool follows_musical_context = false;  // the bound track follows a host musical context
  std::optional<int> main_panel_kind;    // the controller's main panel kind; none without a controller
  std::optional<int> edit_tool;          // the controller's edit tool, 0 to 5; none without a controller
  const juce::UndoManager* undo_manager = nullptr;  // the bound track's singer's; none without one
};

// The effect's 96 commands in the order the key-mapping editor lists them.
const juce::Array<juce::CommandID>& VocettaCommandOrder();

// Fills `info` for `id`: name, translated description, category, flags, default keys, then the disabled and
// ticked bits. False, leaving `info` untouched, for an identifier the effect lacks.
bool FillVocettaCommandInfo(juce::CommandID id, const VocettaCommandState& state, juce::ApplicationCommandInfo& info);
