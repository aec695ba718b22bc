/*
 * Checks what the audio thread relies on when it plays a track: its calls are noexcept, a block
 * keeps one published state from start to end, and a frozen block neither allocates nor takes a
 * blocking lock. Changes to the singer's fields publish a new SingerPlayableState through
 * PlayableStateExchange; a block reads it through a Reading, and replaced states are freed by a
 * later Collect or poll once no reading is open. The compile-time checks come first, then the
 * exchange alone, then whole blocks through SingerTrackRuntime over the fake engine.
 */
#include "app/track/singer_track_player.h"

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/track/piano_keys_audio_source.h"
#include "app/track/processor_command_ids.h"
#include "app/track/singer_track_runtime.h"
#include "app/wrapper/audio_thread_block_renderer.h"
#include "app/wrapper/plugin_status.h"
#include "app/wrapper/singer_playable_state.h"
#include "tests/app/wrapper/singer_test_rig.h"
#include "tests/support/dw_fake_engine.h"
#include "tests/support/dw_lock_counter.h"
#include "tests/support/dw_scripted_play_head.h"
#include "tests/support/dw_frozen_feed.h"

using Buffer = juce::AudioBuffer<float>;

// Stand-ins for the calls' arguments, named only where nothing is evaluated.
namespace player_test {
// These have no definition, which is fine inside noexcept(...) because its operand is not
// evaluated; a real call would fail to link. They are noexcept themselves because the operator
// judges the whole expression, and a helper that might throw would make every check below fail.
SingerTrackPlayer& Player() noexcept;
AudioThreadBlockRenderer& Renderer() noexcept;
Buffer& AnyBuffer() noexcept;
std::vector<double>& AnySamples() noexcept;
AudioThreadBlockRenderer::Problems& AnyProblems() noexcept;
}  // namespace player_test

namespace {

using player_test::AnyBuffer;
using player_test::AnyProblems;
using player_test::AnySamples;
using player_test::Player;
using player_test::Renderer;

// The audio thread's classes never throw into a host: every call a block makes is noexcept.

static_assert(std::is_nothrow_constructible_v<SingerTrackPlayer, PluginStatus&, ProcessorCommandIDBroadcaster&,
                                              PianoKeysAudioSource&, const SingerTrackPlayer::KeepRecord&>);
static_assert(noexcept(Player().Attach(nullptr, nullptr)));
static_assert(noexcept(Player().Prepare(512)));
static_assert(noexcept(Player().RenderSung(AnyBuffer(), 48000.0, true, nullptr, false)));
static_assert(noexcept(Player().PlayAtPlayHead(AnyBuffer(), nullptr, 48000.0, true)));
static_assert(noexcept(Player().PlayPreview(AnyBuffer())));
static_assert(noexcept(Player().ReleasePreviewKeys()));
static_assert(noexcept(Player().NotePlayStarted()));
static_assert(noexcept(Player().TakePlayStarted()));
static_assert(noexcept(Player().PublishPosition(true, true)));
static_assert(noexcept(Player().UpdatePositionInfo(nullptr)));
static_assert(noexcept(Player().SingsFromHostAudio()));

// The temporary SingerPlayableState{} is part of the judged expression, so its default
// construction must not throw either.
static_assert(noexcept(Renderer().Render(SingerPlayableState{}, 0, 512, 48000.0, true, AnySamples())));
static_assert(noexcept(Renderer().RenderWithHost(SingerPlayableState{}, 0, 512, 48000.0, true, AnySamples(),
                                                 AnySamples())));
static_assert(noexcept(Renderer().ReadFrozen(0, 512, true, AnySamples())));
static_assert(noexcept(Renderer().ResetPlayback()));
static_assert(noexcept(Renderer().ResetExcitationAnalysis()));
static_assert(noexcept(Renderer().PlayPosition()));
static_assert(noexcept(Renderer().TakeSongEndAsked()));
static_assert(noexcept(Renderer().TakeProblems(AnyProblems())));
// A block opens and closes a Reading on the audio thread, so both ends are held to the same rule
// as the calls above.
static_assert(std::is_nothrow_constructible_v<PlayableStateExchange::Reading, const PlayableStateExchange&>);
static_assert(std::is_nothrow_destructible_v<PlayableStateExchange::Reading>);

// The song end serves as a label here: it tells the published states apart when they are read
// back.
SingerPlayableState WithSongEnd(std::uint64_t samples) {
  SingerPlayableState state;
  state.song_end_samples = samples;
  state.song_end_valid = true;
  return state;
}

TEST(PlayableStateExchange, AReadingKeepsItsStateAndTheReplacedOneGoesOnlyOnceNoReadingHoldsIt) {
  PlayableStateExchange exchange;
  exchange.Publish(WithSongEnd(1));
  EXPECT_EQ(exchange.RetiredCount(), 0u) << "the first state goes at once when no one reads";
  // The two latches fix the order: the reader holds state 1 before anything is replaced, and it
  // looks at that state only after both publishes and the collection.
  std::latch reading(1);
  std::latch published(1);
  std::uint64_t seenDuring = 0;
  std::uint64_t seenAfter = 0;
  std::thread block([&] {
    {
      const PlayableStateExchange::Reading state(exchange);
      reading.count_down();
      published.wait();
      seenDuring = state->song_end_samples;
    }
    // The inner scope has closed the first Reading by now, so this one picks up the latest state.
    const PlayableStateExchange::Reading next(exchange);
    seenAfter = next->song_end_samples;
  });
  reading.wait();
  exchange.Publish(WithSongEnd(2));
  // State 2 is replaced without having been read. It is retired all the same, since the exchange
  // keeps every replaced state while a reading is open, which gives the two counted below.
  exchange.Publish(WithSongEnd(3));
  exchange.Collect();
  EXPECT_EQ(exchange.RetiredCount(), 2u) << "a reader may hold either replaced state";
  published.count_down();
  block.join();
  EXPECT_EQ(seenDuring, 1u);
  EXPECT_EQ(seenAfter, 3u);
  // With the reader gone both retired states can be freed. State 3 is the current one and stays
  // readable.
  exchange.Collect();
  EXPECT_EQ(exchange.RetiredCount(), 0u);
  const PlayableStateExchange::Reading latest(exchange);
  EXPECT_EQ(latest->song_end_samples, 3u);
}

// A track over the fake engine with its synthesis lock in reach.
class PlayerSinger : public dwtest::TestSinger {
 public:
  using TestSinger::TestSinger;
  using Singer::synthesis_lock_;
};

class SingerTrackPlayerTest : public testing::Test {
 protected:
  void SetUp() override {
    dwtest::FakeEngine::Get().Reset();
    ASSERT_TRUE(singer_.GetScore().note_track_.AddEvent(dwtest::Note(3840, 960, "la"), nullptr));
    dwtest::SingFakeScore(singer_);
    ASSERT_TRUE(singer_.UpdateEndTimeCache());
    runtime_.SetSinger(&singer_);
    runtime_.GetPlayer().Prepare(BLOCK);
    head_.Set(true, 0);
  }
  void TearDown() override { runtime_.ReleaseSinger(); }

  // One block that follows the play head, on this thread; whether anything was sung.
  bool Block(bool realtime = false) {
    // The last argument keeps the memory already allocated, so only the first block of a test
    // allocates here, which the allocation check further down depends on. Nothing clears the
    // buffer, so a silent result means that the player itself left silence.
    buffer_.setSize(2, BLOCK, false, false, true);
    runtime_.PlayAtPlayHead(buffer_, &head_, 48000.0, realtime);
    return buffer_.getMagnitude(0, 0, BLOCK) > 0.0f;
  }

  static constexpr int BLOCK = 512;
  std::unique_ptr<SentryWrapper> reporter_;
  PlayerSinger singer_{reporter_};
  PluginStatus status_{false};
  ProcessorCommandIDBroadcaster notices_;
  // Takes references to the reporter, the status and the notices, so it has to be declared after
  // them: members are built in this order and destroyed in reverse.
  SingerTrackRuntime runtime_{reporter_, status_, notices_};
  dwtest::ScriptedPlayHead head_;
  Buffer buffer_;
};

TEST_F(SingerTrackPlayerTest, AChangePublishedWhileABlockRunsReachesTheNextBlockAndItsOldStateGoesAfterIt) {
  const PlayableStateExchange& states = singer_.GetPlayableStates();
  // Holding the engine's lock stops the block between reading its state and singing. The lock
  // belongs to the thread that entered it, so this thread must also leave it.
  singer_.synthesis_lock_.enter();
  bool sangDuring = false;
  std::thread audio([&] { sangDuring = Block(); });
  // The block reads its state before it waits for the engine.
  while (!states.IsBeingRead()) std::this_thread::yield();
  // The voice check starts: no block sings until it ends.
  singer_.is_checking_voice_hash_ = true;
  // Gives the track its chance to free the replaced state, which it must not take while the block
  // is running.
  runtime_.PollAudioThreadState();
  EXPECT_EQ(states.RetiredCount(), 1u) << "the running block still reads the state it started with";
  singer_.synthesis_lock_.exit();
  audio.join();
  EXPECT_TRUE(sangDuring) << "the block kept the state with the voice ready";
  runtime_.PollAudioThreadState();
  EXPECT_EQ(states.RetiredCount(), 0u);
  // Goes on exactly one block after the first, so the voice check is the only reason for silence.
  head_.Set(true, BLOCK);
  EXPECT_FALSE(Block()) << "the next block reads the voice check";
  singer_.is_checking_voice_hash_ = false;
  head_.Set(true, 2 * BLOCK);
  EXPECT_TRUE(Block());
}

TEST_F(SingerTrackPlayerTest, BlocksReadWhatTheTrackPublishedLast) {
  struct Case {
    const char* name;
    // Captureless lambdas convert to this plain function pointer; the singer to change is passed
    // in.
    void (*change)(PlayerSinger&);
    bool sings;
  };
  const Case cases[] = {
      {"as loaded", [](PlayerSinger&) {}, true},
      {"voice check running", [](PlayerSinger& s) { s.is_checking_voice_hash_ = true; }, false},
      {"no analyser", [](PlayerSinger& s) { s.is_analyzer_valid_ = false; }, false},
      {"freezing", [](PlayerSinger& s) { s.freeze_state_ = 1; }, false},
      {"exporting", [](PlayerSinger& s) { s.is_rendering_to_file_ = true; }, false},
  };
  std::int64_t at = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(singer_);
    head_.Set(true, at);
    EXPECT_EQ(Block(), c.sings);
    // Resets all four fields whichever one the case touched, so no case inherits the silence of
    // the one before.
    singer_.is_checking_voice_hash_ = false;
    singer_.is_analyzer_valid_ = true;
    singer_.freeze_state_ = 0;
    singer_.is_rendering_to_file_ = false;
    // The blocks follow one another at 0, 512, 1024 and so on, as in running playback.
    at += BLOCK;
  }
}

TEST_F(SingerTrackPlayerTest, AFrozenRealTimeBlockRightAfterAChangeAllocatesAndWaitsForNothing) {
  struct Case {
    const char* name;
    void (*change)(PlayerSinger&);
  };
  // The order matters, because nothing is reset between cases: the last one ends the voice check
  // that the third began, and the song end stays stale from the second on.
  const Case cases[] = {
      {"a later song end", [](PlayerSinger& s) { s.end_time_ = s.end_time_ + 1.0; }},
      {"a stale song end", [](PlayerSinger& s) { s.is_end_time_valid_ = false; }},
      {"a voice check", [](PlayerSinger& s) { s.is_checking_voice_hash_ = true; }},
      {"the check over", [](PlayerSinger& s) { s.is_checking_voice_hash_ = false; }},
  };
  // Frozen, the blocks hold the player's own work and no fake engine's records.
  const juce::TemporaryFile frozen(".wav");
  {
    // Eight seconds, 384000 samples, of a constant level that is not zero. The test reads five
    // blocks, 2560 samples, so it stays well inside the file and the warm-up block is audible.
    const std::vector<float> samples(static_cast<size_t>(8 * 48000), 0.25f);
    juce::WavAudioFormat wav;
    // The writer owns the stream and completes the WAV header when it is destroyed, so this scope
    // has to close before the file is opened for reading.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(frozen.getFile()), 48000.0, 1, 32, {}, 0));
    ASSERT_NE(writer, nullptr);
    const float* channels[] = {samples.data()};
    ASSERT_TRUE(writer->writeFromFloatArrays(channels, 1, static_cast<int>(samples.size())));
  }
  singer_.freeze_reader_ = dwtest::OpenFrozenFeed(frozen.getFile());
  ASSERT_NE(singer_.freeze_reader_, nullptr);
  singer_.freeze_state_ = 2;
  std::int64_t at = 0;
  // Runs outside the measurement to take the costs of a first block, among them the allocation of
  // buffer_.
  ASSERT_TRUE(Block(true)) << "the warm-up block sings";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint64_t published = singer_.GetPlayableStates().PublishedCount();
    c.change(singer_);
    // Makes sure that the change really published a state. Otherwise the measured block would read
    // the old one and the zeros below would say nothing about a change.
    ASSERT_GT(singer_.GetPlayableStates().PublishedCount(), published);
    at += BLOCK;
    head_.Set(true, at);
    const dwtest::AudioThreadWork work = dwtest::WorkOnAudioThread([&] { Block(true); });
    EXPECT_EQ(work.allocations, 0u);
    EXPECT_EQ(work.blocking_locks, 0u);
    // Replaced states are collected here, on this thread and outside the measured block, so that
    // none piles up into the next case.
    runtime_.PollAudioThreadState();
  }
  singer_.Unlock();
}

}  // namespace
