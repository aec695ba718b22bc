#include <gtest/gtest.h>

#include <filesystem>

#include "app/services/replace_file_contents.h"
#include "tests/support/dw_temp_dir.h"

namespace {

TEST(ReplaceFileContents, OnlyARegularFileOrNothingIsReplaced) {
  dwtest::TempDir temp;
  const juce::File folder(temp.File("folder.bin"));
  ASSERT_TRUE(folder.createDirectory());
  const juce::File device(temp.File("device.bin"));
  std::filesystem::create_symlink("/dev/null", device.getFullPathName().toStdString());
  const juce::File existing(temp.Write("existing.bin", "old content"));
  const juce::File fresh(temp.File("fresh.bin"));
  struct Case {
    const char* name;
    juce::File file;
    bool written;
  };
  const Case cases[] = {{"folder", folder, false}, {"device", device, false}, {"file", existing, true},
                        {"nothing yet", fresh, true}};
  const juce::MemoryBlock bytes("new", 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WriteFileThroughTemporary(c.file, bytes), c.written);
    if (c.written) {
      EXPECT_EQ(c.file.loadFileAsString(), "new");
    }
  }
  EXPECT_TRUE(folder.isDirectory());
  EXPECT_TRUE(std::filesystem::is_symlink(device.getFullPathName().toStdString()));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  // No temporary file is left beside them.
  EXPECT_EQ(juce::File(juce::String(temp.Path().string())).getNumberOfChildFiles(juce::File::findFiles), 3);
}

}  // namespace
