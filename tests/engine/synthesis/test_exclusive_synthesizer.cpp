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
// real-time render meanwhile plays what was held, neither waiting nor silent. A render on the updating thread runs
// in its own update.
TEST(ExclusiveSynthesizerTest, AnUpdateHoldsTheSessionFromItsFirstChangeToItsEnd) {
  constexpr std::size_t BLOCK = 256;
  // On the heap: its mutexes end with it, for the thread checker too, whose view of a stack's mutexes outlives them.
  const auto made = std::make_unique<Session>(Settings(400));
  Session& session = *made;
  ExclusiveSynthesizer& singer = session.singer;
  std::size_t at = 0;
  for (int i = 0; i < 10; ++i, at += BLOCK) ASSERT_EQ(PlayBlock(singer, at, BLOCK).size(), BLOCK);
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

// A change while the song plays (a new score, a curve) does not silence it: until the new render has a block
// ready, the blocks come from what the old one had ready, and where the new render falls short again after a
// ready block, the old output fills in as long as it reaches.
TEST(ExclusiveSynthesizerTest, AChangeWhilePlayingKeepsTheOldRenderUntilTheNewOneIsReady) {
  constexpr std::size_t BLOCK = 256;
  const std::function<StatusCode(Session&)> changes[] = {
      [](Session& session) { return session.singer.SetLabel(session.label); },
      [](Session& session) { return session.singer.SetFrameParameters(ParameterType::LOG_F0, {5.0}); },
      // An edit is often several calls: the output held by the first is kept for the new render, which has
      // nothing ready yet when the second comes.
      [](Session& session) {
        const StatusCode status = session.singer.SetLabel(session.label);
        session.Synthesizer().Node().MaxPerRead(0);
        return status == StatusCode::CODE_SUCCESS ? session.singer.SetFrameParameters(ParameterType::LOG_F0, {5.0})
                                                  : status;
      },
  };
  for (const auto& change : changes) {
    Session session(Settings(400));
    dwtest::RampNode& node = session.Synthesizer().Node();
    std::size_t at = 0;
    for (int i = 0; i < 10; ++i, at += BLOCK) ASSERT_EQ(PlayBlock(session.singer, at, BLOCK).size(), BLOCK);

    ASSERT_EQ(change(session).GetCode(), StatusCode::CODE_SUCCESS);
    node.MaxPerRead(0);  // the new render has nothing ready
    for (int i = 0; i < 20; ++i, at += BLOCK) {
      const std::vector<double> block = PlayBlock(session.singer, at, BLOCK);
      ASSERT_EQ(block.size(), BLOCK) << at;
      session.ExpectTheSamplesAt(block, at);
    }

    node.MaxPerRead(static_cast<std::size_t>(-1));
    const std::vector<double> ready = PlayBlock(session.singer, at, BLOCK);
    ASSERT_EQ(ready.size(), BLOCK);
    EXPECT_EQ(ready.front(), session.Synthesizer().SampleValue(at));
    at += BLOCK;
    node.MaxPerRead(0);
    const std::vector<double> after = PlayBlock(session.singer, at, BLOCK);
    ASSERT_EQ(after.size(), BLOCK) << at;
    session.ExpectTheSamplesAt(after, at);
  }
}

// Edits in quick succession: a change that comes while the blocks still play what the one before it held keeps
// that and holds on after it from what the chain has ready, so that the blocks sing past the first change's
// held output while the new render is not ready.
TEST(ExclusiveSynthesizerTest, AChangeWhileTheHeldOutputPlaysHoldsOnAfterIt) {
  constexpr std::size_t BLOCK = 256;
  Session session(Settings(400));
  dwtest::RampNode& node = session.Synthesizer().Node();
  std::size_t at = 0;
  for (int i = 0; i < 10; ++i, at += BLOCK) ASSERT_EQ(PlayBlock(session.singer, at, BLOCK).size(), BLOCK);
  // The first change finds only a few blocks ready (its third read of the chain gets nothing); the blocks after
  // it play them.
  node.StallOnRead(node.Reads().size() + 3);
  ASSERT_EQ(session.singer.SetLabel(session.label).GetCode(), StatusCode::CODE_SUCCESS);
  node.MaxPerRead(0);
  for (int i = 0; i < 2; ++i, at += BLOCK) ASSERT_EQ(PlayBlock(session.singer, at, BLOCK).size(), BLOCK) << at;

  // The second finds the chain ready again, and the new render then has nothing ready.
  node.MaxPerRead(static_cast<std::size_t>(-1));
  ASSERT_EQ(session.singer.SetFrameParameters(ParameterType::LOG_F0, {5.0}).GetCode(), StatusCode::CODE_SUCCESS);
  node.MaxPerRead(0);
  for (int i = 0; i < 40; ++i, at += BLOCK) {
    const std::vector<double> block = PlayBlock(session.singer, at, BLOCK);
    ASSERT_EQ(block.size(), BLOCK) << at;
    session.ExpectTheSamplesAt(block, at);
  }
}

// Where the blocks go over from the held output to the new render, which sings otherwise, the new render's first
// samples fade from the held ones at the same places: whether the new render is ready while the held output lasts
// or only as it runs out, and at a change back, while the blocks sing the new render, from what they sang then.
TEST(ExclusiveSynthesizerTest, TheBlocksFadeFromTheHeldOutputToTheNewRender) {
  constexpr std::size_t PLAYED = 10;
  const auto fade = static_cast<std::size_t>(SynthesizerEntity::HELD_FADE_SECONDS * 48000 + 0.5);
  const auto held = static_cast<std::size_t>(SynthesizerEntity::HELD_SECONDS * 48000);
  struct Case {
    const char* name;
    std::size_t block;
    // Blocks played from the held output before the new render is ready; for a run-out, the new render is
    // ready from where the held output runs out on.
    std::size_t held_blocks;
    bool runs_out;
  };
  const Case cases[] = {
      {"ready at once", 64, 0, false},
      {"ready while held", 64, 7, false},
      {"ready while held", 256, 3, false},
      {"held runs out at a block's end", 64, held / 64, true},
      {"held runs out inside a block", 256, held / 256, true},
  };
  // A raised cosine over `fade` samples from 0 to 1 climbs by at most pi / 2 / fade a sample.
  const double steepest = 1.6 / static_cast<double>(fade);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(c.block));
    std::atomic<double> level{0.0};
    FakeSynthesizerSettings settings = Settings(1000);
    settings.value = [&](std::size_t) { return level.load(); };
    Session session(settings);
    dwtest::RampNode& node = session.Synthesizer().Node();
    std::size_t at = 0;
    for (std::size_t i = 0; i < PLAYED; ++i, at += c.block) ASSERT_EQ(PlayBlock(session.singer, at, c.block).size(), c.block);
    std::vector<double> played;
    const auto play = [&](std::size_t blocks) {
      for (std::size_t i = 0; i < blocks; ++i, at += c.block) {
        const std::vector<double> block = PlayBlock(session.singer, at, c.block);
        ASSERT_EQ(block.size(), c.block) << at;
        played.insert(played.end(), block.begin(), block.end());
      }
    };
    // A change, and one back while the blocks sing the new render.
    for (const double changed : {1.0, 0.0}) {
      SCOPED_TRACE(changed);
      const double from = 1.0 - changed;
      // What the blocks before the change sang last.
      played.assign(1, from);
      ASSERT_EQ(session.singer.SetFrameParameters(ParameterType::LOG_F0, {changed}).GetCode(), StatusCode::CODE_SUCCESS);
      level = changed;
      node.MaxPerRead(0);
      ASSERT_NO_FATAL_FAILURE(play(c.held_blocks));
      node.MaxPerRead(static_cast<std::size_t>(-1));
      // The held output runs out: the block's first read of the new render finds nothing, the next one all.
      if (c.runs_out) node.StallOnRead(node.Reads().size() + 1);
      ASSERT_NO_FATAL_FAILURE(play(fade / c.block + 3));
      ASSERT_EQ(played.back(), changed);
      for (std::size_t i = 1; i < played.size(); ++i)
        ASSERT_LE(std::abs(played[i] - played[i - 1]), steepest) << i << " of " << played.size();
      // Once the fade began, it runs to the new render in `fade` samples.
      const auto begun = std::find_if(played.begin(), played.end(), [&](double sample) { return sample != from; });
      EXPECT_EQ(std::count_if(begun, played.end(), [&](double sample) { return sample != changed; }), fade);
    }
  }
}

// Nothing is held for a render that waits for its frames, nor after a jump away from the held samples.
TEST(ExclusiveSynthesizerTest, NoOldRenderIsHeldForAWaitingRenderOrAfterAJump) {
  constexpr std::size_t BLOCK = 256;
  Session session(Settings(400));
  dwtest::RampNode& node = session.Synthesizer().Node();
  std::vector<double> samples;
  Request waiting;
  waiting.SetEndTime(0.1);
  waiting.SetWaveformBuffer(&samples);
  ASSERT_EQ(session.singer.Synthesize(waiting, false).GetCode(), StatusCode::CODE_SUCCESS);
  ASSERT_EQ(session.singer.SetLabel(session.label).GetCode(), StatusCode::CODE_SUCCESS);
  node.MaxPerRead(0);
  EXPECT_LT(PlayBlock(session.singer, 4800, BLOCK).size(), BLOCK);

  node.MaxPerRead(static_cast<std::size_t>(-1));
  ASSERT_EQ(PlayBlock(session.singer, 0, BLOCK).size(), BLOCK);
  ASSERT_EQ(session.singer.SetLabel(session.label).GetCode(), StatusCode::CODE_SUCCESS);
  node.MaxPerRead(0);
  EXPECT_LT(PlayBlock(session.singer, 72000, BLOCK).size(), BLOCK);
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

// A real-time render never waits for a change that holds the session: meanwhile it plays the held output.
TEST(ExclusiveSynthesizerTest, ARealTimeRenderPlaysTheHeldOutputWhileAChangeHoldsTheSession) {
  constexpr std::size_t BLOCK = 256;
  Session session(Settings(400));
  std::size_t at = 0;
  for (int i = 0; i < 10; ++i, at += BLOCK) ASSERT_EQ(PlayBlock(session.singer, at, BLOCK).size(), BLOCK);
  SlowLabel slow(session.label);
  std::future<StatusCode> change = std::async(std::launch::async, [&] { return session.singer.SetLabel(slow); });
  slow.entered.wait();
  PlayWhileTheChangeIsHeld(change, slow.released, [&] {
    for (int i = 0; i < 5; ++i, at += BLOCK) {
      const std::vector<double> block = PlayBlock(session.singer, at, BLOCK);
      ASSERT_EQ(block.size(), BLOCK);
      EXPECT_EQ(block.front(), session.Synthesizer().SampleValue(at));
    }
  });
}


// A real-time render that comes while a change is still keeping the old render's output plays what has been
// kept so far: the change keeps it in steps, and the blocks are not silent while it reads on.
TEST(ExclusiveSynthesizerTest, ARealTimeRenderPlaysWhileAChangeIsStillKeepingTheOldOutput) {
  constexpr std::size_t BLOCK = 256;
  constexpr std::size_t PLAYED = 10 * BLOCK;
  // The change's read of the old render stops at this sample until the blocks have played.
  constexpr std::size_t STOP_AT = PLAYED + 3 * SynthesizerEntity::HELD_STEP_SAMPLES;
  std::latch reached{1};
  std::latch released{1};
  std::atomic<bool> stopped{false};
  FakeSynthesizerSettings settings = Settings(400);
  settings.value = [&](std::size_t sample) {
    if (sample == STOP_AT && !stopped.exchange(true)) {
      reached.count_down();
      released.wait();
    }
    return static_cast<double>(sample);
  };
  Session session(settings);
  std::size_t at = 0;
  for (; at < PLAYED; at += BLOCK) ASSERT_EQ(PlayBlock(session.singer, at, BLOCK).size(), BLOCK);
  std::future<StatusCode> change = std::async(std::launch::async, [&] { return session.singer.SetLabel(session.label); });
  reached.wait();
  PlayWhileTheChangeIsHeld(change, released, [&] {
    for (int i = 0; i < 4; ++i, at += BLOCK) {
      const std::vector<double> block = PlayBlock(session.singer, at, BLOCK);
      ASSERT_EQ(block.size(), BLOCK) << at;
      session.ExpectTheSamplesAt(block, at);
    }
  });
}

// A new label stops the workers, whose running pass may take a while to end: the change waits for it before it
// takes the session, so that a real-time render meanwhile is not kept out, even one sung from the caller's
// excitation, of which nothing is held.
TEST(ExclusiveSynthesizerTest, ANewLabelWaitsForTheWorkersPassBeforeItTakesTheSession) {
  constexpr std::size_t BLOCK = 256;
  std::atomic<bool> running{false};
  std::latch waiting{1};
  std::latch ended{1};
  FakeSynthesizerSettings settings = Settings(400);
  settings.use_given_excitation = true;
  settings.end_pass = [&] {
    if (!running.exchange(false)) return;
    waiting.count_down();
    ended.wait();
  };
  Session session(settings);
  const std::vector<double> excitation(BLOCK, 0.5);
  const auto play = [&](std::size_t at) { return PlayBlock(session.singer, at, BLOCK, &excitation); };
  std::size_t at = 0;
  for (int i = 0; i < 10; ++i, at += BLOCK) ASSERT_EQ(play(at).size(), BLOCK);
  running = true;
  std::future<StatusCode> change = std::async(std::launch::async, [&] { return session.singer.SetLabel(session.label); });
  waiting.wait();
  PlayWhileTheChangeIsHeld(change, ended, [&] {
    for (int i = 0; i < 4; ++i, at += BLOCK) {
      const std::vector<double> block = play(at);
      ASSERT_EQ(block.size(), BLOCK) << at;
      EXPECT_NE(block.front(), 0.0) << at;
    }
  });
}

// A hook that sleeps for `hold`, and counts it in `disturbed` when the machine made it an eighth of `period` longer,
// once more for each whole period longer: each of them may keep another block out.
std::function<void()> Sleeping(std::chrono::milliseconds hold, std::chrono::milliseconds period,
                               std::atomic<int>& disturbed) {
  return [hold, period, &disturbed] {
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(hold);
    const auto longer = std::chrono::steady_clock::now() - start - hold;
    if (longer > period / 8) disturbed += 1 + static_cast<int>(longer / period);
  };
}

// A device on a thread of its own that asks for one block of 256 samples sung from the caller's excitation per period,
// counting the blocks, those that come back empty, and in `disturbed` those the machine kept from starting on time by
// a quarter of a period. `late(block, due)` may hold a block back: it answers the time the block plays at the
// earliest, and the blocks the device then owes play at once.
class ExcitationDevice {
 public:
  using Clock = std::chrono::steady_clock;
  using Late = std::function<Clock::time_point(std::size_t block, Clock::time_point due)>;

  ExcitationDevice(ExclusiveSynthesizer& singer, std::chrono::milliseconds period, std::atomic<int>& disturbed,
                   Late late = {})
      : thread_([this, &singer, period, &disturbed, late] {
          constexpr std::size_t BLOCK = 256;
          const std::vector<double> excitation(BLOCK, 0.5);
          auto due = Clock::now();
          auto played_late = due;
          for (std::size_t at = 0, block = 0; !done_; at += BLOCK, ++block) {
            if (late) {
              played_late = std::max(played_late, late(block, due));
              std::this_thread::sleep_until(played_late);
            }
            if (Clock::now() - std::max(due, played_late) > period / 4) ++disturbed;
            if (PlayBlock(singer, at, BLOCK, &excitation).size() != BLOCK) ++empty_;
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
  int Empty() const { return empty_; }

 private:
  std::atomic<bool> done_{false};
  std::atomic<int> blocks_{0};
  std::atomic<int> empty_{0};
  std::thread thread_;
};

// A session singing from the caller's excitation whose hook `hook` sleeps for `hold`.
FakeSynthesizerSettings ExcitationSettings(std::function<void()> FakeSynthesizerSettings::*hook,
                                           std::chrono::milliseconds hold, std::chrono::milliseconds period,
                                           std::atomic<int>& disturbed) {
  FakeSynthesizerSettings settings = Settings(4000);
  settings.use_given_excitation = true;
  settings.*hook = Sleeping(hold, period, disturbed);
  return settings;
}

// A block sung from the caller's excitation has nothing held to play while a call holds the session. A device asks
// for one block per period; a new label that takes a while to open, or a prefetch that takes a while to start the
// workers, starts right after a block, so that it ends before the next one, whenever in the period it is asked for. A
// block may still meet a call where the machine kept the device from running for a quarter of a period or the call for
// an eighth, or once where it was only slow.
TEST(ExclusiveSynthesizerTest, ACallThatTakesAWhileTakesTheSessionBetweenTwoBlocksSungFromTheCallersExcitation) {
  constexpr auto PERIOD = std::chrono::milliseconds(20);
  constexpr int CALLS = 40;
  struct Case {
    const char* name;
    std::chrono::milliseconds hold;
    std::function<void()> FakeSynthesizerSettings::*hook;
    std::function<StatusCode(Session&)> call;
  };
  const std::vector<Case> cases = {
      {"a new label", std::chrono::milliseconds(2), &FakeSynthesizerSettings::opening,
       [](Session& session) { return session.singer.SetLabel(session.label); }},
      {"a prefetch", std::chrono::milliseconds(6), &FakeSynthesizerSettings::prefetching,
       [](Session& session) { return session.singer.Prefetch(0.5); }},
  };
  for (const Case& tried : cases) {
    SCOPED_TRACE(tried.name);
    std::atomic<int> disturbed{0};
    Session session(ExcitationSettings(tried.hook, tried.hold, PERIOD, disturbed));
    ExcitationDevice device(session.singer, PERIOD, disturbed);
    while (device.Blocks() < 3) std::this_thread::yield();
    for (int i = 0; i < CALLS; ++i) {
      // Each call comes at another point of the period.
      std::this_thread::sleep_for(PERIOD * (i % 10) / 10 + std::chrono::microseconds(700 * i % 1900));
      EXPECT_EQ(tried.call(session).GetCode(), StatusCode::CODE_SUCCESS);
    }
    device.Stop();
    // Without the wait, about one label in ten and one prefetch in four meets a block: 4 to 7 and about 10 of these
    // blocks come back empty.
    EXPECT_LE(device.Empty(), disturbed + 1) << "of " << device.Blocks() << " blocks";
  }
}

// A device that runs late plays the blocks it owes as soon as it can, and the next one when it is due: a call that
// takes the session right after the late block would meet those that catch up. It waits for them instead, also where
// the device stopped for longer than two periods, which is not the end of playback.
TEST(ExclusiveSynthesizerTest, ACallWaitsForTheBlocksThatCatchUpAfterALateOne) {
  constexpr auto PERIOD = std::chrono::milliseconds(20);
  constexpr int CALLS = 5;
  struct Case {
    const char* name;
    std::chrono::milliseconds late;
    // When the call is asked, from the time the late block was due.
    std::chrono::milliseconds asked;
    std::chrono::milliseconds hold;
  };
  const std::vector<Case> cases = {
      {"one block owed", std::chrono::milliseconds(17), std::chrono::milliseconds(2), std::chrono::milliseconds(5)},
      {"three blocks owed", std::chrono::milliseconds(45), std::chrono::milliseconds(43),
       std::chrono::milliseconds(4)},
  };
  for (const Case& tried : cases) {
    SCOPED_TRACE(tried.name);
    std::atomic<int> disturbed{0};
    Session session(ExcitationSettings(&FakeSynthesizerSettings::prefetching, tried.hold, PERIOD, disturbed));
    std::atomic<int> late{0};
    // Every tenth block from the fifth on is late: the call is asked for meanwhile.
    ExcitationDevice device(session.singer, PERIOD, disturbed, [&](std::size_t block, auto due) {
      if (block % 10 != 5 || late >= CALLS) return due;
      late.fetch_add(1);
      late.notify_all();
      return due + tried.late;
    });
    for (int i = 1; i <= CALLS; ++i) {
      late.wait(i - 1);
      std::this_thread::sleep_for(tried.asked);
      EXPECT_EQ(session.singer.Prefetch(0.5).GetCode(), StatusCode::CODE_SUCCESS);
    }
    device.Stop();
    EXPECT_LE(device.Empty(), disturbed) << "of " << CALLS << " late blocks";
  }
}

}  // namespace
}  // namespace dwsinger2
