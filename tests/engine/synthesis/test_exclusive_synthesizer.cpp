// The synthesis session: one worker per singer, stop-before-change, sync and async synthesis, and
// exceptions as status codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <latch>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_stream.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/synthesis/api/dw_notifier.h"
#include "engine/synthesis/api/dw_notifier_adapter.h"
#include "engine/synthesis/dw_exclusive_synthesizer.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_synthesizer.h"
#include "tests/support/dw_file_size_limit.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

using Request = ExclusiveSynthesizer::Condition<IDWNotifier, NotifierAdapter>;
using dwtest::FakeSynthesizerSettings;

// Records what a synthesis tells it, with the thread it was told on, and lets the test wait for a
// number of blocks or for End. `on_block` may answer for a block (index from 0); by default it
// accepts the block.
class LatchedNotifier : public IDWNotifier {
 public:
  std::function<unsigned long(std::size_t index, const std::vector<double>& block)> on_block;

  void Begin() override { Record("Begin"); }
  unsigned long Synthesized(const std::vector<double>& block) override {
    std::size_t index;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      index = blocks_++;
      threads_.push_back(std::this_thread::get_id());
      changed_.notify_all();
    }
    return on_block ? on_block(index, block) : block.size();
  }
  void End(unsigned long status) override { Record("End " + std::to_string(status)); }

  void WaitForBlocks(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return blocks_ >= count; });
  }
  void WaitForEnd() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return ended_; });
  }
  // Begin and End, in order.
  std::vector<std::string> Events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }
  std::size_t Blocks() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return blocks_;
  }
  bool Ended() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ended_;
  }
  std::vector<std::thread::id> Threads() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_;
  }

 private:
  // Notifies under the lock: a waiter that sees End may destroy this notifier at once.
  void Record(const std::string& event) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(event);
    threads_.push_back(std::this_thread::get_id());
    if (event.rfind("End", 0) == 0) ended_ = true;
    changed_.notify_all();
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;      // guarded by mutex_
  std::vector<std::thread::id> threads_;  // guarded by mutex_
  std::size_t blocks_ = 0;               // guarded by mutex_
  bool ended_ = false;                   // guarded by mutex_
};

// A one-shot signal.
class Latch {
 public:
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    condition_.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    condition_.wait(lock, [&] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable condition_;
  bool open_ = false;  // guarded by mutex_
};

FakeSynthesizerSettings Settings(std::size_t frames, std::size_t rate = 48000) {
  FakeSynthesizerSettings settings;
  settings.sampling_frequency = rate;
  settings.frame_period = 240;
  settings.frames = frames;
  return settings;
}

// A session over a fake synthesizer, opened on a label of `seconds`.
struct Session {
  explicit Session(FakeSynthesizerSettings settings, double seconds = 1.0)
      : creator(std::move(settings)), label(dwtest::FakeLabel::FromPhonemes({"a"}, {seconds})) {
    EXPECT_EQ(singer.Initialize(creator, Configuration()).GetCode(), StatusCode::CODE_SUCCESS);
    EXPECT_EQ(singer.SetLabel(label).GetCode(), StatusCode::CODE_SUCCESS);
  }
  dwtest::FakeSynthesizer& Synthesizer() { return *creator.LastCreated(); }
  // A played block from sample `at` holds the fake's samples there, first to last.
  void ExpectTheSamplesAt(const std::vector<double>& block, std::size_t at) {
    ASSERT_FALSE(block.empty()) << at;
    EXPECT_EQ(block.front(), Synthesizer().SampleValue(at)) << at;
    EXPECT_EQ(block.back(), Synthesizer().SampleValue(at + block.size() - 1)) << at;
  }

  dwtest::FakeSynthesizerCreator creator;
  dwtest::FakeLabel label;
  ExclusiveSynthesizer singer;
};

Request WithNotifier(IDWNotifier& notifier) {
  Request request;
  request.SetNotifier(&notifier);
  return request;
}

TEST(ExclusiveSynthesizerTest, ExceptionsInARenderBecomeStatusCodes) {
  struct Case {
    const char* name;
    std::function<void()> thrower;
    unsigned long expected;
  };
  const Case cases[] = {
      {"stream", [] { throw StreamException("bad bytes"); }, 2},
      {"allocation", [] { throw std::bad_alloc(); }, 3},
      {"range", [] { throw std::out_of_range("range"); }, 4},
      {"argument", [] { throw std::invalid_argument("argument"); }, 6},
      {"synthesizer", [] { throw SynthesizerException("Vocoder::Read() Not opened."); }, 1},
      {"int", [] { throw 7; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool asynchronous : {false, true}) {
      SCOPED_TRACE(asynchronous ? "async" : "sync");
      FakeSynthesizerSettings settings = Settings(10);
      settings.value = [&c](std::size_t sample) -> double {
        if (sample == 500) c.thrower();
        return static_cast<double>(sample);
      };
      Session session(settings, 0.05);
      LatchedNotifier notifier;
      const StatusCode result = session.singer.Synthesize(WithNotifier(notifier), asynchronous);
      notifier.WaitForEnd();
      EXPECT_EQ(result.GetCode(), asynchronous ? 0u : c.expected);
      EXPECT_EQ(notifier.Events(), (std::vector<std::string>{"Begin", "End " + std::to_string(c.expected)}));
    }
  }
}

TEST(ExclusiveSynthesizerTest, EntityRefusalsGiveTheirCodes) {
  Session session(Settings(10));
  session.Synthesizer().SetResult(false);
  session.Synthesizer().Node().RefuseOpen();
  ExclusiveSynthesizer& s = session.singer;
  const std::vector<double> values{1.0};
  std::vector<double> out;
  const ParameterType type = ParameterType::C0;
  struct Case {
    const char* name;
    std::function<StatusCode()> call;
    unsigned long expected;
  };
  const Case cases[] = {
      {"SetLabel", [&] { return s.SetLabel(session.label); }, 5},
      {"SetGlobalChange", [&] { return s.SetGlobalChange(type, 1); }, 5},
      {"SetVocoderChange", [&] { return s.SetVocoderChange(type, 1); }, 5},
      {"SetGlobalInterpolationRatio", [&] { return s.SetGlobalInterpolationRatio(values, false); }, 1},
      {"SetPhonemeParameters", [&] { return s.SetPhonemeParameters(type, values); }, 5},
      {"SetStateParameters", [&] { return s.SetStateParameters(type, values); }, 5},
      {"SetFrameParameters", [&] { return s.SetFrameParameters(type, values); }, 5},
      {"UnsetPhonemeParameters", [&] { return s.UnsetPhonemeParameters(type); }, 1},
      {"UnsetStateParameters", [&] { return s.UnsetStateParameters(type); }, 1},
      {"UnsetFrameParameters", [&] { return s.UnsetFrameParameters(type); }, 1},
      {"GetPhonemeParameters", [&] { return s.GetPhonemeParameters(type, out); }, 1},
      {"GetStateParameters", [&] { return s.GetStateParameters(type, out); }, 1},
      {"GetFrameParameters", [&] { return s.GetFrameParameters(type, out, -1, -1, false); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call().GetCode(), c.expected);
  }
}

TEST(ExclusiveSynthesizerTest, BeginBeyondTheSeekableRangeIsOutOfRange) {
  Session session(Settings(10));
  LatchedNotifier notifier;
  Request request = WithNotifier(notifier);
  request.SetBeginTime(50000);
  EXPECT_EQ(session.singer.Synthesize(request, false).GetCode(), StatusCode::CODE_OUT_OF_RANGE_ERROR);
  EXPECT_EQ(notifier.Events(), (std::vector<std::string>{"Begin", "End 4"}));
  EXPECT_EQ(notifier.Blocks(), 0u);
}

TEST(ExclusiveSynthesizerTest, WithoutSynthesizer) {
  ExclusiveSynthesizer singer;
  LatchedNotifier sync_notifier;
  EXPECT_EQ(singer.Synthesize(WithNotifier(sync_notifier), false).GetCode(), StatusCode::CODE_LOGIC_ERROR);
  EXPECT_EQ(sync_notifier.Events(), std::vector<std::string>{"End 6"});

  LatchedNotifier async_notifier;
  EXPECT_EQ(singer.Synthesize(WithNotifier(async_notifier), true).GetCode(), StatusCode::CODE_SUCCESS);
  async_notifier.WaitForEnd();
  EXPECT_EQ(async_notifier.Events(), std::vector<std::string>{"End 6"});

  const std::vector<double> values{1.0};
  EXPECT_EQ(singer.SetGlobalChange(ParameterType::C0, 1).GetCode(), StatusCode::CODE_LOGIC_ERROR);
  EXPECT_EQ(singer.SetGlobalTimingTune(1).GetCode(), StatusCode::CODE_LOGIC_ERROR);
  EXPECT_EQ(singer.SetSamplingFrequency(44100).GetCode(), StatusCode::CODE_LOGIC_ERROR);
  EXPECT_EQ(singer.SetFrameParameters(ParameterType::C0, values).GetCode(), StatusCode::CODE_LOGIC_ERROR);
  EXPECT_EQ(singer.Finalize().GetCode(), StatusCode::CODE_SUCCESS);
  EXPECT_EQ(singer.Stop().GetCode(), StatusCode::CODE_SUCCESS);
  singer.ReleaseCache();
  dwtest::ExpectThrowWithText<std::logic_error>([&] { singer.GetGlobalTimingTune(); },
                                                "Synthesizer is not initialized.");
  dwtest::ExpectThrowWithText<std::logic_error>([&] { singer.GetGlobalChange(ParameterType::C0); },
                                                "Synthesizer is not initialized.");
  dwtest::ExpectThrowWithText<std::logic_error>([&] { singer.GetSamplingFrequency(); },
                                                "Resampler is not initialized.");
}

TEST(ExclusiveSynthesizerTest, AsyncRunsOnTheWorkerAndSyncOnTheCaller) {
  Session session(Settings(20), 0.1);
  for (bool asynchronous : {false, true}) {
    SCOPED_TRACE(asynchronous ? "async" : "sync");
    LatchedNotifier notifier;
    EXPECT_EQ(session.singer.Synthesize(WithNotifier(notifier), asynchronous).GetCode(), StatusCode::CODE_SUCCESS);
    notifier.WaitForEnd();
    EXPECT_EQ(notifier.Events(), (std::vector<std::string>{"Begin", "End 0"}));
    EXPECT_EQ(notifier.Blocks(), 20u);
    for (std::thread::id id : notifier.Threads()) EXPECT_EQ(id == std::this_thread::get_id(), !asynchronous);
  }
}

TEST(ExclusiveSynthesizerTest, SecondAsyncSynthesisEndsTheFirstBeforeItBegins) {
  Session session(Settings(100000), 500.0);
  LatchedNotifier first;
  LatchedNotifier second;
  second.on_block = [&](std::size_t, const std::vector<double>&) {
    // The first has ended before the second renders anything.
    EXPECT_TRUE(first.Ended());
    return 0ul;
  };
  EXPECT_EQ(session.singer.Synthesize(WithNotifier(first), true).GetCode(), StatusCode::CODE_SUCCESS);
  first.WaitForBlocks(1);
  EXPECT_EQ(session.singer.Synthesize(WithNotifier(second), true).GetCode(), StatusCode::CODE_SUCCESS);
  EXPECT_TRUE(first.Ended());
  const std::size_t first_blocks = first.Blocks();
  second.WaitForEnd();
  EXPECT_EQ(first.Events(), (std::vector<std::string>{"Begin", "End 0"}));
  EXPECT_EQ(first.Blocks(), first_blocks);
  EXPECT_LT(first_blocks, 100000u);
  EXPECT_EQ(second.Events(), (std::vector<std::string>{"Begin", "End 0"}));
}

TEST(ExclusiveSynthesizerTest, StopEndsAnAsyncRender) {
  Session session(Settings(100000), 500.0);
  LatchedNotifier notifier;
  EXPECT_EQ(session.singer.Synthesize(WithNotifier(notifier), true).GetCode(), StatusCode::CODE_SUCCESS);
  notifier.WaitForBlocks(1);
  EXPECT_EQ(session.singer.Stop().GetCode(), StatusCode::CODE_SUCCESS);
  EXPECT_FALSE(session.singer.IsSynthesizing());
  EXPECT_EQ(notifier.Events(), (std::vector<std::string>{"Begin", "End 0"}));
  EXPECT_LT(notifier.Blocks(), 100000u);
}

TEST(ExclusiveSynthesizerTest, SyncNotifierAnsweringZeroEndsAfterOneBlock) {
  Session session(Settings(20), 0.1);
  LatchedNotifier notifier;
  notifier.on_block = [](std::size_t, const std::vector<double>&) { return 0ul; };
  EXPECT_EQ(session.singer.Synthesize(WithNotifier(notifier), false).GetCode(), StatusCode::CODE_SUCCESS);
  EXPECT_EQ(notifier.Blocks(), 1u);
  EXPECT_EQ(notifier.Events(), (std::vector<std::string>{"Begin", "End 0"}));
}

// A sync render holds the session: Stop from another thread neither cuts it short nor returns while
// blocks are still coming.
TEST(ExclusiveSynthesizerTest, StopDuringASyncRenderReturnsAfterIt) {
  Session session(Settings(200), 1.0);
  LatchedNotifier notifier;
  Latch stopping;
  std::atomic<bool> stop_returned{false};
  bool stop_returned_mid_render = false;  // written by the rendering caller only
  std::thread stopper;
  notifier.on_block = [&](std::size_t index, const std::vector<double>& block) {
    if (index == 0) {
      stopper = std::thread([&] {
        stopping.Open();
        session.singer.Stop();
        stop_returned = true;
      });
      stopping.Wait();
    }
    if (stop_returned) stop_returned_mid_render = true;
    return block.size();
  };
  EXPECT_EQ(session.singer.Synthesize(WithNotifier(notifier), false).GetCode(), StatusCode::CODE_SUCCESS);
  stopper.join();
  EXPECT_FALSE(stop_returned_mid_render);
  EXPECT_EQ(notifier.Blocks(), 200u);
  EXPECT_EQ(notifier.Events(), (std::vector<std::string>{"Begin", "End 0"}));
}

TEST(ExclusiveSynthesizerTest, GetterLeavesAnAsyncRenderRunningAndSetterStopsIt) {
  Session session(Settings(100000), 500.0);
  LatchedNotifier notifier;
  Latch release;
  notifier.on_block = [&](std::size_t index, const std::vector<double>& block) {
    if (index == 0) release.Wait();
    return block.size();
  };
  EXPECT_EQ(session.singer.Synthesize(WithNotifier(notifier), true).GetCode(), StatusCode::CODE_SUCCESS);
  notifier.WaitForBlocks(1);
  // The render waits inside its first block: a getter that stopped it would never return.
  EXPECT_EQ(session.singer.GetGlobalTimingTune(), 0.0);
  EXPECT_TRUE(session.singer.IsSynthesizing());
  EXPECT_FALSE(notifier.Ended());
  release.Open();
  notifier.WaitForBlocks(3);
  EXPECT_EQ(session.singer.SetGlobalTimingTune(0.5).GetCode(), StatusCode::CODE_SUCCESS);
  EXPECT_TRUE(notifier.Ended());
  EXPECT_EQ(notifier.Events(), (std::vector<std::string>{"Begin", "End 0"}));
  EXPECT_LT(notifier.Blocks(), 100000u);
}

TEST(ExclusiveSynthesizerTest, DestroyingTheSessionMidRenderEndsTheRenderFirst) {
  dwtest::FakeSynthesizerCreator creator(Settings(100000));
  dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {500.0});
  LatchedNotifier notifier;
  auto singer = std::make_unique<ExclusiveSynthesizer>();
  ASSERT_EQ(singer->Initialize(creator, Configuration()).GetCode(), StatusCode::CODE_SUCCESS);
  ASSERT_EQ(singer->SetLabel(label).GetCode(), StatusCode::CODE_SUCCESS);
  {
    // The request only has to live through the call.
    auto request = std::make_unique<Request>(WithNotifier(notifier));
    EXPECT_EQ(singer->Synthesize(*request, true).GetCode(), StatusCode::CODE_SUCCESS);
  }
  notifier.WaitForBlocks(1);
  singer.reset();
  EXPECT_EQ(notifier.Events(), (std::vector<std::string>{"Begin", "End 0"}));
}

TEST(ExclusiveSynthesizerTest, AlphaShiftsAreClampedOthersKept) {
  Session session(Settings(10));
  EXPECT_EQ(session.singer.SetGlobalChange(ParameterType::ALPHA, 1.7).GetCode(), StatusCode::CODE_SUCCESS);
  EXPECT_EQ(session.singer.SetVocoderChange(ParameterType::ALPHA, -4).GetCode(), StatusCode::CODE_SUCCESS);
  EXPECT_EQ(session.singer.SetGlobalChange(ParameterType::LOG_F0, 1.7).GetCode(), StatusCode::CODE_SUCCESS);
  EXPECT_EQ(session.singer.GetGlobalChange(ParameterType::ALPHA), 1.0);
  EXPECT_EQ(session.singer.GetVocoderChange(ParameterType::ALPHA), -1.0);
  EXPECT_EQ(session.singer.GetGlobalChange(ParameterType::LOG_F0), 1.7);
}

TEST(ExclusiveSynthesizerTest, UnknownSaveTypeWritesSixteenBitWav) {
  Session session(Settings(10), 0.05);
  dwtest::TempDir dir;
  const std::string path = (dir.Path() / "out.wav").string();
  Request request;
  request.SetSaveFilePath(path, 7);
  EXPECT_EQ(request.GetSaveFileType(), 0u);
  EXPECT_EQ(session.singer.Synthesize(request, false).GetCode(), StatusCode::CODE_SUCCESS);
  const std::string bytes = dwtest::TempDir::ReadAll(path);
  ASSERT_GE(bytes.size(), 44u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[34]), 16);  // bits per sample
}

TEST(ExclusiveSynthesizerTest, UnwritableSavePathIsAnIoError) {
  Session session(Settings(10), 0.05);
  dwtest::TempDir dir;
  LatchedNotifier notifier;
  Request request = WithNotifier(notifier);
  request.SetSaveFilePath((dir.Path() / "missing" / "out.wav").string(), 0);
  EXPECT_EQ(session.singer.Synthesize(request, false).GetCode(), StatusCode::CODE_IO_ERROR);
  EXPECT_EQ(notifier.Events(), (std::vector<std::string>{"Begin", "End 2"}));
  EXPECT_EQ(notifier.Blocks(), 0u);
}

// A rendered file that cannot be completed is a failed synthesis, not a successful one.
TEST(ExclusiveSynthesizerTest, SaveFileThatCannotBeCompletedIsAnIoError) {
  Session session(Settings(10), 0.05);
  dwtest::TempDir dir;
  LatchedNotifier notifier;
  Request request = WithNotifier(notifier);
  request.SetSaveFilePath((dir.Path() / "out.wav").string(), 0);
  // Every block fits the file's buffer: the failure comes when the file is completed.
  dwtest::FileSizeLimit limit(1024);
  if (!limit.Applied()) GTEST_SKIP() << "the file size limit cannot be set";
  EXPECT_EQ(session.singer.Synthesize(request, false).GetCode(), StatusCode::CODE_IO_ERROR);
  EXPECT_EQ(notifier.Events().back(), "End 2");
}

// Renders the block of `count` samples at `first` without waiting for frames, as a host's audio callback does,
// from the caller's `excitation` when given.
std::vector<double> PlayBlock(ExclusiveSynthesizer& singer, std::size_t first, std::size_t count,
                              const std::vector<double>* excitation = nullptr) {
  std::vector<double> samples;
  Request request;
  request.SetBeginTime(static_cast<double>(first) / 48000);
  request.SetEndTime(static_cast<double>(first + count) / 48000);
  request.SetNonBlockFlag(true);
  request.SetExcitation(excitation);
  request.SetWaveformBuffer(&samples);
  EXPECT_EQ(singer.Synthesize(request, false).GetCode(), StatusCode::CODE_SUCCESS);
  return samples;
}

// Plays `count` blocks of `block` samples from `at` on, moving `at` past each; false at the first one that does not
// come out in full.
bool PlayFullBlocks(ExclusiveSynthesizer& singer, std::size_t& at, int count, std::size_t block) {
  for (int i = 0; i < count; ++i, at += block) {
    if (PlayBlock(singer, at, block).size() != block) return false;
  }
  return true;
}

// Plays `blocks` on a thread of their own while `change`, held by the test, holds or awaits the session, then lets
// it go through `release` and expects it to have succeeded. A generous guard catches blocks that wait for the
// change, which would wait for this test.
void PlayWhileTheChangeIsHeld(std::future<StatusCode>& change, std::latch& release,
                              const std::function<void()>& blocks) {
  std::future<void> played = std::async(std::launch::async, blocks);
  const bool returned = played.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  release.count_down();
  EXPECT_TRUE(returned);
  played.get();
  EXPECT_EQ(change.get().GetCode(), StatusCode::CODE_SUCCESS);
}

// An update counts once however many changes it gathers, nested updates included; one of reads only, an empty one
// and a read outside an update count nothing; each change outside an update counts once.
TEST(ExclusiveSynthesizerTest, AnUpdateCountsOnceForAllTheChangesItGathers) {
  // On the heap: its mutexes end with it, for the thread checker too, whose view of a stack's mutexes outlives them.
  const auto made = std::make_unique<Session>(Settings(400));
  Session& session = *made;
  ExclusiveSynthesizer& singer = session.singer;
  const std::vector<double> curve(100, 1.0);
  struct Case {
    const char* name;
    std::function<void()> calls;
    std::uint64_t updates;
  };
  const Case cases[] = {
      {"a change alone", [&] { singer.SetFrameParameters(ParameterType::C0, curve); }, 1},
      {"two changes alone",
       [&] {
         singer.SetFrameParameters(ParameterType::C0, curve);
         singer.SetGlobalChange(ParameterType::ALPHA, 0.5);
       },
       2},
      {"a label, a timing read and curves in one update",
       [&] {
         singer.BeginUpdate();
         EXPECT_EQ(singer.SetLabel(session.label).GetCode(), StatusCode::CODE_SUCCESS);
         std::vector<double> timing;
         EXPECT_EQ(singer.GetStateParameters(ParameterType::TIMING, timing).GetCode(), StatusCode::CODE_SUCCESS);
         EXPECT_EQ(singer.SetFrameParameters(ParameterType::C0, curve).GetCode(), StatusCode::CODE_SUCCESS);
         EXPECT_EQ(singer.UnsetFrameParameters(ParameterType::C0).GetCode(), StatusCode::CODE_SUCCESS);
         EXPECT_EQ(singer.GetGlobalChange(ParameterType::ALPHA), 0.5);
         singer.EndUpdate();
       },
       1},
      {"nested updates",
       [&] {
         singer.BeginUpdate();
         singer.SetFrameParameters(ParameterType::C0, curve);
         singer.BeginUpdate();
         singer.SetLabel(session.label);
         singer.EndUpdate();
         singer.SetGlobalChange(ParameterType::ALPHA, 0.25);
         singer.EndUpdate();
       },
       1},
      {"an update of reads only",
       [&] {
         singer.BeginUpdate();
         std::vector<double> values;
         singer.GetFrameParameters(ParameterType::C0, values, 0, 0.1, true);
         singer.EndUpdate();
       },
       0},
      {"an empty update",
       [&] {
         singer.BeginUpdate();
         singer.EndUpdate();
       },
       0},
      {"a read alone",
       [&] {
         std::vector<double> timing;
         singer.GetStateParameters(ParameterType::TIMING, timing);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint64_t before = singer.GetUpdateCount();
    c.calls();
    EXPECT_EQ(singer.GetUpdateCount() - before, c.updates);
  }
}

// From its first change to its end an update holds the session: another thread's change waits for the end, and a
// real-time render meanwhile plays the current state, neither waiting nor silent, on any thread.
TEST(ExclusiveSynthesizerTest, AnUpdateTakesTheSessionFromItsFirstChangeToItsEnd) {
  constexpr std::size_t BLOCK = 256;
  // On the heap: its mutexes end with it, for the thread checker too, whose view of a stack's mutexes outlives them.
  const auto made = std::make_unique<Session>(Settings(400));
  Session& session = *made;
  ExclusiveSynthesizer& singer = session.singer;
  std::size_t at = 0;
  ASSERT_TRUE(PlayFullBlocks(singer, at, 10, BLOCK));
  singer.BeginUpdate();
  // Before its first call the update holds nothing: another thread's change goes through.
  EXPECT_EQ(std::async(std::launch::async, [&] { return singer.SetGlobalChange(ParameterType::C0, 0.1); }).get().GetCode(),
            StatusCode::CODE_SUCCESS);
  ASSERT_EQ(singer.SetLabel(session.label).GetCode(), StatusCode::CODE_SUCCESS);
  std::future<StatusCode> other =
      std::async(std::launch::async, [&] { return singer.SetGlobalChange(ParameterType::C0, 0.2); });
  std::future<void> played = std::async(std::launch::async, [&] {
    for (int i = 0; i < 4; ++i, at += BLOCK) session.ExpectTheSamplesAt(PlayBlock(singer, at, BLOCK), at);
  });
  ASSERT_EQ(played.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  played.get();
  session.ExpectTheSamplesAt(PlayBlock(singer, at, BLOCK), at);
  // The other thread's change has not come in, however long the blocks took.
  EXPECT_EQ(singer.GetGlobalChange(ParameterType::C0), 0.1);
  singer.EndUpdate();
  EXPECT_EQ(other.get().GetCode(), StatusCode::CODE_SUCCESS);
  EXPECT_EQ(singer.GetGlobalChange(ParameterType::C0), 0.2);
}

// Settings whose samples are the ramp plus the global C0 setting, so that a change of C0 is heard.
FakeSynthesizerSettings Shifting(FakeSynthesizerSettings settings) {
  settings.c0_shifts_samples = true;
  return settings;
}

// The fade's length at 48 kHz.
std::size_t FadeSamples() {
  return static_cast<std::size_t>(ExclusiveSynthesizer::SWAP_FADE_SECONDS * 48000 + 0.5);
}

// A change while the song plays goes to the state the blocks do not play: they play the old one in full, with no
// block short, until the new one has a block ready, and then sing the new one. Whatever the change is made of: one
// call, an update of several, or two changes before the swap, of which the blocks sing the last.
TEST(ExclusiveSynthesizerTest, TheBlocksPlayTheOldStateUntilTheChangedOneHasABlockReady) {
  constexpr std::size_t BLOCK = 256;
  struct Case {
    const char* name;
    std::function<void(ExclusiveSynthesizer&, const ILabelWithTime&)> change;
    double heard;
  };
  const Case cases[] = {
      {"one call", [](ExclusiveSynthesizer& singer, const ILabelWithTime&) {
         EXPECT_EQ(singer.SetGlobalChange(ParameterType::C0, 0.5).GetCode(), StatusCode::CODE_SUCCESS);
       }, 0.5},
      {"an update of a label and curves", [](ExclusiveSynthesizer& singer, const ILabelWithTime& label) {
         singer.BeginUpdate();
         EXPECT_EQ(singer.SetLabel(label).GetCode(), StatusCode::CODE_SUCCESS);
         EXPECT_EQ(singer.SetFrameParameters(ParameterType::LOG_F0, {5.0}).GetCode(), StatusCode::CODE_SUCCESS);
         EXPECT_EQ(singer.SetGlobalChange(ParameterType::C0, 0.5).GetCode(), StatusCode::CODE_SUCCESS);
         singer.EndUpdate();
       }, 0.5},
      {"two changes before the swap", [](ExclusiveSynthesizer& singer, const ILabelWithTime&) {
         EXPECT_EQ(singer.SetGlobalChange(ParameterType::C0, 0.5).GetCode(), StatusCode::CODE_SUCCESS);
         EXPECT_EQ(singer.SetGlobalChange(ParameterType::C0, 0.25).GetCode(), StatusCode::CODE_SUCCESS);
       }, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session session(Shifting(Settings(4000)));
    std::size_t at = 0;
    ASSERT_TRUE(PlayFullBlocks(session.singer, at, 10, BLOCK));
    const std::uint64_t swaps = session.singer.GetSwapCount();
    c.change(session.singer, session.label);
    // The changed state, built afresh from the voice for the change, has nothing ready.
    dwtest::FakeSynthesizer& editing = *session.creator.LastCreated();
    editing.Node().MaxPerRead(0);
    for (int i = 0; i < 20; ++i, at += BLOCK) {
      const std::vector<double> block = PlayBlock(session.singer, at, BLOCK);
      ASSERT_EQ(block.size(), BLOCK) << at;
      EXPECT_EQ(block.front(), static_cast<double>(at)) << at;
      EXPECT_EQ(block.back(), static_cast<double>(at + BLOCK - 1)) << at;
    }
    EXPECT_EQ(session.singer.GetSwapCount(), swaps);
    // The getters answer from the changed state meanwhile.
    EXPECT_EQ(session.singer.GetGlobalChange(ParameterType::C0), c.heard);

    editing.Node().MaxPerRead(static_cast<std::size_t>(-1));
    ASSERT_TRUE(PlayFullBlocks(session.singer, at, 4, BLOCK));
    EXPECT_EQ(session.singer.GetSwapCount(), swaps + 1);
    const std::vector<double> heard = PlayBlock(session.singer, at, BLOCK);
    ASSERT_EQ(heard.size(), BLOCK);
    EXPECT_EQ(heard.front(), static_cast<double>(at) + c.heard);
    // The state swapped out is built afresh with the song as it stands before the next change is made on it.
    const std::size_t built = session.creator.Creations();
    EXPECT_EQ(session.singer.SetFrameParameters(ParameterType::LOG_F0, {6.0}).GetCode(), StatusCode::CODE_SUCCESS);
    EXPECT_EQ(session.creator.Creations(), built + 1);
    dwtest::FakeSynthesizer& rebuilt = *session.creator.LastCreated();
    EXPECT_EQ(rebuilt.GetGlobalChange(ParameterType::C0), c.heard);
    EXPECT_EQ(rebuilt.LastValues(), std::vector<double>{6.0});
  }
}

// A changed state whose workers, held back by a loaded machine, made the frames of the next block and stopped
// there takes no block over from the old one, which plays on in full, until its frames run ahead of the blocks.
TEST(ExclusiveSynthesizerTest, AChangedStateWithOnlyTheNextBlockMadeIsSwappedInOnlyOnceItsFramesRunAhead) {
  constexpr std::size_t BLOCK = 256;
  Session session(Shifting(Settings(4000)));
  const std::size_t period = session.Synthesizer().GetFramePeriod();
  std::size_t at = 0;
  ASSERT_TRUE(PlayFullBlocks(session.singer, at, 10, BLOCK));
  const std::uint64_t swaps = session.singer.GetSwapCount();
  EXPECT_EQ(session.singer.SetGlobalChange(ParameterType::C0, 0.5).GetCode(), StatusCode::CODE_SUCCESS);
  dwtest::FakeSynthesizer& changed = *session.creator.LastCreated();
  // Each time, the frames of the block to come and the one its resampler reads beyond it, and no more.
  for (int i = 0; i < 20; ++i, at += BLOCK) {
    changed.MadeUntil((at + BLOCK + period - 1) / period + 1);
    const std::vector<double> block = PlayBlock(session.singer, at, BLOCK);
    ASSERT_EQ(block.size(), BLOCK) << at;
    EXPECT_EQ(block.front(), static_cast<double>(at)) << at;
    EXPECT_EQ(block.back(), static_cast<double>(at + BLOCK - 1)) << at;
  }
  EXPECT_EQ(session.singer.GetSwapCount(), swaps);
  // The workers go on: the changed state takes over and the blocks sing the change in full.
  changed.MadeUntil(static_cast<std::size_t>(-1) / 2);
  ASSERT_TRUE(PlayFullBlocks(session.singer, at, 4, BLOCK));
  EXPECT_EQ(session.singer.GetSwapCount(), swaps + 1);
  const std::vector<double> heard = PlayBlock(session.singer, at, BLOCK);
  ASSERT_EQ(heard.size(), BLOCK);
  EXPECT_EQ(heard.front(), static_cast<double>(at) + 0.5);
}

// After an edit the track starts the workers again at the play position, where the blocks go on: the changed state
// renders its pre-roll before that position first, and frames made from a later frame would be dropped when that
// render reads before them.
TEST(ExclusiveSynthesizerTest, APrefetchWhereTheBlocksGoOnStartsTheChangedStateWhereItsPreRollReads) {
  constexpr std::size_t BLOCK = 256;
  Session session(Shifting(Settings(4000)));
  const std::size_t period = session.Synthesizer().GetFramePeriod();
  std::size_t at = 0;
  ASSERT_TRUE(PlayFullBlocks(session.singer, at, 10, BLOCK));
  ASSERT_EQ(session.singer.SetGlobalChange(ParameterType::C0, 0.5).GetCode(), StatusCode::CODE_SUCCESS);
  dwtest::FakeSynthesizer& changed = *session.creator.LastCreated();
  const auto preroll = static_cast<std::size_t>(ExclusiveSynthesizer::SWAP_PREROLL_SECONDS * 48000.0 + 0.5);
  ASSERT_EQ(session.singer.Prefetch(static_cast<double>(at) / 48000.0).GetCode(), StatusCode::CODE_SUCCESS);
  EXPECT_EQ(changed.GetPosition(), (at - preroll) / period);
  // A prefetch elsewhere, a seek, starts there.
  ASSERT_EQ(session.singer.Prefetch(static_cast<double>(at + 100 * period) / 48000.0).GetCode(),
            StatusCode::CODE_SUCCESS);
  EXPECT_EQ(changed.GetPosition(), (at + 100 * period) / period);
}

// The editor's redraw reads the curves and settings after each edit while the song plays: the reads build no state
// afresh (a state built afresh starts its workers, which take the machine from the render heard), answer with the
// song as it stands, and the next change then builds the spare state afresh before the blocks hear it.
TEST(ExclusiveSynthesizerTest, ReadsWhilePlayingBuildNoStateAndAnswerWithTheSongAsItStands) {
  constexpr std::size_t BLOCK = 256;
  Session session(Shifting(Settings(4000)));
  std::size_t at = 0;
  ASSERT_TRUE(PlayFullBlocks(session.singer, at, 10, BLOCK));
  const std::uint64_t swaps = session.singer.GetSwapCount();
  ASSERT_EQ(session.singer.SetGlobalChange(ParameterType::C0, 0.5).GetCode(), StatusCode::CODE_SUCCESS);
  for (int i = 0; i < 8 && session.singer.GetSwapCount() == swaps; ++i, at += BLOCK) PlayBlock(session.singer, at, BLOCK);
  ASSERT_EQ(session.singer.GetSwapCount(), swaps + 1);
  // Past the fade.
  for (int i = 0; i < 3; ++i, at += BLOCK) PlayBlock(session.singer, at, BLOCK);
  const std::size_t built = session.creator.Creations();
  for (int redraw = 0; redraw < 3; ++redraw) {
    SCOPED_TRACE(redraw);
    std::vector<double> values;
    EXPECT_EQ(session.singer.GetFrameParameters(ParameterType::LOG_F0, values, 0.0, 0.5, true).GetCode(),
              StatusCode::CODE_SUCCESS);
    EXPECT_EQ(session.singer.GetPhonemeParameters(ParameterType::INTERPOLATION_RATIO, values).GetCode(),
              StatusCode::CODE_SUCCESS);
    EXPECT_EQ(session.singer.GetGlobalChange(ParameterType::C0), 0.5);
    EXPECT_TRUE(session.singer.IsPrefetched());
    const std::vector<double> block = PlayBlock(session.singer, at, BLOCK);
    ASSERT_EQ(block.size(), BLOCK);
    EXPECT_EQ(block.front(), static_cast<double>(at) + 0.5);
    at += BLOCK;
  }
  EXPECT_EQ(session.creator.Creations(), built) << "a read built a state afresh";
  EXPECT_EQ(session.singer.GetSwapCount(), swaps + 1);
  // The next change is made on the spare state built afresh, and heard.
  ASSERT_EQ(session.singer.SetGlobalChange(ParameterType::C0, 0.25).GetCode(), StatusCode::CODE_SUCCESS);
  EXPECT_EQ(session.creator.Creations(), built + 1);
  for (int i = 0; i < 8 && session.singer.GetSwapCount() == swaps + 1; ++i, at += BLOCK)
    PlayBlock(session.singer, at, BLOCK);
  ASSERT_EQ(session.singer.GetSwapCount(), swaps + 2);
  for (int i = 0; i < 3; ++i, at += BLOCK) PlayBlock(session.singer, at, BLOCK);
  const std::vector<double> heard = PlayBlock(session.singer, at, BLOCK);
  ASSERT_EQ(heard.size(), BLOCK);
  EXPECT_EQ(heard.front(), static_cast<double>(at) + 0.25);
}

// Where the blocks go over from the old state to the new one, which sings otherwise, the new one's first samples
// fade from the old one's at the same places, along a raised cosine over SWAP_FADE_SECONDS: whether the new state
// is ready at once or a few blocks later, and at a change back, from the state now playing to the other one.
TEST(ExclusiveSynthesizerTest, TheBlocksFadeFromTheOldStateToTheNewOne) {
  const std::size_t fade = FadeSamples();
  struct Case {
    const char* name;
    std::size_t block;
    std::size_t unready_blocks;
  };
  const Case cases[] = {
      {"ready at once", 64, 0},
      {"ready later", 64, 7},
      {"ready at once", 256, 0},
      {"ready later", 256, 3},
      {"a block longer than the fade", 1024, 1},
  };
  // A raised cosine over `fade` samples from 0 to 1 climbs by at most pi / 2 / fade a sample.
  const double steepest = 1.6 / static_cast<double>(fade);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(c.block));
    FakeSynthesizerSettings settings = Shifting(Settings(4000));
    settings.value = [](std::size_t) { return 0.0; };
    Session session(settings);
    std::size_t at = 0;
    for (std::size_t i = 0; i < 10; ++i, at += c.block) ASSERT_EQ(PlayBlock(session.singer, at, c.block).size(), c.block);
    for (const double changed : {1.0, 0.0}) {
      SCOPED_TRACE(changed);
      const double from = 1.0 - changed;
      std::vector<double> played(1, from);
      ASSERT_EQ(session.singer.SetGlobalChange(ParameterType::C0, changed).GetCode(), StatusCode::CODE_SUCCESS);
      dwtest::FakeSynthesizer& editing = *session.creator.LastCreated();
      editing.Node().MaxPerRead(0);
      const auto play = [&](std::size_t blocks) {
        for (std::size_t i = 0; i < blocks; ++i, at += c.block) {
          const std::vector<double> block = PlayBlock(session.singer, at, c.block);
          ASSERT_EQ(block.size(), c.block) << at;
          played.insert(played.end(), block.begin(), block.end());
        }
      };
      ASSERT_NO_FATAL_FAILURE(play(c.unready_blocks));
      editing.Node().MaxPerRead(static_cast<std::size_t>(-1));
      ASSERT_NO_FATAL_FAILURE(play(fade / c.block + 3));
      ASSERT_EQ(played.back(), changed);
      for (std::size_t i = 1; i < played.size(); ++i)
        ASSERT_LE(std::abs(played[i] - played[i - 1]), steepest) << i << " of " << played.size();
      const auto begun = std::find_if(played.begin(), played.end(), [&](double sample) { return sample != from; });
      EXPECT_EQ(begun - played.begin(), static_cast<std::ptrdiff_t>(1 + c.unready_blocks * c.block));
      EXPECT_EQ(std::count_if(begun, played.end(), [&](double sample) { return sample != changed; }), fade);
    }
  }
}

// A block that does not follow the last one (a jump, a start of play) swaps to a ready state without a fade, and a
// render that waits for its frames sings the newest change at once, leaving the blocks where they were.
TEST(ExclusiveSynthesizerTest, AJumpSwapsWithoutAFadeAndAWaitingRenderSingsTheNewestChange) {
  constexpr std::size_t BLOCK = 256;
  Session session(Shifting(Settings(4000)));
  std::size_t at = 0;
  ASSERT_TRUE(PlayFullBlocks(session.singer, at, 10, BLOCK));
  ASSERT_EQ(session.singer.SetGlobalChange(ParameterType::C0, 0.5).GetCode(), StatusCode::CODE_SUCCESS);

  std::vector<double> samples;
  Request waiting;
  waiting.SetBeginTime(0.5);
  waiting.SetEndTime(0.6);
  waiting.SetWaveformBuffer(&samples);
  ASSERT_EQ(session.singer.Synthesize(waiting, false).GetCode(), StatusCode::CODE_SUCCESS);
  ASSERT_EQ(samples.size(), 4800u);
  EXPECT_EQ(samples.front(), 24000.5);

  const std::size_t jumped = 48000;
  const std::uint64_t swaps = session.singer.GetSwapCount();
  const std::vector<double> block = PlayBlock(session.singer, jumped, BLOCK);
  ASSERT_EQ(block.size(), BLOCK);
  EXPECT_EQ(session.singer.GetSwapCount(), swaps + 1);
  EXPECT_EQ(block.front(), static_cast<double>(jumped) + 0.5);
}

// A label whose end time holds the first caller until released: a change that takes long.
class SlowLabel : public ILabelWithTime {
 public:
  explicit SlowLabel(const ILabelWithTime& inner) : inner_(inner) {}

  std::size_t GetNumPhonemes() const override { return inner_.GetNumPhonemes(); }
  const AnalyzedContext& GetContext(std::size_t i) const override { return inner_.GetContext(i); }
  AnalysisLanguage GetLanguage(std::size_t i) const override { return inner_.GetLanguage(i); }
  double GetBeginTime(std::size_t i) const override { return inner_.GetBeginTime(i); }
  double GetEndTime(std::size_t i) const override {
    if (!asked_.exchange(true)) {
      entered.count_down();
      released.wait();
    }
    return inner_.GetEndTime(i);
  }

  mutable std::latch entered{1};
  mutable std::latch released{1};

 private:
  const ILabelWithTime& inner_;
  mutable std::atomic<bool> asked_{false};
};

// A hook that signals once it is entered and returns once released: a change stopped in its preparation.
struct StalledPreparation {
  std::latch entered{1};
  std::latch released{1};
  std::atomic<bool> once{false};
  std::function<void()> Hook() {
    return [this] {
      if (once.exchange(true)) return;
      entered.count_down();
      released.wait();
    };
  }
};

// A change stopped in its preparation (a label that takes long to open, or the preparation itself stalled) keeps no
// block waiting and none short: the blocks play the old state meanwhile, sung from the synthesizer's own excitation
// or from the caller's, and the change then succeeds.
TEST(ExclusiveSynthesizerTest, TheBlocksPlayTheOldStateInFullWhileAChangeIsPrepared) {
  constexpr std::size_t BLOCK = 256;
  struct Case {
    const char* name;
    bool excitation;
    bool slow_label;
  };
  const Case cases[] = {
      {"own excitation, stalled preparation", false, false},
      {"own excitation, slow label", false, true},
      {"caller's excitation, stalled preparation", true, false},
      {"caller's excitation, slow label", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSynthesizerSettings settings = Settings(4000);
    settings.use_given_excitation = c.excitation;
    // On the heap: its mutexes end with it, for the thread checker too.
    const auto made = std::make_unique<Session>(settings);
    Session& session = *made;
    const std::vector<double> excitation(BLOCK, 0.5);
    const auto play = [&](std::size_t at) {
      return PlayBlock(session.singer, at, BLOCK, c.excitation ? &excitation : nullptr);
    };
    std::size_t at = 0;
    for (int i = 0; i < 10; ++i, at += BLOCK) ASSERT_EQ(play(at).size(), BLOCK);
    StalledPreparation stalled;
    SlowLabel slow(session.label);
    if (!c.slow_label) session.singer.SetPreparingHook(stalled.Hook());
    std::future<StatusCode> change = std::async(std::launch::async, [&] {
      return c.slow_label ? session.singer.SetLabel(slow) : session.singer.SetFrameParameters(ParameterType::C0, {1.0});
    });
    std::latch& entered = c.slow_label ? slow.entered : stalled.entered;
    std::latch& released = c.slow_label ? slow.released : stalled.released;
    entered.wait();
    PlayWhileTheChangeIsHeld(change, released, [&] {
      for (int i = 0; i < 20; ++i, at += BLOCK) {
        const std::vector<double> block = play(at);
        ASSERT_EQ(block.size(), BLOCK) << at;
        EXPECT_EQ(block.front(), c.excitation ? 0.5 : static_cast<double>(at)) << at;
      }
    });
    const std::uint64_t swaps = session.singer.GetSwapCount();
    for (int i = 0; i < 4; ++i, at += BLOCK) ASSERT_EQ(play(at).size(), BLOCK);
    EXPECT_EQ(session.singer.GetSwapCount(), swaps + 1);
    session.singer.SetPreparingHook({});
  }
}

// A device that asks for one block of 256 samples sung from the caller's excitation per period on a thread of its
// own, counting the blocks and those that come back short.
class ExcitationDevice {
 public:
  ExcitationDevice(ExclusiveSynthesizer& singer, std::chrono::milliseconds period)
      : thread_([this, &singer, period] {
          constexpr std::size_t BLOCK = 256;
          const std::vector<double> excitation(BLOCK, 0.5);
          auto due = std::chrono::steady_clock::now();
          for (std::size_t at = 0; !done_; at += BLOCK) {
            if (PlayBlock(singer, at, BLOCK, &excitation).size() != BLOCK) ++short_;
            ++blocks_;
            std::this_thread::sleep_until(due += period);
          }
        }) {}
  ~ExcitationDevice() { Stop(); }
  ExcitationDevice(const ExcitationDevice&) = delete;
  ExcitationDevice& operator=(const ExcitationDevice&) = delete;

  void Stop() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
  }
  int Blocks() const { return blocks_; }
  int Short() const { return short_; }

 private:
  std::atomic<bool> done_{false};
  std::atomic<int> blocks_{0};
  std::atomic<int> short_{0};
  std::thread thread_;
};

// Calls that take a while (a new label that opens slowly, a prefetch that starts the workers slowly), asked for at
// every point of a device's period, leave no block sung from the caller's excitation short, however the machine
// schedules the two threads.
TEST(ExclusiveSynthesizerTest, NoBlockSungFromTheCallersExcitationIsShortWhileCallsTakeAWhile) {
  constexpr auto PERIOD = std::chrono::milliseconds(5);
  constexpr int CALLS = 30;
  struct Case {
    const char* name;
    std::function<void()> FakeSynthesizerSettings::*hook;
    std::function<StatusCode(Session&)> call;
  };
  const std::vector<Case> cases = {
      {"a new label", &FakeSynthesizerSettings::opening,
       [](Session& session) { return session.singer.SetLabel(session.label); }},
      {"a prefetch", &FakeSynthesizerSettings::prefetching,
       [](Session& session) { return session.singer.Prefetch(0.5); }},
  };
  for (const Case& tried : cases) {
    SCOPED_TRACE(tried.name);
    FakeSynthesizerSettings settings = Settings(40000);
    settings.use_given_excitation = true;
    settings.*(tried.hook) = [] { std::this_thread::sleep_for(std::chrono::milliseconds(7)); };
    const auto made = std::make_unique<Session>(settings);
    ExcitationDevice device(made->singer, PERIOD);
    while (device.Blocks() < 3) std::this_thread::yield();
    for (int i = 0; i < CALLS; ++i) {
      std::this_thread::sleep_for(PERIOD * (i % 10) / 10);
      EXPECT_EQ(tried.call(*made).GetCode(), StatusCode::CODE_SUCCESS);
    }
    device.Stop();
    EXPECT_EQ(device.Short(), 0) << "of " << device.Blocks() << " blocks";
  }
}

}  // namespace
}  // namespace dwsinger2
