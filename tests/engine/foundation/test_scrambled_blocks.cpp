#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_stream_block_decryptor.h"
#include "engine/foundation/dw_stream_block_encryptor.h"
#include "engine/foundation/dw_stream_encryptor.h"
#include "tests/support/dw_fake_streams.h"

namespace dwsinger2 {
namespace {

using dwtest::Bytes;
using dwtest::ScriptedInputStream;
using dwtest::ScriptedOutputStream;
using testing::StrEq;
using testing::ThrowsMessage;

const unsigned char* Data(const std::string& bytes) { return reinterpret_cast<const unsigned char*>(bytes.data()); }

std::string U32(unsigned int v) {
  ScriptedOutputStream out;
  out << v;
  return out.Written();
}

// The stored form of one block: its count, then its bytes scrambled as a region of their own.
std::string Block(const std::string& plain) {
  MemoryStream region;
  StreamEncryptor encryptor(region, plain.size());
  encryptor.Write(Data(plain), plain.size());
  return U32(plain.size()) + std::string(region.GetBuffer().begin(), region.GetBuffer().end());
}

std::string RandomBytes(unsigned long size, std::mt19937& random) {
  std::string bytes(size, '\0');
  for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
  return bytes;
}

// Reads until the stream gives 0, in pieces of random size between 1 and `max_piece`.
std::string ReadInPieces(IInputStream& stream, std::mt19937& random, unsigned long max_piece) {
  std::string out;
  std::string piece(max_piece, '\0');
  while (true) {
    const unsigned long want = std::uniform_int_distribution<unsigned long>(1, max_piece)(random);
    const unsigned long got = stream.Read(reinterpret_cast<unsigned char*>(piece.data()), want);
    if (got == 0) return out;
    out.append(piece, 0, got);
  }
}

std::string ReadUpTo(IInputStream& stream, unsigned long size) {
  std::string out(size, '\0');
  out.resize(stream.Read(reinterpret_cast<unsigned char*>(out.data()), size));
  return out;
}

TEST(ScrambledBlocks, CutsDataIntoFullBlocksAndARemainder) {
  std::mt19937 random(600000);
  const std::string plain = RandomBytes(600000, random);
  ScriptedOutputStream sink;
  StreamBlockEncryptor encryptor(sink);
  EXPECT_EQ(encryptor.Write(Data(plain), 300000), 300000u);
  EXPECT_EQ(encryptor.Write(Data(plain) + 300000, 300000), 300000u);
  const std::string full_blocks = Block(plain.substr(0, 262144)) + Block(plain.substr(262144, 262144));
  EXPECT_EQ(sink.Written(), full_blocks) << "the remainder waits for Flush";
  EXPECT_TRUE(encryptor.Flush());
  EXPECT_EQ(sink.Written(), full_blocks + Block(plain.substr(524288)));
  EXPECT_EQ(sink.Written().substr(524296, 4), U32(75712));

  ScriptedInputStream source(sink.Written());
  source.MaxPerRead(1000);
  StreamBlockDecryptor decryptor(source);
  EXPECT_EQ(ReadInPieces(decryptor, random, 100000), plain);
  unsigned char byte = 0;
  EXPECT_EQ(decryptor.Read(&byte, 1), 0u);
}

TEST(ScrambledBlocks, RoundTripsWithAnyBlockSizeAndReadSplit) {
  std::mt19937 random(2);
  for (unsigned long block_size : {1ul, 3ul, 64ul, 1000ul}) {
    for (unsigned long length : {0ul, 1ul, 63ul, 64ul, 65ul, 3001ul}) {
      SCOPED_TRACE(testing::Message() << "block " << block_size << ", length " << length);
      const std::string plain = RandomBytes(length, random);
      ScriptedOutputStream sink;
      {
        StreamBlockEncryptor encryptor(sink, block_size);
        encryptor.Write(Data(plain), plain.size());
      }  // the destructor emits the remainder
      EXPECT_EQ(sink.Written().size(), length + 4 * ((length + block_size - 1) / block_size));
      ScriptedInputStream source(sink.Written());
      source.MaxPerRead(3);
      StreamBlockDecryptor decryptor(source);
      EXPECT_EQ(ReadInPieces(decryptor, random, 97), plain);
    }
  }
}

TEST(ScrambledBlocks, AnEmptyBlockEndsTheReadThatMeetsIt) {
  ScriptedInputStream source(Block("abc") + U32(0) + Block("defg"));
  StreamBlockDecryptor decryptor(source);
  EXPECT_EQ(ReadUpTo(decryptor, 10), "abc");
  EXPECT_EQ(ReadUpTo(decryptor, 10), "defg");
  EXPECT_EQ(ReadUpTo(decryptor, 10), "");
  EXPECT_EQ(ReadUpTo(decryptor, 10), "") << "the end stays the end";
}

TEST(ScrambledBlocks, RefusesDamagedContainers) {
  struct Case {
    const char* name;
    std::string stored;
    const char* message;
  };
  const std::string block = Block("payload");
  const Case cases[] = {
      {"payload cut short", block.substr(0, block.size() - 2), "Failed to read encrypted data."},
      {"count cut short", block + U32(5).substr(0, 2), "Failed to read encrypted data."},
      {"count above the block size", U32(262145) + std::string(300000, 'x'),
       "StreamBlockDecryptor::Reload() Block count 262145 exceeds the block size 262144"},
      {"count of 4 GiB on a short stream", U32(0xFFFFFFFFu) + "xy",
       "StreamBlockDecryptor::Reload() Block count 4294967295 exceeds the block size 262144"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedInputStream source(c.stored);
    StreamBlockDecryptor decryptor(source);
    EXPECT_THAT([&] { ReadUpTo(decryptor, 100); }, ThrowsMessage<StreamException>(StrEq(c.message)));
  }
}

TEST(ScrambledBlocks, ALargerMaximumAdmitsLargerBlocks) {
  ScriptedOutputStream sink;
  StreamBlockEncryptor encryptor(sink, 8);
  encryptor.Write(Data("0123456789"), 10);
  EXPECT_TRUE(encryptor.Flush());
  EXPECT_EQ(sink.Written(), Block("01234567") + Block("89"));

  ScriptedInputStream narrow_source(sink.Written());
  StreamBlockDecryptor narrow(narrow_source, 7);
  EXPECT_THROW(ReadUpTo(narrow, 10), StreamException);
  ScriptedInputStream exact_source(sink.Written());
  StreamBlockDecryptor exact(exact_source, 8);
  EXPECT_EQ(ReadUpTo(exact, 10), "0123456789");
}

TEST(ScrambledBlocks, EmptySourcesAndFlushesMoveNothing) {
  ScriptedInputStream empty("");
  StreamBlockDecryptor decryptor(empty);
  unsigned char byte = 0;
  EXPECT_EQ(decryptor.Read(&byte, 1), 0u);
  EXPECT_EQ(decryptor.Read(&byte, 0), 0u);

  ScriptedOutputStream sink;
  {
    StreamBlockEncryptor encryptor(sink);
    EXPECT_TRUE(encryptor.Flush());
    EXPECT_EQ(encryptor.Write(&byte, 0), 0u);
    EXPECT_TRUE(encryptor.Flush());
  }
  EXPECT_EQ(sink.Calls(), 0u);
}

TEST(ScrambledBlocks, RefusesBlockSizesACountCannotHold) {
  ScriptedOutputStream sink;
  EXPECT_THAT([&] { StreamBlockEncryptor encryptor(sink, 0); },
              ThrowsMessage<std::logic_error>(StrEq("StreamBlockEncryptor::StreamBlockEncryptor() Block size is zero.")));
  EXPECT_THROW(StreamBlockEncryptor(sink, 1ul << 32), std::invalid_argument);
}

TEST(ScrambledBlocks, SinkFailuresReachFlushButNotTheDestructor) {
  ScriptedOutputStream sink;
  sink.AcceptTotal(2);
  {
    StreamBlockEncryptor encryptor(sink);
    encryptor.Write(Data("abc"), 3);
    EXPECT_THROW(encryptor.Flush(), StreamException);
  }  // emitting again in the destructor fails quietly
  EXPECT_EQ(sink.Written().size(), 2u);
}

}  // namespace
}  // namespace dwsinger2
