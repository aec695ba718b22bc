#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_region_scramble_internal.h"
#include "engine/foundation/dw_stream_decryptor.h"
#include "engine/foundation/dw_stream_encryptor.h"
#include "tests/engine/foundation/stream_test_util.h"
#include "tests/support/dw_byte_fixtures.h"
#include "tests/support/dw_fake_streams.h"

namespace dwsinger2 {
namespace {

using dwtest::Bytes;
using dwtest::RandomBytes;
using dwtest::ReadInPieces;
using testing::StrEq;
using testing::ThrowsMessage;
using testutil::Data;

std::string Content(const MemoryStream& stream) {
  return std::string(stream.GetBuffer().begin(), stream.GetBuffer().end());
}

// Scrambles `plain` as one region at the sink's current position.
void WriteRegion(MemoryStream& sink, const std::string& plain) {
  StreamEncryptor encryptor(sink, plain.size());
  ASSERT_EQ(encryptor.Write(Data(plain), plain.size()), plain.size());
}

std::string Scrambled(const std::string& plain) {
  MemoryStream sink;
  WriteRegion(sink, plain);
  return Content(sink);
}

// A memory stream that counts the seeks made on it.
class CountingSource : public IInputRandomAccessStream {
 public:
  explicit CountingSource(const std::string& bytes) {
    inner_.Write(Data(bytes), bytes.size());
    inner_.ResetPointer();
  }
  unsigned long Read(unsigned char* buffer, unsigned long size) override { return inner_.Read(buffer, size); }
  unsigned long Seek(int offset, std::ios_base::seekdir base) override {
    ++seeks;
    return inner_.Seek(offset, base);
  }
  unsigned long GetPosition() override { return inner_.GetPosition(); }
  int seeks = 0;

 private:
  MemoryStream inner_;
};

// A memory stream that accepts `budget` bytes in all, then refuses.
class RefusingSink : public IOutputRandomAccessStream {
 public:
  explicit RefusingSink(unsigned long budget) : budget_(budget) {}
  unsigned long Write(const unsigned char* buffer, unsigned long size) override {
    if (budget_ == 0) return 0;
    const unsigned long n = std::min(size, budget_);
    budget_ -= n;
    return inner_.Write(buffer, n);
  }
  unsigned long Seek(int offset, std::ios_base::seekdir base) override { return inner_.Seek(offset, base); }
  unsigned long GetPosition() override { return inner_.GetPosition(); }

 private:
  MemoryStream inner_;
  unsigned long budget_;
};

// Every scrambled voice and dictionary depends on these bytes: a change here breaks them all.
TEST(ScrambledRegion, MatchesTheGoldenVectors) {
  struct Case {
    const char* name;
    std::string plain;
    std::string stored;
  };
  const Case cases[] = {
      {"one byte", "A", Bytes({0x37})},
      {"sixteen counting bytes",
       Bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}),
       Bytes({0xD4, 0x4B, 0x29, 0x8E, 0x51, 0x1A, 0x05, 0xF5, 0x5D, 0x6B, 0xB2, 0xD5, 0xAA, 0x4D, 0x15, 0x3D})},
      {"text", "Arvelle sings.", Bytes({0x2F, 0xE5, 0x2C, 0x3C, 0x9A, 0x9D, 0x72, 0x03, 0x6A, 0x98, 0x37, 0xBA, 0xA3, 0xB0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Scrambled(c.plain), c.stored);
  }
}

TEST(ScrambledRegion, RoundTripsEveryLengthAndReadSplit) {
  std::mt19937 random(104);
  std::vector<unsigned long> lengths;
  for (unsigned long n = 0; n <= 300; ++n) lengths.push_back(n);
  lengths.insert(lengths.end(), {4096, 65537, 262144 + 13});
  for (unsigned long length : lengths) {
    SCOPED_TRACE(length);
    const std::string plain = RandomBytes(length, random);
    MemoryStream stored;
    WriteRegion(stored, plain);
    ASSERT_EQ(stored.GetBuffer().size(), length) << "a scrambled region is as long as the plain one";
    if (length >= 8) {
      EXPECT_NE(Content(stored), plain);
    }
    for (unsigned long max_piece : {1ul, 7ul, length + 1}) {
      stored.ResetPointer();
      StreamDecryptor decryptor(stored, length);
      ASSERT_EQ(ReadInPieces(decryptor, random, max_piece), plain) << "pieces up to " << max_piece;
    }
  }
}

TEST(ScrambledRegion, ReadsAnyRangeWithAtMostTwoPositionedReads) {
  std::mt19937 random(7);
  const std::string plain = RandomBytes(1000, random);
  CountingSource source(Scrambled(plain));
  StreamDecryptor decryptor(source, plain.size());
  for (int trial = 0; trial < 200; ++trial) {
    const unsigned long start = std::uniform_int_distribution<unsigned long>(0, 999)(random);
    const unsigned long size = std::uniform_int_distribution<unsigned long>(1, 1000 - start)(random);
    decryptor.Seek(static_cast<int>(start), std::ios_base::beg);
    source.seeks = 0;
    std::string out(size, '\0');
    ASSERT_EQ(decryptor.Read(reinterpret_cast<unsigned char*>(out.data()), size), size);
    ASSERT_EQ(out, plain.substr(start, size));
    ASSERT_LE(source.seeks, size == 1 ? 1 : 2) << "range " << start << "+" << size;
  }
}

TEST(ScrambledRegion, SeekingEqualsReadingAndSkipping) {
  std::mt19937 random(11);
  const std::string plain = RandomBytes(300, random);
  MemoryStream stored;
  WriteRegion(stored, plain);
  stored.ResetPointer();
  StreamDecryptor decryptor(stored, plain.size());
  struct Case {
    int offset;
    std::ios_base::seekdir base;
    unsigned long expected;
  };
  const Case cases[] = {
      {0, std::ios_base::beg, 0},     {1, std::ios_base::beg, 1},     {137, std::ios_base::beg, 137},
      {299, std::ios_base::beg, 299}, {300, std::ios_base::beg, 300}, {-3, std::ios_base::end, 297},
      {-40, std::ios_base::cur, 257}, {0, std::ios_base::end, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(decryptor.Seek(c.offset, c.base), c.expected);
    EXPECT_EQ(decryptor.GetPosition(), c.expected);
    EXPECT_EQ(ReadInPieces(decryptor, random, 50), plain.substr(c.expected));
    decryptor.Seek(-3, std::ios_base::end);  // a known position for the cur case
  }
}

TEST(ScrambledRegion, ASeekPastTheEndThrowsAndSilencesUntilTheNextValidSeek) {
  const std::string plain = "plain bytes";
  MemoryStream stored;
  WriteRegion(stored, plain);
  stored.ResetPointer();
  StreamDecryptor decryptor(stored, plain.size());
  EXPECT_THAT([&] { decryptor.Seek(12, std::ios_base::beg); },
              ThrowsMessage<StreamException>(StrEq("StreamDecryptor::Seek() Seeked position is out of range.")));
  EXPECT_EQ(decryptor.GetPosition(), 12u);
  unsigned char byte = 0;
  EXPECT_EQ(decryptor.Read(&byte, 1), 0u);
  EXPECT_THROW(decryptor.Seek(-20, std::ios_base::cur), StreamException) << "a negative target wraps";
  EXPECT_EQ(decryptor.Read(&byte, 1), 0u);
  EXPECT_EQ(decryptor.Seek(0, std::ios_base::beg), 0u);
  EXPECT_EQ(decryptor.Read(&byte, 1), 1u);
  EXPECT_EQ(byte, 'p');
  EXPECT_THAT([&] { decryptor.Seek(0, static_cast<std::ios_base::seekdir>(7)); },
              ThrowsMessage<std::logic_error>(StrEq("Unknown base type for seed.")));
  EXPECT_EQ(decryptor.GetPosition(), 1u) << "an unknown base leaves the position";

  MemoryStream sink;
  StreamEncryptor encryptor(sink, plain.size());
  EXPECT_THAT([&] { encryptor.Seek(1, std::ios_base::end); },
              ThrowsMessage<StreamException>(StrEq("StreamEncryptor::Seek() Seeked position is out of range.")));
  EXPECT_EQ(encryptor.Write(Data(plain), plain.size()), 0u);
  EXPECT_EQ(sink.GetBuffer().size(), 0u);
}

TEST(ScrambledRegion, WorksInTheMiddleOfAStream) {
  std::mt19937 random(3);
  const std::string plain = RandomBytes(50, random);
  const std::string before(100, 'b');
  const std::string after(20, 'a');
  MemoryStream file;
  file.Write(Data(before), before.size());
  WriteRegion(file, plain);
  file.Seek(150, std::ios_base::beg);
  file.Write(Data(after), after.size());
  EXPECT_EQ(Content(file), before + Scrambled(plain) + after);

  file.Seek(100, std::ios_base::beg);
  StreamDecryptor decryptor(file, plain.size());
  EXPECT_EQ(ReadInPieces(decryptor, random, 9), plain);
  decryptor.Seek(10, std::ios_base::beg);
  EXPECT_EQ(ReadInPieces(decryptor, random, 9), plain.substr(10));
}

TEST(ScrambledRegion, SingleBytesGoToTheirStoredPlaceWithoutMoving) {
  const std::string plain = "xyz";
  MemoryStream sink;
  StreamEncryptor encryptor(sink, plain.size());
  for (int p : {2, 0, 1}) {
    encryptor.Seek(p, std::ios_base::beg);
    EXPECT_TRUE(encryptor.SetByte(static_cast<unsigned char>(plain[p])));
    EXPECT_EQ(encryptor.GetPosition(), static_cast<unsigned long>(p));
  }
  encryptor.Seek(0, std::ios_base::end);
  EXPECT_FALSE(encryptor.SetByte('!')) << "no place past the region";
  EXPECT_EQ(Content(sink), Scrambled(plain));

  sink.ResetPointer();
  StreamDecryptor decryptor(sink, plain.size());
  for (unsigned long p = 0; p < plain.size(); ++p) {
    decryptor.Seek(static_cast<int>(p), std::ios_base::beg);
    const unsigned char stored = sink.GetBuffer()[detail::ScrambledOffset(p, plain.size())];
    EXPECT_EQ(decryptor.DecryptByte(stored), static_cast<unsigned char>(plain[p]));
    EXPECT_EQ(decryptor.GetPosition(), p);
  }
}

TEST(ScrambledRegion, WriteReportsWhatTheSinkAccepted) {
  RefusingSink sink(4);
  StreamEncryptor encryptor(sink, 10);
  EXPECT_EQ(encryptor.Write(Data("0123456789"), 10), 4u);
  EXPECT_EQ(encryptor.GetPosition(), 4u);
  EXPECT_EQ(encryptor.Write(Data("456789"), 6), 0u);
}

TEST(ScrambledRegion, ASourceEndingInsideTheRegionThrows) {
  const std::string stored = Scrambled("twelve bytes");
  MemoryStream cut;
  cut.Write(Data(stored), stored.size() - 5);
  cut.ResetPointer();
  StreamDecryptor decryptor(cut, stored.size());
  unsigned char buffer[12];
  EXPECT_THROW(decryptor.Read(buffer, sizeof buffer), StreamException);
}

}  // namespace
}  // namespace dwsinger2
