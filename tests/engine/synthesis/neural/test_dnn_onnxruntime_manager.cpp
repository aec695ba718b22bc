/*
 * Builds whole voice streams in memory and checks which networks and label compilers the manager
 * hands out after loading them. The configuration describes the networks by name, while the stream
 * holds their records in a fixed order that depends on the list of languages. Small networks with
 * different biases and compilers with different dimension counts make it visible which record
 * ended up in which slot. The remaining tests cover networks left out, voices refused with a
 * status and an exception passed on to the caller.
 */
#include "engine/synthesis/neural/dw_dnn_onnxruntime_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/dw_string_input_stream.h"
#include "engine/score/dw_label_format.h"
#include "engine/synthesis/neural/dw_dnn_engine.h"
#include "tests/support/dw_model_set_writer.h"
#include "tests/support/dw_onnx_model_writer.h"

namespace dwsinger2 {
namespace {

using dwtest::LabelCompilerRecord;
using dwtest::ModelSetBody;

constexpr AnalysisLanguage ANY = AnalysisLanguage::UNKNOWN;
constexpr AnalysisLanguage JA = AnalysisLanguage::JAPANESE;
constexpr AnalysisLanguage EN = AnalysisLanguage::ENGLISH;

// Two frames of three floats in, two frames of two floats out: y = x · W + (bias, bias).
std::string Network(float bias) {
  // The three rows of W take (a, b, c) to (a + c, b + c), and the bias added to both values marks
  // the network. The tensors hold exactly two frames, which the configured segment length has to
  // match.
  return dwtest::ConvertToOrt(dwtest::OnnxMatMulAdd(2, {{1, 0}, {0, 1}, {1, 1}}, {bias, bias}));
}

std::string Set(const std::string& network) { return ModelSetBody({{"NUM_THREADS", "1"}}, {network}); }
// A record without networks still takes its place in the stream, so the records after it keep
// their positions.
std::string NoSet() { return ModelSetBody({}, {}); }

// A compiler whose dimension count tells it apart.
std::string Compiler(int dimensions) {
  std::string text;
  // One line makes one dimension.
  for (int i = 0; i < dimensions; ++i) text += "Phone_Duration MIN=0 MAX=" + std::to_string(i + 1) + "\n";
  return LabelCompilerRecord(text);
}

void Describe(Configuration& configuration, const std::string& name, const char* segment = "2") {
  configuration.Set(name + "_NUM_INPUT_DIMENSIONS", "3");
  configuration.Set(name + "_NUM_OUTPUT_DIMENSIONS", "2");
  configuration.Set(name + "_SEGMENT_LENGTH", segment);
}

class DnnOnnxRuntimeManagerTest : public ::testing::Test {
 protected:
  DnnOnnxRuntimeManagerTest() {
    for (const char* name : {"ja_JP_UNIQUE_CTXNN", "en_US_UNIQUE_CTXNN", "COMMON_CTXNN", "FFNN", "CNN1", "CNN2",
                             "DURNN"}) {
      Describe(configuration_, name);
    }
  }

  StatusCode Load(const std::string& stream_bytes, const std::vector<AnalysisLanguage>& languages) {
    // The three extra bytes act as a marker: if a record were skipped or read too far, the read
    // after the load would not find them.
    ConverterFromStringToInputStream stream(stream_bytes + "END");
    const StatusCode status = manager_.Load(configuration_, stream, languages);
    std::string rest(3, '\0');
    stream.Read(reinterpret_cast<unsigned char*>(rest.data()), 3);
    EXPECT_EQ(rest, "END");  // every record read, nothing beyond
    return status;
  }

  // Output of a model for frames x0 = (1, 2, 3) and x1 = (0, 0, 0).
  static std::vector<float> Output(DnnModel* model) {
    // The model must not be null, since it is dereferenced here. The two input frames fill exactly
    // one segment, so models that are not segmentable can be run this way too.
    DnnEngine engine;
    engine.Initialize(*model);
    std::vector<float> output;
    EXPECT_EQ(engine.Run({1, 2, 3, 0, 0, 0}, output), StatusCode::CODE_SUCCESS);
    return output;
  }

  static std::size_t Dimensions(const DnnLabelCompiler* compiler) {
    // A missing compiler gives a count that no test expects, so the comparison fails without a
    // null pointer being followed.
    return compiler ? compiler->GetNumDimensions() : 999;
  }

  LabelAnalyzer analyzer_{LabelFormat::SINGER};
  LabelPatternPool pool_{analyzer_};
  Configuration configuration_;
  DnnOnnxRuntimeManager manager_{analyzer_, pool_};
};

TEST_F(DnnOnnxRuntimeManagerTest, LanguagesGetTheirOwnContextNetworks) {
  // The common compiler comes first, then a compiler and a network set for each language in list
  // order, then the compiler and set for COMMON_CTXNN. The sets for FFNN, CNN1, CNN2 and DURNN
  // close the stream, the last two of them empty here.
  const std::string stream = Compiler(1) + Compiler(2) + Set(Network(10)) + Compiler(3) + Set(Network(20)) +
                              Compiler(4) + Set(Network(30)) + Set(Network(40)) + Set(Network(50)) + NoSet() +
                              NoSet();
  ASSERT_EQ(Load(stream, {JA, EN}), StatusCode::CODE_SUCCESS);

  // Frame (1, 2, 3) gives (1 + 3, 2 + 3) = (4, 5) before the bias, so a bias of 10 makes it 14 and
  // 15. The zero frame returns the bias alone.
  EXPECT_EQ(Output(manager_.GetModel(UNIQUE_CTXNN, JA)), (std::vector<float>{14, 15, 10, 10}));
  EXPECT_EQ(Output(manager_.GetModel(UNIQUE_CTXNN, EN)), (std::vector<float>{24, 25, 20, 20}));
  EXPECT_EQ(Output(manager_.GetModel(COMMON_CTXNN, ANY)), (std::vector<float>{34, 35, 30, 30}));
  EXPECT_EQ(Output(manager_.GetModel(FFNN, ANY)), (std::vector<float>{44, 45, 40, 40}));
  EXPECT_EQ(Dimensions(manager_.GetLabelCompiler(UNIQUE_CTXNN, JA)), 2u);
  EXPECT_EQ(Dimensions(manager_.GetLabelCompiler(UNIQUE_CTXNN, EN)), 3u);
  EXPECT_EQ(Dimensions(manager_.GetLabelCompiler(COMMON_CTXNN, ANY)), 4u);
  // FFNN and CNN1 have no compiler of their own and both answer with the first one in the stream,
  // which has one dimension.
  EXPECT_EQ(Dimensions(manager_.GetLabelCompiler(FFNN, ANY)), 1u);
  EXPECT_EQ(Dimensions(manager_.GetLabelCompiler(CNN1, ANY)), 1u);

  // Language-free networks answer for every language; a language without its own network finds none under 0.
  EXPECT_EQ(manager_.GetModel(CNN1, JA), manager_.GetModel(CNN1, ANY));
  // Needed beside the comparison above, which would also hold if both lookups returned null.
  EXPECT_NE(manager_.GetModel(CNN1, ANY), nullptr);
  EXPECT_EQ(std::as_const(manager_).GetModel(FFNN, EN), manager_.GetModel(FFNN, ANY));
  EXPECT_EQ(manager_.GetModel(UNIQUE_CTXNN, AnalysisLanguage::FRENCH), nullptr);
  EXPECT_EQ(manager_.GetLabelCompiler(UNIQUE_CTXNN, AnalysisLanguage::FRENCH), nullptr);
  // The configuration describes CNN2 and DURNN, but their records are empty, so a description
  // alone does not make a model.
  EXPECT_EQ(manager_.GetModel(CNN2, ANY), nullptr);
  EXPECT_EQ(manager_.GetModel(DURNN, ANY), nullptr);

  EXPECT_TRUE(manager_.GetModel(FFNN, ANY)->IsSegmentable());
  EXPECT_FALSE(manager_.GetModel(CNN1, ANY)->IsSegmentable());
  manager_.Clear();
  EXPECT_EQ(manager_.GetModel(FFNN, ANY), nullptr);
}

TEST_F(DnnOnnxRuntimeManagerTest, UndescribedOrMisfittingNetworksAreAbsent) {
  struct Case {
    const char* name;
    const char* key;  // left empty, which counts as missing
    const char* segment;
  };
  const Case cases[] = {
      {"no segment length", "FFNN_SEGMENT_LENGTH", "2"},
      {"no input width", "FFNN_NUM_INPUT_DIMENSIONS", "2"},
      {"tensors hold 2 frames, not 3", "", "3"},
      {"tensors hold 2 frames, not 1", "", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    configuration_.Clear();
    Describe(configuration_, "FFNN", c.segment);
    Describe(configuration_, "DURNN");
    // The last two cases name no key: there the description is complete and just the segment
    // length disagrees with the network.
    if (*c.key != '\0') configuration_.Set(c.key, "");
    // With no languages the stream has no context networks and no compilers for them, so the
    // common compiler is followed directly by the sets for FFNN, CNN1, CNN2 and DURNN.
    ASSERT_EQ(Load(Compiler(1) + Set(Network(1)) + NoSet() + NoSet() + Set(Network(2)), {}), StatusCode::CODE_SUCCESS);
    EXPECT_EQ(manager_.GetModel(FFNN, ANY), nullptr);
    // Dropping FFNN is not a failed load. Its record must still be read in full, otherwise DURNN
    // further on would not be found.
    EXPECT_NE(manager_.GetModel(DURNN, ANY), nullptr);
  }
}

TEST_F(DnnOnnxRuntimeManagerTest, RefusedVoicesLeaveTheManagerEmpty) {
  struct Case {
    const char* name;
    std::string stream;
    std::vector<AnalysisLanguage> languages;
  };
  const std::string rest = Set(Network(1)) + NoSet() + NoSet() + NoSet();
  // The first stream has every record that two languages call for, so the repeated language is the
  // sole reason to refuse it. The other two fail on a compiler line, once an unknown name and once
  // an unclosed brace.
  const Case cases[] = {
      {"language listed twice", Compiler(1) + Compiler(1) + Set(Network(1)) + Compiler(1) + Set(Network(2)) +
                                    Compiler(1) + NoSet() + rest,
       {JA, JA}},
      {"broken common compiler", LabelCompilerRecord("Bad_Name MIN=0 MAX=1\n") + rest, {}},
      {"broken language compiler", Compiler(1) + LabelCompilerRecord("C-A {*-a+*") + Set(Network(1)), {JA}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stream is passed directly, not through the Load helper, because that helper expects
    // every record to have been read.
    ConverterFromStringToInputStream stream(c.stream);
    EXPECT_EQ(manager_.Load(configuration_, stream, c.languages), StatusCode::CODE_INVALID_INPUT_ERROR);
    EXPECT_EQ(manager_.GetModel(UNIQUE_CTXNN, JA), nullptr);
    EXPECT_EQ(manager_.GetModel(FFNN, ANY), nullptr);
    // Even a common compiler that was read without trouble before the refusal must be gone, so a
    // caller never sees half a voice.
    EXPECT_EQ(manager_.GetLabelCompiler(FFNN, ANY), nullptr);
  }
}

TEST_F(DnnOnnxRuntimeManagerTest, BrokenNetworkPassesItsException) {
  ConverterFromStringToInputStream stream(Compiler(1) + ModelSetBody({}, {"not a network"}));
  // Unlike a network of the wrong size, which is left out quietly, bytes that are not a network at
  // all end the load with an exception and no status is returned.
  EXPECT_THROW(manager_.Load(configuration_, stream, {}), StreamException);
}

}  // namespace
}  // namespace dwsinger2
