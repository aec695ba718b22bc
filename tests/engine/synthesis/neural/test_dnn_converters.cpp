#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_task_manager.h"
#include "engine/foundation/dw_string_input_stream.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "engine/synthesis/neural/dw_dnn_engine.h"
#include "engine/synthesis/neural/dw_dnn_label_compiler.h"
#include "engine/synthesis/neural/dw_dnn_label_converter.h"
#include "engine/synthesis/neural/dw_dnn_model.h"
#include "engine/synthesis/neural/dw_dnn_parameter_converter.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_processor.h"
#include "tests/support/dw_fake_timing_getter.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::FakeLabel;
using dwtest::FakeProcessor;
using dwtest::FakeTimingGetter;
using dwtest::RampNode;

constexpr double UNTOUCHED = -7;

// Frames of one vector length in one flat buffer, every value UNTOUCHED to begin with.
struct Frames {
  Frames(std::size_t count, std::size_t length) : values(count * length, UNTOUCHED), wrapper(values.data(), length) {}
  std::vector<double> Frame(std::size_t k) const {
    const std::size_t length = wrapper.GetParameterVectorLength();
    return {values.begin() + k * length, values.begin() + (k + 1) * length};
  }
  std::vector<double> values;
  VectorParameterWrapper<double> wrapper;
};

// Two label questions, then the state and the frame within the phoneme.
constexpr const char* QUESTIONS =
    "C-a {*-a+*}\n"
    "C-k {*-k+*}\n"
    "Idx_C-State_in_Phone(2) MIN=0 MAX=1\n"
    "Pos_C-Frame_in_Phone(Fw) MIN=1 MAX=101\n";
constexpr std::size_t LABEL_DIMENSIONS = 2;
constexpr std::size_t STATE_DIMENSIONS = 1;
constexpr std::size_t POSITION_DIMENSIONS = 1;
constexpr std::size_t ALL_DIMENSIONS = LABEL_DIMENSIONS + STATE_DIMENSIONS + POSITION_DIMENSIONS;

class LabelConverterTest : public ::testing::Test {
 protected:
  LabelConverterTest() { Load(QUESTIONS); }

  void Load(const std::string& questions) {
    ConverterFromStringToInputStream stream(questions);
    ASSERT_EQ(compiler_.LoadFromAscii(stream, false), StatusCode::CODE_SUCCESS);
  }

  // What the compiler alone answers for every dimension at a frame.
  std::vector<double> Compiled(std::size_t frame) {
    const ITimingInfoGetter::TimingInfo& timing = timing_.GetTimingInfo(frame);
    std::vector<double> vector(compiler_.GetNumDimensions(), UNTOUCHED);
    EXPECT_EQ(compiler_.Compile(label_.GetContext(timing.phoneme), timing, vector.data(), 0, vector.size()),
              StatusCode::CODE_SUCCESS);
    return vector;
  }

  FakeLabel label_ = FakeLabel::FromPhonemes({"k", "a", "N"}, {3, 5, 8});
  LabelPatternPool pool_{label_.GetAnalyzer()};
  DnnLabelCompiler compiler_{label_.GetAnalyzer(), pool_};
  FakeTimingGetter timing_{{{2, 1}, {1, 1}, {3}}};
  RampNode upstream_{ALL_DIMENSIONS, 20};
  DnnLabelConverter converter_{compiler_, upstream_, timing_};
};

TEST_F(LabelConverterTest, RangesWriteOnlyTheirDimensions) {
  converter_.AddIndexRange(LABEL_DIMENSIONS, LABEL_DIMENSIONS + STATE_DIMENSIONS);
  converter_.AddIndexRange(LABEL_DIMENSIONS + STATE_DIMENSIONS, ALL_DIMENSIONS);
  ASSERT_TRUE(converter_.Open(label_));
  Frames frames(8, ALL_DIMENSIONS);
  ASSERT_EQ(converter_.Read(8, frames.wrapper), 8u);
  for (std::size_t k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    std::vector<double> expected = Compiled(k);
    for (std::size_t d = 0; d < LABEL_DIMENSIONS; ++d) expected[d] = RampNode::Ramp(k, d);
    EXPECT_EQ(frames.Frame(k), expected);
  }
}

TEST_F(LabelConverterTest, WithoutRangesEveryDimensionIsCompiled) {
  ASSERT_TRUE(converter_.Open(label_));
  Frames frames(8, ALL_DIMENSIONS);
  ASSERT_EQ(converter_.Read(8, frames.wrapper), 8u);
  for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(frames.Frame(k), Compiled(k)) << k;
  // The label questions differ between phonemes: the phoneme of each frame's record was asked.
  EXPECT_EQ(frames.Frame(0)[1], 1.0);
  EXPECT_EQ(frames.Frame(3)[0], 1.0);
}

TEST_F(LabelConverterTest, AnInvalidTimingRecordStopsTheReadWithTheUpstreamThere) {
  FakeTimingGetter short_timing({{1, 1}, {1}});  // 3 frames
  DnnLabelConverter converter(compiler_, upstream_, short_timing);
  ASSERT_TRUE(converter.Open(label_));
  ASSERT_EQ(converter.Seek(1, std::ios_base::beg), 1u);
  Frames frames(5, ALL_DIMENSIONS);
  EXPECT_EQ(converter.Read(5, frames.wrapper), 2u);
  EXPECT_EQ(upstream_.GetPosition(), 3u);
  EXPECT_EQ(converter.GetPosition(), 3u);
}

TEST_F(LabelConverterTest, ACompilerFailureStopsTheReadWithTheUpstreamThere) {
  // The question needs a phoneme of at least three states: phoneme 1 has two.
  compiler_.Clear();
  Load("Idx_C-State_in_Phone(4) MIN=0 MAX=1\n");
  FakeTimingGetter timing({{1, 1, 1}, {1, 1}});
  RampNode upstream(1, 20);
  DnnLabelConverter converter(compiler_, upstream, timing);
  ASSERT_TRUE(converter.Open(label_));
  Frames frames(5, 1);
  EXPECT_EQ(converter.Read(5, frames.wrapper), 3u);
  EXPECT_EQ(upstream.GetPosition(), 3u);
}

TEST_F(LabelConverterTest, QuestionsBeyondTheVectorAreRefusedBeforeReading) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    std::size_t length;
    bool refused;
  };
  const Case cases[] = {
      {"all dimensions, vector one short", {}, ALL_DIMENSIONS - 1, true},
      {"range past the vector", {{1, 4}}, 3, true},
      {"range ending past the questions is cut to them", {{0, 100}}, ALL_DIMENSIONS, false},
      {"range within the vector", {{0, 2}}, 2, false},
      {"empty range", {{3, 3}}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    converter_.Clear();
    for (const auto& [begin, end] : c.ranges) converter_.AddIndexRange(begin, end);
    ASSERT_TRUE(converter_.Open(label_));
    upstream_.ClearLog();
    RampNode upstream(c.length, 20);
    Frames frames(2, c.length);
    if (c.refused) {
      EXPECT_THROW(converter_.Read(2, frames.wrapper), SynthesizerException);
      EXPECT_TRUE(upstream_.Reads().empty());
    } else {
      DnnLabelConverter converter(compiler_, upstream, timing_);
      for (const auto& [begin, end] : c.ranges) converter.AddIndexRange(begin, end);
      ASSERT_TRUE(converter.Open(label_));
      EXPECT_EQ(converter.Read(2, frames.wrapper), 2u);
    }
  }
}

TEST_F(LabelConverterTest, OpenCloseAndPositionFollowTheUpstream) {
  Frames frames(1, ALL_DIMENSIONS);
  EXPECT_THROW(converter_.Read(1, frames.wrapper), SynthesizerException);
  // Closed, positions are still the upstream's.
  EXPECT_EQ(converter_.Seek(4, std::ios_base::beg), 4u);
  EXPECT_EQ(converter_.Seek(2, std::ios_base::cur), 6u);
  EXPECT_EQ(upstream_.GetPosition(), 6u);
  EXPECT_EQ(converter_.GetPosition(), 6u);

  ASSERT_TRUE(converter_.Open(label_));
  EXPECT_EQ(upstream_.OpenLabel(), &label_);
  EXPECT_EQ(converter_.Read(0, frames.wrapper), 0u);
  converter_.Close();
  EXPECT_EQ(upstream_.Closes(), 0u);
  EXPECT_THROW(converter_.Read(1, frames.wrapper), SynthesizerException);

  upstream_.RefuseOpen();
  EXPECT_FALSE(converter_.Open(label_));
  EXPECT_THROW(converter_.Read(1, frames.wrapper), SynthesizerException);
}

TEST_F(LabelConverterTest, ReadsSharedOutOnAPoolAnswerAsOnTheReaderAlone) {
  TaskManager pool;
  ASSERT_TRUE(pool.Initialize(3));
  // 70 frames over the three phonemes; a read long enough to be shared out in several pieces.
  FakeTimingGetter timing({{20, 20}, {10}, {15, 5}});
  struct Case {
    const char* name;
    bool ranges;
    std::size_t invalid;  // a frame given the invalid record; 0 for none
    std::size_t expected;
  };
  const Case cases[] = {
      {"every dimension", false, 0, 64},
      {"ranges", true, 0, 64},
      {"invalid record in the middle", false, 45, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.invalid != 0) timing.Invalidate(c.invalid);
    std::vector<std::vector<double>> answers;
    for (TaskManager* shared : {static_cast<TaskManager*>(nullptr), &pool}) {
      RampNode upstream(ALL_DIMENSIONS, 100);
      DnnLabelConverter converter(compiler_, upstream, timing);
      if (c.ranges) converter.AddIndexRange(LABEL_DIMENSIONS, ALL_DIMENSIONS);
      converter.SetPool(shared);
      ASSERT_TRUE(converter.Open(label_));
      ASSERT_EQ(converter.Seek(3, std::ios_base::beg), 3u);
      Frames frames(64, ALL_DIMENSIONS);
      EXPECT_EQ(converter.Read(64, frames.wrapper), c.expected);
      EXPECT_EQ(upstream.GetPosition(), 3 + c.expected);
      answers.push_back({frames.values.begin(),
                         frames.values.begin() + static_cast<std::ptrdiff_t>(c.expected * ALL_DIMENSIONS)});
    }
    EXPECT_EQ(answers[0], answers[1]);
  }
}

Configuration ModelKeys(std::size_t in, std::size_t out) {
  Configuration configuration;
  configuration.Set("FFNN_NUM_INPUT_DIMENSIONS", std::to_string(in));
  configuration.Set("FFNN_NUM_OUTPUT_DIMENSIONS", std::to_string(out));
  configuration.Set("FFNN_SEGMENT_LENGTH", "1");
  return configuration;
}

// A one-frame-per-run model, so that every frame the model ran on is one recorded segment. Output value o of a
// frame is the frame's first input value + o.
class ParameterConverterTest : public ::testing::Test {
 protected:
  static constexpr std::size_t SKIP = 2;
  static constexpr std::size_t INPUTS = 2;
  static constexpr std::size_t OUTPUTS = 3;

  void SetUp() override {
    ASSERT_EQ(model_.Set("FFNN", &processor_, ModelKeys(INPUTS, OUTPUTS), true), StatusCode::CODE_SUCCESS);
    ASSERT_EQ(engine_.Initialize(model_), StatusCode::CODE_SUCCESS);
  }

  // The model inputs of the upstream frames in order.
  std::vector<std::vector<float>> Inputs(const std::vector<std::size_t>& upstream_frames) const {
    std::vector<std::vector<float>> inputs;
    for (const std::size_t f : upstream_frames) {
      inputs.push_back({static_cast<float>(upstream_.Value(f, SKIP)), static_cast<float>(upstream_.Value(f, SKIP + 1))});
    }
    return inputs;
  }

  FakeLabel label_ = FakeLabel::FromPhonemes({"a"}, {20});
  FakeTimingGetter timing_{{{20}}};
  FakeProcessor processor_{1, INPUTS, OUTPUTS};
  DnnModel model_;
  DnnEngine engine_;
  RampNode upstream_{SKIP + INPUTS, 20};
};

TEST_F(ParameterConverterTest, RunsTheModelOnTheSlicePaddedToTheFrameMultiple) {
  struct Case {
    std::size_t multiple;
    std::size_t start;
    std::size_t frames;
    std::vector<std::size_t> model_frames;  // upstream frames the model ran on
    std::size_t delivered;
  };
  const Case cases[] = {
      {4, 0, 6, {0, 1, 2, 3, 4, 5, 5, 5}, 6},
      {4, 2, 4, {2, 3, 4, 5}, 4},
      {1, 3, 6, {3, 4, 5, 6, 7, 8}, 6},
      {3, 17, 6, {17, 18, 19}, 3},  // the upstream ends after 3
      {4, 18, 6, {18, 19, 19, 19}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "multiple " << c.multiple << " from " << c.start);
    FakeProcessor processor(1, INPUTS, OUTPUTS);
    ASSERT_EQ(model_.Set("FFNN", &processor, ModelKeys(INPUTS, OUTPUTS), true), StatusCode::CODE_SUCCESS);
    DnnParameterConverter converter(engine_, upstream_, timing_, SKIP, INPUTS, OUTPUTS, c.multiple);
    ASSERT_TRUE(converter.Open(label_));
    converter.Seek(static_cast<int>(c.start), std::ios_base::beg);
    Frames frames(c.frames, OUTPUTS + 1);
    ASSERT_EQ(converter.Read(c.frames, frames.wrapper), c.delivered);
    EXPECT_EQ(processor.Segments(), Inputs(c.model_frames));
    for (std::size_t k = 0; k < c.delivered; ++k) {
      const double first = static_cast<float>(upstream_.Value(c.start + k, SKIP));
      EXPECT_EQ(frames.Frame(k), (std::vector<double>{first, first + 1, first + 2, UNTOUCHED})) << k;
    }
    if (c.delivered < c.frames) {
      EXPECT_EQ(frames.Frame(c.delivered), std::vector<double>(OUTPUTS + 1, UNTOUCHED));
    }
    EXPECT_EQ(converter.GetPosition(), c.start + c.delivered);
  }
}

TEST_F(ParameterConverterTest, OutputsThatAreNotFiniteBecomeZero) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> firsts = {std::nan(""), inf, -inf, 5};
  RampNode upstream(SKIP + INPUTS, 4, [&](std::size_t f, std::size_t d) { return d == SKIP ? firsts[f] : 0.0; });
  DnnParameterConverter converter(engine_, upstream, timing_, SKIP, INPUTS, OUTPUTS, 1);
  ASSERT_TRUE(converter.Open(label_));
  Frames frames(4, OUTPUTS);
  ASSERT_EQ(converter.Read(4, frames.wrapper), 4u);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(frames.Frame(k), std::vector<double>(OUTPUTS, 0.0)) << k;
  EXPECT_EQ(frames.Frame(3), (std::vector<double>{5, 6, 7}));
}

TEST_F(ParameterConverterTest, AFailedOrShortModelRunDeliversNothing) {
  FakeProcessor narrow(1, INPUTS, 1);
  DnnModel narrow_model;
  ASSERT_EQ(narrow_model.Set("FFNN", &narrow, ModelKeys(INPUTS, 1), true), StatusCode::CODE_SUCCESS);
  DnnEngine narrow_engine;
  ASSERT_EQ(narrow_engine.Initialize(narrow_model), StatusCode::CODE_SUCCESS);
  processor_.FailFrom(2);

  struct Case {
    const char* name;
    DnnEngine& engine;
  };
  const Case cases[] = {
      {"processor fails", engine_},
      {"model answers one value where the node delivers three", narrow_engine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DnnParameterConverter converter(c.engine, upstream_, timing_, SKIP, INPUTS, OUTPUTS, 1);
    ASSERT_TRUE(converter.Open(label_));
    converter.Seek(3, std::ios_base::beg);
    Frames frames(4, OUTPUTS);
    EXPECT_EQ(converter.Read(4, frames.wrapper), 0u);
    EXPECT_EQ(upstream_.GetPosition(), 3u);
    EXPECT_EQ(frames.values, std::vector<double>(4 * OUTPUTS, UNTOUCHED));
  }
}

TEST_F(ParameterConverterTest, RefusesMisuse) {
  EXPECT_THROW(DnnParameterConverter(engine_, upstream_, timing_, SKIP, INPUTS, OUTPUTS, 0), std::invalid_argument);

  DnnParameterConverter converter(engine_, upstream_, timing_, SKIP, INPUTS, OUTPUTS, 1);
  converter.SetName("FFNN");
  EXPECT_EQ(converter.GetName(), "FFNN");
  Frames frames(2, OUTPUTS);
  EXPECT_THROW(converter.Read(1, frames.wrapper), SynthesizerException);
  EXPECT_EQ(converter.Seek(5, std::ios_base::beg), 5u);
  EXPECT_EQ(converter.GetPosition(), 5u);

  ASSERT_TRUE(converter.Open(label_));
  EXPECT_EQ(converter.GetPosition(), 0u);
  // A frame container narrower than the model's outputs.
  Frames narrow(2, OUTPUTS - 1);
  EXPECT_THROW(converter.Read(2, narrow.wrapper), SynthesizerException);
  EXPECT_TRUE(processor_.Segments().empty());
  EXPECT_EQ(upstream_.GetPosition(), 0u);

  converter.Close();
  EXPECT_EQ(upstream_.Closes(), 0u);
  EXPECT_THROW(converter.Read(1, frames.wrapper), SynthesizerException);
  upstream_.RefuseOpen();
  EXPECT_FALSE(converter.Open(label_));
  EXPECT_THROW(converter.Read(1, frames.wrapper), SynthesizerException);
}

}  // namespace
}  // namespace dwsinger2
