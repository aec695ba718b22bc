/*
 * Loads small test libraries through XlaManager and checks which models, label compilers and
 * session calls come of it. The fixture describes four networks in a Configuration, and its Load()
 * passes that, a label compiler record and a list of folders to the manager. The log text of a
 * library shows when its session was opened, run and ended. Refused loads must leave nothing
 * behind, which ExpectCleared() spells out. The last test feeds ModelLibrary's reply reader
 * directly, without a library.
 */
#include "engine/synthesis/neural/dw_xla_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/foundation/dw_string_input_stream.h"
#include "engine/score/dw_label_format.h"
#include "tests/engine/synthesis/neural/dw_test_library_log.h"
#include "tests/support/dw_model_set_writer.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

constexpr AnalysisLanguage ANY = AnalysisLanguage::UNKNOWN;
using dwtest::TEST_LIBRARY_DIR;


class XlaManagerTest : public ::testing::Test {
 protected:
  XlaManagerTest() {
    // Each network is described by these three entries, and blanking a single one,
    // FFNN_SEGMENT_LENGTH, is enough for Load() to be refused, as a case below shows.
    for (const char* name : {"FFNN", "CNN1", "CNN2", "DURNN"}) {
      configuration_.Set(std::string(name) + "_NUM_INPUT_DIMENSIONS", "1");
      configuration_.Set(std::string(name) + "_NUM_OUTPUT_DIMENSIONS", "1");
      configuration_.Set(std::string(name) + "_SEGMENT_LENGTH", "1");
    }
  }

  // The default record has one line and gives one dimension, which the first test reads back; the
  // 16 passed on below turns up as Initialize(16) in the log.
  StatusCode Load(const std::string& name, std::vector<std::string> folders = {TEST_LIBRARY_DIR},
                  const std::string& compiler = dwtest::LabelCompilerRecord("Phone_Duration MIN=0 MAX=1\n")) {
    ConverterFromStringToInputStream stream(compiler);
    return manager_.Load(configuration_, stream, name.c_str(), 16, folders);
  }

  // After clearing, the models are null but a label compiler is still handed out, now with 0
  // dimensions, so it can be dereferenced here.
  void ExpectCleared() {
    for (ModelType type : {FFNN, CNN1, CNN2, DURNN}) EXPECT_EQ(manager_.GetModel(type, ANY), nullptr);
    EXPECT_EQ(manager_.GetLabelCompiler(FFNN, ANY)->GetNumDimensions(), 0u);
  }

  // manager_ is built from analyzer_ and pool_, so it must stay declared after them: it is then
  // constructed last and destroyed first.
  LabelAnalyzer analyzer_{LabelFormat::SINGER};
  LabelPatternPool pool_{analyzer_};
  Configuration configuration_;
  XlaManager manager_{analyzer_, pool_};
};

TEST_F(XlaManagerTest, LoadsRunsAndFinalizesTheSession) {
  dwtest::TestLibraryLog log("dw_model_lib");
  ASSERT_EQ(Load("dw_model_lib", {"/nonexistent", TEST_LIBRARY_DIR}), StatusCode::CODE_SUCCESS);
  EXPECT_EQ(manager_.GetLabelCompiler(CNN2, AnalysisLanguage::FRENCH)->GetNumDimensions(), 1u);
  DnnModel* ffnn = manager_.GetModel(FFNN, ANY);
  ASSERT_NE(ffnn, nullptr);
  EXPECT_EQ(manager_.GetModel(FFNN, AnalysisLanguage::ENGLISH), ffnn);
  EXPECT_TRUE(ffnn->IsSegmentable());
  EXPECT_FALSE(manager_.GetModel(CNN1, ANY)->IsSegmentable());
  EXPECT_NE(manager_.GetModel(DURNN, ANY), nullptr);
  EXPECT_EQ(manager_.GetModel(UNIQUE_CTXNN, ANY), nullptr);

  float input = 2.0f;
  float output = 0.0f;
  EXPECT_EQ(manager_.GetModel(CNN2, ANY)->Run(&input, &output), StatusCode::CODE_SUCCESS);
  EXPECT_EQ(output, 3.0f);

  manager_.Clear();
  // The second Clear() must do nothing: the log holds a single Finalize(77), with the same handle
  // that went to RunCNN2.
  manager_.Clear();
  EXPECT_EQ(log.Text(), "Initialize(16);RunCNN2(77);Finalize(77);");
  ExpectCleared();
}

TEST_F(XlaManagerTest, OptionalExportsMayBeMissing) {
  {
    dwtest::TestLibraryLog log("dw_model_lib_no_durnn");
    ASSERT_EQ(Load("dw_model_lib_no_durnn"), StatusCode::CODE_SUCCESS);
    EXPECT_EQ(manager_.GetModel(DURNN, ANY), nullptr);
  }
  // This library has no Finalize to call, so Clear() succeeds without it and the log ends after
  // Initialize(16).
  dwtest::TestLibraryLog log("dw_model_lib_no_finalize");
  ASSERT_EQ(Load("dw_model_lib_no_finalize"), StatusCode::CODE_SUCCESS);
  manager_.Clear();
  EXPECT_EQ(log.Text(), "Initialize(16);");
}

TEST_F(XlaManagerTest, RefusedLoadsLeaveTheManagerCleared) {
  Configuration without_segment = configuration_;
  struct Case {
    const char* name;
    std::string library;
    StatusCode expected;
    bool drop_ffnn_segment;
  };
  const Case cases[] = {
      {"not in any folder", "dw_no_such_library", StatusCode::CODE_INVALID_INPUT_ERROR, false},
      {"Initialize returns 0", "dw_model_lib_refuses", StatusCode::CODE_INVALID_INPUT_ERROR, false},
      {"reply names another library", "dw_model_lib_other_name", StatusCode::CODE_INVALID_INPUT_ERROR, false},
      {"reply carries handle 0", "dw_model_lib_handle_zero", StatusCode::CODE_INVALID_INPUT_ERROR, false},
      {"FFNN undescribed", "dw_model_lib", StatusCode::CODE_INVALID_INPUT_ERROR, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Load("dw_model_lib"), StatusCode::CODE_SUCCESS);  // starts from a loaded manager
    // Changed only after the good load above, which needs the full description, and set back at
    // the end of the pass for the same reason.
    configuration_.Set("FFNN_SEGMENT_LENGTH", c.drop_ffnn_segment ? "" : "1");
    EXPECT_EQ(Load(c.library), c.expected);
    ExpectCleared();
    configuration_.Set("FFNN_SEGMENT_LENGTH", "1");
  }
}

TEST_F(XlaManagerTest, RefusedLabelCompilerEndsTheSession) {
  // The label compiler is read after Initialize, so either failure, a returned code or a
  // StreamException leaving Load(), has to finalize handle 77 on the way out.
  dwtest::TestLibraryLog log("dw_model_lib");
  EXPECT_EQ(Load("dw_model_lib", {TEST_LIBRARY_DIR}, dwtest::LabelCompilerRecord("C-A {*-a+*")),
            StatusCode::CODE_IO_ERROR);
  ExpectCleared();
  EXPECT_THROW(Load("dw_model_lib", {TEST_LIBRARY_DIR}, std::string(3, '\0')), StreamException);
  ExpectCleared();
  EXPECT_EQ(log.Text(), "Initialize(16);Finalize(77);Initialize(16);Finalize(77);");
}

TEST_F(XlaManagerTest, NamesThatReachOutsideTheFoldersAreRefusedUnopened) {
  // Each name would reach a real copy of the library if it were joined to the folder as it is.
  const dwtest::TempDir temp;
  std::filesystem::create_directories(temp.Path() / "inner" / "a");
  const std::filesystem::path original = TEST_LIBRARY_DIR + "/dw_model_lib.so";
  std::filesystem::copy_file(original, temp.Path() / "x.so");
  std::filesystem::copy_file(original, temp.Path() / "inner" / "a" / "b.so");
  const std::string inner = (temp.Path() / "inner").string();
  for (const std::string name : {"../x", "a/b", ".", "..", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Load(name, {inner}), StatusCode::CODE_INVALID_INPUT_ERROR);
  }
  // A bare name is not handed to the platform's search either.
  EXPECT_EQ(Load("dw_model_lib", {}), StatusCode::CODE_INVALID_INPUT_ERROR);
  // The length argument keeps the zero byte in the string; read as a C string, the name would end
  // after its first letter.
  EXPECT_FALSE(ModelLibrary::IsPlainFileName(std::string("a\0b", 3)));
  EXPECT_TRUE(ModelLibrary::IsPlainFileName("dw_model_lib"));
}

TEST(ModelLibraryTest, ReplyMustBeWholeHexText) {
  std::string reply(REPLY_HEX_LENGTH, '0');
  EXPECT_EQ(ModelLibrary::ReadReply(reply.c_str(), "x"), 0);  // deciphers to bytes that name nothing
  reply[100] = 'g';
  EXPECT_EQ(ModelLibrary::ReadReply(reply.c_str(), "x"), 0);
  // The first ten characters are valid digits without the g, so only the length can be the reason
  // for this refusal.
  EXPECT_EQ(ModelLibrary::ReadReply(reply.substr(0, 10).c_str(), "x"), 0);
}

}  // namespace
}  // namespace dwsinger2
