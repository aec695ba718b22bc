#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <stdexcept>

#include "engine/foundation/dw_buffered_input_stream.h"
#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_size_restricted_input_stream.h"
#include "engine/foundation/dw_stream_connector.h"
#include "engine/foundation/dw_stream_shifter.h"
#include "engine/foundation/dw_stream_wrapper.h"
#include "engine/foundation/dw_string_input_stream.h"
#include "tests/support/dw_fake_streams.h"

namespace dwsinger2 {
namespace {

using dwtest::ScriptedInputStream;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

std::string ReadUpTo(IInputStream& stream, unsigned long size) {
  std::string bytes(size, '\0');
  bytes.resize(stream.Read(reinterpret_cast<unsigned char*>(bytes.data()), size));
  return bytes;
}

TEST(BufferedInputStream, TurnsSmallReadsIntoFewSourceReads) {
  ScriptedInputStream source("0123456789");
  BufferedInputStream buffered(source);
  std::string collected;
  for (int i = 0; i < 10; ++i) collected += ReadUpTo(buffered, 1);
  EXPECT_EQ(collected, "0123456789");
  EXPECT_EQ(source.Calls(), 1u);
  EXPECT_EQ(ReadUpTo(buffered, 1), "");
}

TEST(BufferedInputStream, FillsEachReadUntilTheSourceEnds) {
  ScriptedInputStream source("abcdefg");
  source.MaxPerRead(2);
  BufferedInputStream buffered(source);
  EXPECT_EQ(ReadUpTo(buffered, 5), "abcde");
  EXPECT_EQ(ReadUpTo(buffered, 5), "fg");
  EXPECT_EQ(ReadUpTo(buffered, 5), "");
}

TEST(ConverterFromStringToInputStream, SeeksFromEachBase) {
  struct Case {
    const char* name;
    int offset;
    std::ios_base::seekdir base;
    unsigned long expected;  // the new position, or 1 (unchanged) when it throws
    const char* error;
    std::string next_read;
  };
  const char* negative = "ConvertFromStringToInputStream::Seek() Target offset is smaller than zero.";
  const Case cases[] = {
      {"beg", 3, std::ios_base::beg, 3, nullptr, "de"},
      {"cur", 2, std::ios_base::cur, 3, nullptr, "de"},
      {"end back two", -2, std::ios_base::end, 3, nullptr, "de"},
      {"past the end", 4, std::ios_base::end, 9, nullptr, ""},
      {"beg negative", -1, std::ios_base::beg, 1, negative, "bc"},
      {"cur before the start", -2, std::ios_base::cur, 1, negative, "bc"},
      {"end before the start", -6, std::ios_base::end, 1, negative, "bc"},
      {"unknown base", 0, static_cast<std::ios_base::seekdir>(3), 1,
       "ConvertFromStringToInputStream::Seek() Unknown base.", "bc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConverterFromStringToInputStream stream("abcde");
    stream.Seek(1, std::ios_base::beg);
    if (c.error != nullptr) {
      EXPECT_THAT([&] { stream.Seek(c.offset, c.base); }, ThrowsMessage<std::invalid_argument>(StrEq(c.error)));
    } else {
      EXPECT_EQ(stream.Seek(c.offset, c.base), c.expected);
    }
    EXPECT_EQ(stream.GetPosition(), c.expected);
    EXPECT_EQ(ReadUpTo(stream, 2), c.next_read);
  }
}

TEST(InputRandomAccessStreamShifter, CountsFromTheInnerPositionAtConstruction) {
  MemoryStream inner;
  inner.Resize(200);
  inner.Seek(100, std::ios_base::beg);
  InputRandomAccessStreamShifter shifted(inner);
  EXPECT_EQ(shifted.GetPosition(), 0u);
  EXPECT_EQ(shifted.Seek(5, std::ios_base::beg), 5u);
  EXPECT_EQ(inner.GetPosition(), 105u);
  EXPECT_EQ(shifted.Seek(3, std::ios_base::cur), 8u);
  EXPECT_EQ(ReadUpTo(shifted, 2).size(), 2u);
  EXPECT_EQ(shifted.GetPosition(), 10u);

  const char* out_of_range = "InputRandomAccessStreamShifter::Seek() Out of range.";
  EXPECT_THAT([&] { shifted.Seek(-11, std::ios_base::cur); }, ThrowsMessage<std::range_error>(StrEq(out_of_range)));
  // A negative `beg` offset would escape the window; it is refused before the inner stream moves.
  inner.Seek(110, std::ios_base::beg);
  EXPECT_THAT([&] { shifted.Seek(-1, std::ios_base::beg); }, ThrowsMessage<std::range_error>(StrEq(out_of_range)));
  EXPECT_EQ(inner.GetPosition(), 110u);
  // The inner stream takes an int target: origin + offset must fit one.
  EXPECT_THROW(shifted.Seek(std::numeric_limits<int>::max(), std::ios_base::beg), std::range_error);
  EXPECT_EQ(inner.GetPosition(), 110u);
}

TEST(InputStreamConnector, NeverSpansTwoMembersInOneRead) {
  ScriptedInputStream first("ab");
  ScriptedInputStream empty("");
  ScriptedInputStream second("cd");
  InputStreamConnector chain;
  EXPECT_EQ(ReadUpTo(chain, 4), "");
  chain.Add(first);
  chain.Add(empty);
  chain.Add(second);
  // An empty read asks nobody, so it cannot finish a member.
  EXPECT_EQ(ReadUpTo(chain, 0), "");
  EXPECT_EQ(first.Calls(), 0u);
  EXPECT_EQ(ReadUpTo(chain, 10), "ab");
  EXPECT_EQ(ReadUpTo(chain, 10), "cd");
  EXPECT_EQ(ReadUpTo(chain, 10), "");
}

TEST(SizeRestrictedInputStream, NeverReadsPastItsLimit) {
  ScriptedInputStream source("0123456789");
  SizeRestrictedInputStream limited(source, 4);
  EXPECT_EQ(ReadUpTo(limited, 3), "012");
  EXPECT_EQ(ReadUpTo(limited, 10), "3");
  EXPECT_EQ(ReadUpTo(limited, 10), "");
  EXPECT_EQ(source.Consumed(), 4u);
  EXPECT_EQ(ReadUpTo(source, 1), "4");
}

TEST(InputStreamWrapper, ReturnsZeroAtTheEndAndThrowsOnAFailedStream) {
  std::istringstream text("abc");
  InputStreamWrapper wrapper(text);
  EXPECT_EQ(ReadUpTo(wrapper, 2), "ab");
  EXPECT_EQ(ReadUpTo(wrapper, 2), "c");
  EXPECT_EQ(ReadUpTo(wrapper, 2), "");

  std::istringstream failed("abc");
  failed.setstate(std::ios_base::failbit);
  InputStreamWrapper failed_wrapper(failed);
  EXPECT_THAT([&] { ReadUpTo(failed_wrapper, 2); },
              ThrowsMessage<StreamException>(StrEq("InputStreamWrapper::Read()")));
  EXPECT_TRUE(failed.fail());
}

TEST(OutputStreamWrapper, ThrowsWhenTheStreamFails) {
  std::ostringstream text;
  OutputStreamWrapper wrapper(text);
  EXPECT_TRUE(wrapper.IsValid());
  EXPECT_EQ(wrapper.Write(reinterpret_cast<const unsigned char*>("ab"), 2), 2u);
  EXPECT_EQ(text.str(), "ab");

  text.setstate(std::ios_base::badbit);
  EXPECT_FALSE(wrapper.IsValid());
  EXPECT_THAT([&] { wrapper.Write(reinterpret_cast<const unsigned char*>("c"), 1); },
              ThrowsMessage<StreamException>(StrEq("OutputStreamWrapper::write()")));
}

TEST(StandardStreamOperators, CarryEngineRecords) {
  std::stringstream text;
  std::string word = "note";
  text << StreamWritableString(word) << StreamWritableString("");
  EXPECT_EQ(text.str(), std::string("\4\0\0\0note\0\0\0\0", 12));

  std::string first = "x";
  std::string second = "y";
  StreamReadableString first_reader(first);
  StreamReadableString second_reader(second);
  text >> first_reader >> second_reader;
  EXPECT_EQ(first, "note");
  EXPECT_EQ(second, "");

  std::istringstream short_text(std::string("\11\0\0\0ab", 6));
  EXPECT_THROW(short_text >> first_reader, StreamException);
}

}  // namespace
}  // namespace dwsinger2
