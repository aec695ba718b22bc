/*
 * Builds small ONNX networks in memory, converts them to ORT format and checks how model sets and
 * single-network wrappers load, describe, run and refuse them. In the set tests a serialized body
 * usually goes through Read into FromStream, after which a model index picks the network; the
 * wrapper tests hand model bytes straight to Load. The numbers expected of the matrix network
 * follow from WEIGHTS and BIAS, so changing either constant means reworking them. Converted models
 * are cached in function statics shared by the tests, which matters where process threads are
 * counted.
 */
#include "engine/synthesis/neural/dw_onnxruntime_model_set.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/dw_processor_count.h"
#include "engine/foundation/dw_string_input_stream.h"
#include "tests/support/dw_byte_fixtures.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_model_set_writer.h"
#include "tests/support/dw_onnx_model_writer.h"
#include "tests/support/dw_temp_dir.h"
#include "tests/support/dw_thread_count.h"

namespace dwsinger2 {
namespace {

using dwtest::ConvertToOrt;
using dwtest::ExpectThrowWithText;
using dwtest::ModelSetBody;
using dwtest::OnnxShape;

// Several different refusals end in this one text: a bad thread count, a symbolic dimension, plain
// ONNX protobuf and an empty model. It therefore does not tell which cause applied.
const char* const LOAD_FAILURE = "Failed to load ONNX model. ONNX model is broken or ONNXRuntime support is disabled.";

// x [2, 3] · W [3, 2] + b [2].
const std::vector<std::vector<float>> WEIGHTS = {{1, 2}, {3, 4}, {5, 6}};
const std::vector<float> BIAS = {0.5f, -1};

// The conversion runs on the first call and its result is kept for the process, so the returned
// reference stays valid and tests can subtract the model's size from a body's size to find
// offsets.
const std::string& MatMulAdd() {
  static const std::string model = ConvertToOrt(dwtest::OnnxMatMulAdd(2, WEIGHTS, BIAS));
  return model;
}

const std::string& TwoInputAdd() {
  static const std::string model = ConvertToOrt(dwtest::OnnxTwoInputAdd({{2, ""}, {3, ""}}));
  return model;
}

// The stream ends with this call, so whatever a set answers later must come from what it took in
// while reading. Exceptions from FromStream reach the caller, which the refusal tests rely on.
void Read(OnnxRuntimeModelSet& set, const std::string& body) {
  ConverterFromStringToInputStream stream(body);
  set.FromStream(stream);
}

TEST(OnnxRuntimeModelSetTest, EmptySetRefusesEveryModelIndex) {
  OnnxRuntimeModelSet set;
  // A body without models still loads, and its configuration stays readable, including a key other
  // than NUM_THREADS.
  Read(set, ModelSetBody({{"NUM_THREADS", "1"}, {"OTHER", "kept"}}, {}));
  EXPECT_EQ(set.GetNumModels(), 0u);
  EXPECT_EQ(set.GetConfiguration().Get("OTHER"), "kept");
  std::vector<std::size_t> dims;
  struct Case {
    const char* operation;
    std::function<void()> call;
  };
  // Index 0 is already one past the end of an empty set, so it is the smallest index that has to
  // be refused.
  const Case cases[] = {
      {"GetNumInputTensors", [&] { set.GetNumInputTensors(0); }},
      {"GetNumOutputTensors", [&] { set.GetNumOutputTensors(0); }},
      {"GetInputName", [&] { set.GetInputName(0, 0); }},
      {"GetOutputName", [&] { set.GetOutputName(0, 0); }},
      {"GetNumInputDimensions", [&] { set.GetNumInputDimensions(0, 0, &dims); }},
      {"GetNumOutputDimensions", [&] { set.GetNumOutputDimensions(0, 0, &dims); }},
      {"GetInputSize", [&] { set.GetInputSize(0, 0); }},
      {"GetOutputSize", [&] { set.GetOutputSize(0, 0); }},
      {"Run", [&] { set.Run(0, {}, {}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // The expected text is built from the method called, so a new method in the table must report
    // its own name under the OnnxRuntimeModelSet prefix.
    ExpectThrowWithText<std::out_of_range>(
        c.call, std::string("OnnxRuntimeModelSet::") + c.operation + "() Index is out of range");
  }
}

TEST(OnnxRuntimeModelSetTest, RunsMatMulAddLikeTheHandResult) {
  for (const char* threads : {"", "1", "-1"}) {
    SCOPED_TRACE(threads);
    OnnxRuntimeModelSet set;
    std::map<std::string, std::string> configuration;
    // The empty string stands for leaving the key out, so the default is exercised beside the
    // explicit 1 and -1.
    if (*threads != '\0') configuration["NUM_THREADS"] = threads;
    Read(set, ModelSetBody(configuration, {MatMulAdd()}));
    ASSERT_EQ(set.GetNumModels(), 1u);
    EXPECT_EQ(set.GetNumInputTensors(0), 1u);
    EXPECT_EQ(set.GetNumOutputTensors(0), 1u);
    EXPECT_STREQ(set.GetInputName(0, 0), "x");
    EXPECT_STREQ(set.GetOutputName(0, 0), "y");
    // Sizes count elements, not bytes: the [2, 3] input holds 6 and the [2, 2] output holds 4.
    EXPECT_EQ(set.GetInputSize(0, 0), 6u);
    EXPECT_EQ(set.GetOutputSize(0, 0), 4u);

    const std::vector<float> x = {1, 0, 2, -1, 1, 0.5f};
    // No expected result is -7, so an element that Run leaves unwritten fails the comparison
    // below.
    std::vector<float> y(4, -7);
    ASSERT_EQ(set.Run(0, {x.data()}, {y.data()}), StatusCode::CODE_SUCCESS);
    // Row 0: [1, 0, 2] · W = [11, 14]; row 1: [-1, 1, 0.5] · W = [4.5, 5]; then + b.
    EXPECT_EQ(y, (std::vector<float>{11.5f, 13, 5, 4}));
  }
}

TEST(OnnxRuntimeModelSetTest, RunsOnCallerBuffersFromSeveralThreadsAnswerAsRun) {
  OnnxRuntimeModelSet set;
  Read(set, ModelSetBody({}, {MatMulAdd()}));
  ASSERT_EQ(set.GetNumModels(), 1u);
  // Each thread its own rows: every run answers its own input, however the runs overlap.
  constexpr int THREADS = 4;
  constexpr int RUNS = 200;
  std::vector<std::vector<float>> expected(THREADS);
  for (int t = 0; t < THREADS; ++t) {
    // The rows are [t, 1, 2] and [-1, t, 0.5]. For t = 0 the result is {13.5, 15, 2, 0}, for t = 1
    // it is {14.5, 17, 5, 4}, so an answer mixed up between threads is noticed. The worker below
    // must build the same rows.
    const std::vector<float> x = {static_cast<float>(t), 1, 2, -1, static_cast<float>(t), 0.5f};
    expected[t].assign(4, 0);
    ASSERT_EQ(set.Run(0, {x.data()}, {expected[t].data()}), StatusCode::CODE_SUCCESS);
  }
  // Each worker increments its own element and merely reads the expected rows, so no lock is
  // needed; the main thread looks at the counts after joining.
  std::vector<int> mismatches(THREADS, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    // The index is captured by value because the loop goes on changing it while the worker runs;
    // the rest is captured by reference and outlives the joins.
    threads.emplace_back([&, t] {
      const std::vector<float> x = {static_cast<float>(t), 1, 2, -1, static_cast<float>(t), 0.5f};
      for (int i = 0; i < RUNS; ++i) {
        std::vector<float> y(4, -7);
        if (set.RunOnCallerBuffers(0, {x.data()}, {y.data()}) != StatusCode::CODE_SUCCESS || y != expected[t])
          ++mismatches[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(THREADS, 0));
  std::vector<float> out(4);
  // Two pointers are given to a network with one input. They are null, so the count has to be
  // checked before any of them is read.
  ExpectThrowWithText<std::invalid_argument>(
      [&] { set.RunOnCallerBuffers(0, {nullptr, nullptr}, {out.data()}); },
      "OnnxRuntimeWrapper::RunOnCallerBuffers() Given number of inputs differs from expected one");
  ExpectThrowWithText<std::invalid_argument>(
      [&] { set.RunOnCallerBuffers(0, {nullptr}, {}); },
      "OnnxRuntimeWrapper::RunOnCallerBuffers() Given number of outputs differs from expected one");
}

TEST(OnnxRuntimeModelSetTest, BuffersFollowTheStaticShapes) {
  struct Case {
    const char* name;
    std::string model;
    std::vector<std::size_t> dims;
    std::size_t size;
  };
  // The size is the product of the dimensions: 1 · 80 · 1 = 80 and 2 · 3 = 6. A scalar has no
  // dimensions, and the empty product gives it size 1, so callers still provide one float.
  const Case cases[] = {
      {"[1, 80, 1]", ConvertToOrt(dwtest::OnnxTwoInputAdd({{1, ""}, {80, ""}, {1, ""}})), {1, 80, 1}, 80},
      {"scalar", ConvertToOrt(dwtest::OnnxScalarAdd(2)), {}, 1},
      {"[2, 3]", TwoInputAdd(), {2, 3}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnnxRuntimeModelSet set;
    Read(set, ModelSetBody({{"NUM_THREADS", "1"}}, {c.model}));
    EXPECT_EQ(set.GetInputSize(0, 0), c.size);
    EXPECT_EQ(set.GetOutputSize(0, 0), c.size);
    std::vector<std::size_t> dims(5, 9);  // a longer vector shrinks
    ASSERT_TRUE(set.GetNumOutputDimensions(0, 0, &dims));
    EXPECT_EQ(dims, c.dims);
    ASSERT_TRUE(set.GetNumInputDimensions(0, 0, &dims));
    EXPECT_EQ(dims, c.dims);
  }
}

TEST(OnnxRuntimeModelSetTest, ScalarNetworkRuns) {
  OnnxRuntimeModelSet set;
  Read(set, ModelSetBody({{"NUM_THREADS", "1"}}, {ConvertToOrt(dwtest::OnnxScalarAdd(2))}));
  const float x = 1.25f;
  float y = 0;
  ASSERT_EQ(set.Run(0, {&x}, {&y}), StatusCode::CODE_SUCCESS);
  EXPECT_EQ(y, 3.25f);
}

TEST(OnnxRuntimeModelSetTest, WrongNumberOfPointersIsRefusedBeforeCopying) {
  OnnxRuntimeModelSet set;
  Read(set, ModelSetBody({{"NUM_THREADS", "1"}}, {TwoInputAdd()}));
  std::vector<float> out(6);
  // Null pointers: a copy before the check would crash.
  ExpectThrowWithText<std::invalid_argument>(
      [&] { set.Run(0, {nullptr, nullptr, nullptr}, {out.data()}); },
      "OnnxRuntimeWrapper::Run() Given number of inputs differs from expected one");
  // The two inputs match the network here, so the check of the output count is the one reached.
  ExpectThrowWithText<std::invalid_argument>(
      [&] { set.Run(0, {nullptr, nullptr}, {}); },
      "OnnxRuntimeWrapper::Run() Given number of outputs differs from expected one");
}

TEST(OnnxRuntimeModelSetTest, RefusedNetworksFailTheLoad) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> configuration;
    std::string model;
    std::size_t models_kept;  // what was read stays until the owner frees it
  };
  // The second model in the body is the one under test, but -2 applies to the whole set and
  // already stops at the first, leaving 1. In the other rows the first model loads and the second
  // is refused, leaving 2: a refused model still counts.
  const Case cases[] = {
      {"thread count -2", {{"NUM_THREADS", "-2"}}, MatMulAdd(), 1},
      {"symbolic dimension", {}, ConvertToOrt(dwtest::OnnxMatMulAdd(2, WEIGHTS, BIAS, "frames")), 2},
      {"ONNX protobuf", {}, dwtest::OnnxMatMulAdd(2, WEIGHTS, BIAS), 2},
      {"empty model", {}, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnnxRuntimeModelSet set;
    ExpectThrowWithText<StreamException>([&] { Read(set, ModelSetBody(c.configuration, {MatMulAdd(), c.model})); },
                                         LOAD_FAILURE);
    EXPECT_EQ(set.GetNumModels(), c.models_kept);
  }
}

TEST(OnnxRuntimeModelSetTest, OnnxruntimeErrorsPassThrough) {
  // With "ORTM" at bytes 4 to 7, where ORT format files carry their identifier, the bytes pass as
  // that format and the failure comes from ONNX Runtime itself. It arrives as OrtException, not as
  // the StreamException given for plain protobuf.
  std::string garbage(64, '\x5A');
  garbage.replace(4, 4, "ORTM");
  OnnxRuntimeModelSet set;
  try {
    Read(set, ModelSetBody({}, {garbage}));
    FAIL() << "nothing thrown";
  } catch (const OrtException& e) {
    EXPECT_NE(e.GetOrtErrorCode(), ORT_OK);
    EXPECT_FALSE(std::string(e.what()).empty());
  }
}

TEST(OnnxRuntimeModelSetTest, CutBodyFails) {
  const std::string body = ModelSetBody({{"NUM_THREADS", "1"}}, {MatMulAdd()});
  // The model bytes close the body, preceded by their 8-byte size field. Cutting at model_start -
  // 9 thus loses the last byte of the count, and model_start - 4 leaves half of the size field.
  const std::size_t model_start = body.size() - MatMulAdd().size();
  // Inside the configuration, the count, the size field, the model bytes.
  for (std::size_t cut : {std::size_t{3}, model_start - 9, model_start - 4, model_start + 10, body.size() - 1}) {
    SCOPED_TRACE(cut);
    OnnxRuntimeModelSet set;
    EXPECT_THROW(Read(set, body.substr(0, cut)), std::runtime_error);
  }
}

TEST(OnnxRuntimeModelSetTest, DeclaredSizeBeyondTheStreamIsRefusedWithoutReservingIt) {
  std::string body = ModelSetBody({{"NUM_THREADS", "1"}}, {MatMulAdd()});
  const std::size_t size_field = body.size() - MatMulAdd().size() - 8;
  // The replacement is as long as the field, so the model bytes stay in place behind a size of
  // 2^62, the number spelled out in the expected message.
  body.replace(size_field, 8, dwtest::Encoded(static_cast<unsigned long long>(1) << 62));
  OnnxRuntimeModelSet set;
  ExpectThrowWithText<StreamException>([&] { Read(set, body); },
                                       "OnnxRuntimeModelSet::FromStream() Model 0 declares 4611686018427387904 bytes "
                                       "but the stream ends after " + std::to_string(MatMulAdd().size()));
  // Unlike a network refused after its bytes were read, a model whose bytes run short is not
  // counted.
  EXPECT_EQ(set.GetNumModels(), 0u);
}

TEST(OnnxRuntimeModelSetTest, LoadsFileWhateverItsHeaderWords) {
  dwtest::TempDir dir;
  const std::string body = ModelSetBody({{"NUM_THREADS", "1"}}, {MatMulAdd(), TwoInputAdd()});
  OnnxRuntimeModelSet set;
  // Neither header word describes the body, yet both models load, so the loader must not reject a
  // file because of them.
  ASSERT_EQ(set.Load(dir.Write("set.bin", dwtest::ModelSetFile(0xFFFFFFFF, 12345, body))), StatusCode::CODE_SUCCESS);
  EXPECT_EQ(set.GetNumModels(), 2u);
  EXPECT_EQ(set.GetNumInputTensors(1), 2u);
  EXPECT_EQ(set.Load(dir.File("missing.bin")), StatusCode::CODE_IO_ERROR);
  EXPECT_EQ(set.Load(""), StatusCode::CODE_IO_ERROR);
}

TEST(OnnxRuntimeWrapperTest, EmptyWrapperAnswersNothing) {
  OnnxRuntimeWrapper wrapper;
  // Without a session, even index 7 raises nothing: the queries give 0, null or false, and the
  // caller's vector keeps its content.
  std::vector<std::size_t> dims = {4};
  EXPECT_EQ(wrapper.GetNumInputTensors(), 0u);
  EXPECT_EQ(wrapper.GetInputName(7), nullptr);
  EXPECT_FALSE(wrapper.GetNumInputDimensions(7, &dims));
  EXPECT_EQ(dims, std::vector<std::size_t>{4});
  EXPECT_EQ(wrapper.GetOutputSize(7), 0u);
  EXPECT_FALSE(wrapper.Run({nullptr}, {}));
}

TEST(OnnxRuntimeWrapperTest, RefusedLoadKeepsTheSession) {
  OnnxRuntimeWrapper wrapper;
  const std::string& model = MatMulAdd();
  const auto* bytes = reinterpret_cast<const unsigned char*>(model.data());
  ASSERT_TRUE(wrapper.Load(bytes, model.size(), 1));
  const std::string onnx = dwtest::OnnxMatMulAdd(2, WEIGHTS, BIAS);
  // The refusals cover null bytes, zero length, a thread count below -1 and protobuf input. The
  // size query after them still answers 6 from the first load, so a failed Load must not drop the
  // session in use.
  EXPECT_FALSE(wrapper.Load(nullptr, 10, 1));
  EXPECT_FALSE(wrapper.Load(bytes, 0, 1));
  EXPECT_FALSE(wrapper.Load(bytes, model.size(), -2));
  EXPECT_FALSE(wrapper.Load(reinterpret_cast<const unsigned char*>(onnx.data()), onnx.size(), 1));
  EXPECT_EQ(wrapper.GetInputSize(0), 6u);
  ExpectThrowWithText<std::out_of_range>([&] { wrapper.GetOutputName(1); },
                                         "OnnxRuntimeWrapper::GetOutputName() Index is out of range");
  // Index 1 comes with a null vector and the index error wins; the null pointer is reported once
  // the index is valid. The text names GetInputDimensions(), not the method called here.
  ExpectThrowWithText<std::out_of_range>([&] { wrapper.GetNumInputDimensions(1, nullptr); },
                                         "OnnxRuntimeWrapper::GetInputDimensions() Index is out of range");
  ExpectThrowWithText<std::invalid_argument>([&] { wrapper.GetNumOutputDimensions(0, nullptr); },
                                             "OnnxRuntimeWrapper::GetOutputDimensions() Invalid pointer");
  wrapper.Clear();
  EXPECT_EQ(wrapper.GetNumOutputTensors(), 0u);
}

// Every session of the process runs on one intra-op pool sized by the usable processors, whatever thread count
// a model set asks for: further sets and sessions start no thread.
TEST(OnnxRuntimeWrapperTest, SessionsShareOneProcessPool) {
  // Both conversions are done before the first count, so threads they may start fall into the
  // baseline and not into the difference.
  MatMulAdd();
  TwoInputAdd();
  const std::size_t before = dwtest::CountProcessThreads();
  std::vector<std::unique_ptr<OnnxRuntimeModelSet>> sets;
  // The sets stay alive in the vector until the test ends, so threads owned by any of their
  // sessions would still be there at the last count.
  const auto add_set = [&](const char* threads) {
    Read(*sets.emplace_back(std::make_unique<OnnxRuntimeModelSet>()),
         ModelSetBody({{"NUM_THREADS", threads}}, {MatMulAdd(), TwoInputAdd()}));
  };
  add_set("0");
  const std::size_t with_one = dwtest::CountProcessThreads();
  EXPECT_LT(with_one - before, UsableProcessorCount());
  for (const char* threads : {"-1", "1", "4", "16", "0", "2", "8"}) add_set(threads);
  const std::vector<float> x = {1, 2, 3, 4, 5, 6};
  std::vector<float> y(4);
  // The runs come before the last count so that threads started on first use would be counted too.
  for (const auto& set : sets) ASSERT_EQ(set->Run(0, {x.data()}, {y.data()}), StatusCode::CODE_SUCCESS);
  EXPECT_EQ(dwtest::CountProcessThreads(), with_one);
}

// An environment made elsewhere in the process without shared pools still takes the wrapper's sessions.
TEST(OnnxRuntimeWrapperTest, LoadsUnderAnEnvironmentWithoutSharedPools) {
  const OrtApi& api = GetOrtApi();
  const std::string& model = MatMulAdd();
  OrtEnv* other = nullptr;
  ThrowOnOrtError(api.CreateEnv(ORT_LOGGING_LEVEL_FATAL, "other", &other));
  {
    // The inner scope destroys the wrapper and its session before the environment is released
    // below.
    OnnxRuntimeWrapper wrapper;
    EXPECT_TRUE(wrapper.Load(reinterpret_cast<const unsigned char*>(model.data()), model.size(), -1));
    const std::vector<float> x = {1, 2, 3, 4, 5, 6};
    std::vector<float> y(4);
    EXPECT_TRUE(wrapper.Run({x.data()}, {y.data()}));
    // The first output is row 0 of x times column 0 of W plus b[0]: 1 + 6 + 15 + 0.5 = 22.5.
    EXPECT_EQ(y[0], 1 * 1 + 2 * 3 + 3 * 5 + 0.5f);
  }
  api.ReleaseEnv(other);
}

}  // namespace
}  // namespace dwsinger2
