/*
 * Checks that writes and copies either put the whole new content in place or leave the target as
 * it was. The tests read the target back and count the files in their own TempDir, so that a
 * leftover temporary file shows as one too many. A disk that runs full is imitated with
 * FileSizeLimit, which caps file sizes while it is in scope. A WholeFileWrite takes its content
 * through the stream from OpenStream and is then ended with Finish or Abandon.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/services/replace_file_contents.h"
#include "tests/support/dw_file_size_limit.h"
#include "tests/support/dw_temp_dir.h"

namespace {

TEST(ReplaceFileContents, OnlyARegularFileOrNothingIsReplaced) {
  dwtest::TempDir temp;
  const juce::File folder(temp.File("folder.bin"));
  ASSERT_TRUE(folder.createDirectory());
  const juce::File device(temp.File("device.bin"));
  // A write that followed this link would end up in /dev/null and lose the bytes, so the link must
  // be refused and stay a link.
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
  // The count below is 3 because the link counts as a file beside existing.bin and fresh.bin,
  // while the folder does not.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  // No temporary file is left beside them.
  EXPECT_EQ(juce::File(juce::String(temp.Path().string())).getNumberOfChildFiles(juce::File::findFiles), 3);
}

TEST(ReplaceFileContents, ACutWriteKeepsTheOldFileAndSaysWhy) {
  dwtest::TempDir temp;
  const juce::File existing(temp.Write("existing.bin", "old content"));
  const juce::File fresh(temp.File("fresh.bin"));
  const juce::File gone(juce::File(juce::String(temp.File("gone"))).getChildFile("file.bin"));
  struct Case {
    const char* name;
    juce::File file;
    size_t size;
    juce::int64 cap;  // the size limit while writing, 0 for none
    const char* reason;
  };
  const Case cases[] = {
      {"full disk over a file", existing, 775, 200, "the disk took only 200 of 775 bytes"},
      {"full disk, new file", fresh, 775, 200, "the disk took only 200 of 775 bytes"},
      // More than the stream's buffer goes to the disk in one write.
      {"full disk, one large write", fresh, 40000, 20000, "the disk took only 20000 of 40000 bytes"},
      {"folder gone", gone, 775, 0, "does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    juce::Result result = juce::Result::ok();
    {
      // The cap applies only inside these braces, so the checks that follow, and whatever they
      // print, are not held to it.
      const dwtest::FileSizeLimit limit(c.cap > 0 ? static_cast<rlim_t>(c.cap) : RLIM_INFINITY);
      if (!limit.Applied()) GTEST_SKIP() << "the file size cannot be capped here";
      result = ReplaceFileContents(c.file, juce::MemoryBlock(c.size, true));
    }
    ASSERT_TRUE(result.failed());
    EXPECT_TRUE(result.getErrorMessage().contains(c.reason)) << result.getErrorMessage();
    EXPECT_TRUE(DescribeFailedWrite(c.file, result).startsWith("Could not write " + c.file.getFullPathName() + ": "));
  }
  EXPECT_EQ(existing.loadFileAsString(), "old content");
  EXPECT_FALSE(fresh.exists());
  // Only existing.bin remains: the cut writes left neither fresh.bin nor a temporary file.
  EXPECT_EQ(juce::File(juce::String(temp.Path().string())).getNumberOfChildFiles(juce::File::findFiles), 1);
}

TEST(ReplaceFileContents, AStreamThatGoesBackToItsHeaderIsWholeWhenItReachedItsEnd) {
  dwtest::TempDir temp;
  const juce::File target(temp.Write("song.wav", "old"));
  {
    WholeFileWrite write(target);
    {
      // The inner block destroys the stream, and so flushes it, before Finish judges what was
      // written.
      std::unique_ptr<juce::OutputStream> out = write.OpenStream();
      ASSERT_NE(out, nullptr);
      out->writeText("HEAD0123456789", false, false, nullptr);
      // Going back leaves the final position at 4 in a file of 14 bytes, so the position at the
      // end does not tell how much was written.
      ASSERT_TRUE(out->setPosition(0));
      out->writeText("head", false, false, nullptr);
    }
    EXPECT_TRUE(write.Finish().wasOk());
  }
  EXPECT_EQ(target.loadFileAsString(), "head0123456789");

  // Abandoned, or never given its stream back: the target stays.
  {
    WholeFileWrite write(target);
    std::unique_ptr<juce::OutputStream> out = write.OpenStream();
    out->writeText("cut", false, false, nullptr);
    out.reset();
    write.Abandon();
  }
  EXPECT_EQ(target.loadFileAsString(), "head0123456789");
  EXPECT_EQ(juce::File(juce::String(temp.Path().string())).getNumberOfChildFiles(juce::File::findFiles), 1);
}

TEST(ReplaceFileContents, ACopyIsWholeOrLeavesTheTargetAsItWas) {
  dwtest::TempDir temp;
  const juce::File source(temp.Write("take.wav", std::string(5000, 'w')));
  struct Case {
    const char* name;
    juce::File from;
    rlim_t cap;  // the size limit while copying
    bool copied;
  };
  const Case cases[] = {
      {"room enough", source, RLIM_INFINITY, true},
      {"full disk", source, 3000, false},
      {"no source", juce::File(juce::String(temp.File("missing.wav"))), RLIM_INFINITY, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, so the copy made by the first case cannot pass for an untouched
    // target in the next.
    const juce::File target(temp.Write("copy.wav", "earlier"));
    juce::Result copied = juce::Result::ok();
    {
      const dwtest::FileSizeLimit limit(c.cap);
      if (!limit.Applied()) GTEST_SKIP() << "the file size cannot be capped here";
      copied = CopyFileWhole(c.from, target);
    }
    EXPECT_EQ(copied.wasOk(), c.copied) << copied.getErrorMessage();
    // 7 is the length of "earlier": a failed copy leaves the old content.
    EXPECT_EQ(target.getSize(), c.copied ? 5000 : 7);
  }
  EXPECT_EQ(juce::File(juce::String(temp.Path().string())).getNumberOfChildFiles(juce::File::findFiles), 2);
}

}  // namespace
