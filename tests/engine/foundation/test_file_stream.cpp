#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "engine/foundation/dw_file_stream.h"
#include "tests/engine/foundation/stream_test_util.h"
#include "tests/support/dw_file_size_limit.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

using dwtest::TempDir;
using ::testing::StrEq;
using ::testing::ThrowsMessage;
using testutil::ReadUpTo;

void WriteText(IOutputStream& stream, const std::string& text) {
  stream << ByteArrayWriter(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

TEST(InputFile, MissingFileOpensWithoutExceptionAndThenThrows) {
  TempDir dir;
  InputFile file(dir.File("missing.bin"), InputFile::TYPE_BINARY);
  EXPECT_FALSE(file.IsValid());
  EXPECT_THAT([&] { ReadUpTo(file, 4); }, ThrowsMessage<StreamException>(StrEq("InputStreamWrapper::Read()")));
  EXPECT_THAT([&] { file.Seek(0, std::ios_base::beg); },
              ThrowsMessage<StreamException>(StrEq("InputRandomAccessFileWrapper::seek() stream is fail")));
  EXPECT_THAT([&] { file.GetSize(); },
              ThrowsMessage<StreamException>(StrEq("InputStreamWrapper::GetSize() stream is fail")));
  std::string line = "kept";
  EXPECT_FALSE(file.ReadLine(line));
  EXPECT_EQ(line, "kept");
}

TEST(OutputFile, FileInMissingFolderOpensWithoutExceptionAndThenThrows) {
  TempDir dir;
  OutputFile file(dir.File("missing/out.bin"), OutputFile::TYPE_BINARY);
  EXPECT_FALSE(file.IsValid());
  EXPECT_THAT([&] { WriteText(file, "a"); }, ThrowsMessage<StreamException>(StrEq("OutputStreamWrapper::write()")));
  EXPECT_THAT([&] { file.Seek(0, std::ios_base::beg); },
              ThrowsMessage<StreamException>(StrEq("OutputRandomAccessFileWrapper::seek() stream is fail")));
}

TEST(InputFile, ReadLineSplitsAtLineFeedsAndDropsOneCarriageReturn) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> lines;  // every line read with true; the next call gives false
  };
  const Case cases[] = {
      {"CR LF endings", "a\r\nb\n", {"a", "b", ""}},
      {"no final line feed", "a\nb", {"a", "b"}},
      {"empty file", "", {""}},
      {"only one CR removed", "a\r\r\nb\rc\n", {"a\r", "b\rc", ""}},
      {"blank lines", "\n\r\n", {"", "", ""}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputFile file(dir.Write("lines.txt", c.content), InputFile::TYPE_BINARY);
    ASSERT_TRUE(file.IsValid());
    std::vector<std::string> lines;
    std::string line;
    while (file.ReadLine(line)) lines.push_back(line);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(line, c.lines.back());
    EXPECT_FALSE(file.ReadLine(line));
  }
}

TEST(InputFile, GetSizeKeepsThePositionAndRefusesAFailedFile) {
  TempDir dir;
  InputFile file(dir.Write("data.bin", "0123456789"), InputFile::TYPE_BINARY);
  EXPECT_EQ(ReadUpTo(file, 3), "012");
  EXPECT_EQ(file.GetSize(), 10u);
  EXPECT_EQ(file.GetPosition(), 3u);
  EXPECT_EQ(ReadUpTo(file, 2), "34");

  EXPECT_EQ(ReadUpTo(file, 100), "56789");  // runs past the end: the fail bit is set
  EXPECT_EQ(ReadUpTo(file, 100), "");
  EXPECT_FALSE(file.IsValid());
  EXPECT_THROW(file.GetSize(), StreamException);
}

TEST(InputFile, SeeksFromEachBaseAndRefusesUnreachableTargets) {
  TempDir dir;
  InputFile file(dir.Write("data.bin", "0123456789"), InputFile::TYPE_BINARY);
  EXPECT_EQ(file.Seek(4, std::ios_base::beg), 4u);
  EXPECT_EQ(file.Seek(2, std::ios_base::cur), 6u);
  EXPECT_EQ(ReadUpTo(file, 1), "6");
  EXPECT_EQ(file.Seek(-2, std::ios_base::end), 8u);
  EXPECT_EQ(ReadUpTo(file, 2), "89");
  EXPECT_EQ(file.Seek(1, std::ios_base::beg), 1u);
  EXPECT_EQ(ReadUpTo(file, 1), "1");

  const char* fail = "InputRandomAccessFileWrapper::seek() stream is fail";
  // A target before the start of the file fails the file instead of reporting a position.
  EXPECT_THAT([&] { file.Seek(-5, std::ios_base::cur); }, ThrowsMessage<StreamException>(StrEq(fail)));
  EXPECT_FALSE(file.IsValid());

  // A file read past its end is whole: it seeks back and reads again.
  InputFile read_past_end(dir.File("data.bin"), InputFile::TYPE_BINARY);
  EXPECT_EQ(ReadUpTo(read_past_end, 20), "0123456789");
  EXPECT_EQ(read_past_end.Seek(2, std::ios_base::beg), 2u);
  EXPECT_EQ(ReadUpTo(read_past_end, 20), "23456789");
}

TEST(InputFile, ReopensAfterClose) {
  TempDir dir;
  const std::string first = dir.Write("first.txt", "one");
  const std::string second = dir.Write("second.txt", "two");
  InputFile file(first, InputFile::TYPE_NONE);
  file.Open(second, InputFile::TYPE_NONE);  // already open: refused
  EXPECT_FALSE(file.IsValid());
  file.Close();
  file.Open(second, InputFile::TYPE_NONE);
  EXPECT_TRUE(file.IsValid());
  EXPECT_EQ(ReadUpTo(file, 10), "two");
}

TEST(OutputFile, WritesSeeksAndTruncates) {
  TempDir dir;
  const std::string path = dir.Write("out.bin", "old content that is longer");
  OutputFile file;
  file.Open(path, OutputFile::TYPE_BINARY);
  ASSERT_TRUE(file.IsValid());
  WriteText(file, "abcdef");
  EXPECT_EQ(file.GetPosition(), 6u);
  EXPECT_EQ(file.Seek(1, std::ios_base::beg), 1u);
  WriteText(file, "XY");
  EXPECT_EQ(file.Seek(-1, std::ios_base::end), 5u);
  WriteText(file, "Z");
  file.Close();
  EXPECT_TRUE(file.IsValid());
  EXPECT_EQ(TempDir::ReadAll(path), "aXYdeZ");
}

TEST(FileWrappers, CountPositionsFromTheFilePositionAtConstruction) {
  TempDir dir;
  const std::string path = dir.Write("data.bin", std::string(200, 'a') + "b");
  std::ifstream in(path, std::ios_base::binary);
  in.seekg(100);
  InputRandomAccessFileWrapper input(in);
  EXPECT_EQ(input.GetPosition(), 0u);
  EXPECT_EQ(input.Seek(10, std::ios_base::beg), 10u);
  EXPECT_EQ(static_cast<long>(in.tellg()), 110);
  EXPECT_EQ(input.Seek(-1, std::ios_base::end), 100u);
  EXPECT_THAT([&] { input.Seek(-1, std::ios_base::beg); },
              ThrowsMessage<std::range_error>(StrEq("InputRandomAccessFileWrapper::GetPosition. Invalid position.")));

  std::ofstream out(dir.File("out.bin"), std::ios_base::binary);
  out.write("0123456789", 10);
  OutputRandomAccessFileWrapper output(out);
  EXPECT_EQ(output.GetPosition(), 0u);
  EXPECT_EQ(output.Seek(2, std::ios_base::beg), 2u);
  EXPECT_EQ(static_cast<long>(out.tellp()), 12);
  EXPECT_THAT([&] { output.Seek(-3, std::ios_base::cur); },
              ThrowsMessage<std::range_error>(StrEq("OutputRandomAccessFileWrapper::GetPosition. Invalid position.")));
}

TEST(CopyFile, CopiesThroughMemory) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string content;
  };
  const Case cases[] = {
      {"empty file", ""},
      {"binary bytes", std::string("\0\r\n\xFF", 4)},
      {"more than one load chunk", std::string(1024000 + 3, 'q')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string from = dir.Write("from.bin", c.content);
    std::filesystem::permissions(from, std::filesystem::perms::owner_read);
    const std::string to = dir.File("to.bin");
    EXPECT_TRUE(CopyFile(from, to));
    EXPECT_TRUE(TempDir::ReadAll(to) == c.content);
    std::filesystem::remove(from);
  }
}

TEST(CopyFile, ReportsFailureWithoutCreatingOrLosingAnything) {
  TempDir dir;
  const std::string from = dir.Write("from.bin", "content");
  EXPECT_FALSE(CopyFile(from, dir.File("missing/to.bin")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));

  EXPECT_FALSE(CopyFile(dir.File("absent.bin"), dir.File("to.bin")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("to.bin")));

  // The source is read whole before the target is opened, so copying onto itself keeps it.
  EXPECT_TRUE(CopyFile(from, from));
  EXPECT_EQ(TempDir::ReadAll(from), "content");

  // A device that refuses the final flush makes the copy fail instead of reporting success.
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_FALSE(CopyFile(from, "/dev/full"));
  }
}

TEST(WriteFileReplacing, ReplacesOnlyARegularFileAndOnlyWithEverythingWritten) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("folder"));
  std::filesystem::create_symlink("/dev/null", dir.File("device"));
  const std::string bytes(5000, 'n');
  const auto writeAll = [&bytes](IOutputStream& out) {
    out << ByteArrayWriter(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  };
  struct Case {
    const char* name;
    std::string path;
    std::function<void(IOutputStream&)> write;
    rlim_t cap;  // the size limit while writing
    bool written;
  };
  const Case cases[] = {
      {"a file", dir.Write("file.bin", "earlier"), writeAll, RLIM_INFINITY, true},
      {"nothing yet", dir.File("fresh.bin"), writeAll, RLIM_INFINITY, true},
      {"full disk", dir.Write("full.bin", "earlier"), writeAll, 3000, false},
      {"a writer that gives up", dir.Write("given_up.bin", "earlier"),
       [](IOutputStream& out) {
         out << ByteArrayWriter(reinterpret_cast<const unsigned char*>("part"), 4);
         throw StreamException("given up");
       },
       RLIM_INFINITY, false},
      {"missing folder", dir.File("missing/file.bin"), writeAll, RLIM_INFINITY, false},
      {"a folder", dir.File("folder"), writeAll, RLIM_INFINITY, false},
      {"a device", dir.File("device"), writeAll, RLIM_INFINITY, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool existed = std::filesystem::is_regular_file(c.path);
    {
      const dwtest::FileSizeLimit limit(c.cap);
      if (!limit.Applied()) GTEST_SKIP() << "the file size cannot be capped here";
      EXPECT_EQ(WriteFileReplacing(c.path, OutputFile::TYPE_BINARY, c.write), c.written);
    }
    if (c.written) {
      EXPECT_TRUE(TempDir::ReadAll(c.path) == bytes);
    } else if (existed) {
      EXPECT_EQ(TempDir::ReadAll(c.path), "earlier");
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("device")));
  // The four files, the folder and the link; no temporary is left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 6);

  // Any other exception travels on, and the temporary goes with it.
  EXPECT_THROW(WriteFileReplacing(dir.File("file.bin"), OutputFile::TYPE_BINARY,
                                  [](IOutputStream&) { throw std::logic_error("not a stream fault"); }),
               std::logic_error);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 6);
}

}  // namespace
}  // namespace dwsinger2
