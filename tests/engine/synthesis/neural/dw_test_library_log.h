#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/dw_dynamic_library.h"

namespace dwtest {

// The folder that holds the suite's stand-in model and vocoder libraries.
inline const std::string TEST_LIBRARY_DIR = DW_TEST_MODEL_LIBRARY_DIR;

// Holds a stand-in library open beside the code under test, so that its call log outlives the code closing
// the library; the log starts empty.
class TestLibraryLog {
 public:
  explicit TestLibraryLog(const std::string& name) {
    EXPECT_TRUE(library_.Open((TEST_LIBRARY_DIR + "/" + name).c_str()));
    reinterpret_cast<void (*)()>(library_.GetFunction("DwTestClearCallLog"))();
  }
  std::string Text() { return reinterpret_cast<const char* (*)()>(library_.GetFunction("DwTestCallLog"))(); }

 private:
  dwsinger2::DynamicLibrary library_;
};

}  // namespace dwtest
