// A song played block by block through the facade the way the hosts' audio callbacks play it, with the demo
// voices: the rendering thread allocates nothing.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/synthesis/api/dw_neural_voice_handle.h"
#include "engine/synthesis/api/dw_singer.h"
#include "engine/synthesis/api/dw_voice_set_handle.h"
#include "tests/support/dw_allocation_counter.h"
#include "tests/support/dw_block_player.h"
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

// Plays `blocks` blocks and answers the allocations the player's thread made in them, naming the first block
// that allocated.
std::size_t AllocationsWhilePlaying(dwtest::BlockPlayer& player, int blocks, std::string& first) {
  std::size_t total = 0;
  for (int i = 0; i < blocks; ++i) {
    const double at = player.Seconds();
    dwtest::AllocationCounter counter;
    const unsigned long status = player.Play();
    const std::size_t calls = counter.Calls();
    EXPECT_EQ(status, 0u);
    if (calls > 0 && total == 0) first = std::to_string(calls) + " at " + std::to_string(at) + " s";
    total += calls;
  }
  return total;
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
// block allocates, whether the workers have its frames ready or not.
TEST_F(RealTimeRenderTest, PlayingBlocksAllocateNothing) {
  constexpr int PLAYED = 400;
  for (const Voice& voice : Voices()) {
    SCOPED_TRACE(voice.name);
    DWSinger singer;
    Prepare(singer, voice.setup);
    dwtest::BlockPlayer player(singer, HOST_RATE, BLOCK);
    std::string first;
    EXPECT_EQ(AllocationsWhilePlaying(player, PLAYED, first), 0u) << "first: " << first;
    for (const double seconds : {20.0, 6.0, 2.5}) {
      SCOPED_TRACE(seconds);
      ASSERT_TRUE(PlayUntilSung(player, seconds));
      first.clear();
      EXPECT_EQ(AllocationsWhilePlaying(player, PLAYED, first), 0u) << "first: " << first;
    }
    player.Seek(0);
    first.clear();
    EXPECT_EQ(AllocationsWhilePlaying(player, PLAYED, first), 0u) << "first: " << first;
  }
}

#else

TEST(RealTimeRenderTest, SkippedWithoutTheDemoVoicesOrTheEnglishData) {
  GTEST_SKIP() << "the demo voices or the en_US data were not built (run scripts/setup)";
}

#endif

}  // namespace
}  // namespace dwsinger2
