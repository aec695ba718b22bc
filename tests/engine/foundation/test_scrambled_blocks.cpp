/*
 * Passes bytes through StreamBlockEncryptor and StreamBlockDecryptor and checks the stored layout
 * between them, a four-byte count followed by that many scrambled bytes for each block. Block
 * builds the expected form separately with a StreamEncryptor, so the layout is checked on its own
 * and not just by a round trip. Scripted streams at both ends record what is written, limit how
 * much is accepted or hand out data in small pieces. A partly filled block reaches the sink only
 * on Flush or destruction.
 */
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
#include "tests/engine/foundation/stream_test_util.h"
#include "tests/support/dw_byte_fixtures.h"
#include "tests/support/dw_fake_streams.h"

namespace dwsinger2 {
namespace {

using dwtest::Encoded;
using dwtest::RandomBytes;
using dwtest::ReadInPieces;
using dwtest::ScriptedInputStream;
using dwtest::ScriptedOutputStream;
using testing::StrEq;
using testing::ThrowsMessage;
using testutil::Data;
using testutil::ReadUpTo;

// The stored form of one block: its count, then its bytes scrambled as a region of their own.
std::string Block(const std::string& plain) {
  MemoryStream region;
  // A new encryptor for each call starts the scrambling afresh, so a block's stored bytes do not
  // depend on its place in the stream. The count in front stays unscrambled.
  StreamEncryptor encryptor(region, plain.size());
  encryptor.Write(Data(plain), plain.size());
  return Encoded<unsigned int>(plain.size()) + std::string(region.GetBuffer().begin(), region.GetBuffer().end());
}

TEST(ScrambledBlocks, CutsDataIntoFullBlocksAndARemainder) {
  std::mt19937 random(600000);
  const std::string plain = RandomBytes(600000, random);
  ScriptedOutputStream sink;
  StreamBlockEncryptor encryptor(sink);
  // 600000 bytes make two blocks of 262144 and a remainder of 75712. Cutting the writes at 300000
  // makes the second block collect its bytes from both calls.
  EXPECT_EQ(encryptor.Write(Data(plain), 300000), 300000u);
  EXPECT_EQ(encryptor.Write(Data(plain) + 300000, 300000), 300000u);
  const std::string full_blocks = Block(plain.substr(0, 262144)) + Block(plain.substr(262144, 262144));
  EXPECT_EQ(sink.Written(), full_blocks) << "the remainder waits for Flush";
  EXPECT_TRUE(encryptor.Flush());
  EXPECT_EQ(sink.Written(), full_blocks + Block(plain.substr(524288)));
  // The third count starts after two stored blocks, at 2 * (4 + 262144) = 524296.
  EXPECT_EQ(sink.Written().substr(524296, 4), Encoded<unsigned int>(75712));

  ScriptedInputStream source(sink.Written());
  // Short reads force the decryptor to gather one block from many calls.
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
      // The division rounds up to the number of blocks, each adding a four-byte count. Length 65
      // with block size 64 gives 2 blocks and 73 bytes; length 0 gives nothing at all.
      EXPECT_EQ(sink.Written().size(), length + 4 * ((length + block_size - 1) / block_size));
      ScriptedInputStream source(sink.Written());
      // Three bytes at a time splits even the four-byte count.
      source.MaxPerRead(3);
      StreamBlockDecryptor decryptor(source);
      EXPECT_EQ(ReadInPieces(decryptor, random, 97), plain);
    }
  }
}

// A count of zero ends the current read early but not the stream: the next read goes on with the
// block behind it.
TEST(ScrambledBlocks, AnEmptyBlockEndsTheReadThatMeetsIt) {
  ScriptedInputStream source(Block("abc") + Encoded<unsigned int>(0) + Block("defg"));
  StreamBlockDecryptor decryptor(source);
  EXPECT_EQ(ReadUpTo(decryptor, 10), "abc");
  EXPECT_EQ(ReadUpTo(decryptor, 10), "defg");
  EXPECT_EQ(ReadUpTo(decryptor, 10), "");
  EXPECT_EQ(ReadUpTo(decryptor, 10), "") << "the end stays the end";
}

// The count is checked before the payload is read, so an oversized count on a stream of two more
// bytes is reported as too large and not as missing data. 262145 is the smallest count above the
// default limit.
TEST(ScrambledBlocks, RefusesDamagedContainers) {
  struct Case {
    const char* name;
    std::string stored;
    const char* message;
  };
  const std::string block = Block("payload");
  const Case cases[] = {
      {"payload cut short", block.substr(0, block.size() - 2), "Failed to read encrypted data."},
      {"count cut short", block + Encoded<unsigned int>(5).substr(0, 2), "Failed to read encrypted data."},
      {"count above the block size", Encoded<unsigned int>(262145) + std::string(300000, 'x'),
       "StreamBlockDecryptor::Reload() Block count 262145 exceeds the block size 262144"},
      {"count of 4 GiB on a short stream", Encoded<unsigned int>(0xFFFFFFFFu) + "xy",
       "StreamBlockDecryptor::Reload() Block count 4294967295 exceeds the block size 262144"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedInputStream source(c.stored);
    StreamBlockDecryptor decryptor(source);
    // Asking for 100 bytes carries the read past the intact first block to the cut count.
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
  // The limit is inclusive: the stored block of 8 is refused with a maximum of 7 and accepted with
  // 8.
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
  // The count includes the destructor's own flush. An empty block written here would end a later
  // read early.
  EXPECT_EQ(sink.Calls(), 0u);
}

TEST(ScrambledBlocks, RefusesBlockSizesACountCannotHold) {
  ScriptedOutputStream sink;
  EXPECT_THAT([&] { StreamBlockEncryptor encryptor(sink, 0); },
              ThrowsMessage<std::logic_error>(StrEq("StreamBlockEncryptor::StreamBlockEncryptor() Block size is zero.")));
  // The count is a four-byte unsigned integer with a maximum of 4294967295, and 1ul << 32 is one
  // more.
  EXPECT_THROW(StreamBlockEncryptor(sink, 1ul << 32), std::invalid_argument);
}

TEST(ScrambledBlocks, SinkFailuresReachFlushButNotTheDestructor) {
  ScriptedOutputStream sink;
  // Two bytes are fewer than the count alone, so the first block already fails.
  sink.AcceptTotal(2);
  {
    StreamBlockEncryptor encryptor(sink);
    // Three bytes do not fill a block, so nothing reaches the sink until Flush.
    encryptor.Write(Data("abc"), 3);
    EXPECT_THROW(encryptor.Flush(), StreamException);
  }  // emitting again in the destructor fails quietly
  // Destructors are noexcept by default, so an exception leaving this one would end the program.
  // The size shows that the second attempt added nothing.
  EXPECT_EQ(sink.Written().size(), 2u);
}

}  // namespace
}  // namespace dwsinger2
