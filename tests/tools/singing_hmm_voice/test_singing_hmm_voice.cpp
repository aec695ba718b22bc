#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/parameters/dw_hmm_voice_set.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_format.h"
#include "tests/support/dw_singing_context.h"

namespace dwsinger2 {
namespace {

using dwtest::SingingContext;

#ifdef DW_SINGING_HMM_VOICE

unsigned long Leaf(const HmmModel& model, unsigned long state, const AnalyzedContext& context) {
  return model.GetPdfIndex(model.GetTreeIndex(state, context), context);
}

class SingingHmmVoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(voices_.Load(analyzer_, {DW_SINGING_HMM_VOICE}));
    ASSERT_EQ(voices_.GetNumVoices(), 1u);
    voice_ = voices_.GetVoice(0);
  }

  const LabelAnalyzer analyzer_{LabelFormat::SINGER};
  HmmVoiceSet voices_;
  HmmVoice* voice_ = nullptr;
};

TEST_F(SingingHmmVoiceTest, LoadsWithTheSynthesizersStreams) {
  EXPECT_TRUE(voice_->Check());
  EXPECT_EQ(voices_.GetSamplingFrequency(), 32000u);
  EXPECT_EQ(voices_.GetFramePeriod(), 160u);
  ASSERT_EQ(voices_.GetNumStreams(), 3u);
  struct Case { const char* name; std::uint32_t length; bool msd; std::uint32_t windows; };
  const Case cases[] = {{"MGC", 45, false, 3}, {"LF0", 1, true, 3}, {"BAP", 22, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HmmStream* stream = voice_->GetStreamPtr(c.name);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetVectorLength(), c.length);
    EXPECT_EQ(stream->IsMsd(), c.msd);
    EXPECT_EQ(stream->GetNumWindows(), c.windows);
    EXPECT_EQ(stream->GetModel().GetNumTrees(), 5u);
    EXPECT_TRUE(stream->GetModel().CheckTrees());
  }
  EXPECT_EQ(voice_->GetStreamPtr("MGC")->GetOption("ALPHA"), "0.45");
  EXPECT_TRUE(voice_->GetDuration().GetStateModel().CheckTrees());
}

// The trees answer singing labels: vowels, consonants and silences reach different leaves, and "sil" is
// treated as the pause it stands for.
TEST_F(SingingHmmVoiceTest, TreesTellPhonemesOfSingingLabelsApart) {
  const HmmModel& duration = voice_->GetDuration().GetStateModel();
  const HmmModel& spectrum = voice_->GetStreamPtr("MGC")->GetModel();
  const AnalyzedContext vowel = SingingContext("l", "aa", "l");
  const AnalyzedContext consonant = SingingContext("aa", "s", "aa");
  const AnalyzedContext pause = SingingContext("xx", "pau", "l");
  const AnalyzedContext silence = SingingContext("xx", "sil", "l");
  for (unsigned long state = 0; state < 5; ++state) {  // 0-based, as the model numbers its trees
    SCOPED_TRACE(state);
    EXPECT_NE(Leaf(spectrum, state, vowel), Leaf(spectrum, state, consonant));
    EXPECT_NE(Leaf(spectrum, state, vowel), Leaf(spectrum, state, pause));
    EXPECT_EQ(Leaf(spectrum, state, silence), Leaf(spectrum, state, pause));
  }
  EXPECT_EQ(Leaf(duration, 2, silence), Leaf(duration, 2, pause));
  EXPECT_NE(Leaf(duration, 2, vowel), Leaf(duration, 2, pause));
}

// Voiced LF0 means lie around 0, so that the note's log pitch can be added to them.
TEST_F(SingingHmmVoiceTest, PitchMeansAreRelativeToTheNote) {
  const HmmModel& lf0 = voice_->GetStreamPtr("LF0")->GetModel();
  ASSERT_GT(lf0.GetNumPdfs(), 0u);
  double sum = 0;
  float lowest = 0, highest = 0;
  for (std::uint64_t pdf = 0; pdf < lf0.GetNumPdfs(); ++pdf) {
    const float mean = lf0.GetPdfs()[pdf * lf0.GetPdfSize()];
    sum += mean;
    lowest = std::min(lowest, mean);
    highest = std::max(highest, mean);
  }
  EXPECT_NEAR(sum / static_cast<double>(lf0.GetNumPdfs()), 0.0, 1e-3);
  EXPECT_LT(lowest, -0.05f);
  EXPECT_GT(highest, 0.05f);
  EXPECT_LT(highest - lowest, 3.0f);
}

#else

TEST(SingingHmmVoiceTest, SkippedWithoutThePackage) {
  GTEST_SKIP() << "the singing HMM voice was not built: the festvox-us-slt-hts package or Debian's python3-numpy "
                  "is missing (run scripts/setup)";
}

#endif

}  // namespace
}  // namespace dwsinger2
