// What the HMM and the neural timing generators share, proved on both.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/foundation/dw_string_input_stream.h"
#include "engine/parameters/dw_hmm_timing_generator.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/score/dw_label_format.h"
#include "engine/synthesis/neural/dw_dnn_timing_generator.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"
#include "tests/engine/synthesis/neural/dnn_timing_voice.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_hmm_voice_writer.h"
#include "tests/support/dw_table_ratio.h"

namespace dwsinger2 {
namespace {

using dwtest::FakeLabel;

// Three states for each of the two phonemes of label_ make the six state ends that
// ForcedTimingComesBackUnchanged sets, so with the HMM rig that list has to change along with this
// number.
constexpr unsigned S = 3;

// An HMM voice set of one voice, each state 2 frames long, with both realignment models.
class HmmRig {
 public:
  static constexpr const char* NAME = "HmmTimingGenerator";

  HmmRig() {
    ConverterFromStringToInputStream stream(
        dwtest::HmmVoiceWriter::Packed({dwtest::HmmVoiceWriter::TimingVoice(S, 2, true, true)}));
    // gtest's ASSERT macros cannot be used in a constructor, so a voice set that does not load
    // throws, and gtest reports the test as failed before its body runs.
    if (!manager_.AddVoiceSet(AnalysisLanguage::JAPANESE, analyzer_, {}, stream))
      throw std::runtime_error("HmmRig: the voice set does not load");
  }

  std::unique_ptr<IAdvancedTimingGenerator> Make() {
    return std::make_unique<HmmTimingGenerator>(manager_, analyzer_, ratio_);
  }

 private:
  LabelAnalyzer analyzer_{LabelFormat::SINGER};
  HmmVoiceSetManager manager_;
  dwtest::TableRatio ratio_{dwtest::TableRatio::Rows(8, {1})};
};

// A neural voice whose duration network is a fake, without style codes.
class DnnRig {
 public:
  static constexpr const char* NAME = "DnnTimingGenerator";

  std::unique_ptr<IAdvancedTimingGenerator> Make() {
    return std::make_unique<DnnTimingGenerator>(voice_.Voice(), voice_.Analyzer(), ratio_);
  }

 private:
  dwtest::DnnTimingVoice voice_{{}};
  dwtest::TableRatio ratio_{dwtest::TableRatio::Rows(8, {1})};
};

// gtest instantiates each TYPED_TEST once for HmmRig and once for DnnRig. A test sets config_
// first and then calls Built(), because the configuration is handed over in CreateStructure()
// there.
template <typename Rig>
class TimingGeneratorTest : public ::testing::Test {
 protected:
  // A built generator; the configuration as the test has set it.
  std::unique_ptr<IAdvancedTimingGenerator> Built() {
    std::unique_ptr<IAdvancedTimingGenerator> generator = rig_.Make();
    // A fatal ASSERT would need a function returning void, so a failed build is recorded here and
    // the test still gets its generator.
    EXPECT_EQ(generator->CreateStructure(config_), StatusCode::CODE_SUCCESS);
    return generator;
  }

  Rig rig_;
  SynthesisConfiguration config_;
  // Two notes, 0–6 and 6–12, one phoneme each.
  FakeLabel label_ = FakeLabel::FromPhonemes({"a", "i"}, {6, 12});
};

struct RigNames {
  template <typename Rig>
  static std::string GetName(int) {
    // The index is ignored: the suites read as TimingGeneratorTest/HmmTimingGenerator and so on,
    // and the same NAME prefixes the exception texts expected in UseBeforeABuildThrows.
    return Rig::NAME;
  }
};

using Rigs = ::testing::Types<HmmRig, DnnRig>;
TYPED_TEST_SUITE(TimingGeneratorTest, Rigs, RigNames);

TYPED_TEST(TimingGeneratorTest, UseBeforeABuildThrows) {
  // Make() alone leaves CreateStructure() uncalled. The fixture is a dependent base class, so its
  // members are reached through this->.
  std::unique_ptr<IAdvancedTimingGenerator> generator = this->rig_.Make();
  const std::string name = TypeParam::NAME;
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { generator->Open(this->label_); },
                                                    name + "::GetTimingInfo() Not constructed.");
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { generator->SetSpeedRatio(1); },
                                                    name + "::GetSpeed() Not constructed.");
  EXPECT_FALSE(generator->SetForcedTimingParameters({}));
}

TYPED_TEST(TimingGeneratorTest, SpeedRatioIsClampedAndTuneNeedsRealignment) {
  std::unique_ptr<IAdvancedTimingGenerator> generator = this->Built();
  // Speed ratios are held within 0.01 to 100: 500 and 1000 both come back as 100, 0 as 0.01, and 2
  // unchanged.
  const struct {
    double set;
    double expected;
  } speeds[] = {{500, 100}, {1000, 100}, {0, 0.01}, {2, 2}};
  for (const auto& s : speeds) {
    SCOPED_TRACE(s.set);
    generator->SetSpeedRatio(s.set);
    EXPECT_DOUBLE_EQ(generator->GetSpeedRatio(), s.expected);
  }
  // config_ keeps its defaults here, as the test does not switch REALIGN_TIMING on. Both rigs must
  // give the text with DnnTimingGenerator in it, so TypeParam::NAME is not used.
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { generator->SetTimingTune(0.5); },
                                                    "DnnTimingGenerator::SetTimingTune() Not constructed.");
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { generator->GetTimingTune(); },
                                                    "DnnTimingGenerator::GetTimingTune() Not constructed.");
}

TYPED_TEST(TimingGeneratorTest, ATuneOutsideItsRangeIsRefusedAndKept) {
  this->config_.REALIGN_TIMING = true;
  std::unique_ptr<IAdvancedTimingGenerator> generator = this->Built();
  EXPECT_TRUE(generator->SetTimingTune(0.5));
  // A refused value leaves the earlier one in force, so 0.5 is read back, not 1.5 cut down to a
  // limit.
  EXPECT_FALSE(generator->SetTimingTune(1.5));
  EXPECT_DOUBLE_EQ(generator->GetTimingTune(), 0.5);
}

TYPED_TEST(TimingGeneratorTest, ForcedTimingComesBackUnchanged) {
  std::unique_ptr<IAdvancedTimingGenerator> generator = this->Built();
  ASSERT_TRUE(generator->Open(this->label_));
  // End frames, each exclusive, of the states in order: 2, 4, 6 for the first phoneme and 7, 9, 12
  // for the second. The last end of each phoneme matches the label's 6 and 12.
  const std::vector<unsigned long> forced{2, 4, 6, 7, 9, 12};
  EXPECT_TRUE(generator->IsForcedTimingParameterUpdated(forced));
  EXPECT_TRUE(generator->SetForcedTimingParameters(forced));
  EXPECT_FALSE(generator->IsForcedTimingParameterUpdated(forced));
  std::vector<unsigned long> ends;
  ASSERT_TRUE(generator->GetTimingParameters(ends));
  EXPECT_EQ(ends, forced);
  // The frame records follow the forced boundaries: phoneme 1's second state holds frames 7 and 8.
  const ITimingInfoGetter::TimingInfo& record = generator->GetTimingInfo(8);
  EXPECT_EQ(record.phoneme, 1u);
  EXPECT_EQ(record.state, 1u);
  EXPECT_EQ(record.state_frames, 2u);

  // An empty list lifts the forced timing: the former list counts as a change again and another
  // empty one does not.
  EXPECT_TRUE(generator->SetForcedTimingParameters({}));
  EXPECT_TRUE(generator->IsForcedTimingParameterUpdated(forced));
  EXPECT_FALSE(generator->IsForcedTimingParameterUpdated({}));
}

// Phoneme, state, frame in phoneme and state length of every frame.
using Records = std::vector<std::tuple<unsigned, unsigned, unsigned, unsigned>>;

Records ReadRecords(IAdvancedTimingGenerator& generator, std::size_t frames) {
  Records records;
  for (std::size_t f = 0; f < frames; ++f) {
    const ITimingInfoGetter::TimingInfo& r = generator.GetTimingInfo(f);
    records.emplace_back(r.phoneme, r.state, r.frame_in_phoneme, r.state_frames);
  }
  return records;
}

TYPED_TEST(TimingGeneratorTest, WorkerThreadsReadTheSameTiming) {
  const FakeLabel label = FakeLabel::FromPhonemes({"a", "i", "u"}, {10, 25, 30});
  std::unique_ptr<IAdvancedTimingGenerator> plain = this->Built();
  ASSERT_TRUE(plain->Open(label));
  const Records expected = ReadRecords(*plain, 30);

  // Built() hands config_ over as it stands, so only the second generator is built for two
  // threads; the expected records were read before this change.
  this->config_.NUM_THREADS = 2;
  std::unique_ptr<IAdvancedTimingGenerator> exclusive = this->Built();
  ASSERT_TRUE(exclusive->Open(label));
  Records first;
  Records second;
  // Both threads read one generator but write to separate vectors, and join() comes before the
  // comparison so that first is complete and visible to this thread.
  std::thread worker([&] { first = ReadRecords(*exclusive, 30); });
  second = ReadRecords(*exclusive, 30);
  worker.join();
  EXPECT_EQ(first, expected);
  EXPECT_EQ(second, expected);
}

}  // namespace
}  // namespace dwsinger2
