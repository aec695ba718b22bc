/*
 * Builds the effect's controller and its bar on a test rig and checks what the freeze switch, the
 * excitation switch and the bar's fields do to the track behind them. Most tests prepare singer_
 * first, because MakeEffect's controller takes the freeze state, last error and excitation mode
 * from it, then toggle a button or send a double click and read the outcome from singer_, the
 * status bar and the progress panel. Questions to the user are recorded: TakeQuestion fetches one
 * and its answered callback plays the reply. Freeze state 0 is unfrozen, 1 a freeze in progress, 2
 * frozen.
 */
#include <gtest/gtest.h>

#include "app/document/singer_tags.h"
#include "app/panels/excitation_button.h"
#include "app/panels/progress_component.h"
#include "tests/app/panels/effect_panel_rig.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_mouse_events.h"
#include "tests/support/dw_snapshot.h"
#include "tests/support/dw_plugin_status_fixtures.h"

namespace {

class EffectToolBarTest : public dwtest::EffectPanelTest {
 protected:
  // A JUCE button notifies only when its value changes, so toggling to the state it already has
  // runs no handler. The synchronous notification means the handler has finished by the time
  // Toggle returns.
  void Toggle(juce::Button& button, bool on) { button.setToggleState(on, juce::sendNotificationSync); }

  // The event sits 5 pixels inside the label and carries a constant time, so nothing here depends
  // on the clock.
  juce::MouseEvent DoubleClickOn(juce::Component& label) {
    return MakeMouseEvent(label, {5.0f, 5.0f}, {}, {5.0f, 5.0f}, juce::Time(1700000000000), false);
  }
};

// The first component named `name` among `root`'s descendants.
juce::Component* FindNamed(juce::Component& root, const juce::String& name) {
  // Depth first: a child is tested before its own descendants, and its whole subtree before the
  // next sibling. The root itself is not tested, and an unmatched name gives nullptr after the
  // full walk.
  for (juce::Component* child : root.getChildren()) {
    if (child->getName() == name) return child;
    if (juce::Component* found = FindNamed(*child, name)) return found;
  }
  return nullptr;
}

TEST_F(EffectToolBarTest, ControllerBuildsTheEffectContentAndHearsTheMode) {
  // Set before MakeEffect, because the message has to be waiting when the controller is built.
  singer_->SetError("voice_information is invalid", true);
  PanelController& controller = MakeEffect();
  for (const char* name : {"Excitation", "freeze button", "edit tool bar", "lyric button", "global parameter button",
                           "property button", "tempo button", "beat button", "key button", "dynamics button",
                           "menu button", "NewsInfoButton", "dismissButton"})
    EXPECT_NE(FindNamed(controller, name), nullptr) << name;
  for (const char* name : {"tranfser button", "record settings button"})
    EXPECT_EQ(FindNamed(controller, name), nullptr) << name;
  // Without a voice the track's last error shows as an error.
  EXPECT_EQ(StatusType(), StatusBar::MESSAGE_ERROR);
  EXPECT_EQ(StatusText(), "voice_information is invalid");
  // The controller listens to the mode: switched off by the wrapper, the freeze button becomes usable.
  EXPECT_FALSE(Bar().freeze_button_.isEnabled());
  // The setter announces the change to listeners, while a plain write to excitation_mode_, as in
  // other tests, tells nobody. Only the setter can show that the controller is listening.
  singer_->SetExcitationMode(false);
  EXPECT_TRUE(Bar().freeze_button_.isEnabled());
  controller_.reset();
  // Once the controller is gone the wrapper tells nobody stale.
  singer_->SetExcitationMode(true);

  struct Case {
    int freeze;
    bool rendering;
    const char* title;
  };
  // Either condition alone brings up the progress panel: freeze state 1 gives the freezing title,
  // and a file render with freeze state 0 gives the synthesizing one.
  for (const Case& c : {Case{1, false, "Freezing now..."}, Case{0, true, "Synthesizing now...."}}) {
    SCOPED_TRACE(c.title);
    singer_->freeze_state_ = c.freeze;
    singer_->is_rendering_to_file_ = c.rendering;
    PanelController& busy = MakeEffect();
    EXPECT_TRUE(busy.progress_panel_->isVisible());
    EXPECT_EQ(busy.progress_panel_->title_, c.title);
    controller_.reset();
  }
  // Both fields were forced by hand with no render behind them, so they return to idle before the
  // fixture is taken down.
  singer_->freeze_state_ = 0;
  singer_->is_rendering_to_file_ = false;
}

TEST_F(EffectToolBarTest, HasTheExcitationSwitchInsteadOfTheTransfer) {
  for (const bool excitation : {true, false}) {
    SCOPED_TRACE(excitation);
    // Written before MakeEffect so that the new switch has to take its initial state from the
    // track; each pass therefore needs a controller of its own.
    singer_->excitation_mode_ = excitation;
    MakeEffect();
    EXPECT_EQ(Bar().transfer_button_, nullptr);
    EXPECT_EQ(Bar().record_settings_button_, nullptr);
    ASSERT_NE(Bar().excitation_button_, nullptr);
    ExcitationButton& button = *Bar().excitation_button_;
    EXPECT_EQ(button.getName(), "Excitation");
    EXPECT_EQ(button.getParentComponent(), &Bar());
    EXPECT_EQ(button.getToggleState(), excitation);
    EXPECT_TRUE(button.getClickingTogglesState());
    EXPECT_EQ(button.getTooltip(), "Audio input: ON/OFF");
    EXPECT_EQ(Bar().freeze_button_.getName(), "freeze button");
    EXPECT_EQ(Bar().edit_tool_bar_.getName(), "edit tool bar");
    // A main panel other than the score leaves the switch usable.
    controller_->control_panel_status_.SetAsMainPanel(7);
    EXPECT_TRUE(button.isEnabled());
    controller_.reset();
  }
}

// Each pair of heights straddles one threshold, the lower height one pixel short of it, so an
// off-by-one comparison fails. The same bar is resized throughout, which also shows that growing
// brings back what shrinking hid.
TEST_F(EffectToolBarTest, LayoutFollowsTheBarHeight) {
  struct Case {
    int height;
    int undoHeight;
    bool captions;
    bool gaps;
  };
  // At width 60 the thresholds are 422 (tall undo row), 390 (captions) and 335 (gaps).
  const Case cases[] = {{421, 30, true, true}, {422, 46, true, true}, {389, 30, false, true},
                        {390, 30, true, true}, {334, 30, false, false}, {335, 30, false, true}};
  MakeEffect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    Bar().setBounds(0, 0, 60, c.height);
    // At height 422 the undo row is 46 and the gap 5: time_value_ starts at 46 + 5 + 13 = 64, the
    // freeze button at 422 - 30 - 5 - 46 = 341, and the edit tool bar ends at 336. At 334 captions
    // and gaps are gone: time_value_ starts at 30, and the edit tool bar ends at 274, exactly
    // where the freeze button begins.
    const int gap = c.gaps ? 5 : 0;
    EXPECT_EQ(Bar().undo_button_.getHeight(), c.undoHeight);
    EXPECT_EQ(Bar().redo_button_.getHeight(), c.undoHeight);
    EXPECT_EQ(Bar().time_caption_.isVisible(), c.captions);
    EXPECT_EQ(Bar().quantize_caption_.isVisible(), c.captions);
    EXPECT_EQ(Bar().time_value_.getY(), c.undoHeight + gap + (c.captions ? 13 : 0));
    // The switch is lowest and spans the inner width; the freeze button sits above it, a quarter in.
    EXPECT_EQ(Bar().excitation_button_->getBounds(), juce::Rectangle<int>(4, c.height - 30, 52, 30));
    const int freezeTop = c.height - 30 - gap - c.undoHeight;
    EXPECT_EQ(Bar().freeze_button_.getBounds(), juce::Rectangle<int>(17, freezeTop, 26, c.undoHeight));
    EXPECT_EQ(Bar().edit_tool_bar_.getBottom(), freezeTop - gap);
  }
}

TEST_F(EffectToolBarTest, IconIsDrawnFiveInsideTheButton) {
  // Five pixels come off every side, so 52 x 30 leaves 42 x 20 and 10 x 10 leaves nothing. 7 x 3
  // would give -3 x -7; the size stops at zero instead, and the origin stays at 5, 5.
  struct Case {
    int width;
    int height;
    juce::Rectangle<float> image;
  };
  for (const Case& c : {Case{52, 30, {5.0f, 5.0f, 42.0f, 20.0f}}, Case{10, 10, {5.0f, 5.0f, 0.0f, 0.0f}},
                        Case{7, 3, {5.0f, 5.0f, 0.0f, 0.0f}}}) {
    ExcitationButton button("Excitation");
    button.setSize(c.width, c.height);
    EXPECT_EQ(button.getImageBounds(), c.image) << c.width << " x " << c.height;
  }

  ASSERT_NE(ExcitationButton::CreateIcon(juce::Colours::black), nullptr);
  const juce::String svg = ExcitationButton::IconSvg();
  EXPECT_TRUE(svg.contains("viewBox=\"0 0 145 89\""));

  // Painted: the icon colour shows inside the 5-pixel margin only.
  MakeEffect();
  ExcitationButton& button = *Bar().excitation_button_;
  // 155 x 99 leaves exactly 145 x 89 inside the margin, the size of the icon's viewBox, so the
  // icon is painted unscaled.
  button.setBounds(0, 0, 155, 99);
  juce::Image image(juce::Image::ARGB, 155, 99, true);
  {
    // The inner scope ends the Graphics before any pixel is read, so the painting is complete by
    // then.
    juce::Graphics g(image);
    button.paintEntireComponent(g, false);
  }
  const juce::Colour icon = look_.findColour(cantorel::ControlPanel::ICON_COLOUR_ID);
  const juce::Rectangle<int> inner(5, 5, 145, 89);
  int inside = 0;
  int outside = 0;
  // Only pixels equal to the icon colour count. Blended edge pixels land in neither total, which
  // is why the inside is held to a minimum rather than an exact number.
  for (int y = 0; y < 99; ++y)
    for (int x = 0; x < 155; ++x)
      if (image.getPixelAt(x, y) == icon) ++(inner.contains(x, y) ? inside : outside);
  EXPECT_GT(inside, 200);
  EXPECT_EQ(outside, 0);
}

TEST_F(EffectToolBarTest, DoubleClicksOpenTheSignatureOnlyStoppedAndTuningOnlyWithoutExcitation) {
  // Records the command ids it is asked to perform. It is a local, so commands_ has to let go of
  // it at the end of the test, before it is destroyed.
  dwtest::TuningCommandTarget target;
  commands_.registerAllCommandsForTarget(&target);
  commands_.setFirstCommandTarget(&target);
  // Placed on the tick that the stopped case reaches: 4 seconds at 120 bpm are 8 beats of 960
  // ticks, which makes 7680.
  juce::ValueTree second = singer_->GetScore().time_signature_track_->CreateBeatMark(7680, 3, 4);
  ASSERT_TRUE(singer_->GetScore().time_signature_track_->AddEvent(second, nullptr));
  MakeEffect();
  std::vector<int> chooserTicks;
  // Replaces the real chooser, so a double click leaves only a tick in the list. An empty list
  // means the chooser was not asked for.
  Bar().show_time_signature_chooser_ = [&](Singer& singer, int tick, juce::Component& target_) {
    EXPECT_EQ(&singer, singer_.get());
    EXPECT_EQ(&target_, &Bar().beat_value_);
    chooserTicks.push_back(tick);
  };

  struct Case {
    std::int64_t state;
    std::optional<double> seconds;
    bool opens;
  };
  // Four seconds at 120 bpm is tick 7680, where the 3/4 mark is in force.
  const Case cases[] = {{PluginStatus::STOPPED, 4.0, true},        {PluginStatus::STOPPED, std::nullopt, false},
                        {PluginStatus::HOST_PLAYING, 4.0, false},  {PluginStatus::EDITOR_PLAYING, 4.0, false},
                        {PluginStatus::HOST_RECORDING, 4.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " time " << c.seconds.value_or(-1.0));
    SetState(c.state, c.seconds.value_or(0.0));
    // SetState needs a number, so the case without a time sets 0.0 first and then removes it from
    // the host position. An unknown time must open nothing, which differs from opening the chooser
    // at tick 0.
    if (!c.seconds.has_value()) {
      EditHostPosition(status_, [](juce::AudioPlayHead::PositionInfo& position) { position.setTimeInSeconds(juce::nullopt); });
    }
    chooserTicks.clear();
    Bar().mouseDoubleClick(DoubleClickOn(Bar().beat_value_));
    EXPECT_EQ(chooserTicks, c.opens ? std::vector<int>{7680} : std::vector<int>{});
  }

  for (const bool excitation : {true, false}) {
    SCOPED_TRACE(excitation);
    // The bar already exists here, so the double click has to consult the mode at the moment it
    // happens.
    singer_->excitation_mode_ = excitation;
    target.performed.clear();
    Bar().mouseDoubleClick(DoubleClickOn(Bar().tuning_value_));
    // A command may arrive through the message queue. Without this the excitation pass could
    // succeed while an unwanted command was still waiting.
    dwtest::DispatchPendingMessages();
    EXPECT_EQ(target.performed, excitation ? std::vector<int>{} : std::vector<int>{55});
  }
  commands_.setFirstCommandTarget(nullptr);
}

TEST_F(EffectToolBarTest, FreezeOfAnEmptySongStartsNothing) {
  singer_->excitation_mode_ = false;
  PanelController& controller = MakeEffect();
  // Counted beforehand, so that only calls caused by this toggle matter.
  const size_t renders = dwtest::FakeEngine::Get().Calls("SaveFile").size();
  Toggle(Bar().freeze_button_, true);
  EXPECT_EQ(dwtest::FakeEngine::Get().Calls("SaveFile").size(), renders);
  EXPECT_EQ(singer_->GetFreezeState(), 0);
  EXPECT_FALSE(controller.progress_panel_->isVisible());
  EXPECT_FALSE(controller.isTimerRunning(PanelController::RENDER_PROGRESS_TIMER));
  // The switch does not claim a freeze that never started.
  EXPECT_FALSE(Bar().freeze_button_.getToggleState());
  EXPECT_EQ(StatusText(), "Failed to Freeze.");
}

TEST_F(EffectToolBarTest, FreezeDrawsAnotherNameForATakenOneAndUnlocksAFrozenTrackFirst) {
  singer_->excitation_mode_ = false;
  MakeSingingSong();
  dwtest::FreezeOnFile(*singer_, std::vector<float>(64, 0.1f));
  // Remembered now, because the new freeze overwrites freeze_file_path_.
  const juce::File old(singer_->freeze_file_path_);
  const juce::Uuid taken;
  const juce::Uuid fresh;
  const juce::File takenFile = DEFAULT_FREEZE_FILE_DIR().getChildFile(taken.toString() + ".wav");
  ASSERT_TRUE(takenFile.replaceWithText("someone else's"));
  std::vector<juce::Uuid> names{taken, fresh};
  // Hands out the taken name first, then the fresh one. The last name is kept in the list, so
  // further draws repeat it and front() always has an element.
  singer_->freeze_name_source_ = [&names] {
    const juce::Uuid next = names.front();
    if (names.size() > 1) names.erase(names.begin());
    return next;
  };
  PanelController& controller = MakeEffect();
  // A bar built on a frozen track starts with the switch on. Turning it off silently makes the
  // next Toggle a real change without raising the unlock question.
  Bar().freeze_button_.setToggleState(false, juce::dontSendNotification);
  Toggle(Bar().freeze_button_, true);
  EXPECT_FALSE(old.existsAsFile()) << "the old freeze went first";
  EXPECT_EQ(singer_->freeze_file_path_, DEFAULT_FREEZE_FILE_DIR().getChildFile(fresh.toString() + ".wav").getFullPathName());
  EXPECT_EQ(takenFile.loadFileAsString(), "someone else's");
  EXPECT_EQ(singer_->GetFreezeState(), 1);
  EXPECT_TRUE(controller.progress_panel_->isVisible());
  EXPECT_TRUE(controller.isTimerRunning(PanelController::RENDER_PROGRESS_TIMER));
  // The freeze is still in progress, so it is stopped before the test's files and objects go away.
  singer_->Stop();
  takenFile.deleteFile();
}

TEST_F(EffectToolBarTest, RefusedFreezeReportsAndTurnsTheSwitchOff) {
  singer_->excitation_mode_ = false;
  MakeSingingSong();
  // Applies to the SaveFile call the toggle makes. The song has notes, so unlike the empty one it
  // gets as far as the engine.
  dwtest::RefuseNextCall("SaveFile");
  PanelController& controller = MakeEffect();
  // Taken after the controller is built, so the single expected change belongs to the refused
  // toggle alone.
  const int before = state_changes_;
  Toggle(Bar().freeze_button_, true);
  EXPECT_FALSE(Bar().freeze_button_.getToggleState());
  EXPECT_EQ(StatusType(), StatusBar::MESSAGE_ERROR);
  EXPECT_EQ(StatusText(), "Failed to Freeze.");
  EXPECT_FALSE(controller.progress_panel_->isVisible());
  EXPECT_EQ(state_changes_, before + 1);
}

TEST_F(EffectToolBarTest, TurningFreezeOffAsksUnderTheEffectsTitle) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    dwtest::FreezeOnFile(*singer_, std::vector<float>(64, 0.1f));
    MakeEffect();
    // The count spans both the toggle and the answer: together they report one change, whether the
    // track is unlocked or the switch just returns to on.
    const int before = state_changes_;
    Toggle(Bar().freeze_button_, false);
    const dwtest::RecordingMessageBoxes::Question question = TakeQuestion();
    EXPECT_EQ(question.title, "Arvelle Song Editor(Effect)");
    EXPECT_EQ(question.text, "Unlock the track?");
    question.answered(yes ? MessageBoxes::kYes : MessageBoxes::kNo);
    EXPECT_EQ(singer_->GetFreezeState(), yes ? 0 : 2);
    EXPECT_EQ(Bar().freeze_button_.getToggleState(), !yes);
    EXPECT_EQ(state_changes_, before + 1);
    singer_->Unlock();
    controller_.reset();
  }
}

TEST_F(EffectToolBarTest, ExcitationOnAFrozenTrackAsksToUnlockFirst) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    singer_->excitation_mode_ = false;
    dwtest::FreezeOnFile(*singer_, std::vector<float>(64, 0.1f));
    MakeEffect();
    ASSERT_TRUE(Bar().freeze_button_.getToggleState());
    // The click flips the switch before the answer is known. On No the switch must go back to off
    // with the track still frozen; on Yes the track is unlocked and only then does the mode
    // change.
    Toggle(*Bar().excitation_button_, true);
    EXPECT_FALSE(singer_->excitation_mode_) << "nothing changes before the answer";
    const dwtest::RecordingMessageBoxes::Question question = TakeQuestion();
    EXPECT_EQ(question.title, "Arvelle Song Editor(Effect)");
    EXPECT_EQ(question.text, "Unlock the track?");
    question.answered(yes ? MessageBoxes::kYes : MessageBoxes::kNo);
    EXPECT_EQ(Bar().excitation_button_->getToggleState(), yes);
    EXPECT_EQ(singer_->excitation_mode_.load(), yes);
    EXPECT_EQ(singer_->GetFreezeState(), yes ? 0 : 2);
    EXPECT_EQ(Bar().freeze_button_.getToggleState(), !yes);
    singer_->Unlock();
    controller_.reset();
  }
}

TEST_F(EffectToolBarTest, ExcitationSwitchesWithoutAskingUnlessFrozen) {
  MakeEffect();
  dwtest::ExcitationRecorder recorder(*singer_);
  Toggle(*Bar().excitation_button_, false);
  Toggle(*Bar().excitation_button_, true);
  EXPECT_TRUE(boxes_.questions.empty());
  EXPECT_EQ(recorder.heard, (std::vector<bool>{false, true}));

  // Turning it off never asks, even on a frozen track.
  dwtest::FreezeOnFile(*singer_, std::vector<float>(64, 0.1f));
  // The track was frozen behind the bar's back, so the switch is aligned by hand. A notification
  // here would run the freeze handler.
  Bar().freeze_button_.setToggleState(true, juce::dontSendNotification);
  Toggle(*Bar().excitation_button_, false);
  EXPECT_TRUE(boxes_.questions.empty());
  EXPECT_FALSE(singer_->excitation_mode_);
  EXPECT_EQ(singer_->GetFreezeState(), 2);
  singer_->Unlock();
}

TEST_F(EffectToolBarTest, AnswerAfterTheBarIsGoneDoesNothing) {
  singer_->excitation_mode_ = false;
  dwtest::FreezeOnFile(*singer_, std::vector<float>(64, 0.1f));
  MakeEffect();
  Toggle(*Bar().excitation_button_, true);
  // The question outlives the bar, so its callback must notice that the bar is gone. Yes is the
  // telling reply: acted upon, it would change both the freeze state and the mode.
  const dwtest::RecordingMessageBoxes::Question late = TakeQuestion();
  controller_.reset();
  late.answered(MessageBoxes::kYes);
  EXPECT_EQ(singer_->GetFreezeState(), 2);
  EXPECT_FALSE(singer_->excitation_mode_);
  singer_->Unlock();
}

TEST_F(EffectToolBarTest, SnapshotOfTheEffectContent) {
  // The notes follow each other without a gap: 3840 + 960 = 4800 and 4800 + 480 = 5280. At 120 bpm
  // the 2.0 seconds set below are tick 3840, the start of the first note.
  ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(dwtest::Note(3840, 960, "la"), nullptr));
  ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(dwtest::Note(4800, 480, "li"), nullptr));
  ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(dwtest::Note(5280, 1440, "lu"), nullptr));
  SetState(PluginStatus::STOPPED, 2.0);
  PanelController& controller = MakeEffect();
  ASSERT_TRUE(Bar().excitation_button_->getToggleState());
  juce::Image image(juce::Image::ARGB, controller.getWidth(), controller.getHeight(), true);
  {
    juce::Graphics g(image);
    controller.paintEntireComponent(g, false);
  }
  const juce::Image written = dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), "effect_editor_content.png");
  ASSERT_TRUE(written.isValid());
  EXPECT_EQ(written.getWidth(), 1024);
}

}  // namespace
