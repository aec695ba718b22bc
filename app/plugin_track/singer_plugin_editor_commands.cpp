// The plug-in editor as command target, and the relay of processor commands to the message thread.
#include "app/panels/panel_controller.h"
#include "app/plugin_track/plugin_command_table.h"
#include "app/plugin_track/plugin_editor_frame.h"
#include "app/plugin_track/plugin_track_processor.h"
#include "app/plugin_track/singer_plugin_editor.h"

void SingerPluginEditor::getAllCommands(juce::Array<juce::CommandID>& commands) {
  commands.addArray(PluginCommandOrder());
}

// Gathers a snapshot of play state, view, tools and undo history for the command table, so the
// answer holds only for the moment of the call. Without a controller or a singer, the matching
// fields keep the defaults of `PluginCommandState`.
void SingerPluginEditor::getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& result) {
  PluginCommandState state;
  state.play_state = static_cast<int>(plugin_status_.GetTransportState());
  state.has_editor_view = processor_.isEditorView();
  state.follows_musical_context = processor_.GetMusicalContext() != nullptr;
  if (panel_controller_ != nullptr) {
    state.main_panel_kind = panel_controller_->control_panel_status_.main_panel_;
    state.edit_tool = panel_controller_->control_panel_status_.edit_tool_;
  }
  if (Singer* singer = processor_.GetSinger()) {
    state.undo_manager = &singer->GetUndoManager();
    state.excitation_mode = singer->excitation_mode_;
  }
  FillPluginCommandInfo(commandID, state, result);
}

// Reports each command as handled without acting on it; the panel controller does the work.
bool SingerPluginEditor::perform(const InvocationInfo&) { return true; }

// Passes the safe pointer rather than `this`, since the editor can be deleted before the message
// thread gets to the command.
void SingerPluginEditor::CommandRecieved(ProcessorCommandIDs::CommandID id) {
  PluginEditorFrame::RelayCommand(self_, id);
}

void SingerPluginEditor::NoticeReceived(const ProcessorNotice& notice) { handleCommandMessage(notice.id); }

// Commands reach this both from the relay and directly from `NoticeReceived`. For example,
// `SetTempoSyncEnable` posts TEMPO_SYNC_CHANGED, which ends in `UpdateTempoSyncSwitch` reading the
// flag back from the processor. Commands not listed here are dropped when there is no controller.
void SingerPluginEditor::handleCommandMessage(int commandId) {
  switch (commandId) {
    case ProcessorCommandIDs::STATE_LOADED:
      LoadStateInformation();
      break;
    case ProcessorCommandIDs::MUSICAL_CONTEXT_CHANGED:
      UpdateTempoSyncAvailability();
      break;
    case ProcessorCommandIDs::TEMPO_SYNC_CHANGED:
      UpdateTempoSyncSwitch();
      break;
    default:
      if (panel_controller_ != nullptr) panel_controller_->handleCommandMessage(commandId);
      break;
  }
}

// Takes the current context from the processor, not from the command, so repeated or late commands
// still leave the controller with the latest state.
void SingerPluginEditor::UpdateTempoSyncAvailability() {
  if (panel_controller_ != nullptr)
    PluginEditorFrame::ApplyMusicalContext(*panel_controller_, processor_.GetMusicalContext() != nullptr);
}

void SingerPluginEditor::UpdateTempoSyncSwitch() {
  if (panel_controller_ != nullptr) PluginEditorFrame::ApplyTempoSync(*panel_controller_, processor_.GetTempoSync());
}
