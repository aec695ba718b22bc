/*
 * Runs the shared song checks on the singing neural voice. A fixture loads the voice anew for each
 * test and hands the checks a callback that initializes a singer with it. Unless the macros for
 * both the voice and the English data are defined, a single skipped test stands in.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/synthesis/api/dw_neural_voice_handle.h"
#include "engine/synthesis/api/dw_singer.h"
#include "tests/support/dw_song_checks.h"

namespace dwsinger2 {
namespace {

#if defined(DW_SINGING_NEURAL_VOICE) && defined(DW_ENGLISH_DATA)

class SingingNeuralVoiceSongTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string folder = std::filesystem::path(DW_SINGING_NEURAL_VOICE).parent_path().string();
    // The fatal assertion keeps the test body from running when the voice did not load.
    ASSERT_EQ(voice_.Load(DW_SINGING_NEURAL_VOICE, {folder}), 0u);
  }
  // The callback captures this, so it must not be called after the fixture is gone.
  dwtest::SingerSetup WithVoice() {
    return [this](DWSinger& singer) { return singer.Initialize(voice_, false); };
  }

  DWNeuralVoice voice_;
};

TEST_F(SingingNeuralVoiceSongTest, LaLaLaWithGivenPronunciationsFollowsTheScore) {
  dwtest::ExpectSongFollowsScore(dwtest::LA_LA_LA, DW_ENGLISH_DATA, WithVoice());
}

TEST_F(SingingNeuralVoiceSongTest, EnglishWordsFollowTheScore) {
  dwtest::ExpectSongFollowsScore(dwtest::SING_A_SONG, DW_ENGLISH_DATA, WithVoice());
}

TEST_F(SingingNeuralVoiceSongTest, SongsNobodyTunedForAreSungInTune) {
  for (const dwtest::PitchSong& song : dwtest::PITCH_SONGS) {
    SCOPED_TRACE(song.name);
    dwtest::ExpectSongInTune(song, DW_ENGLISH_DATA, WithVoice());
  }
}

#else

TEST(SingingNeuralVoiceSongTest, SkippedWithoutTheVoiceOrTheEnglishData) {
  GTEST_SKIP() << "the singing neural voice or the en_US data was not built (run scripts/setup)";
}

#endif

}  // namespace
}  // namespace dwsinger2
