/*
 * Checks what the singer controller does with commands, processor messages, change messages and
 * voice notices. Most tests send a command ID through Invoke() or a message through
 * handleCommandMessage(), then look at the controller's panels, the notes, the messages taken from
 * the rig or the dialogs recorded in boxes_. Work that is queued takes effect only after
 * DispatchPendingMessages(), and several tests rely on that gap. VoiceTest adds a speaker
 * catalogue and the notices that come in from other threads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>

#include "app/document/song_limits.h"
#include "app/track/processor_command_ids.h"
#include "app/lanes/tuning_pitch_content.h"
#include "app/symbols/edit_measures_settings_component.h"
#include "tests/standalone/arrangement/singer_editor_behaviour_rig.h"

namespace dwtest {
namespace {

using CommandsTest = SingerEditorBehaviourTest;

// Every command runs twice, so the test holds whether a button starts on or off, and it leaves the
// panels as it found them.
TEST_F(CommandsTest, PanelCommandsToggleTheirButtonAndItsPanel) {
  SingerPanelController& c = *controller_;
  MusicalSymbolPanel& symbols = c.main_panel_->symbol_panel_;
  struct Case {
    int id;
    juce::Button& button;
    // Asks the component at the time of the call, so the same case can be checked after each of
    // the two commands.
    std::function<bool()> shown;
  };
  const Case cases[] = {
      {10, c.lyric_button_, [&] { return c.lyric_editor_->isVisible(); }},
      {13, c.global_parameter_button_, [&] { return c.global_parameter_panel_->isVisible(); }},
      {56, c.property_button_, [&] { return c.property_panel_->isVisible(); }},
      {14, c.tempo_button_, [&] { return symbols.GetTempoLane().isVisible(); }},
      {15, c.beat_button_, [&] { return symbols.GetBeatLane().isVisible(); }},
      {16, c.key_button_, [&] { return symbols.GetKeyLane().isVisible(); }},
      {54, c.dynamics_button_, [&] { return symbols.GetDynamicsLane().isVisible(); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    const bool before = k.button.getToggleState();
    Invoke(k.id);
    EXPECT_EQ(k.button.getToggleState(), !before);
    EXPECT_EQ(k.shown(), !before);
    Invoke(k.id);
    EXPECT_EQ(k.button.getToggleState(), before);
    EXPECT_EQ(k.shown(), before);
  }
}

// Unlike command 56, which toggles the same button, command 12 leaves it on when it is repeated.
// The second round would fail if it toggled.
TEST_F(CommandsTest, PropertyCommandOnlySwitchesThePropertyPanelOn) {
  for (int time = 0; time < 2; ++time) {
    Invoke(12);
    EXPECT_TRUE(controller_->property_button_.getToggleState());
    EXPECT_TRUE(controller_->property_panel_->isVisible());
  }
}

TEST_F(CommandsTest, EditCommandsChooseTheMainPanelAndStoreTheState) {
  // Pairs of command ID and the main panel it selects. Command 27 comes last because it selects
  // -1, the panel a controller starts with, so here it has a real change to make.
  const std::pair<int, int> cases[] = {{28, 1}, {29, 7}, {30, 8}, {31, 9}, {32, 6}, {33, 12}, {27, -1}};
  for (const auto& [id, panel] : cases) {
    SCOPED_TRACE(id);
    const int updates = plugin_state_updates_;
    Invoke(id);
    EXPECT_EQ(controller_->control_panel_status_.main_panel_, panel);
    // Only a rise is required, so a command may store the state more than once.
    EXPECT_GT(plugin_state_updates_, updates);
  }
}

TEST_F(CommandsTest, ToolCommandsWriteTheToolAndUpdateBothToolBars) {
  MainPanelStatus& view = controller_->main_panel_->main_panel_status_;
  for (int tool = 0; tool < 6; ++tool) {
    SCOPED_TRACE(tool);
    // Both ranges are filled again in each round, because each tool command clears one of them.
    view.collective_selected_range_ = {0, 960};
    view.lane_selected_range_ = {0, 960};
    const int updates = plugin_state_updates_;
    // The IDs follow the tool numbers: 34 selects tool 0 and 39 selects tool 5.
    Invoke(34 + tool);
    EXPECT_EQ(controller_->control_panel_status_.edit_tool_, tool);
    for (int other = 0; other < 6; ++other)
      EXPECT_EQ(controller_->control_panel_->edit_tool_bar_.GetButton(other).getToggleState(), other == tool);
    // The main panel drops the bulk range for any tool but bulk selection, and the lane range for that one.
    const juce::Range<int> none{-1, -1};
    // The range {-1, -1} stands for no selection. With tool 1 the collective range keeps 0 to 960
    // and the lane range is cleared; with the other tools it is the reverse.
    EXPECT_EQ(view.collective_selected_range_ == none, tool != 1);
    EXPECT_EQ(view.lane_selected_range_ == none, tool == 1);
    EXPECT_EQ(plugin_state_updates_, updates + 1);
  }
}

TEST_F(CommandsTest, TabCommandsStepThroughTheAdjustTabsAndWrap) {
  ControlPanelStatus& status = controller_->control_panel_status_;
  struct Case {
    const char* name;
    int from;
    int id;
    int expected;
  };
  // The steps follow the order of the tabs and not their numbers: 1 comes after -1, and 12 is the
  // last one and leads back to -1. A panel outside the list, such as 99, stays where it is in both
  // directions.
  const Case cases[] = {
      {"next after score", -1, 40, 1},          {"next after huskiness wraps", 12, 40, -1},
      {"previous before score wraps", -1, 41, 12}, {"previous before pitch", 8, 41, 7},
      {"a panel not in the list", 99, 40, 99},     {"a panel not in the list", 99, 41, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written directly instead of through a command, which is how a value like 99 can get in.
    status.main_panel_ = c.from;
    Invoke(c.id);
    EXPECT_EQ(status.main_panel_, c.expected);
  }
}

TEST_F(CommandsTest, QuantizeCommandsStepTheGrid) {
  ControlPanelStatus& status = controller_->control_panel_status_;
  // Starts at index 4 with room on both sides: one step up gives 5, and two steps down from there
  // give 3.
  status.SetQuantization(4);
  Invoke(46);
  EXPECT_EQ(status.quantization_.ticks, SingerConstants::QUANTIZATION_INFOS[5].ticks);
  Invoke(47);
  Invoke(47);
  EXPECT_EQ(status.quantization_.ticks, SingerConstants::QUANTIZATION_INFOS[3].ticks);
}

TEST_F(CommandsTest, CommandsWaitWhileAMouseButtonIsHeld) {
  ControlPanelStatus& status = controller_->control_panel_status_;
  status.SetQuantization(4);
  const int ticks = status.quantization_.ticks;
  // Setting the quantization above may already have stored the state, so the count starts over
  // here.
  plugin_state_updates_ = 0;
  // JUCE keeps the current modifiers in a static, so setting it makes the left button look held to
  // code that asks.
  juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
  // Covers the main panels (27 to 33), the tools (34 to 39) and the tab steps (40 and 41); the two
  // grid commands follow.
  for (int id = 27; id <= 41; ++id) Invoke(id);
  Invoke(46);
  Invoke(47);
  EXPECT_EQ(status.main_panel_, -1);
  EXPECT_EQ(status.edit_tool_, SingerPanelController::DRAW_TOOL);
  EXPECT_EQ(status.quantization_.ticks, ticks);
  EXPECT_EQ(plugin_state_updates_, 0);
  // Panel buttons do not wait.
  const bool lyric = controller_->lyric_button_.getToggleState();
  Invoke(10);
  EXPECT_NE(controller_->lyric_button_.getToggleState(), lyric);
}

TEST_F(CommandsTest, InsertMeasureOnlyWhileStopped) {
  // Tick 7680 is the start of the third 4/4 measure, since a measure has 3840 ticks.
  AddNotes({7680});
  wrapper_->SingScore();
  SetTransport(PluginStatus::HOST_PLAYING, 0.0);
  Invoke(25);
  EXPECT_EQ(NoteClocks(), std::vector<int>{7680});
  // No seconds are given, which leaves the play position unknown. The measure then goes in at tick
  // 0 and moves the note from 7680 to 7680 + 3840 = 11520.
  SetTransport(PluginStatus::STOPPED);
  Invoke(25);
  EXPECT_EQ(NoteClocks(), std::vector<int>{11520}) << "an unknown position inserts at tick 0";
  // Command 25 inserts its single measure without asking; only command 26 opens a dialog.
  EXPECT_TRUE(boxes_.dialogs.empty());
}

TEST_F(CommandsTest, InsertMeasuresAsksForACountAndInsertsAtTheCommandsTick) {
  AddNotes({7680});
  wrapper_->SingScore();
  SetTransport(PluginStatus::HOST_PLAYING, 0.0);
  Invoke(26);
  EXPECT_TRUE(boxes_.dialogs.empty()) << "nothing while playing";

  SetTransport(PluginStatus::STOPPED, 2.0);  // tick 3840 at 120 bpm
  Invoke(26);
  ASSERT_NE(boxes_.LastDialog(), nullptr);
  EXPECT_EQ(boxes_.dialogs.back().title, "Insert Measures");
  EXPECT_NE(dynamic_cast<EditMeasuresSettingsComponent*>(boxes_.LastDialog()->getContentComponent()), nullptr);
  EXPECT_EQ(controller_->open_dialog_.getComponent(), boxes_.LastDialog());
  // The dialog's result is the number of measures, so 0 means cancelled.
  ASSERT_TRUE(boxes_.EndLastDialog(0));
  EXPECT_EQ(NoteClocks(), std::vector<int>{7680}) << "cancelled";
  // The controller lets go of the dialog once it has ended, which leaves it ready for the next
  // one.
  EXPECT_EQ(controller_->open_dialog_.getComponent(), nullptr);

  Invoke(26);
  SetTransport(PluginStatus::STOPPED, 0.0);  // moves after the command: the insertion stays at its tick
  ASSERT_TRUE(boxes_.EndLastDialog(3));
  // A result of 3 moves the note by three measures, 7680 + 11520 = 19200.
  EXPECT_EQ(NoteClocks(), std::vector<int>{7680 + 3 * 3840});
  EXPECT_TRUE(TakeMessages().empty());
}

// A measure adds 3840 ticks, so the late note would end up 840 ticks past the limit and the
// insertion is refused.
TEST_F(CommandsTest, RefusedInsertionIsReportedAsIs) {
  AddNotes({7680});
  wrapper_->SingScore();
  // A note so late that a measure more would push it past the latest clock of a song.
  AddNotes({MAX_SONG_CLOCK - 3000});
  SetTransport(PluginStatus::STOPPED, 0.0);
  Invoke(26);
  ASSERT_TRUE(boxes_.EndLastDialog(1));
  const auto messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].type, StatusBar::MESSAGE_ERROR);
  // The text is compared untranslated, unlike the other errors and warnings checked here, which go
  // through Translated().
  EXPECT_EQ(messages[0].text, "Failed to insert measures.");
}

TEST_F(CommandsTest, TuningPitchDialogEditsTheVocoderShift) {
  Invoke(55);
  ASSERT_NE(boxes_.LastDialog(), nullptr);
  EXPECT_EQ(boxes_.dialogs.back().title, "Tuning Pitch");
  TuningPitchContent* content = controller_->tuning_pitch_content_.get();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(boxes_.LastDialog()->getContentComponent(), content);
  EXPECT_EQ(content->GetCaption().getText(), "Tuning Pitch (430.0Hz - 450.0Hz)");
  EXPECT_DOUBLE_EQ(content->GetSlider().getValue(), 440.0);
  EXPECT_EQ(content->getWidth(), 270);
  EXPECT_EQ(content->getHeight(), 130);

  // Set without notification, so the slider alone cannot change the stored shift; that is left to
  // the button.
  content->GetSlider().setValue(441.3, juce::dontSendNotification);
  // triggerClick() only queues the click, so nothing has happened before the messages are
  // dispatched.
  content->GetChangeButton().triggerClick();
  DispatchPendingMessages();
  // The pitch is stored as a natural logarithm relative to 440 Hz: ln(441.3 / 440) is about
  // 0.00295.
  EXPECT_NEAR(wrapper_->GetVocoderLogF0Shift(), std::log(441.3 / 440.0), 1e-9);
  EXPECT_EQ(controller_->open_dialog_.getComponent(), nullptr);

  Invoke(55);
  // Fetched again, because the first dialog has closed and this one brings its own content.
  content = controller_->tuning_pitch_content_.get();
  EXPECT_DOUBLE_EQ(content->GetSlider().getValue(), 441.3) << "opens at the stored pitch";
  content->GetSlider().setValue(449.0, juce::dontSendNotification);
  content->GetCancelButton().triggerClick();
  DispatchPendingMessages();
  // Cancel drops the 449.0 and leaves the shift of the earlier change in place.
  EXPECT_NEAR(wrapper_->GetVocoderLogF0Shift(), std::log(441.3 / 440.0), 1e-9);
}

TEST_F(CommandsTest, PlayPositionMessagesRefreshTheInfoPanelsOnceTheTimerFires) {
  SetTransport(PluginStatus::STOPPED, 1.0);
  juce::Label& tempo = controller_->control_panel_->tempo_text_;
  // Emptied silently, so that any text found later must come from a refresh.
  tempo.setText({}, juce::dontSendNotification);
  // Position messages can come much faster than the display needs them. Five in a row only get one
  // timer of 40 ms going, and the labels are left alone until it fires.
  for (int i = 0; i < 5; ++i) controller_->handleCommandMessage(ProcessorCommandIDs::UPDATE_POSITION);
  EXPECT_TRUE(controller_->isTimerRunning());
  EXPECT_EQ(controller_->getTimerInterval(), 40);
  EXPECT_TRUE(tempo.getText().isEmpty()) << "not refreshed per message";
  // The timer stops itself after the refresh, so the end of the timer is the sign to wait for.
  DispatchMessagesUntil([&] { return !controller_->isTimerRunning(); });
  // The test adds no tempo mark, so the tempo shown is the 120 that holds without one.
  EXPECT_EQ(tempo.getText(), "120.00");
}

TEST_F(CommandsTest, PlayStateMessageFollowsTheTransport) {
  const auto editable = [this] {
    GlobalParameterPanel::Content& globals = *controller_->global_parameter_panel_->GetContent();
    bool childrenEnabled = true;
    // One disabled child is enough to make this false. JUCE also reports a child as disabled while
    // its parent is.
    for (juce::Component* child : globals.getChildren()) childrenEnabled = childrenEnabled && child->isEnabled();
    // In order: the global parameters, their children, the tempo text and the tempo lane.
    return std::array<bool, 4>{globals.isEnabled(), childrenEnabled,
                               controller_->control_panel_->tempo_text_.isEditableOnDoubleClick(),
                               controller_->main_panel_->symbol_panel_.GetTempoLane().IsEditable()};
  };
  // Recording locks all four. Playing locks only the tempo text, and stopping frees everything
  // again.
  SetTransport(PluginStatus::HOST_RECORDING, 0.0);
  // Handed straight to the handler, so the new state can be read without running the message
  // queue.
  controller_->handleCommandMessage(ProcessorCommandIDs::UPDATE_PLAY_STATE);
  EXPECT_EQ(editable(), (std::array<bool, 4>{false, false, false, false}));
  SetTransport(PluginStatus::HOST_PLAYING, 0.0);
  controller_->handleCommandMessage(ProcessorCommandIDs::UPDATE_PLAY_STATE);
  EXPECT_EQ(editable(), (std::array<bool, 4>{true, true, false, true}));
  SetTransport(PluginStatus::STOPPED, 0.0);
  controller_->handleCommandMessage(ProcessorCommandIDs::UPDATE_PLAY_STATE);
  EXPECT_EQ(editable(), (std::array<bool, 4>{true, true, true, true}));
}

TEST_F(CommandsTest, SynthesisFailureIsATranslatedError) {
  controller_->handleCommandMessage(ProcessorCommandIDs::SYNTHESIS_FAILED);
  // Refreshing the info panels must not add a message of its own; the count below stays at one.
  controller_->handleCommandMessage(ProcessorCommandIDs::REFRESH_INFO_PANELS);
  const auto messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].type, StatusBar::MESSAGE_ERROR);
  EXPECT_EQ(messages[0].text, Translated("Failed to synthesize."));
}

TEST_F(CommandsTest, ANoteInTheFirstMeasureIsWarnedAbout) {
  struct Case {
    int clock;
    bool warned;
  };
  // Tick 3840 is the first of the second measure and 3839 the last of the first, so these are the
  // two sides of the limit.
  for (const Case c : {Case{3840, false}, Case{3839, true}}) {
    SCOPED_TRACE(c.clock);
    Notes().removeAllChildren(nullptr);
    AddNotes({7680, c.clock, 9000});
    // Sent synchronously, so the controller has looked at the notes before the messages are taken.
    wrapper_->GetScore().sendSynchronousChangeMessage();
    const auto messages = TakeMessages();
    ASSERT_EQ(messages.size(), c.warned ? 1u : 0u) << "one warning however many notes";
    if (c.warned) {
      EXPECT_EQ(messages[0].type, StatusBar::MESSAGE_WARNING);
      EXPECT_EQ(messages[0].text, Translated("The notes in the first bar will not play. Please make changes."));
    }
    // The lyric editor's limit follows the number of notes, which is three in both rounds.
    EXPECT_EQ(controller_->lyric_editor_->GetMaximumNotes(), 3);
  }
}

TEST_F(CommandsTest, HistoryChangeStoresThePluginStateAndRefreshesCommandStates) {
  CommandStatusCounter counter;
  command_manager_.addListener(&counter);
  // Clears what the set-up has queued, so that the counter starts from a quiet state.
  DispatchPendingMessages();
  counter.changes = 0;
  wrapper_->GetUndoManager().sendSynchronousChangeMessage();
  EXPECT_EQ(plugin_state_updates_, 1);
  // The plugin state is stored within the change message itself, but the command manager tells its
  // listeners asynchronously.
  DispatchPendingMessages();
  // Several status changes may arrive, so at least one is asked for rather than an exact number.
  EXPECT_GE(counter.changes, 1);
  // The counter is local to this test and must be off the manager's list before it is destroyed.
  command_manager_.removeListener(&counter);
}

TEST_F(CommandsTest, PlayPositionClicksReachTheTransport) {
  struct RecordingTransport : IdleTransport {
    void SetPlayPosition(double seconds) override { positions.push_back(seconds); }
    std::vector<double> positions;
  };
  RecordingTransport transport;
  // The fixture's controller goes first, so that two controllers are not attached to the same
  // processor and command manager at once.
  controller_.reset();
  controller_ = std::make_unique<SingerPanelController>(*processor_, *wrapper_, processor_->GetPluginStatus(),
                                                        command_manager_, transport, catalogue_.speakers, clipboard_,
                                                        processor_->GetKeyboardState());
  controller_->PlayPositionChanged(2.5);
  EXPECT_EQ(transport.positions, std::vector<double>{2.5});
  // The controller is a member of the fixture and would otherwise outlive the local transport it
  // was given.
  controller_.reset();
}

class VoiceTest : public SingerEditorBehaviourTest {
 protected:
  // A speaker offering voice "a.voice" 1.0 with the ranges given and one special symbol.
  void AddSpeaker(int lowNote, int highNote, int lowBpm, int highBpm, const juce::String& symbol) {
    SpeakerInformation_V2 speaker;
    speaker.type = 1;
    speaker.name = "Speaker " + symbol;
    speaker.lower_note_number = lowNote;
    speaker.upper_note_number = highNote;
    speaker.lower_bpm = lowBpm;
    speaker.upper_bpm = highBpm;
    VoiceInformation_V2 voice;
    voice.name = "a.voice";
    voice.version = "1.0";
    SpecialSymbolInformation special;
    special.name = symbol;
    voice.special_symbols.push_back(special);
    speaker.voices.push_back(voice);
    catalogue_.speakers.push_back(speaker);
  }
  // Uses the voice's own conversion, so the record has the same form as one written by
  // VoiceInformation_V2. The file argument becomes the name that is matched against the speakers.
  juce::ValueTree VoiceRecord(const juce::String& file) {
    VoiceInformation_V2 voice;
    voice.name = file;
    voice.version = "1.0";
    return voice.ConvertToValueTree("Speaker", "en_US");
  }
};

TEST_F(VoiceTest, VoiceChangeAppliesTheLastMatchingSpeakerAfterAReset) {
  AddSpeaker(50, 70, 100, 160, "A");
  AddSpeaker(55, 75, 90, 150, "B");
  // Builds the controller again now that the catalogue holds both speakers.
  MakeController();
  SingerPanelController& c = *controller_;
  MainPanel& main = *c.main_panel_;

  // Both speakers offer this voice and B was added last, so its tempo range of 90 to 150 and its
  // symbol are the ones that apply.
  c.VoiceChanged(VoiceRecord("a.voice"), juce::ValueTree());
  EXPECT_EQ(c.voice_tempo_min_, 90);
  EXPECT_EQ(c.voice_tempo_max_, 150);
  EXPECT_EQ(main.symbol_panel_.recommendedTempoMin, 90);
  EXPECT_EQ(main.symbol_panel_.recommendedTempoMax, 150);
  ASSERT_EQ(c.voice_special_symbols_.size(), 1u);
  EXPECT_EQ(c.voice_special_symbols_[0].name, "B");
  ASSERT_EQ(main.note_editor_.voice_symbols_.size(), 1u);
  EXPECT_EQ(main.background_.OutOfRangeAmount(55), 0.0f);
  // Note 52 lies inside A's range of 50 to 70 but below B's 55 to 75. It counts as out of range,
  // which shows that the two ranges are not merged.
  EXPECT_GT(main.background_.OutOfRangeAmount(52), 0.0f);

  // No speaker offers this voice, so what the previous one set must be gone: the tempo limits are
  // 0, the symbols are empty and no note range applies.
  c.VoiceChanged(VoiceRecord("unknown.voice"), juce::ValueTree());
  EXPECT_EQ(c.voice_tempo_min_, 0);
  EXPECT_EQ(c.voice_tempo_max_, 0);
  EXPECT_EQ(main.symbol_panel_.recommendedTempoMax, 0);
  EXPECT_TRUE(c.voice_special_symbols_.empty());
  EXPECT_TRUE(main.note_editor_.voice_symbols_.empty());
  // Note 20 is below both speakers' ranges, so an amount of 0 is possible only when no range is
  // left.
  EXPECT_EQ(main.background_.OutOfRangeAmount(20), 0.0f) << "no range";
}

TEST_F(VoiceTest, VoiceChangeTakesTheVoiceLanguageAndStyles) {
  juce::ValueTree styles("EmotionList");
  for (const char* name : {"Soft", "Strong"}) {
    juce::ValueTree style("Emotion");
    style.setProperty("Label", name, nullptr);
    style.setProperty("Ratio", 0.5, nullptr);
    styles.appendChild(style, nullptr);
  }
  wrapper_->voice_language_id_ = SingerConstants::JAPANESE;
  // Puts the lyric editor into English first, so that taking over the wrapper's Japanese shows as
  // a change of the button's text.
  controller_->lyric_editor_->ChangeVoiceLanguage(SingerConstants::ENGLISH);
  const juce::String english = controller_->lyric_editor_->GetPerSyllableButton().getButtonText();
  controller_->VoiceChanged(VoiceRecord("a.voice"), styles);
  EXPECT_NE(controller_->lyric_editor_->GetPerSyllableButton().getButtonText(), english);
  EXPECT_EQ(controller_->global_parameter_panel_->GetContent()->GetNumStyles(), 2);
}

TEST_F(VoiceTest, VoiceCheckNoticesFromAnotherThreadReachTheEditor) {
  // Starts with one style, so that the failed check below can be seen to remove it.
  controller_->global_parameter_panel_->SetGlobalInterpolationRatio([] {
    juce::ValueTree styles("EmotionList");
    juce::ValueTree style("Emotion");
    style.setProperty("Label", "Soft", nullptr);
    style.setProperty("Ratio", 1.0, nullptr);
    styles.appendChild(style, nullptr);
    return styles;
  }());
  // The thread has ended before anything is dispatched, so the spinner can appear only through a
  // message handled on this thread.
  std::thread([this] { controller_->VoiceHashCheckStarted(); }).join();
  DispatchPendingMessages();
  EXPECT_TRUE(controller_->loading_spinner_.isVisible());

  std::thread([this] { controller_->VoiceHashCheckCompleted(false); }).join();
  DispatchPendingMessages();
  EXPECT_FALSE(controller_->loading_spinner_.isVisible());
  // A failed check hides the spinner, drops the styles and reports one error.
  EXPECT_EQ(controller_->global_parameter_panel_->GetContent()->GetNumStyles(), 0);
  const auto messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].type, StatusBar::MESSAGE_ERROR);
  EXPECT_EQ(messages[0].text, Translated("Failed to load selected voice."));

  // A successful check adds no message. The earlier error has already been taken, so the list must
  // be empty.
  std::thread([this] { controller_->VoiceHashCheckCompleted(true); }).join();
  DispatchPendingMessages();
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(VoiceTest, NoticesAndDialogsOutlivingTheEditorDoNothing) {
  AddNotes({7680});
  wrapper_->SingScore();
  SetTransport(PluginStatus::STOPPED);
  Invoke(26);
  // Becomes null if the dialog is deleted, which makes it usable after the controller is gone.
  juce::Component::SafePointer<juce::DialogWindow> dialog = boxes_.LastDialog();
  ASSERT_NE(dialog, nullptr);
  // The notice is queued while the controller still exists and comes up for dispatch only after it
  // has been destroyed.
  std::thread([this] { controller_->VoiceHashCheckCompleted(false); }).join();
  controller_.reset();
  // Either outcome will do: the dialog is deleted, or it still exists but is no longer modal.
  EXPECT_FALSE(dialog != nullptr && dialog->isCurrentlyModal(false)) << "ended by the editor";
  // Runs what is still queued, the voice notice included, with no controller left. None of it may
  // reach the destroyed object, insert a measure or report an error.
  DispatchPendingMessages();
  EXPECT_EQ(NoteClocks(), std::vector<int>{7680}) << "ended with 0";
  EXPECT_TRUE(TakeMessages().empty());
}

}  // namespace
}  // namespace dwtest
