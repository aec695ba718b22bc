/*
 * These tests build a PanelController with the fixture's Make() and check what it shows right
 * afterwards, and in some cases after resizing or a click: child bounds, toggle states, tooltips,
 * stacking order, timers and status text. The state a test depends on, held in singer_, speakers_,
 * commands_, Config or the play status, is set before Make(), since the result of construction is
 * what gets checked. Tests that build more than one controller drop controller_ before the next
 * Make(). InstallListedVoice supplies the voice where one is needed, and TearDown removes its
 * folder again.
 */
#include <gtest/gtest.h>

#include "app/document/singer_tags.h"
#include "app/panels/dialog_base_panel.h"
#include "app/panels/progress_component.h"
#include "tests/app/panels/panel_controller_rig.h"
#include "tests/support/dw_headless_gui.h"
#include "tests/support/dw_snapshot.h"

namespace {

using dwtest::Note;
using Rect = juce::Rectangle<int>;

class PanelControllerConstruction : public dwtest::PanelControllerTest {
 protected:
  // The base teardown runs before the song-voice folder is deleted. Deleting it keeps a voice
  // installed by one test from being found by the next, because the folder is shared and does not
  // belong to the fixture object.
  void TearDown() override {
    PanelControllerTest::TearDown();
    DEFAULT_SONG_VOICE_DIR().deleteRecursively();
  }

  // One installed voice in the song-voice root, listed by a speaker with ranges and a special symbol; the
  // track's voice record names it.
  void InstallListedVoice() {
    // Must run before Make(), because the tests look at what the controller derives from this data
    // while it is built. The ASSERTs inside return from this helper alone, so a failure here is
    // recorded but the calling test goes on.
    VoiceInformation_V2 voice;
    voice.name = "ann.dat";
    voice.version = "1.0";
    voice.dir_info.song_voice_dir = DEFAULT_SONG_VOICE_DIR().getFullPathName();
    // The voice directory is derived from the voice's own fields, so name, version and
    // song_voice_dir have to be filled in before this call. The file written next carries the
    // voice's name inside that directory.
    ASSERT_TRUE(voice.GetVoiceDir(DEFAULT_SONG_VOICE_DIR()).createDirectory());
    ASSERT_TRUE(voice.GetVoiceDir(DEFAULT_SONG_VOICE_DIR()).getChildFile(voice.name).replaceWithText("voice"));
    SpecialSymbolInformation whisper;
    whisper.name = "Whisper";
    whisper.symbols.add("wh");
    // The symbol has to be added before the voice is put into speaker.voices below, since that
    // assignment copies the voice. A symbol added later would be missing from the speaker's list.
    voice.special_symbols.push_back(whisper);
    SpeakerInformation_V2& speaker = speakers_.emplace_back();
    speaker.type = 1;
    speaker.name = "Ann";
    speaker.language = "Japanese";
    // The tempo limits are checked later: 100 and 160 come back as the controller's recommended
    // range, and 160 as the symbol panel's maximum.
    speaker.lower_note_number = 55;
    speaker.upper_note_number = 79;
    speaker.lower_bpm = 100;
    speaker.upper_bpm = 160;
    speaker.voices = {voice};
    // The track gets its record from the same voice, speaker name and language as the list entry,
    // so the picker can match the two and select the voice.
    singer_->voice_information_ = voice.ConvertToValueTree(speaker.name, speaker.language);
  }

  // Bounds are relative to the parent, so for a direct child of the controller the expected
  // rectangles are in editor coordinates.
  Rect Bounds(const juce::Component& component) const { return component.getBounds(); }
};

TEST_F(PanelControllerConstruction, LaysOutTheEditorAt1024By576) {
  PanelController& c = Make();
  // The vertical sums must close: the 22 pixel status bar starts at 576 - 22 = 554, and the
  // control panel fills 58 to 554, which gives 496.
  EXPECT_EQ(Bounds(c.status_bar_), Rect(0, 554, 1024, 22));
  EXPECT_EQ(Bounds(*c.speaker_selection_box_), Rect(0, 0, 100, 58));
  EXPECT_EQ(Bounds(*c.control_panel_), Rect(0, 58, 100, 496));
  EXPECT_EQ(Bounds(c.menu_button_), Rect(990, 0, 34, 34));
  ASSERT_NE(c.news_button_, nullptr);
  EXPECT_EQ(Bounds(*c.news_button_), Rect(956, 0, 34, 34));
  EXPECT_EQ(c.news_button_->getName(), "NewsInfoButton");
  // The side buttons are placed from the right: the news button starts at 956, a gap of 13 and a
  // width of 26 give 917, and the next two follow at steps of 26.
  EXPECT_EQ(Bounds(c.property_button_), Rect(917, 8, 26, 26));
  EXPECT_EQ(Bounds(c.lyric_button_), Rect(891, 8, 26, 26));
  EXPECT_EQ(Bounds(c.global_parameter_button_), Rect(865, 8, 26, 26));
  EXPECT_EQ(Bounds(c.tempo_button_), Rect(100, 8, 26, 26));
  EXPECT_EQ(Bounds(c.beat_button_), Rect(126, 8, 26, 26));
  EXPECT_EQ(Bounds(c.key_button_), Rect(152, 8, 26, 26));
  EXPECT_EQ(Bounds(c.dynamics_button_), Rect(178, 8, 26, 26));
  EXPECT_TRUE(c.adjust_tool_bar_->isVisible());
  EXPECT_FALSE(c.simplified_adjust_tool_bar_->isVisible());
  // The tool bar takes what is left between the two button groups: from 178 + 26 = 204 to 865,
  // which is 661 pixels.
  EXPECT_EQ(Bounds(*c.adjust_tool_bar_), Rect(204, 8, 661, 26));
  EXPECT_EQ(Bounds(*c.main_panel_), Rect(100, 34, 924, 520));
  for (const juce::Component* cover : {static_cast<juce::Component*>(c.progress_panel_.get()),
                                       static_cast<juce::Component*>(&c.loading_spinner_),
                                       static_cast<juce::Component*>(c.dialog_panel_.get())})
    EXPECT_EQ(Bounds(*cover), Rect(0, 0, 1024, 576));
  EXPECT_FALSE(c.lyric_editor_->isVisible());
  EXPECT_FALSE(c.global_parameter_panel_->isVisible());
  EXPECT_FALSE(c.property_panel_->isVisible());

  // The lyric button opens the side column.
  dwtest::Click(c.lyric_button_);
  EXPECT_TRUE(c.lyric_editor_->isVisible());
  EXPECT_EQ(Bounds(*c.lyric_editor_), Rect(754, 34, 270, 520));
  // The side column is 270 wide and is taken from the main panel: 924 - 270 = 654, so the main
  // panel ends at 100 + 654 = 754, where the column starts.
  EXPECT_EQ(Bounds(*c.main_panel_), Rect(100, 34, 654, 520));

  // Without the news button the three side buttons move over by its width.
  c.news_button_.reset();
  // Resetting the pointer does not move the other children by itself, so the layout is requested.
  // The expected shift is the news button's 34 pixels, for example 917 + 34 = 951.
  c.UpdateLayout();
  EXPECT_EQ(Bounds(c.property_button_), Rect(951, 8, 26, 26));
  EXPECT_EQ(Bounds(c.lyric_button_), Rect(925, 8, 26, 26));
  EXPECT_EQ(Bounds(c.global_parameter_button_), Rect(899, 8, 26, 26));
}

TEST_F(PanelControllerConstruction, NarrowAndLowEditorsShrinkWithoutNegativeSizes) {
  PanelController& c = Make();
  // At 100 pixels or less nothing is left right of the voice picker.
  for (const int width : {100, 60}) {
    SCOPED_TRACE(width);
    // Both widths are tried because 100 is exactly the picker's width, while at 60 the plain
    // difference 60 - 100 would be negative. Sizes must stop at 0 in both cases.
    c.setSize(width, 576);
    for (juce::Component* child : c.getChildren()) {
      EXPECT_GE(child->getWidth(), 0) << child->getName();
      EXPECT_GE(child->getHeight(), 0) << child->getName();
    }
    for (const juce::Component* right :
         {static_cast<juce::Component*>(&c.menu_button_), static_cast<juce::Component*>(c.news_button_.get()),
          static_cast<juce::Component*>(&c.property_button_), static_cast<juce::Component*>(&c.tempo_button_),
          static_cast<juce::Component*>(&c.dynamics_button_), static_cast<juce::Component*>(c.main_panel_.get()),
          static_cast<juce::Component*>(c.simplified_adjust_tool_bar_.get())})
      EXPECT_EQ(right->getWidth(), 0) << right->getName();
    // The picker itself shrinks with the editor: it is 100 wide at the first width and 60 at the
    // second.
    EXPECT_EQ(Bounds(*c.speaker_selection_box_), Rect(0, 0, width, 58));
  }

  // Three side panels share A = 100 pixels, 33 each; the lowest row stays empty.
  c.setSize(1024, 34 + 100 + 22);
  // The toggle states are set without notification, so no button handler lays out the editor in
  // between. UpdateLayout then sees all three panels as open at once.
  c.global_parameter_button_.setToggleState(true, juce::dontSendNotification);
  c.lyric_button_.setToggleState(true, juce::dontSendNotification);
  c.property_button_.setToggleState(true, juce::dontSendNotification);
  c.UpdateLayout();
  EXPECT_EQ(Bounds(*c.global_parameter_panel_), Rect(754, 34, 270, 33));
  EXPECT_EQ(Bounds(*c.lyric_editor_), Rect(754, 67, 270, 33));
  EXPECT_EQ(Bounds(*c.property_panel_), Rect(754, 100, 270, 33));

  // Seven tabs need more than 360 pixels: at exactly 360 the simplified bar is centred instead.
  ASSERT_EQ(c.adjust_tool_bar_->getNumTabs(), 7);
  // The full width leaves 661 pixels for the bar, so 723 leaves 661 - 301 = 360. The 126 pixel
  // simplified bar is then centred at 204 + (360 - 126) / 2 = 321. One pixel more, 361, brings the
  // full bar back.
  c.setSize(723, 576);
  EXPECT_FALSE(c.adjust_tool_bar_->isVisible());
  EXPECT_TRUE(c.simplified_adjust_tool_bar_->isVisible());
  EXPECT_EQ(Bounds(*c.simplified_adjust_tool_bar_), Rect(321, 8, 126, 26));
  c.setSize(724, 576);
  EXPECT_TRUE(c.adjust_tool_bar_->isVisible());
  EXPECT_EQ(Bounds(*c.adjust_tool_bar_), Rect(204, 8, 361, 26));
}

TEST_F(PanelControllerConstruction, StartsWithThreeLanesShownAndTheirTooltipsNamingTheKeys) {
  // A command has to be registered before a key can be attached to it, because the JUCE key
  // mapping set does not add keys for an unknown command id. Both steps come before Make(), so the
  // tooltips can already name the keys.
  for (const int id : {14, 15}) {
    juce::ApplicationCommandInfo info(id);
    info.shortName = "command";
    commands_.registerCommand(info);
  }
  const juce::KeyPress first('t', juce::ModifierKeys::commandModifier, 0);
  const juce::KeyPress second('t', juce::ModifierKeys::altModifier, 0);
  commands_.getKeyMappings()->addKeyPress(14, first);
  commands_.getKeyMappings()->addKeyPress(14, second);
  PanelController& c = Make();

  // The cases hold references to the buttons of this one controller, so the table is valid only as
  // long as c is.
  struct Case {
    juce::Button& button;
    bool on;
  };
  const Case cases[] = {{c.tempo_button_, true},  {c.key_button_, true},       {c.dynamics_button_, true},
                        {c.beat_button_, false},  {c.lyric_button_, false},    {c.global_parameter_button_, false},
                        {c.property_button_, false}};
  for (const Case& b : cases) {
    SCOPED_TRACE(b.button.getName());
    EXPECT_EQ(b.button.getToggleState(), b.on);
    EXPECT_TRUE(b.button.isVisible());
    EXPECT_EQ(b.button.getParentComponent(), &c);
  }
  // The four lane buttons are drawn as one group.
  EXPECT_FALSE(c.tempo_button_.isConnectedOnLeft());
  EXPECT_TRUE(c.tempo_button_.isConnectedOnRight());
  EXPECT_TRUE(c.key_button_.isConnectedOnLeft() && c.key_button_.isConnectedOnRight());
  EXPECT_TRUE(c.dynamics_button_.isConnectedOnLeft());
  EXPECT_FALSE(c.dynamics_button_.isConnectedOnRight());
  // The key mappings are listed in the order the manager gives them.
  const juce::Array<juce::KeyPress> keys = commands_.getKeyMappings()->getKeyPressesAssignedToCommand(14);
  ASSERT_EQ(keys.size(), 2);
  EXPECT_EQ(c.tempo_button_.getTooltip(),
            "Hide Tempo [" + keys[0].getTextDescription() + "] [" + keys[1].getTextDescription() + "]");
  // Tooltips start with "Hide" for a lane that is shown and "Show" for one that is not. Without an
  // assigned key no brackets are added.
  EXPECT_EQ(c.beat_button_.getTooltip(), "Show Time Signature");
  EXPECT_EQ(c.property_button_.getTooltip(), "Show Property");
  EXPECT_FALSE(c.menu_button_.getClickingTogglesState());
  EXPECT_TRUE(c.menu_button_.isVisible());
  // Only the always-on-top spinner may lie above the hidden progress panel.
  const int progressIndex = c.getIndexOfChildComponent(c.progress_panel_.get());
  for (int i = progressIndex + 1; i < c.getNumChildComponents(); ++i)
    EXPECT_TRUE(c.getChildComponent(i)->isAlwaysOnTop()) << c.getChildComponent(i)->getName();
  // Children with a higher index are drawn later, so this loop and the one above pin the stacking
  // order from both sides of the progress panel.
  for (int i = 0; i < progressIndex; ++i) EXPECT_FALSE(c.getChildComponent(i)->isAlwaysOnTop());
  EXPECT_EQ(c.property_panel_->GetViewport().getName(), "Content of property panel");
  EXPECT_TRUE(c.isTimerRunning(PanelController::FOCUS_TIMER));
  EXPECT_FALSE(c.isTimerRunning(PanelController::RENDER_PROGRESS_TIMER));
  EXPECT_FALSE(c.progress_panel_->isVisible());
}

TEST_F(PanelControllerConstruction, SpinnerShowsExactlyWhileTheVoiceIsChecked) {
  for (const bool checking : {false, true}) {
    SCOPED_TRACE(checking);
    singer_->is_checking_voice_hash_ = checking;
    // The flag is set before Make(), so this checks the spinner's first state and not a later
    // update. The controller is dropped before the flag changes again.
    PanelController& c = Make();
    EXPECT_EQ(c.loading_spinner_.isVisible(), checking);
    EXPECT_TRUE(c.loading_spinner_.isAlwaysOnTop());
    controller_.reset();
  }
  singer_->is_checking_voice_hash_ = false;
}

TEST_F(PanelControllerConstruction, ARunningJobIsShownWithItsProgress) {
  struct Case {
    const char* name;
    int freeze;
    bool rendering;
    bool end_known;
    const char* title;
    size_t total;
  };
  // The total is the end time in samples, 1.0 s * 48000 = 48000, and 0 when the end is not known.
  // The 4800 samples done are reported either way.
  const Case cases[] = {{"freezing", 1, false, true, "Freezing now...", 48000},
                        {"rendering a file", 0, true, true, "Synthesizing now....", 48000},
                        {"end unknown", 1, false, false, "Freezing now...", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    singer_->freeze_state_ = c.freeze;
    singer_->is_rendering_to_file_ = c.rendering;
    singer_->end_time_ = 1.0;
    singer_->is_end_time_valid_ = c.end_known;
    singer_->sampling_frequency_ = 48000;
    singer_->synthesized_sample_count_ = 4800;
    PanelController& controller = Make();
    const ProgressComponent& progress = *controller.progress_panel_;
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.title_, c.title);
    EXPECT_EQ(progress.total_, c.total);
    EXPECT_EQ(progress.done_, 4800u);
    // The progress panel's command must match the kind of job: a freeze is cancelled, while file
    // rendering is stopped.
    EXPECT_EQ(progress.command_id_,
              c.freeze == 1 ? PanelController::CANCEL_FREEZING : PanelController::STOP_RENDERING);
    EXPECT_TRUE(controller.isTimerRunning(PanelController::RENDER_PROGRESS_TIMER));
    // The last child is the front-most one, so a running job lies above even the always-on-top
    // spinner.
    EXPECT_EQ(controller.getChildComponent(controller.getNumChildComponents() - 1), &progress)
        << "the job covers every other child";
    controller_.reset();
  }
  singer_->freeze_state_ = 0;
  singer_->is_rendering_to_file_ = false;
}

TEST_F(PanelControllerConstruction, ATrackWithoutAVoiceShowsItsLastErrorAndTheHint) {
  singer_->SetError("Failed to load voice.", true);
  PanelController& c = Make();
  EXPECT_EQ(StatusType(), StatusBar::MESSAGE_ERROR);
  EXPECT_EQ(StatusText(), "Failed to load voice.");
  EXPECT_TRUE(c.speaker_selection_box_->isTimerRunning()) << "the picker's hint timer";
  EXPECT_EQ(c.recommended_tempo_range_, juce::Range<int>());
  controller_.reset();

  // The voice is installed after the first controller is gone, and the second one is built on the
  // same singer_. With a voice record in place the error text is no longer shown and the hint
  // timer stays off.
  InstallListedVoice();
  PanelController& withVoice = Make();
  EXPECT_EQ(StatusText(), "");
  EXPECT_FALSE(withVoice.speaker_selection_box_->isTimerRunning());
  ASSERT_TRUE(withVoice.speaker_selection_box_->GetSelectedVoice().has_value());
  EXPECT_EQ(withVoice.speaker_selection_box_->GetSelectedVoice()->name, "ann.dat");
  EXPECT_EQ(withVoice.recommended_tempo_range_, juce::Range<int>(100, 160));
  EXPECT_EQ(withVoice.main_panel_->symbol_panel_.recommendedTempoMax, 160);
  ASSERT_EQ(withVoice.special_symbols_.size(), 1u);
  EXPECT_EQ(withVoice.special_symbols_[0].name, "Whisper");
  // The voice's symbol must also reach the note editor, not just the controller's own list.
  EXPECT_EQ(withVoice.main_panel_->note_editor_.voice_symbols_.size(), 1u);
}

TEST_F(PanelControllerConstruction, OpeningWhileTheHostRecordsLocksEditing) {
  // The stopped state runs as a control, so a control that is disabled in both states would also
  // fail.
  for (const std::int64_t state : {PluginStatus::STOPPED, PluginStatus::HOST_RECORDING}) {
    SCOPED_TRACE(state);
    SetState(state);
    PanelController& c = Make();
    const bool editable = state != PluginStatus::HOST_RECORDING;
    EXPECT_EQ(c.speaker_selection_box_->isEnabled(), editable);
    GlobalParameterPanel::Content* content = c.global_parameter_panel_->GetContent();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->isEnabled(), editable);
    for (const juce::Component* slider : content->getChildren()) EXPECT_EQ(slider->isEnabled(), editable);
    EXPECT_EQ(c.main_panel_->piano_keys_.click_enable_, editable);
    controller_.reset();
  }
  SetState(PluginStatus::STOPPED);
}

TEST_F(PanelControllerConstruction, SplitModeSettingChoosesTheLyricSplit) {
  // Config is one shared instance, so the old mode is kept and written back at the end. Only
  // EXPECTs stand in between, so a failed check does not skip the restore.
  const int before = Config::GetInstance().GetLyricEditSplitMode();
  for (const int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    Config::GetInstance().SetLyricEditSplitMode(mode);
    PanelController& c = Make();
    EXPECT_EQ(c.lyric_editor_->GetSpaceButton().getToggleState(), mode == 0);
    // Mode 0 selects splitting by spaces. Modes 1 and 2 both show as per syllable, and exactly one
    // of the two buttons is on.
    EXPECT_EQ(c.lyric_editor_->GetPerSyllableButton().getToggleState(), mode != 0);
    controller_.reset();
  }
  Config::GetInstance().SetLyricEditSplitMode(before);
}

TEST_F(PanelControllerConstruction, Snapshot) {
  singer_->LoadVoice();
  InstallListedVoice();
  // The six notes lie end to end and rise by two semitones: "a" starts at tick 3840 with pitch 60,
  // and "f" runs from 6240 to 6720 with pitch 70.
  for (int i = 0; i < 6; ++i)
    ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(
        NoteTrack::CreateNote(3840 + 480 * i, 480, std::string(1, static_cast<char>('a' + i)), 60 + 2 * i, 0, 0,
                              false, false, false, false),
        nullptr));
  PanelController& c = Make();
  dwtest::Click(c.lyric_button_);
  juce::Image image(juce::Image::ARGB, 1024, 576, true);
  {
    // The Graphics object lives in its own block, so drawing has ended before the image is handed
    // on. The black fill lies behind whatever the component leaves transparent.
    juce::Graphics g(image);
    g.fillAll(juce::Colours::black);
    c.paintEntireComponent(g, true);
  }
  const juce::Image shot = dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), "plugin_panel_controller.png");
  ASSERT_TRUE(shot.isValid());
  EXPECT_EQ(shot.getWidth(), 1024);
  EXPECT_EQ(shot.getHeight(), 576);
}

}  // namespace
