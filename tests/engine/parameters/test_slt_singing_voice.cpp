/*
 * Loads a speech voice and the singing voice derived from it, and checks what was carried over and
 * what was added. The model tables of spectrum, log F0 and duration must equal those of the speech
 * voice, while the BAP stream must hold the same constant means in each PDF. The last step loads
 * the file under another label format and expects a refusal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/parameters/dw_hmm_voice.h"
#include "engine/parameters/dw_hmm_voice_set.h"
#include "engine/score/dw_label_format.h"
#include "tests/support/dw_slt_voice.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

// The singing voice that the HMM synthesizer's real-voice tests derive from Debian's slt speech voice.
TEST(SltSingingVoice, KeepsTheSpeechModelsAndAddsAConstantBap) {
  const std::string speech_path = dwtest::SltSpeechVoicePath();
  // The voice is optional test data, so without it the test is skipped, not failed.
  if (speech_path.empty()) GTEST_SKIP() << "the festvox-us-slt-hts voice was not unpacked";
  const LabelAnalyzer any_format;
  HmmVoice speech(any_format);
  ASSERT_TRUE(speech.Load(speech_path, false));

  const dwtest::TempDir folder;
  const std::string path = folder.Write("slt.htsvoice", dwtest::SltSingingVoice(speech_path));
  const LabelAnalyzer analyzer(dwtest::SLT_LABEL_FORMAT);
  HmmVoiceSet set;
  ASSERT_TRUE(set.Load(analyzer, {path}));
  const HmmVoice& voice = *set.GetVoice(0);
  EXPECT_EQ(voice.GetGlobalOptions().sampling_frequency, 32000u);
  EXPECT_EQ(voice.GetGlobalOptions().frame_period, 160u);
  EXPECT_EQ(voice.GetGlobalOptions().number_of_states, 5u);
  EXPECT_EQ(voice.GetGlobalOptions().stream_type, "MGC,LF0,BAP");

  const HmmStream* mgc = voice.GetStreamPtr("MGC");
  const HmmStream* lf0 = voice.GetStreamPtr("LF0");
  const HmmStream* bap = voice.GetStreamPtr("BAP");
  // Stops here if a stream is absent, since the pointers are dereferenced below.
  ASSERT_TRUE(mgc && lf0 && bap);
  EXPECT_EQ(mgc->GetOption("ALPHA"), "0.45");
  // The spectrum stream is called "MCP" in the speech voice and "MGC" in the singing voice; the
  // numbers are the same.
  EXPECT_EQ(mgc->GetModel().GetPdfs(), speech.GetStreamPtr("MCP")->GetModel().GetPdfs());
  EXPECT_EQ(lf0->GetModel().GetPdfs(), speech.GetStreamPtr("LF0")->GetModel().GetPdfs());
  EXPECT_EQ(voice.GetDuration().GetStateModel().GetPdfs(), speech.GetDuration().GetStateModel().GetPdfs());

  ASSERT_EQ(bap->GetVectorLength(), 22u);
  ASSERT_EQ(bap->GetNumWindows(), 1u);
  const HmmModel& bap_model = bap->GetModel();
  ASSERT_EQ(bap_model.GetNumPdfs(), 5u);
  for (std::uint64_t pdf = 0; pdf < bap_model.GetNumPdfs(); ++pdf) {
    // GetPdfSize() is the step from one PDF to the next. A PDF begins with its means, 22 of them
    // for a vector length of 22 with one window.
    const float* means = bap_model.GetPdfs().data() + pdf * bap_model.GetPdfSize();
    EXPECT_EQ(std::vector<float>(means, means + 22),
              (std::vector<float>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  }

  // The shipped talker format has "^" where the voice's questions "*@1=*" need "@": they do not parse.
  const LabelAnalyzer talker(LabelFormat::TALKER);
  // A new set, so the refusal does not depend on the voice that `set` has loaded.
  HmmVoiceSet refused;
  EXPECT_FALSE(refused.Load(talker, {path}));
}

}  // namespace
}  // namespace dwsinger2
