/*
 * Drives the controller through its track interface and checks what each call leaves behind: track
 * states, names, event offsets, painted pixels, undo steps and change messages. A typical test
 * adds tracks, clears the undo history so that the setup cannot be undone, makes one edit, reads
 * the result and then undoes it. Change messages arrive only when the message loop is run, so
 * tests dispatch pending messages before they count them or look at effects of an edit. Several
 * tests also pass bad indices or the wrong kind of track and expect the document to stay as it
 * was.
 */
#include <fstream>

#include "app/document/host_tags.h"
#include "app/wrapper/singer.h"
#include "tests/standalone/audio/audio_controller_rig.h"
#include "tests/standalone/audio/sound_file_fixtures.h"

namespace dwtest {
namespace {

// Counts deliveries, not requests: change requests made before the message loop runs are merged
// into one callback.
class CountingListener : public juce::ChangeListener {
 public:
  void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
  int count = 0;
};

// The song of a track's document, as the document's own editors reach it.
struct SongAccess : DWSingerWrapper {
  // Naming score_ through the derived struct passes the access check for a protected member, yet
  // the resulting pointer belongs to DWSingerWrapper and so works on any wrapper. No SongAccess
  // object is needed and nothing is cast.
  static Score& Of(DWSingerWrapper& singer) { return singer.*(&SongAccess::score_); }
};

class TrackControlTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    Prepare();
    voice_ = VoiceRecord("a.voice");
    controller_->addChangeListener(&changes_);
  }
  void TearDown() override {
    // The listener is a member of this fixture, so it has to be unregistered before the fixture
    // goes away; the broadcaster keeps only a pointer to it.
    controller_->removeChangeListener(&changes_);
    for (int i = 0; i < controller_->GetNumTracks(); ++i) controller_->Stop(i);
    ControllerTest::TearDown();
  }

  // Change messages delivered since the last call.
  int Changes() {
    // Dispatching first brings in messages still queued. As the count is then reset, a call whose
    // result is ignored serves to discard what the setup caused.
    DispatchPendingMessages();
    const int count = changes_.count;
    changes_.count = 0;
    return count;
  }

  // Position -1 appends, and the empty path gives a track without events. A failed ASSERT_TRUE
  // leaves this helper only, not the test that called it.
  void AddTracks(std::initializer_list<ITrackControl::TrackType> types) {
    for (const ITrackControl::TrackType type : types) ASSERT_TRUE(controller_->AddTrack(type, -1, {}));
  }

  std::vector<bool> Selection() const {
    std::vector<bool> selected;
    for (int i = 0; i < controller_->GetNumTracks(); ++i) {
      ITrackControl::TrackInfo info;
      controller_->GetTrackInfo(i, info);
      selected.push_back(info.selected);
    }
    return selected;
  }

  // Offsets come in the track's own event order, which is not sorted by time: a move can leave
  // {2.0, 0.0}.
  std::vector<double> Offsets(int track) const {
    std::vector<double> offsets;
    for (int e = 0; e < controller_->GetNumEvents(track); ++e) {
      ITrackControl::EventInfo info;
      controller_->GetEventInfo(track, e, info);
      offsets.push_back(info.offset);
    }
    return offsets;
  }

  juce::UndoManager& Undo() { return controller_->GetUndoManager(); }

  juce::ValueTree voice_;
  CountingListener changes_;
};

// The states read 0 for a plain track, 1 for a soloed one, 2 for a muted one and 3 for one
// silenced by another track's solo. States 2 and 3 bypass the track's node, the other two let it
// play.
TEST_F(TrackControlTest, SoloAndMuteSequencesKeepTheFourStatesAndBypassFlags) {
  struct Step {
    char kind;  // 's' solo, 'm' mute
    int index;
    bool on;
    std::vector<int> states;
    // Change messages expected from this step alone; 0 for a step that alters no state.
    int changes;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // Solos add up. With 0 and 1 soloed, taking 0 off gives {3, 1, 3} because 1 still solos; taking
  // 1 off as well frees all three. A mute outlasts solo changes. Muting the only soloist ends the
  // solo, so the others go back to 0, while unmuting beside a solo leads to 1 and not to 3. Index
  // 7 is past the three tracks and changes nothing.
  const std::vector<Case> cases{
      {"two solos on and off",
       {{'s', 0, true, {1, 3, 3}, 1},
        {'s', 1, true, {1, 1, 3}, 1},
        {'s', 0, false, {3, 1, 3}, 1},
        {'s', 1, false, {0, 0, 0}, 1}}},
      {"muted track through solo changes",
       {{'m', 2, true, {0, 0, 2}, 1}, {'s', 0, true, {1, 3, 2}, 1}, {'s', 0, false, {0, 0, 2}, 1}}},
      {"muting the only soloist",
       {{'s', 1, true, {3, 1, 3}, 1}, {'m', 1, true, {0, 2, 0}, 1}}},
      {"unmuting beside a solo joins it",
       {{'m', 2, true, {0, 0, 2}, 1}, {'s', 0, true, {1, 3, 2}, 1}, {'m', 2, false, {1, 3, 1}, 1}}},
      {"no-ops",
       {{'s', 0, true, {1, 3, 3}, 1},
        {'s', 0, true, {1, 3, 3}, 0},
        {'s', 1, false, {1, 3, 3}, 0},
        {'m', 0, false, {1, 3, 3}, 0},
        {'s', 0, false, {0, 0, 0}, 1},
        {'m', 1, false, {0, 0, 0}, 0},
        {'s', 7, true, {0, 0, 0}, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts without tracks, so the indices in its steps refer to the three added next.
    controller_->ResetAudioState();
    AddTracks({ITrackControl::SINGER, ITrackControl::AUDIO, ITrackControl::AUDIO});
    Undo().clearUndoHistory();
    // Throws away the messages caused by adding the tracks, so that the first step is counted from
    // zero.
    Changes();
    for (const Step& step : c.steps) {
      SCOPED_TRACE(juce::String::charToString(step.kind) + juce::String(step.index));
      if (step.kind == 's') {
        controller_->SetSolo(step.index, step.on);
      } else {
        controller_->SetMute(step.index, step.on);
      }
      EXPECT_EQ(States(), step.states);
      EXPECT_EQ(Changes(), step.changes);
      for (int i = 0; i < 3; ++i) {
        const bool silent = step.states[static_cast<size_t>(i)] >= 2;
        EXPECT_EQ(controller_->GetTrackNode(i)->isBypassed(), silent);
      }
      // Track 0 is the singer, whose processor has a bypass parameter of its own; it has to agree
      // with the flag on the node.
      EXPECT_EQ(controller_->GetSingerProcessor(0)->getBypassParameter()->getValue(),
                step.states[0] >= 2 ? 1.0f : 0.0f);
    }
    EXPECT_FALSE(Undo().canUndo()) << "solo and mute are not recorded";
  }
}

TEST_F(TrackControlTest, SelectionIsExclusiveAndVolumeIsRecordedOnlyThroughTheUndoForm) {
  AddTracks({ITrackControl::AUDIO, ITrackControl::AUDIO, ITrackControl::AUDIO});
  Undo().clearUndoHistory();
  Changes();
  controller_->SetSelected(2, true);
  // Selecting track 0 takes the selection from track 2. No messages are dispatched between the
  // three calls, so they arrive as a single change.
  controller_->SetSelected(0, true);
  EXPECT_EQ(Selection(), (std::vector<bool>{true, false, false}));
  controller_->SetSelected(0, false);
  EXPECT_EQ(Selection(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(Changes(), 1) << "coalesced";

  // Track 0's post processor is where its node's connections go.
  juce::AudioProcessorGraph& graph = controller_->GetGraph();
  juce::AudioProcessorParameter* volume = nullptr;
  // If several connections leave the node, the last one found decides, which relies on all of them
  // ending in the same processor. Its first parameter is the volume.
  for (const auto& connection : graph.getConnections()) {
    if (connection.source.nodeID == controller_->GetTrackNode(0)->nodeID) {
      volume = graph.getNodeForId(connection.destination.nodeID)->getProcessor()->getParameters()[0];
    }
  }
  ASSERT_NE(volume, nullptr);
  // The plain form changes the volume without an undo step and without a change message.
  controller_->SetVolume(0, -6.0);
  EXPECT_FALSE(Undo().canUndo());
  EXPECT_EQ(Changes(), 0);
  controller_->SetVolume(0, 0.0);
  // The old value comes first, then the new one. The volume is already 0 dB at this point, so undo
  // can only return to -6 dB by means of the old value passed here.
  controller_->SetVolumeToUndoManager(0, -6.0, 0.0);
  EXPECT_EQ(Undo().getUndoDescription(), "Change Volume");
  EXPECT_EQ(Changes(), 1);
  ASSERT_TRUE(Undo().undo());
  EXPECT_FALSE(Undo().canUndo());
  ITrackControl::TrackInfo info;
  controller_->GetTrackInfo(0, info);
  EXPECT_EQ(info.volume, -6.0);
  // Undo has to reach the processor's parameter too, not just the value stored for the track.
  EXPECT_FLOAT_EQ(volume->getValue(), VOLUME_NORMALIZER.convertTo0to1(-6.0f));

  // The size taken before the calls is the index of the next crumb, the one SetSelected(9) writes.
  // The call is logged although there is no track 9 to select.
  const size_t crumbs = Breadcrumbs().size();
  controller_->SetSelected(9, true);
  controller_->SetVolumeToUndoManager(9, 0.0, 1.0);
  controller_->SetTrackName(9, "x");
  EXPECT_EQ(Selection(), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(Undo().canUndo());
  EXPECT_EQ(Changes(), 0);
  EXPECT_EQ(Breadcrumbs()[crumbs].second, "SetSelected index = 9, is_selevted = True");
}

TEST_F(TrackControlTest, AudioEventEditsAreOneStepEach) {
  // 4800 samples at 48000 Hz make a file of 0.1 s, which the track time at the end of this test
  // depends on.
  const std::string path = WriteSoundFile(temp_, "a.wav", 48000, 4800);
  AddTracks({ITrackControl::SINGER, ITrackControl::AUDIO, ITrackControl::AUDIO});
  for (const double offset : {0.0, 4.0, 8.0, 12.0}) ASSERT_TRUE(controller_->AddEvent(1, path, offset));
  // A singer track takes no audio events, and the refusal leaves the last import as the current
  // undo step.
  EXPECT_FALSE(controller_->AddEvent(0, path, 0.0));
  EXPECT_EQ(Undo().getUndoDescription(), "Import Audio File");

  // The indices name events as they stood before the call, in any order. Removing them one after
  // another as listed would go wrong: after index 0 is gone, index 2 would be the event at 12.0,
  // and 4.0 would be left at the end.
  ASSERT_TRUE(controller_->RemoveEvents(1, {0, 2, 1}));
  EXPECT_EQ(Undo().getUndoDescription(), "Delete Audio File");
  EXPECT_EQ(Offsets(1), std::vector<double>{12.0});
  ASSERT_TRUE(Undo().undo());
  EXPECT_EQ(Offsets(1), (std::vector<double>{0.0, 4.0, 8.0, 12.0}));
  // The number of actions is compared as well as the name, since a refused removal that opened a
  // new transaction or added an action might not show in the name alone.
  const int steps = Undo().getNumActionsInCurrentTransaction();
  EXPECT_FALSE(controller_->RemoveEvents(1, {}));
  EXPECT_FALSE(controller_->RemoveEvents(0, {0}));
  EXPECT_EQ(Undo().getUndoDescription(), "Import Audio File");
  EXPECT_EQ(Undo().getNumActionsInCurrentTransaction(), steps);

  // The event at 4.0 would land at -6.0 and stops at 0.0 instead. The result is false although the
  // event moved: among these calls, true comes only from a move to another track.
  EXPECT_FALSE(controller_->MoveEvents(1, {1}, 1, -10.0)) << "within a track";
  EXPECT_EQ(Offsets(1), (std::vector<double>{0.0, 0.0, 8.0, 12.0}));
  EXPECT_EQ(Undo().getUndoDescription(), "Move Audio File");
  // From 12.0 and 0.0 the events arrive at 2.0 and, held at the start, 0.0.
  EXPECT_TRUE(controller_->MoveEvents(1, {3, 1}, 2, -10.0)) << "to another track";
  EXPECT_EQ(Offsets(1), (std::vector<double>{0.0, 8.0}));
  EXPECT_EQ(Offsets(2), (std::vector<double>{2.0, 0.0}));
  // One undo restores both tracks, so removing from one and adding to the other form a single
  // step.
  ASSERT_TRUE(Undo().undo());
  EXPECT_EQ(Offsets(1), (std::vector<double>{0.0, 0.0, 8.0, 12.0}));
  EXPECT_EQ(controller_->GetNumEvents(2), 0);
  EXPECT_FALSE(controller_->MoveEvents(1, {0}, 0, 1.0)) << "onto a singer track";
  EXPECT_EQ(Offsets(1), (std::vector<double>{0.0, 0.0, 8.0, 12.0}));

  // A repeated index names its event once.
  ASSERT_TRUE(controller_->RemoveEvents(1, {1, 1}));
  // Only one of the two events at 0.0 is gone. Acting on index 1 twice would have taken the event
  // at 8.0 as well.
  EXPECT_EQ(Offsets(1), (std::vector<double>{0.0, 8.0, 12.0}));
  ASSERT_TRUE(Undo().undo());
  EXPECT_FALSE(controller_->MoveEvents(1, {2, 2}, 1, 1.0));
  // 8.0 is shifted by 1.0 once, to 9.0 and not to 10.0.
  EXPECT_EQ(Offsets(1), (std::vector<double>{0.0, 0.0, 9.0, 12.0}));
  ASSERT_TRUE(Undo().undo());
  EXPECT_TRUE(controller_->MoveEvents(1, {2, 2}, 2, 1.0));
  EXPECT_EQ(Offsets(1), (std::vector<double>{0.0, 0.0, 12.0}));
  EXPECT_EQ(Offsets(2), std::vector<double>{9.0});
  ASSERT_TRUE(Undo().undo());

  ITrackControl::EventInfo info;
  info.path = "kept";
  info.offset = 3.0;
  // Track 0 holds no audio events and index 4 is one past the last of four. Both calls fail and
  // must leave the caller's struct as it was.
  EXPECT_FALSE(controller_->GetEventInfo(0, 0, info));
  EXPECT_FALSE(controller_->GetEventInfo(1, 4, info));
  EXPECT_EQ(info.path, "kept");
  EXPECT_EQ(info.offset, 3.0);
  // A singer track has no waveform to wait for, so it counts as loaded.
  EXPECT_TRUE(controller_->IsWaveformFullyLoaded(0, 0));
  EXPECT_DOUBLE_EQ(controller_->GetTrackTime(1), 12.1) << "latest offset plus the 0.1 s file";
}

TEST_F(TrackControlTest, MovingSelectedTracksRefusesBadDropPositions) {
  struct Case {
    int selected;  // -1: none
    // A gap between tracks, counted before the move: with three tracks 0 is in front of the first
    // and 3 behind the last, so -1 and 4 are refused.
    int drop;
    bool moved;
    std::vector<juce::String> names;
  };
  const std::vector<juce::String> start{"Audio1", "Audio2", "Audio3"};
  // Dropping track 1 at gap 1 leaves the order alone but still counts as a move and still records
  // an undo step.
  for (const Case& c : {Case{0, -1, false, start}, Case{0, 4, false, start}, Case{-1, 1, false, start},
                        Case{0, 3, true, {"Audio2", "Audio3", "Audio1"}}, Case{2, 0, true, {"Audio3", "Audio1", "Audio2"}},
                        Case{1, 1, true, start}}) {
    SCOPED_TRACE(juce::String(c.selected) + " to " + juce::String(c.drop));
    controller_->ResetAudioState();
    AddTracks({ITrackControl::AUDIO, ITrackControl::AUDIO, ITrackControl::AUDIO});
    Undo().clearUndoHistory();
    if (c.selected >= 0) controller_->SetSelected(c.selected, true);
    EXPECT_EQ(controller_->MoveSelectedTracks(c.drop), c.moved);
    EXPECT_EQ(Names(), c.names);
    EXPECT_EQ(Undo().canUndo(), c.moved);
    if (c.moved) {
      ASSERT_TRUE(Undo().undo());
      EXPECT_EQ(Names(), start);
    }
  }
}

TEST_F(TrackControlTest, DuplicateAndDeleteWorkOnTheSelection) {
  const std::string path = WriteSoundFile(temp_, "a.wav", 48000, 4800);
  AddTracks({ITrackControl::SINGER});
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::AUDIO, -1, path));
  Undo().clearUndoHistory();
  // With nothing selected this adds no track and records no step.
  controller_->CopySelectedTracks();
  EXPECT_EQ(controller_->GetNumTracks(), 2);
  EXPECT_FALSE(Undo().canUndo());

  controller_->SetSelected(1, true);
  controller_->CopySelectedTracks();
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Singer1", "Audio1", "Audio1_copy"}));
  EXPECT_EQ(controller_->GetNumEvents(2), 1);
  // The selection stayed on the source when it was copied, so this removes Audio1 and keeps the
  // copy.
  ASSERT_TRUE(controller_->DeleteSelectedTracks());
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Singer1", "Audio1_copy"}));
  EXPECT_EQ(Undo().getUndoDescription(), "Remove Track");
  ASSERT_TRUE(Undo().undo());
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Singer1", "Audio1", "Audio1_copy"}));
  // The track is back in its old place together with its event.
  EXPECT_EQ(controller_->GetNumEvents(1), 1);
}

TEST_F(TrackControlTest, EditingAFrozenTrackUnlocksItForGood) {
  AddTracks({ITrackControl::SINGER, ITrackControl::SINGER});
  Prepare();
  Sing(0, voice_);
  Sing(1, voice_);
  DispatchPendingMessages();
  // The total is the track's length in samples at 48000 Hz, with the fraction cut off.
  EXPECT_EQ(controller_->GetFreezeTotalSize(0),
            static_cast<std::uint64_t>(controller_->GetTrackTime(0) * 48000.0));
  EXPECT_GT(controller_->GetTrackTime(0), 0.0);
  controller_->StartFreezing(0);
  // Freezing goes on while messages are dispatched. That it has stopped does not prove it
  // succeeded, which is why the next line asserts the frozen state.
  DispatchMessagesUntil([&] { return !controller_->IsFreezing(0); });
  ASSERT_TRUE(controller_->IsFreezed(0));
  EXPECT_EQ(controller_->GetFreezeProgress(1), 0u);

  DWSingerWrapper& other = *controller_->GetSingerProcessor(1)->GetSinger();
  // A transaction of its own keeps this note apart from the one added below, so the later undo
  // takes back only the edit of the frozen track.
  Undo().beginNewTransaction("Add Note");
  ASSERT_TRUE(SongAccess::Of(other).note_track_.AddEvent(Note(9600, 960, "lo"), &Undo()));
  DispatchPendingMessages();
  EXPECT_TRUE(controller_->IsFreezed(0)) << "another track's edit";

  DWSingerWrapper& frozen = *controller_->GetSingerProcessor(0)->GetSinger();
  Undo().beginNewTransaction("Add Note");
  ASSERT_TRUE(SongAccess::Of(frozen).note_track_.AddEvent(Note(9600, 960, "lo"), &Undo()));
  DispatchPendingMessages();
  EXPECT_FALSE(controller_->IsFreezed(0));
  // The whole list is compared: exactly one unlock message, and nothing from the freezing or from
  // the edit of the other track.
  EXPECT_EQ(component_.commands, std::vector<int>{AudioController::TRACK_UNLOCKED_MESSAGE});
  ASSERT_TRUE(Undo().undo());
  DispatchPendingMessages();
  // Undo brings back the very notes that were frozen, but the track stays unlocked.
  EXPECT_FALSE(controller_->IsFreezed(0));
}

// A Standard MIDI File made by csvmidi: 100 bpm in 3/4, two quarter notes on track 2.
std::string WriteMidi(const TempDir& dir) {
  const std::string csv = (dir.Path() / "song.csv").string();
  const std::string mid = (dir.Path() / "song.mid").string();
  // The unnamed stream closes the file at the end of this statement, before csvmidi reads it. The
  // tempo is in microseconds per quarter note, so 600000 means 100 bpm, and the signature's 2 is a
  // power of two, giving a denominator of 4.
  std::ofstream(csv) << "0, 0, Header, 1, 2, 480\n"
                        "1, 0, Start_track\n1, 0, Tempo, 600000\n1, 0, Time_signature, 3, 2, 24, 8\n1, 0, End_track\n"
                        "2, 0, Start_track\n2, 0, Note_on_c, 0, 60, 100\n2, 480, Note_off_c, 0, 60, 0\n"
                        "2, 480, Note_on_c, 0, 62, 100\n2, 960, Note_off_c, 0, 62, 0\n2, 960, End_track\n"
                        "0, 0, End_of_file\n";
  // Needs csvmidi on the search path. EXPECT is used because ASSERT cannot return from a function
  // that has a result, so a failure shows up again when the file is read.
  EXPECT_EQ(std::system(("csvmidi '" + csv + "' '" + mid + "'").c_str()), 0);
  return mid;
}

std::string WriteMusicXml(const TempDir& dir) {
  const std::string path = (dir.Path() / "song.musicxml").string();
  // With one division per quarter, a duration of 2 is a half note; the two notes fill the 4/4 bar.
  // Only the first has a lyric.
  std::ofstream(path)
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>"
         "<score-part id=\"P1\"><part-name>V</part-name></score-part></part-list><part id=\"P1\">"
         "<measure number=\"1\"><attributes><divisions>1</divisions><key><fifths>0</fifths><mode>major</mode></key>"
         "<time><beats>4</beats><beat-type>4</beat-type></time></attributes>"
         "<direction><sound tempo=\"90\"/></direction>"
         "<note><pitch><step>C</step><octave>4</octave></pitch><duration>2</duration>"
         "<lyric><syllabic>single</syllabic><text>la</text></lyric></note>"
         "<note><pitch><step>E</step><octave>4</octave></pitch><duration>2</duration></note>"
         "</measure></part></score-partwise>\n";
  return path;
}

// Flattens a song to one line for comparing: notes as clock:duration, then tempo marks as
// clock:bpm with one decimal, for example "0:960 tempo 0:120.0".
juce::String NotesAndTempo(AudioController& controller, int index) {
  juce::StringArray parts;
  for (const juce::ValueTree& note : SongAccess::Of(*controller.GetSingerProcessor(index)->GetSinger()).note_track_.events_) {
    parts.add(note[ATTRIBUTE_CLOCK].toString() + ":" + note[ATTRIBUTE_DURATION].toString());
  }
  for (const juce::ValueTree& mark : controller.GetTempoTrack().events_) {
    parts.add("tempo " + mark[ATTRIBUTE_CLOCK].toString() + ":" + juce::String(static_cast<double>(mark[ATTRIBUTE_TEMPO]), 1));
  }
  return parts.joinIntoString(" ");
}

TEST_F(TrackControlTest, SongLoadsFillTheSingerTrackInOneStep) {
  AddTracks({ITrackControl::SINGER, ITrackControl::AUDIO});
  // Gives the track a song to be replaced; its notes at 3840 and 4800 must come back after each
  // undo.
  Sing(0, voice_);
  DispatchPendingMessages();

  juce::MidiFile file;
  juce::FileInputStream stream(juce::File(WriteMidi(temp_)));
  ASSERT_TRUE(file.readFrom(stream));
  juce::MidiMessageSequence tempo;
  juce::MidiMessageSequence signatures;
  file.findAllTempoEvents(tempo);
  file.findAllTimeSigEvents(signatures);
  // Track indices count from 0, so getTrack(1) is the one with the notes. Tempo and signature sit
  // in the other track and are passed on their own. With 480 ticks to the quarter, a note of 480
  // ticks becomes 960 clocks.
  const auto loadMidi = [&](int index, bool keepMarks) {
    return controller_->LoadMidi(index, file.getTrack(1), tempo, signatures, file.getTimeFormat(), 0, keepMarks,
                                 false, "a");
  };
  const std::string xml = WriteMusicXml(temp_);

  struct Case {
    const char* name;
    std::function<bool(int, bool)> load;
    // What NotesAndTempo gives when the song's own marks are kept, and below it when the file's
    // marks replace them. One 4/4 bar is 3840 clocks, which is why the MusicXML notes start there.
    const char* kept;
    const char* replaced;
  };
  const std::vector<Case> cases{
      {"MIDI", loadMidi, "0:960 960:960 tempo 0:120.0", "0:960 960:960 tempo 0:100.0"},
      {"MusicXML", [&](int index, bool keep) { return controller_->LoadXml(index, xml, keep, false, ""); },
       // The score starts in its first bar, which no song sings: it comes one bar later.
       "3840:1920 5760:1920 tempo 0:120.0", "3840:1920 5760:1920 tempo 0:90.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool keepMarks : {true, false}) {
      controller_->GetTempoTrack().Clear(nullptr);
      Undo().clearUndoHistory();
      ASSERT_TRUE(c.load(0, keepMarks));
      // The notes are the same either way; only the tempo shows whether the file's marks were
      // taken.
      EXPECT_EQ(NotesAndTempo(*controller_, 0), keepMarks ? c.kept : c.replaced);
      ASSERT_TRUE(Undo().undo());
      EXPECT_FALSE(Undo().canUndo()) << "one step";
      EXPECT_EQ(NotesAndTempo(*controller_, 0), "3840:960 4800:960 tempo 0:120.0");
    }
    EXPECT_FALSE(c.load(1, true)) << "an audio track";
  }
  bool replaced = true;
  EXPECT_FALSE(controller_->LoadDwsprj(1, juce::ValueTree(TAG_PLUGIN_ROOT), true, replaced));
}

TEST_F(TrackControlTest, MeasureAndSnapQueriesFollowTheSharedMarks) {
  TempoTrack& tempo = controller_->GetTempoTrack();
  TimeSignatureTrack& signatures = controller_->GetTimeSignatureTrack();
  struct Snap {
    double pixelsPerSecond;
    double offset;
  };
  for (const Snap& s : {Snap{10, -0.3}, Snap{100, -0.05}, Snap{300, 0.0}, Snap{0, 0.0}}) {
    // The result is the shift to add to the time: 1.3 s goes to 1.0 at 10 px per second and to
    // 1.25 at 100. At 300 it stays, and a scale of zero gives no shift.
    EXPECT_NEAR(controller_->GetSnappedTimeOffset(1.3, s.pixelsPerSecond), s.offset, 1e-9) << s.pixelsPerSecond;
  }
  struct Measure {
    double bpm;
    int beats;
    int beatType;
    double seconds;
    double length;
  };
  // At 120 bpm three quarters of 0.5 s make 1.5 s; at 60 bpm six eighths of 0.5 s make 3 s. A time
  // before the start gives 1 s, not the 2 s of a 4/4 measure.
  for (const Measure& m : {Measure{120, 3, 4, 0.0, 1.5}, Measure{60, 6, 8, 2.0, 3.0}, Measure{120, 4, 4, -1.0, 1.0}}) {
    ASSERT_TRUE(tempo.AddEvent(TempoTrack::CreateTempoMark(0, m.bpm), nullptr));
    ASSERT_TRUE(signatures.AddEvent(TimeSignatureTrack::CreateBeatMark(0, static_cast<unsigned long>(m.beats),
                                                                       static_cast<unsigned long>(m.beatType)),
                                    nullptr));
    EXPECT_DOUBLE_EQ(controller_->GetMeasureLength(m.seconds), m.length) << m.beats << "/" << m.beatType;
  }
}

TEST_F(TrackControlTest, TrackEventsPaintNotesAndNothingForUnscalableViews) {
  AddTracks({ITrackControl::SINGER});
  Sing(0, voice_);
  const auto paint = [&](juce::Rectangle<int> area, double start, double end) {
    juce::Image image(juce::Image::RGB, 100, 50, true);
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    controller_->DrawTrackEvent(0, g, area, start, end, 0);
    // There is no track 5, so this call must add nothing to the picture.
    controller_->DrawTrackEvent(5, g, area, start, end, 0);
    // Copies of a juce::Image share their pixels, so the returned image holds what was drawn
    // through g.
    return image;
  };
  // Notes of pitch 60 at 2-2.5 s and 2.5-3 s: one line at y 21.5 from x 50 to 75 in a 4 s view.
  const juce::Image painted = paint({0, 0, 100, 50}, 0.0, 4.0);
  EXPECT_GT(painted.getPixelAt(60, 21).getBrightness(), 0.0f);
  EXPECT_EQ(painted.getPixelAt(40, 21).getBrightness(), 0.0f);
  EXPECT_EQ(painted.getPixelAt(80, 21).getBrightness(), 0.0f);
  // A view without width and one without duration have no scale, so the row that held the notes
  // must stay black.
  for (const juce::Image& image : {paint({0, 0, 0, 50}, 0.0, 4.0), paint({0, 0, 100, 50}, 4.0, 4.0)}) {
    for (int x = 0; x < 100; ++x) EXPECT_EQ(image.getPixelAt(x, 21).getBrightness(), 0.0f);
  }

  // The grid in the shared marks (4/4 at 120 bpm): measure lines every 2 s, beats every 0.5 s, in the ruler's lower
  // part only for beats.
  juce::Image ruler(juce::Image::RGB, 100, 20, true);
  {
    juce::Graphics g(ruler);
    g.setColour(juce::Colours::white);
    controller_->DrawMeasureGrid(g, {0.0f, 0.0f, 100.0f, 20.0f}, 0.0, 4.0);
  }
  EXPECT_GT(ruler.getPixelAt(50, 2).getBrightness(), 0.0f) << "measure 2";
  // The beat at 2.5 s lies at x 62.5. Its line starts at 70 % of the height, y 14, so row 2 is
  // empty and row 18 is painted.
  EXPECT_EQ(ruler.getPixelAt(62, 2).getBrightness(), 0.0f);
  EXPECT_GT(ruler.getPixelAt(62, 18).getBrightness(), 0.0f) << "a beat";
}

}  // namespace
}  // namespace dwtest
