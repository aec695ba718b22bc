// How a running singer editor reacts: application commands, the node's messages, song and history changes,
// voice changes and the voice-file check.

#include <cmath>

#include "app/editor/dialog_content.h"
#include "app/editor/editor_command_actions.h"
#include "app/track/processor_command_ids.h"
#include "app/lanes/tuning_pitch_content.h"
#include "app/symbols/edit_measures_settings_component.h"
#include "standalone/arrangement/singer_panel_controller.h"

namespace {

// Application command ids the editor reacts to.
enum Command : juce::CommandID {
  BATCH_LYRIC_ENTRY = 10,
  PROPERTY = 12,
  SHOW_GLOBAL_PARAMETER_PANEL = 13,
  SHOW_TEMPO_PANEL = 14,
  SHOW_TIME_SIGNATURE_PANEL = 15,
  SHOW_KEY_SIGNATURE_PANEL = 16,
  INSERT_MEASURE = 25,
  INSERT_MEASURES = 26,
  // Ids from here to EDIT_HUSKINESS are handled as a range, including the unnamed values 28 to 32,
  // so an unrelated command must not be given one of them.
  EDIT_SCORE = 27,
  EDIT_HUSKINESS = 33,
  // The six ids 34 to 39 must stay consecutive and in the order of the edit tools, because the
  // tool number is found by subtracting this value.
  SELECTION_TOOL = 34,
  SPLIT_AND_JOIN_TOOL = 39,
  SHOW_NEXT_TAB = 40,
  SHOW_PREVIOUS_TAB = 41,
  SELECT_NEXT_QUANTIZE = 46,
  SELECT_PREV_QUANTIZE = 47,
  SHOW_DYNAMICS_PANEL = 54,
  CHANGE_TUNING_PITCH = 55,
  SHOW_PROPERTY_PANEL = 56,
};

// Tool, tab, panel and quantize commands wait until no mouse button is down, so that a key press during a
// drag does not pull the lane being dragged away.
bool IsMouseButtonHeld() { return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(); }

// The range runs from 27 to 41, covering adjust panels, edit tools and tab steps. Commands such as
// SHOW_TEMPO_PANEL (14) or SHOW_DYNAMICS_PANEL (54) lie outside it and work even during a drag.
bool IsIgnoredWhileMouseHeld(juce::CommandID id) {
  return (id >= EDIT_SCORE && id <= SHOW_PREVIOUS_TAB) || id == SELECT_NEXT_QUANTIZE ||
         id == SELECT_PREV_QUANTIZE;
}

}  // namespace

void SingerPanelController::applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo& info) {
  const juce::CommandID id = info.commandID;
  // The command is dropped, not queued: nothing repeats it when the button is released.
  if (IsIgnoredWhileMouseHeld(id) && IsMouseButtonHeld()) return;

  switch (id) {
    case BATCH_LYRIC_ENTRY: TogglePanelButton(lyric_button_); return;
    // Only switches the panel on, so repeating it leaves an open panel open, unlike
    // SHOW_PROPERTY_PANEL, which flips it.
    case PROPERTY: property_button_.setToggleState(true, juce::sendNotification); return;
    case SHOW_GLOBAL_PARAMETER_PANEL: TogglePanelButton(global_parameter_button_); return;
    case SHOW_TEMPO_PANEL: TogglePanelButton(tempo_button_); return;
    case SHOW_TIME_SIGNATURE_PANEL: TogglePanelButton(beat_button_); return;
    case SHOW_KEY_SIGNATURE_PANEL: TogglePanelButton(key_button_); return;
    case SHOW_DYNAMICS_PANEL: TogglePanelButton(dynamics_button_); return;
    case SHOW_PROPERTY_PANEL: TogglePanelButton(property_button_); return;
    case INSERT_MEASURE: InsertMeasureAtPlayPosition(); return;
    case INSERT_MEASURES: OpenInsertMeasuresDialog(); return;
    case SHOW_NEXT_TAB: ShowNeighbourTab(1); return;
    case SHOW_PREVIOUS_TAB: ShowNeighbourTab(-1); return;
    case SELECT_NEXT_QUANTIZE: control_panel_status_.SetNextQuantization(); return;
    case SELECT_PREV_QUANTIZE: control_panel_status_.SetPrevQuantization(); return;
    case CHANGE_TUNING_PITCH: OpenTuningPitchDialog(); return;
    // The manager reports every command to its listeners, so ids that match neither the cases nor
    // the two ranges below pass through without effect.
    default: break;
  }
  if (id >= EDIT_SCORE && id <= EDIT_HUSKINESS) {
    if (EditorCommandActions::ShowAdjustPanelOfCommand(control_panel_status_, id)) UpdatePluginState();
  } else if (id >= SELECTION_TOOL && id <= SPLIT_AND_JOIN_TOOL) {
    // For example id 36 gives 36 - 34 = 2, which is DRAW_TOOL.
    SelectEditTool(id - SELECTION_TOOL);
  }
}

// Pure virtual in JUCE's listener, so a body is required even though nothing is done here.
void SingerPanelController::applicationCommandListChanged() {}

void SingerPanelController::TogglePanelButton(juce::Button& button) { EditorCommandActions::TogglePanelButton(button); }

// The status, the control panel's tool bar and the main panel each track the tool and have to
// change together. `tool` must not be negative, since the casts would turn it into a huge index.
void SingerPanelController::SelectEditTool(int tool) {
  control_panel_status_.edit_tool_ = tool;
  control_panel_->UpdateEditToolStatus(static_cast<std::size_t>(tool));
  main_panel_->UpdateEditToolStatus(static_cast<unsigned long>(tool));
  UpdatePluginState();
}

void SingerPanelController::ShowNeighbourTab(int step) {
  EditorCommandActions::ShowNeighbourTab(control_panel_status_, step);
}

int SingerPanelController::PlayPositionTick() const {
  // The conversion uses the song's tempo track, so the same number of seconds can give another
  // tick after a tempo edit.
  return singer_.GetScore().tempo_track_->SecondsToTicks(plugin_status_.GetPositionSeconds().value_or(0.0));
}

void SingerPanelController::InsertMeasureAtPlayPosition() {
  if (plugin_status_.GetTransportState() != PluginStatus::STOPPED) return;
  singer_.InsertMeasures(PlayPositionTick(), 1);
}

void SingerPanelController::OpenInsertMeasuresDialog() {
  if (plugin_status_.GetTransportState() != PluginStatus::STOPPED) return;
  // Taken before the dialog opens and captured by value, so the measures go in where the position
  // was when the command ran.
  const int tick = PlayPositionTick();
  juce::DialogWindow::LaunchOptions options;
  EditMeasuresSettingsComponent::InitializeLaunchOptions(
      options, juce::translate("Insert Measures"), new EditMeasuresSettingsComponent(juce::translate("Insert")),
      getTopLevelComponent());
  LaunchDialog(options, [this, tick](int result) {
    // The result is the number of measures: 3 inserts three, 0 means cancelled. Negative values
    // must stop here too, as the unsigned cast would make them enormous.
    if (result <= 0) return;
    if (!singer_.InsertMeasures(tick, static_cast<unsigned long>(result)))
      SendStatusMessage(StatusBar::MESSAGE_ERROR, "Failed to insert measures.");
  });
}

void SingerPanelController::OpenTuningPitchDialog() {
  // The controller keeps ownership of the content because the completion handler reads the pitch
  // from it after the dialog ends. The singer stores a shift while the dialog works in pitch, so
  // the value is converted on the way in and again on the way out.
  tuning_pitch_content_ =
      std::make_unique<TuningPitchContent>(TuningPitchContent::PitchOfShift(singer_.GetVocoderLogF0Shift()));
  juce::DialogWindow::LaunchOptions options;
  DialogContent::InitializeLaunchOptions(options, juce::translate("Tuning Pitch"), tuning_pitch_content_.get(),
                                         getTopLevelComponent());
  LaunchDialog(options, [this](int result) {
    if (result != 1 || tuning_pitch_content_ == nullptr) return;
    singer_.ChangeVocoderLogF0Shift(TuningPitchContent::ShiftOfPitch(tuning_pitch_content_->GetPitch()));
  });
}

void SingerPanelController::LaunchDialog(juce::DialogWindow::LaunchOptions& options,
                                         std::function<void(int)> onEnd) {
  // The callback holds a copy of self_, which turns null when the controller is destroyed; that
  // check is what makes the raw `this` inside onEnd usable.
  open_dialog_ = message_boxes_->LaunchDialog(options, [controller = self_, onEnd = std::move(onEnd)](int result) {
    if (controller == nullptr) return;
    // Cleared before onEnd, so that a handler opening a further dialog does not have its new
    // pointer wiped afterwards.
    controller->open_dialog_ = nullptr;
    onEnd(result);
  });
}

void SingerPanelController::handleCommandMessage(int commandId) {
  switch (commandId) {
    case ProcessorCommandIDs::UPDATE_POSITION:
      // Starting a running timer would restart its countdown, and steady messages closer together
      // than the interval would postpone the refresh endlessly. With messages at 0, 10 and 20 ms
      // and an interval of 40, one refresh follows at about 40 ms.
      if (!isTimerRunning()) startTimer(info_refresh_interval_);
      break;
    case ProcessorCommandIDs::UPDATE_PLAY_STATE: ApplyPlayState(); break;
    case ProcessorCommandIDs::SYNTHESIS_FAILED:
      SendStatusMessage(StatusBar::MESSAGE_ERROR, juce::translate("Failed to synthesize."));
      break;
    default: break;
  }
}

void SingerPanelController::timerCallback() {
  // Makes the timer fire once per start; the next position message arms it again, so nothing is
  // repainted from here while the position stands still.
  stopTimer();
  control_panel_->UpdateInfoPanelStatus();
  main_panel_->UpdateInfoPanelStatus(need_auto_scroll_);
  repaint();
}

void SingerPanelController::PlayPositionChanged(double seconds) { play_control_.SetPlayPosition(seconds); }

void SingerPanelController::UpdatePluginState() {
  // Empty until an owner sets it, and calling an empty std::function throws.
  if (plugin_state_callback_) plugin_state_callback_();
}

void SingerPanelController::changeListenerCallback(juce::ChangeBroadcaster* source) {
  if (source == &singer_.GetScore()) {
    CheckScore();
  } else if (source == &singer_.GetUndoManager()) {
    UpdatePluginState();
    // What can be undone or redone may have changed, so the command manager is told to refresh the
    // state of its commands.
    command_manager_.commandStatusChanged();
  }
}

void SingerPanelController::CheckScore() {
  const Score& score = singer_.GetScore();
  // Checked on every song change, so the warning is sent again with each edit while such a note
  // remains. The lyric editor is updated below in either case.
  if (EditorCommandActions::HasNoteInFirstBar(score))
    SendStatusMessage(StatusBar::MESSAGE_WARNING,
                      juce::translate("The notes in the first bar will not play. Please make changes."));
  EditorCommandActions::RetargetLyricEditor(*lyric_editor_, main_panel_->note_editor_,
                                            score.note_track_.events_.getNumChildren());
}

void SingerPanelController::VoiceChanged(juce::ValueTree voice, juce::ValueTree styleRatios) {
  ApplyVoice(voice);
  // The language is read from the singer, not from `voice`, so the singer must already have
  // switched when it sends this notice.
  lyric_editor_->ChangeVoiceLanguage(singer_.GetVoiceLanguage());
  global_parameter_panel_->SetGlobalInterpolationRatio(styleRatios);
}

void SingerPanelController::VoiceHashCheckStarted() {
  // The notice may come from another thread, where components must not be touched. self_ was made
  // on the message thread and is only copied here; the null check runs on the message thread, in
  // the same callback as the use.
  juce::MessageManager::callAsync([controller = self_] {
    if (controller == nullptr) return;
    controller->loading_spinner_.setVisible(true);
    controller->repaint();
  });
}

void SingerPanelController::VoiceHashCheckCompleted(bool ok) {
  juce::MessageManager::callAsync([controller = self_, ok] {
    if (controller == nullptr) return;
    // Hidden whatever the outcome, so a failed check does not leave the spinner covering the
    // editor.
    controller->loading_spinner_.setVisible(false);
    if (!ok) {
      // An invalid tree takes the place of the style ratios, since the voice they belonged to did
      // not load.
      controller->global_parameter_panel_->SetGlobalInterpolationRatio(juce::ValueTree());
      controller->SendStatusMessage(StatusBar::MESSAGE_ERROR, juce::translate("Failed to load selected voice."));
    }
    controller->repaint();
  });
}

void SingerPanelController::GlobalInterpolationRatioChanged(juce::ValueTree styleRatios) {
  // Touches the panel directly, without posting, so this notice has to arrive on the message
  // thread, unlike the two voice check notices.
  global_parameter_panel_->SetGlobalInterpolationRatio(styleRatios);
}
