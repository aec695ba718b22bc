// The notifiers a synthesis hands its blocks to: master volume, WAV writers, caller's buffer and the
// application's notifier.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_string_input_stream.h"
#include "engine/foundation/dw_wav_header.h"
#include "engine/synthesis/api/dw_notifier_adapter.h"
#include "engine/synthesis/dw_saving_notifier.h"
#include "engine/synthesis/dw_synthesis_condition.h"
#include "engine/synthesis/dw_waveform_buffer_notifier.h"
#include "tests/support/dw_command_output.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_render_chain.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

using NotifierManager = SynthesisCondition::NotifierManager;

// A notifier that records what it is told and answers with a set value (the block's size when 0).
class RecordingNotifier : public ISynthesisNotifier {
 public:
  explicit RecordingNotifier(unsigned long answer = 0) : answer_(answer) {}

  void Begin(unsigned long rate) override {
    calls.push_back("Begin " + std::to_string(rate));
    if (on_begin) on_begin();
  }
  unsigned long Synthesized(const std::vector<double>& block) override {
    calls.push_back("Synthesized " + std::to_string(block.size()));
    blocks.push_back(block);
    if (on_block) on_block();
    return answer_ == 0 ? block.size() : answer_;
  }
  void End(const StatusCode& status) override {
    calls.push_back("End " + std::to_string(status.GetCode()));
    if (on_end) on_end();
  }

  std::vector<std::string> calls;
  std::vector<std::vector<double>> blocks;
  std::function<void()> on_begin;
  std::function<void()> on_block;
  std::function<void()> on_end;

 private:
  unsigned long answer_;
};

// Feeds rendered blocks to a manager, as the session's stop notifier does.
class ManagerFeed : public SynthesizerEntity::INotifier {
 public:
  explicit ManagerFeed(NotifierManager& manager) : manager_(manager) {}
  unsigned long Synthesized(const std::vector<double>& block) override { return manager_.Synthesized(block); }

 private:
  NotifierManager& manager_;
};

WavHeader ReadHeader(const std::string& bytes) {
  ConverterFromStringToInputStream stream(bytes);
  WavHeader header;
  header.FromStream(stream);
  return header;
}

std::string DataBytes(const std::string& path) { return dwtest::TempDir::ReadAll(path).substr(44); }

// One field of soxi's report on a file.
std::string Soxi(const char* option, const std::string& path) {
  std::string field = dwtest::CommandOutput(std::string("soxi -V1 ") + option + " '" + path + "'");
  while (!field.empty() && field.back() == '\n') field.pop_back();
  return field;
}

TEST(SavingNotifierTest, WritesEachFormatsSampleValues) {
  struct Case {
    const char* name;
    unsigned long type;
    std::vector<double> samples;
    std::string bytes;
    unsigned short format;
    unsigned short bits;
  };
  const Case cases[] = {
      {"16-bit", SynthesisCondition::WAV_16BIT_INTEGER, {32767.5, -32768.4, 2.5, -2.5},
       std::string("\xFF\x7F\x00\x80\x03\x00\xFD\xFF", 8), WavHeader::FORMAT_PCM, 16},
      {"24-bit", SynthesisCondition::WAV_24BIT_INTEGER, {1.0, 40000, -40000, -1.5},
       std::string("\x00\x01\x00\xFF\xFF\x7F\x00\x00\x80\x80\xFE\xFF", 12), WavHeader::FORMAT_PCM, 24},
      {"32-bit float", SynthesisCondition::WAV_32BIT_FLOAT, {16384, -40000, 40000},
       std::string("\x00\x00\x00\x3F\x00\x00\x80\xBF\x00\x00\x80\x3F", 12), WavHeader::FORMAT_IEEE_FLOAT, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dwtest::TempDir folder;
    const std::string path = folder.File("out.wav");
    NotifierManager manager;
    manager.SetSaveFilePath(path, c.type);
    manager.Begin(44100);
    EXPECT_EQ(manager.Synthesized(c.samples), c.samples.size());
    manager.Synthesized({});
    manager.End(StatusCode::CODE_SUCCESS);
    EXPECT_EQ(DataBytes(path), c.bytes);
    const WavHeader header = ReadHeader(dwtest::TempDir::ReadAll(path));
    EXPECT_EQ(header.GetFormat(), c.format);
    EXPECT_EQ(header.GetBitPerSample(), c.bits);
    EXPECT_EQ(header.GetChannel(), 1);
    EXPECT_EQ(header.GetSamplingRate(), 44100u);
    EXPECT_EQ(header.GetDataSize(), c.bytes.size());
  }
}

TEST(SavingNotifierTest, EmptyBlockWritesNothing) {
  dwtest::TempDir folder;
  SavingNotifier notifier(folder.File("out.wav"));
  notifier.Begin(48000);
  EXPECT_EQ(notifier.Synthesized({}), 0UL);
  notifier.End(StatusCode::CODE_SUCCESS);
  EXPECT_EQ(dwtest::TempDir::ReadAll(folder.File("out.wav")).size(), 44u);
}

// sox reads what a rendered 0.5 s label at 44.1 kHz becomes at 48 kHz in each format.
TEST(SavingNotifierTest, SoxReadsTheFiles) {
  struct Case {
    unsigned long type;
    const char* encoding;
    const char* bits;
  };
  const Case cases[] = {
      {SynthesisCondition::WAV_16BIT_INTEGER, "Signed Integer PCM", "16"},
      {SynthesisCondition::WAV_24BIT_INTEGER, "Signed Integer PCM", "24"},
      {SynthesisCondition::WAV_32BIT_FLOAT, "Floating Point PCM", "32"},
  };
  dwtest::FakeSynthesizerSettings settings;
  settings.sampling_frequency = 44100;
  settings.frame_period = 220;
  settings.frames = 100;
  settings.value = [](std::size_t sample) { return 12000 * std::sin(static_cast<double>(sample) * 0.03); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    dwtest::TempDir folder;
    const std::string path = folder.File("render.wav");
    dwtest::RenderChain chain(settings, 0.5, 48000);
    NotifierManager manager;
    manager.SetSaveFilePath(path, c.type);
    ManagerFeed feed(manager);
    manager.Begin(chain.Entity().GetSamplingFrequency());
    chain.Entity().Synthesize(SynthesizerEntity::Condition(), feed);
    manager.End(StatusCode::CODE_SUCCESS);
    // soxi's warning about the float files' plain fmt chunk is expected; -V1 keeps it quiet.
    EXPECT_EQ(Soxi("-r", path), "48000");
    EXPECT_EQ(Soxi("-e", path), c.encoding);
    EXPECT_EQ(Soxi("-b", path), c.bits);
    EXPECT_EQ(Soxi("-s", path), "23946");
  }
}

TEST(NotifierManagerTest, MasterVolumeScalesBeforeTheReceivers) {
  struct Case {
    const char* name;
    double decibels;
    double gain;
    std::string file_bytes;  // the 16-bit file of one sample of 1.0
  };
  const Case cases[] = {
      {"-6 dB", -6, 0.5011872336272722, std::string("\x01\x00", 2)},
      {"-2000 dB clamps to -1000", -2000, 1e-50, std::string("\x00\x00", 2)},
      {"150 dB clamps to 100 and the writer clips", 150, 1e5, std::string("\xFF\x7F", 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dwtest::TempDir folder;
    std::vector<double> buffer;
    RecordingNotifier user;
    NotifierManager manager;
    manager.SetSaveFilePath(folder.File("out.wav"), SynthesisCondition::WAV_16BIT_INTEGER);
    manager.SetWaveformBuffer(buffer);
    manager.SetUserNotifier(user);
    EXPECT_NEAR(manager.SetMasterVolume(c.decibels), c.gain, c.gain * 1e-12);
    manager.Begin(48000);
    manager.Synthesized({1.0});
    manager.End(StatusCode::CODE_SUCCESS);
    ASSERT_EQ(buffer.size(), 1u);
    EXPECT_NEAR(buffer[0], c.gain, c.gain * 1e-12);
    EXPECT_EQ(user.blocks, std::vector<std::vector<double>>{buffer});
    EXPECT_EQ(DataBytes(folder.File("out.wav")), c.file_bytes);
  }
}

TEST(NotifierManagerTest, ZeroDecibelsLeavesSamplesUntouched) {
  const std::vector<double> block = {0.1, -12345.678901, 1e-300, 32767.9};
  for (bool set : {false, true}) {
    std::vector<double> buffer;
    NotifierManager manager;
    manager.SetWaveformBuffer(buffer);
    if (set) {
      EXPECT_EQ(manager.SetMasterVolume(0), 1.0);
    }
    manager.Begin(48000);
    manager.Synthesized(block);
    EXPECT_EQ(buffer, block);
  }
}

// The user's notifier begins first and ends last; the file is complete before the user hears End,
// and the buffer holds a block before the user gets it.
TEST(NotifierManagerTest, CallsReceiversInOrder) {
  dwtest::TempDir folder;
  const std::string path = folder.File("out.wav");
  std::vector<double> buffer = {99};
  RecordingNotifier user;
  NotifierManager manager;
  manager.SetSaveFilePath(path, SynthesisCondition::WAV_16BIT_INTEGER);
  manager.SetWaveformBuffer(buffer);
  manager.SetUserNotifier(user);

  bool file_at_user_begin = true;
  std::vector<double> buffer_at_user_begin;
  std::vector<std::size_t> buffer_at_user_blocks;
  unsigned int file_data_at_user_end = 0;
  user.on_begin = [&] {
    file_at_user_begin = std::filesystem::exists(path);
    buffer_at_user_begin = buffer;
  };
  user.on_block = [&] { buffer_at_user_blocks.push_back(buffer.size()); };
  user.on_end = [&] { file_data_at_user_end = ReadHeader(dwtest::TempDir::ReadAll(path)).GetDataSize(); };

  manager.Begin(48000);
  manager.Synthesized({1, 2});
  manager.Synthesized({3, 4});
  manager.End(StatusCode::CODE_IO_ERROR);
  EXPECT_EQ(user.calls, (std::vector<std::string>{"Begin 48000", "Synthesized 2", "Synthesized 2", "End 2"}));
  EXPECT_FALSE(file_at_user_begin);
  EXPECT_EQ(buffer_at_user_begin, std::vector<double>{99});
  EXPECT_EQ(buffer_at_user_blocks, (std::vector<std::size_t>{2, 4}));
  EXPECT_EQ(file_data_at_user_end, 8u);
  EXPECT_EQ(buffer, (std::vector<double>{1, 2, 3, 4}));
}

TEST(NotifierManagerTest, OnlyTheUserResultSteers) {
  std::vector<double> buffer;
  NotifierManager manager;
  manager.SetWaveformBuffer(buffer);
  manager.Begin(48000);
  EXPECT_EQ(manager.Synthesized({1, 2, 3}), 3UL);
  RecordingNotifier user(7);
  manager.SetUserNotifier(user);
  EXPECT_EQ(manager.Synthesized({1, 2, 3}), 7UL);
  manager.UnsetUserNotifier();
  manager.UnsetWaveformBuffer();
  EXPECT_EQ(manager.Synthesized({1}), 1UL);
  EXPECT_EQ(buffer.size(), 6u);
}

TEST(NotifierManagerTest, UnopenableFileFailsAfterTheUsersBegin) {
  dwtest::TempDir folder;
  RecordingNotifier user;
  NotifierManager manager;
  manager.SetUserNotifier(user);
  manager.SetSaveFilePath(folder.File("missing/out.wav"), SynthesisCondition::WAV_24BIT_INTEGER);
  dwtest::ExpectThrowWithText<StreamException>([&] { manager.Begin(48000); }, "Fail to open wav file.");
  EXPECT_EQ(user.calls, std::vector<std::string>{"Begin 48000"});
  manager.End(StatusCode::CODE_IO_ERROR);
  EXPECT_EQ(user.calls, (std::vector<std::string>{"Begin 48000", "End 2"}));
  EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));
}

TEST(NotifierManagerTest, UnknownSaveTypeRefusesToBegin) {
  dwtest::TempDir folder;
  NotifierManager manager;
  manager.SetSaveFilePath(folder.File("out.wav"), 3);
  dwtest::ExpectThrowWithText<StreamException>([&] { manager.Begin(48000); }, "Invalid saving notifier");
  EXPECT_EQ(manager.Synthesized({1, 2}), 2UL);
  manager.UnsetSaveFilePath();
  manager.Begin(48000);
}

// A render the user stops after three blocks leaves a valid file of those blocks.
TEST(NotifierManagerTest, StoppedRenderLeavesAValidFile) {
  dwtest::TempDir folder;
  const std::string path = folder.File("out.wav");
  dwtest::FakeSynthesizerSettings settings;
  dwtest::RenderChain chain(settings, 0.5);
  NotifierManager manager;
  manager.SetSaveFilePath(path, SynthesisCondition::WAV_16BIT_INTEGER);
  struct StopAfterThree : SynthesizerEntity::INotifier {
    NotifierManager* manager;
    std::size_t blocks = 0;
    unsigned long Synthesized(const std::vector<double>& block) override {
      const unsigned long accepted = manager->Synthesized(block);
      return ++blocks == 3 ? 0 : accepted;
    }
  } stopper;
  stopper.manager = &manager;
  manager.Begin(48000);
  EXPECT_FALSE(chain.Entity().Synthesize(SynthesizerEntity::Condition(), stopper));
  manager.End(StatusCode::CODE_SUCCESS);
  const std::string bytes = dwtest::TempDir::ReadAll(path);
  const WavHeader header = ReadHeader(bytes);
  EXPECT_EQ(header.GetDataSize(), 3u * 240 * 2);
  EXPECT_EQ(bytes.size(), 44u + 3 * 240 * 2);
  EXPECT_EQ(Soxi("-s", path), "720");
  // Sample 719 holds the value 719.
  EXPECT_EQ(static_cast<unsigned char>(bytes[44 + 719 * 2]), 719 % 256);
  EXPECT_EQ(static_cast<unsigned char>(bytes[44 + 719 * 2 + 1]), 719 / 256);
}

TEST(WaveformBufferNotifierTest, EmptiesOnBeginAndAppends) {
  std::vector<double> buffer = {5, 6};
  WaveformBufferNotifier notifier(buffer);
  notifier.Begin(48000);
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(notifier.Synthesized({1, 2}), 2UL);
  EXPECT_EQ(notifier.Synthesized({}), 0UL);
  EXPECT_EQ(notifier.Synthesized({3}), 1UL);
  notifier.End(StatusCode::CODE_SUCCESS);
  EXPECT_EQ(buffer, (std::vector<double>{1, 2, 3}));
}

class RecordingDWNotifier : public IDWNotifier {
 public:
  void Begin() override { calls.push_back("Begin"); }
  unsigned long Synthesized(const std::vector<double>& block) override {
    calls.push_back("Synthesized " + std::to_string(block.size()));
    return 42;
  }
  void End(unsigned long status) override { calls.push_back("End " + std::to_string(status)); }

  std::vector<std::string> calls;
};

TEST(NotifierAdapterTest, PassesTheSynthesisOnWithKnownStatusCodes) {
  RecordingDWNotifier application;
  NotifierAdapter adapter(&application);
  adapter.Begin(48000);
  EXPECT_EQ(adapter.Synthesized({1, 2, 3}), 42UL);
  for (int code : {0, 4, 6, 7, 9, 200}) adapter.End(StatusCode(static_cast<StatusCode::Code>(code)));
  EXPECT_EQ(application.calls, (std::vector<std::string>{"Begin", "Synthesized 3", "End 0", "End 4", "End 6",
                                                         "End 1", "End 1", "End 1"}));
}

}  // namespace
}  // namespace dwsinger2
