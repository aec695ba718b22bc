/*
 * Loads and imports projects through the controller and then checks its tracks, marks, transport,
 * undo steps and message boxes. The fixtures build on one another: ProjectLoadTest makes stored
 * singing state and reads results back, TrackImportTest adds input files and a fresh project, and
 * the MusicXML and mobile fixtures add what their formats need. They share one controller, and
 * StateBytes() rebuilds that controller's project to produce its bytes. Input that comes from
 * StateBytes() must therefore be made before FreshProject() or the load being tested, or it would
 * wipe the project under test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/document/host_tags.h"
#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/services/checked_value_tree_reader.h"
#include "app/wrapper/singer_parameter_formatter.h"
#include "datalib/dw_synthesis_data_manager.h"
#include "tests/standalone/audio/audio_controller_rig.h"
#include "tests/standalone/audio/sound_file_fixtures.h"
#include "tests/support/dw_file_size_limit.h"
#include "tests/support/dw_recording_message_boxes.h"

namespace dwtest {
namespace {

// The type is a var so that a test can store a wrong kind of value, such as the text "0". An empty
// name or void data leaves the attribute out altogether, which is not the same as storing an empty
// value.
juce::ValueTree Track(const juce::var& type, const juce::String& name = {}, const juce::var& pluginData = {}) {
  juce::ValueTree track(TAG_TRACK);
  track.setProperty(ATTRIBUTE_TRACK_TYPE, type, nullptr);
  if (name.isNotEmpty()) track.setProperty(ATTRIBUTE_TRACK_NAME, name, nullptr);
  if (!pluginData.isVoid()) track.setProperty(ATTRIBUTE_PLUGIN_DATA, pluginData, nullptr);
  return track;
}

// A ValueTree is a handle to shared data and can have one parent, so the tracks passed in are
// attached here and not copied. Build new ones for each project.
juce::ValueTree Project(std::initializer_list<juce::ValueTree> tracks) {
  juce::ValueTree root(TAG_HOST_ROOT);
  juce::ValueTree list(TAG_TRACKS);
  for (const juce::ValueTree& track : tracks) list.appendChild(track, nullptr);
  root.appendChild(list, nullptr);
  return root;
}

// Stores singing state as a project file would hold it, loads projects and reads the outcome back
// from the controller. Message boxes are recorded in `boxes_`, so a test can compare their text
// and nothing waits for a click.
class ProjectLoadTest : public ControllerTest {
 protected:
  // The base setup goes first because the lines after it use the controller. The voice record must
  // exist before StateBytes() sings with it.
  void SetUp() override {
    ControllerTest::SetUp();
    controller_->SetMessageBoxes(boxes_);
    voice_ = VoiceRecord("a.voice");
    Prepare();
  }

  // The stored bytes of a singing track whose project tempo is `bpm`, as the track itself saves them.
  juce::MemoryBlock StateBytes(double bpm, const juce::String& voiceFile = {}) {
    // This replaces whatever project the controller held, and the singing track made here stays in
    // it after the call.
    controller_->ResetAudioState();
    EXPECT_TRUE(controller_->AddTrack(ITrackControl::SINGER, true, -1, {}));
    Sing(0, voice_);
    // Remembered as a side effect, so that tests can compare the notes of a loaded track with it
    // without fixing their number.
    sung_notes_ = NoteCount(0);
    // The reset marks are cleared first, so that the mark at clock 0 is the only one. Both calls
    // pass no undo manager and so record no undo step.
    controller_->GetTempoTrack().Clear(nullptr);
    controller_->GetTempoTrack().AddEvent(TempoTrack::CreateTempoMark(0, bpm), nullptr);
    juce::MemoryBlock bytes;
    controller_->GetSingerProcessor(0)->getStateInformation(bytes);
    if (voiceFile.isEmpty()) return bytes;
    // The voice's file name is changed in the saved tree and not in the track, so the bytes can
    // name a voice that was never there to sing with.
    juce::ValueTree state = juce::ValueTree::readFromData(bytes.getData(), bytes.getSize());
    state.getChildWithName(voice_.getType()).setProperty(ATTRIBUTE_VOICE_FILE_NAME, voiceFile, nullptr);
    juce::MemoryOutputStream out;
    state.writeToStream(out);
    return out.getMemoryBlock();
  }

  bool Looping() const { return controller_->GetPlayHead().getPosition()->getIsLooping(); }

  // The tempo at clock 0 only; tests with later marks ask the tempo track themselves.
  double Tempo() const {
    double bpm = 0.0;
    controller_->GetTempoTrack().GetTempo(0, bpm);
    return bpm;
  }

  // Has the singer write its state into a scratch tree and counts the note children, since a score
  // may hold other kinds of children too. A missing song or score gives an invalid tree, which has
  // no children, so the count is then 0.
  int NoteCount(int index) const {
    juce::ValueTree state(TAG_PLUGIN_ROOT);
    controller_->GetSingerProcessor(index)->GetSinger()->AddStateInformation(state, false);
    int notes = 0;
    for (const juce::ValueTree& child : state.getChildWithName(TAG_SONG).getChildWithName(TAG_SCORE)) {
      notes += child.hasType(TAG_NOTE) ? 1 : 0;
    }
    return notes;
  }

  RecordingMessageBoxes boxes_;
  juce::ValueTree voice_;
  int sung_notes_ = 0;  // the notes of a sung track
};

// A value counts only when it has the expected type: a bool for the loop flag, doubles for the
// times. Anything else acts as if it were missing.
TEST_F(ProjectLoadTest, TransportIsReadOnlyFromTypedValues) {
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::SINGER, true, -1, {}));
  controller_->TransportLoop(true, juce::sendNotification);
  // The root is checked before the reset, so a foreign tree leaves the existing track and the loop
  // flag as they were.
  controller_->LoadStateInformation(juce::ValueTree("Other"), -1, "/");
  EXPECT_EQ(controller_->GetNumTracks(), 1) << "wrong root: nothing reset";
  EXPECT_TRUE(Looping());

  struct Case {
    const char* name;
    juce::var loop, start, end, position;
    bool looping;
    juce::Range<double> range;
    double expectedPosition;
  };
  // An end before its start is pulled up to it, so 3.0 to 1.0 becomes 3.0 to 3.0. A start without
  // an end gives no range at all, and the int 5 leaves the position at 0.
  const Case cases[] = {
      {"typed values", true, 1.5, 4.0, 2.0, true, {1.5, 4.0}, 2.0},
      {"loop as int 1 ignored", 1, 1.5, 4.0, 2.0, false, {1.5, 4.0}, 2.0},
      {"end before start: empty range at start", false, 3.0, 1.0, {}, false, {3.0, 3.0}, 0.0},
      {"start without end, position as int", true, 1.0, {}, 5, true, {0.0, 0.0}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Loop flag and range are set to values that no case expects as a leftover. If a load skipped
    // an ignored value instead of resetting it, the old 7.0 to 8.0 or the old flag would show.
    controller_->TransportLoop(true, juce::sendNotification);
    controller_->SetLoopRange({7.0, 8.0});
    juce::ValueTree project = Project({});
    juce::ValueTree play(TAG_PLAY_CONTROL);
    const std::pair<juce::Identifier, juce::var> values[] = {{ATTRIBUTE_LOOP, c.loop},
                                                              {ATTRIBUTE_LOOP_START, c.start},
                                                              {ATTRIBUTE_LOOP_END, c.end},
                                                              {ATTRIBUTE_PLAY_POSITION, c.position}};
    for (const auto& [name, value] : values) {
      // A void value leaves the attribute out, which is how a case says "missing".
      if (!value.isVoid()) play.setProperty(name, value, nullptr);
    }
    project.appendChild(play, nullptr);
    controller_->LoadStateInformation(project, -1, "/");
    EXPECT_EQ(controller_->GetNumTracks(), 0);
    EXPECT_EQ(Looping(), c.looping);
    EXPECT_EQ(controller_->GetLoopRange(), c.range);
    EXPECT_DOUBLE_EQ(*controller_->GetPlayHead().getPosition()->getTimeInSeconds(), c.expectedPosition);
  }
}

TEST_F(ProjectLoadTest, MarkSourceDecidesWhichTrackBringsTheMarks) {
  // Each call resets the controller, but the bytes returned earlier are a separate block and stay
  // usable.
  const juce::MemoryBlock slow = StateBytes(100.0);
  const juce::MemoryBlock fast = StateBytes(150.0);
  struct Case {
    int source;
    double tempo;
  };
  // Singer "One" (100 bpm), audio, singer "Two" (150 bpm).
  const Case cases[] = {
      {-1, 150.0},  // both first, each replacing the marks: the last one's stay
      {0, 100.0},   {2, 150.0},
      {1, 120.0},   // an audio track: every singer loads onto the reset marks
      {9, 120.0},   // past the end: the same
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // The source is an index into the project's children: 0 is "One", 1 the audio track and 2
    // "Two".
    controller_->LoadStateInformation(Project({Track(0, "One", slow), Track(2, "Drums"), Track(0, "Two", fast)}),
                                      c.source, "/");
    EXPECT_EQ(Names(), (std::vector<juce::String>{"One", "Drums", "Two"}));
    EXPECT_DOUBLE_EQ(Tempo(), c.tempo);
    // Whichever track brings the marks, both singers keep their notes.
    EXPECT_EQ(NoteCount(0), sung_notes_);
    EXPECT_EQ(NoteCount(2), sung_notes_);
    EXPECT_EQ(OutputConnections(), 6) << "every track wired, in stereo";
    EXPECT_TRUE(boxes_.shown.isEmpty());
  }
}

// Three children in the middle make no track: an unknown type, a type stored as text and a child
// that is no track at all. Child and track indexes drift apart after them, so child 4 becomes
// track 1. State applied by child index would land on the wrong track or on none.
TEST_F(ProjectLoadTest, ChildThatMakesNoTrackMovesNoStateOntoAnotherTrack) {
  const juce::MemoryBlock slow = StateBytes(100.0);
  const juce::MemoryBlock fast = StateBytes(150.0);
  // The first track carries a state, volume and pan of its own, to show that they stay with it and
  // do not reach "Two".
  juce::ValueTree muted = Track(0, "One", slow);
  muted.setProperty(ATTRIBUTE_TRACK_STATE, 2, nullptr);
  muted.setProperty(ATTRIBUTE_TRACK_VOLUME, -6.0, nullptr);
  muted.setProperty(ATTRIBUTE_TRACK_PAN, 0.5, nullptr);
  juce::ValueTree notTrack("Folder");
  notTrack.setProperty(ATTRIBUTE_TRACK_TYPE, 0, nullptr);
  controller_->LoadStateInformation(
      Project({muted, Track(3, "Bad", slow), Track("0", "Text"), notTrack, Track(0, "Two", fast)}), 4, "/");
  EXPECT_EQ(Names(), (std::vector<juce::String>{"One", "Two"}));
  EXPECT_EQ(States(), (std::vector<int>{2, 0}));
  ITrackControl::TrackInfo info;
  ASSERT_TRUE(controller_->GetTrackInfo(0, info));
  EXPECT_DOUBLE_EQ(info.volume, -6.0);
  EXPECT_DOUBLE_EQ(info.pan, 0.5);
  EXPECT_DOUBLE_EQ(Tempo(), 150.0) << "child 4 is the mark source and made track 1";
  EXPECT_EQ(NoteCount(0), sung_notes_);
  EXPECT_EQ(NoteCount(1), sung_notes_);
}

// The last track has the valid state 2, which shows that the attribute is read and that the zeros
// before it come from the range check.
TEST_F(ProjectLoadTest, TrackStateOutsideItsRangeLeavesTheTrackNormal) {
  const auto withState = [](int state) {
    juce::ValueTree track = Track(2, "Takes");
    track.setProperty(ATTRIBUTE_TRACK_STATE, state, nullptr);
    return track;
  };
  controller_->LoadStateInformation(Project({withState(7), withState(4), withState(-1), withState(2)}), -1, "/");
  EXPECT_EQ(States(), (std::vector<int>{0, 0, 0, 2}));
}

TEST_F(ProjectLoadTest, AudioEventPathsAreTakenFromTheProjectFolder) {
  TempDir dir;
  // "song" and "audio" lie side by side, so a path from the project folder has to climb out with
  // ".." to reach the sound file.
  const juce::File projects(dir.File("Projects"));
  ASSERT_TRUE(projects.getChildFile("song").createDirectory());
  ASSERT_TRUE(projects.getChildFile("audio").createDirectory());
  const std::string take = WriteSoundFile(dir, "Projects/audio/take1.wav", 48000, 4800);
  juce::ValueTree audio = Track(2, "Takes");
  const auto event = [](const juce::var& path, const juce::var& offset) {
    juce::ValueTree e(TAG_AUDIO_EVENT);
    e.setProperty(ATTRIBUTE_AUDIO_PATH, path, nullptr);
    if (!offset.isVoid()) e.setProperty(ATTRIBUTE_AUDIO_OFFSET, offset, nullptr);
    return e;
  };
  // The four events are a relative path, an absolute path, one without an offset and one whose
  // offset is an int. The first two are kept, in this order, with offsets 1.0 and 3.0.
  audio.appendChild(event("../audio/take1.wav", 1.0), nullptr);
  audio.appendChild(event(juce::String(take), 3.0), nullptr);
  audio.appendChild(event("../audio/take1.wav", {}), nullptr);
  audio.appendChild(event("../audio/take1.wav", 2), nullptr);
  controller_->LoadStateInformation(Project({audio}), -1, projects.getChildFile("song").getFullPathName());
  ASSERT_EQ(controller_->GetNumEvents(0), 2) << "events without a double offset are skipped";
  for (int e = 0; e < 2; ++e) {
    ITrackControl::EventInfo info;
    ASSERT_TRUE(controller_->GetEventInfo(0, e, info));
    // Both events report the full path, with the ".." resolved.
    EXPECT_EQ(info.path, juce::String(take));
    EXPECT_DOUBLE_EQ(info.offset, e == 0 ? 1.0 : 3.0);
  }
  // The resolving is done on the text of the path: these folders need not exist.
  EXPECT_EQ(juce::File("/Users/a/Projects/song").getChildFile("../audio/take1.wav").getFullPathName(),
            "/Users/a/Projects/audio/take1.wav");
}

// Two tracks whose voice is gone share one box with a line for each, instead of opening a box per
// track.
TEST_F(ProjectLoadTest, ReplacedVoicesAreNamedInOneBox) {
  const juce::MemoryBlock gone = StateBytes(120.0, "gone.voice");
  controller_->LoadStateInformation(Project({Track(0, "Lead", gone), Track(0, "Back \"up\"", gone)}), 0, "/");
  ASSERT_EQ(boxes_.shown.size(), 1);
  // The recorded text is the title, a bar and the message. Quotes inside a track name are not
  // escaped, so the second name shows doubled quotes at its end.
  EXPECT_EQ(boxes_.shown[0],
            "Arvelle|The following tracks are assigned different voice libraries because the voice libraries do not "
            "exist in the current environment.\n\n\"Lead\"\n\"Back \"up\"\"\n");
}

TEST_F(ProjectLoadTest, FramedStateBytesLoadLikePlainOnes) {
  const juce::MemoryBlock plain = StateBytes(100.0);
  const juce::ValueTree expected = juce::ValueTree::readFromData(plain.getData(), plain.getSize());
  EXPECT_TRUE(controller_->ExtractStateInformation(plain).isEquivalentTo(expected));

  // Zero-filled, so the count at offset 40 is 0 until it is written below.
  juce::MemoryBlock framed(48, true);
  std::memcpy(framed.getData(), "VST3", 4);
  EXPECT_FALSE(controller_->ExtractStateInformation(framed).isValid()) << "48-byte frame: empty payload";
  const auto count = static_cast<std::uint64_t>(plain.getSize());
  // Writes the size little-endian, lowest byte first: 300 would be stored as 0x2c, 0x01 and six
  // zeros.
  for (int i = 0; i < 8; ++i) framed[static_cast<size_t>(40 + i)] = static_cast<char>((count >> (8 * i)) & 0xff);
  framed.append(plain.getData(), plain.getSize());
  // These bytes lie beyond the count and must not reach the tree.
  framed.append("trailing", 8);
  EXPECT_TRUE(controller_->ExtractStateInformation(framed).isEquivalentTo(expected));

  // With source -1 each singer may bring its marks. "Bare" has no state to bring any from, so the
  // framed track's 100 bpm remain.
  controller_->LoadStateInformation(Project({Track(0, "Framed", framed), Track(0, "Bare", "not a block")}), -1, "/");
  EXPECT_DOUBLE_EQ(Tempo(), 100.0);
  EXPECT_EQ(NoteCount(0), sung_notes_);
  EXPECT_EQ(NoteCount(1), 0) << "a string is no state: the track stays as created";
}


// Adds the files that imports read and a project to import into. The usual order is to write the
// file, call FreshProject(), import, and then look at names, tempo, boxes and the undo history.
class TrackImportTest : public ProjectLoadTest {
 protected:
  // A track-data file of a singing track at `bpm`, with `version` as the saving version ("-": none).
  std::string TrackDataFile(const std::string& name, const juce::String& version, double bpm = 120.0) {
    // Making the state resets the controller, so a test calls FreshProject() after this and not
    // before.
    const juce::MemoryBlock bytes = StateBytes(bpm);
    juce::ValueTree state = ReadCheckedValueTree(bytes);
    if (version == "-") {
      state.removeProperty(ATTRIBUTE_VERSION_OF_APP_FILE_SAVED, nullptr);
    } else {
      state.setProperty(ATTRIBUTE_VERSION_OF_APP_FILE_SAVED, version, nullptr);
    }
    juce::MemoryOutputStream out;
    state.writeToStream(out);
    // The length is passed because the serialised tree holds zero bytes, at which a plain C string
    // would end.
    return temp_.Write(name, std::string(static_cast<const char*>(out.getData()), out.getDataSize()));
  }

  // A file of `size` bytes that takes no room on the disk.
  std::string Sparse(const std::string& name, std::uintmax_t size) {
    const std::string path = temp_.Write(name, "");
    // Growing the empty file sets its size without writing data, so the size limits can be tested
    // quickly.
    std::filesystem::resize_file(path, size);
    return path;
  }
  std::string WriteTreeFile(const std::string& name, const juce::ValueTree& tree) {
    juce::MemoryOutputStream out;
    tree.writeToStream(out);
    return temp_.Write(name, std::string(static_cast<const char*>(out.getData()), out.getDataSize()));
  }

  // An empty project at 120 bpm with one audio track and nothing to undo.
  void FreshProject() {
    controller_->ResetAudioState();
    ASSERT_TRUE(controller_->AddTrack(ITrackControl::AUDIO, true, -1, {}));
    // Adding the track may have left an undo step. With the history empty, canUndo() after an
    // import speaks of that import alone.
    controller_->GetUndoManager().clearUndoHistory();
    boxes_.shown.clear();
  }

  TempDir temp_;
};

// A song that sings in bar 1 is moved one bar later, since the first bar has to stay silent. The
// notes at 0 and 960 arrive at 3840 and 4800, and the tempo mark at 960 moves with them to 4800.
// The mark at 0 stays, so the moved song still starts at 120 bpm.
TEST_F(TrackImportTest, ASongSavedSingingFromTheStartComesInAfterTheSilentFirstBar) {
  juce::ValueTree state = ReadCheckedValueTree(StateBytes(120.0));
  // The two sung notes (bar 2) one bar earlier, and a second tempo mark with them.
  for (juce::ValueTree note : state.getChildWithName(TAG_SONG).getChildWithName(TAG_SCORE)) {
    if (note.hasType(TAG_NOTE)) note.setProperty(ATTRIBUTE_CLOCK, static_cast<int>(note[ATTRIBUTE_CLOCK]) - 3840, nullptr);
  }
  state.getChildWithName(TAG_SONG).getChildWithName(TAG_TEMPO).appendChild(TempoTrack::CreateTempoMark(960, 90.0), nullptr);
  const std::string path = WriteTreeFile("Early.dwsprj", state);
  FreshProject();
  // The project's marks are not kept here, so the file's two tempo marks come in and their places
  // can be checked.
  controller_->ImportTrackData(path, false);
  std::vector<int> clocks;
  for (const juce::ValueTree& note : DocumentState(1).getChildWithName(TAG_SONG).getChildWithName(TAG_SCORE)) {
    if (note.hasType(TAG_NOTE)) clocks.push_back(note[ATTRIBUTE_CLOCK]);
  }
  EXPECT_EQ(clocks, (std::vector<int>{3840, 4800}));
  EXPECT_DOUBLE_EQ(Tempo(), 120.0);
  double later = 0.0;
  controller_->GetTempoTrack().GetTempo(4800, later);
  EXPECT_DOUBLE_EQ(later, 90.0);
  EXPECT_TRUE(boxes_.shown.isEmpty());
}

TEST_F(TrackImportTest, NewerFilesAreWarnedAboutAndStillImported) {
  struct Case {
    const char* version;
    bool warned;
  };
  for (const Case& c : {Case{"1.12.2.1", false}, Case{"1.12", false}, Case{"-", false}, Case{"1.13.0.0", true}}) {
    SCOPED_TRACE(c.version);
    const std::string path = TrackDataFile("My Song.dwsprj", c.version);
    FreshProject();
    controller_->ImportTrackData(path, true);
    // The new track is named after the file, without its extension.
    EXPECT_EQ(Names(), (std::vector<juce::String>{"Audio1", "My Song"}));
    EXPECT_EQ(NoteCount(1), sung_notes_);
    EXPECT_EQ(OutputConnections(), 4);
    ASSERT_EQ(boxes_.shown.size(), c.warned ? 1 : 0);
    if (c.warned) {
      EXPECT_EQ(boxes_.shown[0],
                "Warning|This file was created with a newer version of Arvelle (1.13.0.0) and some information may "
                "not be loaded correctly.\nPlease get the latest version of Arvelle from the website.");
    }
    EXPECT_EQ(controller_->GetUndoManager().getUndoDescription(), "Load dwsprj");
    // One undo has to remove the track and everything that came with it; a second step left over
    // would strand the user in a half-imported project.
    ASSERT_TRUE(controller_->GetUndoManager().undo());
    EXPECT_FALSE(controller_->GetUndoManager().canUndo()) << "one step";
    EXPECT_EQ(Names(), (std::vector<juce::String>{"Audio1"}));
  }
}

// A fresh project has 120 bpm and the file 100, so the tempo after the import tells whose marks
// won.
TEST_F(TrackImportTest, KeepMarksDecidesWhoseTempoStays) {
  const std::string path = TrackDataFile("slow.dwsprj", "1.12.2.1", 100.0);
  for (const bool keep : {true, false}) {
    FreshProject();
    controller_->ImportTrackData(path, keep);
    EXPECT_DOUBLE_EQ(Tempo(), keep ? 120.0 : 100.0) << keep;
  }
}

TEST_F(TrackImportTest, UnreadableAndUnparsableFilesAddNothingAndSayWhy) {
  const std::string whole = TrackDataFile("whole.dwsprj", "1.12.2.1");
  // The bytes of a good file, from which the "cut" case keeps the first twentieth.
  juce::MemoryBlock bytes;
  ASSERT_TRUE(juce::File(juce::String(whole)).loadFileAsData(bytes));
  struct Case {
    const char* name;
    std::string path;
    const char* reason;
  };
  // The junk string is given its length, 10, so all its bytes are written. The huge file is 300
  // MiB by size only and is refused for that size, with a reason of its own.
  const Case cases[] = {
      {"missing", temp_.File("missing.dwsprj"), "Failed to open file."},
      {"junk", temp_.Write("junk.dwsprj", std::string("\x05\xff\xff\xff\x7f junk", 10)),
       "This file is not a track-data file."},
      {"cut at 5 %", temp_.Write("cut.dwsprj", std::string(static_cast<const char*>(bytes.getData()), bytes.getSize() / 20)),
       "This file is not a track-data file."},
      {"another tree", WriteTreeFile("other.dwsprj", juce::ValueTree("Other")), "This file is not a track-data file."},
      {"larger than any track", Sparse("huge.dwsprj", 300 << 20), "This file is too large for a track-data file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshProject();
    controller_->ImportTrackData(juce::String(c.path), false);
    EXPECT_EQ(Names(), (std::vector<juce::String>{"Audio1"}));
    EXPECT_FALSE(controller_->GetUndoManager().canUndo());
    // Comparing the whole list also proves that there was exactly one box, with the reason first
    // and the path on the next line.
    EXPECT_EQ(boxes_.shown, juce::StringArray("Arvelle|" + juce::String(c.reason) + "\n" + juce::String(c.path)));
  }
}

// The score has one whole note at the very start and a tempo of 80, against the fresh project's
// 120.
TEST_F(TrackImportTest, MusicXmlFillsANewTrackInOneStep) {
  const std::string score = temp_.Write(
      "Tune.musicxml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list><score-part "
      "id=\"P1\"><part-name>V</part-name></score-part></part-list><part id=\"P1\"><measure number=\"1\">"
      "<attributes><divisions>1</divisions></attributes><direction><sound tempo=\"80\"/></direction>"
      "<note><pitch><step>D</step><octave>4</octave></pitch><duration>4</duration></note></measure></part>"
      "</score-partwise>\n");
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    FreshProject();
    controller_->ImportMusicXML(score, keep, false, "la");
    EXPECT_EQ(Names(), (std::vector<juce::String>{"Audio1", "Tune"}));
    EXPECT_EQ(NoteCount(1), 1);
    EXPECT_EQ(OutputConnections(), 4);
    EXPECT_DOUBLE_EQ(Tempo(), keep ? 120.0 : 80.0);
    EXPECT_EQ(controller_->GetUndoManager().getUndoDescription(), "Load MusicXML");
    ASSERT_TRUE(controller_->GetUndoManager().undo());
    EXPECT_FALSE(controller_->GetUndoManager().canUndo()) << "one step";
    EXPECT_EQ(controller_->GetNumTracks(), 1);
    // Undo brings back the marks as well as the track, which matters in the pass that took the
    // score's 80 bpm.
    EXPECT_DOUBLE_EQ(Tempo(), 120.0);
  }
}

// One note of a track's song as clock, length and song note number (octave * 12 + step).
struct SungNote {
  // In ticks, 960 to a quarter note, so a 4/4 bar is 3840.
  int clock;
  int duration;
  int note;
  // EXPECT_EQ on vectors of notes needs this.
  bool operator==(const SungNote& other) const {
    return clock == other.clock && duration == other.duration && note == other.note;
  }
};
// GoogleTest finds this by argument-dependent lookup and prints readable notes when a comparison
// fails.
void PrintTo(const SungNote& n, std::ostream* out) { *out << "{" << n.clock << ", " << n.duration << ", " << n.note << "}"; }

// Reads the notes, marks and lyrics of imported tracks straight from the singer's score. Index 0
// is the fresh project's audio track, so the first imported part has index 1.
class MusicXmlImportTest : public TrackImportTest {
 protected:
  std::vector<SungNote> Notes(int index) const {
    std::vector<SungNote> notes;
    for (const juce::ValueTree& n : Song(index).note_track_.events_) {
      // E in octave 4 is step 4, so its number is 12 * 4 + 4 = 52.
      notes.push_back({n[ATTRIBUTE_CLOCK], n[ATTRIBUTE_DURATION],
                       12 * static_cast<int>(n[ATTRIBUTE_PITCH_OCTAVE]) + static_cast<int>(n[ATTRIBUTE_PITCH_STEP])});
    }
    return notes;
  }
  // The dynamics marks of a track as clock and level (0 pppp, 3 p, 2 pp, 5 neutral).
  std::vector<std::pair<int, int>> Dynamics(int index) const {
    std::vector<std::pair<int, int>> marks;
    for (const juce::ValueTree& m : Song(index).dynamics_track_.events_) marks.emplace_back(m[ATTRIBUTE_CLOCK], m[ATTRIBUTE_VALUE]);
    return marks;
  }
  std::vector<juce::String> Lyrics(int index) const {
    std::vector<juce::String> lyrics;
    for (const juce::ValueTree& n : Song(index).note_track_.events_) lyrics.push_back(n[ATTRIBUTE_LYRIC].toString());
    return lyrics;
  }
  // The index must be that of a singing track, because the processor is used without a null check.
  const Score& Song(int index) const { return controller_->GetSingerProcessor(index)->GetSinger()->GetScore(); }

  // The macro is a string literal, joined to the path at compile time.
  const std::string pickup_ = DW_TEST_DATA_DIR "/musicxml/pickup_voice_and_clarinet.musicxml";
};

// The parts are moved together, so they stay aligned. The voice's first note starts at 6720 and
// its pickup quarter ends at 7680, exactly where the clarinet comes in.
TEST_F(MusicXmlImportTest, EachPartBecomesATrackNamedByItsPartAndAllLeaveTheSilentFirstBar) {
  FreshProject();
  controller_->ImportMusicXML(juce::String(pickup_), false, false, "la");
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Audio1", "Voice", juce::CharPointer_UTF8("Clarinet in B\xe2\x99\xad")}));
  EXPECT_TRUE(boxes_.shown.isEmpty());
  EXPECT_DOUBLE_EQ(Tempo(), 90.0);
  // The pickup quarter (tied into bar 1 of the piece) ends where the first full bar begins; the lead-in bar comes
  // first, so the pickup lies in the song's second bar and the first full bar is its third.
  EXPECT_EQ(Notes(1), (std::vector<SungNote>{{6720, 1920, 55}, {8640, 960, 60}, {9600, 1920, 62}, {11520, 3840, 64}}));
  // The B-flat clarinet's written A and B sound a tone lower.
  EXPECT_EQ(Notes(2), (std::vector<SungNote>{{7680, 3840, 55}, {11520, 3840, 57}}));
  // fp and sfp settle to p, sfpp to pp. The voice's fp stands before its first note, so it holds from the start.
  EXPECT_EQ(Dynamics(1), (std::vector<std::pair<int, int>>{{0, 3}}));
  // The clarinet's first mark from the score stands at 7680, so a neutral mark at 0 covers the
  // time before it.
  EXPECT_EQ(Dynamics(2), (std::vector<std::pair<int, int>>{{0, 5}, {7680, 3}, {11520, 2}}));
  // The lead-in bar is a full 4/4 bar, 4 * 960 ticks, although the piece itself opens with a short
  // one.
  EXPECT_EQ(Song(1).FirstMeasureEnd(), 3840);

  EXPECT_EQ(controller_->GetUndoManager().getUndoDescription(), "Load MusicXML");
  ASSERT_TRUE(controller_->GetUndoManager().undo());
  EXPECT_FALSE(controller_->GetUndoManager().canUndo()) << "one step for all parts";
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Audio1"}));
}

// A singing track holds one melody, so a part with several voices or staves is split. The first
// track keeps the part's plain name and the others add their voice or staff number.
TEST_F(MusicXmlImportTest, EachVoiceAndStaffOfAPartBecomesATrackOfItsOwn) {
  struct Case {
    const char* file;
    std::vector<juce::String> names;
    std::vector<std::vector<SungNote>> notes;  // of each new track
    std::vector<juce::String> lyrics;           // of the first new track
  };
  // The flat sign is not ASCII, so the bytes must be marked as UTF-8 for the string to hold the
  // right character.
  const juce::String trumpet = juce::CharPointer_UTF8("Trumpet in B\xe2\x99\xad");
  const Case cases[] = {
      // A two-beat pickup over two staves ends where bar 1 begins; the right hand's chord sings its top note.
      {"piano_pickup_two_staves",
       {"Audio1", "Piano", "Piano (voice 2)", "Piano (staff 2)"},
       {{{5760, 960, 55}, {6720, 960, 60}, {7680, 1920, 62}, {9600, 960, 64}, {10560, 960, 65}, {11520, 3840, 60}},
        {{9600, 1920, 57}},
        {{5760, 1920, 36}, {7680, 3840, 43}, {11520, 1920, 36}, {13440, 1920, 52}}},
       {"ma", "ri", "lan", "-tern", "light", "glow"}},
      // The second voice's tie ends on the first voice's note of another pitch: nothing is tied.
      {"trumpet_tie_across_voices",
       {"Audio1", trumpet, trumpet + " (voice 2)"},
       {{{3840, 3840, 49}, {7680, 3840, 56}}, {{3840, 3840, 56}}},
       {"la", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    FreshProject();
    controller_->ImportMusicXML(juce::String(DW_TEST_DATA_DIR "/musicxml/") + c.file + ".musicxml", false, false, "la");
    EXPECT_TRUE(boxes_.shown.isEmpty());
    EXPECT_EQ(Names(), c.names);
    // Names are compared without stopping the test, so the loop also stops at the last existing
    // track; reading notes from one that was not created would crash. Entry i belongs to track i +
    // 1.
    for (int i = 0; i < static_cast<int>(c.notes.size()) && i + 1 < controller_->GetNumTracks(); ++i) {
      EXPECT_EQ(Notes(i + 1), c.notes[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(Lyrics(1), c.lyrics);
  }
}

// The rest fills bar 1, so the note already lies at 3840 and nothing is moved. With a single part
// the file's name is used, and the part name "Voice" is not.
TEST_F(MusicXmlImportTest, AOnePartScoreIsNamedAfterTheFileAndASongAfterTheFirstBarStaysWhereItIs) {
  const std::string score = temp_.Write(
      "Tune.musicxml",
      "<score-partwise><part-list><score-part id=\"P1\"><part-name>Voice</part-name></score-part></part-list>"
      "<part id=\"P1\"><measure><attributes><divisions>1</divisions></attributes><note><rest/><duration>4</duration>"
      "</note></measure><measure><note><pitch><step>E</step><octave>4</octave></pitch><duration>4</duration>"
      "</note></measure></part></score-partwise>");
  FreshProject();
  controller_->ImportMusicXML(juce::String(score), false, false, "la");
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Audio1", "Tune"}));
  EXPECT_EQ(Notes(1), (std::vector<SungNote>{{3840, 3840, 52}}));
}

TEST_F(MusicXmlImportTest, AScoreThatDoesNotLoadAddsNothingAndSaysWhy) {
  std::string whole;
  {
    // Read in binary mode, so the half kept for the "cut short" case is exactly the file's own
    // bytes.
    std::ifstream in(pickup_, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A small score, valid except for the pitch and tempo put in by a case. "step Q" fails while the
  // file is read; octave 99 and 500 bpm are read, but the song then refuses them, hence the
  // different reasons.
  const auto score = [](const std::string& pitch, const std::string& tempo) {
    return "<score-partwise><part id=\"P1\"><measure><attributes><divisions>1</divisions></attributes><direction>"
           "<sound tempo=\"" + tempo + "\"/></direction><note><pitch>" + pitch +
           "</pitch><duration>4</duration></note></measure></part></score-partwise>";
  };
  struct Case {
    const char* name;
    std::string content;  // empty: no file
    const char* reason;
  };
  const Case cases[] = {
      {"missing", "", "Failed to open MusicXML file."},
      {"larger than any score", "sparse", "The MusicXML file is too large."},
      {"cut short", whole.substr(0, whole.size() / 2), "This file is not an XML file, or it is cut short."},
      {"a text file", "Dear Anna,\nthe score follows.\n", "This file is not an XML file, or it is cut short."},
      {"another XML root", "<not-a-score/>", "This file is not a MusicXML score."},
      {"no part", "<score-partwise><part-list/></score-partwise>", "The MusicXML file has no part."},
      {"step Q", score("<step>Q</step><octave>4</octave>", "90"), "The MusicXML file has a value that no score can hold. (p1)"},
      {"octave 99", score("<step>C</step><octave>99</octave>", "90"), "The file holds a mark or a note the song cannot take."},
      {"500 bpm", score("<step>C</step><octave>4</octave>", "500"), "The file holds a mark or a note the song cannot take."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshProject();
    // The content also selects the kind of file: empty gives a path where nothing was written,
    // "sparse" a 65 MiB file without data, and anything else is written as it stands.
    const std::string path = c.content.empty()       ? temp_.File("missing.musicxml")
                             : c.content == "sparse" ? Sparse("Huge.musicxml", 65 << 20)
                                                     : temp_.Write("Bad.musicxml", c.content);
    controller_->ImportMusicXML(juce::String(path), false, false, "la");
    EXPECT_EQ(Names(), (std::vector<juce::String>{"Audio1"}));
    EXPECT_DOUBLE_EQ(Tempo(), 120.0);
    EXPECT_EQ(boxes_.shown, juce::StringArray("Arvelle|" + juce::String(c.reason) + "\n" + juce::String(path)));
    EXPECT_FALSE(controller_->GetUndoManager().canUndo());
  }
}

using dwsynthesisdata::_AudioData;
using dwsynthesisdata::_TrackInfomation;
using dwsynthesisdata::DWSynthesisDataManager;

// Sends a sung track and an audio track through export, QPX bytes and import, then exports once
// more. Notes, names, volume, pan and the clip's place must survive; the mute flag is written out
// but not applied on import.
TEST_F(TrackImportTest, SynthesisDataSurvivesExportQpxAndImport) {
  const juce::File audio = juce::File(temp_.File("audio")).getChildFile("a.wav");
  ASSERT_TRUE(audio.getParentDirectory().createDirectory());
  WriteSoundFile(temp_, "audio/a.wav", 48000, 4800);
  const juce::File qpxFolder(temp_.File("qpx"));
  // Called for its side effect, the sung track it leaves behind; the bytes are not needed.
  StateBytes(120.0);  // singer track 0, sung
  controller_->SetTrackName(0, juce::String::fromUTF8("Lead \xc3\xa9"));
  controller_->SetVolume(0, -3.0);
  controller_->SetPan(0, 0.25);
  controller_->SetState(0, ITrackControl::MUTE);
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::AUDIO, true, -1, {}));
  ASSERT_TRUE(controller_->AddEvent(1, audio.getFullPathName(), 1.5));

  DWSynthesisDataManager exported;
  controller_->ExportSynthesisData(exported, qpxFolder);
  ASSERT_EQ(exported.Size(), 2u);
  _TrackInfomation lead;
  ASSERT_EQ(exported.GetTrackInfomation(0, lead), 0u);
  EXPECT_TRUE(lead.mute);
  std::vector<_AudioData> clips;
  ASSERT_EQ(exported.GetParameter(1, clips), 0u);
  ASSERT_EQ(clips.size(), 1u);
  // Clip paths are stored relative to the folder given to the export. "audio" is a sibling of
  // "qpx", hence the "..".
  EXPECT_EQ(clips[0].file_path, "../audio/a.wav");
  dwsynthesisdata::DWSingerData song;
  ASSERT_EQ(exported.GetParameter(0, song), 0u);
  std::vector<double> timing;
  song.GetParameters(1, timing);
  // Values the user has not edited are exported as this marker, so that nothing reads them as
  // edits.
  for (const double value : timing) EXPECT_EQ(value, DW_DONT_OVERWRITE) << "an untouched track";
  std::vector<double> curve;
  song.GetParameters(8, curve);
  // Requires at least one value, since the loop below would pass on an empty curve.
  EXPECT_FALSE(curve.empty());
  for (const double value : curve) EXPECT_EQ(value, DW_DONT_OVERWRITE) << "an untouched curve";

  std::vector<unsigned char> qpx;
  ASSERT_EQ(exported.SaveToQPX(qpx), 0u);
  // A second manager, so the import sees only what the QPX bytes hold.
  DWSynthesisDataManager read;
  ASSERT_EQ(read.LoadFromQPX(qpx), 0u);
  FreshProject();
  controller_->ImportSynthesisData(read, true, -1, qpxFolder);
  // The exported audio track was itself named "Audio1", and names need not be unique, so the name
  // appears twice.
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Audio1", juce::String::fromUTF8("Lead \xc3\xa9"), "Audio1"}));
  EXPECT_EQ(States(), (std::vector<int>{0, 0, 0})) << "a muted track arrives audible";
  ITrackControl::TrackInfo info;
  ASSERT_TRUE(controller_->GetTrackInfo(1, info));
  EXPECT_DOUBLE_EQ(info.volume, -3.0);
  EXPECT_DOUBLE_EQ(info.pan, 0.25);
  EXPECT_EQ(NoteCount(1), sung_notes_);
  ITrackControl::EventInfo event;
  ASSERT_TRUE(controller_->GetEventInfo(2, 0, event));
  EXPECT_EQ(event.path, audio.getFullPathName());
  EXPECT_DOUBLE_EQ(event.offset, 1.5);
  EXPECT_EQ(OutputConnections(), 6);
  EXPECT_EQ(controller_->GetUndoManager().getUndoDescription(), "Import");

  DWSynthesisDataManager again;
  controller_->ExportSynthesisData(again, qpxFolder);
  // `lead` still holds the first export's true, so a false here must come from this call.
  ASSERT_EQ(again.GetTrackInfomation(1, lead), 0u);
  EXPECT_FALSE(lead.mute);
}

// Even when the project's marks are not to be kept, they are replaced only if a song track is
// there to supply others. An audio track alone leaves them as they are.
TEST_F(TrackImportTest, SynthesisDataImportTakesMarksOnlyFromASongTrack) {
  const juce::File audio = juce::File(temp_.File("audio")).getChildFile("a.wav");
  ASSERT_TRUE(audio.getParentDirectory().createDirectory());
  WriteSoundFile(temp_, "audio/a.wav", 48000, 4800);
  DWSynthesisDataManager data;
  _TrackInfomation header{"Takes", 0.0, 0.0, false, false};
  data.SetTrackInfomation(0, header);  // a track of no kind: skipped
  data.SetTrackInfomation(1, header);
  // The path uses backslashes, as a file from Windows might, and must still find the same sound
  // file.
  data.SetParameter(1, std::vector<_AudioData>{{2.0, "..\\audio\\a.wav"}});

  FreshProject();
  // A single mark at 90 differs from the default 120, so a reset during the import would be
  // noticed.
  controller_->GetTempoTrack().Clear(nullptr);
  controller_->GetTempoTrack().AddEvent(TempoTrack::CreateTempoMark(0, 90.0), nullptr);
  controller_->ImportSynthesisData(data, false, -1, juce::File(temp_.File("qpx")));
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Audio1", "Takes"}));
  ITrackControl::EventInfo event;
  ASSERT_TRUE(controller_->GetEventInfo(1, 0, event));
  EXPECT_EQ(event.path, audio.getFullPathName());
  EXPECT_EQ(controller_->GetTempoTrack().events_.getNumChildren(), 1) << "no song track: the marks stay";
  EXPECT_DOUBLE_EQ(Tempo(), 90.0);

  // A song track at 100 bpm brings its marks when asked to.
  StateBytes(100.0);
  DWSynthesisDataManager song;
  // The export has to come before the loop, because FreshProject() discards the sung track.
  controller_->ExportSynthesisData(song, juce::File(temp_.File("qpx")));
  for (const bool keep : {true, false}) {
    FreshProject();
    controller_->ImportSynthesisData(song, keep, 0, juce::File(temp_.File("qpx")));
    EXPECT_DOUBLE_EQ(Tempo(), keep ? 120.0 : 100.0) << keep;
    EXPECT_EQ(NoteCount(1), sung_notes_);
  }
}

// The import is all or nothing: one mark or note that the song refuses keeps every track out,
// including those that would load on their own.
TEST_F(TrackImportTest, ASynthesisDataSongTheTrackRefusesImportsNothingAndSaysWhy) {
  dwsinger2::DWScore score;
  score.AddBeatMark(4, 4);
  score.AddTempoMark(500.0);
  score.AddRest(3840);
  score.AddNote(960, "la", 48, false, false, 0, 0, 0, false, 2);
  dwsynthesisdata::DWSingerData song;
  ASSERT_EQ(song.SetScore(score), 0u);
  DWSynthesisDataManager data;
  data.SetParameter(0, song);
  data.SetTrackInfomation(0, {"Fast", 0.0, 0.0, false, false});
  FreshProject();
  // Not keeping the project's marks means taking the song's 500 bpm, and that is what gets
  // refused.
  controller_->ImportSynthesisData(data, false, -1, juce::File(temp_.File("qpx")));
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Audio1"}));
  EXPECT_DOUBLE_EQ(Tempo(), 120.0);
  // A refused mark is reported without a track name; the refused note further down adds the name
  // of its track.
  EXPECT_EQ(boxes_.shown, juce::StringArray("Arvelle|The file holds a mark or a note the song cannot take."));
  EXPECT_FALSE(controller_->GetUndoManager().canUndo());

  // Keeping the project's marks, the song refuses nothing.
  boxes_.shown.clear();
  // There is no FreshProject() before this, since the refused import left the project unchanged.
  // The song's marks are now left aside, so its tempo no longer matters.
  controller_->ImportSynthesisData(data, true, -1, juce::File(temp_.File("qpx")));
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Audio1", "Fast"}));
  EXPECT_DOUBLE_EQ(Tempo(), 120.0);
  EXPECT_TRUE(boxes_.shown.isEmpty());

  // A note no song holds, after a song that loads: neither comes in.
  dwsinger2::DWScore high;
  high.AddBeatMark(4, 4);
  high.AddRest(3840);
  // The score itself accepts the pitch and returns 0, so the refusal tested below comes from the
  // import.
  ASSERT_EQ(high.AddNote(960, "la", 1200, false, false, 0, 0, 0, false, 2), 0u);
  dwsynthesisdata::DWSingerData refused;
  ASSERT_EQ(refused.SetScore(high), 0u);
  // Track 0 still holds the song that has just loaded, and the refused one follows it. The import
  // must not leave the first behind when it meets the second.
  data.SetParameter(1, refused);
  data.SetTrackInfomation(1, {"High", 0.0, 0.0, false, false});
  FreshProject();
  boxes_.shown.clear();
  controller_->ImportSynthesisData(data, true, -1, juce::File(temp_.File("qpx")));
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Audio1"}));
  EXPECT_EQ(boxes_.shown, juce::StringArray("Arvelle|The file holds a mark or a note the song cannot take.\nHigh"));
  EXPECT_FALSE(controller_->GetUndoManager().canUndo());
}

// Runs a shell command and returns its standard output. The result is empty both when the command
// cannot be started and when it prints nothing, so a caller must check for empty output before
// trusting that two results are equal.
std::string Output(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r"); pipe != nullptr) {
    char buffer[4096];
    // Appends by count, because raw audio contains zero bytes.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

// Builds mobile projects in memory: a singer track with stored state and, if wanted, a recording
// kept as text. Mobile() goes through StateBytes() and so resets the controller; call it before
// FreshProject().
class MobileImportTest : public TrackImportTest {
 protected:
  // A mobile project singing at 100 bpm, with a recording given as `audio` (void: none).
  juce::ValueTree Mobile(const juce::var& audio, const juce::var& offset = 1920, const juce::var& volume = 0.1) {
    juce::ValueTree root(TAG_MOBILE_EDITOR);
    juce::ValueTree singer(TAG_MOBILE_SINGER_TRACK);
    singer.setProperty(ATTRIBUTE_MOBILE_SINGER_DATA, StateBytes(100.0), nullptr);
    root.appendChild(singer, nullptr);
    if (!audio.isVoid()) {
      juce::ValueTree recording(TAG_MOBILE_AUDIO_TRACK);
      recording.setProperty(ATTRIBUTE_MOBILE_AUDIO_DATA, audio, nullptr);
      recording.setProperty(ATTRIBUTE_MOBILE_OFFSET, offset, nullptr);
      recording.setProperty(ATTRIBUTE_MOBILE_VOLUME, volume, nullptr);
      root.appendChild(recording, nullptr);
    }
    return root;
  }

  // A tenth of a second at 44100 Hz in 24 bits. toBase64Encoding() is JUCE's own form, the byte
  // count and a dot before the characters, not standard Base64.
  juce::String SourceFlac() {
    juce::MemoryBlock bytes;
    EXPECT_TRUE(juce::File(WriteSoundFile(temp_, "source.flac", 44100, 4410, "-b 24")).loadFileAsData(bytes));
    return bytes.toBase64Encoding();
  }
};

TEST_F(MobileImportTest, WithoutRecordingOnlyTheSingerTrackIsAdded) {
  const juce::ValueTree project = Mobile({});
  FreshProject();
  controller_->ImportMobileProjectData(project, "Song", juce::File(temp_.File("p")), false);
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Audio1", "Song"}));
  EXPECT_EQ(NoteCount(1), sung_notes_);
  EXPECT_DOUBLE_EQ(Tempo(), 100.0);
  EXPECT_EQ(OutputConnections(), 4);
  EXPECT_EQ(controller_->GetUndoManager().getUndoDescription(), "Load dwmsln");

  juce::ValueTree wrongRoot("Other");
  // A child can have only one parent, so the wrong root gets a copy and `project` stays whole.
  wrongRoot.appendChild(project.getChild(0).createCopy(), nullptr);
  controller_->ImportMobileProjectData(wrongRoot, "Other", juce::File(temp_.File("p")), false);
  // The singer track inside is good, but the root's type decides, so nothing is added to the two
  // tracks from before.
  EXPECT_EQ(controller_->GetNumTracks(), 2);
}

// The recording is decoded and written as a new FLAC file in a "_Audio" folder named after the
// project. The test compares its format and its samples with the source, not the files' bytes,
// which may differ for the same sound.
TEST_F(MobileImportTest, RecordingIsWrittenAgainAsFlacNextToTheProject) {
  const juce::String source = SourceFlac();
  const juce::ValueTree project = Mobile(source);
  const juce::File folder(temp_.File("p"));
  FreshProject();
  // Keeping the marks leaves the project at 120 bpm, so 1920 ticks are two beats of 0.5 s. At the
  // singer's own 100 bpm the offset would be 1.2 s.
  controller_->ImportMobileProjectData(project, "Song", folder, true);
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Audio1", "Song", "Song"}));
  ITrackControl::TrackInfo info;
  ASSERT_TRUE(controller_->GetTrackInfo(2, info));
  // The volume passes through a float, so the exact comparison has to use 0.1f widened to double
  // and not 0.1.
  EXPECT_EQ(info.volume, static_cast<double>(0.1f));
  ITrackControl::EventInfo event;
  ASSERT_TRUE(controller_->GetEventInfo(2, 0, event));
  EXPECT_DOUBLE_EQ(event.offset, 1.0) << "1920 ticks at 120 bpm";
  EXPECT_EQ(OutputConnections(), 6);
  const juce::File written(event.path);
  EXPECT_EQ(written.getParentDirectory(), folder.getChildFile("Song_Audio"));
  // The file name is 32 hexadecimal digits, so it does not depend on the song's name.
  EXPECT_TRUE(written.getFileNameWithoutExtension().containsOnly("0123456789abcdef"));
  EXPECT_EQ(written.getFileNameWithoutExtension().length(), 32);
  const std::string src = temp_.File("source.flac");
  const std::string out = written.getFullPathName().toStdString();
  // Sample rate, channel count and bits per sample.
  for (const char* option : {"-r", "-c", "-b"}) {
    const std::string soxi = std::string("soxi ") + option + " '";
    EXPECT_EQ(Output(soxi + out + "'"), Output(soxi + src + "'")) << option;
  }
  const std::string decoded = Output("sox '" + out + "' -t raw -");
  // Without this, two failed sox runs would both give nothing and count as equal.
  EXPECT_FALSE(decoded.empty());
  EXPECT_EQ(decoded, Output("sox '" + src + "' -t raw -"));
  ASSERT_TRUE(controller_->GetUndoManager().undo());
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Audio1"})) << "one step";

  controller_->ImportMobileProjectData(project, "Song", folder, true);
  // Undo removed the track but left its file on the disk, and the second import wrote a new file
  // beside it instead of overwriting: two in all.
  EXPECT_EQ(folder.getChildFile("Song_Audio").getNumberOfChildFiles(juce::File::findFiles), 2);
}

TEST_F(MobileImportTest, UnusableRecordingTakesTheWholeImportBack) {
  juce::MemoryBlock notFlac("not flac at all", 15);
  // In order: characters outside JUCE's alphabet, a count far larger than the text, sound encoding
  // of bytes that are not FLAC, and a count of zero.
  const juce::String cases[] = {"12.@@@@", "999999.QUJD", notFlac.toBase64Encoding(), "0."};
  for (const juce::String& text : cases) {
    SCOPED_TRACE(text);
    const juce::ValueTree project = Mobile(text);
    FreshProject();
    // The singer would bring 100 bpm, so an unchanged tempo shows that its marks were taken back
    // along with its track.
    const double tempo = Tempo();
    controller_->ImportMobileProjectData(project, "Song", juce::File(temp_.File("p")), false);
    EXPECT_EQ(Names(), (std::vector<juce::String>{"Audio1"}));
    EXPECT_DOUBLE_EQ(Tempo(), tempo);
    // Only the fresh project's stereo audio track is still wired.
    EXPECT_EQ(OutputConnections(), 2);
  }
}

TEST_F(MobileImportTest, ARecordingTheDiskCutsShortTakesTheWholeImportBack) {
  const juce::ValueTree project = Mobile(SourceFlac());
  const juce::File folder(temp_.File("p"));
  FreshProject();
  // Half the size the recording takes as a file.
  const auto half = static_cast<rlim_t>(juce::File(temp_.File("source.flac")).getSize() / 2);
  {
    // The limit lives only in this block, so the checks after it run without it.
    const FileSizeLimit limit(half);
    if (!limit.Applied()) GTEST_SKIP() << "the file size cannot be capped here";
    controller_->ImportMobileProjectData(project, "Song", folder, false);
  }
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Audio1"}));
  // The partly written file has to be deleted too, or each failed import would leave a broken
  // recording in the folder.
  EXPECT_EQ(folder.getChildFile("Song_Audio").getNumberOfChildFiles(juce::File::findFiles), 0);
}

}  // namespace
}  // namespace dwtest
