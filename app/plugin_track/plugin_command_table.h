#pragma once

// The plug-in editor's commands: the program's shared command rows without the standalone's own, with the
// plug-in's transport keys and the enabled and ticked state of the moment.

#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

// What a command's state depends on at the moment it is asked for.
struct PluginCommandState {
  int play_state = 0;                     // PluginStatus: 0 stopped, 1 host playing, 2 capturing, 3 editor playing
  bool has_editor_view = false;           // the host opened the instance as an ARA editor view
  bool follows_musical_context = false;   // a host musical context is followed
  std::optional<int> main_panel_kind;     // the controller's main panel kind; none without a controller
  std::optional<int> edit_tool;           // the controller's edit tool, 0 to 5; none without a controller
  const juce::UndoManager* undo_manager = nullptr;  // the track's; none without a track
  bool excitation_mode = false;           // the host's audio drives the track's vocoder (the effect)
};

// The plug-in's 96 commands in the order the key-mapping editor lists them.
const juce::Array<juce::CommandID>& PluginCommandOrder();

// Fills `info` for `id`: name, translated description, category, flags, default keys, then the disabled and
// ticked bits. False, leaving `info` untouched, for an identifier the plug-in lacks.
bool FillPluginCommandInfo(juce::CommandID id, const PluginCommandState& state, juce::ApplicationCommandInfo& info);
