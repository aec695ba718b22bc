/*
 * Builds a synthesizer from a complete neural test voice, opens a half-second label of one phoneme
 * and checks that a first read yields frames.
 */
#include <gtest/gtest.h>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/synthesis/dw_synthesis_configuration.h"
#include "tests/engine/synthesis/dnn_whole_voice.h"
#include "tests/support/dw_fake_label.h"

namespace dwsinger2 {
namespace {

constexpr StatusCode OK = StatusCode::CODE_SUCCESS;

TEST(DnnSynthesizerConstructionTest, AWholeGraphOpensAndReads) {
  dwtest::WholeRig rig(dwtest::WholeVoice());
  ASSERT_EQ(rig->CreateStructure(SynthesisConfiguration()), OK);
  const dwtest::FakeLabel label({{"xx-a+xx", 0, 0.5, AnalysisLanguage::JAPANESE}});
  ASSERT_TRUE(rig->Open(label));
  // Room for the 200 frames asked for, 240 values each.
  GeneratedParameters<double> out(200, 240);
  EXPECT_GT(rig->Read(200, out), 0u);
}

}  // namespace
}  // namespace dwsinger2
