// How the panel controller reacts to the processor's commands, its own command messages, play-position requests,
// its timers and the changes of the track's song and history.

#include <algorithm>

#include "app/editor/editor_command_actions.h"
#include "app/track/processor_command_ids.h"
#include "app/services/installer_download.h"
#include "app/panels/control_panel.h"
#include "app/panels/progress_component.h"
#include "app/panels/panel_controller.h"

// Keeps the editor's views in line with the processor, the song and the work running in the
// background. Posted commands arrive here, timers poll rendering, freezing and the installer
// download, and change broadcasts from the score and the undo history run the score check or the
// state callback. Position updates are gathered by a timer into RefreshInfoPanels. Notices and
// failures leave through SendMessageToStatusBar.
void PanelController::handleCommandMessage(int commandId) {
  switch (commandId) {
    case ProcessorCommandIDs::UPDATE_POSITION:
      // Position updates arrive once per audio block; one refresh serves all within the interval.
      if (!isTimerRunning(INFO_REFRESH_TIMER)) startTimer(INFO_REFRESH_TIMER, info_refresh_interval_ms_);
      break;
    case ProcessorCommandIDs::REFRESH_INFO_PANELS: RefreshInfoPanels(true); break;
    case ProcessorCommandIDs::UPDATE_PLAY_STATE:
      // The effect derives its whole mode again, since the transport is one of its inputs. The
      // song editor only updates the control panel and switches editing on or off.
      if (effect_) {
        ChangePluginMode();
        repaint();
        break;
      }
      control_panel_->ChangePluginMode();
      ApplyPlayState();
      break;
    case ProcessorCommandIDs::UPDATE_SPEAKER_LIST:
    case ProcessorCommandIDs::IMAGE_DOWNLOADED: speaker_selection_box_->UpdateSpeakerList(speakers_); break;
    case ProcessorCommandIDs::VOICE_DOWNLOADED:
      SendMessageToStatusBar(StatusBar::MESSAGE_INFORMATION,
                             juce::translate("Voice downloaded : ") + download_manager_.GetLastFinishedVoiceText());
      speaker_selection_box_->UpdateSpeakerList(speakers_);
      break;
    case ProcessorCommandIDs::TRACK_UNLOCKED:
      // Set without notification, as the button merely has to show what has already happened; its
      // listeners must not take this for a click.
      control_panel_->freeze_button_.setToggleState(false, juce::dontSendNotification);
      SendMessageToStatusBar(StatusBar::MESSAGE_INFORMATION, juce::translate("Track was unlocked."));
      break;
    case ProcessorCommandIDs::SYNTHESIS_FAILED:
      SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, juce::translate("Failed to synthesize."));
      break;
    case ProcessorCommandIDs::VOICE_LOAD_FAILED:
      // No voice is shown as selected after a failed load.
      speaker_selection_box_->UpdateSelectedVoice(std::nullopt);
      SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, juce::translate("Failed to load voice."));
      break;
    case STOP_RENDERING: singer_.Stop(); break;
    case CANCEL_FREEZING:
      // Synthesis is stopped before the track is unlocked, so the song does not open for editing
      // while the freeze is still being rendered.
      singer_.Stop();
      singer_.Unlock();
      control_panel_->freeze_button_.setToggleState(false, juce::dontSendNotification);
      break;
    case CANCEL_INSTALLER_DOWNLOAD: CancelInstallerDownload(); break;
    default: break;
  }
}

void PanelController::ApplyPlayState() { SetEditingEnabled(plugin_status_->GetTransportState() != PluginStatus::HOST_RECORDING); }

// The flag tells the main panel whether to bring the play position into view: true for a requested
// refresh, false for the periodic one from the timer.
void PanelController::RefreshInfoPanels(bool bringPositionIntoView) {
  control_panel_->UpdateInfoPanelStatus();
  main_panel_->UpdateInfoPanelStatus(bringPositionIntoView);
  repaint();
}

void PanelController::CancelInstallerDownload() {
  if (installer_download_ == nullptr) return;
  // Read before the reset, because the location is asked of the task and the task is gone
  // afterwards. The file is deleted last, when the task can no longer write to it.
  const juce::File target = installer_download_->getTargetLocation();
  // Destroying the task cancels it; what it wrote so far goes with it.
  installer_download_.reset();
  target.deleteFile();
}

void PanelController::PlayPositionChanged(double seconds) {
  // Ignored by the status while the host plays or records: the position is the host's then.
  plugin_status_->UpdatePositionFromEditor(seconds);
  postCommandMessage(ProcessorCommandIDs::REFRESH_INFO_PANELS);
  // Without an ARA view there is no host playback to move, and even with one the host may offer no
  // playback controller.
  if (ara_editor_view_ == nullptr) return;
  if (dwara::ARAHostPlaybackController* host = ara_editor_view_->getDocumentController().getHostPlaybackController())
    host->requestSetPlaybackPosition(seconds);
}

void PanelController::timerCallback(int timerId) {
  switch (timerId) {
    case RENDER_PROGRESS_TIMER:
      // Freeze state 1 keeps the progress display going, as does rendering to a file. Once neither
      // holds, the timer ends itself, and the freeze button lights only for state 2, so a
      // cancelled or failed freeze leaves it off.
      if (singer_.IsRenderingToFile() || singer_.GetFreezeState() == 1) {
        // The count is signed and the progress is not: without the lower limit of 0, a value of -1
        // would become a huge number in the cast.
        progress_panel_->SetProgress(static_cast<size_t>(std::max<std::int64_t>(0, singer_.GetSynthesizedSampleCount())));
      } else {
        stopTimer(RENDER_PROGRESS_TIMER);
        control_panel_->freeze_button_.setToggleState(singer_.GetFreezeState() == 2, juce::dontSendNotification);
        HideProgressPanel();
      }
      repaint();
      break;
    case FOCUS_TIMER:
      // Leaves the timer running, so the focus is tried again at the next tick until the editor is
      // on screen. After that it is taken once.
      if (!isShowing()) return;
      stopTimer(FOCUS_TIMER);
      grabKeyboardFocus();
      break;
    case DOWNLOAD_PROGRESS_TIMER: {
      // The download runs on its own thread: its progress is read through the consistent view.
      const InstallerDownloadState download =
          installer_download_ != nullptr ? ReadInstallerDownload(*installer_download_) : InstallerDownloadState{};
      // A missing task ends the display just like a finished one, which also covers a download
      // cancelled between two ticks. Only a task that still exists has a file to reveal.
      if (installer_download_ == nullptr || download.finished) {
        stopTimer(DOWNLOAD_PROGRESS_TIMER);
        HideProgressPanel();
        if (installer_download_ != nullptr) {
          // The location is read from the task, so the file must be revealed before the reset.
          reveal_file_(installer_download_->getTargetLocation());
          installer_download_.reset();
        }
      } else {
        progress_panel_->SetProgress(static_cast<size_t>(std::max<juce::int64>(0, download.downloaded)));
      }
      repaint();
      break;
    }
    case INFO_REFRESH_TIMER:
      // Stopped at its first tick, so it fires once per start. The next position update starts it
      // again, and without updates nothing is redrawn.
      stopTimer(INFO_REFRESH_TIMER);
      RefreshInfoPanels(false);
      break;
    default: break;
  }
}

void PanelController::changeListenerCallback(juce::ChangeBroadcaster* source) {
  if (source == &singer_.GetScore()) {
    CheckScore();
  } else if (source == &singer_.GetUndoManager()) {
    // After a change of the history the keyboard focus returns to the controller. The last call
    // makes the command manager ask again for the state of its commands, such as whether undo is
    // possible.
    grabKeyboardFocus();
    UpdatePluginState();
    command_manager_.commandStatusChanged();
  }
}

// Warns about notes in the first bar but leaves them in place. The lyric editor is then pointed at
// the score again with the current number of events, since a change may have added or removed
// notes.
void PanelController::CheckScore() {
  const Score& score = singer_.GetScore();
  if (EditorCommandActions::HasNoteInFirstBar(score))
    SendMessageToStatusBar(StatusBar::MESSAGE_WARNING,
                           juce::translate("The notes in the first bar will not play. Please make changes."));
  EditorCommandActions::RetargetLyricEditor(*lyric_editor_, main_panel_->note_editor_,
                                            score.note_track_.events_.getNumChildren());
}

void PanelController::SendMessageToStatusBar(StatusBar::MessageType type, const juce::String& text) {
  status_bar_.SetMessage(type, text);
}

void PanelController::UpdatePluginState() {
  // The callback is optional; calling an empty std::function would throw.
  if (plugin_state_changed_callback_) plugin_state_changed_callback_();
}
