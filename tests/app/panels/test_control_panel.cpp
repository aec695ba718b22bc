/*
 * Checks the control bar of the plug-in's editor: its layout at two heights, the values it shows,
 * and what freezing, transferring, menu choices and typed tempos do to the track and the transport
 * state. Apart from the lamp test, which paints a lone button, the tests build a panel controller
 * with Make, reach the bar through Bar(), drive it, and then read the bar, the singer, status_,
 * the recorded questions or neighbouring panels. Tests that rebuild the controller in a loop
 * release it at the end of a pass, because Make constructs the new controller before the
 * assignment drops the old one.
 */
#include <gtest/gtest.h>

#include "app/document/singer_tags.h"
#include "app/panels/progress_component.h"
#include "tests/app/panels/panel_controller_rig.h"
#include "tests/support/dw_headless_gui.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_mouse_events.h"
#include "tests/support/dw_snapshot.h"
#include "tests/support/dw_plugin_status_fixtures.h"

using cantorel::ControlPanel;

namespace {

using dwtest::Note;

// Adds painting and clicking to the panel controller fixture. Both helpers work on a bar that
// already exists, so Make has to run first: Bar() dereferences controller_.
class ControlPanelTest : public dwtest::PanelControllerTest {
 protected:
  // The bar alone, at `width` x `height`.
  juce::Image Paint(int width, int height) {
    // Sizes the bar directly, whatever the controller gave it. The layout has run when setBounds
    // returns, so tests also call Paint only to get the bounds for a given size.
    Bar().setBounds(0, 0, width, height);
    // Starts transparent, so a pixel the bar leaves unpainted cannot pass for the opaque colour of
    // a section.
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    Bar().paintEntireComponent(g, false);
    return image;
  }

  // The handler has run by the time this returns. JUCE ignores a toggle state the button already
  // has, so a test that needs the handler to run must first have the button in the opposite state,
  // set with dontSendNotification where necessary.
  void Click(juce::Button& button, bool on) { button.setToggleState(on, juce::sendNotificationSync); }

};

// At 500 px a labelled section is 46 px high and the gaps are 5 px. From the top: undo ends at 46,
// the info box takes four sections from 51 to 235, the play controls end at 257 and the quantize
// section at 303. From the bottom: the transfer row starts at 470 and the freeze button at 419.
// The edit tools get what is left, 308 to 414.
TEST_F(ControlPanelTest, TallBarLaysOutLabelledSections) {
  Make();
  const juce::Image image = Paint(60, 500);
  EXPECT_EQ(Bar().undo_button_.getBounds(), juce::Rectangle<int>(4, 0, 26, 46));
  EXPECT_EQ(Bar().redo_button_.getBounds(), juce::Rectangle<int>(30, 0, 26, 46));
  EXPECT_TRUE(Bar().time_caption_.isVisible());
  EXPECT_EQ(Bar().time_caption_.getBounds(), juce::Rectangle<int>(4, 53, 52, 11));
  EXPECT_EQ(Bar().time_value_.getBounds(), juce::Rectangle<int>(4, 64, 52, 30));
  // Tuning is the fourth section of the info box: 51 + 3 * 46 = 189 is its top, and the value sits
  // 13 px lower, under the caption.
  EXPECT_EQ(Bar().tuning_value_.getBounds(), juce::Rectangle<int>(4, 51 + 3 * 46 + 13, 52, 30));
  EXPECT_EQ(Bar().play_controls_->getBounds(), juce::Rectangle<int>(4, 51 + 184 + 2, 52, 20));
  EXPECT_EQ(Bar().quantize_caption_.getBounds(), juce::Rectangle<int>(4, 257 + 2, 52, 11));
  EXPECT_EQ(Bar().quantize_combo_box_.getBounds(), juce::Rectangle<int>(4, 257 + 16, 52, 30));
  EXPECT_EQ(Bar().edit_tool_bar_.getBounds(), juce::Rectangle<int>(4, 257 + 46 + 5, 52, 414 - 308));
  EXPECT_EQ(Bar().transfer_button_->getBounds(), juce::Rectangle<int>(4, 470, 32, 30));
  EXPECT_EQ(Bar().record_settings_button_->getBounds(), juce::Rectangle<int>(36, 470, 20, 30));
  EXPECT_EQ(Bar().freeze_button_.getBounds(), juce::Rectangle<int>(17, 419, 26, 46));
  for (juce::Label* caption : {&Bar().time_caption_, &Bar().tempo_caption_, &Bar().beat_caption_,
                               &Bar().tuning_caption_, &Bar().quantize_caption_})
    EXPECT_TRUE(dwtest::HoldsItsTextWhole(*caption)) << caption->getText();

  // The info box: colour 16 exactly over (4, 51, 52, 184).
  const juce::Colour box = look_.findColour(ControlPanel::INFO_BOX_COLOUR_ID);
  // Bounds exclude their right and bottom edges, so the last pixels inside are x = 4 + 52 - 1 = 55
  // and y = 51 + 184 - 1 = 234. The probes test the corners and one pixel beyond each side.
  const auto inBox = [&](int x, int y) { return image.getPixelAt(x, y) == box; };
  EXPECT_TRUE(inBox(4, 51) && inBox(55, 51) && inBox(4, 234) && inBox(55, 234));
  EXPECT_FALSE(inBox(3, 100) || inBox(56, 100) || inBox(30, 50) || inBox(30, 235));
  dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), "plugin_tool_bar_tall.png");
}

// Without captions the undo row shrinks to 30 px and an info section to 33 px, a 30 px value and 3
// px of space. The box therefore runs from 35 to 35 + 4 * 33 = 167, which is why row 166 is still
// box and row 167 is not.
TEST_F(ControlPanelTest, ShortBarHidesCaptionsAndShrinksSections) {
  Make();
  const juce::Image image = Paint(60, 380);
  EXPECT_EQ(Bar().undo_button_.getBounds(), juce::Rectangle<int>(4, 0, 26, 30));
  for (juce::Label* caption : {&Bar().time_caption_, &Bar().tempo_caption_, &Bar().beat_caption_,
                               &Bar().tuning_caption_, &Bar().quantize_caption_})
    EXPECT_FALSE(caption->isVisible());
  EXPECT_EQ(Bar().time_value_.getBounds(), juce::Rectangle<int>(4, 35, 52, 30));
  EXPECT_EQ(Bar().tempo_value_.getBounds(), juce::Rectangle<int>(4, 68, 52, 30));
  EXPECT_EQ(Bar().play_controls_->getBounds(), juce::Rectangle<int>(4, 35 + 132 + 2, 52, 20));
  EXPECT_EQ(Bar().quantize_combo_box_.getBounds(), juce::Rectangle<int>(4, 35 + 132 + 2 + 20 + 3, 52, 30));
  const juce::Colour box = look_.findColour(ControlPanel::INFO_BOX_COLOUR_ID);
  EXPECT_EQ(image.getPixelAt(4, 35), box);
  EXPECT_EQ(image.getPixelAt(55, 166), box);
  EXPECT_NE(image.getPixelAt(30, 167), box);
  EXPECT_NE(image.getPixelAt(30, 34), box);
  dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), "plugin_tool_bar_short.png");
}

TEST_F(ControlPanelTest, WithoutRecordingTheBottomRowStaysEmpty) {
  Make();
  Paint(60, 500);
  // Kept from the bar with a transfer row, to compare with the bar without one: the tools must not
  // grow into the free space at the bottom.
  const juce::Rectangle<int> tools = Bar().edit_tool_bar_.getBounds();
  controller_.reset();
  PluginStatus standalone(false);
  controller_ = std::make_unique<PanelController>(nullptr, host_side_, *downloads_, *singer_, standalone, commands_,
                                                  false, false, speakers_, clipboard_, keyboard_);
  EXPECT_EQ(Bar().transfer_button_, nullptr);
  EXPECT_EQ(Bar().record_settings_button_, nullptr);
  Paint(60, 500);
  EXPECT_EQ(Bar().edit_tool_bar_.getBounds(), tools);
  EXPECT_EQ(Bar().freeze_button_.getBounds(), juce::Rectangle<int>(17, 419, 26, 46));
  // This controller was built over the local standalone status, so it goes before that object
  // leaves scope instead of waiting for TearDown.
  controller_.reset();
}

TEST_F(ControlPanelTest, InfoValuesShowPositionTempoSignatureAndTuning) {
  // The signature and the position are set before Make, and nothing refreshes the bar afterwards,
  // so these texts have to be right as soon as it is built.
  juce::ValueTree beat = singer_->GetScore().time_signature_track_->events_.getChild(0);
  beat.setProperty(ATTRIBUTE_BEATS, 6, nullptr);
  beat.setProperty(ATTRIBUTE_BEAT_TYPE, 8, nullptr);
  SetState(PluginStatus::STOPPED, 75.5);
  Make();
  EXPECT_EQ(Bar().time_value_.getText(), "001:15.500");
  EXPECT_EQ(Bar().tempo_value_.getText(), "120.00");
  EXPECT_EQ(Bar().beat_value_.getText(), "6/8");
  EXPECT_EQ(Bar().tuning_value_.getText(), "440.0 Hz");
  // Minutes are not split into hours: 3725 s is 62 min 5 s. The remaining 0.0625 s appears as
  // .062, not .063.
  EXPECT_EQ(ControlPanel::FormatPosition(3725.0625), "062:05.062");

  singer_->LoadVoice();  // the engine that takes the shift
  // The shift is a natural logarithm of a frequency ratio, so ln(442 / 440) moves the reference
  // from 440 Hz to 442 Hz. The bar is then told of the change by a direct call, with no wait for a
  // posted message.
  singer_->ChangeVocoderLogF0Shift(std::log(442.0 / 440.0));
  Bar().changeListenerCallback(&singer_->GetUndoManager());
  EXPECT_EQ(Bar().tuning_value_.getText(), "442.0 Hz");
}

// Tempo editing and freezing are open only while stopped, and the record settings are closed only
// while the host records. The play controls depend on the view as well: with an ARA editor view
// they stay enabled in the four states, without one only when stopped or when the editor itself
// plays.
TEST_F(ControlPanelTest, PluginModeFollowsTheTransportState) {
  struct Case {
    std::int64_t state;
    bool tempoEditable;
    bool freezeEnabled;
    bool transferOn;
    bool settingsEnabled;
  };
  const Case cases[] = {
      {PluginStatus::STOPPED, true, true, false, true},
      {PluginStatus::HOST_PLAYING, false, false, false, true},
      {PluginStatus::HOST_RECORDING, false, false, true, false},
      {PluginStatus::EDITOR_PLAYING, false, false, false, true},
  };
  for (const bool view : {false, true}) {
    Make(view);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "state " << c.state << (view ? " with a view" : ""));
      SetState(c.state);
      Bar().ChangePluginMode();
      EXPECT_EQ(Bar().tempo_value_.isEditableOnDoubleClick(), c.tempoEditable);
      EXPECT_FALSE(Bar().tempo_value_.isEditableOnSingleClick());
      EXPECT_EQ(Bar().freeze_button_.isEnabled(), c.freezeEnabled);
      EXPECT_EQ(Bar().transfer_button_->getToggleState(), c.transferOn);
      EXPECT_EQ(Bar().record_settings_button_->isEnabled(), c.settingsEnabled);
      const bool playable = view || c.state == PluginStatus::STOPPED || c.state == PluginStatus::EDITOR_PLAYING;
      EXPECT_EQ(Bar().play_controls_->isEnabled(), playable);
    }
    controller_.reset();
  }
  // A tempo that follows the host is never typed.
  SetState(PluginStatus::STOPPED);
  Make();
  // A stopped transport alone would leave the tempo editable, as the first row of the table shows,
  // so the refusal below comes from the sync flag.
  Bar().SetTempoSynced(true);
  EXPECT_FALSE(Bar().tempo_value_.isEditableOnDoubleClick());
}

// The buttons are checked right after SetAsMainPanel, with no messages dispatched in between, so
// the bar has to follow the change synchronously.
TEST_F(ControlPanelTest, TransferButtonsFollowTheScoreBeingTheMainPanel) {
  PanelController& controller = Make();
  controller.control_panel_status_.SetAsMainPanel(8);
  EXPECT_FALSE(Bar().transfer_button_->isEnabled());
  EXPECT_FALSE(Bar().record_settings_button_->isEnabled());
  controller.control_panel_status_.SetAsMainPanel(-1);
  EXPECT_TRUE(Bar().transfer_button_->isEnabled());
  EXPECT_TRUE(Bar().record_settings_button_->isEnabled());
}

TEST_F(ControlPanelTest, FreezingAFrozenTrackUnlocksItFirstAndShowsProgress) {
  MakeSingingSong();
  dwtest::FreezeOnFile(*singer_, std::vector<float>(64, 0.1f));
  const juce::File old(singer_->freeze_file_path_);
  PanelController& controller = Make();
  // The switch shows off while the track is still frozen, as after an unlock the track did not take.
  Bar().freeze_button_.setToggleState(false, juce::dontSendNotification);
  // The render is counted relative to the calls the fake engine has already recorded, so earlier
  // ones do not matter.
  const size_t renders = dwtest::FakeEngine::Get().Calls("SaveFile").size();
  Click(Bar().freeze_button_, true);
  EXPECT_FALSE(old.existsAsFile()) << "the old freeze went first";
  EXPECT_EQ(dwtest::FakeEngine::Get().Calls("SaveFile").size(), renders + 1);
  EXPECT_NE(singer_->freeze_file_path_, old.getFullPathName());
  EXPECT_TRUE(controller.progress_panel_->isVisible());
  EXPECT_TRUE(controller.progress_panel_->isAlwaysOnTop());
  EXPECT_TRUE(controller.isTimerRunning(PanelController::RENDER_PROGRESS_TIMER));
  EXPECT_GT(state_changes_, 0);
  singer_->Stop();
}

TEST_F(ControlPanelTest, RunningRenderIsShownNotStartedAgain) {
  MakeSingingSong();
  for (const bool exporting : {false, true}) {
    SCOPED_TRACE(exporting);
    // Covers both signs of a running render, one per pass: freeze state 1 for a freeze, or the
    // file rendering flag for an export. They are set by hand, so no render really runs, and the
    // click must open the progress panel without a new Synthesize call.
    singer_->freeze_state_ = exporting ? 0 : 1;
    singer_->is_rendering_to_file_ = exporting;
    PanelController& controller = Make();
    const size_t renders = dwtest::FakeEngine::Get().Calls("Synthesize").size();
    Click(Bar().freeze_button_, true);
    EXPECT_EQ(dwtest::FakeEngine::Get().Calls("Synthesize").size(), renders);
    EXPECT_TRUE(controller.progress_panel_->isVisible());
    EXPECT_TRUE(controller.isTimerRunning(PanelController::RENDER_PROGRESS_TIMER));
    controller_.reset();
  }
  // Clears the hand-set flags, so that teardown does not meet a render that was never started.
  singer_->freeze_state_ = 0;
  singer_->is_rendering_to_file_ = false;
}

// Two different failures must end alike: a song with no notes to render, and a song whose SaveFile
// call the engine refuses.
TEST_F(ControlPanelTest, RefusedOrEmptyFreezeTurnsTheSwitchOff) {
  for (const bool emptySong : {true, false}) {
    SCOPED_TRACE(emptySong);
    // Replaces the singer while no controller exists, because a controller is built over *singer_.
    singer_ = std::make_unique<dwtest::TestSinger>(reporter_, TrackVariant::PLUGIN);
    if (!emptySong) {
      MakeSingingSong();
      dwtest::RefuseNextCall("SaveFile");
    }
    PanelController& controller = Make();
    const int before = state_changes_;
    Click(Bar().freeze_button_, true);
    EXPECT_FALSE(Bar().freeze_button_.getToggleState());
    EXPECT_EQ(singer_->GetFreezeState(), 0);
    EXPECT_EQ(StatusType(), StatusBar::MESSAGE_ERROR);
    EXPECT_EQ(StatusText(), "Failed to Freeze.");
    EXPECT_FALSE(controller.progress_panel_->isVisible());
    // Exactly one change is reported, although the switch goes on with the click and back off
    // after the failure.
    EXPECT_EQ(state_changes_, before + 1);
    controller_.reset();
  }
}

// Freeze state 2 is a frozen track and 0 an unlocked one. The click only asks; the track changes
// when the answer arrives. A "no" leaves it frozen and has to turn the switch back on, since the
// click had already turned it off.
TEST_F(ControlPanelTest, UnfreezingAsksFirst) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    dwtest::FreezeOnFile(*singer_, std::vector<float>(64, 0.1f));
    Make();
    Bar().freeze_button_.setToggleState(true, juce::dontSendNotification);
    Click(Bar().freeze_button_, false);
    const dwtest::RecordingMessageBoxes::Question question = TakeQuestion();
    EXPECT_EQ(question.title, "Arvelle Song Editor");
    EXPECT_EQ(question.text, "Unlock the track?");
    EXPECT_EQ(question.associated, nullptr);
    question.answered(yes ? MessageBoxes::kYes : MessageBoxes::kNo);
    EXPECT_EQ(singer_->GetFreezeState(), yes ? 0 : 2);
    EXPECT_EQ(Bar().freeze_button_.getToggleState(), !yes);
    // After a "no" the track is still frozen, so it is unlocked here to let the next pass start
    // from the same state.
    singer_->Unlock();
    controller_.reset();
  }
  // An answer that comes after the bar is gone does nothing.
  dwtest::FreezeOnFile(*singer_, std::vector<float>(64, 0.1f));
  Make();
  // The switch is not set beforehand here, so the click counts only if the bar came up with it on
  // for a frozen track.
  Click(Bar().freeze_button_, false);
  // The copy keeps the answer callback alive after the controller is gone, so the callback itself
  // has to notice that its bar no longer exists.
  const dwtest::RecordingMessageBoxes::Question late = TakeQuestion();
  controller_.reset();
  late.answered(MessageBoxes::kYes);
  EXPECT_EQ(singer_->GetFreezeState(), 2);
}

// One "yes" both unlocks the track and arms the transfer, which also locks the record settings and
// the piano keys. A "no" undoes the click: the transfer button goes off again, the track stays
// frozen and the transport stays stopped.
TEST_F(ControlPanelTest, TransferOnAFrozenTrackAsksToUnlock) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    dwtest::FreezeOnFile(*singer_, std::vector<float>(64, 0.1f));
    Make();
    Bar().freeze_button_.setToggleState(true, juce::dontSendNotification);
    Click(*Bar().transfer_button_, true);
    EXPECT_EQ(State(), PluginStatus::STOPPED) << "nothing is armed before the answer";
    TakeQuestion().answered(yes ? MessageBoxes::kYes : MessageBoxes::kNo);
    EXPECT_EQ(Bar().transfer_button_->getToggleState(), yes);
    EXPECT_EQ(Bar().freeze_button_.getToggleState(), !yes);
    EXPECT_EQ(singer_->GetFreezeState(), yes ? 0 : 2);
    EXPECT_EQ(State(), yes ? PluginStatus::HOST_RECORDING : PluginStatus::STOPPED);
    EXPECT_EQ(Bar().record_settings_button_->isEnabled(), !yes);
    EXPECT_EQ(controller_->main_panel_->piano_keys_.click_enable_, !yes);
    singer_->Unlock();
    SetState(PluginStatus::STOPPED);
    controller_.reset();
  }
}

TEST_F(ControlPanelTest, ArmingPreparesTheLoaderWithTheGridAndOptions) {
  struct Case {
    bool quantize;
    double grid;
  };
  for (const Case c : {Case{true, 240.0}, Case{false, 40.0}}) {
    SCOPED_TRACE(c.quantize);
    // Config is a single shared instance. The fixture saves this setting in SetUp and restores it
    // in TearDown, so the test can leave it changed.
    Config::GetInstance().SetNeedingToQuantize(c.quantize);
    PanelController& controller = Make();
    // Turned off before arming while the tempo option keeps its default, so the loader must
    // receive the two options separately.
    controller.control_panel_status_.record_note_ = false;
    Click(*Bar().transfer_button_, true);
    EXPECT_TRUE(boxes_.questions.empty());
    EXPECT_EQ(State(), PluginStatus::HOST_RECORDING);
    const ScoreLoader& loader = singer_->GetScoreLoader();
    EXPECT_DOUBLE_EQ(loader.grid_, c.grid);
    EXPECT_FALSE(loader.record_notes_);
    EXPECT_TRUE(loader.record_tempo_);
    EXPECT_FALSE(controller.speaker_selection_box_->isEnabled());
    SetState(PluginStatus::STOPPED);
    controller_.reset();
  }
}

TEST_F(ControlPanelTest, EndingTheTransferFollowsTheHostsTransport) {
  for (const bool hostPlays : {false, true}) {
    SCOPED_TRACE(hostPlays);
    PanelController& controller = Make();
    Click(*Bar().transfer_button_, true);
    ASSERT_EQ(State(), PluginStatus::HOST_RECORDING);
    {
      // Changes only the host's reported position, after arming, so the state is still
      // HOST_RECORDING when the transfer ends. The handler has to read the play flag to choose
      // between HOST_PLAYING and STOPPED.
      EditHostPosition(status_, [&](juce::AudioPlayHead::PositionInfo& position) { position.setIsPlaying(hostPlays); });
    }
    Click(*Bar().transfer_button_, false);
    EXPECT_EQ(State(), hostPlays ? PluginStatus::HOST_PLAYING : PluginStatus::STOPPED);
    EXPECT_TRUE(Bar().record_settings_button_->isEnabled());
    EXPECT_TRUE(controller.speaker_selection_box_->isEnabled());
    EXPECT_TRUE(controller.main_panel_->piano_keys_.click_enable_);
    SetState(PluginStatus::STOPPED);
    controller_.reset();
  }
}

TEST_F(ControlPanelTest, RecordSettingsMenuTicksFlipsAndLocksWhileRecording) {
  Config::GetInstance().SetNeedingToQuantize(true);
  PanelController& controller = Make();
  // Builds a fresh menu on every call, so the rows reflect the settings and transport state of
  // that moment. A row is its text, whether it is enabled and whether it is ticked.
  const auto items = [&] {
    std::vector<std::tuple<juce::String, bool, bool>> found;
    const juce::PopupMenu menu = Bar().CreateRecordSettingsMenu();
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
      const juce::PopupMenu::Item& item = it.getItem();
      found.emplace_back(item.isSeparator ? "-" : item.text, item.isEnabled, item.isTicked);
    }
    return found;
  };
  using Row = std::tuple<juce::String, bool, bool>;
  EXPECT_EQ(items(), (std::vector<Row>{{"Note", true, true},
                                       {"Tempo & Time Signature", true, true},
                                       {"-", true, false},
                                       {"Option", true, false},
                                       {"Auto Quantize", true, true}}));
  const int before = state_changes_;
  // The second argument is the tick the menu showed, and the new setting is its opposite: true
  // turns the option off.
  Bar().ApplyRecordSettingsItem(ControlPanel::RECORD_NOTE_ITEM, true);
  EXPECT_FALSE(controller.control_panel_status_.record_note_);
  Bar().ApplyRecordSettingsItem(ControlPanel::RECORD_TEMPO_ITEM, true);
  EXPECT_FALSE(controller.control_panel_status_.record_tempo_);
  EXPECT_EQ(state_changes_, before + 2);
  Bar().ApplyRecordSettingsItem(ControlPanel::AUTO_QUANTIZE_ITEM, true);
  EXPECT_FALSE(Config::GetInstance().GetNeedingToQuantize());
  // The opposite of what the menu showed, whatever the setting has become since.
  Bar().ApplyRecordSettingsItem(ControlPanel::AUTO_QUANTIZE_ITEM, true);
  EXPECT_FALSE(Config::GetInstance().GetNeedingToQuantize());

  SetState(PluginStatus::HOST_RECORDING);
  for (const auto& [text, enabled, ticked] : items()) {
    // The separator and the "Option" row carry no setting, so only the three real choices have to
    // be locked.
    if (text != "-" && text != "Option") {
      EXPECT_FALSE(enabled) << text;
    }
  }
}

TEST_F(ControlPanelTest, TypedTempoIsTakenWithinRangeAndReported) {
  SetState(PluginStatus::STOPPED, 1.0);
  Make();
  std::vector<double> reported;
  Bar().tempo_changed_callback_ = [&](juce::ValueTree mark) { reported.push_back(mark[ATTRIBUTE_TEMPO]); };
  const auto tempo = [&] {
    double value = 0.0;
    singer_->GetScore().tempo_track_->GetTempo(0, value);
    return value;
  };
  // The range is 20 to 400, both included. A value outside it keeps the previous tempo and is not
  // clamped: 19 leaves 400 in force, where clamping would give 20.
  for (const auto& [typed, expected] : {std::pair{"150", 150.0}, std::pair{"400", 400.0}, std::pair{"401", 400.0},
                                        std::pair{"19", 400.0}, std::pair{"20", 20.0}}) {
    SCOPED_TRACE(typed);
    Bar().tempo_value_.setText(typed, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ(tempo(), expected);
  }
  // The callback runs for the two rejected values as well, so five entries give five reports.
  EXPECT_EQ(reported.size(), 5u);

  // Without a known position nothing is applied.
  {
    EditHostPosition(status_, [](juce::AudioPlayHead::PositionInfo& position) { position.setTimeInSeconds(juce::nullopt); });
  }
  Bar().tempo_value_.setText("99", juce::sendNotificationSync);
  EXPECT_DOUBLE_EQ(tempo(), 20.0);
  EXPECT_EQ(reported.size(), 5u);

  // Nor without a tempo mark in force.
  SetState(PluginStatus::STOPPED, 1.0);
  // With no mark to change, a typed tempo must neither add one nor be reported.
  singer_->GetScore().tempo_track_->events_.removeAllChildren(nullptr);
  Bar().tempo_value_.setText("99", juce::sendNotificationSync);
  EXPECT_EQ(singer_->GetScore().tempo_track_->events_.getNumChildren(), 0);
  EXPECT_EQ(reported.size(), 5u);
}

TEST_F(ControlPanelTest, TuningDoubleClickInvokesTheTuningCommandUnlessRecording) {
  dwtest::TuningCommandTarget target;
  commands_.registerAllCommandsForTarget(&target);
  commands_.setFirstCommandTarget(&target);
  Make();
  for (const std::int64_t state : {0, 1, 2, 3}) {
    SCOPED_TRACE(state);
    SetState(state);
    target.performed.clear();
    Bar().mouseDoubleClick(MakeMouseEvent(Bar().tuning_value_, {5.0f, 5.0f}, {}, {5.0f, 5.0f},
                                          juce::Time(1700000000000), false));
    // Runs whatever the double click posted, so that a command invoked asynchronously has arrived
    // before the check.
    dwtest::DispatchPendingMessages();
    EXPECT_EQ(target.performed, state == PluginStatus::HOST_RECORDING ? std::vector<int>{} : std::vector<int>{55});
  }
  // The target is local to this test while commands_ belongs to the fixture and outlives it, so
  // the pointer is cleared first.
  commands_.setFirstCommandTarget(nullptr);
}

TEST_F(ControlPanelTest, TransferLampIsRedWhileOn) {
  TransferButton button("tranfser button");
  button.setLookAndFeel(&look_);
  button.setButtonText("Transfer");
  button.setBounds(0, 0, 66, 30);
  EXPECT_EQ(TransferButton::LampBounds(66, 30), juce::Rectangle<int>(3, 10, 10, 10));
  for (const bool on : {false, true}) {
    button.setToggleState(on, juce::dontSendNotification);
    juce::Image image(juce::Image::ARGB, 66, 30, true);
    juce::Graphics g(image);
    button.paintEntireComponent(g, false);
    // Samples the middle of the lamp: its bounds (3, 10, 10, 10) put the centre at 3 + 5 = 8 and
    // 10 + 5 = 15.
    const juce::Colour lamp = image.getPixelAt(8, 15);
    EXPECT_EQ(lamp, on ? juce::Colours::red : button.findColour(juce::TextButton::textColourOffId)) << on;
  }
  button.setLookAndFeel(nullptr);
  // A button too small for the lamp gets an empty rectangle, never a negative size.
  EXPECT_EQ(TransferButton::LampBounds(4, 4), juce::Rectangle<int>(3, 3, 0, 0));
}

}  // namespace
