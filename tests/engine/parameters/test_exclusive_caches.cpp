#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/dw_task_manager.h"
#include "engine/parameters/dw_exclusive_full_parameter_cache.h"
#include "engine/parameters/dw_exclusive_parameter_cache.h"
#include "engine/parameters/dw_exclusive_partial_parameter_cache.h"
#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_parameter_prefetcher.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "tests/support/dw_allocation_counter.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_latch_node.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::ExpectThrowWithText;
using dwtest::LatchNode;
using dwtest::NodeRead;
using dwtest::RampNode;

constexpr std::size_t D = 2;

bool HoldsRamp(const GeneratedParameters<double>& out, std::size_t first, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    for (std::size_t d = 0; d < D; ++d)
      if (out.FrameParameterVector(i)[d] != RampNode::Ramp(first + i, d)) return false;
  return true;
}

template <typename Cache>
class BackgroundCacheTest : public testing::Test {};

using BackgroundCaches = testing::Types<ExclusiveFullParameterCache<double>, ExclusivePartialParameterCache<double>>;
TYPED_TEST_SUITE(BackgroundCacheTest, BackgroundCaches);

TYPED_TEST(BackgroundCacheTest, AGetWithoutFillingQueuesAPassForTheRest) {
  RampNode ramp(D, 1000);
  LatchNode node(ramp);
  node.Release();
  TaskManager pool;
  pool.Initialize(1);
  TypeParam cache(node, D, &pool);
  GeneratedParameters<double> out(20, D);

  EXPECT_EQ(cache.Get(0, 10, out, false), 0u);
  node.WaitForFinishedReads(1);
  cache.StopAsyncProcessing();
  EXPECT_EQ(ramp.Reads(), (std::vector<NodeRead>{{0, 50}}));  // a pass caches at least 50 frames
  EXPECT_EQ(cache.Get(0, 10, out, false), 10u);
  EXPECT_TRUE(HoldsRamp(out, 0, 10));

  // A request that runs off the cached frames gets those and a pass for the rest.
  EXPECT_EQ(cache.Get(40, 20, out, false), 10u);
  EXPECT_TRUE(HoldsRamp(out, 40, 10));
  node.WaitForFinishedReads(2);
  cache.StopAsyncProcessing();
  EXPECT_EQ(ramp.Reads().back(), (NodeRead{50, 50}));
  EXPECT_EQ(cache.Get(40, 20, out, false), 20u);
}

TYPED_TEST(BackgroundCacheTest, FillsOnlyTheMissingFramesInTheCallersThread) {
  RampNode ramp(D, 1000);
  TypeParam cache(ramp, D);
  GeneratedParameters<double> out(20, D);
  EXPECT_EQ(cache.Cache(5, 1), 1u);
  ramp.ClearLog();
  EXPECT_EQ(cache.Cache(0, 6), 6u);
  EXPECT_EQ(ramp.Reads(), (std::vector<NodeRead>{{0, 5}}));

  // Filling copies the request, reading only frames 6 to 11; a cached frame after a read run counts.
  EXPECT_EQ(cache.Cache(13, 1), 1u);
  ramp.ClearLog();
  EXPECT_EQ(cache.Get(0, 14, out, true), 14u);
  EXPECT_TRUE(HoldsRamp(out, 0, 14));
  EXPECT_EQ(ramp.Reads(), (std::vector<NodeRead>{{6, 7}}));
  // Without a pool a Get without filling only copies.
  EXPECT_EQ(cache.Get(10, 10, out, false), 4u);
  EXPECT_EQ(ramp.Reads().size(), 1u);

  // The upstream ends at 1000; releasing drops everything.
  EXPECT_EQ(cache.Cache(990, 20), 10u);
  cache.ReleaseCache();
  EXPECT_EQ(cache.Get(0, 10, out, false), 0u);
  EXPECT_EQ(cache.Get(0, 10, out, true), 10u);
  EXPECT_TRUE(HoldsRamp(out, 0, 10));
}

TYPED_TEST(BackgroundCacheTest, RequestsFarPastTheEndCostNothing) {
  RampNode ramp(D, 1000);
  TypeParam cache(ramp, D);
  GeneratedParameters<double> out(10, D);
  {
    dwtest::AllocationCounter counter;
    EXPECT_EQ(cache.Get(1000000000, 10, out, true), 0u);
    EXPECT_EQ(cache.Cache(2000000000, 4000000000u), 0u);
    EXPECT_LT(counter.Bytes(), 64u * 1024);
  }
  // A huge request over a short stream caches the stream in bounded reads.
  dwtest::AllocationCounter counter;
  EXPECT_EQ(cache.Cache(0, 1000000000), 1000u);
  EXPECT_LT(counter.Bytes(), 1024u * 1024);
  for (const NodeRead& read : ramp.Reads()) EXPECT_LE(read.count, TypeParam::STAGING_FRAMES);
}

// A real-time reader copies cached frames, and hands the rest to a pass, without allocating.
TYPED_TEST(BackgroundCacheTest, GettingCachedFramesAllocatesNothing) {
  RampNode ramp(D, 1000);
  TaskManager pool;
  pool.Initialize(1);
  TypeParam cache(ramp, D, &pool);
  GeneratedParameters<double> out(20, D);
  ASSERT_EQ(cache.Cache(0, 20), 20u);
  ASSERT_EQ(cache.Get(200, 10, out, false), 0u);  // the pool's first task
  cache.StopAsyncProcessing();
  dwtest::AllocationCounter counter;
  EXPECT_EQ(cache.Get(0, 10, out, false), 10u);
  EXPECT_EQ(cache.Get(0, 10, out, true), 10u);
  EXPECT_EQ(cache.Get(500, 10, out, false), 0u);
  EXPECT_EQ(counter.Calls(), 0u);
  cache.StopAsyncProcessing();
}

TYPED_TEST(BackgroundCacheTest, AWrongSeekAnswerThrowsItsMessage) {
  RampNode ramp(D, 1000);
  ramp.AnswerSeeksWrongly();
  TypeParam cache(ramp, D);
  const std::string message = std::is_same_v<TypeParam, ExclusiveFullParameterCache<double>>
                                  ? "FullParameterCache::CacheParameters() Failed to seek upper layer."
                                  : "ExclusivePartialParameterCache::CacheParameters() Failed to seek upper layer.";
  ExpectThrowWithText<SynthesizerException>([&] { cache.Cache(0, 10); }, message);
}

// With a fill multiple, a read of missing frames takes the missing frames after it up to the next multiple, so that
// an upstream that computes whole blocks gives all of a block once; a cached frame stops it, and an upstream that
// ends sooner delivers what it has.
TEST(ExclusivePartialParameterCacheTest, AFillMultipleRoundsEachReadUpWithTheMissingFramesAfterIt) {
  RampNode ramp(D, 100);
  ExclusivePartialParameterCache<double> cache(ramp, D);
  cache.SetFillMultiple(32);
  GeneratedParameters<double> out(100, D);
  EXPECT_EQ(cache.Cache(0, 40), 40u);
  EXPECT_EQ(cache.Get(40, 30, out, true), 30u);
  EXPECT_TRUE(HoldsRamp(out, 40, 30));
  EXPECT_EQ(cache.Cache(99, 1), 1u);
  EXPECT_EQ(cache.Cache(96, 3), 3u);
  EXPECT_EQ(ramp.Reads(), (std::vector<NodeRead>{{0, 64}, {64, 32}, {99, 32}, {96, 3}}));
  EXPECT_EQ(cache.Get(0, 100, out, false), 100u);
  EXPECT_TRUE(HoldsRamp(out, 0, 100));
}

TEST(ExclusivePartialParameterCacheTest, AFillLeadTakesAlongTheMissingFramesAroundAReadAmidMissingFrames) {
  RampNode ramp(D, 200);
  ExclusivePartialParameterCache<double> cache(ramp, D);
  cache.SetFillMultiple(16);
  cache.SetFillLead(20);
  struct Case {
    const char* name;
    std::size_t begin;
    std::size_t count;
    NodeRead read;
  };
  const Case cases[] = {
      {"amid missing frames: the lead, the multiple and as many again after it", 100, 10, {80, 56}},
      {"frames after it stop at cached frames", 70, 5, {50, 30}},
      {"no frame before the first: only the multiple", 0, 4, {0, 16}},
      {"the lead stops at cached frames", 18, 1, {16, 34}},
      {"cached frames right before: only the multiple", 136, 3, {136, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ramp.ClearLog();
    EXPECT_EQ(cache.Cache(c.begin, c.count), c.count);
    EXPECT_EQ(ramp.Reads(), (std::vector<NodeRead>{c.read}));
  }
  GeneratedParameters<double> out(200, D);
  EXPECT_EQ(cache.Get(0, 152, out, false), 152u);
  EXPECT_TRUE(HoldsRamp(out, 0, 152));
}

TEST(ExclusiveCachesTest, RefuseToHandOutBuffers) {
  RampNode ramp(D, 100);
  ExclusiveParameterCache<double> ranged(&ramp, D, 128);
  ExclusiveFullParameterCache<double> full(ramp, D);
  ExclusivePartialParameterCache<double> partial(ramp, D);
  ranged.Cache(0, 10);
  full.Cache(0, 10);
  partial.Cache(0, 10);
  const std::string tail = "::GetCachedParameterVector() This function is not thread safe. Dont call!";
  ExpectThrowWithText<SynthesizerException>([&] { ranged.GetCachedParameterVector(0); },
                                            "ExclusiveParameterCache" + tail);
  ExpectThrowWithText<SynthesizerException>([&] { full.GetCachedParameterVector(0); },
                                            "ExclusiveFullParameterCache" + tail);
  ExpectThrowWithText<SynthesizerException>([&] { partial.GetCachedParameterVector(0); },
                                            "ExclusivePartialParameterCache" + tail);
}

TEST(ExclusiveParameterCacheTest, ReadersCopyCachedFramesWhileAFillReadsTheUpstream) {
  RampNode ramp(D, 1000);
  LatchNode node(ramp);
  ExclusiveParameterCache<double> cache(&node, D, 128);
  node.Release();
  ASSERT_EQ(cache.Cache(0, 20), 20u);
  node.Rearm();
  std::thread filler([&] { cache.Cache(10, 30); });
  node.WaitUntilEntered();
  // The fill holds the upstream; the kept frames [10, 20) are copied meanwhile.
  GeneratedParameters<double> out(10, D);
  EXPECT_EQ(cache.Get(10, 10, out, false), 10u);
  EXPECT_TRUE(HoldsRamp(out, 10, 10));
  EXPECT_EQ(cache.Get(0, 5, out, false), 0u);
  node.Release();
  filler.join();
  EXPECT_EQ(cache.GetCachedRange().begin, 10u);
  EXPECT_EQ(cache.GetCachedRange().end, 40u);

  ramp.AnswerSeeksWrongly();
  ExpectThrowWithText<SynthesizerException>([&] { cache.Get(35, 10, out, true); },
                                            "ExclusiveParameterCache::Get() Failed to seek.");
}

TEST(ExclusiveParameterCacheTest, AReaderThatDoesNotWaitFindsTheRangeFreeWhileTheFrameListGrows) {
  RampNode ramp(D, 1000);
  ExclusiveParameterCache<double> cache(&ramp, D, 128);
  // At each allocation of the filling thread, a reader on another thread tries the range as a block does, while the
  // filler waits for its answer.
  std::atomic<int> asked{0};
  std::atomic<int> answered{0};
  std::atomic<int> refused{0};
  std::atomic<bool> done{false};
  std::thread reader([&] {
    int seen = 0;
    while (!done.load()) {
      if (asked.load() == seen) {
        std::this_thread::yield();
        continue;
      }
      seen = asked.load();
      ParameterRange range;
      if (!cache.TryGetCachedRange(range)) refused.fetch_add(1);
      answered.store(seen);
    }
  });
  int allocations = 0;
  {
    const dwtest::AllocationHook hook([&] {
      ++allocations;
      const int ask = asked.fetch_add(1) + 1;
      while (answered.load() != ask) std::this_thread::yield();
    });
    // A window that moves on and grows, as a prefetcher's does ahead of its reader: the list grows several times.
    for (std::size_t frames = 10; frames <= 400; frames += 30) EXPECT_EQ(cache.Cache(frames / 2, frames), frames);
  }
  done.store(true);
  reader.join();
  EXPECT_GT(allocations, 0);
  EXPECT_EQ(refused.load(), 0);
}

// Runs on the pool until the test lets it finish, to keep the only worker busy.
class BlockingTask : public TaskManager::ITask {
 public:
  BlockingTask(std::promise<void>& started, std::shared_future<void> finish) : started_(started), finish_(finish) {}
  void SetTaskId(unsigned long long id) override { id_ = id; }
  unsigned long long GetTaskId() const override { return id_; }
  void Run() override {
    started_.set_value();
    finish_.wait();
  }

 private:
  std::promise<void>& started_;
  std::shared_future<void> finish_;
  unsigned long long id_ = 0;
};

// One of the three background workers over a latched upstream, with the call that starts its work.
struct Worker {
  std::unique_ptr<IAsyncGenerator> object;
  std::function<void()> start;     // queues one pass that reads the upstream
  std::function<bool()> read_now;  // reads ten frames in the caller's thread; true when they are right
};

struct WorkerKind {
  const char* name;
  std::function<Worker(LatchNode&, TaskManager&)> make;
};

const dwtest::FakeLabel& Label() {
  static const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {1000});
  return label;
}

template <typename C>
WorkerKind CacheKind(const char* name) {
  return {name, [](LatchNode& node, TaskManager& pool) {
            auto cache = std::make_unique<C>(node, D, &pool);
            C* raw = cache.get();
            auto out = std::make_shared<GeneratedParameters<double>>(10, D);
            return Worker{std::move(cache), [raw, out] { raw->Get(0, 10, *out, false); },
                          [raw, out] { return raw->Get(0, 10, *out, true) == 10 && HoldsRamp(*out, 0, 10); }};
          }};
}

const WorkerKind WORKER_KINDS[] = {
    {"prefetcher",
     [](LatchNode& node, TaskManager& pool) {
       auto prefetcher = std::make_unique<ParameterPrefetcher<double>>(node, &pool, D, 100);
       ParameterPrefetcher<double>* raw = prefetcher.get();
       EXPECT_TRUE(raw->Open(Label()));
       auto out = std::make_shared<GeneratedParameters<double>>(10, D);
       return Worker{std::move(prefetcher), [raw] { raw->Seek(20, std::ios_base::beg); },
                     [raw, out] { return raw->Read(10, *out) == 10 && HoldsRamp(*out, 20, 10); }};
     }},
    CacheKind<ExclusiveFullParameterCache<double>>("full cache"),
    CacheKind<ExclusivePartialParameterCache<double>>("partial cache"),
};

TEST(CancelTest, StopReturnsOnlyAfterARunningPassEnds) {
  for (const WorkerKind& kind : WORKER_KINDS) {
    SCOPED_TRACE(kind.name);
    RampNode ramp(D, 1000);
    LatchNode node(ramp);
    TaskManager pool;
    pool.Initialize(1);
    Worker worker = kind.make(node, pool);
    worker.start();
    node.WaitUntilEntered();
    std::atomic<bool> stopped{false};
    std::size_t reads_at_stop = 0;
    std::thread stopper([&] {
      worker.object->StopAsyncProcessing();
      reads_at_stop = node.FinishedReads();
      stopped = true;
    });
    EXPECT_FALSE(stopped);
    node.Release();
    stopper.join();
    // The held read had finished when Stop returned, and no pass read anything afterwards.
    EXPECT_GE(reads_at_stop, 1u);
    pool.Finalize();
    EXPECT_EQ(node.FinishedReads(), reads_at_stop);
  }
}

TEST(CancelTest, DestructionRemovesAQueuedPassAndWaitsForARunningOne) {
  for (const WorkerKind& kind : WORKER_KINDS) {
    SCOPED_TRACE(kind.name);
    RampNode ramp(D, 1000);
    LatchNode node(ramp);
    node.Release();
    TaskManager pool;
    pool.Initialize(1);
    {
      // Queued: the only worker is busy, so destruction must take the pass off the queue.
      std::promise<void> started;
      std::promise<void> finish;
      pool.AddTask(new BlockingTask(started, finish.get_future().share()));
      started.get_future().wait();
      Worker worker = kind.make(node, pool);
      worker.start();
      worker.object.reset();
      finish.set_value();
    }
    EXPECT_EQ(node.FinishedReads(), 0u);

    // Running: destruction waits for the held read.
    node.Rearm();
    Worker worker = kind.make(node, pool);
    worker.start();
    node.WaitUntilEntered();
    std::size_t reads_at_destruction = 0;
    std::thread destroyer([&] {
      worker.object.reset();
      reads_at_destruction = node.FinishedReads();
    });
    node.Release();
    destroyer.join();
    EXPECT_GE(reads_at_destruction, 1u);
    pool.Finalize();
    EXPECT_EQ(node.FinishedReads(), reads_at_destruction);
  }
}

TEST(CancelTest, APassWhoseUpstreamThrowsLeavesTheObjectCancellableAndUsable) {
  for (const WorkerKind& kind : WORKER_KINDS) {
    SCOPED_TRACE(kind.name);
    RampNode ramp(D, 1000);
    ramp.ThrowOnRead(1);
    LatchNode node(ramp);
    node.Release();
    TaskManager pool;
    pool.Initialize(1);
    Worker worker = kind.make(node, pool);
    worker.start();
    node.WaitForFinishedReads(1);
    worker.object->StopAsyncProcessing();
    pool.Finalize();
    EXPECT_EQ(pool.GetFailedTaskCount(), 1u);
    // With the pool stopped, the next request runs in the caller's thread.
    EXPECT_TRUE(worker.read_now());
    worker.object->StopAsyncProcessing();
  }
}

}  // namespace
}  // namespace dwsinger2
