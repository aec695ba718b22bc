// The effect editor as command target, the relay of the bound track's processor commands to the message thread,
// and the host-side operations its panel controller calls.
#include "effect/ara/vocetta_audio_processor_editor.h"
#include "effect/ara/vocetta_command_table.h"
#include "effect/ara/vocetta_document_controller.h"
#include "app/panels/panel_controller.h"
#include "app/plugin_track/plugin_editor_frame.h"

void VocettaAudioProcessorEditor::getAllCommands(juce::Array<juce::CommandID>& commands) {
  commands.addArray(VocettaCommandOrder());
}

// The state is gathered afresh on each call, so a command's enabled and ticked bits follow the
// track and panels of that moment. Parts that are missing keep the defaults of
// VocettaCommandState; with no track, has_track stays false and FillVocettaCommandInfo returns
// before it applies the effect's own gates.
void VocettaAudioProcessorEditor::getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& result) {
  VocettaCommandState state;
  state.has_editor_view = getARAEditorView() != nullptr;
  // Loaded once, so that the fields below all come from the same track even if the binding changes
  // meanwhile.
  if (VocettaRegionSequence* track = region_sequence_.load()) {
    state.has_track = true;
    state.play_state = static_cast<int>(track->GetPluginStatus().GetTransportState());
    state.follows_musical_context = track->GetMusicalContext() != nullptr;
    if (Singer* singer = track->GetSinger()) {
      state.excitation = singer->excitation_mode_;
      state.undo_manager = &singer->GetUndoManager();
    }
  }
  if (panel_controller_ != nullptr) {
    state.main_panel_kind = panel_controller_->control_panel_status_.main_panel_;
    state.edit_tool = panel_controller_->control_panel_status_.edit_tool_;
  }
  FillVocettaCommandInfo(commandID, state, result);
}

// Reports each command as handled without acting on it. Returning false would tell JUCE that a
// command this target lists could not be performed.
bool VocettaAudioProcessorEditor::perform(const InvocationInfo&) { return true; }

void VocettaAudioProcessorEditor::CommandRecieved(ProcessorCommandIDs::CommandID id) {
  // Raised before the relay: from here until LoadStateInformation runs, SaveEditorState does
  // nothing, so the settings of the old view cannot overwrite the state that was just loaded.
  if (id == ProcessorCommandIDs::STATE_LOADED) state_load_pending_.store(true);
  PluginEditorFrame::RelayCommand(self_, id);
}

void VocettaAudioProcessorEditor::NoticeReceived(const ProcessorNotice& notice) {
  handleCommandMessage(notice.id);
}

// The cases listed here need the bound track or the editor itself. Other identifiers, among them
// the two download messages posted below, go to the panel controller and are dropped when there is
// none.
void VocettaAudioProcessorEditor::handleCommandMessage(int commandId) {
  switch (commandId) {
    case ProcessorCommandIDs::STATE_LOADED:
      LoadStateInformation();
      break;
    case ProcessorCommandIDs::MUSICAL_CONTEXT_CHANGED:
      UpdateMusicalContext();
      break;
    case ProcessorCommandIDs::TEMPO_SYNC_CHANGED:
      UpdateTempoSync();
      break;
    default:
      if (panel_controller_ != nullptr) panel_controller_->handleCommandMessage(commandId);
      break;
  }
}

// The message carries no value. The context is read from the track when the message is handled, so
// several queued changes all end at the current one.
void VocettaAudioProcessorEditor::UpdateMusicalContext() {
  VocettaRegionSequence* track = region_sequence_.load();
  if (panel_controller_ != nullptr && track != nullptr)
    PluginEditorFrame::ApplyMusicalContext(*panel_controller_, track->GetMusicalContext() != nullptr);
}

void VocettaAudioProcessorEditor::UpdateTempoSync() {
  VocettaRegionSequence* track = region_sequence_.load();
  if (panel_controller_ != nullptr && track != nullptr)
    PluginEditorFrame::ApplyTempoSync(*panel_controller_, track->GetTempoSync());
}

// Posting defers the work to handleCommandMessage on the message thread, so the panels are not
// touched from inside the download's own callback.
void VocettaAudioProcessorEditor::VoiceDownloadCompleted() { postCommandMessage(ProcessorCommandIDs::VOICE_DOWNLOADED); }

void VocettaAudioProcessorEditor::ImageDownloadCompleted() { postCommandMessage(ProcessorCommandIDs::IMAGE_DOWNLOADED); }

bool VocettaAudioProcessorEditor::GetStateInformation(const juce::String& path) {
  VocettaRegionSequence* track = region_sequence_.load();
  if (track == nullptr || GetDocumentController() == nullptr) return false;
  return track->GetStateInformation(path);
}

// The track restores against the document's voice catalogue, so both a track and a document
// controller are needed; without either the call does nothing.
void VocettaAudioProcessorEditor::SetStateInformation(const juce::String& path) {
  VocettaRegionSequence* track = region_sequence_.load();
  if (VocettaDocumentController* document = GetDocumentController(); document != nullptr && track != nullptr)
    track->SetStateInformation(path, document->GetVoiceCatalogue());
}

void VocettaAudioProcessorEditor::GetStateInformation(juce::MemoryBlock& destination) {
  VocettaRegionSequence* track = region_sequence_.load();
  if (track != nullptr && GetDocumentController() != nullptr) track->GetStateInformation(destination);
}

void VocettaAudioProcessorEditor::SetStateInformation(juce::InputStream& input) {
  VocettaRegionSequence* track = region_sequence_.load();
  if (VocettaDocumentController* document = GetDocumentController(); document != nullptr && track != nullptr)
    track->SetStateInformation(input, document->GetVoiceCatalogue());
}

// The track takes the new setting before the command is posted, because UpdateTempoSync reads the
// value back from the track. The tempo is refreshed only when syncing is switched on.
void VocettaAudioProcessorEditor::SetTempoSyncEnable(bool enable) {
  VocettaRegionSequence* track = region_sequence_.load();
  if (track == nullptr) return;
  track->SetTempoSync(enable);
  if (enable) track->UpdateTempo();
  track->PostCommandMessageToEditor(ProcessorCommandIDs::TEMPO_SYNC_CHANGED);
}
