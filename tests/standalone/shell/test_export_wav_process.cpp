/*
 * Renders short exports with ExportWAVRenderer over the controller's graph into a temporary
 * folder, then reads the files back and compares them with expected samples, lengths and messages.
 * The exporter and the direct reference render share one play head, so whichever runs next has to
 * start from a rewound position. Routing matters in the same way: a single-track entry changes the
 * graph, and the fixture can check that the normal connections are back before the graph is used
 * again. The last two tests call the progress and resampling functions directly, without a graph.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>

#include "standalone/shell/export_wav_process.h"
#include "tests/standalone/audio/audio_controller_rig.h"
#include "tests/standalone/audio/sound_file_fixtures.h"
#include "tests/support/dw_command_output.h"
#include "tests/support/dw_file_size_limit.h"
#include "tests/support/dw_message_pump.h"

namespace dwtest {
namespace {

// Frames in one graph call of the reference render. The lengths expected of the files are
// multiples of it, so it has to agree with the block the exporter renders.
constexpr int kBlock = 512;

// A play head that asks the export to stop once `committed` exists: in the first block of the entry after it.
class CancellingPlayHead : public HostAudioPlayHead {
 public:
  // The graph asks for the position while it renders, which makes this a hook inside the export.
  // The method is const, hence the mutable flag. Once set, the flag stays set, so the renderer's
  // next poll sees it even if the file goes away.
  juce::Optional<PositionInfo> getPosition() const override {
    if (committed.existsAsFile()) stop = true;
    return HostAudioPlayHead::getPosition();
  }
  // Left empty, it names no file, so the head never asks for a stop until a test sets it.
  juce::File committed;
  mutable std::atomic<bool> stop{false};
};

class ExportTest : public ControllerTest {
 protected:
  // The base set-up runs first because the steps after it work on the controller.
  void SetUp() override {
    ControllerTest::SetUp();
    Prepare(48000.0);
    UseHead(head_);
    // A subfolder keeps the exports apart from the source sound files and from plain.txt, which
    // lie directly in the temporary directory. FolderContent can then list exports alone.
    folder_ = juce::File(temp_.Path().string()).getChildFile("out");
    folder_.createDirectory();
  }
  void TearDown() override {
    // Gives the controller its own play head back. head_ is a member of this derived fixture and
    // is destroyed before the members of the base, so the controller must not be left with it.
    controller_->SetPlayHead(controller_->GetPlayHead());
    ControllerTest::TearDown();
  }

  // The export's play head set up as the export commands do.
  void UseHead(HostAudioPlayHead& head) {
    // The head belongs to the caller and must stay alive for as long as the controller uses it. A
    // head local to a test therefore has to be swapped out before the test body ends.
    head.SetSampleRate(48000.0);
    head.playing_ = true;
    controller_->SetPlayHead(head);
  }

  void AddAudioTrack(const std::string& name, std::int64_t frames) {
    // A failed ASSERT returns from this helper alone, not from the test that called it. At 48000
    // Hz, 48000 frames are one second and 24000 half a second, both longer than the 0.1 s that
    // Mixdown exports.
    ASSERT_TRUE(controller_->AddTrack(ITrackControl::AUDIO, true, -1, WriteSoundFile(temp_, name, 48000, frames)));
  }

  // Settings for one entry. The second value of an entry is a track index, or -1 for the mix of
  // the tracks. The range is given in seconds, so `rate` changes the frames in the file but not
  // the stretch of the song.
  ExportWAVSettings Mixdown(const juce::String& name, int bits = 32, double rate = 48000.0) {
    ExportWAVSettings settings;
    settings.bits_per_sample = bits;
    settings.start_seconds = 0.0;
    settings.end_seconds = 0.1;  // 4800 samples: 10 blocks
    settings.sample_rate = rate;
    settings.output_files = {{folder_.getChildFile(name), -1}};
    return settings;
  }

  // The last progress shown.
  double Export(const ExportWAVSettings& settings) {
    // Render's failure text is dropped here, so callers look at the files instead. The progress
    // starts at -1, below any valid value: a returned -1 would mean that the callback never ran.
    ExportWAVRenderer renderer(controller_, head_, settings);
    double progress = -1.0;
    renderer.Render([] { return false; }, [&progress](double value) {
      EXPECT_GE(value, progress) << "progress only grows";
      progress = value;
    });
    return progress;
  }

  // What the graph gives for `blocks` blocks from the start, with the routing it has now.
  juce::AudioBuffer<float> RenderGraph(int blocks) {
    // The reference for the comparisons. It shows the mix only while the normal routing is in
    // place, so after a per-track export it also depends on the routing having been restored.
    juce::AudioBuffer<float> all(2, blocks * kBlock);
    juce::AudioBuffer<float> block(2, kBlock);
    juce::MidiBuffer midi;
    // The export has moved this same head, so it is rewound first.
    head_.position_ = 0;
    for (int b = 0; b < blocks; ++b) {
      // The graph takes its input from the buffer it writes its output to. Without the clear, the
      // previous block would be fed back in.
      block.clear();
      controller_->GetGraph().processBlock(block, midi);
      for (int c = 0; c < 2; ++c) all.copyFrom(c, b * kBlock, block, c, 0, kBlock);
      // Nothing else moves the head in this loop. Without this step each block would start again
      // at sample 0.
      head_.position_ += kBlock;
    }
    return all;
  }

  // Lists files directly in the folder, not those in subfolders. The names are sorted because the
  // order of a directory listing is not fixed.
  juce::StringArray FolderContent() const {
    juce::StringArray names;
    for (const juce::File& file : folder_.findChildFiles(juce::File::findFiles, false)) names.add(file.getFileName());
    names.sort(false);
    return names;
  }

  // Normal means that no track is bypassed and that each has its left and right connection to the
  // output: two tracks must give four connections.
  bool RoutingIsNormal() {
    for (int i = 0; i < controller_->GetNumTracks(); ++i) {
      if (controller_->GetTrackNode(i)->isBypassed()) return false;
    }
    return OutputConnections() == 2 * controller_->GetNumTracks();
  }

  HostAudioPlayHead head_;
  juce::File folder_;
};

TEST_F(ExportTest, AtTheRenderRateTheFileHoldsTheGraphOutputInWholeBlocks) {
  AddAudioTrack("a.wav", 48000);
  struct Case {
    int bits;
    float step;
  };
  // The largest error allowed per format: none for 32-bit float, and one quantisation step for the
  // integer formats, 1/2^23 at 24 bits and 1/2^15 at 16 bits.
  const Case cases[] = {{32, 0.0f}, {24, 1.0f / 8388608.0f}, {16, 1.0f / 32768.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    const juce::File file = folder_.getChildFile("mix" + juce::String(c.bits) + ".wav");
    EXPECT_DOUBLE_EQ(Export(Mixdown(file.getFileName(), c.bits)), 1.0);
    double rate = 0.0;
    int bits = 0;
    const juce::AudioBuffer<float> written = ReadWavFile(file, &rate, &bits);
    EXPECT_EQ(rate, 48000.0);
    EXPECT_EQ(bits, c.bits);
    ASSERT_EQ(written.getNumChannels(), 2);
    // The last block is written whole: 4800 / 512 is 9 in integers, plus 1 gives 10 blocks, so
    // 5120 frames and not 4800. The assertion also keeps the loop below inside the ten blocks of
    // the reference.
    ASSERT_EQ(written.getNumSamples(), (4800 / kBlock + 1) * kBlock);
    const juce::AudioBuffer<float> graph = RenderGraph(10);
    float worst = 0.0f;
    for (int ch = 0; ch < 2; ++ch) {
      for (int i = 0; i < written.getNumSamples(); ++i) {
        worst = std::max(worst, std::abs(written.getSample(ch, i) - graph.getSample(ch, i)));
      }
    }
    EXPECT_LE(worst, c.step);
    // Two silent buffers would match as well, so the reference must hold a real signal.
    EXPECT_GT(graph.getMagnitude(0, 0, graph.getNumSamples()), 0.01f);
  }
  // A depth of 32 bits does not tell float samples from integer ones, so soxi is asked for the
  // encoding.
  const std::string floatFile = folder_.getChildFile("mix32.wav").getFullPathName().toStdString();
  EXPECT_NE(CommandOutput("soxi -e '" + floatFile + "'").find("Floating Point"), std::string::npos);
}

TEST_F(ExportTest, AnotherRateScalesTheLengthAndKeepsEverySample) {
  AddAudioTrack("a.wav", 48000);
  Export(Mixdown("mix.wav", 16, 44100.0));
  const std::string path = folder_.getChildFile("mix.wav").getFullPathName().toStdString();
  EXPECT_EQ(CommandOutput("soxi -r '" + path + "'"), "44100\n");
  EXPECT_EQ(CommandOutput("soxi -c '" + path + "'"), "2\n");
  EXPECT_EQ(CommandOutput("soxi -b '" + path + "'"), "16\n");
  // 5120 rendered frames * 44100 / 48000 = 4704 frames, with two frames of slack for the
  // resampler's rounding at the ends.
  const double expected = 10.0 * kBlock * 44100.0 / 48000.0;
  EXPECT_NEAR(static_cast<double>(SoxFrameCount(path)), expected, 2.0);

  // The left channel is a ramp of one step per input sample: resampled, output j lies at input j * 48 / 44.1,
  // so a lost piece of input would shift everything after it.
  const juce::AudioBuffer<float> written = ReadWavFile(juce::File(path));
  const juce::AudioBuffer<float> graph = RenderGraph(10);
  for (const int j : {100, 2000, 4000}) {
    SCOPED_TRACE(j);
    // Output frame 100 lies at input 108.84, so the expected value is taken 84% of the way from
    // input sample 108 to 109. Frame 4000 lies at 4353.7, still inside the 5120 frames rendered.
    const double at = j * 48000.0 / 44100.0;
    const auto below = static_cast<int>(at);
    const double expectedValue =
        graph.getSample(0, below) + (at - below) * (graph.getSample(0, below + 1) - graph.getSample(0, below));
    EXPECT_NEAR(written.getSample(0, j), expectedValue, 3.0 / 32768.0);
  }
}

TEST_F(ExportTest, MonoIsTheAverageOfLeftAndRight) {
  AddAudioTrack("a.wav", 48000);
  Export(Mixdown("stereo.wav"));
  ExportWAVSettings mono = Mixdown("mono.wav");
  mono.is_mono = true;
  Export(mono);
  const juce::AudioBuffer<float> stereo = ReadWavFile(folder_.getChildFile("stereo.wav"));
  const juce::AudioBuffer<float> single = ReadWavFile(folder_.getChildFile("mono.wav"));
  ASSERT_EQ(single.getNumChannels(), 1);
  ASSERT_EQ(single.getNumSamples(), stereo.getNumSamples());
  for (int i = 0; i < single.getNumSamples(); i += 97) {
    ASSERT_FLOAT_EQ(single.getSample(0, i), (stereo.getSample(0, i) + stereo.getSample(1, i)) * 0.5f) << i;
  }
  // If both channels were equal, a file holding just the left one would pass the loop above.
  EXPECT_NE(stereo.getSample(0, 1000), stereo.getSample(1, 1000));
}

TEST_F(ExportTest, PerTrackFilesRenderEachTrackAloneAndRestoreTheRouting) {
  AddAudioTrack("a.wav", 48000);
  AddAudioTrack("b.wav", 24000);
  // Unequal gains make the sum below sensitive to the track volume: a single-track file written
  // without its gain would not add up to the mix.
  controller_->SetVolume(1, -6.0);
  ExportWAVSettings settings = Mixdown("mix.wav");
  // The mix comes last on purpose. It is right only if the routing of the two single-track entries
  // has been undone within the same job.
  settings.output_files = {{folder_.getChildFile("0.wav"), 0},
                           {folder_.getChildFile("1.wav"), 1},
                           {folder_.getChildFile("mix.wav"), -1}};
  EXPECT_DOUBLE_EQ(Export(settings), 1.0);
  EXPECT_TRUE(RoutingIsNormal());
  const juce::AudioBuffer<float> first = ReadWavFile(folder_.getChildFile("0.wav"));
  const juce::AudioBuffer<float> second = ReadWavFile(folder_.getChildFile("1.wav"));
  const juce::AudioBuffer<float> mix = ReadWavFile(folder_.getChildFile("mix.wav"));
  ASSERT_EQ(first.getNumSamples(), mix.getNumSamples());
  ASSERT_EQ(second.getNumSamples(), mix.getNumSamples());
  EXPECT_NE(first.getSample(0, 1000), second.getSample(0, 1000));
  for (int ch = 0; ch < 2; ++ch) {
    for (int i = 0; i < mix.getNumSamples(); i += 61) {
      // The mix is a plain sum, so the two files add up to it sample by sample, apart from float
      // rounding.
      ASSERT_NEAR(first.getSample(ch, i) + second.getSample(ch, i), mix.getSample(ch, i), 1e-6f) << i;
    }
  }
}

TEST_F(ExportTest, CancelDiscardsTheEntryBeingWrittenAndKeepsEarlierFiles) {
  CancellingPlayHead head;
  UseHead(head);
  AddAudioTrack("a.wav", 48000);
  const juce::File first = folder_.getChildFile("0.wav");
  const juce::File second = folder_.getChildFile("1.wav");
  // The second entry's target already exists, so the test can tell a discarded export from one
  // that has replaced the file.
  ASSERT_TRUE(second.replaceWithText("earlier export"));
  ExportWAVSettings settings = Mixdown("mix.wav");
  // The first entry finishes and creates the file the head watches for, the second is stopped
  // during its rendering, and the third is never started, so 2.wav must not appear.
  settings.output_files = {{first, -1}, {second, 0}, {folder_.getChildFile("2.wav"), -1}};
  head.committed = first;
  ExportWAVRenderer renderer(controller_, head, settings);
  renderer.Render([&head] { return head.stop.load(); }, [](double) {});

  EXPECT_EQ(ReadWavFile(first).getNumSamples(), 10 * kBlock);
  EXPECT_EQ(second.loadFileAsString(), "earlier export");
  EXPECT_EQ(FolderContent(), juce::StringArray({"0.wav", "1.wav"})) << "no temporary file stays";
  EXPECT_TRUE(RoutingIsNormal());
  // The local head is destroyed before TearDown runs, so the controller gets the fixture's head
  // back here.
  controller_->SetPlayHead(head_);
}

TEST_F(ExportTest, FailuresSkipAnEntryOrEndTheJob) {
  AddAudioTrack("a.wav", 48000);
  ExportWAVSettings twelveBits = Mixdown("a.wav", 12);
  // Both entries share the 12-bit depth, so neither yields a file, whether it is the mix or a
  // single track.
  twelveBits.output_files.push_back({folder_.getChildFile("b.wav"), 0});
  Export(twelveBits);
  EXPECT_TRUE(FolderContent().isEmpty()) << "no writer takes 12 bits";

  const juce::File plain = juce::File(temp_.Path().string()).getChildFile("plain.txt");
  ASSERT_TRUE(plain.replaceWithText("a file, not a folder"));
  ExportWAVSettings unopenable = Mixdown("a.wav");
  // The first path lies below a plain file and cannot be created. The second could be written on
  // its own, so its absence shows that the job ended at the first.
  unopenable.output_files = {{plain.getChildFile("a.wav"), -1}, {folder_.getChildFile("b.wav"), -1}};
  Export(unopenable);
  EXPECT_TRUE(FolderContent().isEmpty()) << "a target that cannot be opened ends the job";
  EXPECT_TRUE(RoutingIsNormal());
}

TEST_F(ExportTest, EveryFileNotWrittenIsNamedAndAMissingFolderIsMade) {
  AddAudioTrack("a.wav", 48000);
  const juce::File plain = juce::File(temp_.Path().string()).getChildFile("plain.txt");
  ASSERT_TRUE(plain.replaceWithText("a file, not a folder"));
  struct Case {
    const char* name;
    ExportWAVSettings settings;
    juce::String failure;
    // Unlimited unless a case sets it. A full 32-bit stereo export needs 5120 * 2 * 4 = 40960
    // bytes of samples, so a cap of 36000 bytes lets most blocks through before a write fails.
    rlim_t cap = RLIM_INFINITY;  // the size limit while writing
  };
  ExportWAVSettings twelveBits = Mixdown("a.wav", 12);
  twelveBits.output_files.push_back({folder_.getChildFile("b.wav"), 0});
  ExportWAVSettings unopenable = Mixdown("a.wav");
  unopenable.output_files = {{plain.getChildFile("a.wav"), -1}};
  ExportWAVSettings newFolder = Mixdown("a.wav");
  // Two levels of folders are missing here, and the export has to create both.
  newFolder.output_files = {{folder_.getChildFile("Documents/new/a.wav"), -1}};
  // The expected text is one heading followed by the path of each unwritten file on its own line,
  // in entry order. It is empty when everything was written.
  const Case cases[] = {
      {"no writer takes 12 bits", twelveBits,
       "Failed to write the WAV file:\n" + folder_.getChildFile("a.wav").getFullPathName() + "\n" +
           folder_.getChildFile("b.wav").getFullPathName()},
      {"under a file", unopenable, "Failed to write the WAV file:\n" + plain.getChildFile("a.wav").getFullPathName()},
      {"a folder not made yet", newFolder, ""},
      // The whole file is some 40 kB; the cap falls inside its last buffer.
      {"full disk", Mixdown("full.wav"), "Failed to write the WAV file:\n" + folder_.getChildFile("full.wav").getFullPathName(),
       36000},
  };
  // Content that the failed "full disk" case must leave in place.
  ASSERT_TRUE(folder_.getChildFile("full.wav").replaceWithText("earlier"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared inside the loop so that each case runs under its own cap.
    const FileSizeLimit limit(c.cap);
    if (!limit.Applied()) GTEST_SKIP() << "the file size cannot be capped here";
    EXPECT_EQ(ExportWAVRenderer(controller_, head_, c.settings).Render([] { return false; }, [](double) {}), c.failure);
  }
  EXPECT_EQ(ReadWavFile(folder_.getChildFile("Documents/new/a.wav")).getNumSamples(), 10 * kBlock);
  EXPECT_EQ(folder_.getChildFile("full.wav").loadFileAsString(), "earlier");
}

TEST_F(ExportTest, AJobOnItsOwnThreadRoutesEachFileBeforeItsFirstBlock) {
  AddAudioTrack("a.wav", 48000);
  AddAudioTrack("b.wav", 24000);
  controller_->SetVolume(1, -6.0);
  ExportWAVSettings settings = Mixdown("mix.wav");
  settings.output_files = {{folder_.getChildFile("0.wav"), 0}, {folder_.getChildFile("1.wav"), 1}};
  Export(settings);
  const juce::AudioBuffer<float> first = ReadWavFile(folder_.getChildFile("0.wav"));
  const juce::AudioBuffer<float> second = ReadWavFile(folder_.getChildFile("1.wav"));

  // New names keep the files of the first run. They serve as the reference, since that run did its
  // routing on the test's own thread.
  settings.output_files = {{folder_.getChildFile("t0.wav"), 0}, {folder_.getChildFile("t1.wav"), 1}};
  // The job holds references to the fixture and to `settings`, so neither may change until it is
  // done. Meanwhile this thread keeps dispatching messages: blocking in get() straight away would
  // leave undelivered any message the job waits for.
  std::future<juce::String> job = std::async(std::launch::async, [&] {
    return ExportWAVRenderer(controller_, head_, settings).Render([] { return false; }, [](double) {});
  });
  while (job.wait_for(std::chrono::seconds(0)) != std::future_status::ready) DispatchPendingMessages();
  EXPECT_EQ(job.get(), "");
  const juce::AudioBuffer<float> threadFirst = ReadWavFile(folder_.getChildFile("t0.wav"));
  const juce::AudioBuffer<float> threadSecond = ReadWavFile(folder_.getChildFile("t1.wav"));
  ASSERT_EQ(threadFirst.getNumSamples(), first.getNumSamples());
  ASSERT_EQ(threadSecond.getNumSamples(), second.getNumSamples());
  for (int ch = 0; ch < 2; ++ch) {
    // Compared exactly and from the first frame, so even one block rendered with the previous
    // entry's routing would show.
    for (int i = 0; i < first.getNumSamples(); ++i) {
      ASSERT_EQ(threadFirst.getSample(ch, i), first.getSample(ch, i)) << ch << " " << i;
      ASSERT_EQ(threadSecond.getSample(ch, i), second.getSample(ch, i)) << ch << " " << i;
    }
  }
  EXPECT_TRUE(RoutingIsNormal());
}

TEST_F(ExportTest, AnEmptyRangeStillWritesOneBlockWithFiniteProgress) {
  AddAudioTrack("a.wav", 48000);
  ExportWAVSettings settings = Mixdown("a.wav");
  // A range of zero samples makes rendered / total a division by zero. A NaN would also fail the
  // growth check in Export, since no comparison with NaN holds.
  settings.start_seconds = settings.end_seconds = 0.5;
  settings.output_files.push_back({folder_.getChildFile("b.wav"), -1});
  EXPECT_DOUBLE_EQ(Export(settings), 1.0);
  EXPECT_EQ(ReadWavFile(folder_.getChildFile("a.wav")).getNumSamples(), kBlock);
  EXPECT_EQ(ReadWavFile(folder_.getChildFile("b.wav")).getNumSamples(), kBlock);
}

TEST(ExportProgress, CountsEntriesAndGuardsAnEmptyRange) {
  struct Case {
    const char* name;
    size_t entry, entries;
    double total, rendered, expected;
  };
  // An entry counts for 1 / entries, and its own share stops at 1. Half of the first of two gives
  // (0 + 0.5) / 2 = 0.25; 150 of 100 samples in the second gives (1 + 1) / 2 = 1. An empty range
  // counts as a finished entry: (0 + 1) / 4 = 0.25.
  const Case cases[] = {
      {"half of the first of two", 0, 2, 100.0, 50.0, 0.25},
      {"second of two done", 1, 2, 100.0, 100.0, 1.0},
      {"past the range's end", 1, 2, 100.0, 150.0, 1.0},
      {"empty range, first of four", 0, 4, 0.0, 512.0, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(ExportProgress(c.entry, c.entries, c.total, c.rendered), c.expected);
  }
}

TEST(ResampleAll, ConvertsTheWholeInputAtTheRateRatio) {
  dwsinger2::Resampler resampler;
  ASSERT_TRUE(resampler.Initialize(48000, 44100, 10));
  std::vector<float> input(4096, 0.25f);
  std::vector<float> output;
  ASSERT_TRUE(ResampleAll(resampler, input.data(), static_cast<int>(input.size()), 44100.0 / 48000.0, output));
  // The resampler holds back its latency's worth of input. Feeding as many zeros pushes the last
  // real samples out.
  std::vector<float> zeros(resampler.GetInputLatency(), 0.0f);
  ASSERT_TRUE(ResampleAll(resampler, zeros.data(), static_cast<int>(zeros.size()), 44100.0 / 48000.0, output));
  // The second call appends to `output`, so the size covers both: 4096 * 44100 / 48000 = 3763.2
  // frames.
  EXPECT_NEAR(static_cast<double>(output.size()), 4096.0 * 44100.0 / 48000.0, 2.0);
}

}  // namespace
}  // namespace dwtest
