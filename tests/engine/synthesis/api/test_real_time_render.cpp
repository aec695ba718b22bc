// A song played block by block through the facade the way the hosts' audio callbacks play it, with the demo
// voices: the rendering thread allocates nothing and takes no blocking lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <future>
#include <latch>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "engine/synthesis/api/dw_analyzed_score.h"
#include "engine/synthesis/api/dw_analyzer.h"
#include "engine/synthesis/api/dw_neural_voice_handle.h"
#include "engine/synthesis/api/dw_score.h"
#include "engine/synthesis/api/dw_singer.h"
#include "engine/synthesis/api/dw_singer_internal.h"
#include "engine/synthesis/api/dw_synth_condition.h"
#include "engine/synthesis/dw_exclusive_synthesizer.h"
#include "engine/synthesis/api/dw_voice_set_handle.h"
#include "tests/support/dw_allocation_counter.h"
#include "tests/support/dw_block_player.h"
#include "tests/support/dw_lock_counter.h"
#include "tests/support/dw_sung_song.h"

namespace dwsinger2 {
namespace {

#if defined(DW_SINGING_HMM_VOICE) && defined(DW_SINGING_NEURAL_VOICE) && defined(DW_ENGLISH_DATA)

constexpr unsigned long HOST_RATE = 48000;
constexpr std::size_t BLOCK = 256;

// The demo voices, loaded once for the suite.
class RealTimeRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    hmm_ = new DWVoiceSet;
    neural_ = new DWNeuralVoice;
    const std::string folder = std::filesystem::path(DW_SINGING_NEURAL_VOICE).parent_path().string();
    hmm_loaded_ = hmm_->Load({DW_SINGING_HMM_VOICE}) == 0;
    neural_loaded_ = neural_->Load(DW_SINGING_NEURAL_VOICE, {folder}) == 0;
  }
  static void TearDownTestSuite() {
    delete hmm_;
    delete neural_;
  }

  struct Voice {
    const char* name;
    dwtest::SingerSetup setup;
  };
  static std::vector<Voice> Voices() {
    return {{"HMM", [](DWSinger& singer) { return singer.Initialize(*hmm_); }},
            {"neural", [](DWSinger& singer) { return singer.Initialize(*neural_, false); }}};
  }

  void SetUp() override {
    ASSERT_TRUE(hmm_loaded_);
    ASSERT_TRUE(neural_loaded_);
  }

  // The 30 s song ready to play at the host rate.
  static void Prepare(DWSinger& singer, const dwtest::SingerSetup& setup) {
    dwtest::PrepareSong(singer, dwtest::LongSong(), DW_ENGLISH_DATA, setup);
    ASSERT_EQ(singer.SetSamplingFrequency(HOST_RATE), 0u);
  }

  static DWVoiceSet* hmm_;
  static DWNeuralVoice* neural_;
  static bool hmm_loaded_;
  static bool neural_loaded_;
};

DWVoiceSet* RealTimeRenderTest::hmm_ = nullptr;
DWNeuralVoice* RealTimeRenderTest::neural_ = nullptr;
bool RealTimeRenderTest::hmm_loaded_ = false;
bool RealTimeRenderTest::neural_loaded_ = false;

// What the player's thread did in the blocks it played, and the first block that allocated or locked.
struct PlayedWork {
  std::size_t allocations = 0;
  std::size_t blocking_locks = 0;
  std::string first;
};

// Plays `blocks` blocks, counting each block's allocations and blocking lock acquisitions.
PlayedWork WorkWhilePlaying(dwtest::BlockPlayer& player, int blocks) {
  PlayedWork work;
  for (int i = 0; i < blocks; ++i) {
    const double at = player.Seconds();
    const dwtest::AllocationCounter allocations;
    const dwtest::BlockingLockCounter locks;
    const unsigned long status = player.Play();
    const std::size_t allocated = allocations.Calls();
    const std::size_t locked = locks.Calls();
    EXPECT_EQ(status, 0u);
    if ((allocated > 0 || locked > 0) && work.first.empty())
      work.first = std::to_string(allocated) + " allocations, " + std::to_string(locked) + " locks at " +
                   std::to_string(at) + " s";
    work.allocations += allocated;
    work.blocking_locks += locked;
  }
  return work;
}

void ExpectNoWork(const PlayedWork& work) {
  EXPECT_EQ(work.allocations, 0u) << "first: " << work.first;
  EXPECT_EQ(work.blocking_locks, 0u) << "first: " << work.first;
}

// Plays the block at `seconds` until the workers have made it and it sings, so that the blocks after it find
// frames ready; true once it sang, having allocated nothing.
bool PlayUntilSung(dwtest::BlockPlayer& player, double seconds) {
  const auto sample = static_cast<std::uint64_t>(seconds * HOST_RATE);
  const dwtest::AllocationCounter counter;
  for (int attempt = 0; attempt < 1000000; ++attempt) {
    player.Seek(sample);
    if (player.Play() != 0) return false;
    if (!player.Silent()) return counter.Calls() == 0;
    std::this_thread::yield();
  }
  return false;
}

// From the first block of the first play after a load on, through a jump ahead, a jump back and a restart, no
// block allocates or takes a blocking lock, whether the workers have its frames ready or not.
TEST_F(RealTimeRenderTest, PlayingBlocksAllocateNothing) {
  constexpr int PLAYED = 400;
  for (const Voice& voice : Voices()) {
    SCOPED_TRACE(voice.name);
    DWSinger singer;
    Prepare(singer, voice.setup);
    dwtest::BlockPlayer player(singer, HOST_RATE, BLOCK);
    ExpectNoWork(WorkWhilePlaying(player, PLAYED));
    for (const double seconds : {20.0, 6.0, 2.5}) {
      SCOPED_TRACE(seconds);
      player.Seek(static_cast<std::uint64_t>(seconds * HOST_RATE));
      ExpectNoWork(WorkWhilePlaying(player, PLAYED));
      ASSERT_TRUE(PlayUntilSung(player, seconds));
      ExpectNoWork(WorkWhilePlaying(player, PLAYED));
    }
    player.Seek(0);
    ExpectNoWork(WorkWhilePlaying(player, PLAYED));
  }
}

// Waits, as a host that gives the engine time after a load would, until a real-time render sings at once.
bool WaitUntilPrefetched(DWSinger& singer) {
  for (int attempt = 0; attempt < 100000000; ++attempt) {
    if (singer.IsPrefetched()) return true;
    std::this_thread::yield();
  }
  return false;
}

// After a load, with the first note's time prefetched, the first play sings from its first block: the workers
// made the frames before the first block asked, and no block computes or waits for them.
TEST_F(RealTimeRenderTest, TheFirstPlayAfterALoadSingsFromItsFirstBlock) {
  constexpr int PLAYED = 40;
  for (const Voice& voice : Voices()) {
    SCOPED_TRACE(voice.name);
    DWSinger singer;
    Prepare(singer, voice.setup);
    ASSERT_EQ(singer.Prefetch(dwtest::SONG_FIRST_NOTE), 0u);
    ASSERT_TRUE(WaitUntilPrefetched(singer));
    dwtest::BlockPlayer player(singer, HOST_RATE, BLOCK);
    player.Seek(static_cast<std::uint64_t>(dwtest::SONG_FIRST_NOTE * HOST_RATE));
    int silent = 0;
    std::string first;
    for (int i = 0; i < PLAYED; ++i) {
      const double at = player.Seconds();
      ASSERT_EQ(player.Play(), 0u);
      if (player.Silent() && silent++ == 0) first = std::to_string(at) + " s";
    }
    EXPECT_EQ(silent, 0) << "first silent block at " << first;
    EXPECT_EQ(singer.Prefetch(-1.0), 5u);
  }
}

// The song with its first sung note a step higher, analysed for the singer.
void AnalyseEditedSong(DWAnalyzedScore& analysed) {
  std::string xml = dwtest::LongSong();
  const std::size_t step = xml.find("<step>C</step>");
  ASSERT_NE(step, std::string::npos);
  xml.replace(step, 14, "<step>D</step>");
  DWScore score;
  ASSERT_EQ(score.LoadFromMusicXML(reinterpret_cast<const unsigned char*>(xml.data()), xml.size()), 0u);
  DWAnalyzer analyzer;
  ASSERT_EQ(analyzer.Load("en_US", DW_ENGLISH_DATA, ""), 0u);
  ASSERT_EQ(analyzer.Analyze(score, analysed), 0u);
}

// A song set while it plays in real time: the workers start the new render at the play position at once, so that
// the blocks after the change sing without a block asking for it first.
TEST_F(RealTimeRenderTest, ASongSetWhilePlayingIsMadeAheadAtThePlayPosition) {
  constexpr int PLAYED = 40;
  DWAnalyzedScore edited;
  ASSERT_NO_FATAL_FAILURE(AnalyseEditedSong(edited));
  for (const Voice& voice : Voices()) {
    SCOPED_TRACE(voice.name);
    DWSinger singer;
    Prepare(singer, voice.setup);
    dwtest::BlockPlayer player(singer, HOST_RATE, BLOCK);
    ASSERT_TRUE(PlayUntilSung(player, 2.5));
    ASSERT_EQ(singer.SetScore(edited), 0u);
    ASSERT_TRUE(WaitUntilPrefetched(singer));
    for (int i = 0; i < PLAYED; ++i) {
      SCOPED_TRACE(player.Seconds());
      ASSERT_EQ(player.Play(), 0u);
      EXPECT_FALSE(player.Silent());
    }
  }
}

// Notes edited on another thread while the song plays: the blocks around the edits allocate nothing and take
// no blocking lock, whether they meet the edit holding the session or the new render starting.
TEST_F(RealTimeRenderTest, BlocksAroundANoteEditWhilePlayingTakeNoLock) {
  constexpr int PLAYED = 400;
  constexpr int EDITS = 3;
  DWAnalyzedScore edited;
  ASSERT_NO_FATAL_FAILURE(AnalyseEditedSong(edited));
  for (const Voice& voice : Voices()) {
    SCOPED_TRACE(voice.name);
    DWSinger singer;
    Prepare(singer, voice.setup);
    dwtest::BlockPlayer player(singer, HOST_RATE, BLOCK);
    ASSERT_TRUE(PlayUntilSung(player, 2.5));
    std::atomic<int> edits{0};
    std::atomic<bool> played{false};
    std::thread editor([&] {
      while (!played.load() || edits.load() < EDITS) {
        EXPECT_EQ(singer.SetScore(edited), 0u);
        ++edits;
      }
    });
    PlayedWork work;
    for (int block = 0; block < PLAYED || edits.load() < EDITS; ++block) {
      // The song plays on in its sung part however long the edits take.
      if (player.Seconds() > 25.0) player.Seek(static_cast<std::uint64_t>(2.5 * HOST_RATE));
      const PlayedWork some = WorkWhilePlaying(player, 1);
      if (work.first.empty()) work.first = some.first;
      work.allocations += some.allocations;
      work.blocking_locks += some.blocking_locks;
    }
    played = true;
    editor.join();
    ExpectNoWork(work);
  }
}

// A host's block of `BLOCK` samples from `first` on, sung from `excitation` when it is given, as the effect sings
// from the host's audio; whether it came back whole and not silent.
bool PlayBlockAt(DWSinger& singer, std::uint64_t first, const std::vector<double>* excitation,
                 std::vector<double>& samples) {
  DWSynthCondition condition;
  condition.SetBeginTime(static_cast<double>(first) / HOST_RATE);
  condition.SetEndTime(static_cast<double>(first + BLOCK) / HOST_RATE);
  condition.SetNonBlockFlag();
  if (excitation != nullptr) condition.SetExcitation(*excitation);
  condition.SetWaveformBuffer(samples);
  samples.clear();
  if (singer.Synthesize(condition, false) != 0) return false;
  return samples.size() >= BLOCK && std::any_of(samples.begin(), samples.end(), [](double s) { return s != 0.0; });
}

// A note edit while the song plays whose preparation is stopped for longer than 100 ms of blocks loses no block:
// the instrument (its own excitation) and the effect (the host's audio as excitation) play the render from before
// the edit in full meanwhile, allocating nothing and taking no blocking lock, and go over to the edited render
// once its preparation ends.
TEST_F(RealTimeRenderTest, AnEditStoppedInItsPreparationLosesNoBlockAndPlaysTheOldRenderUntilTheSwap) {
  // 20 blocks of 256 samples at half a device's pace: 213 ms.
  constexpr int STALLED_BLOCKS = 20;
  DWAnalyzedScore edited;
  ASSERT_NO_FATAL_FAILURE(AnalyseEditedSong(edited));
  struct Case {
    const char* name;
    dwtest::SingerSetup setup;
    bool excitation;
  };
  const Case cases[] = {
      {"HMM instrument", [](DWSinger& singer) { return singer.Initialize(*hmm_); }, false},
      {"neural instrument", [](DWSinger& singer) { return singer.Initialize(*neural_, false); }, false},
      {"HMM effect over the host's audio", [](DWSinger& singer) { return singer.Initialize(*hmm_); }, true},
      {"neural effect over the host's audio", [](DWSinger& singer) { return singer.Initialize(*neural_, true); },
       true},
  };
  // The host's audio: a pulse train at 200 Hz.
  std::vector<double> host(BLOCK, 0.0);
  for (std::size_t i = 0; i < BLOCK; i += HOST_RATE / 200) host[i] = 3000.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DWSinger singer;
    Prepare(singer, c.setup);
    const std::vector<double>* excitation = c.excitation ? &host : nullptr;
    std::vector<double> samples;
    samples.reserve(2 * BLOCK);
    auto at = static_cast<std::uint64_t>(2.5 * HOST_RATE);
    bool sung = false;
    for (int attempt = 0; attempt < 1000000 && !sung; ++attempt) {
      sung = PlayBlockAt(singer, at, excitation, samples);
      std::this_thread::yield();
    }
    ASSERT_TRUE(sung);
    // The blocks come at half a device's pace from here on, so that a busy machine's workers keep ahead of them.
    const auto period = std::chrono::microseconds(2 * 1000000 * BLOCK / HOST_RATE);
    auto due = std::chrono::steady_clock::now();
    const auto next = [&] {
      std::this_thread::sleep_until(due += period);
      at += BLOCK;
      return PlayBlockAt(singer, at, excitation, samples);
    };
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(next()) << at;

    ExclusiveSynthesizer& session = DWSingerInternals::Session(singer);
    std::latch entered{1};
    std::latch released{1};
    session.SetPreparingHook([&] {
      entered.count_down();
      released.wait();
    });
    const std::uint64_t swaps = session.GetSwapCount();
    std::future<unsigned long> edit = std::async(std::launch::async, [&] { return singer.SetScore(edited); });
    entered.wait();
    PlayedWork work;
    int lost = 0;
    for (int i = 0; i < STALLED_BLOCKS; ++i) {
      std::this_thread::sleep_until(due += period);
      at += BLOCK;
      const dwtest::AllocationCounter allocations;
      const dwtest::BlockingLockCounter locks;
      if (!PlayBlockAt(singer, at, excitation, samples)) ++lost;
      work.allocations += allocations.Calls();
      work.blocking_locks += locks.Calls();
    }
    EXPECT_EQ(session.GetSwapCount(), swaps) << "the blocks sang the edit before it was prepared";
    released.count_down();
    EXPECT_EQ(edit.get(), 0u);
    session.SetPreparingHook({});
    EXPECT_EQ(lost, 0) << "of " << STALLED_BLOCKS << " blocks while the edit was stopped";
    ExpectNoWork(work);
    // Then the edited render takes over, the blocks singing on.
    for (int i = 0; i < 2000 && session.GetSwapCount() == swaps; ++i) next();
    EXPECT_GT(session.GetSwapCount(), swaps);
  }
}

// A song whose second note, from 2 s to 4 s, is a long "la" of `step` in the fourth octave.
std::string LongNoteSong(const char* step) {
  const dwtest::PitchSong song{"long note", 120, {{"la", "G", 0, 4, 4}, {"la", step, 0, 4, 8}}};
  return song.MusicXml();
}

void AnalyseSong(const std::string& xml, DWAnalyzedScore& analysed) {
  DWScore score;
  ASSERT_EQ(score.LoadFromMusicXML(reinterpret_cast<const unsigned char*>(xml.data()), xml.size()), 0u);
  DWAnalyzer analyzer;
  ASSERT_EQ(analyzer.Load("en_US", DW_ENGLISH_DATA, ""), 0u);
  ASSERT_EQ(analyzer.Analyze(score, analysed), 0u);
}

// An edit the editor's thread makes at a time of the song while the blocks play.
struct TimedEdit {
  double seconds;
  const DWAnalyzedScore* score;
};

// Plays from the player's position until `seconds` at a device's pace slowed down `slowdown` times, a block per
// block's time, making each edit on the editor's thread as the play position reaches it; what the device played,
// a short block filled out with silence and counted in `shortBlocks`. The next block comes once the edit is made:
// what the blocks that meet an edit holding the session play is not what this measures, and a slow build would
// lose some of them.
std::vector<double> PlayAtADevicesPace(DWSinger& singer, dwtest::BlockPlayer& player, std::size_t block,
                                       double seconds, const std::vector<TimedEdit>& edits, int slowdown,
                                       std::size_t& shortBlocks) {
  std::vector<double> played;
  std::size_t next = 0;
  const auto period = std::chrono::nanoseconds(
      static_cast<std::int64_t>(1e9 * static_cast<double>(block) * slowdown / HOST_RATE));
  auto due = std::chrono::steady_clock::now();
  while (player.Seconds() < seconds) {
    if (next < edits.size() && player.Seconds() >= edits[next].seconds) {
      const DWAnalyzedScore* score = edits[next++].score;
      EXPECT_EQ(std::async(std::launch::async, [&singer, score] { return singer.SetScore(*score); }).get(), 0u);
      due = std::chrono::steady_clock::now();
    }
    std::this_thread::sleep_until(due);
    due += period;
    EXPECT_EQ(player.Play(), 0u);
    if (player.Block().size() < block) ++shortBlocks;
    played.insert(played.end(), player.Block().begin(), player.Block().end());
    played.resize(played.size() + block - player.Block().size(), 0.0);
  }
  return played;
}

// The largest change from one sample to the next.
double LargestStep(const std::vector<double>& samples) {
  double largest = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
  return largest;
}

// The most energy one 10 ms frame has above 16 kHz, Hann-windowed; the frames overlap by half.
double HighBandPeak(const std::vector<double>& samples) {
  constexpr std::size_t FRAME = HOST_RATE / 100;
  constexpr double LOWEST_HZ = 16000;
  const auto first_bin = static_cast<std::size_t>(LOWEST_HZ * FRAME / HOST_RATE);
  double peak = 0;
  for (std::size_t start = 0; start + FRAME <= samples.size(); start += FRAME / 2) {
    double energy = 0;
    for (std::size_t bin = first_bin; bin <= FRAME / 2; ++bin) {
      double re = 0;
      double im = 0;
      for (std::size_t n = 0; n < FRAME; ++n) {
        const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(n) / FRAME);
        const double phase = 2 * std::numbers::pi * static_cast<double>(bin * n) / FRAME;
        re += window * samples[start + n] * std::cos(phase);
        im -= window * samples[start + n] * std::sin(phase);
      }
      energy += re * re + im * im;
    }
    peak = std::max(peak, energy);
  }
  return peak;
}

// A note's pitch edited in the middle of the sounding note while the song plays, and the edit undone a little
// later: where the blocks switch from the output held over the edit to the new render, and back, the device hears
// no click. No sample step beyond half again the song's own largest, sung either way without an edit, and no
// burst above 16 kHz, where the voices have almost none, of more than 20 dB over the song's own there.
TEST_F(RealTimeRenderTest, ANoteEditAndItsUndoWhilePlayingSwitchToTheNewRenderWithoutAClick) {
  constexpr double FROM = 2.2;
  constexpr double EDITED = 2.5;
  constexpr double UNDONE = 3.0;
  constexpr double UNTIL = 3.7;
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a ThreadSanitizer build sings slower than real time, and its blocks fall short of the new render";
#endif
  DWAnalyzedScore original;
  DWAnalyzedScore edited;
  ASSERT_NO_FATAL_FAILURE(AnalyseSong(LongNoteSong("C"), original));
  ASSERT_NO_FATAL_FAILURE(AnalyseSong(LongNoteSong("E"), edited));
  for (const Voice& voice : Voices()) {
    for (const std::size_t block : {std::size_t{64}, std::size_t{256}}) {
      SCOPED_TRACE(std::string(voice.name) + ", blocks of " + std::to_string(block));
      DWSinger singer;
      dwtest::PrepareSong(singer, LongNoteSong("C"), DW_ENGLISH_DATA, voice.setup);
      ASSERT_EQ(singer.SetSamplingFrequency(HOST_RATE), 0u);
      dwtest::BlockPlayer player(singer, HOST_RATE, block);
      // The song sung either way without an edit in real time, and then with the edit and its undo. A machine
      // too busy to sing at a device's pace plays short blocks, whose silence is not the switch this is about:
      // the device's pace is then slowed down, which changes nothing of what the blocks take from where.
      std::vector<double> before;
      std::vector<double> after;
      std::vector<double> changed;
      std::size_t shortBlocks = 1;
      for (int slowdown = 1; slowdown <= 8 && shortBlocks > 0; slowdown *= 2) {
        shortBlocks = 0;
        const auto play = [&](const DWAnalyzedScore& score, const std::vector<TimedEdit>& edits) {
          EXPECT_EQ(singer.SetScore(score), 0u);
          EXPECT_TRUE(PlayUntilSung(player, FROM));
          return PlayAtADevicesPace(singer, player, block, UNTIL, edits, slowdown, shortBlocks);
        };
        before = play(original, {});
        after = play(edited, {});
        changed = play(original, {{EDITED, &edited}, {UNDONE, &original}});
      }
      if (shortBlocks > 0) GTEST_SKIP() << "the engine cannot sing at an eighth of a device's pace here";

      const double step = std::max(LargestStep(before), LargestStep(after));
      const double band = std::max(HighBandPeak(before), HighBandPeak(after));
      EXPECT_GT(step, 0.0);
      EXPECT_GT(band, 0.0);
      EXPECT_LE(LargestStep(changed), 1.5 * step) << "largest step without the edit " << step;
      EXPECT_LE(HighBandPeak(changed), 100 * band) << "energy above 16 kHz without the edit " << band;
    }
  }
}

#else

TEST(RealTimeRenderTest, SkippedWithoutTheDemoVoicesOrTheEnglishData) {
  GTEST_SKIP() << "the demo voices or the en_US data were not built (run scripts/setup)";
}

#endif

}  // namespace
}  // namespace dwsinger2
