#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/parameters/dw_hmm_voice.h"
#include "engine/parameters/dw_hmm_voice_set.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_format.h"
#include "tests/support/dw_singing_context.h"
#include "tests/support/dw_slt_voice.h"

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

// LF0 is modelled relative to the note. The held states of a phoneme sing the note: their means (static and
// dynamic) are 0 and their static spread is narrow, so that neither the speech melody nor the neighbouring notes
// pull them off it. Only the first and last states keep a glide, bounded to a quarter tone.
TEST_F(SingingHmmVoiceTest, HeldStatesSingTheNoteAndOnlyTheEdgesGlide) {
  const HmmModel& lf0 = voice_->GetStreamPtr("LF0")->GetModel();
  ASSERT_EQ(lf0.GetNumTrees(), 5u);
  ASSERT_EQ(lf0.GetPdfSize(), 7u);  // static, delta and delta-delta means and variances, voiced weight
  const float quarter_tone = std::log(2.0f) / 24.0f;
  const float held_spread = std::log(2.0f) / 120.0f;  // 10 cents
  for (std::size_t state = 0; state < 5; ++state) {
    SCOPED_TRACE(state);
    const bool edge = state == 0 || state == 4;
    ASSERT_GT(lf0.GetNumPdfs(state), 0u);
    float lowest = 0, highest = 0, widest = 0;
    for (std::uint64_t pdf = 0; pdf < lf0.GetNumPdfs(state); ++pdf) {
      const float* values = lf0.GetPdfs().data() + (lf0.GetFirstPdfs()[state] + pdf) * lf0.GetPdfSize();
      lowest = std::min({lowest, values[0], values[1], values[2]});
      highest = std::max({highest, values[0], values[1], values[2]});
      widest = std::max(widest, values[3]);
    }
    if (edge) {
      EXPECT_GE(lowest, -quarter_tone * 1.0001f);
      EXPECT_LE(highest, quarter_tone * 1.0001f);
      EXPECT_LT(lowest, -quarter_tone / 2);
      EXPECT_GT(highest, quarter_tone / 2);
    } else {
      EXPECT_EQ(lowest, 0.0f);
      EXPECT_EQ(highest, 0.0f);
      EXPECT_LE(widest, held_spread * held_spread * 1.0001f);
    }
  }
}

// Only the pitch means and spreads change: the spectrum and duration models are the speech voice's own, and so
// is every LF0 leaf's voiced weight and count.
TEST_F(SingingHmmVoiceTest, KeepsTheSpeechVoicesTimbreTimingAndVoicing) {
  const LabelAnalyzer any_format;
  HmmVoice speech(any_format);
  ASSERT_TRUE(speech.Load(dwtest::SltSpeechVoicePath(), false));
  EXPECT_EQ(voice_->GetStreamPtr("MGC")->GetModel().GetPdfs(), speech.GetStreamPtr("MCP")->GetModel().GetPdfs());
  EXPECT_EQ(voice_->GetDuration().GetStateModel().GetPdfs(), speech.GetDuration().GetStateModel().GetPdfs());
  const HmmModel& sung = voice_->GetStreamPtr("LF0")->GetModel();
  const HmmModel& spoken = speech.GetStreamPtr("LF0")->GetModel();
  ASSERT_EQ(sung.GetFirstPdfs(), spoken.GetFirstPdfs());
  ASSERT_EQ(sung.GetNumPdfs(), spoken.GetNumPdfs());
  const std::size_t weight = sung.GetPdfSize() - 1;
  for (std::uint64_t pdf = 0; pdf < sung.GetNumPdfs(); ++pdf) {
    ASSERT_EQ(sung.GetPdfs()[pdf * sung.GetPdfSize() + weight], spoken.GetPdfs()[pdf * spoken.GetPdfSize() + weight])
        << "leaf " << pdf;
  }
}

#else

TEST(SingingHmmVoiceTest, SkippedWithoutThePackage) {
  GTEST_SKIP() << "the singing HMM voice was not built: the festvox-us-slt-hts package or Debian's python3-numpy "
                  "is missing (run scripts/setup)";
}

#endif

}  // namespace
}  // namespace dwsinger2
