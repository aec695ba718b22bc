/*
 * Writes WAV files through WavFile and checks them as raw bytes, through WavHeader and with sox.
 * The format is set on GetHeader() before Open, Write appends the samples, and Close completes the
 * header, whose sizes depend on how much was written.
 */
#include "engine/foundation/dw_wav_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/foundation/dw_file_stream.h"
#include "tests/engine/foundation/stream_test_util.h"
#include "tests/support/dw_byte_fixtures.h"
#include "tests/support/dw_command_output.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

using dwtest::CommandOutput;
using dwtest::Encoded;
using dwtest::TempDir;
using testutil::Data;

// Bytes of a simple repeating pattern.
std::string Pattern(unsigned long size) {
  std::string bytes(size, '\0');
  // The step 7 is odd, so the low byte takes all 256 values before it repeats: 1, 8, 15 and so on.
  for (unsigned long i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 1);
  return bytes;
}

// Writes `samples` through a WavFile whose header has been set up by `setup`.
template <typename Setup>
std::string WriteWav(const TempDir& dir, const std::string& name, const std::string& samples, Setup setup) {
  const std::string path = dir.File(name);
  WavFile wav;
  setup(wav.GetHeader());
  EXPECT_TRUE(wav.Open(path));
  // Odd pieces, as a renderer delivers them.
  for (unsigned long done = 0; done < samples.size(); done += 333)
    EXPECT_GT(wav.Write(Data(samples) + done, std::min<unsigned long>(333, samples.size() - done)), 0u);
  EXPECT_TRUE(wav.Close());
  return path;
}

TEST(WavFile, ClosedAtOnceHoldsTheBareHeader) {
  TempDir dir;
  const std::string path = WriteWav(dir, "empty.wav", "", [](WavHeader& h) { h.SetSamplingRate(48000); });
  const std::string bytes = TempDir::ReadAll(path);
  ASSERT_EQ(bytes.size(), 44u);
  // The RIFF size leaves out the 8 bytes of its tag and of itself: 44 - 8 = 36.
  EXPECT_EQ(bytes.substr(0, 8), "RIFF" + Encoded<unsigned int>(36));
  EXPECT_EQ(bytes.substr(36), "data" + Encoded<unsigned int>(0));
}

TEST(WavFile, ASecondCloseLeavesTheFileAlone) {
  TempDir dir;
  WavFile wav;
  wav.GetHeader().SetSamplingRate(16000);
  ASSERT_TRUE(wav.Open(dir.File("a.wav")));
  wav.Write(Data("abcd"), 4);
  ASSERT_TRUE(wav.Close());
  EXPECT_FALSE(wav.Close());
  // 44 bytes of header plus the 4 written.
  EXPECT_EQ(TempDir::ReadAll(dir.File("a.wav")).size(), 48u);
}

TEST(WavFile, PutsTheFinalHeaderInFrontOfTheSamples) {
  TempDir dir;
  const std::string samples = Pattern(1000);
  const std::string path = WriteWav(dir, "a.wav", samples, [](WavHeader& h) { h.SetSamplingRate(22050); });
  const std::string bytes = TempDir::ReadAll(path);
  ASSERT_EQ(bytes.size(), 1044u);
  EXPECT_EQ(bytes.substr(44), samples);

  InputFile file(path, InputFile::TYPE_BINARY);
  WavHeader header;
  file >> header;
  EXPECT_EQ(header.GetRiffSize(), 1036u);
  EXPECT_EQ(header.GetDataSize(), 1000u);
  EXPECT_EQ(header.GetSamplingRate(), 22050u);
  // The setup changed only the sampling rate, so this shows a default of two bytes a frame: 22050
  // * 2 = 44100.
  EXPECT_EQ(header.GetBytesPerSecond(), 44100u);
  // Reading the header stops right at the first sample.
  EXPECT_EQ(file.GetPosition(), 44u);
}

TEST(WavFile, ReportsAFileItCannotCreate) {
  TempDir dir;
  WavFile wav;
  // Open does not create the missing folder, and Close then has no file to complete.
  EXPECT_FALSE(wav.Open(dir.File("missing/folder/a.wav")));
  EXPECT_FALSE(wav.Close());
}

// sox, an independent reader, must see the format we describe and exactly the samples we wrote.
TEST(WavFile, SoxReadsWhatWeWrote) {
  // Both programs must be found; without them the test is skipped, not failed.
  if (std::system("command -v sox >/dev/null 2>&1 && command -v soxi >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "sox is not installed";
  struct Case {
    const char* name;
    unsigned short format;
    unsigned short channels;
    unsigned short bits;
    const char* encoding;
  };
  const Case cases[] = {
      {"16-bit mono", WavHeader::FORMAT_PCM, 1, 16, "Signed Integer PCM"},
      {"24-bit stereo", WavHeader::FORMAT_PCM, 2, 24, "Signed Integer PCM"},
      {"32-bit float", WavHeader::FORMAT_IEEE_FLOAT, 1, 32, "Floating Point PCM"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Bytes for one sample of every channel: 24-bit stereo takes 2 * 24 / 8 = 6, so 480 frames
    // make 2880 bytes, and the pieces of 333 cut through frames.
    const unsigned long frame = c.channels * c.bits / 8;
    std::string samples = Pattern(480 * frame);
    if (c.format == WavHeader::FORMAT_IEEE_FLOAT) {
      // sox carries samples as 32-bit integers: floats of a few significant bits pass unchanged.
      for (unsigned long i = 0; i < 480; ++i) {
        // Values run from -100/128 to 99/128 in steps of 1/128, inside the range -1 to 1, so
        // nothing is clipped or rounded.
        const float value = (static_cast<float>(i % 200) - 100.0f) / 128.0f;
        std::memcpy(samples.data() + 4 * i, &value, sizeof value);
      }
    }
    const std::string path = WriteWav(dir, std::string(c.name) + ".wav", samples, [&](WavHeader& h) {
      h.SetFormat(c.format);
      h.SetChannel(c.channels);
      h.SetBitPerSample(c.bits);
      h.SetSamplingRate(48000);
    });
    // The quotes are needed because the case names, and so the paths, contain blanks.
    EXPECT_EQ(CommandOutput("soxi -V1 -r '" + path + "'"), "48000\n");
    EXPECT_EQ(CommandOutput("soxi -V1 -c '" + path + "'"), std::to_string(c.channels) + "\n");
    EXPECT_EQ(CommandOutput("soxi -V1 -b '" + path + "'"), std::to_string(c.bits) + "\n");
    // Counted per channel, so stereo gives 480 as well.
    EXPECT_EQ(CommandOutput("soxi -V1 -s '" + path + "'"), "480\n");
    EXPECT_EQ(CommandOutput("soxi -V1 -e '" + path + "'"), std::string(c.encoding) + "\n");
    const std::string raw = dir.File(std::string(c.name) + ".raw");
    // The raw form drops the header, so the result can be compared with the samples directly.
    ASSERT_EQ(std::system(("sox -V1 '" + path + "' -t raw '" + raw + "'").c_str()), 0);
    EXPECT_EQ(TempDir::ReadAll(raw), samples);
  }
}

}  // namespace
}  // namespace dwsinger2
