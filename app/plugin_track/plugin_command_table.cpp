/*
 * Chooses which of the shared commands the plug-in offers, lists them in display order and
 * describes each for the moment it is asked about. FillPluginCommandInfo starts from the shared
 * row, then adjusts category, keys and description, and sets the enabled and ticked bits from the
 * state passed in. It keeps nothing between calls, so a changed state shows once the command is
 * asked for again.
 */
#include "app/plugin_track/plugin_command_table.h"

#include "app/editor/application_command_ids.h"
#include "app/editor/application_command_table.h"

namespace {

using namespace ApplicationCommandIDs;

// The loops walk whole identifier ranges, so an identifier added inside a range joins the list by
// itself, while one added outside needs its own line here and a place in IsPluginCommand.
juce::Array<juce::CommandID> MakeOrder() {
  juce::Array<juce::CommandID> order{SET_SLUR, UNSET_SLUR};
  for (int id = SET_ACCENT; id <= PROPERTY; ++id) order.add(id);
  order.addArray({CHANGE_TUNING_PITCH, SHOW_GLOBAL_PARAMETER_PANEL, SHOW_PROPERTY_PANEL});
  for (int id = SHOW_TEMPO_PANEL; id <= SHOW_KEY_SIGNATURE_PANEL; ++id) order.add(id);
  order.add(SHOW_DYNAMICS_PANEL);
  for (int id = MOVE_UP; id <= SELECT_SERIES_LEFT; ++id) order.add(id);
  for (int id = SELECT_FIRST_NOTE; id <= SELECT_ALL_AFTER; ++id) order.add(id);
  order.add(ENTER_PHONEME_EDIT);
  for (int id = INSERT_MEASURE; id <= PLUGIN_SWITCH_TEMPO_SYNC; ++id) order.add(id);
  for (int id = DELETE; id <= PASTE; ++id) order.add(id);
  order.add(PASTE_ONLY_LYRICS);
  for (int id = SELECT_ALL; id <= REDO; ++id) order.add(id);
  for (int id = FIRST_EXPRESSION; id <= VOWEL_TIMING_CORRECTION; ++id) order.add(id);
  return order;
}

// The main panel kinds of the seven edit modes, 27 to 33.
constexpr int kEditModeKinds[] = {-1, 1, 7, 8, 9, 6, 12};

bool IsPluginCommand(juce::CommandID id) { return (id >= SET_SLUR && id <= ENTER_PHONEME_EDIT) || (id >= DELETE && id <= REDO); }

// Editing commands that capturing the host's MIDI turns off.
bool IsEditingCommand(juce::CommandID id) {
  return (id >= SET_SLUR && id <= QUANTIZE) || (id >= MOVE_UP && id <= SELECT_SERIES_LEFT) ||
         id == UNSET_SLUR || id == PASTE_ONLY_LYRICS || id == CHANGE_TUNING_PITCH ||
         (id >= SELECT_FIRST_NOTE && id <= ENTER_PHONEME_EDIT) || (id >= DELETE && id <= DESELECT_ALL);
}

// Names the step that would be undone or redone; an unnamed step falls back to the plain word, so
// the description is not blank.
void FillUndoDescription(juce::CommandID id, const juce::UndoManager& undo, juce::ApplicationCommandInfo& info) {
  const juce::String name = id == UNDO ? undo.getUndoDescription() : undo.getRedoDescription();
  info.description = juce::translate(name.isNotEmpty() ? name : juce::String(id == UNDO ? "Undo" : "Redo"));
}

}  // namespace

const juce::Array<juce::CommandID>& PluginCommandOrder() {
  static const juce::Array<juce::CommandID> order = MakeOrder();
  return order;
}

bool FillPluginCommandInfo(juce::CommandID id, const PluginCommandState& state, juce::ApplicationCommandInfo& info) {
  const ApplicationCommandRow* row = FindApplicationCommandRow(id);
  if (row == nullptr || !IsPluginCommand(id)) return false;
  FillApplicationCommandInfo(*row, info);
  if (id >= DELETE && id <= DESELECT_ALL) info.categoryName = "Note";

  const bool transport = id >= PLUGIN_PLAY && id <= PLUGIN_RETURN_TO_ZERO;
  if (transport && state.has_editor_view) {
    // An ARA host keeps the bare keys for its own transport.
    info.defaultKeypresses.clear();
    // Shift joins the modifiers a key already has: K becomes Shift+K and Ctrl+K becomes
    // Ctrl+Shift+K. Without the clearing above, the bare keys would stay beside the shifted ones.
    for (const juce::KeyPress& key : row->keys) {
      info.defaultKeypresses.add(juce::KeyPress(key.getKeyCode(), key.getModifiers().withFlags(juce::ModifierKeys::shiftModifier),
                                                key.getTextCharacter()));
    }
  }

  // The first matching branch settles the enabled bit, and a command that matches none keeps what
  // its row gave it. Undo and redo change their description here and not their enabled bit.
  if (id == UNDO || id == REDO) {
    if (state.undo_manager != nullptr) FillUndoDescription(id, *state.undo_manager, info);
  } else if (transport) {
    // Without an editor view the editor's transport yields to the host's and to the host's audio.
    info.setActive(state.has_editor_view || (state.play_state != 1 && !state.excitation_mode));
  } else if (id == PLUGIN_SWITCH_TEMPO_SYNC) {
    info.setActive(state.follows_musical_context);
  } else if (id == INSERT_MEASURE || id == INSERT_MEASURES) {
    // Stricter than the editing commands below: inserting measures needs a full stop, while those
    // stay enabled during host or editor playback and go off in state 2, capturing.
    info.setActive(state.play_state == 0);
  } else if (IsEditingCommand(id)) {
    info.setActive(state.play_state != 2);
  } else if (id == EDIT_PITCH || id == EDIT_VIBRATO || id == EDIT_HUSKINESS) {
    // The host's audio gives the pitch, vibrato and huskiness while it drives the vocoder.
    info.setActive(!state.excitation_mode);
  }

  // Ticking is separate from enabling, so a disabled mode can still show as the current one. The
  // third edit mode has index 2 and is ticked while the main panel kind is 7. Without a controller
  // nothing is ticked here.
  if (id >= EDIT_SCORE && id <= EDIT_HUSKINESS && state.main_panel_kind.has_value()) {
    info.setTicked(*state.main_panel_kind == kEditModeKinds[id - EDIT_SCORE]);
  } else if (id >= SELECTION_TOOL && id <= SPLIT_AND_JOIN_TOOL && state.edit_tool.has_value()) {
    info.setTicked(*state.edit_tool == id - SELECTION_TOOL);
  }
  return true;
}
