#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_stream_connector.h"
#include "tests/support/dw_fake_streams.h"

namespace dwsinger2 {
namespace {

using dwtest::Bytes;
using dwtest::ScriptedInputStream;
using dwtest::ScriptedOutputStream;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

const unsigned char* Data(const std::string& bytes) { return reinterpret_cast<const unsigned char*>(bytes.data()); }

std::string Content(const MemoryStream& stream) {
  return std::string(stream.GetBuffer().begin(), stream.GetBuffer().end());
}

std::string ReadUpTo(IInputStream& stream, unsigned long size) {
  std::string bytes(size, '\0');
  bytes.resize(stream.Read(reinterpret_cast<unsigned char*>(bytes.data()), size));
  return bytes;
}

TEST(MemoryStream, ReadsBackWhatWasWrittenAfterReset) {
  MemoryStream stream;
  EXPECT_EQ(stream.Write(Data("abc"), 3), 3u);
  stream.ResetPointer();
  EXPECT_EQ(ReadUpTo(stream, 10), "abc");
  EXPECT_EQ(ReadUpTo(stream, 10), "");
}

TEST(MemoryStream, WritePastTheEndFillsTheGapWithZeros) {
  MemoryStream stream;
  EXPECT_EQ(stream.Seek(10, std::ios_base::beg), 10u);
  stream.Write(Data("x"), 1);
  EXPECT_EQ(Content(stream), std::string(10, '\0') + "x");
  EXPECT_EQ(stream.GetPosition(), 11u);

  // Writing inside the content overwrites without growing it.
  stream.Seek(2, std::ios_base::beg);
  stream.Write(Data("yz"), 2);
  EXPECT_EQ(Content(stream), Bytes({0, 0, 'y', 'z', 0, 0, 0, 0, 0, 0, 'x'}));
  EXPECT_EQ(stream.Write(Data("q"), 0), 0u);
  EXPECT_EQ(stream.GetPosition(), 4u);
}

TEST(MemoryStream, GrowsCapacityToTwiceTheNeededEnd) {
  MemoryStream stream;
  stream.Write(Data("a"), 1);
  EXPECT_EQ(stream.GetBuffer().capacity(), 2u);
  stream.Write(Data("bcdef"), 5);
  EXPECT_EQ(stream.GetBuffer().capacity(), 12u);

  stream.Reserve(10);
  EXPECT_GE(stream.GetBuffer().capacity(), 10u + MemoryStream::LOAD_CHUNK);
  EXPECT_THROW(stream.Reserve(std::numeric_limits<unsigned long>::max()), std::length_error);
}

TEST(MemoryStream, ResizeClearAndPositions) {
  MemoryStream stream;
  stream.Write(Data("abcdef"), 6);
  stream.Resize(3);
  EXPECT_EQ(Content(stream), "abc");
  EXPECT_EQ(stream.GetPosition(), 3u);
  stream.Resize(5);
  EXPECT_EQ(Content(stream), Bytes({'a', 'b', 'c', 0, 0}));
  EXPECT_EQ(stream.GetPosition(), 3u);

  const unsigned long capacity = stream.GetBuffer().capacity();
  stream.Clear();
  EXPECT_TRUE(stream.GetBuffer().empty());
  EXPECT_EQ(stream.GetBuffer().capacity(), capacity);
  EXPECT_EQ(stream.GetPosition(), 0u);
}

TEST(MemoryStream, LoadsWholeChunksUntilTheFirstShortRead) {
  struct Case {
    const char* name;
    unsigned long size;
    unsigned long expected_calls;
  };
  const Case cases[] = {
      {"empty source", 0, 1},
      {"one byte", 1, 1},
      {"exactly one chunk", MemoryStream::LOAD_CHUNK, 2},
      {"one chunk and a byte", MemoryStream::LOAD_CHUNK + 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes(c.size, '\0');
    for (unsigned long i = 0; i < c.size; ++i) bytes[i] = static_cast<char>(i * 7);
    ScriptedInputStream source(bytes);
    MemoryStream stream;
    stream.Write(Data("old content"), 11);
    source >> stream;
    EXPECT_EQ(source.Calls(), c.expected_calls);
    EXPECT_EQ(stream.GetPosition(), 0u);
    EXPECT_TRUE(Content(stream) == bytes);
  }
}

TEST(MemoryStream, LoadingStopsAfterAShortRead) {
  ScriptedInputStream first("ab");
  ScriptedInputStream second("cd");
  InputStreamConnector chain;
  chain.Add(first);
  chain.Add(second);
  MemoryStream stream;
  chain >> stream;
  EXPECT_EQ(Content(stream), "ab");
  EXPECT_EQ(second.Calls(), 0u);
}

TEST(MemoryStream, WritesAllContentWhateverThePosition) {
  MemoryStream stream;
  stream.Write(Data("abcd"), 4);
  stream.Seek(2, std::ios_base::beg);
  ScriptedOutputStream sink;
  sink.MaxPerWrite(1);
  sink << stream;
  EXPECT_EQ(sink.Written(), "abcd");

  const std::string bytes = "wxyz";
  ConstMemoryStream view(Data(bytes), 4);
  EXPECT_EQ(ReadUpTo(view, 2), "wx");
  ScriptedOutputStream view_sink;
  view_sink << view;
  EXPECT_EQ(view_sink.Written(), "wxyz");

  ScriptedOutputStream empty_sink;
  empty_sink << MemoryStream();
  EXPECT_EQ(empty_sink.Calls(), 0u);
}

TEST(ConstMemoryStream, ReadsTheCallersBytesInPlace) {
  const std::string bytes = "abc";
  ConstMemoryStream stream(Data(bytes), 3);
  EXPECT_EQ(ReadUpTo(stream, 2), "ab");
  EXPECT_EQ(ReadUpTo(stream, 2), "c");
  EXPECT_EQ(ReadUpTo(stream, 2), "");
  stream.ResetPointer();
  EXPECT_EQ(ReadUpTo(stream, 10), "abc");
}

// Both memory streams share one set of seek rules; each case starts on the bytes "abc" at position 1.
TEST(MemoryStreams, SeekRules) {
  struct Case {
    const char* name;
    int offset;
    std::ios_base::seekdir base;
    unsigned long expected;  // the new position, or 1 (unchanged) when it throws
    const char* range_error;
    const char* logic_error;
  };
  const char* out_of_range = "Failed to seek memory stream. Out of range.";
  const char* unknown_base = "Failed to seek memory stream. Unknown base.";
  const Case cases[] = {
      {"beg inside", 2, std::ios_base::beg, 2, nullptr, nullptr},
      {"beg past the end", 5, std::ios_base::beg, 5, nullptr, nullptr},
      {"beg negative", -1, std::ios_base::beg, 1, out_of_range, nullptr},
      {"cur forward", 1, std::ios_base::cur, 2, nullptr, nullptr},
      {"cur back to the start", -1, std::ios_base::cur, 0, nullptr, nullptr},
      {"cur before the start", -2, std::ios_base::cur, 1, out_of_range, nullptr},
      {"end", 0, std::ios_base::end, 1, nullptr, unknown_base},
      {"unknown base", 0, static_cast<std::ios_base::seekdir>(3), 1, nullptr, unknown_base},
  };
  const std::string bytes = "abc";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStream memory;
    memory.Write(Data(bytes), 3);
    ConstMemoryStream view(Data(bytes), 3);
    for (IInputRandomAccessStream* stream :
         {static_cast<IInputRandomAccessStream*>(&memory), static_cast<IInputRandomAccessStream*>(&view)}) {
      stream->Seek(1, std::ios_base::beg);
      if (c.range_error != nullptr) {
        EXPECT_THAT([&] { stream->Seek(c.offset, c.base); }, ThrowsMessage<std::range_error>(StrEq(c.range_error)));
      } else if (c.logic_error != nullptr) {
        EXPECT_THAT([&] { stream->Seek(c.offset, c.base); }, ThrowsMessage<std::logic_error>(StrEq(c.logic_error)));
      } else {
        EXPECT_EQ(stream->Seek(c.offset, c.base), c.expected);
      }
      EXPECT_EQ(stream->GetPosition(), c.expected);
      if (c.expected >= 3) {
        EXPECT_EQ(ReadUpTo(*stream, 1), "");
      }
    }
  }
}

TEST(MemoryStreams, CurrentSeeksReachBeyondTheSignedThirtyTwoBitRange) {
  const int largest = std::numeric_limits<int>::max();
  const std::string bytes = "abc";
  MemoryStream memory;
  ConstMemoryStream view(Data(bytes), 3);
  for (IInputRandomAccessStream* stream :
       {static_cast<IInputRandomAccessStream*>(&memory), static_cast<IInputRandomAccessStream*>(&view)}) {
    stream->Seek(largest, std::ios_base::beg);
    EXPECT_EQ(stream->Seek(largest, std::ios_base::cur), 2ul * largest);
    EXPECT_EQ(stream->Seek(-1, std::ios_base::cur), 2ul * largest - 1);
    EXPECT_EQ(ReadUpTo(*stream, 1), "");
  }
}

}  // namespace
}  // namespace dwsinger2
