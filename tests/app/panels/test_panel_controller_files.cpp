/*
 * Drives the panel controller's import and export commands through recorded file choosers and
 * checks what reaches the score, the disk, the host and the status bar. A command only files a
 * chooser request; the work runs when Open or Save answers the latest request, so the command has
 * to come first. Real files are written to a temporary folder, while track state is exchanged with
 * `host_side_`, which records what it was given. Chooser folder and lyric settings live in the
 * shared Config, so the fixture saves them before each test and puts them back afterwards.
 */
#include <filesystem>
#include <functional>

#include "app/services/config.h"
#include "tests/app/panels/panel_controller_rig.h"
#include "tests/standalone/shell/import_fixtures.h"
#include "tests/support/dw_command_output.h"
#include "tests/support/dw_file_size_limit.h"

namespace dwtest {
namespace {

// A one-part MusicXML song in D major at `tempo` bpm: a bar of rest, then one D without lyric.
std::string SongInDMajor(int tempo) {
  // One division is a quarter, so the rest of 4 fills the first bar and the D starts at clock 4 *
  // 960 = 3840. Two sharps make D the first degree of the key, which lets a test tell syllables
  // counted from the key from those counted from C.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>"
         "<score-part id=\"P1\"><part-name>V</part-name></score-part></part-list><part id=\"P1\">"
         "<measure number=\"1\"><attributes><divisions>1</divisions><key><fifths>2</fifths><mode>major</mode></key>"
         "<time><beats>4</beats><beat-type>4</beat-type></time></attributes><direction><sound tempo=\"" +
         std::to_string(tempo) +
         "\"/></direction><note><rest/><duration>4</duration></note></measure><measure number=\"2\"><note><pitch>"
         "<step>D</step><octave>4</octave></pitch><duration>1</duration></note><note><rest/><duration>3</duration>"
         "</note></measure></part></score-partwise>\n";
}

// Fixture with a loaded voice, a ready controller and the chooser folder pointing at the test's
// temporary folder. Tests may change the three saved settings freely.
class PanelFilesTest : public PanelControllerTest {
 protected:
  // The settings are read before the folder is overridden, or the teardown would restore the
  // temporary one. Make() comes last, so the controller starts with the voice and the folder in
  // place.
  void SetUp() override {
    PanelControllerTest::SetUp();
    singer_->LoadVoice();
    Config& config = Config::GetInstance();
    saved_folder_ = config.GetDefaultChooserDir();
    saved_adjust_ = config.GetAdjustingBackgroundAndLyrics();
    saved_lyric_ = config.GetInitialLyric();
    config.SetDefaultChooserDir(Folder().getFullPathName());
    Make();
  }
  // The shared settings are restored before the base takes down the rig.
  void TearDown() override {
    Config& config = Config::GetInstance();
    config.SetDefaultChooserDir(saved_folder_);
    config.SetAdjustingBackgroundAndLyrics(saved_adjust_);
    config.SetInitialLyric(saved_lyric_);
    PanelControllerTest::TearDown();
  }

  juce::File Folder() const { return juce::File(juce::String(dir_.Path().string())); }
  juce::String ChooserFolder() const { return Config::GetInstance().GetDefaultChooserDir(); }
  // Answers the latest open or save chooser.
  void Open(const juce::File& file) { boxes_.file_requests.back().chosen(file); }
  // An empty juce::File stands for a cancelled chooser. Both helpers need at least one request of
  // their kind, since they take the last one.
  void Save(const juce::File& file) { boxes_.save_requests.back().chosen(file); }
  int Notes() const { return singer_->GetScore().note_track_.events_.getNumChildren(); }
  juce::ValueTree NoteAt(int index) const { return singer_->GetScore().note_track_.events_.getChild(index); }
  // A note at `clock` with the octave and step given.
  void AddNote(int clock, int length, int octave, int step) {
    // The note goes straight into the event tree, past AddEvent and the undo manager, so pitches
    // outside the MIDI keys stay as given. Callers add notes in clock order themselves.
    juce::ValueTree note = NoteTrack::CreateNote(clock, length, "la", 48, 0, 0, false, false, false, false);
    note.setProperty(ATTRIBUTE_PITCH_OCTAVE, octave, nullptr);
    note.setProperty(ATTRIBUTE_PITCH_STEP, step, nullptr);
    singer_->GetScore().note_track_.events_.appendChild(note, nullptr);
  }
  void SongEndsAtTick(int tick) {
    // At 120 bpm two quarters of 960 ticks pass per second, hence 1920. Tick 960, for example, is
    // 0.5 seconds. The flag below marks the stored time as valid.
    singer_->end_time_ = tick / 1920.0;  // 120 bpm
    singer_->is_end_time_valid_ = true;
  }

  TempDir dir_;
  juce::String saved_folder_;
  bool saved_adjust_ = false;
  juce::String saved_lyric_;
};

TEST_F(PanelFilesTest, TheChooserFilterAndTitleFollowTheExtensionsAndMode) {
  struct Case {
    juce::StringArray extensions;
    bool open_mode;
    const char* filter;
  };
  // Each extension becomes a "*." pattern, joined by semicolons in the given order. An empty list
  // gives "*" and so accepts every name.
  const Case cases[] = {{{"mid", "midi"}, false, "*.mid;*.midi"},
                        {{}, false, "*"},
                        {{"dwmsln"}, true, "*.dwmsln"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    // The request is inspected but never answered, so the action given here does not run.
    controller_->CreateFileChooserAndRunAction(
        c.extensions, c.open_mode, [](const juce::File&) { return true; }, "failed", Folder());
    if (c.open_mode) {
      EXPECT_EQ(boxes_.file_requests.back().patterns, c.filter);
      EXPECT_EQ(boxes_.file_requests.back().title, "Choose a file to open...");
      EXPECT_EQ(boxes_.file_requests.back().start, Folder());
    } else {
      EXPECT_EQ(boxes_.save_requests.back().patterns, c.filter);
      EXPECT_EQ(boxes_.save_requests.back().title, "Choose a file to save...");
      EXPECT_EQ(boxes_.save_requests.back().start, Folder());
    }
  }
  controller_->ImportFile();
  // The combined filter is compared as one string, so the order of the formats counts as well.
  EXPECT_EQ(boxes_.file_requests.back().patterns, "*.qpx;*.qpxt;*.xml;*.musicxml;*.mid;*.midi;*.dwsprj;*.dwmsln");
  EXPECT_EQ(boxes_.file_requests.back().start, Folder());
}

TEST_F(PanelFilesTest, ASavedNameGetsTheFirstExtensionWhenItHasNoneOfThem) {
  struct Case {
    juce::StringArray extensions;
    const char* chosen;
    const char* written;
  };
  // An extension outside the list is treated as part of the name: "song.txt" becomes
  // "song.txt.mid". Any listed extension is kept, so "song.midi" stays, and with an empty list
  // nothing is appended.
  const Case cases[] = {{{"mid", "midi"}, "song", "song.mid"},
                        {{"mid", "midi"}, "song.txt", "song.txt.mid"},
                        {{"mid", "midi"}, "song.midi", "song.midi"},
                        {{"xml", "musicxml"}, "take", "take.xml"},
                        {{"xml", "musicxml"}, "take.musicxml", "take.musicxml"},
                        {{}, "take", "take"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    juce::File given;
    // `given` is captured by reference, which works because Save runs the action within the same
    // pass of the loop.
    controller_->CreateFileChooserAndRunAction(
        c.extensions, false,
        [&given](const juce::File& file) {
          given = file;
          return true;
        },
        "failed", Folder());
    Save(Folder().getChildFile(c.chosen));
    EXPECT_EQ(given, Folder().getChildFile(c.written));
    // The action returned true, so the text "failed" must not appear.
    EXPECT_EQ(StatusText(), "");
  }
}

TEST_F(PanelFilesTest, TheChosenFolderIsRememberedUnlessTheChooserWasCancelled) {
  const juce::File elsewhere = Folder().getChildFile("elsewhere");
  ASSERT_TRUE(elsewhere.createDirectory());
  int runs = 0;
  // Counting the runs separates an action that failed from one that was never called; both would
  // leave no file behind.
  const auto failing = [&runs](const juce::File&) {
    ++runs;
    return false;
  };

  controller_->CreateFileChooserAndRunAction({"mid"}, false, failing, "Failed to export MIDI", Folder());
  // Cancelling runs nothing, reports nothing and leaves the remembered folder as it was.
  Save(juce::File());
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(ChooserFolder(), Folder().getFullPathName());
  EXPECT_EQ(StatusText(), "");

  // A failing action still moves the next chooser to the chosen folder.
  controller_->CreateFileChooserAndRunAction({"mid"}, false, failing, "Failed to export MIDI", Folder());
  Save(elsewhere.getChildFile("song"));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ChooserFolder(), elsewhere.getFullPathName());
  // The message names the file with its added extension, "song.mid", not the name "song" that was
  // chosen.
  EXPECT_EQ(StatusText(), "Failed to export MIDI: " + elsewhere.getChildFile("song.mid").getFullPathName());
  EXPECT_EQ(StatusType(), StatusBar::MESSAGE_ERROR);
  // The request is left unanswered; only its start folder matters, to show that a regular command
  // uses the remembered one.
  controller_->ExportMIDI();
  EXPECT_EQ(boxes_.save_requests.back().start, elsewhere);

  // A file to open that vanished runs nothing, but its folder is kept.
  const juce::File gone = Folder().getChildFile("gone.mid");
  controller_->CreateFileChooserAndRunAction({"mid"}, true, failing, "Failed to import file", elsewhere);
  Open(gone);
  // The count stays at 1 from the save above, so the existence check comes before the action. The
  // text is also a different one from the failure text passed in.
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(StatusText(), "Can't open '" + gone.getFullPathName() + "'.");
  // The remembered folder was `elsewhere` until now, so finding the first folder again proves that
  // this failed attempt moved it.
  EXPECT_EQ(ChooserFolder(), Folder().getFullPathName());
}

TEST_F(PanelFilesTest, OnlyTheLatestChooserRunsItsAction) {
  int first = 0;
  int second = 0;
  // The action counts its runs and always reports success, so the counters alone decide the test.
  controller_->CreateFileChooserAndRunAction(
      {"mid"}, false, [&first](const juce::File&) { return ++first > 0; }, "failed", Folder());
  controller_->CreateFileChooserAndRunAction(
      {"mid"}, false, [&second](const juce::File&) { return ++second > 0; }, "failed", Folder());
  // The requests are answered by index because Save would reach only the newest. The older one is
  // answered first, while the newer is still open, and has to be ignored.
  boxes_.save_requests[0].chosen(Folder().getChildFile("a"));
  boxes_.save_requests[1].chosen(Folder().getChildFile("b"));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(PanelFilesTest, ImportDispatchesByExactExtension) {
  const std::string project = WriteQpx(dir_, "one.qpxt", {100.0});
  // The header names format 2. The file is well formed otherwise, so the refusal comes from its
  // type.
  const std::string midi =
      WriteMidi(dir_, "type2.mid", "0, 0, Header, 2, 1, 480\n1, 0, Start_track\n1, 0, End_track\n0, 0, End_of_file\n");
  struct Case {
    const char* name;
    juce::File file;
    bool result;
    const char* status;  // after the chooser
  };
  // The loader is picked from the extension as written, and upper-case names are expected to fail.
  // An empty "dwsprj" succeeds, because that format is passed to the host side, which accepts it
  // here.
  const Case cases[] = {
      {"template goes to the QPX loader", juce::File(juce::String(project)), true, ""},
      {"unreadable QPX", juce::File(juce::String(dir_.Write("bad.qpx", "<Project>"))), false, "Failed to import file"},
      {"MIDI of type 2", juce::File(juce::String(midi)), false, "Failed to import file"},
      {"upper-case MID", juce::File(juce::String(dir_.Write("song.MID", "x"))), false, "Failed to import file"},
      {"upper-case XML", juce::File(juce::String(dir_.Write("song.XML", "x"))), false, "Failed to import file"},
      {"track data that holds nothing", juce::File(juce::String(dir_.Write("empty.dwsprj", ""))), true, ""},
      {"mobile project without singer", juce::File(juce::String(WriteTree(dir_, "x.dwmsln", juce::ValueTree("X")))),
       false, "Failed to import file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every file is imported twice: directly for the return value, then through the chooser for
    // the message.
    EXPECT_EQ(controller_->ImportChosenFile(c.file), c.result);
    // Clearing the status bar keeps a text left by the direct call or the previous row from
    // passing for the chooser's.
    controller_->SendMessageToStatusBar(StatusBar::MESSAGE_NONE, "");
    controller_->ImportFile();
    Open(c.file);
    EXPECT_EQ(StatusText(), c.status);
  }
  // The template was imported twice and one note remains, so an import replaces notes rather than
  // adding to them. The tempo of 100 shows that the later rows did not disturb the score.
  EXPECT_EQ(Notes(), 1);
  EXPECT_DOUBLE_EQ(singer_->GetScore().tempo_track_->events_.getChild(0)[ATTRIBUTE_TEMPO], 100.0);
  // Only the "dwsprj" row hands a path to the host side, once for each of its two imports.
  EXPECT_EQ(host_side_.state_paths.size(), 2u);
}

TEST_F(PanelFilesTest, MusicXmlImportFollowsTheTempoLockAndTheLyricSettingsOfTheMoment) {
  const juce::File song(juce::String(dir_.Write("song.xml", SongInDMajor(150))));
  // The syllables "Do" and "Re" expected below belong to an English voice.
  singer_->voice_language_id_ = SingerConstants::ENGLISH;
  struct Case {
    const char* name;
    bool tempo_sync_on;
    bool adjust;
    const char* initial_lyric;
    double tempo;
    const char* lyric;
  };
  // The note is a D in D major. Counted from the key it is the first degree, "Do"; counted from C
  // it is "Re". A default lyric wins over both, as in the last row. The file's 150 bpm is taken
  // only while tempo sync is off.
  const Case cases[] = {
      {"host tempo kept, key-relative", true, true, "", 120.0, "Do"},
      {"file tempo, from C", false, false, "", 150.0, "Re"},
      {"default lyric", false, true, "ra", 150.0, "ra"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same controller serves all rows, so both the sync flags and the lyric settings have to
    // be read at import time and not when it was made.
    controller_->tempo_sync_available_ = true;
    controller_->tempo_sync_on_ = c.tempo_sync_on;
    // The tempo is put back to 120 for each row, so that neither result can be left over from the
    // row before.
    singer_->GetScore().tempo_track_->events_.getChild(0).setProperty(ATTRIBUTE_TEMPO, 120.0, nullptr);
    Config::GetInstance().SetAdjustingBackgroundAndLyrics(c.adjust);
    Config::GetInstance().SetInitialLyric(c.initial_lyric);
    controller_->ImportFile();
    Open(song);
    EXPECT_EQ(StatusText(), "");
    // One note after every row shows that repeated imports do not pile up.
    ASSERT_EQ(Notes(), 1);
    EXPECT_EQ(NoteAt(0)[ATTRIBUTE_LYRIC].toString(), c.lyric);
    EXPECT_DOUBLE_EQ(singer_->GetScore().tempo_track_->events_.getChild(0)[ATTRIBUTE_TEMPO], c.tempo);
  }
}

// The export is checked twice: as a full event listing from the midicsv tool, and as raw bytes for
// details that the listing does not show.
TEST_F(PanelFilesTest, MidiExportWritesOneTrackOfMarksAndNotesOnTheSongClock) {
  singer_->GetScore().time_signature_track_->events_.getChild(0).setProperty(ATTRIBUTE_BEATS, 6, nullptr);
  singer_->GetScore().time_signature_track_->events_.getChild(0).setProperty(ATTRIBUTE_BEAT_TYPE, 8, nullptr);
  // Octave 4 with step 0 counts as 4 * 12 = 48 and is written as key 60, so 12 is added. The
  // second note would become 116 + 12 = 128, past the top key 127. The third is negative before
  // the addition. Both are written as 127.
  AddNote(0, 480, 4, 0);
  AddNote(480, 240, 9, 8);   // 116: beyond the keys
  AddNote(720, 240, -1, 0);  // negative
  SongEndsAtTick(1010);
  const juce::File target = Folder().getChildFile("song.mid");
  // The target already holds 5000 bytes, more than the export needs, so a write that does not
  // shorten the file would leave a tail of x behind.
  ASSERT_TRUE(target.replaceWithText(juce::String::repeatedString("x", 5000)));
  controller_->ExportMIDI();
  // The chosen name lacks the extension, so the export has to land on the existing "song.mid".
  Save(Folder().getChildFile("song"));
  EXPECT_NE(StatusType(), StatusBar::MESSAGE_ERROR);
  // 500000 microseconds per quarter is 120 bpm, and 6/8 appears as 6 and 3 because MIDI stores the
  // denominator as a power of two, 2^3 = 8. Notes that touch are listed with the earlier one's end
  // before the next one's start.
  EXPECT_EQ(CommandOutput("midicsv '" + target.getFullPathName().toStdString() + "'"),
            "0, 0, Header, 1, 1, 960\n"
            "1, 0, Start_track\n"
            "1, 0, Tempo, 500000\n"
            "1, 0, Time_signature, 6, 3, 1, 96\n"
            "1, 0, Note_on_c, 0, 60, 127\n"
            "1, 480, Note_off_c, 0, 60, 0\n"
            "1, 480, Note_on_c, 0, 127, 127\n"
            "1, 720, Note_off_c, 0, 127, 0\n"
            "1, 720, Note_on_c, 0, 127, 127\n"
            "1, 960, Note_off_c, 0, 127, 0\n"
            "1, 1000, End_track\n"
            "0, 0, End_of_file\n");
  juce::MemoryBlock bytes;
  ASSERT_TRUE(target.loadFileAsData(bytes));
  // The size is passed explicitly because the data contains zero bytes, at which a plain C string
  // would stop.
  const std::string raw(static_cast<const char*>(bytes.getData()), bytes.getSize());
  // Hex 07 A1 20 is 500000, the tempo in the listing, stored in three bytes. The next line finds
  // the time signature 6, 3, 1, 96 in the same way.
  EXPECT_NE(raw.find("\xFF\x51\x03\x07\xA1\x20"), std::string::npos);
  EXPECT_NE(raw.find("\xFF\x58\x04\x06\x03\x01\x60"), std::string::npos);
  // The old, longer content is gone entirely.
  EXPECT_LT(raw.size(), 100u);
  // The length 3 is needed since the literal ends in a zero byte. The end-of-track event has to be
  // the very last thing in the file.
  EXPECT_EQ(raw.substr(raw.size() - 3), std::string("\xFF\x2F\x00", 3));

  // Both end marks fit rounding to the nearest multiple of 40: 1010 / 40 = 25.25 gives 1000, and
  // 1020 / 40 = 25.5 gives 1040.
  SongEndsAtTick(1020);
  controller_->ExportMIDI();
  Save(target);
  EXPECT_NE(CommandOutput("midicsv '" + target.getFullPathName().toStdString() + "'").find("1, 1040, End_track\n"),
            std::string::npos);
}

TEST_F(PanelFilesTest, AnInterruptedWriteKeepsTheOldFile) {
  // Ten notes make the MIDI data longer than the 40 bytes allowed below; the 4000 bytes of host
  // state do the same for the mobile project. Shorter data would fit and the write would succeed.
  for (int i = 0; i < 10; ++i) AddNote(480 * i, 480, 4, i);
  SongEndsAtTick(1000);
  struct Case {
    const char* name;
    const char* file;
    std::function<void()> command;
    const char* failure;
  };
  const Case cases[] = {
      {"MIDI", "song.mid", [this] { controller_->ExportMIDI(); }, "Failed to export MIDI"},
      {"mobile project", "song.dwmsln", [this] { controller_->ExportDwmsln(); }, "Failed to export dwmsln"},
  };
  host_side_.state.setSize(4000, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const juce::File target = Folder().getChildFile(c.file);
    ASSERT_TRUE(target.replaceWithText("old"));
    c.command();
    {
      // The limit covers only the answer to the chooser, where the writing happens. It ends with
      // this block, so the checks and the next row's "old" file are not affected.
      FileSizeLimit limit(40);
      if (!limit.Applied()) GTEST_SKIP() << "the file size limit cannot be set";
      Save(target);
    }
    EXPECT_EQ(StatusText(), c.failure + (": " + target.getFullPathName()));
    // The old content survives only if the new data is written elsewhere first and takes the
    // target's place after it is complete.
    EXPECT_EQ(target.loadFileAsString(), "old");
    // No temporary file is left beside it.
    EXPECT_EQ(Folder().findChildFiles(juce::File::findFiles, false, "*temp*").size(), 0);
  }
}

TEST_F(PanelFilesTest, EachExportShowsItsFailureTextForAFullDevice) {
  // Track data is exported by the host side and not by the controller, so its failure has to be
  // ordered here. The other five formats fail on the device itself.
  host_side_.state_export_result = false;
  struct Case {
    const char* extension;
    std::function<void()> command;
    const char* failure;
  };
  const Case cases[] = {
      {"dwsprj", [this] { controller_->ExportTrackData(); }, "Failed to export dwsprj"},
      {"qpx", [this] { controller_->ExportQPX(false); }, "Failed to export QPX"},
      {"qpxt", [this] { controller_->ExportQPX(true); }, "Failed to export QPXT"},
      {"xml", [this] { controller_->ExportMusicXML(); }, "Failed to export MusicXML"},
      {"mid", [this] { controller_->ExportMIDI(); }, "Failed to export MIDI"},
      {"dwmsln", [this] { controller_->ExportDwmsln(); }, "Failed to export dwmsln"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    // A link to the device, named with the command's extension, so that the chooser keeps the name.
    const juce::File full = Folder().getChildFile(juce::String("full.") + c.extension);
    // On Linux, /dev/full can be opened but every write to it reports that no space is left. An
    // export that ignores the result of its writes would look like a success here.
    std::filesystem::create_symlink("/dev/full", full.getFullPathName().toStdString());
    c.command();
    Save(full);
    EXPECT_EQ(StatusText(), c.failure + (": " + full.getFullPathName()));
    EXPECT_EQ(StatusType(), StatusBar::MESSAGE_ERROR);
  }
  // Only the "dwsprj" command asks the host side to write, and it passes on the chosen path
  // unchanged.
  EXPECT_EQ(host_side_.state_exports, std::vector<juce::String>{Folder().getChildFile("full.dwsprj").getFullPathName()});
  // An export that swaps a finished file into place through the link could put a regular file
  // where the device was.
  EXPECT_FALSE(std::filesystem::is_regular_file("/dev/full"));
}

TEST_F(PanelFilesTest, MusicXmlExportReadsBackAndReportsWhatFailed) {
  AddNote(3840, 960, 4, 2);
  const juce::File take = Folder().getChildFile("take.xml");
  controller_->ExportMusicXML();
  Save(Folder().getChildFile("take"));
  EXPECT_EQ(StatusText(), "");
  // The score is emptied so that the note found after the import can only have come from the file.
  singer_->GetScore().note_track_.events_.removeAllChildren(nullptr);
  ASSERT_TRUE(controller_->ImportChosenFile(take));
  ASSERT_EQ(Notes(), 1);
  EXPECT_EQ(static_cast<int>(NoteAt(0)[ATTRIBUTE_CLOCK]), 3840);
  EXPECT_EQ(static_cast<int>(NoteAt(0)[ATTRIBUTE_PITCH_STEP]), 2);

  struct Case {
    const char* name;
    juce::File target;
    bool refused_note;
    const char* problem;
  };
  // The two rows fail at different stages: the first when the finished score is saved, the second
  // earlier, while the notes are copied. The refused note stays in the score, so its row has to
  // remain last.
  const Case cases[] = {
      {"missing folder", Folder().getChildFile("missing/take.xml"), false, "Failed to save score."},
      {"note the engine refuses", Folder().getChildFile("other.xml"), true, "Failed to copy score."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.refused_note) {
      juce::ValueTree empty = NoteTrack::CreateNote(7680, 960, "la", 48, 0, 0, false, false, false, false);
      // The note is created with a valid length and then set to 0, which is what makes the copy
      // fail.
      empty.setProperty(ATTRIBUTE_DURATION, 0, nullptr);
      singer_->GetScore().note_track_.events_.appendChild(empty, nullptr);
    }
    // The count taken before the command limits the check to problems reported by this row.
    const size_t crumbs = Breadcrumbs().size();
    controller_->ExportMusicXML();
    Save(c.target);
    // The detailed reason goes to the singer's last error and to a breadcrumb, while the status
    // bar shows the general text with the path.
    EXPECT_EQ(singer_->GetLastError(), c.problem);
    EXPECT_EQ(ProblemsSince(crumbs), (std::vector<std::pair<std::string, std::string>>{{"Problem", c.problem}}));
    EXPECT_EQ(StatusText(), "Failed to export MusicXML: " + c.target.getFullPathName());
    EXPECT_FALSE(c.target.exists());
  }
}

TEST_F(PanelFilesTest, AMobileProjectCarriesTheStateAndImportsBack) {
  // The host side hands out these bytes as the track state, and the export has to store them
  // unchanged.
  host_side_.state = TrackStateBytes(90.0);
  const juce::File project = Folder().getChildFile("song.dwmsln");
  controller_->ExportDwmsln();
  Save(Folder().getChildFile("song"));
  EXPECT_EQ(StatusText(), "");

  juce::MemoryBlock bytes;
  ASSERT_TRUE(project.loadFileAsData(bytes));
  const juce::ValueTree root = juce::ValueTree::readFromData(bytes.getData(), bytes.getSize());
  // The names are compared letter for letter, odd spelling included, because they are what the
  // file stores. The exact counts make sure that nothing else is written beside the state.
  EXPECT_EQ(root.getType().toString(), "DezovoDedoDodivi");
  EXPECT_EQ(root.getNumProperties(), 0);
  ASSERT_EQ(root.getNumChildren(), 1);
  const juce::ValueTree singer = root.getChild(0);
  EXPECT_EQ(singer.getType().toString(), "MobileSinger");
  EXPECT_EQ(singer.getNumProperties(), 1);
  ASSERT_NE(singer["ModileSingerData"].getBinaryData(), nullptr);
  EXPECT_EQ(*singer["ModileSingerData"].getBinaryData(), host_side_.state);

  controller_->ImportFile();
  Open(project);
  EXPECT_EQ(StatusText(), "");
  // The state returns to the host side as one block of bytes, not as a path as with "dwsprj", and
  // must equal what was exported.
  ASSERT_EQ(host_side_.state_streams.size(), 1u);
  EXPECT_EQ(host_side_.state_streams[0], host_side_.state);
}

}  // namespace
}  // namespace dwtest
