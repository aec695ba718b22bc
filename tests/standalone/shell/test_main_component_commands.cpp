// The main component's execution of the application commands and the window's command state over it.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/document/time_signature_track.h"
#include "app/editor/version_info_content.h"
#include "standalone/arrangement/editor_panel.h"
#include "standalone/arrangement/singer_editor.h"
#include "standalone/arrangement/track_panel.h"
#include "standalone/shell/main_window.h"
#include "tests/standalone/shell/main_component_rig.h"
#include "tests/support/dw_snapshot.h"

namespace {

using dwtest::MainComponentTest;
// JUCE reports the release of a key only to commands that carry this flag. The two wind commands
// need it, as they run from key-down to key-up.
constexpr int kKeyUpDown = juce::ApplicationCommandInfo::wantsKeyUpDownCallbacks;

// An edit whose undo and redo note whether the graph was suspended while they ran, and may fail.
class ProbeAction : public juce::UndoableAction {
 public:
  // Keeps references to the graph and the vector, so both have to be alive whenever the step is
  // undone.
  ProbeAction(juce::AudioProcessorGraph& graph, std::vector<bool>& suspended, bool succeeds)
      : graph_(graph), suspended_(suspended), succeeds_(succeeds) {}
  // An action whose perform fails is not kept by the undo manager, so this one has to succeed even
  // when its undo is meant to fail.
  bool perform() override { return true; }
  bool undo() override {
    // Taken while the undo is under way; by the time Invoke returns, the graph has been resumed.
    suspended_.push_back(graph_.isSuspended());
    return succeeds_;
  }

 private:
  juce::AudioProcessorGraph& graph_;
  std::vector<bool>& suspended_;
  bool succeeds_;
};

TEST_F(MainComponentTest, RepeatedCommandWithinTenMillisecondsIsIgnored) {
  Invoke(8197);
  ASSERT_TRUE(Controller().IsPlaying());
  // 5 ms after the first call, the second is taken for a repeat. Were it carried out, it would
  // stop the transport again.
  clock_ += 5;
  Invoke(8197);
  EXPECT_TRUE(Controller().IsPlaying());
  // Now 20 ms after the call that counted and 15 after the ignored one, so the filter lets the
  // command through and it stops the transport.
  clock_ += 15;
  Invoke(8197);
  EXPECT_FALSE(Controller().IsPlaying());
}

TEST_F(MainComponentTest, KeyReleasePassesTheRepeatFilter) {
  Invoke(8202, true, kKeyUpDown);
  EXPECT_TRUE(main_->isTimerRunning(MainComponent::FAST_FORWARD_TIMER));
  // The clock has not moved since the key-down. A release dropped as a repeat would leave the
  // timer running with no key held.
  Invoke(8202, false, kKeyUpDown);
  EXPECT_FALSE(main_->isTimerRunning(MainComponent::FAST_FORWARD_TIMER));

  clock_ += 20;
  Invoke(8203, true, kKeyUpDown);
  EXPECT_TRUE(main_->isTimerRunning(MainComponent::REWIND_TIMER));
  // One millisecond is still well inside the filter's time, and the release has to pass all the
  // same.
  clock_ += 1;
  Invoke(8203, false, kKeyUpDown);
  EXPECT_FALSE(main_->isTimerRunning(MainComponent::REWIND_TIMER));
}

// The transport's wind keys as the command table maps them, and a keyboard whose held keys the test sets.
class WindTest : public MainComponentTest {
 protected:
  void SetUp() override {
    MainComponentTest::SetUp();
    // Each direction has a keypad key and a media key, and which of them is seen as held decides
    // whether a wind goes on.
    for (const auto& [command, keys] : {std::pair{8202, std::vector<int>{juce::KeyPress::numberPadAdd,
                                                                        juce::KeyPress::fastForwardKey}},
                                        std::pair{8203, std::vector<int>{juce::KeyPress::numberPadSubtract,
                                                                        juce::KeyPress::rewindKey}}}) {
      juce::ApplicationCommandInfo info(command);
      info.setInfo(command == 8202 ? "Fast Forward" : "Rewind", {}, "Transport", kKeyUpDown);
      // Registered before its keys are added, because JUCE's key mappings accept keys only for
      // commands they know.
      manager_.registerCommand(info);
      for (const int key : keys) manager_.getKeyMappings()->addKeyPress(command, juce::KeyPress(key));
    }
    // Replaces the real keyboard, so a test decides what counts as held by filling held_.
    main_->SetKeyState([this](const juce::KeyPress& key) { return held_.contains(key.getKeyCode()); });
  }
  bool Running(int timer) { return main_->isTimerRunning(timer); }
  juce::Array<int> held_;
};

TEST_F(WindTest, AWindGoesOnOnlyWhileItsKeyIsSeenHeldAndInOneDirection) {
  struct Case {
    const char* name;
    juce::Array<int> held;
    double moved;
  };
  const Case cases[] = {
      {"keypad plus held", {juce::KeyPress::numberPadAdd}, 0.02},
      {"released with no key-up", {}, 0.0},
      // X11 reads a media key without a key code as held after text input.
      {"only the media key reads as held", {juce::KeyPress::fastForwardKey}, 0.0},
      {"both directions read as held", {juce::KeyPress::numberPadAdd, juce::KeyPress::numberPadSubtract}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Controller().SetPlayPosition(1.0);
    held_ = c.held;
    // Moves past the repeat filter, since each case sends the same key-down again.
    clock_ += 20;
    Invoke(8202, true, kKeyUpDown);
    // The key-down starts the timer in every case, whatever is held. The held keys are looked at
    // when the timer fires.
    ASSERT_TRUE(Running(MainComponent::FAST_FORWARD_TIMER));
    // One tick, called by hand, so the distance does not depend on the machine's timing: 1.0
    // becomes 1.02, or stays.
    main_->timerCallback(MainComponent::FAST_FORWARD_TIMER);
    EXPECT_NEAR(Position(), 1.0 + c.moved, 1e-9);
    // A tick that may not move also ends its timer, so a lost key-up cannot keep the wind going.
    EXPECT_EQ(Running(MainComponent::FAST_FORWARD_TIMER), c.moved != 0.0);
    // Ends the wind where it is still running, so the next case starts without one.
    Invoke(8202, false, kKeyUpDown);
  }
}

TEST_F(WindTest, AKeyDownOfOneDirectionEndsTheOther) {
  // No key-up for this direction is sent anywhere in the test, so only the opposite key-down can
  // end it.
  held_ = {juce::KeyPress::numberPadAdd};
  Invoke(8202, true, kKeyUpDown);
  clock_ += 20;
  held_ = {juce::KeyPress::numberPadSubtract};
  Invoke(8203, true, kKeyUpDown);
  EXPECT_FALSE(Running(MainComponent::FAST_FORWARD_TIMER));
  EXPECT_TRUE(Running(MainComponent::REWIND_TIMER));
  Controller().SetPlayPosition(1.0);
  main_->timerCallback(MainComponent::REWIND_TIMER);
  // A tick back covers the same 0.02 s as a tick forward.
  EXPECT_NEAR(Position(), 0.98, 1e-9);
}

TEST_F(MainComponentTest, StopAndReturnToZeroMoveThePosition) {
  Controller().SetPlayPosition(3.0);
  // Stop has two meanings: with the transport already stopped it returns to zero, and while
  // playing it only stops, as the next part shows.
  Invoke(8198);
  EXPECT_DOUBLE_EQ(Position(), 0.0);

  Controller().SetPlayPosition(2.0);
  clock_ += 20;
  Invoke(8197);
  clock_ += 20;
  Invoke(8198);
  EXPECT_FALSE(Controller().IsPlaying());
  // No audio block runs in this test, so the position is still the one set above, and stopping has
  // not moved it.
  EXPECT_DOUBLE_EQ(Position(), 2.0);

  clock_ += 20;
  Invoke(8199);
  EXPECT_DOUBLE_EQ(Position(), 0.0);
}

TEST_F(MainComponentTest, LoopNeedsARange) {
  const auto looping = [this] { return Controller().GetPlayHead().getPosition()->getIsLooping(); };
  // No range has been set yet, so the command must leave looping off.
  Invoke(8201);
  EXPECT_FALSE(looping());
  Controller().SetLoopRange({1.0, 3.0});
  clock_ += 20;
  Invoke(8201);
  EXPECT_TRUE(looping());
  clock_ += 20;
  Invoke(8201);
  EXPECT_FALSE(looping());
}

TEST_F(MainComponentTest, MeasureStepFollowsTheTimeSignatureAndTempo) {
  // Three quarter notes to the bar from the start. At 120 beats a minute a quarter lasts 0.5 s and
  // a bar 1.5 s.
  ASSERT_TRUE(Controller().GetTimeSignatureTrack().AddEvent(TimeSignatureTrack::CreateBeatMark(0, 3, 4), nullptr));
  Controller().SetPlayPosition(2.0);
  Invoke(8204);
  // 2.0 + 1.5 = 3.5. Bars begin at 1.5 and 3.0, so the step adds a bar's length and does not snap
  // to the next bar line.
  EXPECT_NEAR(Position(), 3.5, 1e-6);
  clock_ += 20;
  Invoke(8205);
  EXPECT_NEAR(Position(), 2.0, 1e-6);
}

// Singer tracks open their editor, and the first track is selected, so the editor panel shows its editor.
SingerEditor* ShowFirstTrackEditor(MainComponent& main) {
  // Installed before the selection is made, because the panel creates the editor when it hears of
  // the selected track.
  SingerEditor::InstallEditorFactory();
  main.GetAudioController().SetSelected(0, true);
  main.changeListenerCallback(&main.GetAudioController());
  // Null when the panel is empty or shows another kind of editor, so callers check the result.
  return dynamic_cast<SingerEditor*>(main.GetEditorPanel()->GetEditor());
}

TEST_F(MainComponentTest, MeasureStepIsOneSecondInTheSecondsGrid) {
  EventDisplayArea& area = main_->GetTrackPanel()->GetEventDisplayArea();
  ASSERT_EQ(area.GetGridMode(), 1);
  // Mode 0 is the grid in seconds and 1 the one that a new timeline starts with, as asserted
  // above.
  area.SetGridMode(0);
  Controller().SetPlayPosition(2.0);
  Invoke(8204);
  EXPECT_NEAR(Position(), 3.0, 1e-9);
  clock_ += 20;
  Invoke(8205);
  clock_ += 20;
  Invoke(8205);
  // Two steps back from 3.0, each one second long.
  EXPECT_NEAR(Position(), 1.0, 1e-9);
}

TEST_F(MainComponentTest, TimelineZoomScalesAndStepsWithinTheSliderRanges) {
  juce::Slider& horizontal = main_->GetTrackPanel()->GetEventDisplayArea().GetScaleBar();
  juce::Slider& vertical = main_->GetTrackPanel()->GetVerticalScaleBar();
  struct Case {
    const char* name;
    int command;
    double from, to;
  };
  // Horizontal zoom multiplies by 1.2 or 0.8 and vertical zoom steps by 0.1, where zooming in
  // lowers the value. Results stay within the slider's range: 9000 * 1.2 = 10800 is held at 10000,
  // and 1 * 0.8 at 1.
  const Case cases[] = {
      {"horizontal in", 8206, 100.0, 120.0},   {"horizontal out", 8207, 100.0, 80.0},
      {"horizontal in at the top", 8206, 9000.0, 10000.0}, {"horizontal out at the bottom", 8207, 1.0, 1.0},
      {"vertical in", 8208, 0.5, 0.4},         {"vertical out", 8209, 0.5, 0.6},
      {"vertical in at the bottom", 8208, -0.1, -0.1},     {"vertical out at the top", 8209, 0.8, 0.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Commands 8206 and 8207 are the horizontal pair, the two after them the vertical one.
    juce::Slider& slider = c.command < 8208 ? horizontal : vertical;
    slider.setValue(c.from, juce::dontSendNotification);
    clock_ += 20;
    Invoke(c.command);
    EXPECT_NEAR(slider.getValue(), c.to, 1e-9);
  }
}

TEST_F(MainComponentTest, EditModeAndToolTicksFollowTheShownEditor) {
  MainWindow window("Arvelle", manager_, false);
  window.setContentNonOwned(main_.get(), true);
  // Asks the window and not the component, since the window is where the state of a command is
  // looked up.
  const auto ticked = [&window](int id) {
    juce::ApplicationCommandInfo info(id);
    window.getCommandInfo(id, info);
    return (info.flags & juce::ApplicationCommandInfo::isTicked) != 0;
  };
  // The second track is the audio track. It has no singer editor, so none of the edit commands may
  // carry a tick.
  Controller().SetSelected(1, true);
  main_->changeListenerCallback(&Controller());
  for (int id = 27; id <= 39; ++id) EXPECT_FALSE(ticked(id)) << id;

  SingerEditor* editor = ShowFirstTrackEditor(*main_);
  ASSERT_NE(editor, nullptr);
  ControlPanelStatus& status = editor->GetController()->control_panel_status_;
  // The panel numbers do not follow the order of the commands, so each pair is written out.
  const std::pair<int, int> panels[] = {{-1, 27}, {1, 28}, {7, 29}, {8, 30}, {9, 31}, {6, 32}, {12, 33}};
  for (const auto& [panel, command] : panels) {
    SCOPED_TRACE(command);
    status.main_panel_ = panel;
    // Checks all seven commands for each panel, so a tick left behind on another one would be
    // found as well.
    for (int id = 27; id <= 33; ++id) EXPECT_EQ(ticked(id), id == command) << id;
  }
  for (int tool = 0; tool <= 5; ++tool) {
    SCOPED_TRACE(tool);
    status.edit_tool_ = tool;
    // The tools do run in step with their commands: tool 0 is 34 and tool 5 is 39.
    for (int id = 34; id <= 39; ++id) EXPECT_EQ(ticked(id), id == 34 + tool) << id;
  }
  window.clearContentComponent();
}

TEST_F(MainComponentTest, RemovingTheShownTrackKeepsItsEditorStateAndEmptiesThePanel) {
  ASSERT_NE(ShowFirstTrackEditor(*main_), nullptr);
  EditorPanel& panel = *main_->GetEditorPanel();
  ASSERT_EQ(Controller().GetNumTracks(), 2);
  ASSERT_TRUE(Controller().DeleteTrack(1));  // the audio track, not shown
  EXPECT_NE(panel.GetEditor(), nullptr);
  // Removing a track that is not shown leaves the editor open, so nothing has had to be saved yet.
  EXPECT_FALSE(main_->GetLastEditorState().getChildWithName("SongEditor").isValid());

  ASSERT_TRUE(Controller().DeleteTrack(0));
  EXPECT_EQ(panel.GetEditor(), nullptr);
  // The editor is gone with its track, but its state was taken before that and waits for the next
  // one.
  EXPECT_TRUE(main_->GetLastEditorState().getChildWithName("SongEditor").isValid());
}

TEST_F(MainComponentTest, ReturnToStartPositionTogglesTheSetting) {
  Config& config = Config::GetInstance();
  // A known starting value, since the setting lives in the shared configuration and not in the
  // component.
  config.SetToReturnToStartPosition(false);
  Invoke(8200);
  EXPECT_TRUE(config.GetToReturnToStartPosition());
  clock_ += 20;
  Invoke(8200);
  EXPECT_FALSE(config.GetToReturnToStartPosition());
}

TEST_F(MainComponentTest, UndoRunsWhileProcessingIsSuspendedAndResumesEvenOnFailure) {
  Invoke(4104);  // empty history: nothing happens
  EXPECT_FALSE(Controller().GetGraph().isSuspended());

  std::vector<bool> suspended;
  juce::UndoManager& undo = Controller().GetUndoManager();
  for (const bool succeeds : {true, false}) {
    SCOPED_TRACE(succeeds);
    undo.beginNewTransaction("Probe");
    // The undo manager takes ownership of the action.
    undo.perform(new ProbeAction(Controller().GetGraph(), suspended, succeeds));
    clock_ += 20;
    Invoke(4104);
    // Checked after the failing undo too. A graph left suspended would stay silent from then on.
    EXPECT_FALSE(Controller().GetGraph().isSuspended());
  }
  // One entry for each undo, both taken while the graph was held back.
  EXPECT_EQ(suspended, std::vector<bool>({true, true}));
}

TEST_F(MainComponentTest, WhileTheSongPlaysAnEditsUndoAndRedoLeaveTheGraphSinging) {
  // The tracks' blocks play what their engines held while an edit's step changes them; a load's step, which may
  // bring another voice or another song, still holds the graph back.
  struct Case {
    const char* step;
    bool playing;
    bool suspended;
  };
  // The name of the step decides while the song plays: edits of notes run without a pause, loads
  // still suspend the graph. With the transport stopped even an edit suspends it, as in the last
  // case, since there is no sound to interrupt.
  const Case cases[] = {
      {"Change Note", true, false},
      {"Delete Note", true, false},
      {"Load Voice", true, true},
      {"Load MusicXML", true, true},
      {"Import Audio File", true, true},
      {"Change Note", false, true},
  };
  juce::UndoManager& undo = Controller().GetUndoManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + (c.playing ? ", playing" : ", stopped"));
    Controller().TransportPlay(c.playing, juce::dontSendNotification);
    std::vector<bool> suspended;
    // The transaction's name is the only thing that differs between the steps, as the action is
    // the same for all.
    undo.beginNewTransaction(c.step);
    undo.perform(new ProbeAction(Controller().GetGraph(), suspended, true));
    clock_ += 20;
    Invoke(4104);
    EXPECT_FALSE(Controller().GetGraph().isSuspended());
    // Exactly one entry also shows that the undo ran once and was not swallowed by the repeat
    // filter.
    EXPECT_EQ(suspended, std::vector<bool>({c.suspended}));
  }
  Controller().TransportPlay(false, juce::dontSendNotification);
}

TEST_F(MainComponentTest, VersionWindowShowsTheProductAndVersion) {
  main_->ShowVersionInformation();
  ASSERT_EQ(boxes_.dialogs.size(), 1u);
  EXPECT_EQ(boxes_.dialogs[0].title, "Version information");
  // The dialog was recorded and not shown, so its content can be examined here.
  auto* content = dynamic_cast<VersionInfoContent*>(boxes_.dialogs[0].content);
  ASSERT_NE(content, nullptr);
  EXPECT_TRUE(content->GetLabel().getText().startsWith("Arvelle Version 1.12.2.1\n"));
  EXPECT_EQ(content->getWidth(), 300);
  EXPECT_EQ(content->getHeight(), 200);
}

TEST_F(MainComponentTest, WindowCommandStateFollowsTheMainComponent) {
  MainWindow window("Arvelle", manager_, false);
  window.setContentNonOwned(main_.get(), true);
  const auto info = [&window](int id) {
    juce::ApplicationCommandInfo result(id);
    window.getCommandInfo(id, result);
    return result;
  };
  const auto disabled = [](const juce::ApplicationCommandInfo& i) {
    return (i.flags & juce::ApplicationCommandInfo::isDisabled) != 0;
  };
  // Empties the history, so that undo and redo start out disabled whatever the set-up did.
  Controller().GetUndoManager().clearUndoHistory();
  EXPECT_TRUE(disabled(info(4104)));
  EXPECT_TRUE(disabled(info(4105)));
  EXPECT_TRUE(info(4104).description.isEmpty());
  EXPECT_FALSE(disabled(info(25)));

  // Makes one step, which enables undo. Redo stays disabled, as nothing has been undone.
  EditVolume();
  EXPECT_FALSE(disabled(info(4104)));
  // The description is the name of the step that undo would take back, in the user's language.
  EXPECT_EQ(info(4104).description, juce::translate("Change Volume"));
  EXPECT_TRUE(disabled(info(4105)));

  Controller().TransportPlay(true, juce::dontSendNotification);
  // These two commands are available only while the transport stands still.
  EXPECT_TRUE(disabled(info(25)));
  EXPECT_TRUE(disabled(info(26)));
  Controller().TransportPlay(false, juce::dontSendNotification);
  EXPECT_FALSE(disabled(info(26)));

  juce::ApplicationCommandTarget::InvocationInfo play(8197);
  // The window passes the command on to its content, which starts the transport.
  EXPECT_TRUE(window.perform(play));
  EXPECT_TRUE(Controller().IsPlaying());
  window.clearContentComponent();
}

TEST_F(MainComponentTest, WindowRendersItsMainComponent) {
  MainWindow window("Arvelle", manager_, false);
  window.setContentNonOwned(main_.get(), true);
  main_->UpdateTitleBarText();
  EXPECT_EQ(window.getName(), "(New Project) - Arvelle");
  const juce::Image image = window.createComponentSnapshot(window.getLocalBounds());
  const juce::Image written = dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), "standalone_main_window.png");
  ASSERT_TRUE(written.isValid());
  EXPECT_EQ(written.getWidth(), window.getWidth());
  // The window is at least as high as its content, to which a title bar may be added.
  EXPECT_GE(written.getHeight(), main_->getHeight());
  window.clearContentComponent();
}

}  // namespace

namespace {

// Crash reports and the log file on: the crash reporter's breadcrumbs land in "log.txt".
class BreadcrumbTest : public MainComponentTest {
 protected:
  // The settings are written before the base class builds the component, which decides then
  // whether to make a crash reporter. The old log goes first, so that its lines are not mixed with
  // the new ones.
  void SetUp() override {
    SetLogging(true);
    Log().deleteFile();
    MainComponentTest::SetUp();
  }
  void TearDown() override {
    // The component ends while logging is still on; only then is it switched off for the tests
    // that follow.
    MainComponentTest::TearDown();
    SetLogging(false);
  }
  static void SetLogging(bool on) {
    const juce::File file = Config::GetInstance().GetConfigFile();
    // Reads what is there and changes two entries, so the other settings in the file are kept.
    juce::var settings = juce::JSON::parse(file);
    // A missing or unreadable file gives no object to set properties on, so a new one takes its
    // place.
    if (!settings.isObject()) settings = juce::var(new juce::DynamicObject());
    settings.getDynamicObject()->setProperty("send_report", on);
    settings.getDynamicObject()->setProperty("generate_log_file", on);
    ASSERT_TRUE(file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE(file.replaceWithText(juce::JSON::toString(settings)));
  }
  static juce::File Log() {
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
        .getChildFile("Duskwell/Host/log.txt");
  }
  // The breadcrumbs of undo and redo; the controller's own steps are left out.
  juce::StringArray Breadcrumbs() {
    juce::StringArray lines;
    for (const juce::String& line : juce::StringArray::fromLines(Log().loadFileAsString())) {
      for (const char* start : {"Normal : Undo", "Normal : Redo", "Problem : Failed to undo", "Problem : Failed to redo"})
        if (line.startsWith(start)) lines.add(line);
    }
    return lines;
  }
};

TEST_F(BreadcrumbTest, UndoAndRedoNameTheirTransactionAndReportFailures) {
  ASSERT_NE(main_->GetCrashReporter(), nullptr);
  // Lines already in the log are counted first, so that only what this test adds is compared.
  const juce::StringArray before = Breadcrumbs();
  Invoke(4104);
  Invoke(4105);
  // With an empty history there is no step to name, and neither command may leave a line.
  EXPECT_EQ(Breadcrumbs(), before);

  EditVolume();
  clock_ += 20;
  Invoke(4104);
  clock_ += 20;
  Invoke(4105);
  std::vector<bool> suspended;
  Controller().GetUndoManager().beginNewTransaction("Probe");
  // This action fails when undone, which yields the last two lines expected below.
  Controller().GetUndoManager().perform(new ProbeAction(Controller().GetGraph(), suspended, false));
  clock_ += 20;
  Invoke(4104);

  juce::StringArray added = Breadcrumbs();
  // Leaves only the lines written since the count was taken.
  added.removeRange(0, before.size());
  // The step is named before it is tried, so a failing undo leaves two lines: the attempt with its
  // name, then the problem.
  EXPECT_EQ(added.joinIntoString("\n"),
            "Normal : Undo : Change Volume\nNormal : Redo : Change Volume\nNormal : Undo : Probe\n"
            "Problem : Failed to undo");
  // The user is told too, not only the report.
  ASSERT_NE(main_->GetStatusBar(), nullptr);
  // An error and not mere information, so the user can tell the failure from an ordinary notice.
  EXPECT_EQ(main_->GetStatusBar()->GetMessageType(), StatusBar::MESSAGE_ERROR);
  EXPECT_EQ(main_->GetStatusBar()->GetMessageText(), "Failed to undo.");
}

}  // namespace
