/*
 * Builds a small voice from a text description and loads it with the engine's NeuralVoice, so the
 * writer and the reader are checked against each other. The description, its question file and the
 * resulting voice all lie in one temporary folder. Bad input shows up in two places: MakeTestVoice
 * throws for a description it cannot follow, while a voice it does write can still be refused by
 * Load.
 */
#include "tools/make_test_voice/dw_test_voice_description.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/score/dw_label_format.h"
#include "engine/synthesis/neural/dw_dnn_label_compiler.h"
#include "engine/synthesis/neural/dw_dnn_model.h"
#include "engine/synthesis/voice/dw_neural_voice.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

// One language with its context network, a common context network, and FFNN, CNN1 and CNN2 that fit:
// FFNN takes 1 + 1 + 2 + 3, CNN1 its 2 outputs, CNN2 those and CNN1's 1.
const std::string DESCRIPTION = R"(
MAKE_LABEL_KIND = 1
MAKE_QUESTION_SET = questions.txt
LANGUAGE = en_US
PHONEME_CONTEXT_DIMENSIONS = 1
STATE_CONTEXT_DIMENSIONS = 1
en_US_UNIQUE_CTXNN_NUM_INPUT_DIMENSIONS = 4
en_US_UNIQUE_CTXNN_NUM_OUTPUT_DIMENSIONS = 2
en_US_UNIQUE_CTXNN_SEGMENT_LENGTH = 1
COMMON_CTXNN_NUM_INPUT_DIMENSIONS = 4
COMMON_CTXNN_NUM_OUTPUT_DIMENSIONS = 3
COMMON_CTXNN_SEGMENT_LENGTH = 1
FFNN_NUM_INPUT_DIMENSIONS = 7
FFNN_NUM_OUTPUT_DIMENSIONS = 2
FFNN_SEGMENT_LENGTH = 1
CNN1_NUM_INPUT_DIMENSIONS = 2
CNN1_NUM_OUTPUT_DIMENSIONS = 1
CNN1_SEGMENT_LENGTH = 4
CNN2_NUM_INPUT_DIMENSIONS = 3
CNN2_NUM_OUTPUT_DIMENSIONS = 1
CNN2_SEGMENT_LENGTH = 4
ACOUSTIC_FEATURES = LF0,MGC
ACOUSTIC_FEATURE_DIMENSIONS = 1,1
)";

TEST(MakeTestVoiceTest, WritesAVoiceTheEngineLoads) {
  dwtest::TempDir folder;
  // The description names this file without a folder, and it must exist before MakeTestVoice runs.
  // Its single question is why the FFNN label compiler below has 1 dimension.
  folder.Write("questions.txt", "Phone_Duration MIN=0 MAX=1\n");
  const std::string description = folder.Write("voice.conf", DESCRIPTION);
  NeuralVoice voice;
  // An assertion, because the checks below read the networks of the loaded voice.
  ASSERT_EQ(voice.Load(folder.Write("voice.bin", dwtools::MakeTestVoice(description)), {}),
            StatusCode::CODE_SUCCESS);
  EXPECT_STREQ(voice.GetLabelType(), LabelType::TALKER);
  const IDnnManager& networks = *voice.GetDnnVoice().GetDnnManager();
  // The network whose keys start with en_US is found under ENGLISH; those without a language are
  // found under UNKNOWN.
  EXPECT_EQ(networks.GetModel(UNIQUE_CTXNN, AnalysisLanguage::ENGLISH)->GetNumOutputDimensions(), 2u);
  EXPECT_EQ(networks.GetModel(CNN2, AnalysisLanguage::UNKNOWN)->GetSegmentLength(), 4u);
  // The description has no DURNN keys, so the lookup answers null.
  EXPECT_EQ(networks.GetModel(DURNN, AnalysisLanguage::UNKNOWN), nullptr);
  EXPECT_EQ(networks.GetLabelCompiler(FFNN, AnalysisLanguage::UNKNOWN)->GetNumDimensions(), 1u);
  EXPECT_EQ(voice.GetHmmVoiceSetManager().GetNumModules(), 1u);

  // The vocoder section comes from its own description; a type no pipeline knows fails the load.
  folder.Write("vocoder.conf", "NEURAL_VOCODER_TYPE = 3\n");
  // This replaces the first voice.conf, and the path kept in description now leads to the longer
  // text. MakeTestVoice still succeeds; it is Load that reports the error.
  folder.Write("voice.conf", DESCRIPTION + "MAKE_VOCODER = vocoder.conf\n");
  EXPECT_EQ(voice.Load(folder.Write("voice.bin", dwtools::MakeTestVoice(description)), {}),
            StatusCode::CODE_IO_ERROR);
}

TEST(MakeTestVoiceTest, RefusesADescriptionItCannotFollow) {
  dwtest::TempDir folder;
  EXPECT_THROW(dwtools::MakeTestVoice(folder.File("missing.conf")), std::runtime_error);
  EXPECT_THROW(dwtools::MakeTestVoice(folder.Write("kind.conf", "MAKE_LABEL_KIND = 3\n")), std::runtime_error);
  // No none.txt was written to the folder, so the named question set cannot be read.
  EXPECT_THROW(dwtools::MakeTestVoice(folder.Write("set.conf", "MAKE_QUESTION_SET = none.txt\n")),
               std::runtime_error);
}

}  // namespace
}  // namespace dwsinger2
