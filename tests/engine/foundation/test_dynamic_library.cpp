#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/dw_dynamic_library.h"

namespace dwsinger2 {
namespace {

// DW_TEST_MODULE_BASE: the path of the test module built beside this suite, without its suffix.
using AnswerFunction = int (*)();

TEST(DynamicLibrary, ResolvesASymbolOfALoadedModule) {
  EXPECT_STREQ(DynamicLibrary::SUFFIX, ".so");
  DynamicLibrary library;
  ASSERT_TRUE(library.Open(DW_TEST_MODULE_BASE)) << library.GetLastErrorMessage();
  auto answer = reinterpret_cast<AnswerFunction>(library.GetFunction("dw_test_module_answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);

  EXPECT_EQ(library.GetFunction("dw_test_module_missing"), nullptr);
  EXPECT_NE(std::string(library.GetLastErrorMessage()), "");
  EXPECT_STREQ(library.GetLastErrorMessage(), "");  // the loader reports each error once
}

TEST(DynamicLibrary, FailedOpenLeavesNothingLoaded) {
  DynamicLibrary library;
  ASSERT_TRUE(library.Open(DW_TEST_MODULE_BASE));
  EXPECT_FALSE(library.Open(DW_TEST_MODULE_BASE "_absent"));
  EXPECT_NE(std::string(library.GetLastErrorMessage()), "");
  EXPECT_EQ(library.GetFunction("dw_test_module_answer"), nullptr);

  library.Close();
  library.Close();
  EXPECT_EQ(library.GetFunction("dw_test_module_answer"), nullptr);
}

}  // namespace
}  // namespace dwsinger2
