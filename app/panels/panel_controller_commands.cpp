// The editor's application commands as the panel controller carries them out, whoever invoked them.

#include "app/editor/application_command_ids.h"
#include "app/editor/editor_command_actions.h"
#include "app/track/processor_command_ids.h"
#include "app/lanes/tuning_pitch_content.h"
#include "app/symbols/edit_measures_settings_component.h"
#include "app/panels/control_panel.h"
#include "app/panels/dialog_base_panel.h"
#include "app/panels/i_audio_processor.h"
#include "app/panels/panel_controller.h"

namespace {

using namespace ApplicationCommandIDs;

// Edit-mode, tool, tab, quantize and transport commands wait until no mouse button is down, so that a key
// press cannot act in the middle of a drag.
bool IsIgnoredWhileMouseHeld(juce::CommandID id) {
  // Both tests are inclusive and rest on the numeric order of the command IDs, so an ID added or
  // moved between the ends of either range joins this guard without any change here.
  return (id >= EDIT_SCORE && id <= SHOW_PREVIOUS_TAB) || (id >= SELECT_NEXT_QUANTIZE && id <= PLUGIN_RETURN_TO_ZERO);
}

}  // namespace

// Works in two stages: commands with a fixed action are settled in the switch and return there,
// while the adjust panel and tool commands fall through to the range tests below, which work from
// the ID itself. An ID that matches neither stage is ignored without a message. Only the command
// ID decides, so a key press and a menu entry get the same treatment.
void PanelController::applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo& info) {
  const juce::CommandID id = info.commandID;
  if (IsIgnoredWhileMouseHeld(id) && juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown()) return;

  switch (id) {
    case BATCH_LYRIC_ENTRY: EditorCommandActions::TogglePanelButton(lyric_button_); return;
    // Only switches the button on, whereas SHOW_PROPERTY_PANEL toggles the same button. A repeated
    // call therefore leaves an open panel open.
    case PROPERTY: property_button_.setToggleState(true, juce::sendNotification); return;
    case SHOW_GLOBAL_PARAMETER_PANEL: EditorCommandActions::TogglePanelButton(global_parameter_button_); return;
    case SHOW_TEMPO_PANEL: EditorCommandActions::TogglePanelButton(tempo_button_); return;
    case SHOW_TIME_SIGNATURE_PANEL: EditorCommandActions::TogglePanelButton(beat_button_); return;
    case SHOW_KEY_SIGNATURE_PANEL: EditorCommandActions::TogglePanelButton(key_button_); return;
    case SHOW_DYNAMICS_PANEL: EditorCommandActions::TogglePanelButton(dynamics_button_); return;
    case SHOW_PROPERTY_PANEL: EditorCommandActions::TogglePanelButton(property_button_); return;
    case INSERT_MEASURE: InsertMeasureAtPlayPosition(); return;
    case INSERT_MEASURES: OpenInsertMeasuresDialog(); return;
    case SHOW_NEXT_TAB: EditorCommandActions::ShowNeighbourTab(control_panel_status_, 1, IsRestricted()); return;
    case SHOW_PREVIOUS_TAB:
      EditorCommandActions::ShowNeighbourTab(control_panel_status_, -1, IsRestricted());
      return;
    case SELECT_NEXT_QUANTIZE: control_panel_status_.SetNextQuantization(); return;
    case SELECT_PREV_QUANTIZE: control_panel_status_.SetPrevQuantization(); return;
    case PLUGIN_PLAY:
      // Only playback started by the editor is stopped here. In any other state, including those
      // driven by the host, the command asks for play mode instead.
      if (plugin_status_->GetTransportState() == PluginStatus::EDITOR_PLAYING)
        plugin_status_->StopFromEditor();
      else
        plugin_status_->SetToPlayModeFromEditor();
      // Posted rather than called, so handleCommandMessage runs after this method has returned and
      // reads the transport state that holds by then.
      postCommandMessage(ProcessorCommandIDs::UPDATE_PLAY_STATE);
      return;
    case PLUGIN_STOP:
      plugin_status_->StopFromEditor();
      postCommandMessage(ProcessorCommandIDs::UPDATE_PLAY_STATE);
      return;
    case PLUGIN_RETURN_TO_ZERO:
      plugin_status_->UpdatePositionFromEditor(0.0);
      // This message refreshes the panels with the position brought into view, which the timer's
      // periodic refresh does not do.
      postCommandMessage(ProcessorCommandIDs::REFRESH_INFO_PANELS);
      return;
    case PLUGIN_SWITCH_TEMPO_SYNC:
      // The flags follow when the editor relays the processor's answer.
      if (tempo_sync_available_) editor_.SetTempoSyncEnable(!tempo_sync_on_);
      return;
    case CHANGE_TUNING_PITCH: OpenTuningPitchDialog(); return;
    case UNDO: UndoOrRedo(true); return;
    case REDO: UndoOrRedo(false); return;
    default: break;
  }
  if (id >= EDIT_SCORE && id <= EDIT_HUSKINESS) {
    // A restricted effect drops the command before the panel status is touched, so a shortcut
    // cannot open a panel that the mode has taken away.
    if (IsRestricted() && !IsUsableWhenRestricted(id)) return;
    if (EditorCommandActions::ShowAdjustPanelOfCommand(control_panel_status_, id)) UpdatePluginState();
  } else if (id >= SELECTION_TOOL && id <= SPLIT_AND_JOIN_TOOL) {
    // The tool number is the distance from SELECTION_TOOL: that ID gives 0, the next one 1. The
    // IDs must stay consecutive and in the order in which the panels number their tools.
    SelectEditTool(id - SELECTION_TOOL);
  }
}

void PanelController::applicationCommandListChanged() {}

// Stores the tool and then tells both panels, so they cannot show different tools. The state
// callback comes last, when all three agree.
void PanelController::SelectEditTool(int tool) {
  control_panel_status_.edit_tool_ = tool;
  control_panel_->UpdateEditToolStatus(static_cast<std::size_t>(tool));
  main_panel_->UpdateEditToolStatus(static_cast<unsigned long>(tool));
  UpdatePluginState();
}

// The on flag alone is not enough: it counts only while tempo sync is available at all.
bool PanelController::HostOwnsTempo() const { return tempo_sync_available_ && tempo_sync_on_; }

// Converts through the score's own tempo track, so the tick takes the song's tempo into account.
// Without a known position it works from second 0.
int PanelController::PlayPositionTick() {
  return singer_.GetScore().tempo_track_->SecondsToTicks(plugin_status_->GetPositionSeconds().value_or(0.0));
}

void PanelController::InsertMeasureAtPlayPosition() {
  // Playback by the editor blocks this as well as playback or recording by the host, since the
  // measure goes to the play position.
  if (plugin_status_->GetTransportState() != PluginStatus::STOPPED) return;
  singer_.InsertMeasures(PlayPositionTick(), 1, HostOwnsTempo());
}

void PanelController::OpenInsertMeasuresDialog() {
  if (plugin_status_->GetTransportState() != PluginStatus::STOPPED) return;
  // Taken when the dialog opens and captured by value, so the measures go in at this tick even if
  // the play position moves before the user confirms.
  const int tick = PlayPositionTick();
  auto* content = new EditMeasuresSettingsComponent(juce::translate("Insert"));
  content->onConfirm = [this, tick](int count) {
    HideDialogPanel();
    // Zero or less closes the dialog and leaves the song alone. The test must precede the cast,
    // which would turn -1 into a huge unsigned count.
    if (count <= 0) return;
    if (!singer_.InsertMeasures(tick, static_cast<unsigned long>(count), HostOwnsTempo()))
      SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, "Failed to insert measures.");
  };
  content->onCancel = [this] { HideDialogPanel(); };
  dialog_panel_->SetContent(content, true);
  ShowDialogPanel();
}

void PanelController::OpenTuningPitchDialog() {
  // Host recording blocks the dialog in the song editor only; the effect may open it in any
  // transport state.
  if (!effect_ && plugin_status_->GetTransportState() == PluginStatus::HOST_RECORDING) return;
  // The singer keeps a shift of the logarithmic F0 and the dialog shows a pitch. PitchOfShift
  // converts on the way in and ShiftOfPitch on the way back, so the two must remain inverses.
  auto* content = new TuningPitchContent(TuningPitchContent::PitchOfShift(singer_.GetVocoderLogF0Shift()));
  content->on_change_ = [this](double pitch) {
    HideDialogPanel();
    singer_.ChangeVocoderLogF0Shift(TuningPitchContent::ShiftOfPitch(pitch));
  };
  content->on_cancel_ = [this] { HideDialogPanel(); };
  dialog_panel_->SetContent(content, true);
  ShowDialogPanel();
}

void PanelController::UndoOrRedo(bool undo) {
  juce::UndoManager& history = singer_.GetUndoManager();
  // An empty history ends the command silently. The error message below is thus kept for a step
  // that existed but could not be carried out.
  if (!(undo ? history.canUndo() : history.canRedo())) return;
  if (!effect_ && plugin_status_->GetTransportState() == PluginStatus::HOST_RECORDING) return;
  if (!(undo ? singer_.Undo() : singer_.Redo()))
    SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, undo ? "Failed to undo." : "Failed to redo.");
}
