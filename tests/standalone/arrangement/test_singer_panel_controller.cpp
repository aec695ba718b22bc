/*
 * Tests SingerPanelController from the outside: what a new controller shows, how it lays out its
 * children, how it warns of tempos, reports state changes and fills in lyrics. A test that needs
 * settings, a track, a catalogue voice or command keys prepares them first and only then calls
 * MakeController, because the checks look at the controller as it was built. Tests that loop over
 * several set-ups drop controller_ at the end of each pass. The lyric tests write through the
 * controller and read the result back from the score of node_, so they see what was stored and not
 * what a view displays.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/document/singer_tags.h"
#include "tests/standalone/arrangement/singer_editor_rig.h"
#include "tests/support/dw_headless_gui.h"

namespace {

using dwtest::Note;

class SingerPanelControllerTest : public dwtest::SingerEditorTest {
 protected:
  // The notes' lyrics in song order.
  juce::StringArray Lyrics() const {
    // An empty song gives an empty array, so comparing with a full StringArray checks the number
    // of notes as well as their lyrics.
    juce::StringArray lyrics;
    for (const juce::ValueTree& note : node_->GetScore().note_track_.events_) lyrics.add(note[ATTRIBUTE_LYRIC].toString());
    return lyrics;
  }

  // Six notes "a" to "f", a half note apart from the second measure on.
  static std::vector<juce::ValueTree> SixNotes() {
    std::vector<juce::ValueTree> notes;
    // Each note starts where the one before it ends: 3840, 4320 and so on up to 6240, each 480
    // long. The lyric tells the index a note started with, so i = 2 gives "c" and any lyric that
    // moved is easy to spot.
    for (int i = 0; i < 6; ++i) notes.push_back(Note(3840 + 480 * i, 480, std::string(1, static_cast<char>('a' + i))));
    return notes;
  }
};

TEST_F(SingerPanelControllerTest, StartsWithTheDrawToolTheScoreAndThreeLaneButtons) {
  SingerPanelController& controller = MakeController();
  const ControlPanelStatus& status = controller.control_panel_status_;
  EXPECT_EQ(status.quantization_.id, 8);
  EXPECT_EQ(status.quantization_.ticks, 240);
  EXPECT_EQ(status.main_panel_, -1);
  EXPECT_EQ(status.edit_tool_, 2);
  EXPECT_TRUE(status.record_note_);
  EXPECT_TRUE(status.record_tempo_);
  // The status and the tool bar each keep the chosen tool, so both are checked: tool 2 in the
  // status has to be the pressed button 2.
  EXPECT_TRUE(controller.control_panel_->edit_tool_bar_.GetButton(2).getToggleState());

  // The button is held by reference because JUCE components cannot be copied. The table must
  // therefore not outlive the controller.
  struct Button {
    juce::Button& button;
    const char* name;
    bool on;
  };
  // Tempo, key and dynamics start switched on. The beat button starts off, and the hidden beat
  // lane checked further down has to agree with it.
  const Button buttons[] = {
      {controller.lyric_button_, "lyric button", false},
      {controller.global_parameter_button_, "global parameter button", false},
      {controller.property_button_, "property button", false},
      {controller.tempo_button_, "tempo button", true},
      {controller.beat_button_, "beat button", false},
      {controller.key_button_, "key button", true},
      {controller.dynamics_button_, "dynamics button", true},
  };
  for (const Button& b : buttons) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(b.button.getName(), b.name);
    EXPECT_EQ(b.button.getToggleState(), b.on);
    EXPECT_TRUE(b.button.isVisible());
  }
  EXPECT_FALSE(controller.lyric_editor_->isVisible());
  EXPECT_FALSE(controller.global_parameter_panel_->isVisible());
  EXPECT_FALSE(controller.property_panel_->isVisible());
  // With the three side panels hidden, the main panel takes all that is left of 1000 by 600: 100
  // pixels go to the control panel on the left and 34 to the row above, which leaves 900 by 566.
  EXPECT_EQ(controller.main_panel_->getBounds(), juce::Rectangle<int>(100, 34, 900, 566));
  EXPECT_FALSE(controller.main_panel_->symbol_panel_.GetBeatLane().isVisible());
  EXPECT_FALSE(controller.loading_spinner_.isVisible());
}

TEST_F(SingerPanelControllerTest, SplitModeSettingChoosesTheLyricSplitToggle) {
  for (const int mode : {0, 3}) {
    SCOPED_TRACE(mode);
    // The mode is stored before the controller is built, and nothing is refreshed afterwards. Mode
    // 0 presses the space button and 3 the per-syllable button, so exactly one of the two is on in
    // each pass.
    Config::GetInstance().SetLyricEditSplitMode(mode);
    SingerPanelController& controller = MakeController();
    EXPECT_EQ(controller.lyric_editor_->GetSpaceButton().getToggleState(), mode == 0);
    EXPECT_EQ(controller.lyric_editor_->GetPerSyllableButton().getToggleState(), mode != 0);
    // The reference above ends here, so that the next pass checks a controller built with its own
    // mode.
    controller_.reset();
  }
}

TEST_F(SingerPanelControllerTest, SpinnerShowsOnlyWhileTheVoiceIsChecked) {
  for (const bool checking : {false, true}) {
    SCOPED_TRACE(checking);
    MakeTrack();
    // MakeTrack gives this pass its own node, and the flag has to be set before MakeController
    // because the spinner is checked without any later update.
    node_->is_checking_voice_hash_ = checking;
    SingerPanelController& controller = MakeController();
    EXPECT_EQ(controller.loading_spinner_.isVisible(), checking);
    EXPECT_TRUE(controller.loading_spinner_.isAlwaysOnTop());
    controller_.reset();
  }
}

TEST_F(SingerPanelControllerTest, VoiceRangesComeFromTheCatalogueSpeakerOfTheVoice) {
  const juce::ValueTree listed = AddCatalogueVoice("listed");
  // A reference into the speaker list: it holds only as long as no further speaker is added. The
  // limits belong to the speaker, while the special symbols belong to its voice.
  SpeakerInformation_V2& speaker = catalogue_.speakers.back();
  speaker.lower_note_number = 48;
  speaker.upper_note_number = 72;
  speaker.lower_bpm = 90;
  speaker.upper_bpm = 150;
  SpecialSymbolInformation symbol;
  symbol.name = "Whisper";
  symbol.symbols.add("wh");
  speaker.voices.back().special_symbols.push_back(symbol);
  // Plain copies of a ValueTree share the same data, so setting the version on one would change
  // `listed` as well. createCopy gives a separate tree.
  juce::ValueTree unlisted = listed.createCopy();
  unlisted.setProperty(ATTRIBUTE_VOICE_VERSION, "9.9", nullptr);

  struct Case {
    const char* name;
    juce::ValueTree voice;
    int low_bpm;
    int high_bpm;
    size_t symbols;
  };
  // The two voices differ only in their version. 9.9 matches no catalogue voice, so the limits
  // come out as 0 and 0 and the symbol list is empty, where the listed voice gives 90, 150 and one
  // symbol.
  const Case cases[] = {{"listed voice", listed, 90, 150, 1}, {"voice in no speaker", unlisted, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeTrack({}, c.voice);
    SingerPanelController& controller = MakeController();
    EXPECT_EQ(controller.voice_tempo_min_, c.low_bpm);
    EXPECT_EQ(controller.voice_tempo_max_, c.high_bpm);
    // The controller hands the limits on to the symbol panel and the symbols to the note editor,
    // so each value is checked in both places.
    EXPECT_EQ(controller.main_panel_->symbol_panel_.recommendedTempoMin, c.low_bpm);
    EXPECT_EQ(controller.main_panel_->symbol_panel_.recommendedTempoMax, c.high_bpm);
    EXPECT_EQ(controller.voice_special_symbols_.size(), c.symbols);
    EXPECT_EQ(controller.main_panel_->note_editor_.voice_symbols_.size(), c.symbols);
    controller_.reset();
  }
}

TEST_F(SingerPanelControllerTest, LayoutSharesTheWidthWithoutNegativeSizes) {
  SingerPanelController& controller = MakeController();
  // All three side panels are opened first, as that is the most crowded layout. The synchronous
  // notification makes each panel react before the sizes below are set.
  controller.lyric_button_.setToggleState(true, juce::sendNotificationSync);
  controller.global_parameter_button_.setToggleState(true, juce::sendNotificationSync);
  controller.property_button_.setToggleState(true, juce::sendNotificationSync);
  std::vector<juce::Component*> others = {&controller.lyric_button_,        &controller.global_parameter_button_,
                                          &controller.property_button_,     &controller.tempo_button_,
                                          &controller.beat_button_,         &controller.key_button_,
                                          &controller.dynamics_button_,     controller.adjust_tool_bar_.get(),
                                          controller.simplified_adjust_tool_bar_.get(),
                                          controller.main_panel_.get(),     controller.lyric_editor_.get(),
                                          controller.global_parameter_panel_.get(), controller.property_panel_.get()};

  // 90 is less than the 100 pixels the control panel normally takes. It gets all 90, and the width
  // left for the others has to stop at 0 instead of becoming -10.
  controller.setSize(90, 600);
  EXPECT_EQ(controller.control_panel_->getBounds(), juce::Rectangle<int>(0, 8, 90, 592));
  EXPECT_EQ(controller.loading_spinner_.getBounds(), juce::Rectangle<int>(0, 0, 90, 600));
  for (juce::Component* child : others) {
    SCOPED_TRACE(child->getName());
    EXPECT_EQ(child->getWidth(), 0);
    EXPECT_GE(child->getHeight(), 0);
  }

  // Three side panels in 100 pixels of height: 33 each, one pixel left below.
  controller.setSize(1000, 134);
  // The height is 134 less the 34 above, and 100 / 3 gives 33, so the panels start at 34, 67 and
  // 100. The side column is 270 wide and starts at 1000 - 270 = 730, which leaves 630 for the main
  // panel after the control panel's 100.
  EXPECT_EQ(controller.global_parameter_panel_->getBounds(), juce::Rectangle<int>(730, 34, 270, 33));
  EXPECT_EQ(controller.lyric_editor_->getBounds(), juce::Rectangle<int>(730, 67, 270, 33));
  EXPECT_EQ(controller.property_panel_->getBounds(), juce::Rectangle<int>(730, 100, 270, 33));
  EXPECT_EQ(controller.main_panel_->getBounds(), juce::Rectangle<int>(100, 34, 630, 100));

  // The side column keeps to the width right of the control panel.
  controller.setSize(300, 400);
  // Right of the control panel only 300 - 100 = 200 pixels remain, less than the usual 270. The
  // side column shrinks to them and the main panel gets nothing.
  EXPECT_EQ(controller.property_panel_->getBounds().getX(), 100);
  EXPECT_EQ(controller.property_panel_->getWidth(), 200);
  EXPECT_EQ(controller.main_panel_->getWidth(), 0);
}

TEST_F(SingerPanelControllerTest, FullAdjustBarNeedsAGapOfMoreThan360) {
  SingerPanelController& controller = MakeController();
  // The gap is the width less 100 (control panel), 13 (right margin) and seven 26-pixel buttons.
  struct Case {
    int width;
    bool full;
  };
  // The first two widths sit on either side of the limit: 655 - 295 is exactly 360 and still shows
  // the simplified bar, 656 gives 361 and shows the full one. 400 leaves a gap of 105, too narrow
  // even for the simplified bar's 126 pixels.
  for (const Case c : {Case{655, false}, Case{656, true}, Case{400, false}}) {
    SCOPED_TRACE(c.width);
    controller.setSize(c.width, 600);
    const int gap = c.width - 295;
    EXPECT_EQ(controller.adjust_tool_bar_->isVisible(), c.full);
    EXPECT_EQ(controller.simplified_adjust_tool_bar_->isVisible(), !c.full);
    const juce::Component& shown =
        c.full ? static_cast<juce::Component&>(*controller.adjust_tool_bar_) : *controller.simplified_adjust_tool_bar_;
    const int width = c.full ? std::min(700, gap) : std::min(126, gap);
    // The bar is centred in the gap, which starts at x = 204. At 655 the simplified bar lands at
    // 204 + (360 - 126) / 2 = 321. At 656 and 400 the bar fills the gap and stays at 204.
    EXPECT_EQ(shown.getBounds(), juce::Rectangle<int>(204 + (gap - width) / 2, 8, width, 26));
  }
}

TEST_F(SingerPanelControllerTest, BeatButtonShowsItsLaneAndNamesTheCommandKeys) {
  juce::ApplicationCommandInfo info(15);
  info.shortName = "Show/Hide Time Signature Panel";
  // JUCE takes a new key mapping only for a command the manager already knows, so the registration
  // comes before addKeyPress. Both precede MakeController, because the tooltip is checked before
  // the first click.
  command_manager_.registerCommand(info);
  const juce::KeyPress key('t', juce::ModifierKeys::commandModifier, 0);
  command_manager_.getKeyMappings()->addKeyPress(15, key);
  SingerPanelController& controller = MakeController();
  int stored = 0;
  // Counts how often the controller asks for its state to be stored. Showing or hiding a lane does
  // so once per click, while opening the property panel further down leaves the count at 2.
  controller.plugin_state_callback_ = [&stored] { ++stored; };
  EXPECT_EQ(controller.beat_button_.getTooltip(), "Show Time Signature [" + key.getTextDescription() + "]");

  dwtest::Click(controller.beat_button_);
  EXPECT_TRUE(controller.beat_button_.getToggleState());
  EXPECT_TRUE(controller.main_panel_->symbol_panel_.GetBeatLane().isVisible());
  EXPECT_EQ(controller.beat_button_.getTooltip(), "Hide Time Signature [" + key.getTextDescription() + "]");
  EXPECT_EQ(stored, 1);

  dwtest::Click(controller.tempo_button_);
  EXPECT_FALSE(controller.main_panel_->symbol_panel_.GetTempoLane().isVisible());
  // No command with a key was registered for the tempo lane, so its tooltip has no bracket.
  EXPECT_EQ(controller.tempo_button_.getTooltip(), "Show Tempo");
  EXPECT_EQ(stored, 2);

  dwtest::Click(controller.property_button_);
  EXPECT_TRUE(controller.property_panel_->isVisible());
  EXPECT_EQ(controller.property_button_.getTooltip(), "Hide Property");
  EXPECT_EQ(stored, 2);
}

TEST_F(SingerPanelControllerTest, TempoOutsideTheVoiceRangeWarns) {
  struct Case {
    int low;
    int high;
    double tempo;
    bool warns;
  };
  // Both limits belong to the range. The halves fit rounding to the nearest even number: 119.5
  // becomes 120 and is inside 120 to 180, while 120.5 also becomes 120 and is below 121. A range
  // of 0 to 0, as an unlisted voice gets, never warns, even at 500.
  const Case cases[] = {
      {120, 180, 120.0, false}, {120, 180, 180.0, false}, {120, 180, 119.5, false},
      {120, 180, 181.0, true},  {121, 180, 120.5, true},  {0, 0, 500.0, false},
  };
  SingerPanelController& controller = MakeController();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tempo);
    parent_.messages.clear();
    controller.voice_tempo_min_ = c.low;
    controller.voice_tempo_max_ = c.high;
    controller.WarnOfTempoOutsideRange(TempoTrack::CreateTempoMark(0, c.tempo));
    // A fatal check, because messages[0] below may be read only if there is a message.
    ASSERT_EQ(parent_.messages.size(), c.warns ? 1u : 0u);
    if (!c.warns) continue;
    EXPECT_EQ(parent_.messages[0].type, StatusBar::MESSAGE_WARNING);
    EXPECT_TRUE(parent_.messages[0].text.endsWith("(" + juce::String(c.low) + " - " + juce::String(c.high) + " BPM)"));
  }
  parent_.messages.clear();
  // An invalid tree carries no tempo and has to pass without a message.
  controller.WarnOfTempoOutsideRange(juce::ValueTree());
  EXPECT_TRUE(parent_.messages.empty());
}

TEST_F(SingerPanelControllerTest, BatchLyricsFillFromTheFirstSelectedNote) {
  std::vector<juce::ValueTree> notes = SixNotes();
  notes[3].setProperty(ATTRIBUTE_DOREMI, true, nullptr);
  notes[3].setProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, "d", nullptr);
  MakeTrack(notes);
  SingerPanelController& controller = MakeController();
  NoteLabelSequence& sequence = controller.main_panel_->note_editor_;
  // The later note is selected first on purpose: the lyrics must start at the lowest selected
  // index, 2, and not at the note chosen first.
  sequence.SetNoteSelected(5, true, juce::Time::getCurrentTime());
  sequence.SetNoteSelected(2, true, juce::Time::getCurrentTime());

  // Only the start depends on the selection. The three lyrics go to notes 2, 3 and 4 in a row,
  // although 3 and 4 are not selected, and the selected note 5 keeps its "f".
  controller.ApplyBatchLyrics({"x", "y", "z"});
  EXPECT_EQ(Lyrics(), juce::StringArray({"a", "b", "x", "y", "z", "f"}));
  // Note 3 began with a do-re-mi flag and an analysed phoneme. Both describe the old lyric, so
  // they have to be gone once it is replaced.
  const juce::ValueTree changed = node_->GetScore().note_track_.events_.getChild(3);
  EXPECT_FALSE(changed.hasProperty(ATTRIBUTE_DOREMI));
  EXPECT_FALSE(changed.hasProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME));
  ASSERT_EQ(sequence.notes_to_reselect_.size(), 3u);
  EXPECT_EQ(sequence.notes_to_reselect_[0][ATTRIBUTE_LYRIC].toString(), "x");
  EXPECT_EQ(sequence.notes_to_reselect_[2][ATTRIBUTE_LYRIC].toString(), "z");

  // More lyrics than notes stop at the last note.
  sequence.SetNoteSelected(2, false, juce::Time::getCurrentTime());
  // Note 5 is now the only selected one, so it takes "p" while "q" and "r" are dropped. The list
  // of notes to reselect is built anew for this call, hence one entry and not four.
  controller.ApplyBatchLyrics({"p", "q", "r"});
  EXPECT_EQ(Lyrics(), juce::StringArray({"a", "b", "x", "y", "z", "p"}));
  EXPECT_EQ(sequence.notes_to_reselect_.size(), 1u);
}

TEST_F(SingerPanelControllerTest, BatchLyricsWithoutSelectionStartAtTheFirstNote) {
  std::vector<juce::ValueTree> notes = SixNotes();
  notes[0].setProperty(ATTRIBUTE_DOREMI, "kept", nullptr);
  MakeTrack(notes);
  SingerPanelController& controller = MakeController();
  controller.ApplyBatchLyrics({"x", "y"});
  EXPECT_EQ(Lyrics(), juce::StringArray({"x", "y", "c", "d", "e", "f"}));
  // Only a boolean flag is the do-re-mi flag.
  EXPECT_TRUE(node_->GetScore().note_track_.events_.getChild(0).hasProperty(ATTRIBUTE_DOREMI));
  // With no lyrics given, the song keeps what the previous call wrote.
  controller.ApplyBatchLyrics({});
  EXPECT_EQ(Lyrics()[0], "x");
}

TEST_F(SingerPanelControllerTest, BatchLyricsOnAnEmptySongChangeNothing) {
  SingerPanelController& controller = MakeController();
  // A leftover entry from an earlier edit. The call has no note to change but still has to clear
  // the list.
  controller.main_panel_->note_editor_.notes_to_reselect_.push_back(juce::ValueTree("Note"));
  controller.ApplyBatchLyrics({"x"});
  EXPECT_EQ(node_->GetScore().note_track_.events_.getNumChildren(), 0);
  EXPECT_TRUE(controller.main_panel_->note_editor_.notes_to_reselect_.empty());
}

}  // namespace
