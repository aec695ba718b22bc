/*
 * Sings whole songs with the HMM singing voice and checks them against their scores. The fixture
 * loads the voice for each test and passes the shared song checks a setup function that
 * initializes their singer with it.
 */
#include <gtest/gtest.h>

#include "engine/synthesis/api/dw_singer.h"
#include "engine/synthesis/api/dw_voice_set_handle.h"
#include "tests/support/dw_song_checks.h"

namespace dwsinger2 {
namespace {

#if defined(DW_SINGING_HMM_VOICE) && defined(DW_ENGLISH_DATA)

class SingingHmmVoiceSongTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(voices_.Load({DW_SINGING_HMM_VOICE}), 0u); }
  // The function captures the fixture and uses its voices_, so it must be called while the test is
  // running.
  dwtest::SingerSetup WithVoice() {
    return [this](DWSinger& singer) { return singer.Initialize(voices_); };
  }

  DWVoiceSet voices_;
};

TEST_F(SingingHmmVoiceSongTest, LaLaLaWithGivenPronunciationsFollowsTheScore) {
  dwtest::ExpectSongFollowsScore(dwtest::LA_LA_LA, DW_ENGLISH_DATA, WithVoice());
}

TEST_F(SingingHmmVoiceSongTest, EnglishWordsFollowTheScore) {
  dwtest::ExpectSongFollowsScore(dwtest::SING_A_SONG, DW_ENGLISH_DATA, WithVoice());
}

TEST_F(SingingHmmVoiceSongTest, SongsNobodyTunedForAreSungInTune) {
  for (const dwtest::PitchSong& song : dwtest::PITCH_SONGS) {
    SCOPED_TRACE(song.name);
    dwtest::ExpectSongInTune(song, DW_ENGLISH_DATA, WithVoice());
  }
}

#else

// Takes the place of the song tests when a build lacks either macro, so the gap is reported as a
// skip.
TEST(SingingHmmVoiceSongTest, SkippedWithoutTheVoiceOrTheEnglishData) {
  GTEST_SKIP() << "the singing HMM voice or the en_US data was not built (run scripts/setup)";
}

#endif

}  // namespace
}  // namespace dwsinger2
