/*
 * Checks how NeuralVocoder reads its section and how the model it holds runs one step, over test
 * libraries, an onnxruntime network and a fake module. Section writes the configuration record
 * that Load reads, and LibraryVocoder supplies settings that load, so a case names just what it
 * changes. Runs go through the model: frame features, sample features and recurrent state go in,
 * and the output vector is filled. The library test reads back a log of calls, which shows their
 * order as well as their arguments.
 */
#include "engine/synthesis/neural/dw_neural_vocoder.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_string_input_stream.h"
#include "tests/support/dw_fake_vocoder_module.h"
#include "tests/engine/synthesis/neural/dw_test_library_log.h"
#include "tests/support/dw_model_set_writer.h"
#include "tests/support/dw_onnx_model_writer.h"

namespace dwsinger2 {
namespace {

using Settings = std::map<std::string, std::string>;
using dwtest::TEST_LIBRARY_DIR;
constexpr StatusCode OK = StatusCode::CODE_SUCCESS;
constexpr StatusCode IO = StatusCode::CODE_IO_ERROR;

// A vocoder section: the configuration record, then whatever follows it.
std::string Section(const Settings& settings, const std::string& rest = "") {
  Configuration configuration;
  for (const auto& [key, value] : settings) configuration.Set(key, value);
  MemoryStream stream;
  stream << configuration;
  const std::vector<unsigned char>& bytes = stream.GetBuffer();
  return std::string(bytes.begin(), bytes.end()) + rest;
}

// A section that loads with the test vocoder library, changed by `changes` (an empty value reads as absent).
Settings LibraryVocoder(const Settings& changes = {}) {
  Settings settings = {{"NEURAL_VOCODER_TYPE", "1"}, {"SEGMENT_LENGTH", "100"}, {"FRAME_PERIOD", "240"},
                       {"SAMPLING_FREQUENCY", "48000"}, {"LIBRARY_NAME", "dw_vocoder_lib"}};
  // Indexing replaces a setting or adds a new one, so a case can do either with the same map.
  for (const auto& [key, value] : changes) settings[key] = value;
  return settings;
}

StatusCode Load(NeuralVocoder& vocoder, const std::string& section, unsigned hardware_threads = 2) {
  ConverterFromStringToInputStream stream(section);
  return vocoder.Load(stream, {TEST_LIBRARY_DIR}, hardware_threads);
}


TEST(NeuralVocoderTest, ReadsOrRefusesTheSection) {
  struct Case {
    const char* name;
    std::string section;
    StatusCode expected;
    NeuralVocoderType type;
  };
  const std::string cut = Section(LibraryVocoder());
  // Margins must leave at least one frame of the 100: 49 + 50 leaves one, 50 + 50 none. The
  // largest 64-bit number plus 2 wraps to 1, which a plain sum would take for a small margin. Type
  // 256 has a low byte of 0 and so reads as no vocoder, for which no other setting is needed.
  const Case cases[] = {
      {"no settings", Section({}), OK, NeuralVocoderType::NO_USE},
      {"type 0", Section({{"NEURAL_VOCODER_TYPE", "0"}}), OK, NeuralVocoderType::NO_USE},
      {"type 256 keeps 8 bits", Section({{"NEURAL_VOCODER_TYPE", "256"}}), OK, NeuralVocoderType::NO_USE},
      {"type 3 is no pipeline", Section(LibraryVocoder({{"NEURAL_VOCODER_TYPE", "3"}})), IO, NeuralVocoderType::NO_USE},
      {"excitation prenet", Section(LibraryVocoder({{"NEURAL_VOCODER_TYPE", "2"}})), OK,
       NeuralVocoderType::EXCITATION_PRENET},
      {"unequal feature lists", Section(LibraryVocoder({{"ACOUSTIC_FEATURES", "lf0,mgc"},
                                                        {"ACOUSTIC_FEATURE_DIMENSIONS", "1"}})),
       IO, NeuralVocoderType::NO_USE},
      {"segment length 0", Section(LibraryVocoder({{"SEGMENT_LENGTH", "0"}})), IO, NeuralVocoderType::NO_USE},
      {"margins fill the segment", Section(LibraryVocoder({{"LEFT_MARGIN_LENGTH", "50"}, {"RIGHT_MARGIN_LENGTH", "50"}})),
       IO, NeuralVocoderType::NO_USE},
      {"margins leave one frame", Section(LibraryVocoder({{"LEFT_MARGIN_LENGTH", "49"}, {"RIGHT_MARGIN_LENGTH", "50"}})),
       OK, NeuralVocoderType::BASIC},
      {"margins that would wrap", Section(LibraryVocoder({{"LEFT_MARGIN_LENGTH", "18446744073709551615"},
                                                          {"RIGHT_MARGIN_LENGTH", "2"}})),
       IO, NeuralVocoderType::NO_USE},
      {"unknown runtime", Section(LibraryVocoder({{"RUNTIME_TYPE", "tensorflow"}})), IO, NeuralVocoderType::NO_USE},
      {"library runtime by name", Section(LibraryVocoder({{"RUNTIME_TYPE", "dynamic_library"}})), OK,
       NeuralVocoderType::BASIC},
      {"no library name", Section(LibraryVocoder({{"LIBRARY_NAME", ""}})), IO, NeuralVocoderType::NO_USE},
      {"library not in the folders", Section(LibraryVocoder({{"LIBRARY_NAME", "dw_no_such_vocoder"}})), IO,
       NeuralVocoderType::NO_USE},
      {"library name with a folder", Section(LibraryVocoder({{"LIBRARY_NAME", "../dw_vocoder_lib"}})), IO,
       NeuralVocoderType::NO_USE},
      {"model library answers to another call", Section(LibraryVocoder({{"LIBRARY_NAME", "dw_model_lib"}})), IO,
       NeuralVocoderType::NO_USE},
      {"section cut short", cut.substr(0, cut.size() - 3), IO, NeuralVocoderType::NO_USE},
      {"model set missing", Section(LibraryVocoder({{"RUNTIME_TYPE", "onnxruntime"}})), IO,
       NeuralVocoderType::NO_USE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NeuralVocoder vocoder;
    ASSERT_EQ(Load(vocoder, Section(LibraryVocoder())), OK);  // a failure must not keep the earlier load
    EXPECT_EQ(Load(vocoder, c.section), c.expected);
    EXPECT_EQ(vocoder.GetType(), c.type);
    if (c.type == NeuralVocoderType::NO_USE) {
      // A cleared type is not enough: the model of the good load just before, with its segment
      // length of 100, must be gone as well.
      EXPECT_EQ(vocoder.GetModel().GetSegmentLength(), 0u);
    }
  }
}

TEST(NeuralVocoderTest, ReadsTheFeatureLayoutAndAlphas) {
  NeuralVocoder vocoder;
  ASSERT_EQ(Load(vocoder, Section(LibraryVocoder({{"ACOUSTIC_FEATURES", "lf0, mgc"},
                                                  {"ACOUSTIC_FEATURE_DIMENSIONS", "1, 60"},
                                                  {"ALPHA", "0.58"},
                                                  {"GAMMA", "3"}}))),
            OK);
  EXPECT_EQ(vocoder.GetAcousticFeatures(), (std::vector<std::string>{"lf0", "mgc"}));
  EXPECT_EQ(vocoder.GetAcousticFeatureDimensions(), (std::vector<std::uint64_t>{1, 60}));
  // One more than the listed dimensions add up to: 1 + 60 + 1.
  EXPECT_EQ(vocoder.GetModel().GetFrameFeatureDimension(), 62u);
  EXPECT_EQ(vocoder.GetAlpha(), 0.58);
  // The bounds do not follow the given alpha, unlike those of DnnVoice, where 0.58 would give a
  // minimum of 0.58 - 0.05.
  EXPECT_EQ(vocoder.GetMinAlpha(), 0.5);
  EXPECT_EQ(vocoder.GetMaxAlpha(), 0.55 + 0.05);
  EXPECT_EQ(vocoder.GetGamma(), 3u);
  EXPECT_EQ(vocoder.GetModel().GetSamplingFrequency(), 48000u);
  EXPECT_EQ(vocoder.GetModel().GetFramePeriod(), 240u);

  ASSERT_EQ(Load(vocoder, Section(LibraryVocoder({{"FRAME_FEATURE_DIMENSION", "7"}}))), OK);
  EXPECT_EQ(vocoder.GetModel().GetFrameFeatureDimension(), 7u);
}

TEST(NeuralVocoderTest, LibrarySessionGetsCappedThreadsAndNullForEmptyVectors) {
  for (const std::string name : {"dw_vocoder_lib", "dw_vocoder_lib_bare"}) {
    SCOPED_TRACE(name);
    dwtest::TestLibraryLog log(name);
    {
      // Lives in an inner scope so that its destructor has closed the session before the log is
      // read; the last Finalize in the expected text comes from there.
      NeuralVocoder vocoder;
      ASSERT_EQ(Load(vocoder, Section(LibraryVocoder({{"LIBRARY_NAME", name}})), 16), OK);
      // Loading again ends the first session before it starts the second. The thread counts 16 and
      // 0 reach the library as 4 and 1.
      ASSERT_EQ(Load(vocoder, Section(LibraryVocoder({{"LIBRARY_NAME", name}})), 0), OK);
      std::vector<float> frame = {1.5f}, sample, recurrent, output(1);
      EXPECT_EQ(vocoder.GetModel().Run(7, frame, sample, recurrent, output), OK);
      EXPECT_EQ(output[0], 1.5f);
      sample = {2.0f};
      recurrent = {0.0f};
      EXPECT_EQ(vocoder.GetModel().Run(8, frame, sample, recurrent, output), OK);
      // With a sample feature of 2.0 the output rises from 1.5 to 1.5 + 2.0.
      EXPECT_EQ(output[0], 3.5f);
      std::vector<float> empty;
      // Frame features and output may not be empty. Both calls are refused before they reach the
      // library, so control 9 does not appear in the log.
      EXPECT_EQ(vocoder.GetModel().Run(9, empty, sample, recurrent, output), IO);
      EXPECT_EQ(vocoder.GetModel().Run(9, frame, sample, recurrent, empty), IO);
    }
    EXPECT_EQ(log.Text(),
              "Initialize(4,100,240);Finalize(55);Initialize(1,100,240);"
              "Run(55,7,null,null);Run(55,8,data,data);Finalize(55);");
  }
}

TEST(NeuralVocoderTest, OnnxModuleFeedsSampleThenFrameFeatures) {
  // c = a - b: swapped inputs would flip the sign.
  const std::string network = dwtest::ConvertToOrt(dwtest::OnnxTwoInput("Sub", {dwtest::OnnxDim{2, ""}}));
  NeuralVocoder vocoder;
  // The model set follows the configuration record in the same stream, so the settings have to be
  // read to their exact end before the network can be found.
  ASSERT_EQ(Load(vocoder, Section(LibraryVocoder({{"RUNTIME_TYPE", "onnxruntime"}, {"LIBRARY_NAME", ""}}),
                                  dwtest::ModelSetBody({{"NUM_THREADS", "1"}}, {network}))),
            OK);
  std::vector<float> frame = {1, 2}, sample = {10, 20}, recurrent, output(2);
  ASSERT_EQ(vocoder.GetModel().Run(0, frame, sample, recurrent, output), OK);
  EXPECT_EQ(output, (std::vector<float>{9, 18}));
  // The network has two inputs and none for a state, so a recurrent vector that is not empty is
  // refused.
  recurrent = {0};
  EXPECT_EQ(vocoder.GetModel().Run(0, frame, sample, recurrent, output), IO);
}

TEST(NeuralVocoderModelTest, RunsNeedAModuleAndNeverOverlap) {
  NeuralVocoderModel model;
  std::vector<float> frame = {1}, sample, recurrent, output(1);
  // Caught by hand because the message is checked too; ADD_FAILURE is reached when Run returns
  // without throwing.
  try {
    model.Run(0, frame, sample, recurrent, output);
    ADD_FAILURE() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "NeuralVocoderModel::Run() Not set.");
  }

  dwtest::FakeVocoderModule module;
  ASSERT_EQ(model.Set(&module, 1, 0, 0, 48000, 240, 10, 1, 1), OK);
  std::vector<std::thread> threads;
  for (std::uint32_t t = 0; t < 4; ++t) {
    // Each thread owns its vectors and copies t, so the model and its module are what they share.
    // The model has to let the runs in one at a time.
    threads.emplace_back([&model, t] {
      std::vector<float> frame = {1}, sample, recurrent, output(1);
      for (int i = 0; i < 50; ++i) EXPECT_EQ(model.Run(t, frame, sample, recurrent, output), OK);
    });
  }
  for (std::thread& thread : threads) thread.join();
  // 4 threads with 50 runs each, counted after all have been joined.
  EXPECT_EQ(module.Controls().size(), 200u);
  EXPECT_FALSE(module.Overlapped());

  module.result = false;
  EXPECT_EQ(model.Run(0, frame, sample, recurrent, output), IO);
  // After Clear the model has no module and throws again, whereas a failing module gives an error
  // code.
  model.Clear();
  EXPECT_THROW(model.Run(0, frame, sample, recurrent, output), std::logic_error);
}

}  // namespace
}  // namespace dwsinger2
