/*
 * Checks WavHeader against byte strings assembled by hand: what its setters derive, what it reads
 * and refuses, and what it writes back. Chunk and Riff build the input from the inside out, so
 * their size fields agree with the bytes unless a case writes a size itself. The bytes then pass
 * through a scripted input stream into a header, and a scripted output stream collects what the
 * header writes. Refusals are compared by their full exception text, so a changed message fails
 * here too.
 */
#include "engine/foundation/dw_wav_header.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tests/support/dw_byte_fixtures.h"
#include "tests/support/dw_fake_streams.h"

namespace dwsinger2 {
namespace {

using dwtest::Encoded;
using dwtest::ScriptedInputStream;
using dwtest::ScriptedOutputStream;
using testing::StrEq;
using testing::ThrowsMessage;

// The size field counts the body alone and no pad byte is added, so a caller with an odd body
// appends '\0' itself. Chunk("LIST", "abc") is 11 bytes with a size field of 3.
std::string Chunk(const std::string& id, const std::string& body) { return id + Encoded<unsigned int>(body.size()) + body; }

// The size counts "WAVE" and the chunks but not the 8 bytes before them: a lone 24-byte fmt chunk
// gives 4 + 24 = 28.
std::string Riff(const std::string& chunks) { return "RIFF" + Encoded<unsigned int>(4 + chunks.size()) + "WAVE" + chunks; }

// The 16 bytes of a plain fmt body: 44.1 kHz stereo 16-bit PCM.
const std::string FMT_BODY = Encoded<unsigned short>(1) + Encoded<unsigned short>(2) + Encoded<unsigned int>(44100) + Encoded<unsigned int>(176400) + Encoded<unsigned short>(4) + Encoded<unsigned short>(16);

WavHeader Read(const std::string& bytes) {
  ScriptedInputStream in(bytes);
  // With at most 3 bytes per read, a 4-byte field arrives in pieces and the header has to keep
  // reading until it is complete.
  in.MaxPerRead(3);
  WavHeader header;
  in >> header;
  return header;
}

TEST(WavHeader, SettersKeepDerivedFieldsInStep) {
  WavHeader header;
  // A fresh header is mono with 16 bits, so a block is 1 * 2 = 2 bytes and a second takes 48000 *
  // 2 = 96000.
  header.SetSamplingRate(48000);
  EXPECT_EQ(header.GetBlockAlign(), 2);
  EXPECT_EQ(header.GetBytesPerSecond(), 96000u);
  header.SetBitPerSample(24);
  EXPECT_EQ(header.GetBlockAlign(), 3);
  EXPECT_EQ(header.GetBytesPerSecond(), 144000u);
  // Both factors now count: 2 channels * 3 bytes = 6 per block, and 48000 * 6 = 288000 per second.
  header.SetChannel(2);
  EXPECT_EQ(header.GetBlockAlign(), 6);
  EXPECT_EQ(header.GetBytesPerSecond(), 288000u);
  header.SetDataSize(1000);
  // 1036 is the data size plus 36: 4 for "WAVE", 8 + 16 for the fmt chunk and 8 for the head of
  // the data chunk.
  EXPECT_EQ(header.GetRiffSize(), 1036u);
}

TEST(WavHeader, WritesTheCanonicalLayout) {
  WavHeader header;
  header.SetSamplingRate(48000);
  header.SetFormat(WavHeader::FORMAT_IEEE_FLOAT);
  header.SetBitPerSample(32);
  header.SetDataSize(8);
  ScriptedOutputStream out;
  // One byte per write makes the header carry on after partial writes.
  out.MaxPerWrite(1);
  out << header;
  // The RIFF size is 36 + 8 = 44. It equals the header size only because the data is 8 bytes long
  // here.
  EXPECT_EQ(out.Written(), "RIFF" + Encoded<unsigned int>(44) + "WAVE" + "fmt " + Encoded<unsigned int>(16) + Encoded<unsigned short>(3) + Encoded<unsigned short>(1) + Encoded<unsigned int>(48000) +
                               Encoded<unsigned int>(192000) + Encoded<unsigned short>(4) + Encoded<unsigned short>(32) + "data" + Encoded<unsigned int>(8));
  EXPECT_EQ(header.GetHeaderSize(), 44u);
}

TEST(WavHeader, ReadsChunksUpToTheFirstSample) {
  // fmt_size is the chunk's own size field, which leaves out the pad byte: 16 + 2 for the
  // extension length + 1 for "x" = 19.
  struct Case {
    const char* name;
    std::string chunks;
    unsigned int fmt_size;
    std::string extension;
  };
  const Case cases[] = {
      {"plain fmt", Chunk("fmt ", FMT_BODY), 16, ""},
      {"fmt 18 with empty extension", Chunk("fmt ", FMT_BODY + Encoded<unsigned short>(0)), 18, ""},
      {"fmt with a 2-byte extension", Chunk("fmt ", FMT_BODY + Encoded<unsigned short>(2) + "xy"), 20, "xy"},
      {"odd fmt with its pad byte", Chunk("fmt ", FMT_BODY + Encoded<unsigned short>(1) + "x") + '\0', 19, "x"},
      {"LIST chunk skipped", Chunk("fmt ", FMT_BODY) + Chunk("LIST", "INFOabcd"), 16, ""},
      {"odd chunk skipped with its pad byte", Chunk("LIST", "abc") + '\0' + Chunk("fmt ", FMT_BODY), 16, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedInputStream in(Riff(c.chunks + Chunk("data", "PCM!")));
    WavHeader header;
    in >> header;
    EXPECT_EQ(header.GetFmtSize(), c.fmt_size);
    EXPECT_EQ(header.GetChannel(), 2);
    EXPECT_EQ(header.GetSamplingRate(), 44100u);
    EXPECT_EQ(header.GetBytesPerSecond(), 176400u);
    EXPECT_EQ(header.GetBlockAlign(), 4);
    EXPECT_EQ(header.GetExtension(), std::vector<unsigned char>(c.extension.begin(), c.extension.end()));
    EXPECT_EQ(header.GetDataSize(), 4u);
    // Reading on from the same stream shows that the header consumed the data chunk's id and size
    // but none of its samples.
    unsigned char first = 0;
    in >> first;
    EXPECT_EQ(first, 'P') << "the stream stands at the first sample byte";
  }
}

TEST(WavHeader, RefusesMalformedHeaders) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  // An empty data chunk completes the input, so the fmt cases that use it cannot fail for want of
  // data.
  const std::string data = Chunk("data", "");
  // The last case cuts after 30 bytes: 12 of RIFF head, 8 of chunk head and 10 of the 16 body
  // bytes. Ending inside the fmt body gives another message than ending while a chunk is looked
  // for or skipped.
  const Case cases[] = {
      {"wrong magic", "RIFX" + Encoded<unsigned int>(4) + "WAVE", "WaveHeader::FromStream() invalid format (RIFF)"},
      {"not WAVE", "RIFF" + Encoded<unsigned int>(4) + "AVI ", "WaveHeader::FromStream() invalid format (WAVE)"},
      {"fmt below 16", Riff(Chunk("fmt ", FMT_BODY.substr(0, 14)) + data),
       "WaveHeader::FromStream() fmt chunk size < 16"},
      {"fmt of 17", Riff(Chunk("fmt ", FMT_BODY + "x") + '\0' + data), "WaveHeader::FromStream() fmt chunk size is wrong"},
      {"extension longer than the chunk", Riff(Chunk("fmt ", FMT_BODY + Encoded<unsigned short>(1)) + data),
       "WaveHeader::FromStream() fmt chunk is wrong"},
      {"extension shorter than the chunk", Riff(Chunk("fmt ", FMT_BODY + Encoded<unsigned short>(0) + "xy") + data),
       "WaveHeader::FromStream() fmt chunk is wrong"},
      {"no data chunk", Riff(Chunk("fmt ", FMT_BODY)), "ByteArrayReader::FromStream() end of stream"},
      {"chunk claiming 4 GiB on a short stream", Riff(Chunk("fmt ", FMT_BODY) + "LIST" + Encoded<unsigned int>(0xFFFFFFF0u) + "ab"),
       "ByteArrayReader::FromStream() end of stream"},
      {"cut inside fmt", Riff(Chunk("fmt ", FMT_BODY)).substr(0, 30), "cannot read from IInputStream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT([&] { Read(c.bytes); }, ThrowsMessage<StreamException>(StrEq(c.message)));
  }
}

TEST(WavHeader, WritesBackWhatItRead) {
  // The data chunk is empty, so the header makes up the whole stream and the output can be
  // compared with all of the input. The 2-byte extension length raises the header size from 44 to
  // 46.
  const std::string bytes = Riff(Chunk("fmt ", FMT_BODY + Encoded<unsigned short>(0)) + Chunk("data", ""));
  WavHeader header = Read(bytes);
  EXPECT_EQ(header.GetHeaderSize(), 46u);
  const WavHeader copy = header;
  ScriptedOutputStream out;
  out << copy;
  EXPECT_EQ(out.Written(), bytes);
}

// Reading accepts an extension but writing does not. The empty output shows that the refusal comes
// before the first byte is written.
TEST(WavHeader, RefusesToWriteAnFmtExtension) {
  WavHeader header = Read(Riff(Chunk("fmt ", FMT_BODY + Encoded<unsigned short>(2) + "xy") + Chunk("data", "")));
  ScriptedOutputStream out;
  EXPECT_THAT([&] { out << header; },
              ThrowsMessage<StreamException>(StrEq("WavHeader::ToStream() Unexpected fmt chunk size.")));
  EXPECT_EQ(out.Written(), "");
}

TEST(WavHeader, KnowsTheLargestDataSizeItCanDescribe) {
  constexpr unsigned int MAX = std::numeric_limits<unsigned int>::max();
  WavHeader plain;
  EXPECT_TRUE(plain.FitsDataSize(MAX - 36));
  EXPECT_FALSE(plain.FitsDataSize(MAX - 35));
  // 1ul << 40 has only zeros in its low 32 bits, so a check that first cut the size to 32 bits
  // would wrongly accept it.
  EXPECT_FALSE(plain.FitsDataSize(1ul << 40));
  plain.SetDataSize(MAX - 36);
  EXPECT_EQ(plain.GetRiffSize(), MAX);

  WavHeader extended = Read(Riff(Chunk("fmt ", FMT_BODY + Encoded<unsigned short>(0)) + Chunk("data", "")));
  // The 18-byte fmt chunk takes 2 more bytes of the 32-bit RIFF size, so the limit drops from MAX
  // - 36 to MAX - 38.
  EXPECT_TRUE(extended.FitsDataSize(MAX - 38));
  EXPECT_FALSE(extended.FitsDataSize(MAX - 37));
}

}  // namespace
}  // namespace dwsinger2
