#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/parameters/dw_hmm_voice_set.h"
#include "engine/parameters/dw_pdf_info.h"
#include "engine/parameters/dw_timing_info_getter.h"
#include "engine/score/dw_label_format.h"
#include "engine/synthesis/neural/dw_dnn_label_compiler.h"
#include "engine/synthesis/neural/dw_dnn_model.h"
#include "engine/synthesis/voice/dw_neural_voice.h"
#include "tests/support/dw_command_output.h"
#include "tests/support/dw_singing_context.h"
#include "tools/common/dw_tool_files.h"

namespace dwsinger2 {
namespace {

#ifdef DW_SINGING_NEURAL_VOICE

constexpr std::size_t MGC_LENGTH = 45;

class SingingNeuralVoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string folder = std::filesystem::path(DW_SINGING_NEURAL_VOICE).parent_path().string();
    ASSERT_EQ(voice_.Load(DW_SINGING_NEURAL_VOICE, {folder}), StatusCode::CODE_SUCCESS);
    manager_ = voice_.GetDnnVoice().GetDnnManager();
    ASSERT_NE(manager_, nullptr);
  }

  // Runs one network over whole segments of the given frames (the rest of the last segment repeats zeros).
  std::vector<float> Run(ModelType type, const std::vector<std::vector<float>>& frames) {
    DnnModel* model = manager_->GetModel(type, AnalysisLanguage::UNKNOWN);
    EXPECT_NE(model, nullptr);
    if (model == nullptr) return {};
    const std::size_t inputs = model->GetNumInputDimensions();
    std::vector<float> input(model->GetSegmentLength() * inputs, 0.0f);
    for (std::size_t f = 0; f < frames.size(); ++f) {
      EXPECT_EQ(frames[f].size(), inputs);
      std::copy(frames[f].begin(), frames[f].end(), input.begin() + static_cast<std::ptrdiff_t>(f * inputs));
    }
    std::vector<float> output(model->GetSegmentLength() * model->GetNumOutputDimensions());
    EXPECT_EQ(model->Run(input.data(), output.data()), StatusCode::CODE_SUCCESS);
    return output;
  }

  NeuralVoice voice_;
  IDnnManager* manager_ = nullptr;
};

TEST_F(SingingNeuralVoiceTest, LoadsAsASingingVoiceWithItsNetworksAndDurations) {
  EXPECT_EQ(voice_.GetLabelType(), LabelType::SINGER);
  EXPECT_EQ(voice_.GetHmmVoiceSetManager().GetNumModules(), 1u);
  for (ModelType type : {FFNN, CNN1, CNN2}) {
    SCOPED_TRACE(GetModelStr(type, AnalysisLanguage::UNKNOWN));
    EXPECT_NE(manager_->GetModel(type, AnalysisLanguage::UNKNOWN), nullptr);
  }
  EXPECT_EQ(manager_->GetModel(DURNN, AnalysisLanguage::UNKNOWN), nullptr);
}

// The voice lies at root / file name without extension / version / file name, and the catalogue entry beside
// the root names it with its version, its language and the MD5 that md5sum gives.
TEST(SingingNeuralVoiceCatalogueTest, EntryNamesTheInstalledFileWithItsDigest) {
  const std::filesystem::path file(DW_SINGING_NEURAL_VOICE);
  const std::filesystem::path root = file.parent_path().parent_path().parent_path();
  const std::string version = file.parent_path().filename().string();
  EXPECT_EQ(file.parent_path().parent_path().filename(), file.stem());
  EXPECT_TRUE(std::filesystem::is_regular_file(file.parent_path() / "COPYRIGHT"));
  const std::string digest = dwtest::CommandOutput("md5sum '" + file.string() + "'").substr(0, 32);
  ASSERT_EQ(digest.size(), 32u);
  const std::string entry = dwtools::ReadWholeFile(root / "catalogue.json");
  for (const std::string& expected :
       {"\"name\": \"" + file.filename().string() + "\"", "\"version\": \"" + version + "\"",
        "\"hash\": \"" + digest + "\"", std::string("\"name\": \"en_US\""), std::string("\"id\": 1")}) {
    EXPECT_NE(entry.find(expected), std::string::npos) << expected;
  }
}

// The FFNN answers each state's label vector with the means of the leaves the HMM trees reach: the
// spectrum's static means, then the log F0 mean and its voiced weight.
TEST_F(SingingNeuralVoiceTest, FfnnGivesTheHmmStateMeansOfTheLeaves) {
  const LabelAnalyzer analyzer{LabelFormat::SINGER};
  HmmVoiceSet hmm;
  ASSERT_TRUE(hmm.Load(analyzer, {DW_SINGING_HMM_VOICE}));
  const HmmModel& mgc = hmm.GetVoice(0)->GetStreamPtr("MGC")->GetModel();
  const HmmModel& lf0 = hmm.GetVoice(0)->GetStreamPtr("LF0")->GetModel();
  const DnnLabelCompiler* compiler = manager_->GetLabelCompiler(FFNN, AnalysisLanguage::UNKNOWN);
  ASSERT_NE(compiler, nullptr);

  struct Case { const char* previous; const char* current; const char* next; };
  const Case cases[] = {{"l", "aa", "l"}, {"aa", "s", "aa"}, {"xx", "sil", "l"}, {"n", "iy", "pau"}};
  std::vector<std::vector<float>> frames;
  std::vector<PdfInfo> infos;
  for (const Case& c : cases) {
    for (std::uint8_t state = 0; state < 5; ++state) {
      PdfInfo info;
      info.context = dwtest::SingingContext(c.previous, c.current, c.next);
      info.state = state;
      ITimingInfoGetter::TimingInfo timing;
      timing.state = state;
      timing.states = 5;
      timing.phoneme_frames = 10;
      timing.state_frames = 2;
      std::vector<double> vector(compiler->GetNumDimensions());
      ASSERT_EQ(compiler->Compile(info.context, timing, vector.data(), 0, vector.size()), StatusCode::CODE_SUCCESS);
      frames.emplace_back(vector.begin(), vector.end());
      infos.push_back(std::move(info));
    }
  }
  const std::vector<float> output = Run(FFNN, frames);
  const std::size_t width = MGC_LENGTH + 2;
  for (std::size_t f = 0; f < infos.size(); ++f) {
    SCOPED_TRACE(cases[f / 5].current + std::string(" state ") + std::to_string(infos[f].state));
    const float* mgc_pdf = mgc.Select(infos[f]);
    const float* lf0_pdf = lf0.Select(infos[f]);
    ASSERT_NE(mgc_pdf, nullptr);
    ASSERT_NE(lf0_pdf, nullptr);
    for (std::size_t j = 0; j < MGC_LENGTH; ++j) EXPECT_EQ(output[f * width + j], mgc_pdf[j]) << j;
    EXPECT_EQ(output[f * width + MGC_LENGTH], lf0_pdf[0]);
    EXPECT_EQ(output[f * width + MGC_LENGTH + 1], lf0_pdf[lf0.GetPdfSize() - 1]);
  }
}

// CNN1 reads the score's log F0 and the FFNN means of a frame: its LF0 is the score's, its voicing flag the
// leaf's voiced weight, its C0 the first spectrum mean; the vibrato has no depth at 5.5 Hz.
TEST_F(SingingNeuralVoiceTest, Cnn1PassesTheScoreLogF0Through) {
  const float log_f0s[] = {5.0f, 5.4321f, 6.1f};
  std::vector<std::vector<float>> frames;
  for (float log_f0 : log_f0s) {
    std::vector<float> frame(1 + MGC_LENGTH + 2, 0.25f);
    frame[0] = log_f0;
    frame[1] = -3.5f;                   // C0 mean
    frame[1 + MGC_LENGTH + 1] = 0.75f;  // voiced weight
    frames.push_back(frame);
  }
  const std::vector<float> output = Run(CNN1, frames);
  for (std::size_t f = 0; f < frames.size(); ++f) {
    EXPECT_EQ(output[5 * f], log_f0s[f]);
    EXPECT_EQ(output[5 * f + 1], 0.75f);
    EXPECT_EQ(output[5 * f + 2], -3.5f);
    EXPECT_EQ(output[5 * f + 3], 0.0f);
    EXPECT_EQ(output[5 * f + 4], 5.5f);
  }
}

#else

TEST(SingingNeuralVoiceTest, SkippedWithoutThePackages) {
  GTEST_SKIP() << "the singing neural voice was not built: the festvox-us-slt-hts package or Debian's "
                  "python3-numpy or python3-onnx is missing (run scripts/setup)";
}

#endif

}  // namespace
}  // namespace dwsinger2
