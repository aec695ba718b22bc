#include "effect/ara/vocetta_command_table.h"

#include "app/editor/application_command_ids.h"
#include "app/plugin_track/plugin_command_table.h"

using namespace ApplicationCommandIDs;

const juce::Array<juce::CommandID>& VocettaCommandOrder() { return PluginCommandOrder(); }

bool FillVocettaCommandInfo(juce::CommandID id, const VocettaCommandState& state, juce::ApplicationCommandInfo& info) {
  // The instrument's rows with a stopped, context-following track: names, keys and ticks come from there, and
  // the effect's own gates below decide what is enabled.
  PluginCommandState shared;
  shared.has_editor_view = state.has_editor_view;
  shared.follows_musical_context = true;
  shared.main_panel_kind = state.main_panel_kind;
  shared.edit_tool = state.edit_tool;
  shared.undo_manager = state.undo_manager;
  if (!FillPluginCommandInfo(id, shared, info)) return false;
  if (!state.has_track) return true;

  if (id == INSERT_MEASURE || id == INSERT_MEASURES) {
    info.setActive(state.play_state == 0);
  } else if (id == EDIT_PITCH || id == EDIT_VIBRATO || id == EDIT_HUSKINESS) {
    // Pitch, vibrato and huskiness are not used while the singer only gives the excitation.
    info.setActive(!state.excitation);
  } else if (id == PLUGIN_SWITCH_TEMPO_SYNC) {
    info.setActive(state.follows_musical_context);
  }
  return true;
}
