#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/synthesis/api/dw_neural_voice_handle.h"
#include "engine/synthesis/api/dw_singer.h"
#include "engine/synthesis/api/dw_voice_set_handle.h"
#include "tests/support/dw_song_checks.h"
#include "tests/support/dw_sound_difference.h"
#include "tests/support/dw_sptk_command.h"

namespace dwsinger2 {
namespace {

#if defined(DW_SINGING_NEURAL_VOICE) && defined(DW_SINGING_HMM_VOICE) && defined(DW_ENGLISH_DATA) && \
    defined(DW_TEST_DATA_DIR)

// Each demo voice sings "sing a song"; its sound is judged against the features of a reference render kept in
// tests/data/demo_voices (see dw_sound_difference.h). Work on the vocoder that must not change the sound keeps
// them within the tolerances below. After a change that is meant to alter it, run the test with
// DW_WRITE_DEMO_VOICE_SOUND=1 to write new references. Twice the neural voice's voiced noise moves its mean
// distortion by 0.17 dB and its level by 0.28 dB.
constexpr double MEAN_DISTORTION_DB = 0.02;
constexpr double LARGEST_DISTORTION_DB = 0.1;
constexpr double LARGEST_LEVEL_DB = 0.1;
constexpr double VOICING_FLIPS = 0.005;
constexpr double LARGEST_F0_CENTS = 1.0;

std::string ReferencePath(const std::string& voice, const char* feature) {
  return std::string(DW_TEST_DATA_DIR) + "/demo_voices/" + voice + "." + feature;
}

void ExpectSoundsAsItsReference(const std::string& voice, const dwtest::SingerSetup& setup) {
  const std::vector<double> samples =
      dwtest::RenderSong(dwtest::ShortSong(dwtest::SING_A_SONG), DW_ENGLISH_DATA, setup);
  const dwtest::SoundFeatures features = dwtest::AnalyseSound(samples, dwtest::SONG_RATE);
  if (std::getenv("DW_WRITE_DEMO_VOICE_SOUND") != nullptr) {
    std::filesystem::create_directories(std::filesystem::path(ReferencePath(voice, "f0")).parent_path());
    dwtest::WriteFloatFile(ReferencePath(voice, "mcep"), features.mcep);
    dwtest::WriteFloatFile(ReferencePath(voice, "f0"), features.f0);
    GTEST_SKIP() << "wrote the references of " << voice;
  }
  const dwtest::SoundFeatures reference{dwtest::ReadFloatFile(ReferencePath(voice, "mcep")),
                                        dwtest::ReadFloatFile(ReferencePath(voice, "f0"))};
  const dwtest::SoundDifference difference = dwtest::CompareSound(features, reference);
  EXPECT_LE(difference.mean_distortion_db, MEAN_DISTORTION_DB);
  EXPECT_LE(difference.largest_distortion_db, LARGEST_DISTORTION_DB);
  EXPECT_LE(difference.largest_level_db, LARGEST_LEVEL_DB);
  EXPECT_LE(difference.voicing_flips, VOICING_FLIPS);
  EXPECT_LE(difference.largest_f0_cents, LARGEST_F0_CENTS);
  EXPECT_GT(difference.voiced, 0.2) << "the song is sung for 1.5 of its 4 s";
}

TEST(DemoVoiceSound, NeuralVoiceSoundsAsItsReference) {
  DWNeuralVoice voice;
  const std::string folder = std::filesystem::path(DW_SINGING_NEURAL_VOICE).parent_path().string();
  ASSERT_EQ(voice.Load(DW_SINGING_NEURAL_VOICE, {folder}), 0u);
  ExpectSoundsAsItsReference("neural", [&](DWSinger& singer) { return singer.Initialize(voice, false); });
}

// A lyric in kana, which the English voice cannot read, stays silent between two sung notes instead of being
// sung as a murmur. The gate ramps over 100 ms out of and into the sung notes around it.
TEST(DemoVoiceSound, NeuralVoiceKeepsANoteInKanaSilent) {
  DWNeuralVoice voice;
  const std::string folder = std::filesystem::path(DW_SINGING_NEURAL_VOICE).parent_path().string();
  ASSERT_EQ(voice.Load(DW_SINGING_NEURAL_VOICE, {folder}), 0u);
  const std::vector<dwtest::SungNote> notes = {
      {"la", "A", 0, 4, 440.0}, {"\xe3\x81\x82", "A", 0, 4, 440.0}, {"la", "A", 0, 4, 440.0}};
  const std::vector<double> samples = dwtest::RenderSong(
      dwtest::ShortSong(notes), DW_ENGLISH_DATA, [&](DWSinger& singer) { return singer.Initialize(voice, false); });
  const double sung = dwtest::Rms(samples, 2.15, 2.4);
  const double kana = dwtest::Rms(samples, 2.62, 2.88);
  EXPECT_GT(sung, 0.0);
  EXPECT_LT(kana, sung / 1000.0) << "sung " << sung << ", kana " << kana;
}

TEST(DemoVoiceSound, HmmVoiceSoundsAsItsReference) {
  DWVoiceSet voices;
  ASSERT_EQ(voices.Load({DW_SINGING_HMM_VOICE}), 0u);
  ExpectSoundsAsItsReference("hmm", [&](DWSinger& singer) { return singer.Initialize(voices); });
}

#else

TEST(DemoVoiceSound, SkippedWithoutTheVoicesOrTheEnglishData) {
  GTEST_SKIP() << "the demo voices or the en_US data were not built (run scripts/setup)";
}

#endif

}  // namespace
}  // namespace dwsinger2
