/*
 * Checks a list of strings whose stream form is a count, a byte total, one offset per string and a
 * buffer of NUL-terminated texts. Form writes these fields without using the list, so its bytes
 * serve as expected output and, given wrong numbers, as corrupt input. The other helpers turn
 * lists into bytes or plain strings and back. Reading replaces the old content, and a read that
 * throws leaves the list empty.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_streamable_string_list.h"
#include "tests/support/dw_fake_streams.h"

namespace dwsinger2 {
namespace {

using dwtest::Bytes;
using dwtest::ScriptedInputStream;
using dwtest::ScriptedOutputStream;

// As a count or size this is where arithmetic wraps: adding 1 gives 0. Even half of it, used below
// as a count of eight-byte offsets, needs more bytes than 64 bits can express, and the read must
// still end as a plain end of stream.
constexpr unsigned long long HUGE_COUNT = std::numeric_limits<unsigned long long>::max();

// The stream form written field by field, so that tests can also write corrupt ones.
std::string Form(unsigned long long count, unsigned long long bytes, const std::vector<unsigned long long>& offsets,
                 const std::string& buffer) {
  ScriptedOutputStream out;
  // Both numbers are written as given, not derived from the vector and the buffer, so a case can
  // claim 2 strings and supply one offset.
  out << count << bytes;
  for (unsigned long long offset : offsets) out << offset;
  out << ByteArrayWriter(reinterpret_cast<const unsigned char*>(buffer.data()), buffer.size());
  return out.Written();
}

std::string Written(const StreamableStringList& list) {
  ScriptedOutputStream out;
  out << list;
  return out.Written();
}

std::vector<std::string> Strings(const StreamableStringList& list) {
  std::vector<std::string> strings;
  for (size_t i = 0; i < list.Size(); ++i) strings.emplace_back(list.GetString(i));
  return strings;
}

StreamableStringList ListOf(const std::vector<std::string>& strings) {
  StreamableStringList list;
  for (const std::string& s : strings) list.PushBack(s);
  return list;
}

TEST(StreamableStringList, WritesCountBytesOffsetsAndBuffer) {
  struct Case {
    const char* name;
    std::vector<std::string> strings;
    std::string expected;
  };
  // Every text takes its length plus one NUL: "", "a" and "b" start at 0, 1 and 3 and fill 5
  // bytes. Offsets count bytes, not characters, so the three-byte character puts "ka" at 4.
  // Buffers holding NULs need an explicit length.
  const Case cases[] = {
      {"empty list", {}, std::string(16, '\0')},
      {"empty string alone", {""}, Form(1, 1, {0}, std::string(1, '\0'))},
      {"three strings", {"", "a", "b"}, Form(3, 5, {0, 1, 3}, std::string("\0a\0b\0", 5))},
      {"multibyte", {"\xE3\x81\x82", "ka"}, Form(2, 7, {0, 4}, std::string("\xE3\x81\x82\0ka\0", 7))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StreamableStringList list = ListOf(c.strings);
    const std::string written = Written(list);
    EXPECT_EQ(written, c.expected);

    StreamableStringList read = ListOf({"old"});
    ScriptedInputStream in(written);
    // One byte per call makes nearly every read a short one, so numbers and buffer have to be
    // gathered over many calls.
    in.MaxPerRead(1);
    in >> read;
    EXPECT_EQ(Strings(read), c.strings);
    // Reading stops exactly at the end of the form, which leaves data that follows it in the
    // stream for the next reader.
    EXPECT_EQ(in.Consumed(), written.size());
  }
  // Form uses the same number operators as the list, so both could change together unnoticed. The
  // literal bytes pin the layout: eight bytes a number, lowest byte first.
  EXPECT_EQ(Form(1, 1, {0}, std::string(1, '\0')), Bytes({1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,  //
                                                          0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(StreamableStringList, PushesPopsAndCutsAtNul) {
  StreamableStringList list;
  // PopBack on an empty list does nothing.
  list.PopBack();
  EXPECT_EQ(list.Size(), 0u);
  EXPECT_EQ(list.PushBack("one"), 0u);
  // The text is cut at its NUL, so only "t" is stored, and the call still returns the index of the
  // new string.
  EXPECT_EQ(list.PushBack(std::string("t\0wo", 4)), 1u);
  EXPECT_EQ(list.PushBack("three"), 2u);
  EXPECT_EQ(Strings(list), (std::vector<std::string>{"one", "t", "three"}));
  list.PopBack();
  list.PopBack();
  EXPECT_EQ(list.PushBack("2"), 1u);
  // "one" and its NUL fill 4 bytes, so after the two pops "2" starts at 4 and the total is 6. The
  // literal is split because "\02" would be read as one octal escape.
  EXPECT_EQ(Written(list), Form(2, 6, {0, 4},
                                std::string("one\0"
                                            "2\0",
                                            6)));
  EXPECT_THROW(list.GetString(2), std::out_of_range);
  list.Clear();
  EXPECT_EQ(list.Size(), 0u);
  EXPECT_THROW(list.GetString(0), std::out_of_range);
}

TEST(StreamableStringList, RefusesCorruptFormsAndIsLeftEmpty) {
  const std::string nul(1, '\0');
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  };
  // The count may not exceed the byte total, as even an empty string takes one NUL. A valid last
  // offset proves nothing about those before it, hence the rows with 1000000 and a huge value in
  // the middle. Offsets 0 and 1 over "ab" and a NUL do increase, but the byte before offset 1 is
  // no NUL, so string 0 would run into string 1.
  const Case cases[] = {
      {"count without bytes", Form(2, 0, {}, ""), "Failed to read string list. Invalid format."},
      {"bytes without count", Form(0, 3, {}, ""), "Failed to read string list. Invalid format."},
      {"last offset at the end", Form(2, 4, {0, 4}, std::string("a\0b\0", 4)),
       "Failed to read string list. Invalid format."},
      {"last offset far beyond", Form(1, 2, {HUGE_COUNT}, "a" + nul), "Failed to read string list. Invalid format."},
      {"more strings than bytes", Form(HUGE_COUNT, 1, {}, ""),
       "Failed to read string list: count 18446744073709551615 exceeds the 1 bytes of the buffer"},
      {"offsets decrease", Form(3, 6, {0, 4, 2}, std::string("a\0b\0c\0", 6)),
       "Failed to read string list: offset 2 of string 2 does not follow the end of string 1"},
      {"first offset not 0", Form(2, 4, {2, 3}, std::string("a\0b\0", 4)),
       "Failed to read string list: string 0 starts at offset 2 instead of 0"},
      {"offset beyond the buffer before a valid last one", Form(3, 4, {0, 1000000, 2}, std::string("a\0b\0", 4)),
       "Failed to read string list: offset 1000000 of string 1 lies beyond the 4 bytes of the buffer"},
      {"huge offset before a valid last one", Form(3, 4, {0, HUGE_COUNT, 2}, std::string("a\0b\0", 4)),
       "Failed to read string list: offset 18446744073709551615 of string 1 lies beyond the 4 bytes of the buffer"},
      {"offset repeated", Form(2, 4, {0, 0}, std::string("a\0b\0", 4)),
       "Failed to read string list: offset 0 of string 1 does not follow the end of string 0"},
      {"string starts inside another", Form(2, 3, {0, 1}, "ab" + nul),
       "Failed to read string list: offset 1 of string 1 does not follow the end of string 0"},
      {"buffer without final NUL", Form(1, 2, {0}, "ab"),
       "Failed to read string list: the buffer does not end with NUL"},
      {"short header", Bytes({1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}), "cannot read from IInputStream"},
      {"short offsets", Form(2, 4, {0}, ""), "ByteArrayReader::FromStream() end of stream"},
      {"short buffer", Form(1, 4, {0}, "ab"), "ByteArrayReader::FromStream() end of stream"},
      {"huge buffer on a short stream", Form(1, HUGE_COUNT, {0}, "abc"), "ByteArrayReader::FromStream() end of stream"},
      {"huge offset table on a short stream", Form(HUGE_COUNT / 2, HUGE_COUNT, {0, 1}, ""),
       "ByteArrayReader::FromStream() end of stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list starts filled, so that old content surviving a failed read would show.
    StreamableStringList list = ListOf({"kept?"});
    ScriptedInputStream in(c.bytes);
    try {
      in >> list;
      ADD_FAILURE() << "no exception";
    } catch (const StreamException& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(list.Size(), 0u);
    // The empty list is written as two zero numbers of eight bytes.
    EXPECT_EQ(Written(list), std::string(16, '\0'));
  }
}

TEST(StreamableStringList, FailingStreamLeavesListEmpty) {
  const std::string form = Written(ListOf({"a", "b"}));
  StreamableStringList list = ListOf({"x"});
  ScriptedInputStream in(form);
  // The form has 36 bytes, and five calls of at most 4 deliver no more than 20, so the sixth fails
  // before the form is complete.
  in.MaxPerRead(4).ThrowOnCall(6);
  EXPECT_THROW(in >> list, StreamException);
  EXPECT_EQ(list.Size(), 0u);
}

TEST(StreamableStringList, ReportsSinkThatStops) {
  ScriptedOutputStream out;
  // The form of "abc" takes 8 + 8 + 8 + 4 = 28 bytes, so a sink that stops at 20 cuts it short.
  out.AcceptTotal(20);
  EXPECT_THROW(out << ListOf({"abc"}), StreamException);
}

}  // namespace
}  // namespace dwsinger2
