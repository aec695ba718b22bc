/*
 * Carries out the application commands of the main component. A command enters through perform,
 * which drops rapid repeats and hands the rest to the track panel, the audio controller or a
 * helper below. Fast-forward and rewind work in two stages: perform starts a timer for one
 * direction, and Wind moves the play position on a tick until the keyboard no longer shows the key
 * held. Undo and redo share one path that decides whether the audio graph is suspended around the
 * step. The const queries near the end read the status of the shown singer editor and answer false
 * when there is none.
 */
#include "app/document/host_tags.h"
#include "app/editor/application_command_ids.h"
#include "app/editor/version_info_content.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "app/services/config.h"
#include "standalone/arrangement/editor_panel.h"
#include "standalone/arrangement/singer_editor.h"
#include "standalone/arrangement/track_panel.h"
#include "standalone/shell/main_component.h"

namespace {

using namespace ApplicationCommandIDs;

// Commands closer together than this are taken as one repeated press.
constexpr std::int64_t REPEAT_FILTER_MS = 10;
// The fast-forward and rewind timers tick at this interval while their key is held.
constexpr int WIND_INTERVAL_MS = 2;
constexpr int VERSION_WINDOW_WIDTH = 300;
constexpr int VERSION_WINDOW_HEIGHT = 200;

// A command invoked directly also arrives with isKeyDown false, so the flag is tested first: only
// commands that asked for key-up callbacks can have a release.
bool IsKeyRelease(const juce::ApplicationCommandTarget::InvocationInfo& info) {
  return (info.commandFlags & juce::ApplicationCommandInfo::wantsKeyUpDownCallbacks) != 0 && !info.isKeyDown;
}

}  // namespace

void MainComponent::perform(const juce::ApplicationCommandTarget::InvocationInfo& info) {
  const std::int64_t now = Now();
  // The gap is measured from the last command that ran, because a dropped one returns before the
  // fields at the end are updated. With the same command at 1000, 1006 and 1011 ms, the second is
  // dropped (6 < 10) and the third runs (11). A release passes however soon it follows its press,
  // since it has to reach stopTimer below.
  if (info.commandID == last_command_id_ && now - last_command_time_ < REPEAT_FILTER_MS && !IsKeyRelease(info)) {
    return;
  }
  switch (info.commandID) {
    case DELETE:
      if (track_panel_ != nullptr) track_panel_->GetEventDisplayArea().GetContent().DeleteSelectedEvent();
      break;
    case UNDO:
      UndoOrRedo(false);
      break;
    case REDO:
      UndoOrRedo(true);
      break;
    case SAVE:
      SaveProjectFile(false);
      break;
    case SAVE_AS:
      SaveProjectFile(true);
      break;
    case NEW_PROJECT:
    case OPEN: {
      // The callback holds a SafePointer and tests it first, so an answer that arrives after this
      // component is gone does nothing.
      const juce::Component::SafePointer<MainComponent> self(this);
      const bool open = info.commandID == OPEN;
      ConfirmToExecute([self, open](bool proceed) {
        if (self == nullptr || !proceed) return;
        if (open) {
          self->LoadProjectFile();
        } else {
          self->ResetProject();
        }
      });
      break;
    }
    case PLAY:
      audio_controller_->TransportPlay(!audio_controller_->IsPlaying(), juce::sendNotification);
      break;
    case STOP:
      // Stop has two stages: while playing it halts the transport where it is, and when already
      // stopped it moves the position back to 0.0.
      if (audio_controller_->IsPlaying()) {
        audio_controller_->TransportPlay(false, juce::sendNotification);
      } else {
        audio_controller_->SetPlayPosition(0.0);
      }
      break;
    case RETURN_TO_ZERO:
      audio_controller_->SetPlayPosition(0.0);
      break;
    case RETURN_TO_START_POSITION: {
      Config& config = Config::GetInstance();
      config.SetToReturnToStartPosition(!config.GetToReturnToStartPosition());
      break;
    }
    case LOOP: {
      const juce::Optional<juce::AudioPlayHead::PositionInfo> position = audio_controller_->GetPlayHead().getPosition();
      if (position.hasValue() && position->getIsLooping()) {
        audio_controller_->TransportLoop(false, juce::sendNotification);
      } else {
        const juce::Range<double> range = audio_controller_->GetLoopRange();
        // An empty range cannot be looped: a range from 4.0 to 4.0 sends false, one from 4.0 to
        // 8.0 sends true. A missing play position counts as not looping and also ends up here.
        audio_controller_->TransportLoop(range.getStart() != range.getEnd(), juce::sendNotification);
      }
      break;
    }
    case FAST_FORWARD:
    case REWIND: {
      const int timer = info.commandID == FAST_FORWARD ? FAST_FORWARD_TIMER : REWIND_TIMER;
      // One direction at a time: a key-down of either ends the other's wind.
      stopTimer(timer == FAST_FORWARD_TIMER ? REWIND_TIMER : FAST_FORWARD_TIMER);
      // The key-up comes through this same case with isKeyDown false and takes the stopping
      // branch, as does a key-down during an export.
      if (info.isKeyDown && !IsExporting()) {
        startTimer(timer, WIND_INTERVAL_MS);
      } else {
        stopTimer(timer);
      }
      break;
    }
    case MOVE_FORWARD_MEASURE:
      MoveOneMeasure(true);
      break;
    case MOVE_BACK_MEASURE:
      MoveOneMeasure(false);
      break;
    case ZOOM_IN_HORIZONTAL_ON_TIMELINE:
    case ZOOM_OUT_HORIZONTAL_ON_TIMELINE:
    case ZOOM_IN_VERTICAL_ON_TIMELINE:
    case ZOOM_OUT_VERTICAL_ON_TIMELINE:
      ZoomTimeline(info.commandID);
      break;
    default:
      break;
  }
  // Every command that passed the filter gets here, even one without a case. The stored time is
  // the one read on entry, so after a command that took 50 ms the next one is already outside the
  // 10 ms window.
  last_command_id_ = info.commandID;
  last_command_time_ = now;
}

// Does nothing when there is no step to take. The descriptions are read before the step, because
// taking it moves the undo manager on and they would then name a different one.
void MainComponent::UndoOrRedo(bool redo) {
  juce::UndoManager& undo = audio_controller_->GetUndoManager();
  if (!(redo ? undo.canRedo() : undo.canUndo())) return;
  if (crash_reporter_ != nullptr) {
    crash_reporter_->AddBreadcrumb(false, redo ? "Redo : " + undo.getRedoDescription()
                                               : "Undo : " + undo.getUndoDescription());
  }
  juce::AudioProcessorGraph& graph = audio_controller_->GetGraph();
  // While the song plays in real time an edit's step leaves the graph running: the singer tracks' blocks never
  // wait for their engines and play what the engines held for the change. A load's step still holds it back.
  const bool singOn = audio_controller_->IsPlaying() && !graph.isNonRealtime() &&
                      !IsLoadStep(redo ? undo.getRedoDescription() : undo.getUndoDescription());
  if (!singOn) graph.suspendProcessing(true);
  const bool done = TakeUndoStep(undo, redo, [this] { return audio_controller_->TakeRefusedStep(); });
  // A failed step is reported without returning, because the calls below must still run or a graph
  // suspended above would stay suspended.
  if (!done) {
    if (crash_reporter_ != nullptr) crash_reporter_->AddBreadcrumb(true, redo ? "Failed to redo" : "Failed to undo");
    SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, juce::translate(redo ? "Failed to redo." : "Failed to undo."));
  }
  audio_controller_->ExecuteHeavyProcessWhileSuspending();
  // suspendProcessing sets a flag and does not count calls, so this one call resumes the graph and
  // changes nothing if it was left running.
  graph.suspendProcessing(false);
}

// Moves by the measure length at the current position when the grid mode is 1, otherwise by one
// second. If that length is 2.0, the move is +2.0 or -2.0; going back uses the same length as
// going forward.
void MainComponent::MoveOneMeasure(bool forward) {
  const juce::Optional<juce::AudioPlayHead::PositionInfo> position = audio_controller_->GetPlayHead().getPosition();
  const double seconds = position.hasValue() ? position->getTimeInSeconds().orFallback(0.0) : 0.0;
  const bool bars = track_panel_ != nullptr && track_panel_->GetEventDisplayArea().GetGridMode() == 1;
  const double step = bars ? audio_controller_->GetMeasureLength(seconds) : 1.0;
  audio_controller_->MovePosition(forward ? step : -step);
}

// One tick of a wind. The export check is repeated here so that an export beginning during a wind
// also ends it.
void MainComponent::Wind(int timer) {
  const bool forward = timer == FAST_FORWARD_TIMER;
  // The key-up that ends a wind can be lost (a menu or dialog takes the keyboard, or the key reads as held after
  // text input), so each tick looks at the keyboard itself.
  if (IsExporting() || !IsWindKeyHeld(forward ? FAST_FORWARD : REWIND)) {
    stopTimer(timer);
    return;
  }
  audio_controller_->MovePosition(forward ? WIND_STEP_SECONDS : -WIND_STEP_SECONDS);
}

// True while a key mapped to this command is down and none mapped to the opposite command is. With
// both directions held it is false for either, so the running wind stops. Without key mappings it
// is false as well.
bool MainComponent::IsWindKeyHeld(juce::CommandID command) const {
  const juce::KeyPressMappingSet* mappings = command_manager_.getKeyMappings();
  if (mappings == nullptr) return false;
  const auto anyHeld = [&](juce::CommandID of) {
    for (const juce::KeyPress& key : mappings->getKeyPressesAssignedToCommand(of)) {
      // X11 gives the media keys no key code, so the keyboard's state cannot tell whether one is held: only the
      // other keys mapped to the command keep a wind going.
      const int code = key.getKeyCode();
      if (code == juce::KeyPress::fastForwardKey || code == juce::KeyPress::rewindKey) continue;
      if (key_state_(key)) return true;
    }
    return false;
  };
  return anyHeld(command) && !anyHeld(command == FAST_FORWARD ? REWIND : FAST_FORWARD);
}

void MainComponent::ZoomTimeline(juce::CommandID command) {
  if (track_panel_ == nullptr) return;
  // The sliders clamp to their ranges; the view follows their change notifications.
  juce::Slider& horizontal = track_panel_->GetEventDisplayArea().GetScaleBar();
  juce::Slider& vertical = track_panel_->GetVerticalScaleBar();
  switch (command) {
    case ZOOM_IN_HORIZONTAL_ON_TIMELINE:
      // Horizontal zoom multiplies while vertical zoom adds or subtracts one slider interval.
      // Before the slider's own rounding and limits, 100 zooms in to 120, and zooming out from
      // there gives 96.
      horizontal.setValue(horizontal.getValue() * 1.2, juce::sendNotificationAsync);
      break;
    case ZOOM_OUT_HORIZONTAL_ON_TIMELINE:
      horizontal.setValue(horizontal.getValue() * 0.8, juce::sendNotificationAsync);
      break;
    case ZOOM_IN_VERTICAL_ON_TIMELINE:
      // The vertical bar runs the other way: a smaller value is the closer view, so zooming in
      // subtracts.
      vertical.setValue(vertical.getValue() - vertical.getInterval(), juce::sendNotificationAsync);
      break;
    case ZOOM_OUT_VERTICAL_ON_TIMELINE:
      vertical.setValue(vertical.getValue() + vertical.getInterval(), juce::sendNotificationAsync);
      break;
    default:
      break;
  }
}

// Null when there is no editor panel or when its editor is not a SingerEditor, so callers must
// test the result. The pointer is borrowed.
const SingerPanelController* MainComponent::ShownSingerController() const {
  if (editor_panel_ == nullptr) return nullptr;
  const auto* editor = dynamic_cast<const SingerEditor*>(editor_panel_->GetEditor());
  return editor != nullptr ? editor->GetController() : nullptr;
}

bool MainComponent::IsMainPanel(int panel) const {
  const SingerPanelController* controller = ShownSingerController();
  return controller != nullptr && controller->control_panel_status_.main_panel_ == panel;
}

bool MainComponent::IsSelectedEditingTool(size_t tool) const {
  const SingerPanelController* controller = ShownSingerController();
  // The sign is tested before the cast, since -1 as a size_t would become the largest value
  // instead of meaning no match.
  return controller != nullptr && controller->control_panel_status_.edit_tool_ >= 0 &&
         static_cast<size_t>(controller->control_panel_status_.edit_tool_) == tool;
}

void MainComponent::ShowVersionInformation() {
  auto content = std::make_unique<VersionInfoContent>(VersionInformationText(HOST_APPLICATION_NAME),
                                                      DEFAULT_LICENSE_DIR().getFullPathName());
  content->setSize(VERSION_WINDOW_WIDTH, VERSION_WINDOW_HEIGHT);
  juce::DialogWindow::LaunchOptions options;
  // The launch options take ownership of the released content, which was sized beforehand because
  // the dialog takes its size from it.
  options.content.setOwned(content.release());
  options.dialogTitle = TRANS("Version information");
  options.dialogBackgroundColour = getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
  options.escapeKeyTriggersCloseButton = true;
  options.resizable = false;
  options.componentToCentreAround = this;
  about_window_ = message_boxes_->LaunchDialog(options, [](int) {});
}
