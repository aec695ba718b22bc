#include "engine/parameters/dw_parameter_prefetcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <thread>
#include <utility>
#include <vector>

#include "engine/foundation/dw_task_manager.h"
#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "tests/support/dw_allocation_counter.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_latch_node.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::NodeRead;
using dwtest::RampNode;

constexpr std::size_t D = 2;

// Reads of `count` frames each, from `first` up to `end`.
std::vector<NodeRead> Steps(std::size_t first, std::size_t end, std::size_t count) {
  std::vector<NodeRead> reads;
  for (std::size_t f = first; f < end; f += count) reads.push_back({f, count});
  return reads;
}

void ExpectRamp(const GeneratedParameters<double>& out, std::size_t first, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    for (std::size_t d = 0; d < D; ++d) ASSERT_EQ(out.FrameParameterVector(i)[d], RampNode::Ramp(first + i, d)) << i;
}

// A prefetcher with a look-ahead of 100 over a ramp, on a pool of one worker, whose upstream reads
// the test can hold and count.
class PrefetcherTest : public testing::Test {
 protected:
  explicit PrefetcherTest(std::size_t end = 1000) : ramp_(D, end), node_(ramp_) {
    pool_.Initialize(1);
    EXPECT_TRUE(prefetcher_.Open(label_));
  }
  ~PrefetcherTest() override { prefetcher_.StopAsyncProcessing(); }

  // Waits until the upstream has finished `reads` reads in all, then for the pass to end.
  void WaitForPass(std::size_t reads) {
    node_.WaitForFinishedReads(reads);
    prefetcher_.StopAsyncProcessing();
  }

  const dwtest::FakeLabel label_ = dwtest::FakeLabel::FromPhonemes({"a"}, {1000});
  RampNode ramp_;
  dwtest::LatchNode node_;
  TaskManager pool_;
  ParameterPrefetcher<double> prefetcher_{node_, &pool_, D, 100, "test"};
  GeneratedParameters<double> out_{100, D};
};

TEST_F(PrefetcherTest, ReadsAheadInStepsOfTheLastRead) {
  node_.Release();
  ASSERT_EQ(prefetcher_.Read(10, out_), 10u);
  ExpectRamp(out_, 0, 10);
  WaitForPass(11);
  // The first frames come straight from the upstream; the pass then fills [10, 110) ten at a time.
  EXPECT_EQ(ramp_.Reads(), Steps(0, 110, 10));
  EXPECT_EQ(prefetcher_.GetPosition(), 10u);

  // Cached frames are copied; the next pass runs as far ahead as the cache led, dropping the frames
  // behind the reader and reading only the new ones.
  ramp_.ClearLog();
  ASSERT_EQ(prefetcher_.Read(10, out_), 10u);
  ExpectRamp(out_, 10, 10);
  WaitForPass(12);
  EXPECT_EQ(ramp_.Reads(), (std::vector<NodeRead>{{110, 10}}));
}

TEST_F(PrefetcherTest, SeekingBackBeforeTheCachedFramesDropsThemAndRetargets) {
  node_.Release();
  ASSERT_EQ(prefetcher_.Read(10, out_), 10u);
  WaitForPass(11);
  ramp_.ClearLog();
  EXPECT_EQ(prefetcher_.Seek(5, std::ios_base::beg), 5u);
  WaitForPass(21);
  EXPECT_EQ(ramp_.Reads(), Steps(5, 105, 10));
  // Seeking to the same position starts nothing.
  EXPECT_EQ(prefetcher_.Seek(0, std::ios_base::cur), 5u);
  ramp_.ClearLog();
  ASSERT_EQ(prefetcher_.Read(20, out_), 20u);
  ExpectRamp(out_, 5, 20);
}

TEST_F(PrefetcherTest, WithoutBlockingAReadTakesOnlyReadyFrames) {
  prefetcher_.SetBlockFlag(false);
  EXPECT_EQ(prefetcher_.Seek(20, std::ios_base::beg), 20u);
  node_.WaitUntilEntered();  // the pass is held inside its first upstream read
  EXPECT_EQ(prefetcher_.Read(10, out_), 0u);
  EXPECT_EQ(prefetcher_.GetPosition(), 20u);

  node_.Release();
  node_.WaitForFinishedReads(10);  // [20, 120) is cached
  EXPECT_EQ(prefetcher_.Read(10, out_), 10u);
  ExpectRamp(out_, 20, 10);
  EXPECT_EQ(prefetcher_.GetPosition(), 30u);
}

// A pass that starts where nothing is ready, at a seek after the reader has been taking frames in long steps, makes
// the frames at the new position first and the rest of the look-ahead after them; the frames are those a whole
// read makes.
TEST_F(PrefetcherTest, WithoutBlockingAPassAfterASeekMakesTheFramesAtThePositionFirst) {
  prefetcher_.SetBlockFlag(false);
  node_.Release();
  EXPECT_EQ(prefetcher_.Seek(0, std::ios_base::cur), 0u);
  prefetcher_.Prefetch();
  WaitForPass(10);  // [0, 100) is cached
  ASSERT_EQ(prefetcher_.Read(10, out_), 10u);
  ASSERT_EQ(prefetcher_.Read(60, out_), 60u);  // the pass is woken with a long step
  WaitForPass(11);
  ASSERT_EQ(ramp_.Reads().back(), (NodeRead{100, 70}));
  ramp_.ClearLog();

  EXPECT_EQ(prefetcher_.Seek(500, std::ios_base::beg), 500u);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!prefetcher_.IsPrefetched() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The head, then the rest of the look-ahead in order.
  const std::vector<NodeRead> reads = ramp_.Reads();
  ASSERT_GE(reads.size(), 2u);
  EXPECT_EQ(reads.front(), (NodeRead{500, ParameterPrefetcher<double>::HEAD_FRAMES}));
  std::size_t end = 500;
  for (const NodeRead& read : reads) {
    EXPECT_EQ(read.start, end);
    end = read.start + read.count;
  }
  EXPECT_EQ(end, 600u);
  ASSERT_EQ(prefetcher_.Read(100, out_), 100u);
  ExpectRamp(out_, 500, 100);
}

// A real-time reader makes the pass step no further than the frames ready ahead of it when it read, so that a step
// after a start or a seek is short and a later seek waits for a short step only; the steps grow with the lead.
TEST_F(PrefetcherTest, WithoutBlockingAPassStepsNoFurtherThanTheFramesReadyAheadOfTheReader) {
  prefetcher_.SetBlockFlag(false);
  node_.Release();
  EXPECT_EQ(prefetcher_.Seek(500, std::ios_base::beg), 500u);
  WaitForPass(10);  // [500, 600) is cached and the pass has ended
  ramp_.ClearLog();
  // 100, then 99 frames ready ahead: more than half the look-ahead, so no pass is woken.
  ASSERT_EQ(prefetcher_.Read(1, out_), 1u);
  ASSERT_EQ(prefetcher_.Read(30, out_), 30u);
  // 69 frames ready ahead of this read, 20 after it: a pass is woken and steps 69 frames.
  ASSERT_EQ(prefetcher_.Read(49, out_), 49u);
  WaitForPass(11);
  ASSERT_FALSE(ramp_.Reads().empty());
  EXPECT_EQ(ramp_.Reads().front(), (NodeRead{600, 69}));
  ExpectRamp(out_, 531, 49);
}

// A prefetch asked while the reader does not wait leaves moving the cache to the pass: the editing thread that asks
// it holds the engine's session, and a pass that is filling would otherwise keep it waiting for its upstream read.
TEST_F(PrefetcherTest, WithoutBlockingAPrefetchBeforeTheCachedFramesDoesNotWaitForARunningFill) {
  prefetcher_.SetBlockFlag(false);
  node_.Release();
  EXPECT_EQ(prefetcher_.Seek(500, std::ios_base::beg), 500u);
  WaitForPass(10);  // [500, 600) is cached
  node_.Rearm();
  EXPECT_EQ(prefetcher_.Seek(550, std::ios_base::beg), 550u);
  node_.WaitUntilEntered();  // the pass holds the cache's fill while it reads [600, 610)
  EXPECT_EQ(prefetcher_.Seek(0, std::ios_base::beg), 0u);

  std::future<void> prefetched = std::async(std::launch::async, [this] { prefetcher_.Prefetch(); });
  const bool returned = prefetched.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  node_.Release();
  prefetched.get();
  EXPECT_TRUE(returned);
  // The running pass moves on to the position: [0, 100) is made after the read it was held in.
  WaitForPass(21);
  ASSERT_EQ(prefetcher_.Read(100, out_), 100u);
  ExpectRamp(out_, 0, 100);
}

// A task the test lends the pool: it counts down `ran` when run, and first waits for `released` if given.
class SignalTask : public TaskManager::ITask {
 public:
  explicit SignalTask(std::latch* released = nullptr) : released_(released) {}
  void SetTaskId(unsigned long long id) override { id_ = id; }
  unsigned long long GetTaskId() const override { return id_; }
  void Run() override {
    // Read before signalling: the test may let the task go as soon as `ran` counts down.
    std::latch* released = released_;
    ran.count_down();
    if (released != nullptr) released->wait();
  }
  std::latch ran{1};

 private:
  std::latch* released_;
  unsigned long long id_ = 0;
};

// A real-time reader wakes a pass only once the frames ready ahead of it fall below half the look-ahead, so that
// the pass makes frames in runs and an audio block does not wake a worker each time.
TEST_F(PrefetcherTest, WithoutBlockingAPassIsWokenOnceHalfTheLookAheadIsRead) {
  node_.Release();
  prefetcher_.SetBlockFlag(false);
  EXPECT_EQ(prefetcher_.Read(1, out_), 0u);
  WaitForPass(10);  // [0, 100) is cached
  ramp_.ClearLog();
  // The pool's worker is held while the reader reads; the newest task runs first, so a pass the reads queue
  // runs before the marker queued ahead of them.
  std::latch released{1};
  SignalTask gate(&released);
  SignalTask marker;
  pool_.LendTask(gate);
  gate.ran.wait();
  pool_.LendTask(marker);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(prefetcher_.Read(1, out_), 1u);
  released.count_down();
  marker.ran.wait();
  EXPECT_EQ(ramp_.Reads(), std::vector<NodeRead>{});
  // Until the worker has let the marker go it may hold the pool's lock, which the real-time read below only
  // tries; Finalize waits for that, and the pool runs again.
  pool_.Finalize();
  ASSERT_TRUE(pool_.Initialize(1));
  // 49 frames left ahead: the pass reads on from the end of the cached frames.
  ASSERT_EQ(prefetcher_.Read(1, out_), 1u);
  WaitForPass(11);
  ASSERT_FALSE(ramp_.Reads().empty());
  EXPECT_EQ(ramp_.Reads().front().start, 100u);
  ExpectRamp(out_, 50, 1);
}

// A prefetch asked before the first read makes the look-ahead from the position on the pool, so that the first
// read of a reader that does not wait takes its frames at once.
TEST_F(PrefetcherTest, APrefetchBeforeTheFirstReadMakesTheLookAheadReady) {
  node_.Release();
  EXPECT_FALSE(prefetcher_.IsPrefetched());
  // The pool's one worker is held while the prefetch is asked; the newest task runs first, so the pass runs
  // before the marker queued ahead of it.
  std::latch released{1};
  SignalTask gate(&released);
  SignalTask marker;
  pool_.LendTask(gate);
  gate.ran.wait();
  pool_.LendTask(marker);
  prefetcher_.Prefetch();
  released.count_down();
  marker.ran.wait();
  EXPECT_TRUE(prefetcher_.IsPrefetched());
  EXPECT_EQ(ramp_.Reads(), Steps(0, 100, 10));
  prefetcher_.SetBlockFlag(false);
  ASSERT_EQ(prefetcher_.Read(100, out_), 100u);
  ExpectRamp(out_, 0, 100);
}

// A prefetcher with a look-ahead of 100, opened over `values` behind a released latch, on a pool of one worker.
struct OpenedOverValues {
  explicit OpenedOverValues(dwtest::ScriptedNode<double>::ValueFunction values) : ramp(D, 1000, std::move(values)) {
    node.Release();
    pool.Initialize(1);
    opened = prefetcher.Open(label);
  }
  RampNode ramp;
  dwtest::LatchNode node{ramp};
  TaskManager pool;
  ParameterPrefetcher<double> prefetcher{node, &pool, D, 100};
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {1000});
  bool opened = false;
};

// A real-time reader: without blocking, a read never makes frames itself, not even the first one after opening
// (no pass is queued yet) or after the cache was dropped; it takes what is ready and leaves the rest to a pass.
TEST(PrefetcherRealTimeTest, WithoutBlockingTheReaderNeverReadsTheUpstream) {
  const std::thread::id reader = std::this_thread::get_id();
  std::atomic<int> reader_values{0};
  OpenedOverValues rig([&](std::size_t frame, std::size_t dimension) {
    if (std::this_thread::get_id() == reader) ++reader_values;
    return RampNode::Ramp(frame, dimension);
  });
  ASSERT_TRUE(rig.opened);
  ParameterPrefetcher<double>& prefetcher = rig.prefetcher;
  prefetcher.SetBlockFlag(false);
  GeneratedParameters<double> out(10, D);

  EXPECT_EQ(prefetcher.Read(10, out), 0u);
  // The pass caches ten frames a read: after its second read [0, 10) is stored. A pass that is storing frames
  // holds the cached range for a moment, in which a real-time read takes nothing: the pass is stopped first.
  rig.node.WaitForFinishedReads(2);
  prefetcher.StopAsyncProcessing();
  ASSERT_EQ(prefetcher.Read(10, out), 10u);
  ExpectRamp(out, 0, 10);

  prefetcher.StopAsyncProcessing();
  prefetcher.ReleaseCache();
  // What was ready before the drop stands in; none of it is made by the reader.
  const std::size_t kept = prefetcher.Read(10, out);
  ExpectRamp(out, 10, kept);
  EXPECT_EQ(prefetcher.GetPosition(), 10u + kept);
  EXPECT_LE(prefetcher.Seek(500, std::ios_base::beg), 500u);
  EXPECT_LE(prefetcher.Read(10, out), 10u);
  prefetcher.StopAsyncProcessing();
  EXPECT_EQ(reader_values.load(), 0);
}

// Reading ready frames, and queueing the pass that reads on, costs the reader no allocation.
TEST_F(PrefetcherTest, ReadingReadyFramesAllocatesNothing) {
  node_.Release();
  ASSERT_EQ(prefetcher_.Read(10, out_), 10u);
  WaitForPass(3);  // [10, 30) is cached
  for (const bool block : {true, false}) {
    SCOPED_TRACE(block);
    prefetcher_.SetBlockFlag(block);
    dwtest::AllocationCounter counter;
    ASSERT_EQ(prefetcher_.Read(10, out_), 10u);
    EXPECT_EQ(counter.Calls(), 0u);
    prefetcher_.StopAsyncProcessing();
  }
}

TEST_F(PrefetcherTest, RefusesAnOutputOfAnotherVectorLength) {
  GeneratedParameters<double> wide(10, D + 1);
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { prefetcher_.Read(10, wide); },
                                                    "ParameterPrefetcher::Read() Vector length is wrong.");
  EXPECT_EQ(prefetcher_.Read(0, wide), 0u);
  EXPECT_THROW(ParameterPrefetcher<double>(node_, &pool_, D, 0), std::invalid_argument);
}

TEST(PrefetcherFailureTest, AFailedPassLeavesTheFailureToTheReadersOwnRead) {
  // The upstream fails on every frame from 30 on.
  RampNode ramp(D, 1000, [](std::size_t frame, std::size_t dimension) {
    if (frame >= 30) throw SynthesizerException("no frame 30");
    return RampNode::Ramp(frame, dimension);
  });
  TaskManager pool;
  pool.Initialize(1);
  ParameterPrefetcher<double> prefetcher(ramp, &pool, D, 100);
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {1000});
  ASSERT_TRUE(prefetcher.Open(label));
  GeneratedParameters<double> out(10, D);
  for (std::size_t first = 0; first < 30; first += 10) {
    ASSERT_EQ(prefetcher.Read(10, out), 10u);
    ExpectRamp(out, first, 10);
  }
  // Whether or not a pass ran into frame 30 first, the reader meets the failure itself.
  EXPECT_THROW(prefetcher.Read(10, out), SynthesizerException);
  EXPECT_EQ(prefetcher.GetPosition(), 30u);
  prefetcher.StopAsyncProcessing();
}

// A reader that does not wait plays on across a change (a new label opened, the cache dropped by an edit): the
// frames it read last and those ready ahead of it stand in while the new ones are not ready, so that a render
// resuming a few frames back finds them; the first new frame ready at its position takes over. A reader that waited
// before the change finds nothing kept.
TEST(PrefetcherChangeTest, WithoutBlockingTheFramesOfBeforeAChangeStandInUntilTheNewOnesAreReady) {
  struct Case {
    const char* name;
    bool waited;
    void (*change)(ParameterPrefetcher<double>&, const dwtest::FakeLabel&);
  };
  const auto reopen = [](ParameterPrefetcher<double>& prefetcher, const dwtest::FakeLabel& label) {
    prefetcher.Close();
    ASSERT_TRUE(prefetcher.Open(label));
  };
  const auto release = [](ParameterPrefetcher<double>& prefetcher, const dwtest::FakeLabel&) {
    prefetcher.StopAsyncProcessing();
    prefetcher.ReleaseCache();
  };
  const Case cases[] = {{"a new label", false, reopen}, {"a dropped cache", false, release},
                        {"a new label after reads that waited", true, reopen}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each change makes every frame anew, 1 higher.
    std::atomic<int> generation{0};
    OpenedOverValues rig([&](std::size_t frame, std::size_t dimension) {
      return RampNode::Ramp(frame, dimension) + generation.load();
    });
    ASSERT_TRUE(rig.opened);
    ParameterPrefetcher<double>& prefetcher = rig.prefetcher;
    dwtest::LatchNode& node = rig.node;
    const dwtest::FakeLabel& label = rig.label;
    GeneratedParameters<double> out(10, D);
    const auto expectFrame = [&](std::size_t frame, int made) {
      ASSERT_EQ(prefetcher.Read(1, out), 1u) << frame;
      ASSERT_EQ(out.FrameParameterVector(0)[1], RampNode::Ramp(frame, 1) + made) << frame;
    };
    prefetcher.SetBlockFlag(c.waited);
    prefetcher.Prefetch();
    node.WaitForFinishedReads(10);  // [0, 100) is cached
    prefetcher.StopAsyncProcessing();
    for (std::size_t frame = 0; frame < 20; ++frame) expectFrame(frame, 0);
    // Reads that wait queue a pass after them.
    prefetcher.StopAsyncProcessing();

    // The new frames are held in the upstream until the render has played on past the change.
    node.Rearm();
    generation = 1;
    c.change(prefetcher, label);
    if (HasFatalFailure()) return;
    prefetcher.SetBlockFlag(false);
    ASSERT_EQ(prefetcher.Seek(17, std::ios_base::beg), 17u);
    if (c.waited) {
      EXPECT_EQ(prefetcher.Read(1, out), 0u);
      node.Release();
      prefetcher.StopAsyncProcessing();
      continue;
    }
    for (std::size_t frame = 17; frame < 40; ++frame) expectFrame(frame, 0);
    node.Release();
    for (int attempt = 0; attempt < 100000000 && !prefetcher.IsPrefetched(); ++attempt) std::this_thread::yield();
    ASSERT_TRUE(prefetcher.IsPrefetched());
    expectFrame(40, 1);
    // Once the new frames took over, nothing of before the change stands in.
    node.Rearm();
    ASSERT_EQ(prefetcher.Seek(30, std::ios_base::beg), 30u);
    EXPECT_EQ(prefetcher.Read(1, out), 0u);
    node.Release();
    prefetcher.StopAsyncProcessing();
  }
}

// The frames a reader that does not wait would take are kept under a change's hold of the engine's session: keeping
// them, the first time included, allocates nothing, so that the hold stays short.
TEST(PrefetcherChangeTest, KeepingTheReadyFramesAllocatesNothing) {
  OpenedOverValues rig([](std::size_t frame, std::size_t dimension) { return RampNode::Ramp(frame, dimension); });
  ASSERT_TRUE(rig.opened);
  ParameterPrefetcher<double>& prefetcher = rig.prefetcher;
  GeneratedParameters<double> out(10, D);
  prefetcher.SetBlockFlag(false);
  prefetcher.Prefetch();
  rig.node.WaitForFinishedReads(10);  // [0, 100) is cached
  prefetcher.StopAsyncProcessing();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(prefetcher.Read(10, out), 10u);
    prefetcher.StopAsyncProcessing();
    dwtest::AllocationCounter counter;
    prefetcher.ReleaseCache();
    EXPECT_EQ(counter.Calls(), 0u);
    prefetcher.Prefetch();
    for (int attempt = 0; attempt < 100000000 && !prefetcher.IsPrefetched(); ++attempt) std::this_thread::yield();
    ASSERT_TRUE(prefetcher.IsPrefetched());
  }
}

class PrefetcherEndTest : public PrefetcherTest {
 protected:
  PrefetcherEndTest() : PrefetcherTest(250) {}
};

TEST_F(PrefetcherEndTest, NeverReadsPastAKnownEndUntilSoughtBeyondIt) {
  node_.Release();
  std::size_t got = 0;
  std::size_t position = 0;
  while ((got = prefetcher_.Read(10, out_)) == 10) {
    ExpectRamp(out_, position, 10);
    position += 10;
  }
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(prefetcher_.GetPosition(), 250u);
  prefetcher_.StopAsyncProcessing();

  // Back in the stream, neither the reader nor the passes read past 250.
  prefetcher_.ReleaseCache();
  ramp_.ClearLog();
  ASSERT_EQ(prefetcher_.Seek(150, std::ios_base::beg), 150u);
  ASSERT_EQ(prefetcher_.Read(100, out_), 100u);
  ExpectRamp(out_, 150, 100);
  prefetcher_.StopAsyncProcessing();
  for (const NodeRead& read : ramp_.Reads()) EXPECT_LE(read.start + read.count, 250u) << read.start;

  // Seeking past the end forgets it: the pass tries the upstream there.
  const std::size_t reads = node_.FinishedReads();
  ASSERT_EQ(prefetcher_.Seek(300, std::ios_base::beg), 300u);
  WaitForPass(reads + 1);
  EXPECT_EQ(ramp_.Reads().back().start, 300u);
}

}  // namespace
}  // namespace dwsinger2
