// The plug-in editor as command target, and the relay of processor commands to the message thread.
#include "app/editor/main_panel.h"
#include "plugin/panels/control_panel.h"
#include "plugin/panels/panel_controller.h"
#include "plugin/processor/plugin_command_table.h"
#include "plugin/processor/singer_plugin_editor.h"
#include "plugin/processor/singer_plugin_processor.h"

void SingerPluginEditor::getAllCommands(juce::Array<juce::CommandID>& commands) {
  commands.addArray(PluginCommandOrder());
}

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

bool SingerPluginEditor::perform(const InvocationInfo&) { return true; }

void SingerPluginEditor::CommandRecieved(ProcessorCommandIDs::CommandID id) {
  // Only the handle made at construction is copied here: nothing of the editor is touched off the message
  // thread.
  juce::MessageManager::callAsync([self = self_, id] {
    if (SingerPluginEditor* editor = self.getComponent()) editor->handleCommandMessage(id);
  });
}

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

void SingerPluginEditor::UpdateTempoSyncAvailability() {
  if (panel_controller_ == nullptr) return;
  PanelController& controller = *panel_controller_;
  const bool available = processor_.GetMusicalContext() != nullptr;
  controller.tempo_sync_available_ = available;
  if (controller.main_panel_ != nullptr) controller.main_panel_->SetHasMusicalContext(available);
}

void SingerPluginEditor::UpdateTempoSyncSwitch() {
  if (panel_controller_ == nullptr) return;
  PanelController& controller = *panel_controller_;
  const bool on = processor_.GetTempoSync();
  controller.tempo_sync_on_ = on;
  if (controller.main_panel_ != nullptr) controller.main_panel_->SetTempoSyncEnabled(on);
  if (controller.control_panel_ != nullptr) controller.control_panel_->SetTempoSynced(controller.tempo_sync_available_ && on);
}
