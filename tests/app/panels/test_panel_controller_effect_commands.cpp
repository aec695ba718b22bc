// The effect editor's panel controller: the processor's commands, play-position requests and the transport,
// measure and tuning commands.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "app/track/processor_command_ids.h"
#include "app/lanes/tuning_pitch_content.h"
#include "app/symbols/edit_measures_settings_component.h"
#include "app/panels/dialog_base_panel.h"
#include "tests/app/panels/effect_panel_rig.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_plugin_status_fixtures.h"
#include "tests/support/dw_track_change_recorder.h"

namespace {

using dwtest::Note;

// A download that is never started: it only says where it writes and whether it was released.
class HeldDownload : public juce::URL::DownloadTask {
 public:
  // The flag is held by reference and written in the destructor, so it must outlive the task.
  // targetLocation is set here because no real download is there to fill it in.
  HeldDownload(const juce::File& target, bool& released) : released_(released) { targetLocation = target; }
  ~HeldDownload() override { released_ = true; }

 private:
  bool& released_;
};

class EffectProcessorCommandsTest : public dwtest::EffectPanelTest {
 protected:
  // What the processor's commands can change.
  struct Seen {
    // One value per effect a command may have, so that two of these can be compared before and
    // after. A new field also needs an entry in Look() and a line in ExpectSeen, or it goes
    // unchecked.
    juce::String time;
    juce::String status;
    StatusBar::MessageType type;
    bool freeze_on;
    bool freeze_enabled;
    bool refresh_pending;
    bool voice_selected;
    size_t stops;
    int freeze_state;
    bool download_running;
    bool download_file;
  };

  Seen Look() {
    // The values are matched to the fields of Seen by position. Neighbouring bools such as
    // freeze_on and freeze_enabled would swap without a compile error if the order here differed.
    return {Bar().time_value_.getText(),
            StatusText(),
            StatusType(),
            Bar().freeze_button_.getToggleState(),
            Bar().freeze_button_.isEnabled(),
            controller_->isTimerRunning(PanelController::INFO_REFRESH_TIMER),
            controller_->speaker_selection_box_->GetSelectedVoice().has_value(),
            dwtest::FakeEngine::Get().Calls("Stop").size(),
            singer_->GetFreezeState(),
            controller_->installer_download_ != nullptr,
            download_target_.existsAsFile()};
  }

  static void ExpectSeen(const Seen& actual, const Seen& expected) {
    // Fields are compared one by one, so a failure names the part that changed.
    EXPECT_EQ(actual.time, expected.time);
    EXPECT_EQ(actual.status, expected.status);
    EXPECT_EQ(actual.type, expected.type);
    EXPECT_EQ(actual.freeze_on, expected.freeze_on);
    EXPECT_EQ(actual.freeze_enabled, expected.freeze_enabled);
    EXPECT_EQ(actual.refresh_pending, expected.refresh_pending);
    EXPECT_EQ(actual.voice_selected, expected.voice_selected);
    EXPECT_EQ(actual.stops, expected.stops);
    EXPECT_EQ(actual.freeze_state, expected.freeze_state);
    EXPECT_EQ(actual.download_running, expected.download_running);
    EXPECT_EQ(actual.download_file, expected.download_file);
  }

  // voice_root_ belongs to the base fixture, which is constructed first, so it can be used in this
  // initializer.
  juce::File download_target_ = voice_root_.getChildFile("Setup.run");
};

TEST_F(EffectProcessorCommandsTest, EachCommandChangesOnlyItsOwnPart) {
  struct Case {
    // A case describes its effect as an edit of the state seen before the command. Fields that the
    // edit leaves alone are expected to stay as they were, which is how side effects are caught. A
    // null change, as for 65539, means nothing may differ.
    int command;
    // Applied to what was seen before: what must be seen after.
    std::function<void(Seen&, EffectProcessorCommandsTest&)> change;
    // Runs before the first look, so the state it sets up counts as the starting point and not as
    // an effect of the command.
    std::function<void(EffectProcessorCommandsTest&)> prepare = nullptr;
  };
  using T = EffectProcessorCommandsTest;
  // Builds the edit for commands that do nothing but write a status message. Type and text are
  // captured by value, because the returned lambda runs after this call has ended.
  const auto status = [](StatusBar::MessageType type, const char* text) {
    return [type, text](Seen& seen, T&) {
      seen.type = type;
      seen.status = text;
    };
  };
  const Case cases[] = {
      // Position updates only arm the one-shot refresh.
      {ProcessorCommandIDs::UPDATE_POSITION, [](Seen& s, T&) { s.refresh_pending = true; }},
      {ProcessorCommandIDs::REFRESH_INFO_PANELS, [](Seen& s, T&) { s.time = "001:15.500"; }},
      {ProcessorCommandIDs::STATE_LOADED, nullptr},
      {ProcessorCommandIDs::MUSICAL_CONTEXT_CHANGED, nullptr},
      {ProcessorCommandIDs::TEMPO_SYNC_CHANGED, nullptr},
      {ProcessorCommandIDs::UPDATE_PLAY_STATE, [](Seen& s, T&) { s.freeze_enabled = false; },
       [](T& t) { t.SetState(PluginStatus::HOST_PLAYING, 75.5); }},
      {ProcessorCommandIDs::VOICE_DOWNLOADED,
       [](Seen& s, T& t) {
         // The expected text is read from the download list when the edit runs, so it follows
         // whatever that list reports as the last finished voice.
         s.type = StatusBar::MESSAGE_INFORMATION;
         s.status = "Voice downloaded : " + t.downloads_->GetLastFinishedVoiceText();
       }},
      {ProcessorCommandIDs::TRACK_UNLOCKED,
       [&](Seen& s, T& t) {
         status(StatusBar::MESSAGE_INFORMATION, "Track was unlocked.")(s, t);
         s.freeze_on = false;
       }},
      {ProcessorCommandIDs::SYNTHESIS_FAILED, status(StatusBar::MESSAGE_ERROR, "Failed to synthesize.")},
      {ProcessorCommandIDs::VOICE_LOAD_FAILED,
       [&](Seen& s, T& t) {
         status(StatusBar::MESSAGE_ERROR, "Failed to load voice.")(s, t);
         s.voice_selected = false;
       }},
      {PanelController::STOP_RENDERING, [](Seen& s, T&) { ++s.stops; }},
      {PanelController::CANCEL_FREEZING,
       [](Seen& s, T&) {
         // Stops are counted relative to the first look, because the fake engine's call list may
         // already hold earlier entries. Cancelling a freeze has to stop the engine, release the
         // button and return the freeze state to 0.
         ++s.stops;
         s.freeze_on = false;
         s.freeze_state = 0;
       },
       [](T& t) { dwtest::FreezeOnFile(*t.singer_, std::vector<float>(64, 0.1f)); }},
      {PanelController::CANCEL_INSTALLER_DOWNLOAD,
       [](Seen& s, T&) {
         s.download_running = false;
         s.download_file = false;
       }},
      {65539, nullptr},
  };
  VoiceInformation_V2 voice;
  voice.name = "ann.dat";
  voice.version = "1.0";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Each pass gets a fresh singer. The controller of the previous pass was dropped at the end of
    // the loop body, so none is left working on the singer being replaced.
    singer_ = std::make_unique<dwtest::TestSinger>(reporter_, TrackVariant::EFFECT);
    singer_->excitation_mode_ = false;
    // The controller is built at 0.0 s and the position then moves to 75.5 s without a refresh.
    // The display is therefore out of date, and a command that refreshes it shows up as a change
    // to "001:15.500", one minute and 15.5 seconds.
    SetState(PluginStatus::STOPPED, 0.0);
    PanelController& controller = MakeEffect();
    SetState(PluginStatus::STOPPED, 75.5);
    // The button is switched on without notification, so no freeze is started. It only gives the
    // commands that release it something to change.
    Bar().freeze_button_.setToggleState(true, juce::dontSendNotification);
    controller.speaker_selection_box_->SetSelectedVoice(voice);
    // Declared outside the controller and still alive when controller_ is reset below, since the
    // held download writes to it on destruction.
    bool released = false;
    ASSERT_TRUE(download_target_.replaceWithText("partial"));
    controller.installer_download_ = std::make_unique<HeldDownload>(download_target_, released);
    if (c.prepare) c.prepare(*this);

    // Taken after all preparation and directly before the command, so the command is the only
    // thing between the two looks.
    Seen expected = Look();
    if (c.change) c.change(expected, *this);
    controller.handleCommandMessage(c.command);
    ExpectSeen(Look(), expected);
    // Checked before controller_.reset(), which destroys a download that is still held and would
    // set the flag in every case.
    EXPECT_EQ(released, !expected.download_running);
    controller_.reset();
  }
}

TEST_F(EffectProcessorCommandsTest, PositionUpdatesWithinTheIntervalRefreshOnce) {
  PanelController& controller = MakeEffect();
  SetState(PluginStatus::HOST_PLAYING, 75.5);
  controller.handleCommandMessage(ProcessorCommandIDs::UPDATE_POSITION);
  controller.handleCommandMessage(ProcessorCommandIDs::UPDATE_POSITION);
  ASSERT_TRUE(controller.isTimerRunning(PanelController::INFO_REFRESH_TIMER));
  EXPECT_EQ(controller.getTimerInterval(PanelController::INFO_REFRESH_TIMER), 40);
  // The callback is called directly instead of waiting 40 ms, which keeps the test independent of
  // real time. It has to stop its own timer, otherwise the refresh would repeat.
  controller.timerCallback(PanelController::INFO_REFRESH_TIMER);
  EXPECT_EQ(Bar().time_value_.getText(), "001:15.500");
  EXPECT_FALSE(controller.isTimerRunning(PanelController::INFO_REFRESH_TIMER)) << "one refresh for both";
}

TEST_F(EffectProcessorCommandsTest, PlayPositionRequestsMoveTheStatusUnlessTheHostPlays) {
  for (const bool view : {false, true}) {
    for (const std::int64_t state : {PluginStatus::STOPPED, PluginStatus::HOST_PLAYING, PluginStatus::EDITOR_PLAYING}) {
      SCOPED_TRACE(testing::Message() << "state " << state << " view " << view);
      SetState(state, 1.0);
      // Requests from the previous pass are removed, so the comparison below sees those of this
      // pass alone.
      ara_host_.playback_controller.requests.clear();
      MakeEffect(view);
      controller_->PlayPositionChanged(12.5);
      // While the host plays it owns the position, so the status keeps 1.0 s. When stopped or
      // playing in the editor it takes over 12.5 s.
      const bool moved = state != PluginStatus::HOST_PLAYING;
      EXPECT_EQ(status_.GetPositionSeconds(), moved ? 12.5 : 1.0);
      {
        // Seconds and samples must move together: at 48 kHz, 12.5 s is 600000 samples and 1.0 s is
        // 48000.
        EXPECT_EQ(*status_.GetPosition().getTimeInSamples(), moved ? 600000 : 48000);
      }
      // The display is refreshed by a posted message, so the old time would still be shown without
      // running the message queue.
      dwtest::DispatchPendingMessages();
      EXPECT_EQ(Bar().time_value_.getText(), moved ? "000:12.500" : "000:01.000") << "the posted refresh arrived";
      // The locate request depends on the view argument alone. With it the host is asked even
      // while it plays, although the local status does not move then.
      EXPECT_EQ(ara_host_.playback_controller.requests,
                view ? std::vector<std::string>{"locate 12.500000"} : std::vector<std::string>{});
      controller_.reset();
    }
  }
}

class EffectApplicationCommandsTest : public dwtest::EffectPanelTest {};

TEST_F(EffectApplicationCommandsTest, MeasuresAreInsertedOnlyWhileStopped) {
  struct Case {
    std::int64_t state;
    std::optional<double> seconds;
    int command;
    // The count the dialog confirms (26 only).
    int count;
    // Start ticks of the two notes afterwards, from 3840 and 11520. One measure is 3840 ticks, so
    // command 25 at tick 8640 moves just the second note, to 15360. Two measures from command 26
    // give 11520 + 7680 = 19200, and at tick 0 both notes move.
    std::vector<int> clocks;
  };
  // 4.5 s at 120 bpm is tick 8640, inside the third measure; without a valid time the tick is 0.
  const Case cases[] = {
      {PluginStatus::STOPPED, 4.5, 25, 0, {3840, 15360}},
      {PluginStatus::STOPPED, std::nullopt, 25, 0, {7680, 15360}},
      {PluginStatus::HOST_PLAYING, 4.5, 25, 0, {3840, 11520}},
      {PluginStatus::EDITOR_PLAYING, 4.5, 25, 0, {3840, 11520}},
      {PluginStatus::STOPPED, 4.5, 26, 2, {3840, 19200}},
      {PluginStatus::STOPPED, std::nullopt, 26, 1, {7680, 15360}},
      {PluginStatus::STOPPED, 4.5, 26, 0, {3840, 11520}},
      {PluginStatus::HOST_PLAYING, 4.5, 26, 1, {3840, 11520}},
      {PluginStatus::EDITOR_PLAYING, 4.5, 26, 1, {3840, 11520}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << c.command << " state " << c.state << " count " << c.count);
    singer_ = std::make_unique<dwtest::TestSinger>(reporter_, TrackVariant::EFFECT);
    ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(3840, 960, "la"), nullptr));
    ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(11520, 960, "li"), nullptr));
    KnowSongEnd();
    SetState(c.state, c.seconds);
    if (!c.seconds.has_value()) {
      // The time is removed from the host position itself, so the command meets a position without
      // seconds and not one at 0.0.
      EditHostPosition(status_, [](juce::AudioPlayHead::PositionInfo& position) { position.setTimeInSeconds(juce::nullopt); });
    }
    PanelController& controller = MakeEffect();
    Invoke(c.command);
    auto* dialog = dynamic_cast<EditMeasuresSettingsComponent*>(controller.dialog_panel_->Content());
    // Command 26 asks for a count first, but only while stopped. Command 25 inserts at once and
    // must not open the dialog.
    EXPECT_EQ(dialog != nullptr, c.command == 26 && c.state == PluginStatus::STOPPED);
    if (dialog != nullptr) {
      EXPECT_EQ(dialog->confirmButton.getButtonText(), "Insert");
      // The callback is called directly in place of a button click. A count of 0 still closes the
      // dialog but leaves the notes where they were.
      dialog->onConfirm(c.count);
      EXPECT_FALSE(controller.dialog_panel_->isVisible());
    }
    EXPECT_EQ(NoteClocks(), c.clocks);
    // Being refused during playback is silent: the notes stay and no message appears.
    EXPECT_TRUE(StatusText().isEmpty());
    controller_.reset();
  }
}

TEST_F(EffectApplicationCommandsTest, TransportCommandsPostTheirRefresh) {
  singer_->excitation_mode_ = false;
  MakeEffect();
  // Play toggles between the editor playing and stopped; the posted play state re-derives the controls.
  Invoke(48);
  EXPECT_EQ(State(), PluginStatus::EDITOR_PLAYING);
  // The toggle changes the play state at once, but the freeze button follows only when the posted
  // message has been handled.
  dwtest::DispatchPendingMessages();
  EXPECT_FALSE(Bar().freeze_button_.isEnabled());
  Invoke(48);
  EXPECT_EQ(State(), PluginStatus::STOPPED);
  dwtest::DispatchPendingMessages();
  EXPECT_TRUE(Bar().freeze_button_.isEnabled());

  // Return to zero moves the editor's position; while the host plays it only refreshes the display.
  struct Case {
    std::int64_t state;
    double seconds;
    const char* shown;
  };
  // Both cases start at 3.0 s, so the shown time tells them apart: zero if the position moved,
  // three seconds if it was only displayed again.
  const Case cases[] = {{PluginStatus::STOPPED, 3.0, "000:00.000"}, {PluginStatus::HOST_PLAYING, 3.0, "000:03.000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    SetState(c.state, c.seconds);
    Invoke(50);
    dwtest::DispatchPendingMessages();
    EXPECT_EQ(Bar().time_value_.getText(), c.shown);
  }
}

TEST_F(EffectApplicationCommandsTest, UndoAndRedoThatFindNothingLeftAreReported) {
  // The history is emptied as the change begins (the track hears of it first), so the undo manager has no step
  // left to take by the time it is asked.
  struct Case {
    int command;
    const char* message;
  };
  for (const Case& c : {Case{4104, "Failed to undo."}, Case{4105, "Failed to redo."}}) {
    SCOPED_TRACE(c.message);
    singer_ = std::make_unique<dwtest::TestSinger>(reporter_, TrackVariant::EFFECT);
    MakeEffect();
    juce::UndoManager& history = singer_->GetUndoManager();
    // The undo manager is passed in, so adding the note leaves a step to undo. The redo case then
    // undoes it to have a step to redo. Without such a step the command would have nothing to
    // begin.
    ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(3840, 960, "la"), &history));
    if (c.command == 4105) {
      ASSERT_TRUE(history.undo());
    }
    {
      // The recorder lives in its own block, so it is gone before the controller is dropped and
      // before the next pass replaces the singer it watches.
      dwtest::TrackChangeRecorder recorder(*singer_);
      recorder.on = [&history](const std::string& notice) {
        if (notice == "before") history.clearUndoHistory();
      };
      Invoke(c.command);
    }
    EXPECT_EQ(StatusType(), StatusBar::MESSAGE_ERROR);
    EXPECT_EQ(StatusText(), c.message);
    controller_.reset();
  }
}

TEST_F(EffectApplicationCommandsTest, TempoSyncSwitchNeedsAMusicalContext) {
  MakeEffect(false, false, false);
  Invoke(51);
  // The first controller must send no request at all. After the second is made, the list holds
  // exactly one entry, false.
  EXPECT_TRUE(host_side_.tempo_sync_requests.empty());
  MakeEffect(false, true, true);
  Invoke(51);
  EXPECT_EQ(host_side_.tempo_sync_requests, std::vector<bool>{false});
}

TEST_F(EffectApplicationCommandsTest, TuningPitchIsOneUndoableChangeWithOrWithoutExcitation) {
  for (const bool excitation : {false, true}) {
    SCOPED_TRACE(excitation);
    singer_ = std::make_unique<dwtest::TestSinger>(reporter_, TrackVariant::EFFECT);
    singer_->LoadVoice();
    singer_->excitation_mode_ = excitation;
    // The shift is the natural logarithm of the pitch relative to 440 Hz. 439.96 Hz is chosen
    // because the dialog shows it as 440.0, so the shown and the stored value differ and can be
    // told apart after the undo.
    singer_->SetVocoderLogF0Shift(std::log(439.96 / 440.0));
    PanelController& controller = MakeEffect();
    juce::UndoManager& history = singer_->GetUndoManager();
    // Steps left by the setup are cleared, so that canUndo() at the end speaks of the tuning
    // change alone.
    history.clearUndoHistory();
    Invoke(55);
    auto* tuning = dynamic_cast<TuningPitchContent*>(controller.dialog_panel_->Content());
    ASSERT_NE(tuning, nullptr);
    EXPECT_TRUE(controller.dialog_panel_->isVisible());
    EXPECT_DOUBLE_EQ(tuning->GetPitch(), 440.0);
    EXPECT_EQ(tuning->GetCaption().getName(), "Label");
    EXPECT_EQ(tuning->GetCaption().getText(), "Tuning Pitch (430.0Hz - 450.0Hz)");

    tuning->GetSlider().setValue(442.0, juce::dontSendNotification);
    // The handler has to read the slider when it is clicked, as the value was set without
    // notification: 442 Hz becomes log(442 / 440), about 0.00454.
    tuning->GetChangeButton().onClick();
    EXPECT_FALSE(controller.dialog_panel_->isVisible());
    EXPECT_FALSE(controller.dialog_panel_->isAlwaysOnTop());
    EXPECT_NEAR(singer_->GetVocoderLogF0Shift(), std::log(442.0 / 440.0), 1e-12);
    ASSERT_TRUE(history.undo());
    // Undo must restore the stored shift for 439.96 Hz, not the 440.0 the dialog displayed, which
    // would give 0.
    EXPECT_NEAR(singer_->GetVocoderLogF0Shift(), std::log(439.96 / 440.0), 1e-12);
    EXPECT_FALSE(history.canUndo()) << "the change was one step";
    controller_.reset();
  }
}

}  // namespace
