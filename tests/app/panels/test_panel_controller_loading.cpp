/*
 * Feeds song files to the controller, by drop or by calling a loader, and checks the status bar,
 * the dialog panel, the singer's score and what the host side recorded. The tests write small
 * files into a temporary directory or take scores from the test data. A MIDI file, or a QPX file
 * with several singer tracks, loads in two steps: the loader reads it and opens a dialog, and the
 * song changes only when the dialog's import callback runs. Plugin states and mobile projects go
 * to the host side instead, the first as a path and the second as bytes. A test has to call Make
 * before it uses the controller.
 */
#include <array>
#include <climits>

#include <unistd.h>

#include "app/editor/midi_import_setting_component.h"
#include "app/editor/qpx_import_setting_component.h"
#include "app/panels/dialog_base_panel.h"
#include "tests/app/panels/panel_controller_rig.h"
#include "tests/standalone/shell/import_fixtures.h"

namespace dwtest {
namespace {

using Kind = PanelController::FileKind;

// A QPX project whose one track is a text-vocal track.
const char* const TALK_ONLY_PROJECT =
    R"(<?xml version="1.0" encoding="utf-8"?><Scenario Code="0"><Sequence Id=""><Scene Id=""><Units>)"
    R"(<Unit Group="t" Text="hello"/></Units><Groups><Group Id="t" Category="TextVocal" Name="Talk"/></Groups>)"
    R"(<SoundSetting Rhythm="4/4" MasterVolume="1"/></Scene></Sequence></Scenario>)";

// The header of a type-1 file at 480 ticks a quarter with `tracks` tracks.
std::string MidiHeader(int tracks) { return "0, 0, Header, 1, " + std::to_string(tracks) + ", 480\n"; }

// Gives the tests a singer with a loaded voice, a directory for their files and short ways to read
// the song and the open dialog. Song positions are in clocks, 960 to a quarter note, so a file at
// 480 ticks a quarter has its times doubled.
class PanelLoadingTest : public PanelControllerTest {
 protected:
  void SetUp() override {
    PanelControllerTest::SetUp();
    // A MIDI import needs a voice: once a test clears the voice information, the import ends in
    // "Failed to Load MIDI."
    singer_->LoadVoice();
  }

  // Gives the full path without creating the file, so tests also use it to name files that are
  // missing.
  juce::String Path(const std::string& name) const { return juce::String(dir_.File(name)); }
  int Notes() const { return singer_->GetScore().note_track_.events_.getNumChildren(); }
  // The notes of the song as (clock, duration, MIDI note number), in order.
  std::vector<std::array<int, 3>> SongNotes() const {
    std::vector<std::array<int, 3>> notes;
    for (const juce::ValueTree& note : singer_->GetScore().note_track_.events_) {
      // The octave and step become a MIDI note number: octave 4, step 0 gives 12 + 12 * 4 + 0 =
      // 60.
      notes.push_back({note[ATTRIBUTE_CLOCK], note[ATTRIBUTE_DURATION],
                       12 + 12 * static_cast<int>(note[ATTRIBUTE_PITCH_OCTAVE]) +
                           static_cast<int>(note[ATTRIBUTE_PITCH_STEP])});
    }
    return notes;
  }
  // Returns the tempo in force at `clock`, which need not be the position of a mark. The result is
  // 0.0 if GetTempo writes nothing.
  double TempoAt(int clock) const {
    double tempo = 0.0;
    singer_->GetScore().tempo_track_->GetTempo(clock, tempo);
    return tempo;
  }
  bool DialogShown() const { return controller_->dialog_panel_->isVisible(); }
  template <typename Content>
  Content* Shown() const {
    // Null when the panel holds another kind of dialog. A dialog stays in the panel after it is
    // hidden, so a non-null result does not mean that it is visible; DialogShown answers that.
    return dynamic_cast<Content*>(controller_->dialog_panel_->Content());
  }
  // Loads `path` and presses "Import" in its MIDI dialog, with auto-quantize as given.
  void ImportMidi(const std::string& path, bool autoQuantize = false) {
    // The dialog opens for a file with a single track too. A failed assertion leaves this helper
    // but not the test that called it.
    ASSERT_TRUE(controller_->LoadFromMIDI(juce::String(path)));
    auto* dialog = Shown<MidiImportSettingComponent>();
    ASSERT_NE(dialog, nullptr);
    // Sets the state without running the toggle's callbacks; the import handler picks the state up
    // afterwards.
    dialog->auto_quantize_toggle.setToggleState(autoQuantize, juce::dontSendNotification);
    // Calling the handler directly runs the import before this helper returns. JUCE's triggerClick
    // would post a message and come back first.
    dialog->import_button.onClick();
  }

  TempDir dir_;
};

// The extension is compared without regard to case, and it needs its dot: "/a/song.MID" is a MIDI
// file, while "/a/mid" has no extension and is of no kind.
TEST_F(PanelLoadingTest, TheDropTargetKnowsFiveKindsByExtensionAndLooksAtTheFirstFileOnly) {
  struct Case {
    const char* path;
    Kind kind;
  };
  const Case cases[] = {{"/a/song.qpx", Kind::QPX},          {"/a/song.QPXT", Kind::QPX},
                        {"/a/track.dwsprj", Kind::PLUGIN_STATE}, {"/a/song.MID", Kind::MIDI},
                        {"/a/song.midi", Kind::MIDI},        {"/a/song.xml", Kind::MUSIC_XML},
                        {"/a/song.MusicXML", Kind::MUSIC_XML}, {"/a/song.dwmsln", Kind::MOBILE_PROJECT},
                        {"/a/notes.txt", Kind::NONE},        {"/a/mid", Kind::NONE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(PanelController::KindOfFile(c.path), c.kind);
  }
  Make();
  // The order decides: the same two kinds of file are accepted with the MIDI file first and
  // refused with the text file first. An empty list is refused as well.
  EXPECT_TRUE(controller_->isInterestedInFileDrag({"/a/song.MID", "/a/notes.txt"}));
  EXPECT_FALSE(controller_->isInterestedInFileDrag({"/a/notes.txt", "/a/song.mid"}));
  EXPECT_FALSE(controller_->isInterestedInFileDrag({}));
}

// The status text shows which loader a drop reached, since each failing loader has its own
// message. The paths and streams recorded by the host side stand for the two kinds that it loads
// itself.
TEST_F(PanelLoadingTest, ADropLoadsItsFirstFileByKind) {
  Make();
  controller_->filesDropped({Path("one.dwsprj"), Path("two.dwsprj")}, 0, 0);
  EXPECT_EQ(host_side_.state_paths, std::vector<juce::String>{Path("one.dwsprj")});

  // When the first file fails, the drop does not move on to the second. A retry with "one.dwsprj"
  // would show up in the count of state paths at the end.
  controller_->filesDropped({Path("missing.mid"), Path("one.dwsprj")}, 0, 0);
  EXPECT_EQ(StatusText(), "Failed to open MIDI file.");
  controller_->filesDropped({juce::String(dir_.Write("bad.qpx", "not a project"))}, 0, 0);
  EXPECT_EQ(StatusText(), "Failed to read QPX file.");
  controller_->filesDropped({Path("missing.xml")}, 0, 0);
  EXPECT_EQ(StatusText(), "Failed to open MusicXML file.");
  controller_->filesDropped({juce::String(WriteTree(dir_, "song.dwmsln", MobileProject(90.0)))}, 0, 0);
  // A mobile project arrives as a stream of bytes, where a plugin state arrives as a path.
  EXPECT_EQ(host_side_.state_streams.size(), 1u);
  controller_->filesDropped({Path("notes.txt")}, 0, 0);
  // Still the one path from the first drop: neither the failed drops nor the unknown kind added
  // another.
  EXPECT_EQ(host_side_.state_paths.size(), 1u);
  EXPECT_EQ(Notes(), 0);
}

TEST_F(PanelLoadingTest, AQPXFileWithoutAReadableSingerTrackLoadsNothing) {
  Make();
  struct Case {
    const char* name;
    std::string path;
    const char* message;
  };
  // The first file is an element that is never closed, so reading fails. The second reads well but
  // has no singer track, and it gets a message of its own.
  const Case cases[] = {{"unreadable", dir_.Write("bad.qpx", "<Project>"), "Failed to read QPX file."},
                        {"no singer", dir_.Write("talk.qpx", TALK_ONLY_PROJECT), "No singer track in QPX file."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(controller_->LoadFromQPX(juce::String(c.path)));
    EXPECT_EQ(StatusText(), c.message);
    EXPECT_EQ(StatusType(), StatusBar::MESSAGE_ERROR);
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(Notes(), 0);
  }
}

TEST_F(PanelLoadingTest, OneQPXSingerTrackLoadsAtOnce) {
  Make();
  // The list has one entry for each track: nullopt stands for a track that is not a singer's, a
  // number for a singer track with that tempo. With one singer among the two tracks there is
  // nothing to ask.
  EXPECT_TRUE(controller_->LoadFromQPX(juce::String(WriteQpx(dir_, "one.qpx", {std::nullopt, 100.0}))));
  EXPECT_FALSE(DialogShown());
  EXPECT_EQ(Notes(), 1);
  EXPECT_DOUBLE_EQ(TempoAt(0), 100.0);
}

// Builds the project with the library and saves it to memory, so the drop reads a real QPX file.
// The note starts the song at clock 0 and has to make room for one silent bar: in 3/4 that is 3 *
// 960 = 2880 clocks.
TEST_F(PanelLoadingTest, AQPXSongThatSingsFromTheStartComesInAfterTheSilentFirstBar) {
  dwsinger2::DWScore score;
  score.AddTempoMark(140.0);
  score.AddBeatMark(3, 4);
  score.AddNote(960, "la", 60, false, false, 0, 0, 0, false, 2);
  dwsynthesisdata::DWSingerData song;
  // These calls return 0 on success, and a failure here would make the rest of the test
  // meaningless.
  ASSERT_EQ(song.SetScore(score), 0u);
  dwsynthesisdata::DWSynthesisDataManager data;
  data.SetParameter(0, song);
  data.SetTrackInfomation(0, {"Early", 0.0, 0.0, false, false});
  std::vector<unsigned char> bytes;
  ASSERT_EQ(data.SaveToQPX(bytes), 0u);
  Make();
  controller_->filesDropped({juce::String(dir_.Write("early.qpx", std::string(bytes.begin(), bytes.end())))}, 0, 0);
  ASSERT_EQ(Notes(), 1);
  EXPECT_EQ(static_cast<int>(singer_->GetScore().note_track_.events_.getChild(0)[ATTRIBUTE_CLOCK]), 2880) << "one 3/4 bar later";
  // The tempo mark does not move with the note: it holds from clock 0, through the silent bar.
  EXPECT_DOUBLE_EQ(TempoAt(0), 140.0);
}

TEST_F(PanelLoadingTest, SeveralQPXSingerTracksAskWhichOneToLoad) {
  Make();
  ASSERT_TRUE(controller_->LoadFromQPX(juce::String(WriteQpx(dir_, "two.qpx", {std::nullopt, 100.0, 140.0}))));
  auto* dialog = Shown<QPXImportSettingComponent>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(DialogShown());
  EXPECT_EQ(dialog->getWidth(), 400);
  EXPECT_EQ(dialog->getHeight(), 165);
  ASSERT_EQ(dialog->GetTrackToggles().size(), 2u);
  // The last singer track starts out chosen, not the first.
  EXPECT_FALSE(dialog->GetTrackToggles()[0]->getToggleState());
  EXPECT_TRUE(dialog->GetTrackToggles()[1]->getToggleState());
  EXPECT_FALSE(dialog->option_toggle.isVisible());
  EXPECT_EQ(Notes(), 0) << "nothing loads before Import";

  struct Case {
    const char* name;
    int result;
    int notes;
    double tempo;
  };
  // The results that load nothing come first, because they expect the untouched song: no notes and
  // 120 bpm. After the last case the song holds a note.
  const Case cases[] = {{"none chosen", 0, 0, 120.0}, {"not a singer track", 1, 0, 120.0},
                        {"past the tracks", 9, 0, 120.0}, {"the second singer", 3, 1, 140.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The callback hides the panel, so it is shown again for each case. Otherwise the check below
    // would pass on the state left by the case before.
    controller_->ShowDialogPanel();
    // The result counts the tracks of the file from 1, including those that are not singers, and 0
    // means none. For {nullopt, 100, 140} the number 3 is the singer at 140 bpm, although it is
    // the second toggle.
    dialog->on_import(c.result);
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(Notes(), c.notes);
    EXPECT_DOUBLE_EQ(TempoAt(0), c.tempo);
  }
}

// The open dialog answers with a track number only, so the number must be applied to the file that
// opened it. A drop in the meantime is turned away with a message, and the dialog stays as it is.
TEST_F(PanelLoadingTest, AFileDroppedWhileTheChoiceIsOpenLeavesTheDialogItsOwnFile) {
  Make();
  ASSERT_TRUE(controller_->LoadFromQPX(juce::String(WriteQpx(dir_, "two.qpx", {std::nullopt, 100.0, 140.0}))));
  auto* dialog = Shown<QPXImportSettingComponent>();
  ASSERT_NE(dialog, nullptr);
  // Track 3 exists here too, with 70 bpm, so the tempo tells which file the choice was applied to:
  // 140 for the first file, 70 for this one.
  const std::string other = WriteQpx(dir_, "other.qpx", {std::nullopt, 60.0, 70.0, 80.0});
  controller_->filesDropped({juce::String(other)}, 0, 0);
  EXPECT_EQ(StatusText(), "Close the open dialog before loading another file.");
  // The same pointer: the dialog was kept, not rebuilt for the second file.
  EXPECT_EQ(Shown<QPXImportSettingComponent>(), dialog);
  dialog->on_import(3);
  EXPECT_EQ(Notes(), 1);
  EXPECT_DOUBLE_EQ(TempoAt(0), 140.0) << "the second singer of the file that opened the dialog";
}

TEST_F(PanelLoadingTest, AScoreOfSeveralPartsLoadsItsFirstAndNamesTheOthers) {
  Make();
  controller_->filesDropped({DW_TEST_DATA_DIR "/musicxml/pickup_voice_and_clarinet.musicxml"}, 0, 0);
  // The last three bytes before the full stop are the flat sign in UTF-8. CharPointer_UTF8 is
  // needed because a juce::String made from a plain literal expects ASCII.
  EXPECT_EQ(StatusText(), juce::String(juce::CharPointer_UTF8("Loaded the first part (Voice). Not loaded: Clarinet in B\xe2\x99\xad.")));
  EXPECT_EQ(Notes(), 4);
  EXPECT_EQ(static_cast<int>(singer_->GetScore().note_track_.events_.getChild(0)[ATTRIBUTE_CLOCK]), 6720);

  // The extension sends this letter to the MusicXML loader, which refuses it by its content and
  // leaves the four notes alone.
  controller_->filesDropped({juce::String(dir_.Write("letter.xml", "Dear Anna,\n"))}, 0, 0);
  EXPECT_EQ(StatusText(), "This file is not an XML file, or it is cut short.");
  EXPECT_EQ(Notes(), 4) << "the song stays";
}

TEST_F(PanelLoadingTest, APianoScoreLoadsItsTopLineAtItsTimesAndNamesTheOtherVoicesAndStaves) {
  Make();
  controller_->filesDropped({DW_TEST_DATA_DIR "/musicxml/piano_pickup_two_staves.musicxml"}, 0, 0);
  EXPECT_EQ(StatusText(), "Loaded the first part (Piano). Not loaded: Piano (voice 2), Piano (staff 2).");
  std::vector<std::pair<int, int>> sung;
  for (const juce::ValueTree& note : singer_->GetScore().note_track_.events_) {
    // This number lacks the 12 that SongNotes adds, so it is an octave below the MIDI note number:
    // C5 is 12 * 5 + 0 = 60 here and 72 there.
    sung.emplace_back(note[ATTRIBUTE_CLOCK], 12 * static_cast<int>(note[ATTRIBUTE_PITCH_OCTAVE]) +
                                                 static_cast<int>(note[ATTRIBUTE_PITCH_STEP]));
  }
  // The two-beat pickup ends where bar 1 begins; the chord sings its top note, C5.
  EXPECT_EQ(sung, (std::vector<std::pair<int, int>>{{5760, 55}, {6720, 60}, {7680, 62}, {9600, 64}, {10560, 65},
                                                     {11520, 60}}));
}

TEST_F(PanelLoadingTest, AMidiFileThatCannotBeLoadedOpensNoDialog) {
  Make();
  // The file is well formed apart from its format number: type 2 is refused as a whole.
  const std::string typeTwo =
      WriteMidi(dir_, "two.mid", "0, 0, Header, 2, 1, 480\n1, 0, Start_track\n1, 0, End_track\n0, 0, End_of_file\n");
  struct Case {
    const char* name;
    std::string path;
    bool result;
    const char* message;
  };
  // The cut file passes its length, 26, because it contains zero bytes at which a plain C string
  // would end. Its track chunk announces 0x40 = 64 bytes and only 4 follow. In the far file the
  // markers split the distance: a MIDI delta time holds at most 268435455 ticks, so 999999000 is
  // reached in steps of no more than 250000000.
  const Case cases[] = {{"missing", dir_.File("missing.mid"), false, "Failed to open MIDI file."},
                        {"type 2", typeTwo, false, "Invalid midi file format."},
                        {"not a MIDI file", dir_.Write("text.mid", "hello"), false, "Invalid midi file format."},
                        {"cut short", dir_.Write("cut.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\x01\xe0MTrk\0\0\0\x40\0\x90\x3c\x64", 26)),
                         false, "Invalid midi file format."},
                        {"no tracks", WriteMidi(dir_, "none.mid", "0, 0, Header, 1, 0, 480\n0, 0, End_of_file\n"), false,
                         "Invalid midi file format."},
                        // Tick 10^9 at 480 a quarter: far past the longest song, whose clocks count 960.
                        {"a note past the longest song",
                         WriteMidi(dir_, "far.mid", MidiHeader(1) + "1, 0, Start_track\n1, 250000000, Marker_t, \"a\"\n"
                                                    "1, 500000000, Marker_t, \"b\"\n1, 750000000, Marker_t, \"c\"\n"
                                                    "1, 999999000, Note_on_c, 0, 60, 100\n"
                                                    "1, 999999480, Note_off_c, 0, 60, 0\n1, 999999480, End_track\n"
                                                    "0, 0, End_of_file\n"),
                         false, "The MIDI file has events beyond the longest song."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Several cases expect the same message, so the bar is emptied first. A text left by the case
    // before would otherwise satisfy the check.
    controller_->SendMessageToStatusBar(StatusBar::MESSAGE_INFORMATION, "");
    EXPECT_EQ(controller_->LoadFromMIDI(juce::String(c.path)), c.result);
    EXPECT_EQ(StatusText(), c.message);
    EXPECT_FALSE(DialogShown());
  }
}

// Follows one import through the conversion of its times and tempo, then undoes it. File times are
// doubled and then put on a grid of 5 clocks, even with auto-quantize off.
TEST_F(PanelLoadingTest, AMidiImportPlacesNotesAndTempoOnTheSongsTicksAsOneUndoableStep) {
  Make();
  // The times are one tick off a round value on purpose, so that the grid shows. The tempo values
  // are microseconds per quarter: 500000 is 120 bpm and 333333 is 180 bpm. The note ends by a
  // note-on of velocity 0.
  const std::string mid = WriteMidi(dir_, "song.mid",
                                    MidiHeader(2) +
                                        "1, 0, Start_track\n1, 0, Tempo, 500000\n1, 3841, Tempo, 333333\n"
                                        "1, 3841, End_track\n"
                                        "2, 0, Start_track\n2, 2161, Note_on_c, 0, 60, 100\n"
                                        "2, 2641, Note_on_c, 0, 60, 0\n2, 2641, End_track\n0, 0, End_of_file\n");
  // Added without the undo manager, so it leaves no step in the history. The import has to replace
  // this note, and Undo has to bring it back.
  singer_->GetScore().note_track_.AddEvent(Note(7680, 960, "la"), nullptr);
  // Set to the opposite of the dialog's toggle, so that the false read after the import shows that
  // the toggle's state was stored.
  Config::GetInstance().SetNeedingToQuantize(true);
  ImportMidi(mid);
  EXPECT_FALSE(DialogShown());
  EXPECT_FALSE(Config::GetInstance().GetNeedingToQuantize());
  ASSERT_EQ(Notes(), 1);
  // File time 2161 is clock 4322, and the nearest multiple of 5 is 4320.
  EXPECT_EQ(static_cast<int>(singer_->GetScore().note_track_.events_.getChild(0)[ATTRIBUTE_CLOCK]), 4320);
  const juce::ValueTree tempo = singer_->GetScore().tempo_track_->events_;
  ASSERT_EQ(tempo.getNumChildren(), 2) << "120 bpm at the start adds no mark to the song's first";
  EXPECT_EQ(static_cast<int>(tempo.getChild(0)[ATTRIBUTE_CLOCK]), 0);
  // File time 3841 is tick 7682, on the grid of 5 tick 7680.
  EXPECT_EQ(static_cast<int>(tempo.getChild(1)[ATTRIBUTE_CLOCK]), 7680);
  // 60000000 / 333333 is about 180.0002, so an exact 180 means that the tempo was rounded on
  // import.
  EXPECT_DOUBLE_EQ(TempoAt(7680), 180.0);
  EXPECT_EQ(singer_->undo_manager_->getUndoDescriptions(), juce::StringArray("Load MIDI"));

  // A single Undo takes back the notes and the tempo together: the old note returns at 7680, where
  // 120 bpm holds again.
  ASSERT_TRUE(singer_->Undo());
  ASSERT_EQ(Notes(), 1);
  EXPECT_EQ(static_cast<int>(singer_->GetScore().note_track_.events_.getChild(0)[ATTRIBUTE_CLOCK]), 7680);
  EXPECT_DOUBLE_EQ(TempoAt(7680), 120.0);
}

TEST_F(PanelLoadingTest, WithTempoSyncAMidiImportKeepsTheTempoAndReplacesTimeSignatures) {
  Make(false, true, true);
  // This mark differs from both the song's 120 bpm and the file's 180 bpm, so the checks after the
  // import can tell kept tempos from imported ones.
  singer_->GetScore().tempo_track_->AddEvent(TempoTrack::CreateTempoMark(3840, 90.0), nullptr);
  const std::string mid = WriteMidi(dir_, "song.mid",
                                    MidiHeader(1) +
                                        "1, 0, Start_track\n1, 0, Tempo, 333333\n1, 0, Time_signature, 3, 2, 24, 8\n"
                                        "1, 1920, Note_on_c, 0, 60, 100\n1, 2400, Note_off_c, 0, 60, 0\n"
                                        "1, 2400, End_track\n0, 0, End_of_file\n");
  ImportMidi(mid);
  EXPECT_DOUBLE_EQ(TempoAt(3840), 90.0);
  EXPECT_DOUBLE_EQ(TempoAt(0), 120.0);
  const juce::ValueTree beats = singer_->GetScore().time_signature_track_->events_;
  // One time signature means that the file's 3/4 at time 0 took the place of the song's first and
  // was not added beside it.
  ASSERT_EQ(beats.getNumChildren(), 1);
  EXPECT_EQ(static_cast<int>(beats.getChild(0)[ATTRIBUTE_BEATS]), 3);
  EXPECT_EQ(Notes(), 1);
}

TEST_F(PanelLoadingTest, AMidiImportSkipsTimeSignaturesNoSongHolds) {
  Make();
  // Starts a line for an event on track 1 at the given file time, in the text form that WriteMidi
  // takes.
  const auto at = [](long long time) { return "1, " + std::to_string(time) + ", "; };
  const std::string mid = WriteMidi(
      dir_, "odd.mid",
      MidiHeader(1) + "1, 0, Start_track\n" + at(0) + "Time_signature, 0, 2, 24, 8\n" + at(1920) +
          "Time_signature, 3, 7, 24, 8\n" + at(1920) + "Note_on_c, 0, 60, 100\n" + at(2400) +
          "Note_off_c, 0, 60, 0\n" + at(3840) + "Time_signature, 5, 31, 24, 8\n" + at(5760) +
          "Time_signature, 6, 3, 24, 8\n" + at(5760) + "End_track\n0, 0, End_of_file\n");
  ImportMidi(mid);
  const juce::ValueTree beats = singer_->GetScore().time_signature_track_->events_;
  // A MIDI time signature gives its denominator as a power of two. Of the four in the file only
  // the last gets through, 6 with exponent 3; the other mark is the song's own first one.
  ASSERT_EQ(beats.getNumChildren(), 2) << "numerator 0 and exponents 7 and 31 name no time signature";
  EXPECT_EQ(static_cast<int>(beats.getChild(0)[ATTRIBUTE_BEATS]), 4) << "the song's first stays";
  // File time 5760 doubled.
  EXPECT_EQ(static_cast<int>(beats.getChild(1)[ATTRIBUTE_CLOCK]), 11520);
  EXPECT_EQ(static_cast<int>(beats.getChild(1)[ATTRIBUTE_BEATS]), 6);
  // Exponent 3 gives 2 * 2 * 2 = 8, so the mark is 6/8.
  EXPECT_EQ(static_cast<int>(beats.getChild(1)[ATTRIBUTE_BEAT_TYPE]), 8);
  EXPECT_EQ(Notes(), 1);
}

// The song has one voice, so a note ends no later than the start of the next one. An overlap
// shortens the earlier note and drops neither; a rest between notes is kept.
TEST_F(PanelLoadingTest, AMidiImportSingsEveryNoteOfALegatoLine) {
  Make();
  // One track at 480 ticks a quarter whose events follow in the order given; a song clock is two file ticks.
  const auto line = [this](const std::string& name, const std::vector<std::string>& events) {
    std::string csv = MidiHeader(1) + "1, 0, Start_track\n";
    for (const std::string& event : events) csv += "1, " + event + "\n";
    return WriteMidi(dir_, name, csv + "1, 3840, End_track\n0, 0, End_of_file\n");
  };
  struct Case {
    const char* name;
    std::vector<std::string> events;
    std::vector<std::array<int, 3>> notes;
  };
  // In the first case note 60 sounds from 1920 to 2420, but 62 begins at 2400, so it lasts (2400 -
  // 1920) * 2 = 960 clocks. In the second, 60 is held to 2880 but cut at 2160, which leaves 480.
  // In the third, 60 ends at 2160 by itself and the rest up to 2400 stays.
  const Case cases[] = {
      {"each note-on before the previous note-off",
       {"1920, Note_on_c, 0, 60, 100", "2400, Note_on_c, 0, 62, 100", "2420, Note_off_c, 0, 60, 0",
        "2880, Note_on_c, 0, 64, 100", "2900, Note_off_c, 0, 62, 0", "3360, Note_off_c, 0, 64, 0"},
       {{3840, 960, 60}, {4800, 960, 62}, {5760, 960, 64}}},
      {"a note held across the next, the next closed by a zero velocity",
       {"1920, Note_on_c, 0, 60, 100", "2160, Note_on_c, 0, 67, 100", "2400, Note_on_c, 0, 67, 0",
        "2880, Note_off_c, 0, 60, 0"},
       {{3840, 480, 60}, {4320, 480, 67}}},
      {"detached notes", {"1920, Note_on_c, 0, 60, 100", "2160, Note_off_c, 0, 60, 0", "2400, Note_on_c, 0, 62, 100",
                          "2880, Note_off_c, 0, 62, 0"},
       {{3840, 480, 60}, {4800, 960, 62}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first eight characters of the name give each case a file of its own. The cases share one
    // controller, since an import replaces the notes of the one before.
    ImportMidi(line(std::string(c.name).substr(0, 8) + ".mid", c.events));
    EXPECT_EQ(SongNotes(), c.notes);
  }
}

// Choosing a track without notes must not carry over the file's tempo or time signature, nor clear
// the song. The status bar names the track that was refused.
TEST_F(PanelLoadingTest, AMidiTrackWithoutNotesIsRefusedAndTheSongStays) {
  Make();
  // Track 1 conducts (tempo, time signature, a marker), track 2 holds controllers only, track 3 sings.
  const std::string mid = WriteMidi(
      dir_, "song.mid",
      MidiHeader(3) +
          "1, 0, Start_track\n1, 0, Tempo, 500000\n1, 0, Time_signature, 3, 2, 24, 8\n1, 960, Marker_t, \"A\"\n"
          "1, 1920, Tempo, 400000\n1, 1920, End_track\n"
          "2, 0, Start_track\n2, 0, Program_c, 0, 52\n2, 0, Control_c, 0, 7, 100\n2, 480, Pitch_bend_c, 0, 9000\n"
          "2, 480, End_track\n"
          "3, 0, Start_track\n3, 1920, Note_on_c, 0, 60, 100\n3, 2400, Note_off_c, 0, 60, 0\n3, 2400, End_track\n"
          "0, 0, End_of_file\n");
  // Without an undo manager the note leaves no history, which the check of canUndo below relies
  // on.
  singer_->GetScore().note_track_.AddEvent(Note(7680, 960, "la"), nullptr);
  const std::vector<std::array<int, 3>> before = SongNotes();
  struct Case {
    const char* name;
    int track;
    const char* status;
  };
  // `track` is an index from 0, while the track names in the messages count from 1: index 0 is
  // "Track1".
  const Case cases[] = {
      {"conductor track", 0, "This MIDI track holds no notes and was not imported: Track1."},
      {"controllers only", 1, "This MIDI track holds no notes and was not imported: Track2."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(controller_->LoadFromMIDI(juce::String(mid)));
    auto* dialog = Shown<MidiImportSettingComponent>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->track_toggles.size(), 3u);
    // Sets every toggle, so the case does not depend on which tracks the dialog had chosen when it
    // opened.
    for (size_t i = 0; i < 3; ++i) {
      dialog->track_toggles[i]->setToggleState(static_cast<int>(i) == c.track, juce::dontSendNotification);
    }
    dialog->import_button.onClick();
    EXPECT_EQ(StatusText(), juce::String(c.status));
    EXPECT_EQ(SongNotes(), before) << "the song as it was";
    EXPECT_DOUBLE_EQ(TempoAt(0), 120.0);
    // A refused track leaves no undo step behind, so the user cannot undo an import that did not
    // happen.
    EXPECT_FALSE(singer_->undo_manager_->canUndo());
  }
}

TEST_F(PanelLoadingTest, AMidiImportWithoutNotesOrAVoiceFails) {
  // Track 1 sings one note; track 2 is a chunk without a single event.
  const std::string sung = WriteMidi(dir_, "one.mid",
                                     MidiHeader(1) +
                                         "1, 0, Start_track\n1, 1920, Note_on_c, 0, 60, 100\n"
                                         "1, 2400, Note_off_c, 0, 60, 0\n1, 2400, End_track\n0, 0, End_of_file\n");
  juce::MemoryBlock bytes;
  ASSERT_TRUE(juce::File(sung).loadFileAsData(bytes));
  // The header stores its track count big-endian in bytes 10 and 11, so byte 11 alone turns one
  // track into two. The count has to agree with the chunk added below.
  static_cast<char*>(bytes.getData())[11] = 2;  // two tracks
  // A track chunk of length 0: four letters and a four-byte length make the 8 bytes.
  bytes.append("MTrk\0\0\0\0", 8);
  const std::string mid = WriteBytes(dir_, "song.mid", bytes);
  struct Case {
    const char* name;
    int track;
    bool voice;
    const char* status;
    const char* crumb;  // none when the track is refused before the song is asked
  };
  // The case without a voice has to come last, because the voice information is not restored
  // afterwards.
  const Case cases[] = {
      {"empty track", 1, true, "This MIDI track holds no notes and was not imported: Track2.", nullptr},
      {"no voice", 0, false, "Failed to Load MIDI.", "Analyzer or voice is not valid"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared before the controller is made, which undoes what SetUp loaded.
    if (!c.voice) singer_->voice_information_ = juce::ValueTree();
    Make();
    ASSERT_TRUE(controller_->LoadFromMIDI(juce::String(mid)));
    auto* dialog = Shown<MidiImportSettingComponent>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->track_toggles.size(), 2u);
    for (size_t i = 0; i < dialog->track_toggles.size(); ++i) {
      dialog->track_toggles[i]->setToggleState(static_cast<int>(i) == c.track, juce::dontSendNotification);
    }
    dialog->import_button.onClick();
    EXPECT_EQ(StatusText(), juce::String(c.status));
    EXPECT_EQ(Notes(), 0);
    // The empty track is refused with a message that already gives its reason.
    if (c.crumb == nullptr) continue;
    // The status bar says only that the import failed; the reason goes to the breadcrumbs. Others
    // may be recorded as well, so the check looks for this one among them.
    const auto crumbs = Breadcrumbs();
    EXPECT_TRUE(std::any_of(crumbs.begin(), crumbs.end(), [&](const auto& b) { return b.second == c.crumb; }));
  }
}

TEST_F(PanelLoadingTest, AMobileProjectThatDoesNotLoadSaysWhyAndOnlyItsFirstSingerTrackCounts) {
  Make();
  // An empty singer track is put in front of the good one. The loader looks at the first singer
  // track only, so the project is refused although the second holds data.
  juce::ValueTree later = MobileProject(90.0);
  later.addChild(juce::ValueTree(TAG_MOBILE_SINGER_TRACK), 0, nullptr);
  // The singer track is in its place, but its data is ten bytes of text that form no tree.
  juce::ValueTree notTrackData = MobileProject(90.0);
  notTrackData.getChildWithName(TAG_MOBILE_SINGER_TRACK)
      .setProperty(ATTRIBUTE_MOBILE_SINGER_DATA, juce::var(juce::MemoryBlock("not a tree", 10)), nullptr);
  // Far larger than any mobile project, and never read: the size alone refuses it.
  const juce::File huge(juce::String(dir_.File("huge.dwmsln")));
  ASSERT_TRUE(huge.replaceWithText("x"));
  // truncate also lengthens a file, here to 2^30 bytes, or 1 GiB. The file must already exist,
  // hence the text written first.
  ASSERT_EQ(truncate(huge.getFullPathName().toRawUTF8(), off_t{1} << 30), 0);
  // Has the right extension and exists, so only the attempt to open it as a file can turn it down.
  const juce::File folder(juce::String(dir_.File("folder.dwmsln")));
  ASSERT_TRUE(folder.createDirectory());
  struct Case {
    const char* name;
    juce::String path;
    const char* message;
  };
  const Case cases[] = {
      {"missing", Path("missing.dwmsln"), "Failed to open file."},
      {"a folder", folder.getFullPathName(), "Failed to open file."},
      {"too large", huge.getFullPathName(), "This file is too large for a mobile project file."},
      {"not a tree", juce::String(dir_.Write("text.dwmsln", "hello")), "This file is not a mobile project file."},
      {"another project", juce::String(WriteTree(dir_, "other.dwmsln", juce::ValueTree("Project"))),
       "This file is not a mobile project file."},
      {"first singer track empty", juce::String(WriteTree(dir_, "later.dwmsln", later)),
       "This file is not a mobile project file."},
      {"singer data that is no track", juce::String(WriteTree(dir_, "bad.dwmsln", notTrackData)),
       "This file is not a mobile project file."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Resets both text and type, as several cases expect the same error in a row.
    controller_->SendMessageToStatusBar(StatusBar::MESSAGE_NONE, "");
    controller_->filesDropped({c.path}, 0, 0);
    EXPECT_EQ(StatusText(), c.message);
    EXPECT_EQ(StatusType(), StatusBar::MESSAGE_ERROR);
    // The same path goes through the loader directly, since a drop returns no result.
    EXPECT_FALSE(controller_->LoadFromDwmsln(c.path));
  }
  EXPECT_FALSE(controller_->LoadFromDwmsln({}));
  // None of the refused files reached the host side, so it never had to replace its state with a
  // broken one.
  EXPECT_TRUE(host_side_.state_streams.empty());

  EXPECT_TRUE(controller_->LoadFromDwmsln(juce::String(WriteTree(dir_, "song.dwmsln", MobileProject(90.0)))));
  ASSERT_EQ(host_side_.state_streams.size(), 1u);
  // The host side receives exactly the state bytes of a singer track made with the same 90.0.
  EXPECT_EQ(host_side_.state_streams[0], TrackStateBytes(90.0));
}

}  // namespace
}  // namespace dwtest
