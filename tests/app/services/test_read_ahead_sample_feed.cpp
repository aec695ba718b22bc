/*
 * Checks that ReadAheadSampleFeed gives out exactly the samples of its file or reader, with
 * silence where its ring has none yet. Samples come from a formula, either written to a WAV file
 * or served by GeneratedReader, so a wrong position shows in the value. Some tests leave the
 * worker thread stopped and turn the decoding by hand with Pump, which makes hits and misses
 * predictable; the others read against a running thread. Read says whether the block was complete,
 * and a miss stays noted until TakeMiss fetches it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/services/read_ahead_sample_feed.h"
#include "tests/support/dw_lock_counter.h"
#include "tests/support/dw_temp_dir.h"

namespace dwtest {
namespace {

constexpr double RATE = 48000.0;
constexpr float MARK = 7.0f;  // what a destination holds before a read

// Sample i of channel c: distinct, exact in 16 bits, never zero.
float Sample(int channel, std::int64_t index) {
  // The value runs from 1/32768 to 4000/32768 and repeats after 4000 frames, as 31 and 4000 share
  // no factor. One lap of a 4096-frame ring moves it by 96 * 31 = 2976 steps modulo 4000, so
  // samples left from the previous lap are told apart.
  return static_cast<float>((index * 31 + channel * 1000) % 4000 + 1) / 32768.0f;
}

// Generated samples; reads from `fail_from` on fail.
class GeneratedReader : public juce::AudioFormatReader {
 public:
  // The default of -1 means that no read fails. JUCE leaves it to the subclass to fill in the base
  // class's format fields.
  GeneratedReader(std::int64_t frames, int channels, std::int64_t failFrom = -1)
      : juce::AudioFormatReader(nullptr, "generated"), fail_from_(failFrom) {
    sampleRate = RATE;
    bitsPerSample = 32;
    usesFloatingPointData = true;
    lengthInSamples = frames;
    numChannels = static_cast<unsigned int>(channels);
  }
  bool readSamples(int* const* dest, int destChannels, int destOffset, juce::int64 start, int count) override {
    // A read fails as a whole if it ends past the limit: with 6000, frames 4096 to 5119 are
    // served, but a chunk of 1024 from 5120 would end at 6144 and fails.
    if (fail_from_ >= 0 && start + count > fail_from_) return false;
    for (int c = 0; c < destChannels; ++c) {
      if (dest[c] == nullptr) continue;
      // With usesFloatingPointData set, JUCE passes float buffers through int pointers, so the
      // cast restores the real type.
      auto* out = reinterpret_cast<float*>(dest[c]) + destOffset;
      for (int i = 0; i < count; ++i) out[i] = start + i < lengthInSamples ? Sample(c, start + i) : 0.0f;
    }
    return true;
  }

 private:
  std::int64_t fail_from_;
};

juce::File WriteWav(const juce::File& file, int channels, int frames) {
  juce::AudioBuffer<float> audio(channels, frames);
  for (int c = 0; c < channels; ++c) {
    for (int i = 0; i < frames; ++i) audio.setSample(c, i, Sample(c, i));
  }
  // createOutputStream appends to an existing file, so an old one has to go first.
  file.deleteFile();
  std::unique_ptr<juce::OutputStream> stream = file.createOutputStream();
  std::unique_ptr<juce::AudioFormatWriter> writer(juce::WavAudioFormat().createWriterFor(
      stream.get(), RATE, static_cast<unsigned int>(channels), 16, {}, 0));
  EXPECT_NE(writer, nullptr);
  if (writer == nullptr) return file;
  // A writer that was created owns the stream, so the unique_ptr must let go or the stream would
  // be deleted twice; if creation failed, the stream is still held here and is freed on return.
  // The writer's destructor completes the WAV header before the caller sees the file.
  stream.release();
  writer->writeFromAudioSampleBuffer(audio, 0, frames);
  return file;
}

ReadAheadSampleFeed::Options Ring(int ringFrames, int chunkFrames, std::int64_t start = 0) {
  ReadAheadSampleFeed::Options options;
  options.channels = 2;
  options.ring_frames = ringFrames;
  options.chunk_frames = chunkFrames;
  options.start = start;
  return options;
}

// Decodes until the ring is as full as the consumer lets it be.
void Pump(ReadAheadSampleFeed& feed) {
  // DecodeStep returns false once there is nothing more it can decode for now, also after a failed
  // read. This runs the decoding on the test's thread, so it is used only while worker_ is not
  // started.
  while (feed.DecodeStep()) {
  }
}

// The mismatches between `block` (from its sample `offset` on) and the file's samples from `position`, zeros
// outside the file; counts each, reports the first few.
int Mismatches(const juce::AudioBuffer<float>& block, const juce::AudioBuffer<float>& file, std::int64_t position,
               int count, int offset = 0) {
  // The block may not have more channels than the file buffer, as the same index c is used for
  // both. The comparison is exact, which the 16-bit-exact sample values allow.
  int found = 0;
  for (int c = 0; c < block.getNumChannels(); ++c) {
    for (int i = 0; i < count; ++i) {
      const std::int64_t at = position + i;
      const float expected = at >= 0 && at < file.getNumSamples() ? file.getSample(c, static_cast<int>(at)) : 0.0f;
      if (block.getSample(c, offset + i) != expected && found++ < 3) {
        ADD_FAILURE() << "channel " << c << " position " << at << ": " << block.getSample(c, offset + i)
                      << " != " << expected;
      }
    }
  }
  return found;
}

// MARK lies far above the largest generated sample, about 0.12, so a frame that Read leaves
// unwritten passes neither as a sample nor as silence.
juce::AudioBuffer<float> Marked(int channels, int count) {
  juce::AudioBuffer<float> block(channels, count);
  for (int c = 0; c < channels; ++c) juce::FloatVectorOperations::fill(block.getWritePointer(c), MARK, count);
  return block;
}

class SampleFeed : public testing::Test {
 protected:
  // The file, read directly: what every read of a feed is compared with.
  juce::AudioBuffer<float> DirectRead(const juce::File& file) {
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    EXPECT_NE(reader, nullptr);
    if (reader == nullptr) return {};
    juce::AudioBuffer<float> all(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples));
    reader->read(&all, 0, all.getNumSamples(), 0, true, true);
    return all;
  }
  std::unique_ptr<ReadAheadSampleFeed> OpenFile(const juce::File& file, const ReadAheadSampleFeed::Options& options) {
    juce::Result result = juce::Result::ok();
    auto feed = ReadAheadSampleFeed::Open(file, options, worker_, result);
    EXPECT_TRUE(result.wasOk()) << result.getErrorMessage();
    return feed;
  }

  // root_ is initialised from temp_, so temp_ has to be declared first. worker_ outlives the feeds
  // because each test keeps its feed in a local variable.
  TempDir temp_;
  juce::File root_{juce::String(temp_.Path().string())};
  // Not started unless a test starts it: the test drives the decoding itself.
  juce::TimeSliceThread worker_{"test read-ahead"};
};

TEST_F(SampleFeed, ReadsTheFilesSamplesAcrossBlocksTheRingsWrapAndJumps) {
  constexpr int FRAMES = 20000;
  const juce::File file = WriteWav(root_.getChildFile("song.wav"), 2, FRAMES);
  const juce::AudioBuffer<float> direct = DirectRead(file);
  ASSERT_EQ(direct.getNumSamples(), FRAMES);
  auto feed = OpenFile(file, Ring(4096, 1000));
  ASSERT_NE(feed, nullptr);
  EXPECT_EQ(feed->GetLength(), FRAMES);
  EXPECT_EQ(feed->GetRingFrames(), 4096);

  struct Case {
    const char* name;
    std::int64_t position;
    int count;
    bool held;  // the ring holds the block before the worker has been given time for it
  };
  std::vector<Case> cases;
  // Steady playback, the worker keeping up between blocks: every block hits, across the ring's wrap.
  for (std::int64_t p = 0; p < 9800; p += 700) cases.push_back({"steady", p, 700, true});
  // The rows depend on their order, as each starts from the ring the previous one left. After the
  // block at 15000 the ring can reach at most 15600 + 4096 = 19696, so 19800 misses; the block at
  // 19900 holds 100 samples of the file and 412 zeros.
  const std::vector<Case> jumps = {
      {"back beyond the ring", 3000, 700, false},
      {"on after the jump", 3700, 100, true},
      {"the same block again", 3700, 100, true},
      {"before the jump's position", 2500, 100, false},
      {"far ahead", 15000, 600, false},
      {"past what is decoded", 19800, 512, false},
      {"across the end", 19900, 512, true},
      {"before the start", -100, 300, false},
      {"entirely past the end", 20500, 64, true},
  };
  cases.insert(cases.end(), jumps.begin(), jumps.end());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.position));
    juce::AudioBuffer<float> block = Marked(2, c.count);
    const ReadAheadSampleFeed::ReadResult first = feed->Read(c.position, c.count, block);
    EXPECT_EQ(first.complete, c.held);
    if (first.complete) {
      EXPECT_EQ(Mismatches(block, direct, c.position, c.count), 0);
    }
    // The decoding gets its turn only after the first read, so that c.held describes the ring as
    // the previous row left it.
    Pump(*feed);
    if (!first.complete) {
      block = Marked(2, c.count);
      ASSERT_TRUE(feed->Read(c.position, c.count, block).complete) << "the worker caught up";
      EXPECT_EQ(Mismatches(block, direct, c.position, c.count), 0);
      // The retry moved the read position on, so the ring is topped up again and the next row
      // finds it as full as after a hit.
      Pump(*feed);
    }
  }
}

TEST_F(SampleFeed, ASeekLetsTheWorkerDecodeBeforeTheBlockComes) {
  // Open takes over the reader; the plain pointer is used only while the feed is alive.
  // GeneratedReader keeps no read position, so reading it here does not disturb the feed.
  GeneratedReader* generated = new GeneratedReader(50000, 2);
  juce::Result result = juce::Result::ok();
  auto feed = ReadAheadSampleFeed::Open(std::unique_ptr<juce::AudioFormatReader>(generated), Ring(2048, 512),
                                        worker_, result);
  ASSERT_NE(feed, nullptr);
  juce::AudioBuffer<float> expected(2, 50000);
  generated->read(&expected, 0, 50000, 0, true, true);
  feed->Seek(30000);
  Pump(*feed);
  juce::AudioBuffer<float> block = Marked(2, 256);
  ASSERT_TRUE(feed->Read(30000, 256, block).complete);
  EXPECT_EQ(Mismatches(block, expected, 30000, 256), 0);
  EXPECT_FALSE(feed->TakeMiss());
}

TEST_F(SampleFeed, AMissIsSilentAndReportedOnceWhileTheWorkerIsHeldBack) {
  juce::Result result = juce::Result::ok();
  auto feed = ReadAheadSampleFeed::Open(std::make_unique<GeneratedReader>(50000, 2), Ring(4096, 1024), worker_, result);
  ASSERT_NE(feed, nullptr);
  const std::unique_ptr<GeneratedReader> check = std::make_unique<GeneratedReader>(50000, 2);
  juce::AudioBuffer<float> expected(2, 50000);
  check->read(&expected, 0, 50000, 0, true, true);

  // The ring holds [0, 4096): the block's head plays, its tail is silence.
  juce::AudioBuffer<float> block = Marked(2, 512);
  EXPECT_FALSE(feed->Read(3900, 512, block).complete);
  EXPECT_EQ(Mismatches(block, expected, 3900, 196), 0);
  for (int c = 0; c < 2; ++c) EXPECT_EQ(block.getMagnitude(c, 196, 512 - 196), 0.0f);
  // Taking the miss clears it, so the second call finds nothing.
  EXPECT_TRUE(feed->TakeMiss());
  EXPECT_FALSE(feed->TakeMiss());

  // A jump the worker has not taken up is silence throughout.
  block = Marked(2, 512);
  EXPECT_FALSE(feed->Read(40000, 512, block).complete);
  EXPECT_EQ(block.getMagnitude(0, 512), 0.0f);
  EXPECT_FALSE(feed->Read(40000, 512, block).complete) << "waiting for the worker";
  // Two reads in a row missed at 40000, yet one call takes both: the check after the complete read
  // finds no miss left.
  EXPECT_TRUE(feed->TakeMiss());

  Pump(*feed);
  block = Marked(2, 512);
  EXPECT_TRUE(feed->Read(40000, 512, block).complete);
  EXPECT_EQ(Mismatches(block, expected, 40000, 512), 0);
  EXPECT_FALSE(feed->TakeMiss());
}

TEST_F(SampleFeed, ChannelsAreKeptDuplicatedFromMonoOrSilent) {
  struct Case {
    const char* name;
    int reader_channels;
    int feed_channels;
    int dest_channels;
    std::vector<int> source_of;  // each destination channel's source channel; -1 for silence
  };
  const Case cases[] = {
      {"stereo into stereo", 2, 2, 2, {0, 1}},
      {"mono into stereo", 1, 2, 2, {0, 0}},
      {"stereo kept as mono", 2, 1, 2, {0, 0}},
      {"stereo into three", 2, 2, 3, {0, 1, -1}},
      {"stereo into mono", 2, 2, 1, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadAheadSampleFeed::Options options = Ring(1024, 256);
    options.channels = c.feed_channels;
    juce::Result result = juce::Result::ok();
    auto feed =
        ReadAheadSampleFeed::Open(std::make_unique<GeneratedReader>(5000, c.reader_channels), options, worker_, result);
    ASSERT_NE(feed, nullptr);
    juce::AudioBuffer<float> block = Marked(c.dest_channels, 128);
    // No Pump is needed, since Open has already filled the ring from the start.
    ASSERT_TRUE(feed->Read(100, 128, block).complete);
    for (int channel = 0; channel < c.dest_channels; ++channel) {
      const int source = c.source_of[static_cast<size_t>(channel)];
      for (int i : {0, 127}) {
        EXPECT_EQ(block.getSample(channel, i), source < 0 ? 0.0f : Sample(source, 100 + i)) << channel << " " << i;
      }
    }
  }
}

TEST_F(SampleFeed, AFileThatCannotBePlayedWholeFailsAtOpen) {
  const juce::File whole = WriteWav(root_.getChildFile("whole.wav"), 2, 10000);
  juce::MemoryBlock bytes;
  ASSERT_TRUE(whole.loadFileAsData(bytes));
  const juce::File cut = root_.getChildFile("cut.wav");
  // A frame is 2 channels of 2 bytes, so 4000 bytes less are 1000 frames less, while the header
  // still promises 10000. The loss lies beyond the first 4096 frames, so filling the ring once
  // would not bring it to light.
  ASSERT_TRUE(cut.replaceWithData(bytes.getData(), bytes.getSize() - 4000));
  const juce::File text = root_.getChildFile("notes.wav");
  ASSERT_TRUE(text.replaceWithText("not audio at all"));
  struct Case {
    const char* name;
    juce::File file;
    const char* says;
  };
  const Case cases[] = {
      {"missing", root_.getChildFile("gone.wav"), "does not exist"},
      {"no audio", text, "no audio file"},
      {"cut short", cut, "shorter than its header says"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    juce::Result result = juce::Result::ok();
    EXPECT_EQ(ReadAheadSampleFeed::Open(c.file, Ring(4096, 512), worker_, result), nullptr);
    EXPECT_TRUE(result.failed());
    EXPECT_TRUE(result.getErrorMessage().contains(c.file.getFullPathName())) << result.getErrorMessage();
    EXPECT_TRUE(result.getErrorMessage().contains(c.says)) << result.getErrorMessage();
  }
  juce::Result result = juce::Result::ok();
  EXPECT_NE(ReadAheadSampleFeed::Open(whole, Ring(4096, 512), worker_, result), nullptr);
  EXPECT_TRUE(result.wasOk());
  EXPECT_EQ(ReadAheadSampleFeed::Open(std::unique_ptr<juce::AudioFormatReader>(), Ring(4096, 512), worker_, result),
            nullptr);
  EXPECT_TRUE(result.failed());
  // With a limit of 0 the very first read fails, which Open itself must notice and report.
  EXPECT_EQ(ReadAheadSampleFeed::Open(std::make_unique<GeneratedReader>(10000, 2, 0), Ring(4096, 512), worker_, result),
            nullptr);
  EXPECT_TRUE(result.getErrorMessage().contains("could not be decoded")) << result.getErrorMessage();
}

TEST_F(SampleFeed, AReadTheWorkerCannotDecodeLeavesTheBlockSilentAndIsReported) {
  juce::Result result = juce::Result::ok();
  auto feed =
      ReadAheadSampleFeed::Open(std::make_unique<GeneratedReader>(50000, 2, 6000), Ring(4096, 1024), worker_, result);
  ASSERT_NE(feed, nullptr);
  juce::AudioBuffer<float> block = Marked(2, 512);
  EXPECT_TRUE(feed->Read(3000, 512, block).complete);
  // Open filled 0 to 4095; the pump adds the chunk up to 5119, and the next one, ending at 6144,
  // passes the reader's limit of 6000 and fails.
  Pump(*feed);
  EXPECT_TRUE(feed->TakeDecodeFailure());
  // Decoded up to 5120 only: the rest of the block is silence.
  block = Marked(2, 512);
  // From 4900 there are 220 decoded frames, so index 219 is frame 5119 and the 292 frames after it
  // are silent.
  EXPECT_FALSE(feed->Read(4900, 512, block).complete);
  EXPECT_EQ(block.getSample(0, 219), Sample(0, 5119));
  EXPECT_EQ(block.getMagnitude(0, 220, 292), 0.0f);
  EXPECT_TRUE(feed->TakeMiss());
}

// The consumer plays through the file with jumps while the worker runs on its own thread; a block that misses
// is read again until the worker has caught up, and then holds the file's samples.
TEST_F(SampleFeed, ARunningWorkerCatchesUpWithEveryBlockAndEveryJump) {
  constexpr std::int64_t FRAMES = 200000;
  constexpr int BLOCK = 256;
  GeneratedReader reference(FRAMES, 2);
  juce::AudioBuffer<float> expected(2, static_cast<int>(FRAMES));
  reference.read(&expected, 0, static_cast<int>(FRAMES), 0, true, true);
  juce::Result result = juce::Result::ok();
  auto feed = ReadAheadSampleFeed::Open(std::make_unique<GeneratedReader>(FRAMES, 2), Ring(8192, 1024), worker_, result);
  ASSERT_NE(feed, nullptr);
  worker_.startThread();

  std::vector<std::int64_t> starts;
  for (std::int64_t p = 0; p < 60000; p += BLOCK) starts.push_back(p);
  for (std::int64_t p = 150000; p < 170000; p += BLOCK) starts.push_back(p);
  for (std::int64_t p = 20000; p < 40000; p += BLOCK) starts.push_back(p);
  starts.push_back(FRAMES - 100);
  int wrong = 0;
  for (const std::int64_t start : starts) {
    // The loop below ends only once the worker has followed the consumer to this block.
    juce::AudioBuffer<float> block = Marked(2, BLOCK);
    while (!feed->Read(start, BLOCK, block).complete) std::this_thread::yield();
    wrong += Mismatches(block, expected, start, BLOCK) == 0 ? 0 : 1;
  }
  EXPECT_EQ(wrong, 0);
  // A consumer that may wait gets a jump's block whole at once.
  juce::AudioBuffer<float> block = Marked(2, BLOCK);
  ASSERT_TRUE(feed->ReadOrWait(100000, BLOCK, block, 0, 10000).complete);
  EXPECT_EQ(Mismatches(block, expected, 100000, BLOCK), 0);
  feed.reset();
  worker_.stopThread(1000);
}

// Blocks wander back and forth around an advancing position while the worker overwrites the ring behind it:
// every sample a block gets is the file's own (the samples are never zero), never one the worker was replacing.
TEST_F(SampleFeed, BlocksReadBackAndForthWhileTheWorkerWritesNeverHoldAnotherPositionsSamples) {
  constexpr std::int64_t FRAMES = 300000;
  constexpr int BLOCK = 128;
  GeneratedReader reference(FRAMES, 1);
  juce::AudioBuffer<float> expected(1, static_cast<int>(FRAMES));
  reference.read(&expected, 0, static_cast<int>(FRAMES), 0, true, true);
  ReadAheadSampleFeed::Options options = Ring(1024, 96);
  options.channels = 1;
  juce::Result result = juce::Result::ok();
  auto feed = ReadAheadSampleFeed::Open(std::make_unique<GeneratedReader>(FRAMES, 1), options, worker_, result);
  ASSERT_NE(feed, nullptr);
  worker_.startThread();
  juce::Random random(7);
  int wrong = 0;
  int complete = 0;
  juce::AudioBuffer<float> block(1, BLOCK);
  // A start lies between base - 512 and base + 511, so the block's last frame is at most base +
  // 638; the loop's bound keeps that inside the file. The window of starts is 1024 frames, as wide
  // as the ring, so reads can fall on frames being overwritten.
  for (std::int64_t base = 0; base + 2048 < FRAMES; base += 4) {
    const std::int64_t start = base + random.nextInt(1024) - 512;
    complete += feed->Read(start, BLOCK, block).complete ? 1 : 0;
    for (int i = 0; i < BLOCK; ++i) {
      const std::int64_t at = start + i;
      const float got = block.getSample(0, i);
      const float want = at >= 0 ? expected.getSample(0, static_cast<int>(at)) : 0.0f;
      // Zero is taken as the silence of a miss, which works as no generated sample is zero; any
      // other value has to be the one of exactly this position.
      if (got != 0.0f && got != want && wrong++ < 3) ADD_FAILURE() << "position " << at << ": " << got << " != " << want;
    }
  }
  EXPECT_EQ(wrong, 0);
  // Without this a feed that stayed silent throughout would pass.
  EXPECT_GT(complete, 0);
  feed.reset();
  worker_.stopThread(1000);
}

TEST_F(SampleFeed, TheSharedWorkerServesFeedsWhileItHasHolders) {
  // Both pointers share one SampleFeedWorker, which lives until the last holder goes; they are
  // declared before the feed and so outlive it.
  const juce::SharedResourcePointer<SampleFeedWorker> first;
  const juce::SharedResourcePointer<SampleFeedWorker> second;
  EXPECT_EQ(&first->GetThread(), &second->GetThread());
  EXPECT_TRUE(first->GetThread().isThreadRunning());
  juce::Result result = juce::Result::ok();
  auto feed =
      ReadAheadSampleFeed::Open(std::make_unique<GeneratedReader>(100000, 1), Ring(4096, 512), first->GetThread(), result);
  ASSERT_NE(feed, nullptr);
  juce::AudioBuffer<float> block(1, 256);
  while (!feed->Read(90000, 256, block).complete) std::this_thread::yield();
  EXPECT_EQ(block.getSample(0, 255), Sample(0, 90255));
}

TEST_F(SampleFeed, ReadingAllocatesAndLocksNothingOnTheAudioThread) {
  juce::Result result = juce::Result::ok();
  auto feed =
      ReadAheadSampleFeed::Open(std::make_unique<GeneratedReader>(200000, 2), Ring(8192, 1024), worker_, result);
  ASSERT_NE(feed, nullptr);
  worker_.startThread();
  juce::AudioBuffer<float> block(2, 512);
  int complete = 0;
  const AudioThreadWork work = WorkOnAudioThread([&] {
    // Misses are allowed here, as the loop does not wait for the worker; what is measured is what
    // the calls do, on hits and across a seek.
    for (std::int64_t p = 0; p < 40000; p += 512) complete += feed->Read(p, 512, block).complete ? 1 : 0;
    feed->Seek(120000);
    for (std::int64_t p = 120000; p < 130000; p += 512) complete += feed->Read(p, 512, block).complete ? 1 : 0;
    (void)feed->TakeMiss();
  });
  EXPECT_EQ(work.allocations, 0u);
  EXPECT_EQ(work.blocking_locks, 0u);
  EXPECT_GT(complete, 0);
  feed.reset();
  worker_.stopThread(1000);
}

}  // namespace
}  // namespace dwtest
