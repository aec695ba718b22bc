// MIDI files imported through the effect editor.
#include <gtest/gtest.h>

#include "app/document/singer_tags.h"
#include "app/editor/midi_import_setting_component.h"
#include "app/panels/dialog_base_panel.h"
#include "tests/app/panels/effect_panel_rig.h"
#include "tests/standalone/shell/import_fixtures.h"

namespace {

// Fixture for imports into a singer with a loaded voice. The quantize setting lives in the shared
// Config, so it is saved and restored around each test to keep one test's choice out of the next.
class EffectMidiTest : public dwtest::EffectPanelTest {
 protected:
  // The base goes first because `singer_` is used right after it. The setting is read before a
  // test body can change it.
  void SetUp() override {
    EffectPanelTest::SetUp();
    singer_->LoadVoice();
    quantize_before_ = Config::GetInstance().GetNeedingToQuantize();
  }
  void TearDown() override {
    Config::GetInstance().SetNeedingToQuantize(quantize_before_);
    EffectPanelTest::TearDown();
  }

  // Needs a controller, so call MakeEffect first. LoadFromMIDI returning true means that the
  // dialog is up, not that the song has changed; the import runs when the test calls the button's
  // `onClick`. The reference is to the content of the controller's dialog panel.
  MidiImportSettingComponent& OpenDialog(const std::string& mid) {
    EXPECT_TRUE(controller_->LoadFromMIDI(juce::String(mid)));
    auto* dialog = dynamic_cast<MidiImportSettingComponent*>(controller_->dialog_panel_->Content());
    EXPECT_NE(dialog, nullptr);
    return *dialog;
  }

  // Types and clocks of every mark and note of the song, in track order.
  std::vector<std::pair<juce::String, int>> Song() const {
    // Only types and clocks are recorded, so a changed pitch, lyric or tempo value does not show
    // in this list. Tests that care about such a value must compare it separately.
    std::vector<std::pair<juce::String, int>> song;
    const Score& score = singer_->GetScore();
    for (const juce::ValueTree* track : std::initializer_list<const juce::ValueTree*>{&score.note_track_.events_, &score.tempo_track_->events_,
                                         &score.time_signature_track_->events_, &score.key_track_->events_,
                                         &score.dynamics_track_.events_})
      for (const juce::ValueTree& event : *track)
        song.emplace_back(event.getType().toString(), static_cast<int>(event[ATTRIBUTE_CLOCK]));
    return song;
  }

  dwtest::TempDir dir_;
  bool quantize_before_ = false;
};

TEST_F(EffectMidiTest, FollowedHostTempoStaysWhileTheRestOfTheSongIsReplacedInOneStep) {
  MakeEffect(false, true, true);
  Score& score = singer_->GetScore();
  // The marks and the note are added without an undo manager. The history is therefore still empty
  // when the import starts, and "Load MIDI" can be expected as its only entry.
  ASSERT_TRUE(score.tempo_track_->AddEvent(TempoTrack::CreateTempoMark(3840, 90.0), nullptr));
  ASSERT_TRUE(score.key_track_->AddEvent(KeyTrack::CreateKeyMark(3840, 0, 2), nullptr));
  ASSERT_TRUE(score.dynamics_track_.AddEvent(DynamicsTrack::CreateSuddenDynamicsMark(3840, 7), nullptr));
  ASSERT_TRUE(score.note_track_.AddEvent(dwtest::Note(7680, 960, "la"), nullptr));
  const std::vector<std::pair<juce::String, int>> before = Song();
  // A ValueTree is a shared handle, so a plain assignment would follow later changes. The deep
  // copy keeps the marks as they were before the import.
  const juce::ValueTree tempoBefore = score.tempo_track_->events_.createCopy();
  // 333333 microseconds per quarter is 180 bpm. The file counts 480 ticks per quarter and the song
  // 960, so the note at tick 1920 must arrive at clock 3840.
  const std::string mid = dwtest::WriteMidi(dir_, "song.mid",
                                            "0, 0, Header, 1, 1, 480\n1, 0, Start_track\n1, 0, Tempo, 333333\n"
                                            "1, 0, Time_signature, 3, 2, 24, 8\n1, 1920, Note_on_c, 0, 60, 100\n"
                                            "1, 2400, Note_off_c, 0, 60, 0\n1, 2400, End_track\n0, 0, End_of_file\n");
  OpenDialog(mid).import_button.onClick();

  double tempo = 0.0;
  score.tempo_track_->GetTempo(3840, tempo);
  EXPECT_DOUBLE_EQ(tempo, 90.0) << "the host's tempo marks stay";
  EXPECT_TRUE(score.tempo_track_->events_.isEquivalentTo(tempoBefore)) << "the file's 180 bpm is not taken";
  ASSERT_EQ(score.note_track_.events_.getNumChildren(), 1);
  EXPECT_EQ(static_cast<int>(score.note_track_.events_.getChild(0)[ATTRIBUTE_CLOCK]), 3840);
  ASSERT_EQ(score.time_signature_track_->events_.getNumChildren(), 1);
  EXPECT_EQ(static_cast<int>(score.time_signature_track_->events_.getChild(0)[ATTRIBUTE_BEATS]), 3);
  // The file holds neither key nor dynamics events, yet both tracks are expected to end with
  // exactly one mark instead of being emptied.
  EXPECT_EQ(score.key_track_->events_.getNumChildren(), 1);
  EXPECT_EQ(score.dynamics_track_.events_.getNumChildren(), 1);
  EXPECT_EQ(singer_->undo_manager_->getUndoDescriptions(), juce::StringArray("Load MIDI"));

  // One undo has to bring back every track together, including the note at 7680 that the import
  // removed.
  ASSERT_TRUE(singer_->Undo());
  EXPECT_EQ(Song(), before);
}

// Pressing import with all tracks switched off still stores the quantize choice, but leaves the
// score and the undo history alone.
TEST_F(EffectMidiTest, TheQuantizeChoiceIsKeptEvenWhenNoTrackIsChosen) {
  MakeEffect();
  // Starting from false means that the true read at the end can only come from the dialog.
  Config::GetInstance().SetNeedingToQuantize(false);
  const std::string mid = dwtest::WriteMidi(dir_, "one.mid",
                                            "0, 0, Header, 1, 1, 480\n1, 0, Start_track\n"
                                            "1, 0, Note_on_c, 0, 60, 100\n1, 480, Note_off_c, 0, 60, 0\n"
                                            "1, 480, End_track\n0, 0, End_of_file\n");
  MidiImportSettingComponent& dialog = OpenDialog(mid);
  // The toggles change without notification, so no listener runs. The import has to read their
  // states when the button is pressed.
  for (const std::unique_ptr<juce::ToggleButton>& track : dialog.track_toggles)
    track->setToggleState(false, juce::dontSendNotification);
  dialog.auto_quantize_toggle.setToggleState(true, juce::dontSendNotification);
  dialog.import_button.onClick();
  EXPECT_TRUE(Config::GetInstance().GetNeedingToQuantize());
  EXPECT_EQ(singer_->GetScore().note_track_.events_.getNumChildren(), 0);
  EXPECT_FALSE(singer_->undo_manager_->canUndo());
}

}  // namespace
