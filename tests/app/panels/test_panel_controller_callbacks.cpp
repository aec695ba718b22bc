/*
 * Checks how the panel controller reacts when its child components report back: icon buttons, a
 * typed tempo, batch lyrics, dialog answers and the arming of a transfer. Tests prepare the
 * singer, build a controller on it with Make, then click a button or call the stored callback
 * directly. The effects are read from the score, the status bar, the dialog panel and the count of
 * state changes. Because the controller works on the fixture's singer, a loop that replaces the
 * singer first resets the controller of the pass before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/document/singer_tags.h"
#include "app/editor/qpx_import_setting_component.h"
#include "app/lanes/tuning_pitch_content.h"
#include "app/symbols/edit_measures_settings_component.h"
#include "app/panels/dialog_base_panel.h"
#include "tests/app/panels/panel_controller_rig.h"
#include "tests/support/dw_headless_gui.h"
#include "tests/standalone/shell/import_fixtures.h"

namespace {

using dwtest::Note;

// Extends the shared rig with a loaded voice. The tuning shift is kept by the voice's engine, and
// a QPX load without a voice fails, so both would go wrong with a bare singer.
class PanelControllerCallbacks : public dwtest::PanelControllerTest {
 protected:
  void SetUp() override {
    PanelControllerTest::SetUp();
    singer_->LoadVoice();
  }

  // The button painted as it looks in `state`.
  static juce::Image Painted(juce::Button& button, juce::Button::ButtonState state) {
    button.setState(state);
    // The image starts out transparent, so a white pixel found later was drawn by the button and
    // is not background.
    juce::Image image(juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g(image);
    button.paintEntireComponent(g, true);
    return image;
  }

  // Reads the lyrics from the stored note trees in track order, so a test sees what was written to
  // the score and not what an editor displays.
  juce::StringArray Lyrics() const {
    juce::StringArray lyrics;
    for (const juce::ValueTree& note : singer_->GetScore().note_track_.events_) lyrics.add(note[ATTRIBUTE_LYRIC]);
    return lyrics;
  }

  // Being visible or being on top each counts as open, so a false result proves that closing
  // cleared both flags.
  bool DialogOpen() const {
    return controller_->dialog_panel_->isVisible() || controller_->dialog_panel_->isAlwaysOnTop();
  }

  // The tempo at clock 0. It remains 0.0 if the track sets nothing, which matches none of the
  // expected tempos.
  double TempoAtStart() const {
    double tempo = 0.0;
    singer_->GetScore().tempo_track_->GetTempo(0, tempo);
    return tempo;
  }

  dwtest::TempDir dir_;
};

TEST_F(PanelControllerCallbacks, PressedIconsTurnWhiteToBlack) {
  PanelController& c = Make();
  // Buttons that are off, whose pressed image is the icon's own.
  for (juce::DrawableButton* button : {static_cast<juce::DrawableButton*>(&c.beat_button_),
                                       static_cast<juce::DrawableButton*>(&c.property_button_)}) {
    SCOPED_TRACE(button->getName());
    ASSERT_NE(button->getNormalImage(), nullptr);
    ASSERT_NE(button->getDownImage(), nullptr);
    EXPECT_EQ(button->getOverImage(), button->getNormalImage()) << "no image of its own under the mouse";
    EXPECT_TRUE(button->getClickingTogglesState());
    const juce::Image normal = Painted(*button, juce::Button::buttonNormal);
    const juce::Image pressed = Painted(*button, juce::Button::buttonDown);
    // Counts the white pixels compared. Without the check after the loops, an icon that draws no
    // white would pass with nothing tested.
    int white = 0;
    for (int y = 0; y < normal.getHeight(); ++y) {
      for (int x = 0; x < normal.getWidth(); ++x) {
        // Only exact white is compared; blended pixels at the edges of a shape are skipped.
        if (normal.getPixelAt(x, y) != juce::Colours::white) continue;
        ++white;
        EXPECT_EQ(pressed.getPixelAt(x, y), juce::Colours::black) << x << ", " << y;
      }
    }
    EXPECT_GT(white, 0);
  }

  // A document that does not parse still gives a visible toggle, only without images.
  AbstractPanelController::IconButton broken("broken");
  // An own parent shows that the button is added to it even though the icon text gives no image.
  juce::Component parent;
  AbstractPanelController::SetUpIconButton(broken, "not an icon", parent);
  EXPECT_EQ(broken.getNormalImage(), nullptr);
  EXPECT_TRUE(broken.isVisible());
  EXPECT_EQ(broken.getParentComponent(), &parent);
  EXPECT_TRUE(broken.getClickingTogglesState());
}

TEST_F(PanelControllerCallbacks, PanelButtonsShowTheirPanelsAndSaveShownLanes) {
  PanelController& c = Make();
  dwtest::Click(c.lyric_button_);
  EXPECT_EQ(c.lyric_button_.getTooltip(), "Hide Batch lyric entry");
  EXPECT_TRUE(c.lyric_editor_->isVisible());
  EXPECT_EQ(state_changes_, 0) << "side panels are not part of the saved state";

  MusicalSymbolPanel& symbols = c.main_panel_->symbol_panel_;
  ASSERT_TRUE(symbols.GetTempoLane().isVisible());
  // The tempo lane starts shown, so the first click hides it and the tooltip then offers to show
  // it. Lanes belong to the saved state, so the count goes up by one here and again for the beat
  // lane.
  dwtest::Click(c.tempo_button_);
  EXPECT_FALSE(symbols.GetTempoLane().isVisible());
  EXPECT_EQ(c.tempo_button_.getTooltip(), "Show Tempo");
  EXPECT_EQ(state_changes_, 1);
  dwtest::Click(c.beat_button_);
  EXPECT_TRUE(symbols.GetBeatLane().isVisible());
  EXPECT_EQ(c.beat_button_.getTooltip(), "Hide Time Signature");
  EXPECT_EQ(state_changes_, 2);
}

TEST_F(PanelControllerCallbacks, TypedTempoOutsideTheVoiceRangeWarns) {
  PanelController& c = Make();
  struct Case {
    juce::Range<int> range;
    juce::ValueTree mark;
    bool warns;
  };
  const juce::Range<int> range(100, 160);
  // The limits are tested a fraction of a beat away: 160.5 is still accepted for 100 to 160, while
  // 160.6 and 99.4 are not. An empty range sets no limit, so even 300 passes, and an invalid mark
  // is ignored.
  const Case cases[] = {{range, TempoTrack::CreateTempoMark(0, 160.4), false},
                        {range, TempoTrack::CreateTempoMark(0, 160.5), false},
                        {range, TempoTrack::CreateTempoMark(0, 160.6), true},
                        {range, TempoTrack::CreateTempoMark(0, 99.4), true},
                        {{}, TempoTrack::CreateTempoMark(0, 300.0), false},
                        {range, juce::ValueTree(), false}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.mark.isValid() ? static_cast<double>(t.mark[ATTRIBUTE_TEMPO]) : -1.0);
    // One controller serves every case, so the message is cleared first. A warning left from an
    // earlier case would otherwise look like one for this mark.
    c.SendMessageToStatusBar(StatusBar::MESSAGE_NONE, "");
    c.recommended_tempo_range_ = t.range;
    Bar().tempo_changed_callback_(t.mark);
    EXPECT_EQ(StatusType(), t.warns ? StatusBar::MESSAGE_WARNING : StatusBar::MESSAGE_NONE);
    if (t.warns) {
      EXPECT_TRUE(StatusText().endsWith("(100 - 160 BPM)")) << StatusText();
    }
  }
}

TEST_F(PanelControllerCallbacks, BatchLyricsFillFromTheFirstSelectedNote) {
  for (int i = 0; i < 6; ++i)
    ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(
        Note(3840 + 480 * i, 480, std::string(1, static_cast<char>('a' + i))), nullptr));
  NoteTrack& track = singer_->GetScore().note_track_;
  // The same property is stored as text here and as a boolean on note 3, because only the boolean
  // form is to be removed when the lyric changes.
  track.events_.getChild(0).setProperty(ATTRIBUTE_DOREMI, "kept", nullptr);
  track.events_.getChild(2).setProperty(ATTRIBUTE_LYRIC, "c[k a]", nullptr);
  track.events_.getChild(3).setProperty(ATTRIBUTE_DOREMI, true, nullptr);
  track.events_.getChild(3).setProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, "d", nullptr);
  PanelController& c = Make();
  NoteLabelSequence& sequence = c.main_panel_->note_editor_;
  // The later note is selected first. Filling still starts at note 2, so the position in the track
  // decides and not the order of selection.
  sequence.SetNoteSelected(5, true, juce::Time::getCurrentTime());
  sequence.SetNoteSelected(2, true, juce::Time::getCurrentTime());

  c.lyric_editor_->callback_({"x", "y", "z"});
  // Three texts fill notes 2, 3 and 4. Note 2 keeps its bracketed part, so "c[k a]" becomes "x[k
  // a]", and note 5 keeps "f" although it is selected.
  EXPECT_EQ(Lyrics(), juce::StringArray({"a", "b", "x[k a]", "y", "z", "f"}));
  // A new lyric makes the old boolean flag and the analysed phoneme of the note stale, so both are
  // removed.
  EXPECT_FALSE(track.events_.getChild(3).hasProperty(ATTRIBUTE_DOREMI));
  EXPECT_FALSE(track.events_.getChild(3).hasProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME));
  // Just the three changed notes are remembered for reselection, with their new lyrics.
  ASSERT_EQ(sequence.notes_to_reselect_.size(), 3u);
  EXPECT_EQ(sequence.notes_to_reselect_[1][ATTRIBUTE_LYRIC].toString(), "y");
  EXPECT_TRUE(singer_->GetUndoManager().canUndo());

  // Without a selection from the first note; texts past the last note are dropped.
  sequence.SetNoteSelected(5, false, juce::Time::getCurrentTime());
  sequence.SetNoteSelected(2, false, juce::Time::getCurrentTime());
  // Seven texts meet six notes: "p" to "u" are placed and "v" is dropped.
  c.lyric_editor_->callback_({"p", "q", "r", "s", "t", "u", "v"});
  EXPECT_EQ(Lyrics(), juce::StringArray({"p", "q", "r[k a]", "s", "t", "u"}));
  EXPECT_TRUE(track.events_.getChild(0).hasProperty(ATTRIBUTE_DOREMI)) << "only a boolean flag is removed";
  EXPECT_EQ(sequence.notes_to_reselect_.size(), 6u);
}

TEST_F(PanelControllerCallbacks, EveryDialogAnswerClosesThePanel) {
  PanelController& c = Make();
  KnowSongEnd();
  const auto invoke = [&c](int id) {
    c.applicationCommandInvoked(juce::ApplicationCommandTarget::InvocationInfo(id));
  };
  struct Case {
    const char* name;
    std::function<void()> answer;
  };
  // Looks up the panel's content at each call, because every command opens its dialog after these
  // lambdas are made. The cast gives null if another kind of content is shown.
  const auto measures = [&c] { return dynamic_cast<EditMeasuresSettingsComponent*>(c.dialog_panel_->Content()); };
  const auto tuning = [&c] { return dynamic_cast<TuningPitchContent*>(c.dialog_panel_->Content()); };
  const Case cases[] = {
      {"insert none", [&] { invoke(26);
         measures()->onConfirm(0); }},
      {"insert cancelled", [&] { invoke(26);
         measures()->onCancel(); }},
      {"tuning 440", [&] { invoke(55);
         tuning()->on_change_(440.0); }},
      {"tuning cancelled", [&] { invoke(55);
         tuning()->on_cancel_(); }},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    t.answer();
    EXPECT_FALSE(DialogOpen());
  }
  // Neither 440 nor a cancel leaves a shift, since log(440 / 440) is 0.
  EXPECT_EQ(singer_->GetVocoderLogF0Shift(), 0.0);
  invoke(55);
  tuning()->on_change_(880.0);
  // The shift is the natural logarithm of the ratio to 440: 880 / 440 = 2, so about 0.693.
  EXPECT_NEAR(singer_->GetVocoderLogF0Shift(), std::log(2.0), 1e-12);
}

TEST_F(PanelControllerCallbacks, QpxTrackChoiceLoadsOnlyASingerTrackUnderTheHostTempoLock) {
  // Three tracks: a talk track without a tempo, then singers at 100 and 140.
  const juce::String path(dwtest::WriteQpx(dir_, "two.qpx", {std::nullopt, 100.0, 140.0}));
  struct Case {
    const char* name;
    bool lock;
    bool voice;
    int choice;
    double tempo;
    const char* message;
  };
  // Choices count from 1 over all tracks, talk tracks included, so 3 is the singer at 140. A
  // choice of 0, a talk track or a number past the end leaves the tempo at 120, as does the host
  // tempo lock, which lets the load itself go through without a message.
  const Case cases[] = {{"the second singer", false, true, 3, 140.0, ""},
                        {"under the host tempo lock", true, true, 3, 120.0, ""},
                        {"nothing chosen", false, true, 0, 120.0, ""},
                        {"a talk track", false, true, 1, 120.0, ""},
                        {"past the end", false, true, 4, 120.0, ""},
                        {"the load fails", false, false, 2, 120.0, "Failed to Load QPX."}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    singer_ = std::make_unique<dwtest::TestSinger>(reporter_, TrackVariant::PLUGIN);
    if (t.voice) singer_->LoadVoice();
    // The lock needs both flags: host tempo available and following switched on.
    PanelController& c = Make(false, t.lock, t.lock);
    // Success here means that the file was read and the choice is shown. The score changes only
    // when the choice is answered.
    ASSERT_TRUE(c.LoadFromQPX(path));
    auto* choice = dynamic_cast<QPXImportSettingComponent*>(c.dialog_panel_->Content());
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(c.dialog_panel_->isAlwaysOnTop());
    choice->on_import(t.choice);
    EXPECT_FALSE(DialogOpen());
    EXPECT_DOUBLE_EQ(TempoAtStart(), t.tempo);
    EXPECT_EQ(StatusText(), t.message);
    if (*t.message != 0) {
      EXPECT_EQ(StatusType(), StatusBar::MESSAGE_ERROR);
    }
    // The next pass replaces singer_, so the controller built on it has to go first.
    controller_.reset();
  }

  // Without a held file the answer only closes the dialog.
  PanelController& c = Make();
  ASSERT_TRUE(c.LoadFromQPX(path));
  auto* choice = dynamic_cast<QPXImportSettingComponent*>(c.dialog_panel_->Content());
  ASSERT_NE(choice, nullptr);
  // The read file is held here between showing the choice and its answer. Dropping it leaves the
  // answer with nothing to load.
  c.qpx_data_manager_.reset();
  choice->on_import(2);
  EXPECT_FALSE(DialogOpen());
  EXPECT_DOUBLE_EQ(TempoAtStart(), 120.0);
  ASSERT_TRUE(c.LoadFromQPX(path));
  dynamic_cast<QPXImportSettingComponent*>(c.dialog_panel_->Content())->on_cancel();
  EXPECT_FALSE(DialogOpen());
}

TEST_F(PanelControllerCallbacks, ArmingTheTransferLocksEditingAndPreparesTheLoaderAnew) {
  Config& config = Config::GetInstance();
  const bool adjust = config.GetAdjustingBackgroundAndLyrics();
  const juce::String lyric = config.GetInitialLyric();
  config.SetNeedingToQuantize(true);
  config.SetAdjustingBackgroundAndLyrics(true);
  config.SetInitialLyric("la");
  PanelController& c = Make();
  c.control_panel_status_.SetNextQuantization();
  const int grid = c.control_panel_status_.quantization_.ticks;
  // 40 is the grid used when quantizing is off. The chosen grid has to differ, or the later check
  // for 40 could not tell the two settings apart.
  ASSERT_NE(grid, 40);

  // Arming moves the status to recording and passes the current options on to the loader.
  c.InitializeLoader();
  EXPECT_EQ(State(), PluginStatus::HOST_RECORDING);
  // The reference is kept through the later calls, so the checks below read the same loader after
  // it has been prepared again.
  const ScoreLoader& loader = singer_->GetScoreLoader();
  EXPECT_DOUBLE_EQ(loader.grid_, grid);
  EXPECT_TRUE(loader.lyric_follows_key_);
  EXPECT_EQ(loader.lyric_, "la");

  // Armed again with other options: still recording, the loader starts over with them.
  c.control_panel_status_.record_tempo_ = false;
  config.SetNeedingToQuantize(false);
  config.SetInitialLyric("");
  c.InitializeLoader();
  EXPECT_EQ(State(), PluginStatus::HOST_RECORDING);
  EXPECT_DOUBLE_EQ(loader.grid_, 40.0);
  EXPECT_FALSE(loader.record_tempo_);
  EXPECT_TRUE(loader.record_notes_);
  EXPECT_EQ(loader.lyric_, "");
  EXPECT_FALSE(c.speaker_selection_box_->isEnabled());
  EXPECT_FALSE(c.global_parameter_panel_->GetContent()->isEnabled());
  EXPECT_FALSE(c.main_panel_->piano_keys_.click_enable_);
  EXPECT_FALSE(Bar().record_settings_button_->isEnabled()) << "the tool bar follows the recording state";
  SetState(PluginStatus::STOPPED);
  controller_.reset();

  // A status that may not record keeps its state; the loader is still prepared.
  PluginStatus noRecording(false);
  // This controller has its own status but shares the singer, so `loader` still shows what it
  // prepares. With a status that refuses recording, the state stays STOPPED and the controls stay
  // usable, yet the new lyric arrives.
  PanelController other(nullptr, host_side_, *downloads_, *singer_, noRecording, commands_, false, false, speakers_,
                        clipboard_, keyboard_);
  config.SetInitialLyric("ra");
  other.InitializeLoader();
  EXPECT_EQ(noRecording.GetTransportState(), PluginStatus::STOPPED);
  EXPECT_EQ(loader.lyric_, "ra");
  EXPECT_TRUE(other.speaker_selection_box_->isEnabled());
  config.SetAdjustingBackgroundAndLyrics(adjust);
  config.SetInitialLyric(lyric);
}

}  // namespace
