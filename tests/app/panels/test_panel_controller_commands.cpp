/*
 * Sends commands to the panel controller by number and checks what they change in the score,
 * transport, tabs, dialogs and status bar; later tests call its timer and change callbacks
 * directly. Most loops build a fresh singer and controller for each case, and reset the controller
 * before the singer it works on is replaced. The status and the host side belong to the fixture
 * and outlive each controller, so tests set or clear them themselves. Effects that travel as
 * posted messages are visible only after DispatchPendingMessages has run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <thread>
#include <cmath>
#include <functional>

#include "app/document/singer_tags.h"
#include "app/document/song_limits.h"
#include "app/track/processor_command_ids.h"
#include "app/lanes/tuning_pitch_content.h"
#include "app/symbols/edit_measures_settings_component.h"
#include "app/panels/dialog_base_panel.h"
#include "app/panels/progress_component.h"
#include "tests/app/panels/panel_controller_rig.h"
#include "app/services/http_download_task.h"
#include "app/services/installer_download.h"
#include "tests/support/dw_loopback_http_server.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_plugin_status_fixtures.h"

namespace {

using dwtest::Note;

// Holds the left mouse button for its lifetime.
class HeldMouseButton {
 public:
  // JUCE keeps the current modifiers in one static value. It is replaced as a whole and put back
  // by the destructor, so a failing check cannot leave the button pressed for later tests.
  HeldMouseButton() : before_(juce::ModifierKeys::currentModifiers) {
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
  }
  ~HeldMouseButton() { juce::ModifierKeys::currentModifiers = before_; }

 private:
  juce::ModifierKeys before_;
};

// Adds nothing to the rig. No voice is loaded here, so tests that need an engine load one
// themselves.
class PanelControllerCommands : public dwtest::PanelControllerTest {};

TEST_F(PanelControllerCommands, HeldMouseButtonBlocksOnlyModeToolTabQuantizeAndTransportCommands) {
  // `prepare` may be null and runs before the button is held. `acted` reads the effect afterwards
  // and is true if the command did its work.
  struct Case {
    int id;
    std::function<void(PanelControllerCommands&)> prepare;
    std::function<bool(PanelControllerCommands&)> acted;
  };
  using T = PanelControllerCommands;
  // Looks the status up through the fixture at each call, because every case has a new controller.
  const auto status = [](T& t) -> ControlPanelStatus& { return t.controller_->control_panel_status_; };
  // The tempo and dynamics lanes start shown, so their commands hide them.
  const Case cases[] = {
      {10, nullptr, [](T& t) { return t.controller_->lyric_button_.getToggleState(); }},
      {12, nullptr, [](T& t) { return t.controller_->property_button_.getToggleState(); }},
      {14, nullptr, [](T& t) { return !t.controller_->tempo_button_.getToggleState(); }},
      {54, nullptr, [](T& t) { return !t.controller_->dynamics_button_.getToggleState(); }},
      {27, [&](T& t) { status(t).SetAsMainPanel(1); }, [&](T& t) { return status(t).main_panel_ == -1; }},
      {33, nullptr, [&](T& t) { return status(t).main_panel_ == 12; }},
      {34, nullptr, [&](T& t) { return status(t).edit_tool_ == 0; }},
      {39, nullptr, [&](T& t) { return status(t).edit_tool_ == 5; }},
      {40, nullptr, [&](T& t) { return status(t).main_panel_ == 1; }},
      {41, nullptr, [&](T& t) { return status(t).main_panel_ == 12; }},
      {46, nullptr, [&](T& t) { return status(t).quantization_.id == 9; }},
      {47, nullptr, [&](T& t) { return status(t).quantization_.id == 7; }},
      {48, nullptr, [](T& t) { return t.State() == PluginStatus::EDITOR_PLAYING; }},
      {49, [](T& t) { t.SetState(PluginStatus::EDITOR_PLAYING); }, [](T& t) { return t.State() == 0; }},
      {50, [](T& t) { t.SetState(0, 3.0); }, [](T& t) { return t.status_.GetPositionSeconds() == 0.0; }},
      {51, nullptr, [](T& t) { return !t.host_side_.tempo_sync_requests.empty(); }},
      {55, nullptr, [](T& t) { return t.controller_->dialog_panel_->isVisible(); }},
      {25, nullptr, [](T& t) { return t.NoteClocks() != std::vector<int>{7680}; }},
  };
  for (const bool held : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "command " << c.id << (held ? " with the mouse held" : ""));
      singer_ = std::make_unique<dwtest::TestSinger>(reporter_, TrackVariant::PLUGIN);
      ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(7680, 960, "la"), nullptr));
      KnowSongEnd();
      SetState(PluginStatus::STOPPED, 0.0);
      // Host tempo is available and followed, otherwise command 51 would have nothing to switch.
      Make(false, true, true);
      if (c.prepare) c.prepare(*this);
      {
        // The button is held only around the command, so it is released again before the result is
        // read.
        std::unique_ptr<HeldMouseButton> mouse = held ? std::make_unique<HeldMouseButton>() : nullptr;
        Invoke(c.id);
      }
      // Commands 27 to 41 and 46 to 50 are refused while the button is held. Thus 48 must not act
      // with the mouse held, while 55 and 25 act either way.
      const bool blocked = (c.id >= 27 && c.id <= 41) || (c.id >= 46 && c.id <= 50);
      EXPECT_EQ(c.acted(*this), !(held && blocked));
      controller_.reset();
      // The host side outlives the controller. A request left from the first round would make
      // command 51 seem to act in the second.
      host_side_.tempo_sync_requests.clear();
    }
  }
}

TEST_F(PanelControllerCommands, TabsWrapAroundTheListAndIgnoreUnlistedPanels) {
  PanelController& controller = Make();
  ControlPanelStatus& status = controller.control_panel_status_;
  // Panel 12 is the last tab and -1 the first, so a step forward with 40 wraps to -1 and a step
  // back with 41 returns to 12.
  status.SetAsMainPanel(12);
  Invoke(40);
  EXPECT_EQ(status.main_panel_, -1);
  Invoke(41);
  EXPECT_EQ(status.main_panel_, 12);
  // Panel 5 is not among the tabs, so there is no neighbour to step to and both commands leave it.
  // The field is written directly to reach that state.
  status.main_panel_ = 5;
  Invoke(40);
  Invoke(41);
  EXPECT_EQ(status.main_panel_, 5);
}

// A measure goes in at the start of the measure that holds the play position. At tick 8640 that
// start is 7680, so the note at 3840 stays and the one at 11520 moves by 3840 to 15360. Without a
// known time it goes in at the song's start and both notes move. While playing or recording
// nothing moves.
TEST_F(PanelControllerCommands, InsertMeasureActsOnlyWhenStoppedAtThePlayPosition) {
  struct Case {
    std::int64_t state;
    std::optional<double> seconds;
    std::vector<int> clocks;
  };
  // 4.5 s at 120 bpm is tick 8640, inside the third measure.
  const Case cases[] = {
      {PluginStatus::STOPPED, 4.5, {3840, 15360}},
      {PluginStatus::STOPPED, std::nullopt, {7680, 15360}},
      {PluginStatus::HOST_PLAYING, 4.5, {3840, 11520}},
      {PluginStatus::HOST_RECORDING, 4.5, {3840, 11520}},
      {PluginStatus::EDITOR_PLAYING, 4.5, {3840, 11520}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    singer_ = std::make_unique<dwtest::TestSinger>(reporter_, TrackVariant::PLUGIN);
    ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(3840, 960, "la"), nullptr));
    ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(11520, 960, "li"), nullptr));
    KnowSongEnd();
    SetState(c.state, c.seconds);
    // The time is removed from the host position itself, so the command meets a position without
    // seconds and not one at zero.
    if (!c.seconds.has_value()) {
      EditHostPosition(status_, [](juce::AudioPlayHead::PositionInfo& position) { position.setTimeInSeconds(juce::nullopt); });
    }
    Make();
    Invoke(25);
    EXPECT_EQ(NoteClocks(), c.clocks);
    controller_.reset();
  }
}

TEST_F(PanelControllerCommands, InsertMeasuresDialogInsertsTheChosenCount) {
  ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(3840, 960, "la"), nullptr));
  KnowSongEnd();
  PanelController& controller = Make();
  Invoke(26);
  auto* dialog = dynamic_cast<EditMeasuresSettingsComponent*>(controller.dialog_panel_->Content());
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(controller.dialog_panel_->isVisible());
  EXPECT_TRUE(controller.dialog_panel_->isAlwaysOnTop());
  EXPECT_EQ(controller.dialog_panel_->getBounds(), controller.getLocalBounds());
  // Two 4/4 measures are 2 x 3840 = 7680 ticks, which takes the note from 3840 to 11520.
  dialog->measureSlider.setValue(2);
  dialog->confirmButton.onClick();
  EXPECT_FALSE(controller.dialog_panel_->isVisible());
  EXPECT_EQ(NoteClocks(), std::vector<int>{11520});

  // A count of 0 inserts nothing; a cancel only hides the panel.
  Invoke(26);
  // The content is fetched again after each opening, because the pointer from the earlier dialog
  // need not be the one now shown.
  dialog = dynamic_cast<EditMeasuresSettingsComponent*>(controller.dialog_panel_->Content());
  ASSERT_NE(dialog, nullptr);
  dialog->onConfirm(0);
  Invoke(26);
  dynamic_cast<EditMeasuresSettingsComponent*>(controller.dialog_panel_->Content())->cancelButton.onClick();
  EXPECT_FALSE(controller.dialog_panel_->isVisible());
  EXPECT_EQ(NoteClocks(), std::vector<int>{11520});
  EXPECT_TRUE(StatusText().isEmpty());
}

// Both insert commands run, one measure each, so the note moves by 7680 to 11520 in every case.
// The tempo mark at 7680 moves along to 15360 unless the host's tempo is both available and
// followed; then it stays. The mark at 0 never moves.
TEST_F(PanelControllerCommands, InsertedMeasuresLeaveTheTempoTheHostOwns) {
  struct Case {
    const char* name;
    bool available;
    bool on;
    std::vector<int> tempoClocks;
  };
  const Case cases[] = {
      {"host tempo followed", true, true, {0, 7680}},
      {"following switched off", true, false, {0, 15360}},
      {"no musical context", false, true, {0, 15360}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    singer_ = std::make_unique<dwtest::TestSinger>(reporter_, TrackVariant::PLUGIN);
    ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(3840, 960, "la"), nullptr));
    ASSERT_TRUE(singer_->GetScore().tempo_track_->AddEvent(TempoTrack::CreateTempoMark(7680, 90), nullptr));
    KnowSongEnd();
    SetState(PluginStatus::STOPPED, 0.0);
    PanelController& controller = Make(false, c.available, c.on);
    Invoke(25);
    Invoke(26);
    auto* dialog = dynamic_cast<EditMeasuresSettingsComponent*>(controller.dialog_panel_->Content());
    ASSERT_NE(dialog, nullptr);
    dialog->onConfirm(1);
    EXPECT_EQ(NoteClocks(), std::vector<int>{11520});
    std::vector<int> tempoClocks;
    for (const juce::ValueTree& mark : singer_->GetScore().tempo_track_->events_) tempoClocks.push_back(ClockOf(mark));
    EXPECT_EQ(tempoClocks, c.tempoClocks);
    controller_.reset();
  }
}

// The note would land at MAX_SONG_CLOCK - 2000 + 3840, which is 1840 past the limit, so the
// insertion fails and the status bar has to say so.
TEST_F(PanelControllerCommands, FailedInsertionIsReported) {
  PanelController& controller = Make();
  // Moving this note by a measure would pass the latest clock of a song.
  ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(MAX_SONG_CLOCK - 2000, 960, "la"), nullptr));
  KnowSongEnd(1.0e7);
  Invoke(26);
  auto* dialog = dynamic_cast<EditMeasuresSettingsComponent*>(controller.dialog_panel_->Content());
  ASSERT_NE(dialog, nullptr);
  dialog->onConfirm(1);
  EXPECT_EQ(StatusType(), StatusBar::MESSAGE_ERROR);
  EXPECT_EQ(StatusText(), "Failed to insert measures.");
}

TEST_F(PanelControllerCommands, TuningPitchDialogOpensAtThePitchAndStoresTheShift) {
  singer_->LoadVoice();  // the engine that takes the shift
  PanelController& controller = Make();
  Invoke(55);
  auto* tuning = dynamic_cast<TuningPitchContent*>(controller.dialog_panel_->Content());
  ASSERT_NE(tuning, nullptr);
  EXPECT_DOUBLE_EQ(tuning->GetPitch(), 440.0);
  // The value is set without a notification, so the shift can only come from the button click that
  // follows.
  tuning->GetSlider().setValue(442.0, juce::dontSendNotification);
  tuning->GetChangeButton().onClick();
  EXPECT_FALSE(controller.dialog_panel_->isVisible());
  // log(442 / 440) is about 0.0045.
  EXPECT_NEAR(singer_->GetVocoderLogF0Shift(), std::log(442.0 / 440.0), 1e-12);

  controller_.reset();
  // The state is set before the new controller is made, so the command finds recording already
  // under way and the panel stays without content.
  SetState(PluginStatus::HOST_RECORDING);
  Make();
  Invoke(55);
  EXPECT_EQ(controller_->dialog_panel_->Content(), nullptr) << "no tuning while recording";
}

TEST_F(PanelControllerCommands, ARefusedTuningPitchIsToldOnTheStatusBar) {
  // Without a voice the engine takes no shift.
  PanelController& controller = Make();
  Invoke(55);
  auto* tuning = dynamic_cast<TuningPitchContent*>(controller.dialog_panel_->Content());
  ASSERT_NE(tuning, nullptr);
  tuning->GetSlider().setValue(442.0, juce::dontSendNotification);
  tuning->GetChangeButton().onClick();
  // Runs the messages still waiting before the status bar is read.
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(singer_->GetVocoderLogF0Shift(), 0.0);
  EXPECT_EQ(StatusType(), StatusBar::MESSAGE_ERROR);
  EXPECT_EQ(StatusText(), "Failed to change tuning pitch");
  // A refused change must not leave an undo step behind.
  EXPECT_FALSE(singer_->GetUndoManager().canUndo());
}

TEST_F(PanelControllerCommands, UndoAndRedoAreRefusedWhileRecording) {
  singer_->LoadVoice();
  ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(3840, 960, "la"), nullptr));
  KnowSongEnd();
  Make();
  // Inserting directly on the singer creates the step to undo and moves the note from 3840 to
  // 7680.
  ASSERT_TRUE(singer_->InsertMeasures(0, 1));
  SetState(PluginStatus::HOST_RECORDING);
  // 4104 is undo and 4105 is redo. Each is tried while recording, where the note must stay put,
  // and again when stopped, where it moves to 3840 and then back to 7680. The history itself
  // survives the refusals.
  Invoke(4104);
  EXPECT_EQ(NoteClocks(), std::vector<int>{7680});
  SetState(PluginStatus::STOPPED);
  Invoke(4104);
  EXPECT_EQ(NoteClocks(), std::vector<int>{3840});
  SetState(PluginStatus::HOST_RECORDING);
  Invoke(4105);
  EXPECT_EQ(NoteClocks(), std::vector<int>{3840});
  SetState(PluginStatus::STOPPED);
  Invoke(4105);
  EXPECT_EQ(NoteClocks(), std::vector<int>{7680});
  // The refusals are silent.
  EXPECT_TRUE(StatusText().isEmpty());
}

TEST_F(PanelControllerCommands, PlayTogglesTheEditorsTransportAndPostsThePlayState) {
  PanelController& controller = Make();
  Invoke(48);
  EXPECT_EQ(State(), PluginStatus::EDITOR_PLAYING);
  // The transport state changes at once, but the tool bar hears of it through a posted message, so
  // the queue is run before looking at the button.
  dwtest::DispatchPendingMessages();
  EXPECT_FALSE(Bar().freeze_button_.isEnabled()) << "the posted play state reached the tool bar";
  Invoke(48);
  EXPECT_EQ(State(), PluginStatus::STOPPED);
  dwtest::DispatchPendingMessages();
  EXPECT_TRUE(Bar().freeze_button_.isEnabled());
  juce::ignoreUnused(controller);
}

TEST_F(PanelControllerCommands, TempoSyncSwitchNeedsAMusicalContext) {
  Make(false, false, false);
  Invoke(51);
  EXPECT_TRUE(host_side_.tempo_sync_requests.empty());
  controller_.reset();
  Make(false, true, true);
  Invoke(51);
  // Following was on, so the command asks the host side to switch it off.
  EXPECT_EQ(host_side_.tempo_sync_requests, std::vector<bool>{false});
  EXPECT_TRUE(controller_->tempo_sync_on_) << "the flag waits for the editor's relay";
}

// The request always goes to the host, in each of the four states. The plug-in moves its own
// position only when stopped or playing by itself; when the host plays or records, the position
// stays at 1 second until the host reports a new one.
TEST_F(PanelControllerCommands, PlayPositionRequestsMoveTheStatusOnlyWhenTheHostDoesNotOwnIt) {
  for (const std::int64_t state : {0, 1, 2, 3}) {
    SCOPED_TRACE(state);
    SetState(state, 1.0);
    ara_host_.playback_controller.requests.clear();
    Make(true);
    controller_->PlayPositionChanged(12.5);
    const bool moved = state == PluginStatus::STOPPED || state == PluginStatus::EDITOR_PLAYING;
    EXPECT_EQ(status_.GetPositionSeconds(), moved ? 12.5 : 1.0);
    {
      // Seconds and samples have to move together: at 48000 samples per second, 12.5 s is 600000
      // and 1 s is 48000.
      EXPECT_EQ(*status_.GetPosition().getTimeInSamples(), moved ? 600000 : 48000);
    }
    dwtest::DispatchPendingMessages();
    EXPECT_EQ(Bar().time_value_.getText(), moved ? "000:12.500" : "000:01.000") << "the view was refreshed";
    EXPECT_EQ(ara_host_.playback_controller.requests, std::vector<std::string>{"locate 12.500000"});
    controller_.reset();
  }
}

TEST_F(PanelControllerCommands, RenderTimerEndsWithTheFreezeSwitchFollowingTheTrack) {
  // Freeze state 2 is a finished freeze and 0 is none. Both end the timer and hide the progress
  // panel, but only 2 leaves the switch on.
  for (const int freeze : {2, 0}) {
    SCOPED_TRACE(freeze);
    PanelController& controller = Make();
    controller.progress_panel_->setVisible(true);
    controller.progress_panel_->setAlwaysOnTop(true);
    controller.startTimer(PanelController::RENDER_PROGRESS_TIMER, 150);
    singer_->freeze_state_ = freeze;
    // The callback is called by hand, so the test does not wait for the 150 ms interval.
    controller.timerCallback(PanelController::RENDER_PROGRESS_TIMER);
    EXPECT_FALSE(controller.isTimerRunning(PanelController::RENDER_PROGRESS_TIMER));
    EXPECT_EQ(Bar().freeze_button_.getToggleState(), freeze == 2);
    EXPECT_FALSE(controller.progress_panel_->isVisible());
    EXPECT_FALSE(controller.progress_panel_->isAlwaysOnTop());
    singer_->freeze_state_ = 0;
    controller_.reset();
  }
  // While the freeze renders, the timer goes on.
  PanelController& controller = Make();
  controller.startTimer(PanelController::RENDER_PROGRESS_TIMER, 150);
  singer_->freeze_state_ = 1;
  controller.timerCallback(PanelController::RENDER_PROGRESS_TIMER);
  EXPECT_TRUE(controller.isTimerRunning(PanelController::RENDER_PROGRESS_TIMER));
  singer_->freeze_state_ = 0;
}

TEST_F(PanelControllerCommands, FinishedInstallerIsRevealedAndReleased) {
  dwtest::LoopbackHttpServer server;
  server.Answer(dwtest::MakeAnswer(200, "installer"));
  PanelController& controller = Make();
  std::vector<juce::File> revealed;
  // Records the file in place of showing it on the desktop.
  controller.reveal_file_ = [&](const juce::File& file) { revealed.push_back(file); };
  const juce::File target = voice_root_.getChildFile("Setup.run");
  // The controller owns the download. The timer callback checks it and releases it once it has
  // finished.
  controller.installer_download_ =
      std::make_unique<HttpDownloadTask>(juce::URL(juce::String(server.Url("/Setup.run"))), target, nullptr);
  ASSERT_NE(controller.installer_download_, nullptr);
  controller.startTimer(PanelController::DOWNLOAD_PROGRESS_TIMER, 150);
  controller.progress_panel_->setVisible(true);
  // The download's thread posts nothing here: its state is polled.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!ReadInstallerDownload(*controller.installer_download_).finished &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  // Finishing alone reveals nothing. This call notices the end, reveals the file, releases the
  // download, stops the timer and hides the panel.
  controller.timerCallback(PanelController::DOWNLOAD_PROGRESS_TIMER);
  EXPECT_EQ(revealed, std::vector<juce::File>{target});
  EXPECT_EQ(controller.installer_download_, nullptr);
  EXPECT_FALSE(controller.isTimerRunning(PanelController::DOWNLOAD_PROGRESS_TIMER));
  EXPECT_FALSE(controller.progress_panel_->isVisible());
  EXPECT_EQ(target.loadFileAsString(), "installer");
}

TEST_F(PanelControllerCommands, NotesInTheFirstBarAreWarnedOf) {
  struct Case {
    int clock;
    int beats;
    int beatType;
    bool warned;
  };
  // A note is warned of when its clock lies before the end of the first measure, which is beats x
  // 3840 / beat type. Under 4/4 that is 3840, so a note at exactly 3840 passes. Under 2/4 it is
  // 1920, so a note at 1920 passes too, but under 2/0 the same note is measured against 3840 and
  // warned of.
  const Case cases[] = {
      {0, 4, 4, true},
      {3840, 4, 4, false},
      {1920, 2, 4, false},
      // A stored time signature that no measure can have counts as 4/4.
      {1920, 2, 0, true},
      {3840, 0, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clock << " under " << c.beats << "/" << c.beatType);
    singer_ = std::make_unique<dwtest::TestSinger>(reporter_, TrackVariant::PLUGIN);
    // The track's first mark is changed in place and without an undo step, which allows values
    // that no user could enter.
    juce::ValueTree mark = singer_->GetScore().time_signature_track_->events_.getChild(0);
    mark.setProperty(ATTRIBUTE_BEATS, c.beats, nullptr);
    mark.setProperty(ATTRIBUTE_BEAT_TYPE, c.beatType, nullptr);
    ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(c.clock, 960, "la"), nullptr));
    PanelController& controller = Make();
    // The callback is called directly with the score as its source, so the check does not depend
    // on when a change message would arrive.
    controller.changeListenerCallback(&singer_->GetScore());
    EXPECT_EQ(StatusText() == "The notes in the first bar will not play. Please make changes.", c.warned);
    if (c.warned) {
      EXPECT_EQ(StatusType(), StatusBar::MESSAGE_WARNING);
    }
    controller_.reset();
  }
}

TEST_F(PanelControllerCommands, HistoryChangesMarkThePluginStateChanged) {
  PanelController& controller = Make();
  // Counted from here, so changes reported while the controller was being built do not matter.
  const int before = state_changes_;
  controller.changeListenerCallback(&singer_->GetUndoManager());
  EXPECT_EQ(state_changes_, before + 1);
  // A source that is neither the score nor the history, here null, marks nothing.
  controller.changeListenerCallback(nullptr);
  EXPECT_EQ(state_changes_, before + 1);
}

}  // namespace
