/*
 * Runs DnnModel and DnnEngine against a fake processor that records the segments it receives and
 * can be told to fail, to throw or to let runs overlap. A model is first set from string keys, the
 * engine is initialized with that model, and a run then cuts the input into segments of fixed
 * length and puts the results back in frame order. Later tests also give the engine a TaskManager,
 * so that segments run side by side, and compare the answer with that of a run without a pool.
 */
#include "engine/synthesis/neural/dw_dnn_engine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/dw_task_manager.h"
#include "engine/synthesis/neural/dw_dnn_model.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_processor.h"

namespace dwsinger2 {
namespace {

using dwtest::FakeProcessor;

// An empty argument leaves its key out altogether, which is how the cases below describe a network
// with one key missing.
Configuration Keys(const std::string& name, const std::string& in, const std::string& out,
                   const std::string& segment) {
  Configuration configuration;
  if (!in.empty()) configuration.Set(name + "_NUM_INPUT_DIMENSIONS", in);
  if (!out.empty()) configuration.Set(name + "_NUM_OUTPUT_DIMENSIONS", out);
  if (!segment.empty()) configuration.Set(name + "_SEGMENT_LENGTH", segment);
  return configuration;
}

// Frames numbered 1, 2, ... in the first element of each input frame.
std::vector<float> NumberedFrames(std::size_t frames, std::size_t width) {
  // The 0.25 in the other elements lets a test see that padding copies a whole frame and not just
  // its number.
  std::vector<float> input(frames * width, 0.25f);
  for (std::size_t f = 0; f < frames; ++f) input[f * width] = static_cast<float>(f + 1);
  return input;
}

TEST(DnnModelTest, SetReadsTheNetworkKeys) {
  FakeProcessor processor(4, 3, 2);
  struct Case {
    const char* name;
    Configuration configuration;
    StatusCode expected;
  };
  const Case cases[] = {
      {"all keys", Keys("FFNN", "3", "2", "4"), StatusCode::CODE_SUCCESS},
      {"other network's keys", Keys("CNN1", "3", "2", "4"), StatusCode::CODE_IO_ERROR},
      {"no output width", Keys("FFNN", "3", "", "4"), StatusCode::CODE_IO_ERROR},
      {"no segment length", Keys("FFNN", "3", "2", ""), StatusCode::CODE_IO_ERROR},
      {"segment length 0", Keys("FFNN", "3", "2", "0"), StatusCode::CODE_IO_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DnnModel model;
    // The good Set before each case gives the model widths and a length of 1. The zeros expected
    // after a refused Set therefore show that it wipes the earlier state instead of keeping it.
    ASSERT_EQ(model.Set("FFNN", &processor, Keys("FFNN", "1", "1", "1"), true), StatusCode::CODE_SUCCESS);
    EXPECT_EQ(model.Set("FFNN", &processor, c.configuration, true), c.expected);
    const bool set = c.expected == StatusCode::CODE_SUCCESS;
    EXPECT_EQ(model.GetNumInputDimensions(), set ? 3u : 0u);
    EXPECT_EQ(model.GetNumOutputDimensions(), set ? 2u : 0u);
    EXPECT_EQ(model.GetSegmentLength(), set ? 4u : 0u);
    EXPECT_EQ(model.IsSegmentable(), set);
    if (!set) {
      dwtest::ExpectThrowWithText<std::logic_error>([&] { model.Run(nullptr, nullptr); }, "DnnModel::Run() Not set.");
    }
  }
}

TEST(DnnModelTest, ProcessorFailureAndThrowKeepTheModelUsable) {
  FakeProcessor processor(1, 1, 1);
  // Run 1 throws, run 2 succeeds and run 3 reports a failure, so the three calls below each meet a
  // different outcome.
  processor.ThrowOn(1).FailFrom(3);
  DnnModel model;
  ASSERT_EQ(model.Set("DURNN", &processor, Keys("DURNN", "1", "1", "1"), true), StatusCode::CODE_SUCCESS);
  float in = 1;
  float out = 0;
  EXPECT_THROW(model.Run(&in, &out), std::runtime_error);
  // The throw released the lock: the next runs go through.
  EXPECT_EQ(model.Run(&in, &out), StatusCode::CODE_SUCCESS);
  EXPECT_EQ(model.Run(&in, &out), StatusCode::CODE_IO_ERROR);
}

TEST(DnnModelTest, RunsOfOneModelNeverOverlap) {
  FakeProcessor processor(2, 2, 2);
  DnnModel model;
  ASSERT_EQ(model.Set("FFNN", &processor, Keys("FFNN", "2", "2", "2"), true), StatusCode::CODE_SUCCESS);
  constexpr int RUNS = 500;
  // Each thread has its own buffers of 2 frames by 2 values, so the model and its processor are
  // all that the two threads share.
  auto worker = [&] {
    std::vector<float> in(4, 1);
    std::vector<float> out(4);
    for (int i = 0; i < RUNS; ++i) model.Run(in.data(), out.data());
  };
  std::thread first(worker);
  std::thread second(worker);
  first.join();
  second.join();
  // The fake's counters are read after both joins, when no run can still be changing them. 1000
  // recorded segments also show that no run was lost.
  EXPECT_EQ(processor.MostAtOnce(), 1);
  EXPECT_EQ(processor.Segments().size(), 2u * RUNS);
}

// The model gets a pointer to the processor and the engine is initialized with the model. Members
// are destroyed in reverse order of declaration, so declaring them as processor, model, engine
// keeps each one alive for as long as its user.
class DnnEngineTest : public ::testing::Test {
 protected:
  static constexpr std::size_t L = 100;
  static constexpr std::size_t I = 3;
  static constexpr std::size_t O = 2;

  void Bind(bool segmentable) {
    ASSERT_EQ(model_.Set("FFNN", &processor_, Keys("FFNN", "3", "2", "100"), segmentable), StatusCode::CODE_SUCCESS);
    ASSERT_EQ(engine_.Initialize(model_), StatusCode::CODE_SUCCESS);
  }

  // Output frame f must name input frame f.
  static void ExpectFramesInOrder(const std::vector<float>& output, std::size_t frames) {
    // An ASSERT in a helper leaves the helper, not the calling test. Here it keeps the loop from
    // reading past the end of a short output.
    ASSERT_EQ(output.size(), frames * O);
    for (std::size_t f = 0; f < frames; ++f) {
      EXPECT_EQ(output[f * O], static_cast<float>(f + 1)) << "frame " << f;
      EXPECT_EQ(output[f * O + 1], static_cast<float>(f + 2)) << "frame " << f;
    }
  }

  FakeProcessor processor_{L, I, O};
  DnnModel model_;
  DnnEngine engine_;
};

TEST_F(DnnEngineTest, SegmentableInputRunsInSegmentsAndPadsTheLast) {
  Bind(true);
  const std::vector<float> input = NumberedFrames(250, I);
  std::vector<float> output;
  // 250 frames make segments of 100, 100 and 50. The third is filled up to 100 for the processor,
  // yet the output must hold 250 frames and not 300.
  ASSERT_EQ(engine_.Run(input, output), StatusCode::CODE_SUCCESS);
  ExpectFramesInOrder(output, 250);
  const auto& segments = processor_.Segments();
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[0][0], 1);
  EXPECT_EQ(segments[1][0], 101);
  // The last segment: frames 201..250, then frame 250 repeated.
  for (std::size_t f = 0; f < L; ++f) EXPECT_EQ(segments[2][f * I], f < 50 ? 201 + f : 250) << f;
}

TEST_F(DnnEngineTest, UnsegmentableInputMustFitOneSegment) {
  Bind(false);
  std::vector<float> output;
  // 150 frames would need two segments, which a model that is not segmentable does not allow. The
  // refusal comes before the processor sees any data.
  EXPECT_EQ(engine_.Run(NumberedFrames(150, I), output), StatusCode::CODE_INVALID_INPUT_ERROR);
  EXPECT_EQ(output.size(), 150 * O);  // resized before the refusal
  EXPECT_TRUE(processor_.Segments().empty());

  ASSERT_EQ(engine_.Run(NumberedFrames(100, I), output), StatusCode::CODE_SUCCESS);
  ExpectFramesInOrder(output, 100);

  // Input shorter than a segment is still accepted from such a model: frame 30 is repeated for the
  // remaining 70 frames, and the output is cut back to 30.
  ASSERT_EQ(engine_.Run(NumberedFrames(30, I), output), StatusCode::CODE_SUCCESS);
  ExpectFramesInOrder(output, 30);
  const std::vector<float>& padded = processor_.Segments().back();
  for (std::size_t f = 30; f < L; ++f) {
    EXPECT_EQ(std::vector<float>(padded.begin() + f * I, padded.begin() + (f + 1) * I),
              (std::vector<float>{30, 0.25f, 0.25f}));
  }
}

TEST_F(DnnEngineTest, RefusesWhatCannotRun) {
  std::vector<float> output(5);
  EXPECT_EQ(engine_.Run(NumberedFrames(2, I), output), StatusCode::CODE_LOGIC_ERROR);  // no model
  Bind(true);
  // 7 values are not a whole number of frames of width 3. Empty input, on the next line, counts as
  // zero frames and succeeds with an empty output.
  EXPECT_EQ(engine_.Run(std::vector<float>(7), output), StatusCode::CODE_INVALID_INPUT_ERROR);
  EXPECT_EQ(engine_.Run({}, output), StatusCode::CODE_SUCCESS);
  EXPECT_TRUE(output.empty());
  processor_.FailFrom(2);
  EXPECT_EQ(engine_.Run(NumberedFrames(100, I), output), StatusCode::CODE_SUCCESS);
  // The model reports a failed processor run as CODE_IO_ERROR, but the engine's caller gets
  // CODE_UNKNOWN_ERROR. From here on the processor keeps failing, so the padded run of 10 frames
  // fails as well.
  EXPECT_EQ(engine_.Run(NumberedFrames(100, I), output), StatusCode::CODE_UNKNOWN_ERROR);
  EXPECT_EQ(engine_.Run(NumberedFrames(10, I), output), StatusCode::CODE_UNKNOWN_ERROR);
  engine_.Finalize();
  EXPECT_EQ(engine_.Run(NumberedFrames(1, I), output), StatusCode::CODE_LOGIC_ERROR);
}

TEST(DnnEngineShareOutTest, SegmentsOfOneRunGoSideBySideAndAnswerAsOneAfterAnother) {
  TaskManager pool;
  ASSERT_TRUE(pool.Initialize(3));
  struct Case {
    const char* name;
    std::size_t frames;
    bool concurrent;
    // Most processor runs expected at the same moment when the pool is used; without a pool the
    // figure is 1. 300 and 250 frames both make 3 segments, 100 frames make 1.
    int expected_most;
  };
  const Case cases[] = {
      {"three whole segments", 300, true, 3},
      {"whole segments and a padded rest", 250, true, 3},
      {"one segment", 100, true, 1},
      {"a model whose runs must not overlap", 250, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<float>> answers;
    // The pass without a pool comes first, so answers[0] is the sequential result and answers[1]
    // the shared one. The cast gives both list elements the same type, without which the loop's
    // list type could not be deduced.
    for (TaskManager* shared : {static_cast<TaskManager*>(nullptr), &pool}) {
      FakeProcessor processor(100, 3, 2);
      // A processor not marked this way must still be run one segment at a time, even when the
      // engine has a pool; the last case checks that.
      if (c.concurrent) processor.Concurrently();
      if (shared != nullptr) processor.MeetInside(c.expected_most);
      DnnModel model;
      ASSERT_EQ(model.Set("FFNN", &processor, Keys("FFNN", "3", "2", "100"), true), StatusCode::CODE_SUCCESS);
      DnnEngine engine;
      ASSERT_EQ(engine.Initialize(model), StatusCode::CODE_SUCCESS);
      engine.SetPool(shared);
      std::vector<float> output;
      ASSERT_EQ(engine.Run(NumberedFrames(c.frames, 3), output), StatusCode::CODE_SUCCESS);
      EXPECT_EQ(processor.MostAtOnce(), shared == nullptr ? 1 : c.expected_most);
      answers.push_back(output);
    }
    EXPECT_EQ(answers[0], answers[1]);
  }
}

// 350 frames make four segments, the last one padded, so both the failure from run 2 on and the
// throw on run 3 fall inside a single engine run. The same pool serves both passes, so the failed
// run must leave it able to take the next one.
TEST(DnnEngineShareOutTest, AFailedOrThrowingSegmentFailsTheSharedRun) {
  TaskManager pool;
  ASSERT_TRUE(pool.Initialize(3));
  FakeProcessor failing(100, 3, 2);
  failing.Concurrently().FailFrom(2);
  FakeProcessor throwing(100, 3, 2);
  throwing.Concurrently().ThrowOn(3);
  for (FakeProcessor* processor : {&failing, &throwing}) {
    DnnModel model;
    ASSERT_EQ(model.Set("FFNN", processor, Keys("FFNN", "3", "2", "100"), true), StatusCode::CODE_SUCCESS);
    DnnEngine engine;
    ASSERT_EQ(engine.Initialize(model), StatusCode::CODE_SUCCESS);
    engine.SetPool(&pool);
    std::vector<float> output;
    if (processor == &failing) {
      EXPECT_EQ(engine.Run(NumberedFrames(350, 3), output), StatusCode::CODE_UNKNOWN_ERROR);
    } else {
      // The exception must come out of Run itself, with its type kept, wherever the segment that
      // threw it was being run.
      EXPECT_THROW(engine.Run(NumberedFrames(350, 3), output), std::runtime_error);
    }
  }
}

}  // namespace
}  // namespace dwsinger2
