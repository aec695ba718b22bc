/*
 * Renders sound files through an AudioTrackProcessor and checks the output sample by sample,
 * together with event bookkeeping and waveform drawing. Most tests write a file into a temporary
 * directory, add it as an event at an offset in seconds, and let TrackRenderer pull audio while
 * its left and right vectors grow across calls. The generated signal gives each file frame a
 * recognisable left/right pair, so a rendered sample can be traced back to the frame it came from.
 * Events are addressed by their position in the track's events_, which shifts when an earlier one
 * is removed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "standalone/audio/audio_file_processor.h"
#include "standalone/audio/audio_track_processor.h"
#include "standalone/audio/waveform_lanes.h"
#include "tests/standalone/audio/sound_file_fixtures.h"
#include "tests/support/dw_temp_dir.h"

namespace {

using dwtest::FrameIndexOf;
using dwtest::TrackRenderer;

ITrackControl::EventInfo InfoOf(const AudioTrackProcessor& track, int index) {
  ITrackControl::EventInfo info;
  // Both steps fail loudly: at() throws for an index outside events_ (a negative one becomes a
  // huge size_t), and the reference cast throws std::bad_cast if the node holds another kind of
  // processor.
  dynamic_cast<AudioFileProcessor&>(*track.events_.at(static_cast<std::size_t>(index))->getProcessor())
      .GetEventInfo(info);
  return info;
}

// The index of the first sample whose magnitude exceeds `level`, or -1.
std::int64_t Onset(const std::vector<float>& samples, float level) {
  // The comparison is strict, so a level of 0 finds the first sample that is not exactly silent.
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) > level) return static_cast<std::int64_t>(i);
  }
  return -1;
}

TEST(AudioFileEventTest, EachFormatPlaysAfterItsOffset) {
  struct Case {
    const char* name;
    std::string file;
    int rate;
    std::string soxOptions;
    bool exact;  // lossless at the track's rate: every sample comes back unchanged
  };
  const Case cases[] = {
      {"16-bit WAV", "a.wav", 48000, "-b 16", true},
      {"24-bit AIFF", "a.aiff", 48000, "-b 24", true},
      {"32-bit float WAV", "a.wav", 48000, "-e floating-point -b 32", true},
      {"FLAC", "a.flac", 48000, "", true},
      {"Ogg Vorbis", "a.ogg", 48000, "", false},
      {"44.1 kHz WAV", "a.wav", 44100, "-b 16", false},
  };
  constexpr std::int64_t kOffset = 48000;  // 1 s
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const dwtest::TempDir dir;
    // Half a second at the file's own rate: 24000 frames at 48000, 22050 at 44100. The expected
    // length of 0.5 s and the 24000 samples on the track therefore hold for both rates.
    const std::int64_t frames = c.rate / 2;
    const std::string path = dwtest::WriteSoundFile(dir, c.file, c.rate, frames, c.soxOptions);
    // Later expectations depend on this frame count, so a badly written fixture stops the test
    // before the track is involved.
    ASSERT_EQ(dwtest::SoxFrameCount(path), frames);

    AudioTrackProcessor track;
    track.AddAudioEvent(path, 1.0);
    const ITrackControl::EventInfo info = InfoOf(track, 0);
    EXPECT_EQ(info.path, juce::String(path));
    EXPECT_EQ(info.offset, 1.0);
    EXPECT_EQ(info.length, 0.5);

    TrackRenderer renderer(track);
    // Runs 2048 samples past the event's end so that the silence after the file is checked as
    // well.
    renderer.Render(kOffset + 24000 + 2048);
    const std::int64_t onset = Onset(renderer.left, 0.01f);
    if (c.exact) {
      ASSERT_EQ(onset, kOffset);
      for (std::int64_t i = 0; i < static_cast<std::int64_t>(renderer.left.size()); ++i) {
        const std::int64_t frame = i - kOffset;
        const bool inFile = frame >= 0 && frame < frames;
        // Dividing by 32768, a power of two, loses nothing in a float, so the lossless formats can
        // be compared with exact equality.
        const float left = inFile ? dwtest::IndexSignalLeft(frame) / 32768.0f : 0.0f;
        const float right = inFile ? dwtest::IndexSignalRight(frame) / 32768.0f : 0.0f;
        ASSERT_EQ(renderer.left[i], left) << i;
        ASSERT_EQ(renderer.right[i], right) << i;
      }
    } else {
      // Lossy coding and resampling may smear the first loud sample slightly, hence a window of 4
      // samples instead of equality. Anything earlier must still be exactly zero.
      EXPECT_NEAR(onset, kOffset, 4);
      for (std::int64_t i = 0; i < kOffset - 4; ++i) ASSERT_EQ(renderer.left[i], 0.0f) << i;
      // The sound lasts as long as the file.
      const std::int64_t end = static_cast<std::int64_t>(renderer.left.size()) - 1 -
                               Onset(std::vector<float>(renderer.left.rbegin(), renderer.left.rend()), 0.01f);
      EXPECT_NEAR(end, kOffset + 24000, 64);
    }
  }
}

// A file at another rate than the track's is resampled: a sine played from a jump into it follows the sine at the
// track's rate from the jump's first sample on, within -60 dB.
TEST(AudioFileEventTest, ResampledSineFollowsTheFileFromAJump) {
  constexpr double kFileRate = 44100.0;
  constexpr double kFrequency = 997.0;
  constexpr double kLevel = 0.5;
  const dwtest::TempDir dir;
  const juce::File file(dir.File("sine.wav"));
  {
    // One second of sound. The jump below lands at 0.5 s, which leaves 24000 track samples before
    // the file ends, and the rendered blocks must fit in them.
    juce::AudioBuffer<float> sine(2, static_cast<int>(kFileRate));
    for (int i = 0; i < sine.getNumSamples(); ++i) {
      const auto value = static_cast<float>(kLevel * std::sin(2.0 * juce::MathConstants<double>::pi * kFrequency * i / kFileRate));
      sine.setSample(0, i, value);
      // The right channel is the inverted left one, so swapped or duplicated channels fail the
      // comparison.
      sine.setSample(1, i, -value);
    }
    std::unique_ptr<juce::OutputStream> out = file.createOutputStream();
    ASSERT_NE(out, nullptr);
    // The writer takes ownership of the raw stream only when it is created. That is why out is
    // released after the null check: on failure the unique_ptr still frees the stream. The
    // enclosing block destroys the writer, which completes the file, before the track opens it.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        juce::WavAudioFormat().createWriterFor(out.get(), kFileRate, 2, 32, {}, 0));
    ASSERT_NE(writer, nullptr);
    out.release();
    ASSERT_TRUE(writer->writeFromAudioSampleBuffer(sine, 0, sine.getNumSamples()));
  }
  AudioTrackProcessor track;
  track.AddAudioEvent(file.getFullPathName(), 0.0);
  TrackRenderer renderer(track);
  constexpr std::int64_t kJump = 24000;
  renderer.JumpTo(kJump);
  renderer.Render(8 * TrackRenderer::kBlock);
  for (std::size_t i = 0; i < renderer.left.size(); ++i) {
    // Time is counted at the track's rate, not the file's: sample 0 after the jump is 24000 /
    // 48000 = 0.5 s, which is file frame 22050.
    const double seconds = static_cast<double>(kJump + static_cast<std::int64_t>(i)) / TrackRenderer::kRate;
    const auto expected = static_cast<float>(kLevel * std::sin(2.0 * juce::MathConstants<double>::pi * kFrequency * seconds));
    // An error of 1e-3 is -60 dB relative to full scale. Checking from i = 0 leaves the resampler
    // no settling time after the jump.
    ASSERT_NEAR(renderer.left[i], expected, 1e-3) << i;
    ASSERT_NEAR(renderer.right[i], -expected, 1e-3) << i;
  }
}

// One nine-second file shared by the playback tests.
class AudioFilePlaybackTest : public testing::Test {
 protected:
  // Runs once for the whole suite, so the long file is written a single time. The path lies inside
  // dir_, which must therefore exist until the last test has finished.
  static void SetUpTestSuite() {
    dir_ = std::make_unique<dwtest::TempDir>();
    path_ = dwtest::WriteSoundFile(*dir_, "long.wav", 48000, 9 * 48000, "-b 16");
  }
  static void TearDownTestSuite() { dir_.reset(); }

  // The file frame each rendered sample names, -1 for silence.
  static std::vector<std::int64_t> Frames(const TrackRenderer& renderer, std::size_t from, std::size_t count) {
    std::vector<std::int64_t> frames;
    // The vectors are indexed without a bounds check, so from + count must not exceed what has
    // been rendered so far.
    for (std::size_t i = from; i < from + count; ++i) {
      frames.push_back(FrameIndexOf(renderer.left[i], renderer.right[i]));
    }
    return frames;
  }
  static std::vector<std::int64_t> Consecutive(std::int64_t first, std::size_t count) {
    std::vector<std::int64_t> frames;
    for (std::size_t i = 0; i < count; ++i) frames.push_back(first + static_cast<std::int64_t>(i));
    return frames;
  }

  static inline std::unique_ptr<dwtest::TempDir> dir_;
  static inline std::string path_;
  static constexpr int kBlock = TrackRenderer::kBlock;
};

TEST_F(AudioFilePlaybackTest, PlayHeadJumpRepositionsTheNextBlock) {
  AudioTrackProcessor track;
  track.AddAudioEvent(path_, 0.0);
  TrackRenderer renderer(track);
  renderer.Render(4 * kBlock);
  EXPECT_EQ(Frames(renderer, 0, 4 * kBlock), Consecutive(0, 4 * kBlock));

  renderer.JumpTo(100000);
  renderer.Render(2 * kBlock);
  // Rendered samples accumulate, so output after the first jump starts at index 4 * kBlock. The
  // very first sample there must already be frame 100000, with no leftover from the old position.
  EXPECT_EQ(Frames(renderer, 4 * kBlock, 2 * kBlock), Consecutive(100000, 2 * kBlock));

  // A backward jump, which needs the reader to seek back and not merely skip ahead.
  renderer.JumpTo(5000);
  renderer.Render(kBlock);
  EXPECT_EQ(Frames(renderer, 6 * kBlock, kBlock), Consecutive(5000, kBlock));
}

TEST_F(AudioFilePlaybackTest, MovedOffsetContinuesFromTheCurrentPosition) {
  AudioTrackProcessor track;
  track.AddAudioEvent(path_, 0.0);
  TrackRenderer renderer(track);
  // Sample 480000 lies beyond the file's 432000 frames.
  renderer.JumpTo(10 * 48000);
  renderer.Render(2 * kBlock);  // past the file's end: silence
  EXPECT_EQ(Frames(renderer, 0, 2 * kBlock), std::vector<std::int64_t>(2 * kBlock, -1));

  track.ChangeAudioEventOffset(0, 2.0);
  EXPECT_EQ(InfoOf(track, 0).offset, 2.0);
  renderer.Render(kBlock);
  // The play head is at 480000 + 2 * kBlock and the event now starts at 96000, so the file frame
  // is the difference, 384000 + 2 * kBlock. The move brings the file back under the play head
  // without a jump.
  EXPECT_EQ(Frames(renderer, 2 * kBlock, kBlock), Consecutive(8 * 48000 + 2 * kBlock, kBlock));
}

TEST_F(AudioFilePlaybackTest, EventAddedDuringPlaybackJoinsAtThePlayPosition) {
  AudioTrackProcessor track;
  TrackRenderer renderer(track);
  renderer.JumpTo(5 * 48000);
  renderer.Render(kBlock);
  // The event arrives after rendering has begun, and the test makes no further set-up call for it.
  track.AddAudioEvent(path_, 1.5);
  renderer.Render(kBlock);
  // An offset of 1.5 s is 72000 samples, so the new event joins partway through at frame 240000 +
  // kBlock - 72000 instead of starting from frame 0.
  EXPECT_EQ(Frames(renderer, kBlock, kBlock), Consecutive(5 * 48000 + kBlock - 72000, kBlock));
}

TEST_F(AudioFilePlaybackTest, StoppedPlayHeadIsSilentAndPlaybackResumesInPlace) {
  AudioTrackProcessor track;
  track.AddAudioEvent(path_, 0.0);
  TrackRenderer renderer(track);
  renderer.SetPlaying(false);
  renderer.Render(kBlock);
  renderer.SetPlaying(true);
  renderer.Render(3 * kBlock);
  renderer.SetPlaying(false);
  renderer.Render(2 * kBlock);
  renderer.SetPlaying(true);
  renderer.Render(kBlock);
  EXPECT_EQ(Frames(renderer, 0, kBlock), std::vector<std::int64_t>(kBlock, -1));
  EXPECT_EQ(Frames(renderer, kBlock, 3 * kBlock), Consecutive(0, 3 * kBlock));
  EXPECT_EQ(Frames(renderer, 4 * kBlock, 2 * kBlock), std::vector<std::int64_t>(2 * kBlock, -1));
  // Two blocks passed while stopped, yet playback goes on at frame 3 * kBlock and not 5 * kBlock:
  // a stopped play head holds its position.
  EXPECT_EQ(Frames(renderer, 6 * kBlock, kBlock), Consecutive(3 * kBlock, kBlock));
}

TEST(AudioFileEventTest, OffsetsAreWholeMillisecondsInTheParameterRange) {
  struct Case {
    const char* name;
    double offset;
    double stored;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The upper limit of 2147483.52 s is 2147483520 ms, or 2^31 - 128, the largest single-precision
  // value below 2^31. NaN and both infinities must also end up inside the range.
  const Case cases[] = {
      {"negative", -2.5, 0.0},
      {"truncated to milliseconds", 1.2345, 1.234},
      {"below a millisecond", 0.0009, 0.0},
      {"NaN", std::numeric_limits<double>::quiet_NaN(), 0.0},
      {"minus infinity", -inf, 0.0},
      {"beyond the range", 1e300, 2147483.52},
      {"top that reads back", 2147483.52, 2147483.52},
      {"infinity", inf, 2147483.52},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioTrackProcessor track;
    // The file does not exist, which shows that the offset is kept even when no sound can be
    // loaded.
    track.AddAudioEvent("/nonexistent/a.wav", c.offset);
    EXPECT_NEAR(InfoOf(track, 0).offset, c.stored, 0.0015);
    // The second event checks the same limits through ChangeAudioEventOffset. Its starting offset
    // of 5.0 matches none of the stored values, so an ignored change would show.
    track.AddAudioEvent("/nonexistent/b.wav", 5.0);
    track.ChangeAudioEventOffset(1, c.offset);
    EXPECT_NEAR(InfoOf(track, 1).offset, c.stored, 0.0015);
  }
}

TEST(AudioTrackTest, RemovingAnEventMovesLaterEventsDown) {
  AudioTrackProcessor track;
  for (const char* name : {"/nonexistent/0.wav", "/nonexistent/1.wav", "/nonexistent/2.wav"}) {
    // The offsets become 1.0, 2.0 and 3.0, so after the removal each remaining event can be
    // recognised by both path and offset.
    track.AddAudioEvent(name, static_cast<double>(track.events_.size() + 1));
  }
  track.RemoveAudioEvent(0);
  ASSERT_EQ(track.events_.size(), 2u);
  EXPECT_EQ(InfoOf(track, 0).path, "/nonexistent/1.wav");
  EXPECT_EQ(InfoOf(track, 0).offset, 2.0);
  EXPECT_EQ(InfoOf(track, 1).path, "/nonexistent/2.wav");
  EXPECT_EQ(InfoOf(track, 1).offset, 3.0);
}

TEST(AudioTrackTest, InvalidEventIndexesAreIgnored) {
  const dwtest::TempDir dir;
  const std::string path = dwtest::WriteSoundFile(dir, "a.wav", 48000, 4800, "-b 16");
  AudioTrackProcessor track;
  track.AddAudioEvent(path, 1.0);
  track.AddAudioEvent(path, 2.0);
  const std::size_t connections = track.getConnections().size();
  // With two events, 2 is the first index past the end. The extreme values catch index arithmetic
  // that would overflow or wrap.
  for (const int index : {-1, 2, 3, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(index);
    track.RemoveAudioEvent(index);
    track.ChangeAudioEventOffset(index, 7.0);
    if (index >= 0) track.ConnectAudioNodes(index);
    // An unknown index counts as loaded, so a caller polling until loading is done does not wait
    // forever.
    EXPECT_TRUE(track.IsWaveformFullyLoaded(index));
    // The image starts out black and the pen is white, so a single painted pixel is enough to
    // fail.
    juce::Image image(juce::Image::RGB, 40, 20, true);
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    track.DrawWaveform(index, g, image.getBounds(), 0.0, 3.0);
    for (int y = 0; y < image.getHeight(); ++y) {
      for (int x = 0; x < image.getWidth(); ++x) ASSERT_EQ(image.getPixelAt(x, y), juce::Colours::black);
    }
  }
  ASSERT_EQ(track.events_.size(), 2u);
  // The attempted offset of 7.0 differs from both originals, so a change that reached the wrong
  // event would be seen here.
  EXPECT_EQ(InfoOf(track, 0).offset, 1.0);
  EXPECT_EQ(InfoOf(track, 1).offset, 2.0);
  EXPECT_EQ(track.getConnections().size(), connections);
}

TEST(AudioTrackTest, OverlappingEventsAddToTheTrackInput) {
  const dwtest::TempDir dir;
  const std::string path = dwtest::WriteSoundFile(dir, "a.wav", 48000, 4800, "-b 16");
  AudioTrackProcessor track;
  track.AddAudioEvent(path, 0.0);
  track.AddAudioEvent(path, 0.0);
  HostAudioPlayHead head;
  head.transportPlay(true);
  // The processor keeps only a pointer, so head must stay alive while blocks are processed.
  track.setPlayHead(&head);
  track.prepareToPlay(48000.0, 256);
  juce::AudioBuffer<float> buffer(2, 256);
  for (int i = 0; i < 256; ++i) {
    // The buffer goes in with a constant of opposite sign per channel, which shows whether the
    // track adds to its input or overwrites it.
    buffer.setSample(0, i, 0.25f);
    buffer.setSample(1, i, -0.25f);
  }
  juce::MidiBuffer midi;
  track.processBlock(buffer, midi);
  for (int i = 0; i < 256; ++i) {
    // Both events start at 0 and play the same frame, hence twice the signal on top of the input.
    // All terms are multiples of 1/32768 and small enough for a float to hold their sum exactly,
    // so the order of adding does not matter.
    ASSERT_EQ(buffer.getSample(0, i), 0.25f + 2.0f * (dwtest::IndexSignalLeft(i) / 32768.0f)) << i;
    ASSERT_EQ(buffer.getSample(1, i), -0.25f + 2.0f * (dwtest::IndexSignalRight(i) / 32768.0f)) << i;
  }
}

TEST(AudioTrackTest, TrackTimeIsTheLatestEventEnd) {
  const dwtest::TempDir dir;
  AudioTrackProcessor track;
  EXPECT_EQ(track.GetAudioTrackTime(), 0.0);
  track.AddAudioEvent(dwtest::WriteSoundFile(dir, "three.wav", 48000, 3 * 48000, "-b 16"), 1.0);
  EXPECT_EQ(track.GetAudioTrackTime(), 4.0);
  track.AddAudioEvent(dwtest::WriteSoundFile(dir, "half.wav", 48000, 24000, "-b 16"), 10.0);
  // The end is offset plus length, 10 + 0.5, which now exceeds the first event's 1 + 3.
  EXPECT_EQ(track.GetAudioTrackTime(), 10.5);
}

TEST(AudioTrackTest, PathsWithoutPlayableSoundGiveSilentEmptyEvents) {
  const dwtest::TempDir dir;
  const std::string fifo = dir.File("fifo.wav");
  // Opening a FIFO for reading normally blocks until a writer appears, and /dev/zero never ends,
  // so treating either as an ordinary file could hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string path;
  };
  const Case cases[] = {
      {"missing file", dir.File("missing.wav")},
      {"directory", dir.Path().string()},
      {"FIFO", fifo},
      {"device", "/dev/zero"},
      {"not a sound file", dir.Write("text.wav", "hello, not a RIFF file")},
      {"empty path", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioTrackProcessor track;
    track.AddAudioEvent(c.path, 0.5);
    const ITrackControl::EventInfo info = InfoOf(track, 0);
    EXPECT_EQ(info.path, juce::String(c.path));
    EXPECT_EQ(info.offset, 0.5);
    EXPECT_EQ(info.length, 0.0);
    EXPECT_TRUE(track.IsWaveformFullyLoaded(0));
    // An event without sound still counts towards the track time, with its end equal to its
    // offset.
    EXPECT_EQ(track.GetAudioTrackTime(), 0.5);
    TrackRenderer renderer(track);
    // One second of output runs past the event's start at 0.5 s, so silence is checked where the
    // event would have played.
    renderer.Render(48000);
    EXPECT_EQ(Onset(renderer.left, 0.0f), -1);
    EXPECT_EQ(Onset(renderer.right, 0.0f), -1);
  }
}

TEST(WaveformLaneTest, LanesShareTheAreaTopToBottom) {
  struct Case {
    const char* name;
    juce::Rectangle<int> area;
    int channels;
    std::vector<juce::Rectangle<int>> lanes;
  };
  // The expected edges sit at height * channel / channels, rounded down, so lanes neither overlap
  // nor leave gaps. For 101 px and two channels the edges are 0, 50 and 101, giving heights 50 and
  // 51. For 2 px and three channels they are 0, 0, 1 and 2, so the first lane is empty.
  const Case cases[] = {
      {"two channels in 101 px", {5, 10, 80, 101}, 2, {{5, 10, 80, 50}, {5, 60, 80, 51}}},
      {"three channels in 100 px", {0, 0, 30, 100}, 3, {{0, 0, 30, 33}, {0, 33, 30, 33}, {0, 66, 30, 34}}},
      {"one channel", {2, 3, 4, 5}, 1, {{2, 3, 4, 5}}},
      {"more channels than rows", {0, 0, 10, 2}, 3, {{0, 0, 10, 0}, {0, 0, 10, 1}, {0, 1, 10, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int channel = 0; channel < c.channels; ++channel) {
      EXPECT_EQ(WaveformLane(c.area, channel, c.channels), c.lanes[static_cast<std::size_t>(channel)]) << channel;
    }
  }
}

TEST(AudioTrackTest, DrawWaveformPaintsOneLanePerChannel) {
  const dwtest::TempDir dir;
  AudioTrackProcessor track;
  // The left channel is a loud saw, the right channel stays near 0.03.
  track.AddAudioEvent(dwtest::WriteSoundFile(dir, "a.wav", 48000, 48000, "-b 16"), 1.0);
  while (!track.IsWaveformFullyLoaded(0)) std::this_thread::yield();

  juce::Image image(juce::Image::RGB, 200, 101, true);
  {
    // The Graphics object lives in its own block so that drawing is finished before the pixels are
    // read.
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    track.DrawWaveform(0, g, image.getBounds(), 1.0, 2.0);
  }
  // Counts the rows from top up to but not including bottom that hold at least one pixel that is
  // not black.
  const auto litRows = [&image](int top, int bottom) {
    int rows = 0;
    for (int y = top; y < bottom; ++y) {
      bool lit = false;
      for (int x = 0; x < image.getWidth(); ++x) lit = lit || image.getPixelAt(x, y) != juce::Colours::black;
      rows += lit ? 1 : 0;
    }
    return rows;
  };
  // Row 50 is where a 101 px area splits into two lanes. The loud left channel must fill much of
  // the upper lane, while the quiet right one must leave a thin trace in the lower lane, visible
  // but under 10 rows.
  EXPECT_GT(litRows(0, 50), 20);
  EXPECT_GE(litRows(50, 101), 1);
  EXPECT_LT(litRows(50, 101), 10);
}

}  // namespace
