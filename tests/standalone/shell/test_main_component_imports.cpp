/*
 * Exercises the import paths of the main component end to end, with recorded message boxes
 * standing in for the user. A test writes a file into a temporary folder, starts an import, and
 * finds the resulting question, dialog or file request stored in `boxes_`. It then plays the user
 * by running the stored callback (`answered`, `finished` or `chosen`), and checks track count,
 * tempo and warnings afterwards. Records stay in `boxes_` until a test clears them, so many checks
 * depend on how many have piled up. Tests that don't reset the project start with two tracks,
 * which is the baseline behind the literal counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/document/host_tags.h"
#include "app/editor/midi_import_setting_component.h"
#include "app/wrapper/singer_parameter_formatter.h"
#include "standalone/arrangement/track_panel.h"
#include "standalone/shell/musical_symbol_merge_component.h"
#include "tests/standalone/audio/audio_controller_rig.h"
#include "tests/standalone/audio/sound_file_fixtures.h"
#include "tests/standalone/shell/import_fixtures.h"
#include "tests/standalone/shell/main_component_rig.h"
#include "tests/standalone/shell/shell_test_rig.h"

namespace dwtest {
namespace {

// Compared word for word with the question an import asks when the project already has tracks, so
// a change of wording in the program has to be repeated here.
const juce::String KEEP_QUESTION = "Load tempo, time signature, and key signature?";

// Shared fixture for the import tests. Its helpers read and set the project through the controller
// and answer recorded questions. The set-up and tear-down order is mirrored: settings exist before
// the base fixture starts and go only after it has finished.
class MainComponentImportTest : public MainComponentTest {
 protected:
  void SetUp() override {
    // Comes before the base set-up so that everything started there already finds these settings.
    WriteQuietSettings();
    MainComponentTest::SetUp();
  }
  void TearDown() override {
    MainComponentTest::TearDown();
    RemoveSettings();
  }

  // A project without tracks whose tempo is `bpm`.
  void EmptyProject(double bpm = 90.0) {
    Controller().ResetAudioState();
    SetTempo(bpm);
  }
  void SetTempo(double bpm) {
    // Clearing has to leave one event behind, because the next line writes to child 0. On an empty
    // tree `getChild(0)` gives an invalid tree and the tempo would not be stored. The null undo
    // manager keeps both changes out of the undo history.
    Controller().GetTempoTrack().Clear(nullptr);
    Controller().GetTempoTrack().events_.getChild(0).setProperty(ATTRIBUTE_TEMPO, bpm, nullptr);
  }
  // Reads the tempo at the very start of the project. The result stays 0.0 if the tempo track does
  // not fill it in, which no expected value here matches.
  double Tempo() {
    double bpm = 0.0;
    Controller().GetTempoTrack().GetTempo(0, bpm);
    return bpm;
  }
  int Tracks() { return Controller().GetNumTracks(); }

  // The titles of the questions and dialogs so far, in order.
  juce::StringArray Asked() const {
    juce::StringArray titles;
    // Questions are listed before dialogs whatever order they appeared in, so the result shows
    // order only within each kind. Warnings live in `boxes_.shown` and are not included.
    for (const auto& question : boxes_.questions) titles.add(question.title);
    for (const auto& dialog : boxes_.dialogs) titles.add(dialog.title);
    return titles;
  }
  void Answer(int answer) {
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with its next
    // check.
    ASSERT_FALSE(boxes_.questions.empty());
    // Answers the latest question and leaves it in the list, so later size checks count answered
    // questions too.
    boxes_.questions.back().answered(answer);
  }

  TempDir temp_;
};

// Runs each extension through the chooser and checks which question or dialog comes first.
// Upper-case extensions such as `.MID` and `.QPX` are expected to open none, although their
// content is valid.
TEST_F(MainComponentImportTest, TheImportActionOffersEightPatternsAndGoesByExactExtension) {
  // Serves two checks: the chooser must start in this folder, and the setting must still hold it
  // after files were picked from the `chosen` subfolder.
  Config::GetInstance().SetDefaultChooserDir(juce::String(temp_.Path().string()));
  const std::string qpx = WriteQpx(temp_, "x.qpxt", {100.0});
  const std::string midi = WriteSongMidi(temp_, "x.mid", {60});
  const std::string mobile = WriteTree(temp_, "x.dwmsln", MobileProject(100.0));
  const std::string score = WriteScore(temp_, "x.musicxml");
  const std::string dwsprj = WriteBytes(temp_, "x.dwsprj", TrackStateBytes(100.0));
  struct Case {
    const char* file;
    std::string copyOf;  // the file's content comes from here; empty: no content needed
    const char* asked;   // the title of the first question or dialog; empty for none
  };
  const Case cases[] = {
      {"x.qpxt", qpx, "Import QPX"},      {"x.qpx", qpx, "Import QPX"},
      {"x.musicxml", score, "Load MusicXML"}, {"x.xml", score, "Load MusicXML"},
      {"x.mid", midi, "MIDI Import Setting"}, {"x.midi", midi, "MIDI Import Setting"},
      {"x.dwsprj", dwsprj, "Load dwsprj"}, {"x.dwmsln", mobile, "Load dwmsln"},
      {"song.MID", midi, ""},              {"x.QPX", qpx, ""},
      {"x.txt", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const juce::File file(juce::String(temp_.File(std::string("chosen/") + c.file)));
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    // The `.txt` case has no source, so its path names a file that does not exist when it is
    // handed over.
    if (!c.copyOf.empty()) {
      ASSERT_TRUE(juce::File(juce::String(c.copyOf)).copyFileTo(file));
    }
    boxes_.questions.clear();
    boxes_.dialogs.clear();
    main_->ImportFile();
    ASSERT_EQ(boxes_.file_requests.size(), 1u);
    // Copied because the list is emptied before the callback runs; a reference into it would
    // dangle.
    const RecordingMessageBoxes::FileRequest request = boxes_.file_requests.back();
    boxes_.file_requests.clear();
    EXPECT_EQ(request.title, "Import File");
    EXPECT_EQ(request.patterns, "*.qpx;*.qpxt;*.xml;*.musicxml;*.mid;*.midi;*.dwsprj;*.dwmsln");
    EXPECT_EQ(request.start, juce::File(juce::String(temp_.Path().string())));
    request.chosen(file);
    // A StringArray built from "" would hold one empty string and not equal an empty list, hence
    // the separate branch for no title.
    EXPECT_EQ(Asked(), std::string(c.asked).empty() ? juce::StringArray() : juce::StringArray(c.asked));
    EXPECT_EQ(Tracks(), 2) << "nothing imported before an answer";
  }
  EXPECT_EQ(Config::GetInstance().GetDefaultChooserDir(), juce::String(temp_.Path().string()))
      << "the chosen folder is not kept";
  main_->ImportFile();
  // An empty File is what a chooser delivers when the user cancels. The list was emptied in the
  // last round, so `back()` is the request just made.
  boxes_.file_requests.back().chosen(juce::File());
  EXPECT_EQ(Tracks(), 2) << "a cancelled chooser";
}

// Feeds the chooser files outside its patterns, as a typed name allows. An accepted file must add
// exactly one audio track without a warning; a refused one must add nothing and show exactly one
// warning that ends with the path.
TEST_F(MainComponentImportTest, AnAudioFileTypedIntoTheImportChooserIsCheckedAndGetsATrackOfItsOwn) {
  const int frames = 4800;
  // Size of the complete file without the extra chunk. The cut-short case keeps half of it, so the
  // cut moves along if `frames` changes.
  const std::int64_t whole = static_cast<std::int64_t>(WavBytes(frames, false).getSize());
  struct Case {
    const char* name;
    const char* file;
    juce::MemoryBlock bytes;
    const char* refusal;  // the start of the warning; empty when the file comes in
  };
  const Case cases[] = {
      {"a whole WAV", "a.wav", WavBytes(frames, false), ""},
      {"a WAV with a LIST chunk before its sound", "b.wav", WavBytes(frames, true), ""},
      {"a WAV a streaming writer left without its length", "c.wav", WavBytes(frames, false, 0xFFFFFFFFll), ""},
      {"a WAV cut short", "d.wav", WavBytes(frames, false, -1, whole / 2), "This audio file is cut short"},
      {"a WAV cut inside the chunk before its sound", "e.wav", WavBytes(frames, true, -1, 50), "This audio file is cut"},
      {"text named .wav", "f.wav", juce::MemoryBlock("not sound", 9), "This file is not an audio file."},
      {"a file of no kind the program imports", "g.txt", juce::MemoryBlock("text", 4),
       "This kind of file cannot be imported."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const juce::File file(juce::String(temp_.File(std::string("chosen/") + c.file)));
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithData(c.bytes.getData(), c.bytes.getSize()));
    boxes_.shown.clear();
    // The project is not reset between cases, so the count is taken afresh. The three accepted
    // files raise it from 2 to 5, and the refused ones must leave it at 5.
    const int before = Tracks();
    main_->ImportFile();
    ASSERT_EQ(boxes_.file_requests.size(), 1u);
    boxes_.file_requests.back().chosen(file);
    boxes_.file_requests.clear();
    if (std::string(c.refusal).empty()) {
      EXPECT_TRUE(boxes_.shown.isEmpty()) << boxes_.shown.joinIntoString("\n");
      ASSERT_EQ(Tracks(), before + 1);
      ITrackControl::TrackInfo info;
      // New tracks go to the end, so the old count is the index of the track just added.
      ASSERT_TRUE(Controller().GetTrackInfo(before, info));
      EXPECT_EQ(info.type, ITrackControl::AUDIO);
    } else {
      ASSERT_EQ(boxes_.shown.size(), 1);
      // Recorded warnings have the form title, bar, text. Only the beginning and the path at the
      // end are compared, which leaves the wording between them free.
      EXPECT_TRUE(boxes_.shown[0].startsWith(juce::String("Arvelle|") + c.refusal)) << boxes_.shown[0];
      EXPECT_TRUE(boxes_.shown[0].endsWith(file.getFullPathName()));
      EXPECT_EQ(Tracks(), before);
    }
  }
}

TEST_F(MainComponentImportTest, FilesDroppedOnTheTimelineTakeTheSameRoads) {
  const std::pair<std::string, const char*> drops[] = {
      {WriteQpx(temp_, "x.qpx", {100.0}), "Import QPX"},
      {WriteSongMidi(temp_, "x.mid", {60}), "MIDI Import Setting"},
      {WriteScore(temp_, "x.musicxml"), "Load MusicXML"},
      {WriteBytes(temp_, "x.dwsprj", TrackStateBytes(100.0)), "Load dwsprj"},
  };
  for (const auto& [path, asked] : drops) {
    SCOPED_TRACE(asked);
    boxes_.questions.clear();
    boxes_.dialogs.clear();
    // Calls the drop target's JUCE callback directly, at position 10, 10, so no real drag is
    // needed. Only the first question or dialog is checked; nothing is answered.
    main_->GetTrackPanel()->GetEventDisplayArea().GetContent().filesDropped({juce::String(path)}, 10, 10);
    EXPECT_EQ(Asked(), juce::StringArray(asked));
  }
}

// Each kind of file is imported once into an empty project and three times into one with a track.
// The project is at 90 bpm and the files that load are at 100, so the tempo afterwards tells whose
// marks won.
TEST_F(MainComponentImportTest, AProjectWithTracksAsksWhetherTheFilesMarksAreLoaded) {
  const std::string qpx = WriteQpx(temp_, "song.qpx", {100.0});
  const std::string dwsprj = WriteBytes(temp_, "track.dwsprj", TrackStateBytes(100.0));
  const std::string mobile = WriteTree(temp_, "phone.dwmsln", MobileProject(100.0));
  const std::string xml = WriteScore(temp_, "song.musicxml");
  struct Kind {
    const char* title;
    std::function<void()> import;
    bool loads;  // whether the file loads without a voice: a score needs one, so its import adds nothing
  };
  // The lambdas hold the path strings by reference, so this table must not outlive the locals
  // above it.
  const std::vector<Kind> kinds{
      {"Import QPX", [&] { main_->ImportQPX(juce::String(qpx)); }, true},
      {"Load MusicXML", [&] { main_->ImportMusicXML(juce::String(xml)); }, false},
      {"Load dwsprj", [&] { main_->ImportDwsprj(juce::String(dwsprj)); }, true},
      {"Load dwmsln", [&] { main_->ImportMobileProject(juce::String(mobile)); }, true},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.title);
    // Empty project: the file's marks without a question.
    EmptyProject();
    boxes_.questions.clear();
    kind.import();
    EXPECT_TRUE(boxes_.questions.empty());
    EXPECT_EQ(Tracks(), kind.loads ? 1 : 0);
    if (kind.loads) {
      EXPECT_DOUBLE_EQ(Tempo(), 100.0);
    }

    struct Answered {
      int answer;
      int tracks;
      double tempo;
    };
    // Yes gives the existing track plus the imported one at 100 bpm. No gives the same two tracks
    // but keeps 90. Cancel leaves the single track and 90.
    for (const Answered& a : {Answered{MessageBoxes::kYes, 2, 100.0}, Answered{MessageBoxes::kNo, 2, 90.0},
                              Answered{MessageBoxes::kCancel, 1, 90.0}}) {
      SCOPED_TRACE(a.answer);
      EmptyProject();
      // One track of any content is enough to make the project count as not empty, which brings up
      // the question.
      ASSERT_TRUE(Controller().AddTrack(ITrackControl::AUDIO, -1, {}));
      boxes_.questions.clear();
      kind.import();
      ASSERT_EQ(boxes_.questions.size(), 1u);
      EXPECT_EQ(boxes_.questions[0].title, kind.title);
      EXPECT_EQ(boxes_.questions[0].text, KEEP_QUESTION);
      EXPECT_EQ(boxes_.questions[0].associated, main_.get());
      // The import waits for the answer: only the track added above is there while the question is
      // open.
      EXPECT_EQ(Tracks(), 1);
      Answer(a.answer);
      // Even after Yes no merge dialog follows, because these files do not hold songs with
      // differing marks.
      EXPECT_TRUE(boxes_.dialogs.empty());
      // The score adds nothing without a voice, so its count stays at 1 for all three answers, and
      // its tempo is not checked.
      EXPECT_EQ(Tracks(), kind.loads ? a.tracks : 1);
      if (kind.loads) {
        EXPECT_DOUBLE_EQ(Tempo(), a.tempo);
      }
    }
  }
}

// Covers when the choice between differing marks appears: not for equal marks, once for differing
// ones in an empty project, and in a project with tracks only after Yes.
TEST_F(MainComponentImportTest, QpxSongTracksThatDisagreeLetTheUserPickWhoseMarksAreKept) {
  // Equal marks: no dialog, the first song track's marks.
  EmptyProject();
  main_->ImportQPX(juce::String(WriteQpx(temp_, "same.qpx", {140.0, 140.0})));
  EXPECT_TRUE(Asked().isEmpty());
  EXPECT_EQ(Tracks(), 2);
  EXPECT_DOUBLE_EQ(Tempo(), 140.0);

  // Three tracks: a song at 100 bpm, a talk track without marks, and a song at 140. Only the two
  // songs become tracks and candidates.
  const juce::String differing(WriteQpx(temp_, "differ.qpx", {100.0, std::nullopt, 140.0}));
  struct Case {
    int result;
    int tracks;
    double tempo;
  };
  // The dialog result counts candidates from 1, not tracks of the file: 2 picks the third track's
  // 140 bpm, because the talk track is skipped. 0 cancels, leaving no tracks and the project's own
  // 90.
  for (const Case& c : {Case{2, 2, 140.0}, Case{1, 2, 100.0}, Case{0, 0, 90.0}}) {
    SCOPED_TRACE(c.result);
    EmptyProject();
    boxes_.dialogs.clear();
    main_->ImportQPX(differing);
    ASSERT_EQ(boxes_.dialogs.size(), 1u);
    EXPECT_EQ(boxes_.dialogs[0].title, "Musical Symbol Merge Setting");
    auto* merge = dynamic_cast<MusicalSymbolMergeComponent*>(boxes_.dialogs[0].content);
    ASSERT_NE(merge, nullptr);
    ASSERT_EQ(merge->radio_buttons.size(), 2u) << "the talk track is no candidate";
    EXPECT_EQ(merge->radio_buttons[1]->getButtonText(), "Song 2");
    // Nothing may be added while the dialog is still open; otherwise a cancel would have to take
    // tracks back out.
    EXPECT_EQ(Tracks(), 0);
    boxes_.dialogs[0].finished(c.result);
    EXPECT_EQ(Tracks(), c.tracks);
    EXPECT_DOUBLE_EQ(Tempo(), c.tempo);
  }

  // With tracks, No keeps the project's marks without a dialog; Yes leads to the choice.
  EmptyProject();
  ASSERT_TRUE(Controller().AddTrack(ITrackControl::AUDIO, -1, {}));
  boxes_.dialogs.clear();
  main_->ImportQPX(differing);
  Answer(MessageBoxes::kNo);
  EXPECT_TRUE(boxes_.dialogs.empty());
  // The track added above plus the two songs.
  EXPECT_EQ(Tracks(), 3);
  EXPECT_DOUBLE_EQ(Tempo(), 90.0);
  // The project is deliberately not reset. It now has three tracks, so the question appears again,
  // and the dialog list is still empty before Yes.
  main_->ImportQPX(differing);
  Answer(MessageBoxes::kYes);
  EXPECT_EQ(boxes_.dialogs.size(), 1u);
}

// Loads a whole project instead of importing a file. Its tree holds two singer tracks whose own
// states disagree on tempo, and no tempo elsewhere, so the load has to ask and finish later
// through its callback.
TEST_F(MainComponentImportTest, AProjectWhoseSingersDisagreeOpensTheMergeDialog) {
  juce::ValueTree project(TAG_HOST_ROOT);
  juce::ValueTree tracks(TAG_TRACKS);
  for (const auto& [name, bpm] : {std::pair<const char*, double>{"Lead", 100.0}, {"Harmony", 140.0}}) {
    juce::ValueTree track(TAG_TRACK);
    track.setProperty(ATTRIBUTE_TRACK_TYPE, static_cast<int>(ITrackControl::SINGER), nullptr);
    track.setProperty(ATTRIBUTE_TRACK_NAME, name, nullptr);
    track.setProperty(ATTRIBUTE_PLUGIN_DATA, TrackStateBytes(bpm), nullptr);
    tracks.appendChild(track, nullptr);
  }
  project.appendChild(tracks, nullptr);
  // An optional tells a callback that has not run yet from one that reported failure.
  std::optional<bool> loaded;
  main_->LoadStateInformation(project, juce::String(temp_.File("song.dwsln")), [&loaded](bool ok) { loaded = ok; });
  ASSERT_EQ(boxes_.dialogs.size(), 1u);
  EXPECT_EQ(boxes_.dialogs[0].title, "Musical Symbol Merge Setting");
  auto* merge = dynamic_cast<MusicalSymbolMergeComponent*>(boxes_.dialogs[0].content);
  ASSERT_NE(merge, nullptr);
  ASSERT_EQ(merge->radio_buttons.size(), 2u);
  EXPECT_EQ(merge->radio_buttons[0]->getButtonText(), "Lead");
  EXPECT_FALSE(loaded.has_value());
  // Picks the second candidate, "Harmony", at 140 bpm.
  boxes_.dialogs[0].finished(2);
  EXPECT_EQ(loaded, std::optional<bool>(true));
  // The project held two tracks before as well. Loading replaces them, since adding would give
  // four; the tempo below shows that the new project is really in place.
  EXPECT_EQ(Tracks(), 2);
  EXPECT_DOUBLE_EQ(Tempo(), 140.0);
}

// Every rejected file must give exactly one warning with its path, no question or dialog, and an
// unchanged project. Most inputs are damaged in one respect only, so the warning can be traced to
// that cause.
TEST_F(MainComponentImportTest, UnreadableFilesImportNothingAndSayWhy) {
  // Never written to disk. The MIDI importer gets the same path later; its `.qpx` ending does not
  // matter because the importers are called directly.
  const std::string missing = temp_.File("missing.qpx");
  const std::string broken = temp_.Write("broken.qpx", "<Scenario><Groups><Group Id=\"s\" Category=\"SingerSong\" />"
                                                       "</Groups></Scenario>");
  const std::string notTree = temp_.Write("broken.dwmsln", "not a tree");
  const std::string otherRoot = WriteTree(temp_, "other.dwmsln", juce::ValueTree("Other"));
  const std::string noSinger = WriteTree(temp_, "empty.dwmsln", juce::ValueTree(TAG_MOBILE_EDITOR));
  // Larger than any mobile project, and taking no room on the disk.
  const std::string hugeMobile = temp_.Write("huge.dwmsln", "");
  // 600 shifted left by 20 is 629,145,600 bytes, or 600 MiB.
  std::filesystem::resize_file(hugeMobile, std::uintmax_t{600} << 20);
  // The track itself is well formed, so the format number 2 in the header is the only thing to
  // object to.
  const std::string type2 = WriteMidi(temp_, "two.mid",
                                      "0, 0, Header, 2, 1, 480\n1, 0, Start_track\n1, 0, Note_on_c, 0, 60, 100\n"
                                      "1, 480, Note_off_c, 0, 60, 0\n1, 480, End_track\n0, 0, End_of_file\n");
  const std::string noTracks = WriteMidi(temp_, "none.mid", "0, 0, Header, 1, 0, 480\n0, 0, End_of_file\n");
  std::string fiveNotes = "0, 0, Header, 0, 1, 480\n1, 0, Start_track\n";
  // Five quarter notes back to back: note i runs from tick 480 * i to 480 * i + 480, with pitches
  // 60 to 64. The last ends at 2400, where the end of the track is placed.
  for (int i = 0; i < 5; ++i) {
    fiveNotes += "1, " + std::to_string(480 * i) + ", Note_on_c, 0, " + std::to_string(60 + i) + ", 100\n1, " +
                 std::to_string(480 * i + 480) + ", Note_off_c, 0, " + std::to_string(60 + i) + ", 0\n";
  }
  const std::string whole = WriteMidi(temp_, "five.mid", fiveNotes + "1, 2400, End_track\n0, 0, End_of_file\n");
  juce::MemoryBlock midiBytes;
  ASSERT_TRUE(juce::File(juce::String(whole)).loadFileAsData(midiBytes));
  // Three fifths of the file ends among the notes, after the file and track headers, so the track
  // is shorter than its header declares. The length is passed explicitly because MIDI data
  // contains zero bytes, which would end a C string.
  const std::string cut = temp_.Write("cut.mid", std::string(static_cast<const char*>(midiBytes.getData()),
                                                             midiBytes.getSize() * 3 / 5));
  // The fixed seed yields the same bytes on every run, so a failure can be repeated.
  juce::Random random(135);
  std::string noise(2048, '\0');
  for (char& byte : noise) byte = static_cast<char>(random.nextInt(256));
  const std::string randomMidi = temp_.Write("noise.mid", noise);
  // A MIDI delta time holds at most 268,435,455 ticks. The markers every 250,000,000 ticks split
  // the distance to the note at 999,999,000 into steps that fit.
  const std::string farNote = WriteMidi(temp_, "far.mid",
                                        "0, 0, Header, 0, 1, 480\n1, 0, Start_track\n1, 250000000, Marker_t, \"a\"\n"
                                        "1, 500000000, Marker_t, \"b\"\n1, 750000000, Marker_t, \"c\"\n"
                                        "1, 999999000, Note_on_c, 0, 60, 100\n1, 999999480, Note_off_c, 0, 60, 0\n"
                                        "1, 999999480, End_track\n0, 0, End_of_file\n");
  const juce::MemoryBlock state = TrackStateBytes(100.0);
  // One twentieth of the track state is the 5 % named in the table below.
  const std::string cutState =
      temp_.Write("cut.dwsprj", std::string(static_cast<const char*>(state.getData()), state.getSize() / 20));
  const std::string textScore = temp_.Write("letter.musicxml", "Dear Anna,\nthe score follows.\n");
  // Each import as the File menu and a drop start it.
  const auto qpx = [this](const juce::String& path) { main_->ImportQPX(path); };
  const auto mobile = [this](const juce::String& path) { main_->ImportMobileProject(path); };
  const auto midi = [this](const juce::String& path) { main_->ImportMIDI(path); };
  struct Import {
    const char* name;
    std::string path;
    std::function<void(const juce::String&)> import;
    juce::String shown;  // the warning, without the path that follows it
  };
  const Import imports[] = {
      {"missing QPX", missing, qpx, "Failed to read QPX file."},
      {"QPX status 5", broken, qpx, "Failed to read QPX file."},
      {"mobile file of no tree", notTree, mobile, "This file is not a mobile project file."},
      {"mobile file of another root", otherRoot, mobile, "This file is not a mobile project file."},
      {"mobile file without a song", noSinger, mobile, "This file is not a mobile project file."},
      {"mobile file larger than any project", hugeMobile, mobile, "This file is too large for a mobile project file."},
      {"MIDI type 2", type2, midi, "Invalid midi file format."},
      {"MIDI without tracks", noTracks, midi, "Invalid midi file format."},
      {"missing MIDI", missing, midi, "Failed to open MIDI file."},
      {"MIDI cut short", cut, midi, "Invalid midi file format."},
      {"random bytes", randomMidi, midi, "Invalid midi file format."},
      {"a note past the longest song", farNote, midi, "The MIDI file has events beyond the longest song."},
      {"track data cut at 5 %", cutState, [this](const juce::String& path) { main_->ImportDwsprj(path); },
       "This file is not a track-data file."},
      {"a letter named .musicxml", textScore, [this](const juce::String& path) { main_->ImportMusicXML(path); },
       "This file is not an XML file, or it is cut short."},
  };
  for (const Import& import : imports) {
    SCOPED_TRACE(import.name);
    boxes_.shown.clear();
    import.import(juce::String(import.path));
    EXPECT_TRUE(Asked().isEmpty());
    // The cases share one project, so a track that slipped in would also fail every later case.
    EXPECT_EQ(Tracks(), 2);
    // Compares the whole list, so a second warning fails as well as a wrong text or path.
    EXPECT_EQ(boxes_.shown, juce::StringArray("Arvelle|" + import.shown + "\n" + juce::String(import.path)));
  }
  boxes_.shown.clear();
  main_->ImportQPX({});
  EXPECT_TRUE(boxes_.shown.isEmpty()) << "no path, nothing chosen";
}

// Imports the same file twice, first cancelled and then accepted with three tracks ticked, and
// checks that a single undo removes all three.
TEST_F(MainComponentImportTest, MidiTracksChosenInTheDialogArriveAsOneStep) {
  const juce::String path(WriteSongMidi(temp_, "song.mid", {60, 62, 64}));
  main_->ImportMIDI(path);
  ASSERT_EQ(boxes_.dialogs.size(), 1u);
  EXPECT_EQ(boxes_.dialogs[0].title, "MIDI Import Setting");
  auto* dialog = dynamic_cast<MidiImportSettingComponent*>(boxes_.dialogs[0].content);
  ASSERT_NE(dialog, nullptr);
  // Three pitches give three singing tracks, and the file has one more track ahead of them, which
  // the selection below leaves out.
  ASSERT_EQ(dialog->track_toggles.size(), 4u);
  // In JUCE a radio group ID of 0 means the button belongs to no group, so ticking one does not
  // clear the others.
  EXPECT_EQ(dialog->track_toggles[1]->getRadioGroupId(), 0) << "several tracks can be ticked";
  EXPECT_TRUE(dialog->tempo_option_toggle.isVisible());
  boxes_.dialogs[0].finished(0);
  EXPECT_EQ(Tracks(), 2) << "Cancel";

  main_->ImportMIDI(path);
  // The cancelled dialog is still recorded, so the new one sits at index 1.
  ASSERT_EQ(boxes_.dialogs.size(), 2u);
  dialog = dynamic_cast<MidiImportSettingComponent*>(boxes_.dialogs[1].content);
  ASSERT_NE(dialog, nullptr);
  // Set without notification, so no click handler runs. The import has to read the toggles
  // themselves when the dialog finishes.
  for (size_t i = 0; i < 4; ++i) dialog->track_toggles[i]->setToggleState(i > 0, juce::dontSendNotification);
  dialog->auto_quantize_toggle.setToggleState(false, juce::dontSendNotification);
  boxes_.dialogs[1].finished(1);
  ASSERT_EQ(Tracks(), 5);
  for (int i = 2; i < 5; ++i) {
    ITrackControl::TrackInfo info;
    ASSERT_TRUE(Controller().GetTrackInfo(i, info));
    // Names follow the zero-based index in the project: Singer2, Singer3 and Singer4 after the two
    // tracks already there.
    EXPECT_EQ(info.name, "Singer" + juce::String(i));
    EXPECT_EQ(info.type, ITrackControl::SINGER);
  }
  // The dialog's switch, turned off above, must reach the stored settings once the import is
  // accepted.
  EXPECT_FALSE(Config::GetInstance().GetNeedingToQuantize());
  EXPECT_EQ(Controller().GetUndoManager().getUndoDescription(), "Load MIDI");
  // One undo takes the count from 5 back to 2, so the three tracks form a single step.
  ASSERT_TRUE(Controller().GetUndoManager().undo());
  EXPECT_EQ(Tracks(), 2);
}

TEST_F(MainComponentImportTest, MidiTracksWithoutNotesAddNoTrackAndTheWarningNamesThem) {
  // Track 1 conducts, track 2 holds controllers only, track 3 sings.
  const juce::String path(WriteMidi(
      temp_, "song.mid",
      "0, 0, Header, 1, 3, 480\n1, 0, Start_track\n1, 0, Tempo, 600000\n1, 0, Time_signature, 3, 2, 24, 8\n"
      "1, 2880, Tempo, 500000\n1, 2880, End_track\n2, 0, Start_track\n2, 0, Control_c, 0, 7, 100\n"
      "2, 480, Pitch_bend_c, 0, 9000\n2, 480, End_track\n3, 0, Start_track\n3, 1440, Note_on_c, 0, 60, 100\n"
      "3, 1920, Note_off_c, 0, 60, 0\n3, 1920, End_track\n0, 0, End_of_file\n"));
  struct Case {
    const char* name;
    // Toggle indices count from 0 while the warning names tracks from 1, so ticking 0 is reported
    // as Track1.
    std::vector<size_t> ticked;
    int added;
    juce::String shown;  // the warning, without the path that follows it; empty for none
  };
  const Case cases[] = {
      {"the conductor track alone", {0}, 0, "This MIDI track holds no notes and was not imported: Track1."},
      {"every track", {0, 1, 2}, 1, "These MIDI tracks hold no notes and were not imported: Track1, Track2."},
      {"the singing track", {2}, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Tracks from earlier cases stay: the count starts at 2, then 2 again, then 3.
    const int before = Tracks();
    boxes_.shown.clear();
    boxes_.dialogs.clear();
    main_->ImportMIDI(path);
    ASSERT_EQ(boxes_.dialogs.size(), 1u);
    auto* dialog = dynamic_cast<MidiImportSettingComponent*>(boxes_.dialogs[0].content);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->track_toggles.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      const bool ticked = std::find(c.ticked.begin(), c.ticked.end(), i) != c.ticked.end();
      dialog->track_toggles[i]->setToggleState(ticked, juce::dontSendNotification);
    }
    boxes_.dialogs[0].finished(1);
    EXPECT_EQ(Tracks(), before + c.added);
    // A warning does not mean failure: with every track ticked, the singing one is imported while
    // the other two are named.
    EXPECT_EQ(boxes_.shown, c.shown.isEmpty() ? juce::StringArray()
                                              : juce::StringArray("Arvelle|" + c.shown + "\n" + path));
  }
}

// Two dialogs are open at once and finished in the order they opened. Were the choice or the file
// shared between them, the second import would change what the first one brings in.
TEST_F(MainComponentImportTest, AMidiFileDroppedWhileTheTrackChoiceIsOpenLeavesThatDialogItsOwnChoice) {
  main_->ImportMIDI(juce::String(WriteSongMidi(temp_, "first.mid", {60, 62, 64})));
  main_->ImportMIDI(juce::String(WriteSongMidi(temp_, "second.mid", {67})));
  ASSERT_EQ(boxes_.dialogs.size(), 2u);
  auto* first = dynamic_cast<MidiImportSettingComponent*>(boxes_.dialogs[0].content);
  auto* second = dynamic_cast<MidiImportSettingComponent*>(boxes_.dialogs[1].content);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(first->track_toggles.size(), 4u);
  for (size_t i = 0; i < 4; ++i) first->track_toggles[i]->setToggleState(i > 0, juce::dontSendNotification);
  // With nothing ticked, accepting the second dialog must add nothing, so the count of 5 comes
  // from the first alone.
  for (auto& toggle : second->track_toggles) toggle->setToggleState(false, juce::dontSendNotification);
  boxes_.dialogs[0].finished(1);
  EXPECT_EQ(Tracks(), 5) << "the three tracks ticked in the first dialog";
  boxes_.dialogs[1].finished(1);
  EXPECT_EQ(Tracks(), 5) << "none ticked in the second";
}

// A recording inside the mobile file is written out beside the project, so an unsaved project has
// to be given a path first. The test goes through refusing to save, cancelling Save As, and
// saving.
TEST_F(MainComponentImportTest, AMobileProjectWithARecordingNeedsASavedProject) {
  juce::MemoryBlock flac;
  ASSERT_TRUE(juce::File(juce::String(WriteSoundFile(temp_, "take.flac", 44100, 4410))).loadFileAsData(flac));
  const juce::String path(WriteTree(temp_, "phone.dwmsln", MobileProject(100.0, flac.toBase64Encoding())));

  main_->ImportMobileProject(path);
  ASSERT_EQ(boxes_.questions.size(), 1u);
  EXPECT_EQ(boxes_.questions[0].title, "Arvelle");
  EXPECT_EQ(boxes_.questions[0].text, "Save the current project?");
  Answer(0);
  EXPECT_EQ(Tracks(), 2) << "No";
  EXPECT_TRUE(boxes_.save_requests.empty());

  main_->ImportMobileProject(path);
  Answer(1);
  ASSERT_EQ(boxes_.save_requests.size(), 1u);
  boxes_.save_requests[0].chosen(juce::File());
  EXPECT_EQ(Tracks(), 2) << "Save As cancelled";
  // Two questions, one per import so far: a cancelled Save As must not go on to the question about
  // marks.
  EXPECT_EQ(boxes_.questions.size(), 2u);

  main_->ImportMobileProject(path);
  Answer(1);
  const juce::File project(juce::String(temp_.File("projects/song.dwsln")));
  ASSERT_TRUE(project.getParentDirectory().createDirectory());
  boxes_.save_requests.back().chosen(project);
  EXPECT_EQ(main_->GetProjectPath(), project.getFullPathName());
  // Three save questions, one for each import, and now the question about marks, which appears
  // only once the project has a path.
  ASSERT_EQ(boxes_.questions.size(), 4u);
  EXPECT_EQ(boxes_.questions.back().title, "Load dwmsln");
  Answer(MessageBoxes::kYes);
  // The two initial tracks plus a singer and a track for the recording.
  ASSERT_EQ(Tracks(), 4);
  ITrackControl::TrackInfo info;
  ASSERT_TRUE(Controller().GetTrackInfo(2, info));
  EXPECT_EQ(info.name, "phone");
  EXPECT_EQ(info.type, ITrackControl::SINGER);
  ITrackControl::EventInfo clip;
  ASSERT_TRUE(Controller().GetEventInfo(3, 0, clip));
  // The folder takes its name from the imported file, "phone", and not from the project, "song",
  // but lies next to the project file.
  EXPECT_EQ(juce::File(clip.path).getParentDirectory(), project.getParentDirectory().getChildFile("phone_Audio"));

  // A saved project takes the recording without asking to save.
  main_->ImportMobileProject(path);
  EXPECT_EQ(boxes_.questions.back().title, "Load dwmsln");
}

// A QPX project from the QPX writer: song "Lead" in 4/4 at 120 bpm singing at once, song "Other" in `beats`/4 at
// `bpm` singing after a quarter's rest, each with a pitch curve from half a second in, and an audio clip at 1 s.
std::string WriteQpxOfTwoOpenings(const TempDir& dir, const std::string& name, unsigned long beats, double bpm) {
  dwsynthesisdata::DWSynthesisDataManager project;
  // Builds one song track. Lengths are in clocks, 960 to a quarter, so the note and the optional
  // rest each last one quarter.
  const auto song = [&project](std::size_t index, const char* title, unsigned long songBeats, double songBpm,
                               unsigned long rest) {
    dwsinger2::DWScore score;
    score.AddTempoMark(songBpm);
    score.AddBeatMark(songBeats, 4);
    score.AddKeyMark(0, 0);
    if (rest > 0) score.AddRest(rest);
    score.AddNote(960, "la", 60, false, false, 0, 0, 0, false, 2);
    dwsynthesisdata::DWSingerData data;
    data.SetScore(score);
    // A hundred frames marked as not overwritten precede the two real values. The curve therefore
    // starts at frame 100, which is half a second in, at 5 ms a frame.
    std::vector<double> pitch(100, DW_DONT_OVERWRITE);
    pitch.insert(pitch.end(), {5.5, 5.25});
    data.SetParameters(8, pitch);
    project.SetParameter(index, data);
    project.SetTrackInfomation(index, {title, 0.0, 0.0, false, false});
  };
  song(0, "Lead", 4, 120.0, 0);
  song(1, "Other", beats, bpm, 960);
  // The clip names its sound by file name alone, so a test has to put `a.wav` in the same folder
  // as the project.
  project.SetParameter(2, std::vector<dwsynthesisdata::_AudioData>{{1.0, "a.wav"}});
  project.SetTrackInfomation(2, {"Take", 0.0, 0.0, false, false});
  std::vector<unsigned char> bytes;
  // EXPECT and not ASSERT, because ASSERT macros return without a value and cannot be used in a
  // function returning a string.
  EXPECT_EQ(project.SaveToQPX(bytes), 0u);
  return dir.Write(name, std::string(bytes.begin(), bytes.end()));
}

// The import tests with a voice in the catalogue, so that the singer tracks an import adds sing.
class MainComponentSungImportTest : public MainComponentImportTest {
 protected:
  void SetUp() override {
    MainComponentImportTest::SetUp();
    // The tracks take their voice once prepared, as with a device open.
    main_->prepareToPlay(512, 48000.0);
    // The voice folder has to be set before the voice is added to the catalogue on the next line.
    main_->GetVoiceCatalogue().dir_info.song_voice_dir = DEFAULT_SONG_VOICE_DIR().getFullPathName();
    AddCatalogueVoice(main_->GetVoiceCatalogue(), "a.voice");
  }
  void TearDown() override {
    MainComponentImportTest::TearDown();
    // Removed after the base tear-down, so the voice files outlast the component that uses them.
    DEFAULT_SONG_VOICE_DIR().deleteRecursively();
  }
  // Collects the document of one singer track in a fresh tree, so a test can read notes and curves
  // as they would be stored. The index must belong to a singer track, since the processor is used
  // unchecked.
  juce::ValueTree DocumentState(int index) {
    juce::ValueTree tree(TAG_PLUGIN_ROOT);
    Controller().GetSingerProcessor(index)->GetSinger()->AddStateInformation(tree, false);
    return tree;
  }
};

// The first song sings at clock 0, so the whole project moves one bar later. That bar follows the
// marks the project comes in on, which changes both its clocks and its seconds; notes, curves and
// the clip must all move by the same lead-in.
TEST_F(MainComponentSungImportTest, AQpxProjectSingingInItsFirstBarComesOneBarLaterWithItsPartsAndClipsTogether) {
  WriteSoundFile(temp_, "a.wav", 48000, 4800);
  struct Case {
    const char* name;
    unsigned long beats;  // the second song's time signature, over 4
    double bpm;           // and tempo
    int marks;            // the merge dialog's choice of whose marks come in; 0: the project keeps its own
    int bar;              // the lead-in: one bar of the marks the project comes in on
    double seconds;       // and what it lasts on them
  };
  // A bar is beats times 960 clocks: 3/4 gives 2880 and 4/4 gives 3840. Its length is beats times
  // 60 over the tempo, so 3 * 60 / 120 = 1.5 s, 4 * 60 / 90 = 8/3 s and 4 * 60 / 100 = 2.4 s.
  const Case cases[] = {
      {"3/4 beside 4/4, on the first song's marks", 3, 120.0, 1, 3840, 2.0},
      {"90 beside 120 bpm, on the first song's marks", 4, 90.0, 1, 3840, 2.0},
      {"3/4 beside 4/4, on the second song's marks", 3, 120.0, 2, 2880, 1.5},
      {"90 beside 120 bpm, on the second song's marks", 4, 90.0, 2, 3840, 8.0 / 3.0},
      {"on the project's own 4/4 at 100 bpm", 3, 90.0, 0, 3840, 2.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const juce::String path(WriteQpxOfTwoOpenings(temp_, "song.qpx", c.beats, c.bpm));
    Controller().ResetAudioState();
    boxes_.questions.clear();
    boxes_.dialogs.clear();
    int first = 0;  // the index of the first imported track
    if (c.marks == 0) {
      Controller().GetTempoTrack().events_.getChild(0).setProperty(ATTRIBUTE_TEMPO, 100.0, nullptr);
      ASSERT_TRUE(Controller().AddTrack(ITrackControl::AUDIO, -1, {}));
      // The added audio track takes index 0, so the imported tracks start at 1.
      first = 1;
      main_->ImportQPX(path);
      ASSERT_EQ(boxes_.questions.size(), 1u);
      boxes_.questions[0].answered(MessageBoxes::kNo);
    } else {
      main_->ImportQPX(path);
      ASSERT_EQ(boxes_.dialogs.size(), 1u);
      EXPECT_EQ(boxes_.dialogs[0].title, "Musical Symbol Merge Setting");
      boxes_.dialogs[0].finished(c.marks);
    }
    // Two songs and the track holding the clip.
    ASSERT_EQ(Controller().GetNumTracks(), first + 3);
    EXPECT_TRUE(boxes_.shown.isEmpty());
    // The parts keep their distance in clocks, each curve stays with its notes (half a second in on its song's own
    // tempo, in coarse ticks of 10 clocks), and the clip keeps its distance in seconds.
    struct Part {
      int track;
      int clock;
      int curveClock;
    };
    // Half a second at `bpm` is bpm / 120 quarters, or 8 * bpm clocks: 960 at 120 bpm and 720 at
    // 90. It counts from the start of the song, not from the note, which in the second song begins
    // at 960 after the rest.
    for (const Part& part : {Part{first, 0, 960}, Part{first + 1, 960, static_cast<int>(8 * c.bpm)}}) {
      SCOPED_TRACE(part.track);
      const juce::ValueTree state = DocumentState(part.track);
      std::vector<int> clocks;
      for (const juce::ValueTree& note : state.getChildWithName(TAG_SONG).getChildWithName(TAG_SCORE)) {
        if (note.hasType(TAG_NOTE)) clocks.push_back(note[ATTRIBUTE_CLOCK]);
      }
      // Exactly one note, moved by the lead-in: with a 4/4 bar the two songs land on 3840 and
      // 4800.
      EXPECT_EQ(clocks, std::vector<int>{part.clock + c.bar});
      std::vector<double> curve;
      SingerParameterFormatter::LoadFrameParameterChanges(
          state.getChildWithName(TAG_PARAMETER).getChildWithName("LogF0CTick"), curve);
      const auto start = std::find_if(curve.begin(), curve.end(), [](double v) { return v != DW_DONT_OVERWRITE; });
      // Without a real value the search would return the end, and the distance below would be the
      // length of the curve instead of its start.
      ASSERT_NE(start, curve.end());
      // For the first song with a 4/4 bar this is (960 + 3840) / 10 = 480; for the second at 90
      // bpm it is (720 + 3840) / 10 = 456. One tick of tolerance absorbs rounding to the grid.
      EXPECT_NEAR(static_cast<double>(start - curve.begin()), (part.curveClock + c.bar) / 10.0, 1.0);
    }
    ITrackControl::EventInfo clip;
    ASSERT_TRUE(Controller().GetEventInfo(first + 2, 0, clip));
    // The clip began at 1 s and moves by the bar's duration, for example to 3.0 s with a lead-in
    // of 2.0. With 8/3 s the exact sum is no whole millisecond, hence the tolerance.
    EXPECT_NEAR(clip.offset, 1.0 + c.seconds, 1e-3) << "clips start on whole milliseconds";
  }
}

}  // namespace
}  // namespace dwtest
