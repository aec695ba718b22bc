/*
 * Turns the tracks of MIDI files into singer tracks of a project and checks what arrives. Most
 * tests write a small file into the temporary folder, read it into a song and pass it with a
 * choice of tracks, grid and marks to the import, which acts on the fixture's controller. They
 * then look at the track names, notes, tempo, undo history or reported problems. The last test
 * covers the step before that, from the dialog's controls to the choice. The files count 480 ticks
 * a quarter note and the project 960, so positions and lengths come out doubled.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/editor/midi_import_setting_component.h"
#include "app/services/config.h"
#include "standalone/shell/midi_track_import.h"
#include "tests/standalone/audio/audio_controller_rig.h"
#include "tests/standalone/shell/import_fixtures.h"
#include "tests/standalone/shell/shell_test_rig.h"

namespace dwtest {
namespace {

class MidiTrackImportTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    VoiceRecord("a.voice");
    Prepare();
  }
  // The reverse of SetUp: the settings are removed while the base fixture is still in place.
  void TearDown() override {
    RemoveSettings();
    ControllerTest::TearDown();
  }

  // A read error is recorded as a failure, but the song is returned anyway and the test goes on
  // with whatever was read.
  SongFileReading::MidiSong Read(const std::string& path) {
    SongFileReading::MidiSong song;
    EXPECT_EQ(SongFileReading::ReadMidi(path, song), "");
    return song;
  }

  // Adds the tracks through the controller's undo manager; `refuse` names the adding actions to refuse, counted
  // from 0.
  void Add(const SongFileReading::MidiSong& song, const MidiTracksChoice& choice, std::vector<int> refuse = {}) {
    // Counts only the actions that add a track. The type test comes first in the condition, so
    // other actions neither raise the count nor get refused.
    int adds = 0;
    juce::UndoManager& undo = controller_->GetUndoManager();
    AddMidiTracks(*controller_, song, choice, false, "a", reporter_.get(), [&](juce::UndoableAction* action) {
      if (dynamic_cast<AddTrackAction*>(action) != nullptr &&
          std::find(refuse.begin(), refuse.end(), adds++) != refuse.end()) {
        // The callback owns the action it is handed. The undo manager takes it over in perform, so
        // a refused one has to be deleted here.
        delete action;
        return false;
      }
      return undo.perform(action);
    });
  }

  double Tempo() const {
    double bpm = 0.0;
    controller_->GetTempoTrack().GetTempo(0, bpm);
    return bpm;
  }

  // Counts every child of the score, not just notes, so the tests only ask whether it is above
  // zero. SungNotes filters by type.
  int Notes(int index) { return DocumentState(index).getChildWithName(TAG_SONG).getChildWithName(TAG_SCORE).getNumChildren(); }
  // The notes of singer track `index` as (clock, duration), in order.
  std::vector<std::pair<int, int>> SungNotes(int index) {
    std::vector<std::pair<int, int>> notes;
    for (const juce::ValueTree& note : DocumentState(index).getChildWithName(TAG_SONG).getChildWithName(TAG_SCORE)) {
      if (note.hasType(TAG_NOTE)) notes.emplace_back(note[ATTRIBUTE_CLOCK], note[ATTRIBUTE_DURATION]);
    }
    return notes;
  }
};

TEST_F(MidiTrackImportTest, EachChosenTrackBecomesASingerTrackAndOneUndoTakesThemAll) {
  const SongFileReading::MidiSong song = Read(WriteSongMidi(temp_, "song.mid", {60, 62, 64}));
  const size_t crumbs = Breadcrumbs().size();
  // The indices are out of order and one does not exist. Index 9 is skipped without stopping the
  // other three.
  Add(song, {{3, 1, 2, 9}, 40.0, true});
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Singer1", "Singer2", "Singer3"})) << "index 9 is past the file";
  EXPECT_EQ(OutputConnections(), 6);
  for (int i = 0; i < 3; ++i) EXPECT_GT(Notes(i), 0) << i;
  EXPECT_DOUBLE_EQ(Tempo(), 100.0) << "the file's marks";
  const auto all = Breadcrumbs();
  ASSERT_GT(all.size(), crumbs);
  EXPECT_EQ(all[crumbs], (std::pair<std::string, std::string>{"Normal", "ImportMIDIData"}));

  EXPECT_EQ(controller_->GetUndoManager().getUndoDescription(), "Load MIDI");
  // One undo removes all three tracks and brings the tempo back from 100 to 120. Nothing is left
  // to undo, so the whole import was a single transaction.
  ASSERT_TRUE(controller_->GetUndoManager().undo());
  EXPECT_EQ(controller_->GetNumTracks(), 0);
  EXPECT_DOUBLE_EQ(Tempo(), 120.0);
  EXPECT_FALSE(controller_->GetUndoManager().canUndo());
}

TEST_F(MidiTrackImportTest, WithoutTheMarksChoiceTheProjectKeepsItsTempo) {
  const SongFileReading::MidiSong song = Read(WriteSongMidi(temp_, "song.mid", {60}));
  Add(song, {{1}, 40.0, false});
  ASSERT_EQ(controller_->GetNumTracks(), 1);
  EXPECT_GT(Notes(0), 0);
  // The first test shows that a file written this way carries a tempo of 100; with the marks left
  // out the project stays at 120.
  EXPECT_DOUBLE_EQ(Tempo(), 120.0);
}

TEST_F(MidiTrackImportTest, ARefusedTrackIsReportedAndTheNextOneStillAdded) {
  const SongFileReading::MidiSong song = Read(WriteSongMidi(temp_, "song.mid", {60, 62}));
  const size_t crumbs = Breadcrumbs().size();
  // Refuses the first track added and lets the second through. The survivor is called Singer2, so
  // a refusal does not shift the numbering.
  Add(song, {{1, 2}, 40.0, true}, {0});
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Singer2"}));
  EXPECT_GT(Notes(0), 0);
  EXPECT_EQ(ProblemsSince(crumbs), (std::vector<std::pair<std::string, std::string>>{{"Problem", "Failed to add track."}}));
}

TEST_F(MidiTrackImportTest, ASongThatStartsInTheFirstBarComesOneBarLaterInEveryTrack) {
  // 3/4 at 480 ticks a quarter: a bar is 1440 ticks. The first track sings at once, the second in bar 2; a tempo
  // change sits in bar 3.
  const SongFileReading::MidiSong song =
      Read(WriteMidi(temp_, "song.mid",
                     "0, 0, Header, 1, 3, 480\n1, 0, Start_track\n1, 0, Tempo, 600000\n"
                     "1, 0, Time_signature, 3, 2, 24, 8\n1, 2880, Tempo, 500000\n1, 2880, End_track\n"
                     "2, 0, Start_track\n2, 0, Note_on_c, 0, 60, 100\n2, 480, Note_off_c, 0, 60, 0\n2, 480, End_track\n"
                     "3, 0, Start_track\n3, 1920, Note_on_c, 0, 64, 100\n3, 2400, Note_off_c, 0, 64, 0\n"
                     "3, 2400, End_track\n0, 0, End_of_file\n"));
  Add(song, {{1, 2}, 40.0, true});
  // The first note starts at tick 0, inside the first bar, so everything moves by one bar: (0 +
  // 1440) * 2 = 2880, and its 480 ticks become 960.
  EXPECT_EQ(SungNotes(0), (std::vector<std::pair<int, int>>{{2880, 960}}));
  // (1920 + 1440) * 2 = 6720. This track had room before its first note, but it must move as well
  // or it would lose its place against the other one.
  EXPECT_EQ(SungNotes(1), (std::vector<std::pair<int, int>>{{6720, 960}})) << "the tracks keep their distance";
  EXPECT_DOUBLE_EQ(Tempo(), 100.0) << "the marks of the start stay at the start";
  double later = 0.0;
  // The second tempo mark was at tick 2880 and lands on (2880 + 1440) * 2 = 8640. The clock just
  // before it still has the first tempo, 600000 microseconds a quarter or 100 bpm.
  controller_->GetTempoTrack().GetTempo(8639, later);
  EXPECT_DOUBLE_EQ(later, 100.0);
  controller_->GetTempoTrack().GetTempo(8640, later);
  EXPECT_DOUBLE_EQ(later, 120.0) << "a later mark moves with the song";
}

TEST_F(MidiTrackImportTest, ALegatoLineArrivesWithEveryNote) {
  // Each note-on comes before the previous note-off, as keyboards and notation programs write a legato line.
  const SongFileReading::MidiSong song =
      Read(WriteMidi(temp_, "legato.mid",
                     "0, 0, Header, 0, 1, 480\n1, 0, Start_track\n1, 1920, Note_on_c, 0, 60, 100\n"
                     "1, 2400, Note_on_c, 0, 62, 100\n1, 2410, Note_off_c, 0, 60, 0\n1, 2880, Note_on_c, 0, 64, 100\n"
                     "1, 2890, Note_off_c, 0, 62, 0\n1, 3360, Note_off_c, 0, 64, 0\n1, 3360, End_track\n"
                     "0, 0, End_of_file\n"));
  Add(song, {{0}, 40.0, true});
  ASSERT_EQ(controller_->GetNumTracks(), 1);
  // The first note begins at tick 1920, after a full 4/4 bar, so nothing is shifted: 1920 * 2 =
  // 3840. Each overlap of 10 ticks is gone, and every note ends exactly where the next one starts.
  EXPECT_EQ(SungNotes(0), (std::vector<std::pair<int, int>>{{3840, 960}, {4800, 960}, {5760, 960}}));
}

TEST_F(MidiTrackImportTest, TheDialogGivesTheTracksTheGridAndTheMarksChoice) {
  const SongFileReading::MidiSong song = Read(WriteSongMidi(temp_, "song.mid", {60, 62}));
  struct Case {
    const char* name;
    bool quantize;
    int unit;
    bool loadMarks;
    double grid;
  };
  const Case cases[] = {
      {"auto-quantize off: 40 whatever the list shows", false, 120, true, 40.0},
      {"auto-quantize on: the unit", true, 120, false, 120.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from the opposite setting. The toggles below are set without notification, so the
    // check at the end of the loop shows that taking the choice stores the new value.
    Config::GetInstance().SetNeedingToQuantize(!c.quantize);
    MidiImportSettingComponent dialog(song.file, true, true);
    dialog.track_toggles[0]->setToggleState(false, juce::dontSendNotification);
    dialog.track_toggles[2]->setToggleState(true, juce::dontSendNotification);
    dialog.track_toggles[1]->setToggleState(true, juce::dontSendNotification);
    dialog.auto_quantize_toggle.setToggleState(c.quantize, juce::dontSendNotification);
    dialog.quantize_box.setSelectedId(c.unit, juce::dontSendNotification);
    dialog.tempo_option_toggle.setToggleState(c.loadMarks, juce::dontSendNotification);
    const MidiTracksChoice choice = TakeMidiTracksChoice(dialog);
    // The toggles were switched in the order 2, 1, and the choice lists them by index.
    EXPECT_EQ(choice.tracks, (std::vector<int>{1, 2}));
    EXPECT_EQ(choice.grid, c.grid);
    EXPECT_EQ(choice.load_marks, c.loadMarks);
    EXPECT_EQ(Config::GetInstance().GetNeedingToQuantize(), c.quantize);
  }
  MidiImportSettingComponent withoutOption(song.file, true, false);
  EXPECT_TRUE(TakeMidiTracksChoice(withoutOption).load_marks) << "a dialog without the option loads the marks";
}

}  // namespace
}  // namespace dwtest
