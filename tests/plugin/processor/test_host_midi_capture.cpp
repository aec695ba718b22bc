/*
 * Checks how MIDI that a host plays during a recording becomes notes of the song. The path has two
 * halves: a block call turns host positions and MIDI into queued records, and a later feed on the
 * message thread hands them to the score loader, from which a commit merges them into the song.
 * The first tests take the tick arithmetic and the queue alone, with a loader of their own. The
 * later ones drive a whole processor through its audio blocks and check the order of commit,
 * editor notice and undo, and a commit made while another thread sends blocks.
 */
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/document/singer_tags.h"
#include "plugin/processor/host_midi_capture.h"
#include "tests/plugin/processor/plugin_processor_rig.h"
#include "tests/support/dw_gate.h"
#include "tests/support/dw_plugin_status_fixtures.h"

namespace dwtest {
namespace {

// "clock:duration:number:lyric" of each note.
std::string NotesOf(const NoteTrack& track) {
  std::string text;
  for (const juce::ValueTree& note : track.events_) {
    if (!text.empty()) text += ",";
    // Step plus twelve per octave comes out 12 below the MIDI key: key 60 reads back as 48 and key
    // 62 as 50 in the strings expected below.
    const int number = static_cast<int>(note[ATTRIBUTE_PITCH_STEP]) + 12 * static_cast<int>(note[ATTRIBUTE_PITCH_OCTAVE]);
    text += note[ATTRIBUTE_CLOCK].toString().toStdString() + ":" + note[ATTRIBUTE_DURATION].toString().toStdString() +
            ":" + std::to_string(number) + ":" + note[ATTRIBUTE_LYRIC].toString().toStdString();
  }
  return text;
}

// "clock:beats/type" of each time signature.
std::string BeatsOf(const TimeSignatureTrack& track) {
  std::string text;
  for (const juce::ValueTree& mark : track.events_) {
    if (!text.empty()) text += ",";
    text += mark[ATTRIBUTE_CLOCK].toString().toStdString() + ":" + mark[ATTRIBUTE_BEATS].toString().toStdString() +
            "/" + mark[ATTRIBUTE_BEAT_TYPE].toString().toStdString();
  }
  return text;
}

// A playing host position; parts left out when empty.
juce::AudioPlayHead::PositionInfo Host(std::optional<double> quarters, std::optional<double> tempo,
                                       bool signature = true) {
  juce::AudioPlayHead::PositionInfo info;
  info.setIsPlaying(true);
  if (quarters) info.setPpqPosition(*quarters);
  if (tempo) info.setBpm(*tempo);
  // The 3/4 differs from the song's own 4/4, so a signature taken from the host shows up in the
  // loader's track.
  if (signature) info.setTimeSignature(juce::AudioPlayHead::TimeSignature{3, 4});
  return info;
}

// Offsets are in samples from the block's start. Events at one offset keep the order in which they
// are listed, as juce::MidiBuffer inserts a new event after those of the same time.
juce::MidiBuffer HostMidi(std::initializer_list<std::pair<juce::MidiMessage, int>> events) {
  juce::MidiBuffer midi;
  for (const auto& [message, offset] : events) midi.addEvent(message, offset);
  return midi;
}

juce::MidiMessage On(int channel, int key, int velocity = 100) {
  return juce::MidiMessage::noteOn(channel, key, static_cast<juce::uint8>(velocity));
}
juce::MidiMessage Off(int channel, int key) { return juce::MidiMessage::noteOff(channel, key); }

TEST(HostMidiCaptureTicks, BlocksStartOnTheFortyTickGridAndEventsFollowTheirOffset) {
  // A quarter is 960 ticks and the result is the nearest multiple of 40: 7.99 quarters is 7670.4
  // and gives 7680. Halves go away from zero, so 60 ticks give 80 and -60 give -80. Ten million
  // quarters would be 9.6e9 ticks, beyond an int, and give no tick.
  const std::pair<double, std::optional<int>> blocks[] = {
      {7.99, 7680}, {0.0, 0}, {0.0625, 80}, {-0.0625, -80}, {0.02, 0}, {1e7, std::nullopt}, {-1e7, std::nullopt}};
  for (const auto& [quarters, tick] : blocks) {
    SCOPED_TRACE(quarters);
    EXPECT_EQ(CaptureBlockTick(quarters), tick);
  }
  struct Case {
    double quarters;
    int offset;
    double rate;
    double tempo;
    std::optional<int> tick;
  };
  // Unlike a block's start, an event is rounded to the single tick, not to the grid: 48 samples at
  // 48000 and tempo 60 are 0.96 ticks and give 1. In the first case half a second at 120 adds 960
  // ticks to the 960 of quarter 1. Rate 0 gives no tick, and neither do 3e6 quarters, whose 2.88e9
  // ticks exceed an int.
  const Case events[] = {
      {1.0, 24000, 48000, 120, 1920}, {1.0, 0, 48000, 120, 960}, {0.0, 48, 48000, 60, 1},
      {0.0, 100, 0.0, 120, std::nullopt}, {3e6, 0, 48000, 120, std::nullopt},
  };
  for (const Case& c : events) {
    SCOPED_TRACE(c.quarters);
    EXPECT_EQ(CaptureEventTick(c.quarters, c.offset, c.rate, c.tempo), c.tick);
  }
}

class HostMidiCaptureQueue : public testing::Test {
 protected:
  void SetUp() override { loader_.Initialize(40, true, true, false, "x"); }
  void TearDown() override { DispatchPendingMessages(); }

  // The score stands before the loader because members are built in this order and the loader's
  // initializer uses it.
  Score score_;
  ScoreLoader loader_{score_};
  HostMidiCapture capture_;
};

TEST_F(HostMidiCaptureQueue, RecordsReachTheLoaderInOrderOnlyWhenFed) {
  // Key 62 opens half a second in, at 7670.4 + 960, so at tick 8630, and ends at 9590. The
  // note-off for 60 in between must not close it, since 62 is the open key by then. The replaced
  // 60 leaves no note at all.
  capture_.CaptureBlock(Host(7.99, 120), 48000,
                        HostMidi({{On(3, 60), 0},
                              {juce::MidiMessage::controllerEvent(1, 7, 100), 10},
                              {On(5, 62), 24000},  // replaces the open 60: the capture is monophonic
                              {Off(1, 60), 36000},
                              {On(1, 62, 0), 48000}}));  // velocity 0 closes, whatever the channel
  // INT_MAX is the clock of a loader that has not yet been given a capture start.
  EXPECT_EQ(loader_.capture_clock_, INT_MAX) << "the audio thread leaves the loader alone";
  EXPECT_TRUE(capture_.HasRecords()) << "waiting for the message thread's poll";
  // Feed returns how many records were lost to a full queue, not how many it handed over, so 0 is
  // the good result here.
  EXPECT_EQ(capture_.Feed(loader_, SingerConstants::ENGLISH), 0u);
  EXPECT_FALSE(capture_.HasRecords());
  EXPECT_EQ(loader_.capture_clock_, 7680);
  EXPECT_EQ(BeatsOf(loader_.time_signature_track_), "0:4/4,7680:3/4") << "the song's 4/4, then the host's 3/4";
  // 7.99 quarters is tick 7670.4; an offset of one second at 120 adds 1920 ticks.
  EXPECT_EQ(NotesOf(loader_.note_track_), "8630:960:50:x");
  EXPECT_EQ(capture_.Feed(loader_, SingerConstants::ENGLISH), 0u);
  EXPECT_EQ(NotesOf(loader_.note_track_), "8630:960:50:x") << "a record is fed once";
}

TEST_F(HostMidiCaptureQueue, WhatTheHostLeavesOutIsNotCaptured) {
  struct Case {
    const char* name;
    juce::AudioPlayHead::PositionInfo position;
    double rate;
    int block;  // the capture start after the feed
    const char* notes;
  };
  // A block mark needs tempo, position and signature together, and a position not before the
  // start; otherwise the clock stays INT_MAX. Notes do without the signature, and a block at -960
  // ticks still yields a note at -960 + 960 = 0. Without a rate the sample offsets have no tick,
  // but the block's own start does.
  const Case cases[] = {
      {"everything", Host(1, 120), 48000, 960, "1920:960:48:x"},
      {"no tempo", Host(1, std::nullopt), 48000, INT_MAX, ""},
      {"no position in quarters", Host(std::nullopt, 120), 48000, INT_MAX, ""},
      {"no time signature: notes only", Host(1, 120, false), 48000, INT_MAX, "1920:960:48:x"},
      {"a position before the start: notes only", Host(-1, 120), 48000, INT_MAX, "0:960:48:x"},
      {"rate 0: marks only", Host(1, 120), 0.0, 960, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting the loader afresh clears the notes and the capture clock of the case before, while
    // the capture itself is shared by the cases.
    loader_.Initialize(40, true, true, false, "x");
    // Half a second and a second into the block: 960 and 1920 ticks at 120.
    capture_.CaptureBlock(c.position, c.rate, HostMidi({{On(1, 60), 24000}, {Off(1, 60), 48000}}));
    capture_.Feed(loader_, SingerConstants::ENGLISH);
    EXPECT_EQ(loader_.capture_clock_, c.block);
    EXPECT_EQ(NotesOf(loader_.note_track_), c.notes);
  }
}

TEST_F(HostMidiCaptureQueue, AFullQueueDropsTheRestAndSaysHowMany) {
  juce::MidiBuffer midi;
  const int events = HostMidiCapture::CAPACITY + 100;
  for (int i = 0; i < events; ++i) midi.addEvent(On(1, 60), 0);
  capture_.CaptureBlock(Host(0, 120), 48000, midi);
  // The block record and every note-on were offered; the queue keeps one slot free.
  const std::size_t kept = HostMidiCapture::CAPACITY - 1;
  // With the block record, CAPACITY + 101 records were offered and CAPACITY - 1 kept, so 102 are
  // reported lost.
  EXPECT_EQ(capture_.Feed(loader_, SingerConstants::ENGLISH), static_cast<std::size_t>(events + 1) - kept);
  // Reporting the loss also resets the count.
  EXPECT_EQ(capture_.Feed(loader_, SingerConstants::ENGLISH), 0u);
  // The kept note-ons leave key 60 open from tick 0 across the feeds, so this note-off at quarter
  // 1 closes it with a length of 960.
  capture_.CaptureBlock(Host(1, 120), 48000, HostMidi({{Off(1, 60), 0}}));
  capture_.Feed(loader_, SingerConstants::ENGLISH);
  EXPECT_EQ(NotesOf(loader_.note_track_), "0:960:48:x") << "the queue works on after an overflow";
}

// An editor that, like the real one, handles the play-state command later on the message thread and notes
// the song's notes at that moment.
class RelayingEditor : public ProcessorCommandIDListener {
 public:
  explicit RelayingEditor(Score& score) : score_(score) {}
  void CommandRecieved(ProcessorCommandIDs::CommandID id) override {
    if (id != ProcessorCommandIDs::UPDATE_PLAY_STATE) return;
    // The callback holds a bare pointer to this editor, so a test must dispatch the pending
    // messages before the editor goes out of scope.
    juce::MessageManager::callAsync([this] { notes_at_play_state.push_back(NotesOf(score_.note_track_)); });
  }
  std::vector<std::string> notes_at_play_state;

 private:
  Score& score_;
};

class PluginCapture : public PluginProcessorTest {
 protected:
  // A singing processor whose capture is armed: grid 40, tempo and notes, lyric "x".
  void MakeArmed() {
    // The song this gives already holds "la" at 3840 and "li" at 4800, which the tests expect to
    // find beside the captured notes.
    MakeSinging();
    singer_->GetScoreLoader().Initialize(40, true, true, false, "x");
    SetTransportState(processor_->GetPluginStatus(), PluginStatus::HOST_RECORDING);
  }

  void Block(const juce::AudioPlayHead::PositionInfo& position, const juce::MidiBuffer& midi) {
    play_head_.position = position;
    buffer_.setSize(2, 512);
    // processBlock takes its MIDI by non-const reference, so it gets a copy. Offsets may lie
    // beyond the 512 samples of the buffer: the tests use 12000 to put a whole note of 480 ticks
    // into one block.
    juce::MidiBuffer events = midi;
    processor_->processBlock(buffer_, events);
  }

  std::int64_t State() { return processor_->GetPluginStatus().GetTransportState(); }
};

TEST_F(PluginCapture, TheHostsStopCommitsBeforeTheEditorHearsOfIt) {
  MakeArmed();
  RelayingEditor editor(singer_->GetScore());
  processor_->AddCommandListener(&editor);
  Block(Host(0, 120), HostMidi({{On(1, 60), 0}}));
  Block(Host(0.5, 120), HostMidi({{Off(1, 60), 0}, {On(1, 64), 100}}));  // 64 is still open at the stop
  EXPECT_EQ(State(), PluginStatus::HOST_RECORDING);
  juce::AudioPlayHead::PositionInfo stopped = Host(1, 120);
  stopped.setIsPlaying(false);
  Block(stopped, {});
  // The transport state changes within the block itself, ahead of the commit, which waits for the
  // message thread.
  EXPECT_EQ(State(), PluginStatus::STOPPED);
  const std::string before = NotesOf(singer_->GetScore().note_track_);
  EXPECT_EQ(before, "3840:960:60:la,4800:960:60:li") << "the audio thread does not edit the song";

  // The editor's poll right after the block: the editor still handles the stop only after the commit.
  processor_->DeliverPublishedCommands();
  DispatchPendingMessages();
  processor_->RemoveCommandListener(&editor);
  // Key 60 ran from quarter 0 to 0.5, hence 480 ticks. Key 64 never got its note-off and is left
  // out.
  const std::string merged = "0:480:48:x,3840:960:60:la,4800:960:60:li";
  EXPECT_EQ(NotesOf(singer_->GetScore().note_track_), merged);
  EXPECT_EQ(editor.notes_at_play_state, std::vector<std::string>{merged});
  EXPECT_EQ(singer_->undo_manager_->getUndoDescription(), "Transfer MIDI");
  // One undo must take back the whole transfer, leaving the song's own notes as they were.
  ASSERT_TRUE(singer_->undo_manager_->undo());
  EXPECT_EQ(NotesOf(singer_->GetScore().note_track_), before);
}

TEST_F(PluginCapture, BlocksAfterTheCaptureEndedAreDropped) {
  MakeArmed();
  Block(Host(0, 120), HostMidi({{On(1, 60), 0}, {Off(1, 60), 12000}}));
  processor_->CommitCapture();
  EXPECT_EQ(NotesOf(singer_->GetScore().note_track_), "0:480:48:x,3840:960:60:la,4800:960:60:li");
  // A block the audio thread began before the editor ended the capture.
  Block(Host(1, 120), HostMidi({{On(1, 62), 0}, {Off(1, 62), 12000}}));
  {
    SetTransportState(processor_->GetPluginStatus(), PluginStatus::HOST_PLAYING);
  }
  processor_->DeliverPublishedCommands();
  // The loader keeps the committed note; had the late block been fed, key 62 would stand here too,
  // as 960:480:50:x.
  EXPECT_EQ(NotesOf(singer_->GetScoreLoader().note_track_), "0:480:48:x");
}

// The commit may fall between any two blocks after the sixteenth, so only the first sixteen are
// sure to be in the song and only they are checked.
TEST_F(PluginCapture, AToolBarCommitWhileBlocksArriveLosesNothingQueuedBeforeIt) {
  MakeArmed();
  constexpr int BLOCKS = 64;
  constexpr int BEFORE_COMMIT = 16;
  Gate queued;
  std::thread audio([&] {
    for (int i = 0; i < BLOCKS; ++i) {
      // As a host calls a processor: under its callback lock, and not while processing is suspended.
      const juce::ScopedLock lock(processor_->getCallbackLock());
      if (processor_->isSuspended()) continue;
      Block(Host(i * 0.5, 120), HostMidi({{On(1, 60), 0}, {Off(1, 60), 256}}));
      // Opened after the block has returned, so its records are already queued when the commit
      // starts.
      if (i + 1 == BEFORE_COMMIT) queued.Open();
    }
  });
  queued.Wait();
  processor_->CommitCapture();
  // The thread uses locals by reference and must end before any assertion below can leave the
  // test.
  audio.join();
  // Each ten-tick note became one grid long at its block's start.
  const juce::ValueTree& notes = singer_->GetScore().note_track_.events_;
  for (int i = 0; i < BEFORE_COMMIT; ++i) {
    SCOPED_TRACE(i);
    // Blocks lie half a quarter, 480 ticks, apart. Blocks 8 and 10 start at 3840 and 4800, where
    // the song's own notes of 960 ticks stood, so a length of 40 there shows that the captured
    // note took their place.
    const juce::ValueTree note = notes.getChildWithProperty(ATTRIBUTE_CLOCK, i * 480);
    ASSERT_TRUE(note.isValid());
    EXPECT_EQ(static_cast<int>(note[ATTRIBUTE_DURATION]), 40);
  }
}

}  // namespace
}  // namespace dwtest
