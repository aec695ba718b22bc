#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "effect/shared/playback_region_reader.h"
#include "tests/support/dw_ara_test_host.h"
#include "tests/support/dw_file_size_limit.h"
#include "tests/support/dw_temp_dir.h"

namespace dwtest {
namespace {

// The plug-in side of the test host: no objects of its own in the archive.
class PlainController : public dwara::ARADocumentControllerSpecialisation {
 public:
  bool doStoreObjectsToStream(dwara::ARAOutputStream&, const dwara::StoreObjectsFilter*) override { return true; }
  bool doRestoreObjectsFromStream(dwara::ARAInputStream&, const dwara::RestoreObjectsFilter*) override { return true; }
};

// Records the analysis notices, with the number of copies on disk at each.
class AnalysisNotices : public dwara::ARAModelUpdateController {
 public:
  explicit AnalysisNotices(juce::File folder) : folder_(std::move(folder)) {}
  void notifyAudioSourceAnalysisProgress(dwara::ARAAudioSource*, dwara::ARAAnalysisProgressState state,
                                         float) override {
    const int copies = folder_.getNumberOfChildFiles(juce::File::findFiles, "*.wav");
    seen.push_back(std::string(state == dwara::ARAAnalysisProgressState::started ? "started" : "completed") + " " +
                   std::to_string(copies));
  }
  std::vector<std::string> seen;

 private:
  juce::File folder_;
};

constexpr double RATE = 48000.0;

// Sample i of channel c: distinct, exact in 16 bits, never zero.
float Sample(int channel, std::int64_t index) {
  return static_cast<float>((index % 1000) + 1) / 2048.0f * (channel == 0 ? 1.0f : -1.0f);
}

juce::AudioPlayHead::PositionInfo Playing(std::int64_t samples) {
  juce::AudioPlayHead::PositionInfo position;
  position.setIsPlaying(true);
  position.setTimeInSamples(samples);
  return position;
}

class RegionReading : public testing::Test {
 protected:
  RegionReading() { controller_.setModelUpdateController(&notices_); }

  GeneratedAudioSource& Recording(double rate, double seconds = 2.0, GeneratedAudio audio = Sample) {
    return host_.AddRecording(rate, 2, seconds, std::move(audio));
  }
  // A block of `n` samples read from the host's sample `start`, first filled with a marker.
  juce::AudioBuffer<float> ReadBlock(std::int64_t start, int n, PlaybackRegionReader::Result* result = nullptr) {
    juce::AudioBuffer<float> block(2, n);
    for (int c = 0; c < 2; ++c) juce::FloatVectorOperations::fill(block.getWritePointer(c), 7.0f, n);
    const PlaybackRegionReader::Result read = reader_.Read(block, Playing(start));
    if (result != nullptr) *result = read;
    return block;
  }
  juce::File CopyFolder() const { return root_.getChildFile("Duskwell"); }

  TempDir temp_;
  juce::File root_{juce::String(temp_.Path().string())};
  PlainController controller_;
  AraTestHost host_{controller_};
  AnalysisNotices notices_{root_.getChildFile("Duskwell")};
  dwara::ARARegionSequence& track_ = host_.AddTrack();
  PlaybackRegionReader reader_{{RATE, 512, 2}, root_};
};

TEST(SamplePositionOfTime, RoundsHalfUpAlsoBeforeZero) {
  struct Case {
    double seconds;
    double rate;
    std::int64_t expected;
  };
  const Case cases[] = {{0.0, RATE, 0},          {0.5 / RATE, RATE, 1},    {0.49 / RATE, RATE, 0},
                        {1.5, 44100.0, 66150},   {-0.5 / RATE, RATE, 0},   {-0.51 / RATE, RATE, -1},
                        {-1.0, RATE, -48000},    {-1.6 / RATE, RATE, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds * c.rate);
    EXPECT_EQ(SamplePositionOfTime(c.seconds, c.rate), c.expected);
  }
}

TEST_F(RegionReading, ARegionLandsSampleExactWithZerosAroundIt) {
  struct Case {
    const char* name;
    double position;        // seconds on the host's timeline
    double duration;        // seconds of the region
    double start;           // seconds into the recording
    double mod_duration;    // seconds of the modification; negative: the region's duration
    std::int64_t block;     // the block's first sample
  };
  const Case cases[] = {
      {"inside the block", 0.001, 0.002, 0.0, -1.0, 0},
      {"across the block's start", 0.0, 0.01, 0.0, -1.0, 300},
      {"across the block's end", 0.01, 1.0, 0.0, -1.0, 200},
      {"with a modification offset", 0.01, 0.5, 0.25, -1.0, 400},
      {"modification shorter than playback", 0.002, 0.01, 0.0, 0.004, 0},
  };
  const int n = 512;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GeneratedAudioSource& recording = Recording(RATE);
    dwara::ARAPlaybackRegion& region = host_.AddRegion(track_, recording, c.position, c.duration, c.start);
    const double modDuration = c.mod_duration < 0.0 ? c.duration : c.mod_duration;
    region.setTimes(c.start, modDuration, c.position, c.duration);
    reader_.Rebuild({&region});
    PlaybackRegionReader::Result result;
    const juce::AudioBuffer<float> block = ReadBlock(c.block, n, &result);
    EXPECT_TRUE(result.any_read);
    EXPECT_TRUE(result.complete);
    EXPECT_FALSE(reader_.HasMixBuffer());

    const std::int64_t playStart = SamplePositionOfTime(c.position, RATE);
    const std::int64_t playEnd = std::min(SamplePositionOfTime(c.position + c.duration, RATE),
                                          playStart + SamplePositionOfTime(modDuration, RATE));
    const std::int64_t offset = SamplePositionOfTime(c.start, RATE) - playStart;
    int mismatches = 0;
    for (int ch = 0; ch < 2; ++ch) {
      for (int j = 0; j < n; ++j) {
        const std::int64_t t = c.block + j;
        const float expected = t >= playStart && t < playEnd ? Sample(ch, t + offset) : 0.0f;
        if (block.getSample(ch, j) != expected && mismatches++ < 3) {
          ADD_FAILURE() << "channel " << ch << " sample " << j << ": " << block.getSample(ch, j) << " != " << expected;
        }
      }
    }
    host_.RemoveRegion(region);
    host_.RemoveRecording(recording);
    reader_.Clear();
  }
}

TEST_F(RegionReading, OverlappingRegionsAreSummedThroughAMixBufferOnlyTwoNeed) {
  GeneratedAudioSource& first = Recording(RATE);
  GeneratedAudioSource& second = Recording(RATE, 2.0, [](int c, std::int64_t) { return c == 0 ? 0.25f : 0.5f; });
  dwara::ARAPlaybackRegion& a = host_.AddRegion(track_, first, 0.0, 1.0);
  dwara::ARAPlaybackRegion& b = host_.AddRegion(track_, second, 0.005, 1.0);
  reader_.Rebuild({&a, &b});
  EXPECT_TRUE(reader_.HasMixBuffer());
  const juce::AudioBuffer<float> block = ReadBlock(100, 512);
  for (int j : {0, 139, 140, 511}) {
    const bool both = 100 + j >= 240;
    EXPECT_EQ(block.getSample(0, j), Sample(0, 100 + j) + (both ? 0.25f : 0.0f)) << j;
    EXPECT_EQ(block.getSample(1, j), Sample(1, 100 + j) + (both ? 0.5f : 0.0f)) << j;
  }
  reader_.Rebuild({&b});
  EXPECT_FALSE(reader_.HasMixBuffer());
}

TEST_F(RegionReading, AFailingReadIsSkippedAndAStoppedHostGetsSilence) {
  GeneratedAudioSource& good = Recording(RATE);
  GeneratedAudioSource& failing = Recording(RATE);
  dwara::ARAPlaybackRegion& a = host_.AddRegion(track_, failing, 0.0, 1.0);
  dwara::ARAPlaybackRegion& b = host_.AddRegion(track_, good, 0.0, 1.0);
  // The regions' audio is read ahead from the table's building on: a source that fails then is skipped.
  failing.readable = false;
  reader_.Rebuild({&a, &b});
  PlaybackRegionReader::Result result;
  juce::AudioBuffer<float> block = ReadBlock(0, 256, &result);
  EXPECT_TRUE(result.any_read);
  EXPECT_FALSE(result.complete);
  EXPECT_EQ(block.getSample(0, 10), Sample(0, 10));

  reader_.Rebuild({&a});
  block = ReadBlock(0, 256, &result);
  EXPECT_FALSE(result.any_read);
  EXPECT_EQ(block.getMagnitude(0, 256), 0.0f);

  failing.readable = true;
  reader_.Rebuild({&a, &b});
  juce::FloatVectorOperations::fill(block.getWritePointer(0), 7.0f, 256);
  result = reader_.Read(block, juce::AudioPlayHead::PositionInfo());
  EXPECT_FALSE(result.any_read);
  EXPECT_TRUE(result.complete);
  EXPECT_EQ(block.getMagnitude(0, 256), 0.0f);
}

TEST_F(RegionReading, TheAudioThreadReadsWhatWasReadAheadNotTheSource) {
  // The whole recording fits one feed's ring: it is read while the table is built, and never again.
  GeneratedAudioSource& recording = Recording(RATE, 1.0);
  dwara::ARAPlaybackRegion& region = host_.AddRegion(track_, recording, 0.0, 1.0);
  reader_.Rebuild({&region});
  recording.readable = false;
  PlaybackRegionReader::Result result;
  const juce::AudioBuffer<float> block = ReadBlock(24000, 256, &result);
  EXPECT_TRUE(result.any_read);
  EXPECT_TRUE(result.complete);
  EXPECT_EQ(block.getSample(0, 10), Sample(0, 24010));
  EXPECT_FALSE(reader_.TakeMisses());
  reader_.Clear();
}

TEST_F(RegionReading, AJumpBeyondTheReadAheadIsSilentReportedAndCaughtUp) {
  // Longer than a feed's ring: the end of the region is read only once the host gets there.
  const double seconds = 4.0;
  GeneratedAudioSource& recording = Recording(RATE, seconds);
  dwara::ARAPlaybackRegion& region = host_.AddRegion(track_, recording, 0.0, seconds);
  reader_.Rebuild({&region});
  const std::int64_t late = SamplePositionOfTime(3.0, RATE);
  PlaybackRegionReader::Result result;
  juce::AudioBuffer<float> block = ReadBlock(late, 256, &result);
  EXPECT_FALSE(result.complete);
  EXPECT_EQ(block.getMagnitude(0, 256), 0.0f);
  EXPECT_TRUE(reader_.TakeMisses());
  EXPECT_FALSE(reader_.TakeMisses());
  // The worker takes up the jump; the same block, asked again, plays.
  do {
    block = ReadBlock(late, 256, &result);
  } while (!result.complete);
  EXPECT_EQ(block.getSample(1, 255), Sample(1, late + 255));

  // An offline render waits for the worker instead of missing.
  const std::int64_t early = SamplePositionOfTime(0.5, RATE);
  juce::AudioBuffer<float> offline(2, 256);
  juce::AudioPlayHead::PositionInfo position = Playing(early);
  result = reader_.Read(offline, position, false);
  EXPECT_TRUE(result.complete);
  EXPECT_EQ(offline.getSample(0, 0), Sample(0, early));
  reader_.Clear();
}

TEST_F(RegionReading, AStoppedHostsPositionIsReadAheadSoThatPlayingFromThereHits) {
  // Each stop lies beyond what the feed read ahead when the table was built.
  struct Case {
    const char* name;
    double placed;     // the region's start on the timeline, seconds
    double from;       // where in the recording it starts
    double stopped;    // the host's stopped position
  };
  const Case cases[] = {
      {"a region from the recording's start", 0.0, 0.0, 3.0},
      {"a region moved and cut", 0.5, 1.0, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GeneratedAudioSource& recording = Recording(RATE, 8.0);
    dwara::ARAPlaybackRegion& region = host_.AddRegion(track_, recording, c.placed, 6.0, c.from);
    reader_.Rebuild({&region});
    const std::int64_t at = SamplePositionOfTime(c.stopped, RATE);
    juce::AudioBuffer<float> block(2, 256);
    juce::AudioPlayHead::PositionInfo stopped;
    stopped.setIsPlaying(false);
    stopped.setTimeInSamples(at);
    EXPECT_FALSE(reader_.Read(block, stopped).any_read);
    EXPECT_EQ(block.getMagnitude(0, 256), 0.0f);
    // The time a user takes to press play: the worker reads ahead from the stopped position meanwhile.
    for (int attempt = 0; attempt < 10000000 && !reader_.HoldsBlock(at, 256); ++attempt) std::this_thread::yield();
    PlaybackRegionReader::Result result;
    block = ReadBlock(at, 256, &result);
    EXPECT_TRUE(result.complete);
    const std::int64_t source = at + SamplePositionOfTime(c.from - c.placed, RATE);
    EXPECT_EQ(block.getSample(0, 0), Sample(0, source));
    EXPECT_EQ(block.getSample(1, 255), Sample(1, source + 255));
    EXPECT_FALSE(reader_.TakeMisses());
    reader_.Clear();
  }
}

// Under the sanitizers: the worker, reading on ahead, never reads a source the host has destroyed.
TEST_F(RegionReading, ASourceTheHostDestroysIsNoLongerReadAhead) {
  for (int round = 0; round < 20; ++round) {
    GeneratedAudioSource& recording = Recording(RATE, 4.0);
    dwara::ARAPlaybackRegion& region = host_.AddRegion(track_, recording, 0.0, 4.0);
    reader_.Rebuild({&region});
    // The worker reads on from here while the host takes the source away.
    PlaybackRegionReader::Result result;
    ReadBlock(SamplePositionOfTime(1.0, RATE), 256, &result);
    EXPECT_TRUE(result.complete);
    host_.RemoveRegion(region);
    host_.RemoveRecording(recording);
    reader_.Clear();
  }
}

TEST_F(RegionReading, ASourceAtTheRenderersRateIsReadWithoutACopy) {
  dwara::ARAPlaybackRegion& region = host_.AddRegion(track_, Recording(RATE), 0.0, 1.0);
  reader_.Rebuild({&region});
  EXPECT_TRUE(reader_.HasReader(region.getAudioModification()->getAudioSource()));
  EXPECT_TRUE(reader_.GetCopies().empty());
  EXPECT_TRUE(notices_.seen.empty());
  EXPECT_EQ(CopyFolder().getNumberOfChildFiles(juce::File::findFiles), 0);
}

TEST_F(RegionReading, AnotherRateIsCopiedTo16BitWavUntilTheNextRebuild) {
  // A ramp of one unit per second: after resampling, each sample still tells the time it was recorded at.
  GeneratedAudioSource& recording =
      Recording(44100.0, 1.0, [](int, std::int64_t i) { return static_cast<float>(i) / 44100.0f - 0.5f; });
  dwara::ARAPlaybackRegion& region = host_.AddRegion(track_, recording, 1.0, 0.5, 0.25);
  reader_.Rebuild({&region});
  EXPECT_EQ(notices_.seen, (std::vector<std::string>{"started 0", "completed 1"}));
  ASSERT_EQ(reader_.GetCopies().size(), 1u);
  const juce::File copy = reader_.GetCopies().front();
  EXPECT_EQ(copy.getParentDirectory(), CopyFolder());
  EXPECT_TRUE(copy.getFileName().matchesWildcard("*.wav", false));
  EXPECT_EQ(copy.getFileNameWithoutExtension().length(), 32);
  EXPECT_TRUE(copy.getFileNameWithoutExtension().containsOnly("0123456789abcdef"));
  {
    juce::WavAudioFormat wav;
    const std::unique_ptr<juce::AudioFormatReader> check(wav.createReaderFor(copy.createInputStream().release(), true));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->sampleRate, RATE);
    EXPECT_EQ(check->numChannels, 2u);
    EXPECT_EQ(check->bitsPerSample, 16u);
    EXPECT_NEAR(static_cast<double>(check->lengthInSamples), RATE, 2.0);
  }

  // The region plays 0.25 s to 0.75 s of the recording from 1.0 s on the timeline, to its very end.
  const std::int64_t start = SamplePositionOfTime(1.0, RATE);
  const juce::AudioBuffer<float> head = ReadBlock(start - 100, 512);
  EXPECT_EQ(head.getSample(0, 99), 0.0f);
  EXPECT_NEAR(head.getSample(0, 300), 0.25f + 200.0f / 48000.0f - 0.5f, 2e-3);
  const juce::AudioBuffer<float> tail = ReadBlock(start + 24000 - 256, 512);
  EXPECT_NEAR(tail.getSample(1, 250), 0.75f - 6.0f / 48000.0f - 0.5f, 2e-3);
  EXPECT_EQ(tail.getSample(0, 256), 0.0f);

  reader_.Rebuild({&region});
  EXPECT_FALSE(copy.exists());
  ASSERT_EQ(reader_.GetCopies().size(), 1u);
  const juce::File second = reader_.GetCopies().front();
  EXPECT_TRUE(second.existsAsFile());
  reader_.Clear();
  EXPECT_FALSE(second.exists());

  {
    PlaybackRegionReader other({RATE, 512, 1}, root_);
    other.Rebuild({&region});
    ASSERT_EQ(other.GetCopies().size(), 1u);
    EXPECT_TRUE(other.GetCopies().front().existsAsFile());
  }
  EXPECT_EQ(CopyFolder().getNumberOfChildFiles(juce::File::findFiles), 0);
}

TEST_F(RegionReading, ARegionPastTheEndOfItsCopyReadsSilenceThere) {
  GeneratedAudioSource& recording = Recording(44100.0, 0.5, [](int, std::int64_t) { return 0.5f; });
  dwara::ARAPlaybackRegion& region = host_.AddRegion(track_, recording, 0.0, 1.0);
  reader_.Rebuild({&region});
  const std::int64_t end = SamplePositionOfTime(0.5, RATE);
  for (int round = 0; round < 2; ++round) {
    PlaybackRegionReader::Result result;
    const juce::AudioBuffer<float> block = ReadBlock(end - 256, 512, &result);
    EXPECT_TRUE(result.any_read);
    EXPECT_TRUE(result.complete);
    EXPECT_NEAR(block.getSample(0, 100), 0.5f, 1e-3);
    EXPECT_EQ(block.getMagnitude(0, 300, 212), 0.0f);
  }
}

TEST_F(RegionReading, ACopyThatCannotBeWrittenWholeLeavesTheSourceWithoutReader) {
  dwara::ARAPlaybackRegion& region = host_.AddRegion(track_, Recording(44100.0), 0.0, 1.0);
  {
    // The disk takes the copy's first 64 KB only.
    const FileSizeLimit limit(65536);
    if (!limit.Applied()) GTEST_SKIP() << "the file size limit is refused";
    reader_.Rebuild({&region});
  }
  EXPECT_EQ(notices_.seen, (std::vector<std::string>{"started 0", "completed 0"}));
  EXPECT_FALSE(reader_.HasReader(region.getAudioModification()->getAudioSource()));
  PlaybackRegionReader::Result result;
  const juce::AudioBuffer<float> block = ReadBlock(0, 256, &result);
  EXPECT_FALSE(result.any_read);
  EXPECT_FALSE(result.complete);
  EXPECT_EQ(block.getMagnitude(0, 256), 0.0f);
  EXPECT_EQ(CopyFolder().getNumberOfChildFiles(juce::File::findFiles), 0);
}

TEST_F(RegionReading, ASharedFolderOthersCanEnterIsNotUsedForCopies) {
  ASSERT_TRUE(CopyFolder().createDirectory());
  ::chmod(CopyFolder().getFullPathName().toRawUTF8(), 0777);
  dwara::ARAPlaybackRegion& region = host_.AddRegion(track_, Recording(44100.0), 0.0, 1.0);
  reader_.Rebuild({&region});
  ASSERT_EQ(reader_.GetCopies().size(), 1u);
  const juce::File folder = reader_.GetCopies().front().getParentDirectory();
  EXPECT_TRUE(folder.getFileName().startsWith("Duskwell-"));
  struct stat info {};
  ASSERT_EQ(::lstat(folder.getFullPathName().toRawUTF8(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(CopyFolder().getNumberOfChildFiles(juce::File::findFiles), 0);
}

TEST_F(RegionReading, RegionsComeAndGoOneByOne) {
  GeneratedAudioSource& shared = Recording(RATE);
  dwara::ARAPlaybackRegion& a = host_.AddRegion(track_, shared, 0.0, 1.0);
  dwara::ARAPlaybackRegion& b = host_.AddRegion(track_, shared, 1.0, 1.0);
  reader_.AddRegion(&a);
  EXPECT_FALSE(reader_.HasMixBuffer());
  reader_.AddRegion(&b);
  EXPECT_TRUE(reader_.HasMixBuffer());
  PlaybackRegionReader::Result result;
  ReadBlock(SamplePositionOfTime(1.0, RATE) - 10, 64, &result);
  EXPECT_TRUE(result.any_read);
  EXPECT_TRUE(result.complete);
  // Removing one region drops its source's reader, which the other region read too.
  reader_.RemoveRegion(&a);
  EXPECT_FALSE(reader_.HasReader(&shared));
  const juce::AudioBuffer<float> block = ReadBlock(SamplePositionOfTime(1.0, RATE), 64, &result);
  EXPECT_FALSE(result.any_read);
  EXPECT_FALSE(result.complete);
  EXPECT_EQ(block.getMagnitude(0, 64), 0.0f);
}

// The message thread changes the table while the audio thread reads blocks. Two recordings of constant levels
// tell which regions a block holds: a alone 0.25, b alone 0.5, both 0.75, none 0. A block of one table is even
// at one of those levels and read whole; anything else is counted.
TEST_F(RegionReading, EveryBlockIsTheWholeOutputOfOneTableWhileAnotherThreadChangesIt) {
  constexpr int BLOCK = 256;
  constexpr int CHANGES = 600;
  GeneratedAudioSource& a = Recording(RATE, 1.0, [](int, std::int64_t) { return 0.25f; });
  GeneratedAudioSource& b = Recording(RATE, 1.0, [](int, std::int64_t) { return 0.5f; });
  dwara::ARAPlaybackRegion* onA = &host_.AddRegion(track_, a, 0.0, 1.0);
  dwara::ARAPlaybackRegion* onB = &host_.AddRegion(track_, b, 0.0, 1.0);
  reader_.Rebuild({onA});

  std::atomic<int> blocks{0};
  std::atomic<bool> done{false};
  int incomplete = 0;  // a region skipped: a reader or the mix buffer missing
  int uneven = 0;      // samples of one block from different tables
  int unknown = 0;     // a level no table gives
  std::thread audio([&] {
    std::int64_t start = 0;
    while (!done.load()) {
      PlaybackRegionReader::Result result;
      const juce::AudioBuffer<float> block = ReadBlock(start, BLOCK, &result);
      start = (start + BLOCK) % static_cast<std::int64_t>(RATE / 2);
      const float level = block.getSample(0, 0);
      bool even = true;
      for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < BLOCK; ++i) even = even && block.getSample(c, i) == level;
      }
      incomplete += result.complete ? 0 : 1;
      uneven += even ? 0 : 1;
      unknown += level == 0.0f || level == 0.25f || level == 0.5f || level == 0.75f ? 0 : 1;
      blocks.fetch_add(1);
    }
  });
  // Each change waits until a block has been read since the one before.
  const auto afterABlock = [&] {
    const int seen = blocks.load();
    while (blocks.load() == seen) std::this_thread::yield();
  };
  const std::vector<std::function<void()>> changes = {
      [&] { reader_.AddRegion(onB); },       // a, b
      [&] { reader_.RemoveRegion(onA); },    // b
      [&] { reader_.AddRegion(onA); },       // b, a
      [&] { reader_.Rebuild({onA}); },       // a
      [&] { reader_.Rebuild({onB, onA}); },  // b, a
      [&] { reader_.Clear(); },              // none
      [&] { reader_.Rebuild({onB}); },       // b
      [&] { reader_.RemoveRegion(onB); },    // none
      [&] { reader_.Rebuild({onA, onB}); },  // a, b
      [&] { reader_.RemoveRegion(onB); },    // a
  };
  for (int i = 0; i < CHANGES; ++i) {
    afterABlock();
    changes[static_cast<size_t>(i) % changes.size()]();
  }
  afterABlock();
  done = true;
  audio.join();

  EXPECT_GT(blocks.load(), CHANGES);
  EXPECT_EQ(incomplete, 0);
  EXPECT_EQ(uneven, 0);
  EXPECT_EQ(unknown, 0);
  EXPECT_EQ(ReadBlock(0, BLOCK).getSample(1, BLOCK - 1), 0.25f) << "the last change left a alone";
  EXPECT_FALSE(reader_.HasMixBuffer());
}

}  // namespace
}  // namespace dwtest
