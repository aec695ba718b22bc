#include <gtest/gtest.h>

#include <functional>

#include "engine/foundation/dw_status_code.h"
#include "engine/foundation/dw_stream.h"
#include "tests/support/dw_fake_streams.h"

namespace dwsinger2 {
namespace {

using dwtest::Bytes;
using dwtest::ScriptedInputStream;
using dwtest::ScriptedOutputStream;

std::string Encode(const std::function<void(IOutputStream&)>& write) {
  ScriptedOutputStream out;
  write(out);
  return out.Written();
}

TEST(BinaryEncoding, WritesExactLittleEndianBytes) {
  struct Case {
    const char* name;
    std::function<void(IOutputStream&)> write;
    std::string expected;
  };
  const Case cases[] = {
      {"int -2", [](IOutputStream& s) { s << -2; }, Bytes({0xFE, 0xFF, 0xFF, 0xFF})},
      {"unsigned short 0x1234", [](IOutputStream& s) { s << static_cast<unsigned short>(0x1234); },
       Bytes({0x34, 0x12})},
      {"double 1.0", [](IOutputStream& s) { s << 1.0; }, Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
      {"float 1.0", [](IOutputStream& s) { s << 1.0f; }, Bytes({0, 0, 0x80, 0x3F})},
      {"long long -1", [](IOutputStream& s) { s << -1LL; }, std::string(8, '\xFF')},
      {"char", [](IOutputStream& s) { s << 'a'; }, "a"},
      {"string abc", [](IOutputStream& s) { s << StreamWritableString("abc"); }, Bytes({3, 0, 0, 0, 'a', 'b', 'c'})},
      {"empty string", [](IOutputStream& s) { s << StreamWritableString(""); }, std::string(4, '\0')},
      {"empty map",
       [](IOutputStream& s) {
         std::map<std::string, std::string> m;
         s << StreamWritableMap<std::string, std::string>(m);
       },
       std::string(8, '\0')},
      {"map in ascending key order",
       [](IOutputStream& s) {
         std::map<unsigned long, unsigned long> m;
         m[7] = 1;
         m[2] = 3;
         s << StreamWritableMap<unsigned long, unsigned long, unsigned long long, unsigned long long>(m);
       },
       Bytes({2, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0,
              0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Encode(c.write), c.expected);
  }
}

TEST(BinaryEncoding, ReadsEveryItemFromOneBytePerCallStream) {
  std::map<std::string, std::string> map_in{{"b", "2"}, {"a", "1"}};
  const unsigned char raw[3] = {9, 8, 7};
  const std::string bytes = Encode([&](IOutputStream& s) {
    s << -2 << static_cast<unsigned short>(0x1234) << 2.5 << StreamWritableString("hello") << ByteArrayWriter(raw, 3)
      << StreamWritableMap<std::string, std::string>(map_in) << 'z';
  });

  ScriptedInputStream in(bytes);
  in.MaxPerRead(1);
  int i = 0;
  unsigned short u = 0;
  double d = 0;
  std::string text;
  unsigned char array[3] = {};
  std::map<std::string, std::string> map_out;
  char tail = 0;
  StreamReadableString text_reader(text);
  ByteArrayReader array_reader(array, 3);
  StreamReadableMap<std::string, std::string> map_reader(map_out);
  in >> i >> u >> d >> text_reader >> array_reader >> map_reader >> tail;

  EXPECT_EQ(i, -2);
  EXPECT_EQ(u, 0x1234);
  EXPECT_EQ(d, 2.5);
  EXPECT_EQ(text, "hello");
  EXPECT_EQ(array[0], 9);
  EXPECT_EQ(array[2], 7);
  EXPECT_EQ(map_out, map_in);
  EXPECT_EQ(tail, 'z');
  EXPECT_EQ(in.Consumed(), bytes.size());
}

TEST(BinaryEncoding, ShortStreamsThrowTheirTexts) {
  struct Case {
    const char* name;
    std::string bytes;
    std::function<void(IInputStream&)> read;
    const char* message;
  };
  const Case cases[] = {
      {"inside a scalar", Bytes({1, 2, 3}),
       [](IInputStream& s) {
         int v;
         s >> v;
       },
       "cannot read from IInputStream"},
      {"inside a string count", Bytes({1}),
       [](IInputStream& s) {
         std::string t;
         StreamReadableString r(t);
         s >> r;
       },
       "cannot read from IInputStream"},
      {"inside a string's bytes", Bytes({5, 0, 0, 0, 'a', 'b'}),
       [](IInputStream& s) {
         std::string t;
         StreamReadableString r(t);
         s >> r;
       },
       "ByteArrayReader::FromStream() end of stream"},
      {"inside a byte array", Bytes({1, 2}),
       [](IInputStream& s) {
         unsigned char b[4];
         ByteArrayReader r(b, 4);
         s >> r;
       },
       "ByteArrayReader::FromStream() end of stream"},
      {"string claiming 4 GiB on a short stream", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'x'}),
       [](IInputStream& s) {
         std::string t;
         StreamReadableString r(t);
         s >> r;
       },
       "ByteArrayReader::FromStream() end of stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedInputStream in(c.bytes);
    try {
      c.read(in);
      ADD_FAILURE() << "no exception";
    } catch (const StreamException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(BinaryEncoding, WritesStopWhenTheSinkStops) {
  ScriptedOutputStream scalar_sink;
  scalar_sink.AcceptTotal(2);
  EXPECT_THROW(
      {
        try {
          scalar_sink << 5;
        } catch (const StreamException& e) {
          EXPECT_STREQ(e.what(), "cannot write to IOutputStream");
          throw;
        }
      },
      StreamException);

  ScriptedOutputStream array_sink;
  array_sink.AcceptTotal(1);
  const unsigned char raw[2] = {1, 2};
  try {
    array_sink << ByteArrayWriter(raw, 2);
    ADD_FAILURE() << "no exception";
  } catch (const StreamException& e) {
    EXPECT_STREQ(e.what(), "ByteArrayWriter::ToStream() end of stream");
  }

  ScriptedOutputStream slow_sink;
  slow_sink.MaxPerWrite(1);
  slow_sink << 0x01020304;
  EXPECT_EQ(slow_sink.Written(), Bytes({4, 3, 2, 1}));
}

TEST(BinaryEncoding, ZeroSizeArraysTouchNoStream) {
  ScriptedInputStream in("");
  ByteArrayReader reader(nullptr, 0);
  in >> reader;
  EXPECT_EQ(in.Calls(), 0u);

  ScriptedOutputStream out;
  out << ByteArrayWriter(nullptr, 0);
  EXPECT_EQ(out.Calls(), 0u);
}

TEST(BinaryEncoding, StringWithNulIsCutButFullyConsumed) {
  ScriptedInputStream in(Bytes({3, 0, 0, 0, 'a', 0, 'b', 0x2A, 0, 0, 0}));
  std::string text = "old";
  StreamReadableString reader(text);
  int next = 0;
  in >> reader >> next;
  EXPECT_EQ(text, "a");
  EXPECT_EQ(next, 42);
}

TEST(BinaryEncoding, RepeatedMapKeyEmptiesTheMap) {
  const std::string two_same = Encode([](IOutputStream& s) {
    s << 2ULL << StreamWritableString("k") << StreamWritableString("1") << StreamWritableString("k")
      << StreamWritableString("2");
  });
  const std::string one_key =
      Encode([](IOutputStream& s) { s << 1ULL << StreamWritableString("k") << StreamWritableString("1"); });
  struct Case {
    const char* name;
    std::string bytes;
    std::map<std::string, std::string> before;
  };
  const Case cases[] = {
      {"repeated in the stream", two_same, {{"other", "x"}}},
      {"already in the map", one_key, {{"k", "0"}, {"other", "x"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, std::string> map = c.before;
    ScriptedInputStream in(c.bytes);
    StreamReadableMap<std::string, std::string> reader(map);
    try {
      in >> reader;
      ADD_FAILURE() << "no exception";
    } catch (const StreamException& e) {
      EXPECT_STREQ(e.what(), "StreamReadableMap::FromStream() Cannot insert key-value pair to map.");
    }
    EXPECT_TRUE(map.empty());
  }
}

TEST(BinaryEncoding, MapReadAddsToExistingEntries) {
  const std::string bytes =
      Encode([](IOutputStream& s) { s << 1ULL << StreamWritableString("b") << StreamWritableString("2"); });
  std::map<std::string, std::string> map{{"a", "1"}};
  ScriptedInputStream in(bytes);
  StreamReadableMap<std::string, std::string> reader(map);
  in >> reader;
  EXPECT_EQ(map, (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
}

TEST(StatusCode, GivesTheTextOfEachCode) {
  const char* const texts[] = {"Success",
                               "Unknown error",
                               "I/O error",
                               "Memory allocation error",
                               "Out of range error",
                               "Invalid input error",
                               "Logic error"};
  for (int code = 0; code <= 6; ++code) {
    SCOPED_TRACE(code);
    EXPECT_STREQ(StatusCode(static_cast<StatusCode::Code>(code)).Str(), texts[code]);
  }
}

}  // namespace
}  // namespace dwsinger2
