/*
 * Tests the two frame caches that sit in front of an upstream node, and the pool their vectors are
 * modelled on. The caches keep one contiguous range of frames; the tests call Cache(), Recache()
 * or Get(), then compare the range, the values and the upstream's log of seeks and reads. Typed
 * tests run on both caches, while the tests of buffer addresses, rebasing and failure handling use
 * ParameterCache only. Allocation counts show that returning buffers and steady sliding do not
 * touch the heap.
 */
#include "engine/parameters/dw_parameter_cache.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/parameters/dw_exclusive_parameter_cache.h"
#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_parameter_vector_pool.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "tests/support/dw_allocation_counter.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::NodeRead;
using dwtest::RampNode;
using Range = std::pair<std::size_t, std::size_t>;

constexpr std::size_t D = 3;

Range CachedRange(const IRangedParameterCache<double>& cache) {
  // The range is half open, [begin, end), and an empty cache reports (0, 0).
  return {cache.GetBeginIndexOfCachedRange(), cache.GetEndIndexOfCachedRange()};
}

// Every frame inside the cached range holds the upstream's values, as a copy without filling
// reads it; every other frame is not cached.
void ExpectCacheCopies(IRangedParameterCache<double>& cache, const RampNode& node, std::size_t last_frame) {
  const Range range = CachedRange(cache);
  GeneratedParameters<double> out(1, D);
  for (std::size_t f = 0; f <= last_frame; ++f) {
    const bool cached = f >= range.first && f < range.second;
    // Asking for one frame without filling shows whether exactly that frame is held, and causes no
    // upstream read that would disturb the log.
    ASSERT_EQ(cache.Get(f, 1, out, false), cached ? 1u : 0u) << "frame " << f;
    if (!cached) continue;
    for (std::size_t d = 0; d < D; ++d) EXPECT_EQ(out.FrameParameterVector(0)[d], node.Value(f, d)) << "frame " << f;
  }
}

// Both frame caches keep one contiguous range and read only the frames they do not hold.
template <typename Cache>
class FrameCacheTest : public testing::Test {};

using FrameCaches = testing::Types<ParameterCache<double>, ExclusiveParameterCache<double>>;
TYPED_TEST_SUITE(FrameCacheTest, FrameCaches);

// Every frame inside the cached range holds the upstream's values; every other frame has no buffer.
void ExpectCacheHolds(const ParameterCache<double>& cache, const RampNode& node, std::size_t last_frame) {
  const Range range = CachedRange(cache);
  for (std::size_t f = 0; f <= last_frame; ++f) {
    // This checks the stored vectors themselves, so it also catches a stale buffer left reachable
    // outside the range.
    const double* vector = cache.GetCachedParameterVector(f);
    if (f < range.first || f >= range.second) {
      EXPECT_EQ(vector, nullptr) << "frame " << f;
      continue;
    }
    ASSERT_NE(vector, nullptr) << "frame " << f;
    for (std::size_t d = 0; d < D; ++d) EXPECT_EQ(vector[d], node.Value(f, d)) << "frame " << f;
  }
}

std::vector<double> Column0(const GeneratedParameters<double>& frames, std::size_t count) {
  std::vector<double> values;
  for (std::size_t i = 0; i < count; ++i) values.push_back(frames.FrameParameterVector(i)[0]);
  return values;
}

std::vector<double> RampColumn0(std::size_t first, std::size_t count) {
  std::vector<double> values;
  for (std::size_t f = first; f < first + count; ++f) values.push_back(RampNode::Ramp(f, 0));
  return values;
}

TEST(ParameterVectorPoolTest, HandsOutAFreshBlockFromItsLastRowAndRecyclesBuffers) {
  // A block has four rows, handed out from the last to the first. Four different rows are popped
  // below, so the first lies 3 * D = 9 values before the last.
  ParameterVectorPool<double> pool(D, 4);
  double* last = pool.Pop();
  double* third = pool.Pop();
  EXPECT_EQ(third + D, last);
  EXPECT_EQ(last[D - 1], 0.0);
  last[0] = 5;
  pool.Push(last);
  EXPECT_EQ(pool.Pop(), last);
  // A recycled buffer comes back before the remaining fresh rows and keeps its old content; only
  // fresh rows are zero.
  EXPECT_EQ(last[0], 5.0);
  pool.Pop();
  double* first = pool.Pop();
  EXPECT_EQ(first + 3 * D, last);
  // The block is used up: the next buffer comes from a new one.
  double* next = pool.Pop();
  // std::less gives a total order even for pointers into different arrays, where a plain < would
  // be unspecified.
  EXPECT_TRUE(std::less<>()(next, first) || std::less<>()(last, next));
}

// Dropping a cache on a real-time thread returns every buffer at once: the free list has room for them all.
TEST(ParameterVectorPoolTest, ReturningEveryBufferAllocatesNothing) {
  ParameterVectorPool<double> pool(D, 4);
  std::vector<double*> buffers;
  // Nine buffers need three blocks of four rows, so the test covers returns into more than one
  // block.
  for (int i = 0; i < 9; ++i) buffers.push_back(pool.Pop());
  dwtest::AllocationCounter counter;
  for (double* buffer : buffers) pool.Push(buffer);
  EXPECT_EQ(counter.Calls(), 0u);
}

TEST(ParameterVectorPoolTest, RefusesEmptyBuffersOrBlocks) {
  // A width of zero is refused, and so is a block of zero rows on the next line.
  EXPECT_THROW(ParameterVectorPool<double>(0, 128), std::invalid_argument);
  EXPECT_THROW(ParameterVectorPool<double>(D, 0), std::invalid_argument);
}

TYPED_TEST(FrameCacheTest, ReadsOnlyTheFramesItDoesNotHold) {
  struct Case {
    const char* name;
    std::size_t upstream_end;
    std::vector<Range> before;      // Cache calls before the one observed
    // Set after the preparing calls, which are therefore not limited by it.
    std::optional<std::size_t> cap;  // frames per upstream read during the observed call
    Range call;
    std::size_t returned;
    Range range;
    // Holds the count asked for, even when the upstream serves fewer frames.
    std::vector<NodeRead> reads;
    // The exclusive cache answers a request inside its range at once, keeping the whole range.
    std::optional<Range> exclusive_range = {};
  };
  // With [100, 110) cached and three frames per read, a request for [90, 110) gets only 90 to 92.
  // Frames 93 to 99 are missing, so the kept frames can't be joined on and are dropped. At the
  // back, a request for [105, 125) keeps 105 to 109 and adds 110 to 112, which gives 8 frames. A
  // request for no frames empties the cache.
  const Case cases[] = {
      {"empty cache", 1000, {}, {}, {100, 50}, 50, {100, 150}, {{100, 50}}},
      {"forward", 1000, {{100, 50}}, {}, {120, 50}, 50, {120, 170}, {{150, 20}}},
      {"backward", 1000, {{100, 50}}, {}, {90, 20}, 20, {90, 110}, {{90, 10}}},
      {"both sides", 1000, {{100, 10}}, {}, {95, 20}, 20, {95, 115}, {{95, 5}, {110, 5}}},
      {"inside", 1000, {{100, 50}}, {}, {110, 10}, 10, {110, 120}, {}, Range{100, 150}},
      {"disjoint", 1000, {{100, 50}}, {}, {300, 10}, 10, {300, 310}, {{300, 10}}},
      {"upstream ends", 130, {}, {}, {100, 50}, 30, {100, 130}, {{100, 50}}},
      {"starts past the end", 130, {}, {}, {140, 5}, 0, {0, 0}, {{140, 5}}},
      {"short front gap drops the kept frames", 1000, {{100, 10}}, 3, {90, 20}, 3, {90, 93}, {{90, 10}}},
      {"short back gap", 1000, {{100, 10}}, 3, {105, 20}, 8, {105, 113}, {{110, 15}}},
      {"nothing asked", 1000, {{100, 50}}, {}, {120, 0}, 0, {0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RampNode node(D, c.upstream_end);
    TypeParam cache(&node, D, 128);
    for (const Range& call : c.before) cache.Cache(call.first, call.second);
    // Removes the reads of the preparing calls, so that the log shows only the observed one.
    node.ClearLog();
    if (c.cap) node.MaxPerRead(*c.cap);

    EXPECT_EQ(cache.Cache(c.call.first, c.call.second), c.returned);
    const bool exclusive = std::is_same_v<TypeParam, ExclusiveParameterCache<double>>;
    EXPECT_EQ(CachedRange(cache), exclusive && c.exclusive_range ? *c.exclusive_range : c.range);
    EXPECT_EQ(node.Reads(), c.reads);
    std::vector<std::size_t> seeks;
    // One seek to the start of the gap is expected before each read, and no others.
    for (const NodeRead& read : c.reads) seeks.push_back(read.start);
    EXPECT_EQ(node.Seeks(), seeks);
    ExpectCacheCopies(cache, node, 400);
  }
}

TEST(ParameterCacheTest, KeptFramesKeepTheirBuffers) {
  RampNode node(D, 1000);
  ParameterCache<double> cache(&node, D, 128);
  cache.Cache(100, 50);
  const double* frame_120 = cache.GetCachedParameterVector(120);
  cache.Cache(90, 40);
  EXPECT_EQ(cache.GetCachedParameterVector(120), frame_120);
  // The new range of 300 frames is larger than one block of 128 rows, yet frame 120 must stay at
  // its address while the list around it grows.
  cache.Cache(120, 300);
  EXPECT_EQ(cache.GetCachedParameterVector(120), frame_120);
  ExpectCacheHolds(cache, node, 500);
}

TYPED_TEST(FrameCacheTest, GetCopiesCachedFramesAndFillsTheRestFromTheUpstream) {
  RampNode node(D, 155);
  TypeParam cache(&node, D, 128);
  cache.Cache(100, 50);
  node.ClearLog();
  GeneratedParameters<double> out(20, D);

  // Frames 100 to 104 are cached, but the answer is 0: without filling, the copy stops at the
  // first frame that is not held.
  EXPECT_EQ(cache.Get(95, 10, out, false), 0u);
  EXPECT_EQ(cache.Get(140, 20, out, false), 10u);
  EXPECT_EQ(Column0(out, 10), RampColumn0(140, 10));
  EXPECT_TRUE(node.Reads().empty());

  // Five frames are read from the upstream and the other five copied from the cache, in frame
  // order.
  EXPECT_EQ(cache.Get(95, 10, out, true), 10u);
  EXPECT_EQ(Column0(out, 10), RampColumn0(95, 10));
  EXPECT_EQ(node.Reads(), (std::vector<NodeRead>{{95, 5}}));
  EXPECT_EQ(out.FrameParameterVector(9)[2], RampNode::Ramp(104, 2));

  // Past the cached range the upstream fills frame 10 on, and ends at frame 155.
  node.ClearLog();
  // Ten frames come from the cache and five more, 150 to 154, from the upstream before it ends.
  EXPECT_EQ(cache.Get(140, 20, out, true), 15u);
  EXPECT_EQ(Column0(out, 15), RampColumn0(140, 15));
  EXPECT_EQ(node.Reads(), (std::vector<NodeRead>{{150, 10}}));

  // Frames that Get() fetched to fill the output are not added to the cache.
  EXPECT_EQ(CachedRange(cache), Range(100, 150));
  EXPECT_EQ(cache.Get(95, 0, out, true), 0u);
  ExpectCacheCopies(cache, node, 200);
}

TEST(ParameterCacheTest, WrongSeekAnswerThrowsAndKeepsTheTrimmedRange) {
  RampNode node(D, 1000);
  ParameterCache<double> cache(&node, D, 128);
  cache.Cache(100, 50);
  // From here on a seek reports a position other than the one asked for.
  node.AnswerSeeksWrongly();
  try {
    cache.Cache(120, 50);
    ADD_FAILURE() << "no exception";
  } catch (const SynthesizerException& e) {
    EXPECT_STREQ(e.what(), "ParameterCache::CacheTargetRange() Failed to seek.");
  }
  // The range was cut to the frames shared with the request before the seek failed; these stay
  // usable, and the new ones are not counted.
  EXPECT_EQ(CachedRange(cache), Range(120, 150));
  ExpectCacheHolds(cache, node, 200);

  GeneratedParameters<double> out(10, D);
  try {
    // Frames 145 to 149 are cached, so the failing seek is the one for frame 150.
    cache.Get(145, 10, out, true);
    ADD_FAILURE() << "no exception";
  } catch (const SynthesizerException& e) {
    EXPECT_STREQ(e.what(), "ParameterCache::Get() Failed to seek.");
  }
}

TEST(ParameterCacheTest, FailedUpstreamReadReturnsItsBuffers) {
  struct Case { const char* name; bool recache; Range range; };
  const Case cases[] = {
      // The gap's buffers go back; the kept frames stay cached.
      {"cache", false, {120, 150}},
      // The kept frames may have been overwritten, so nothing stays cached.
      {"recache", true, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RampNode node(D, 1000);
    // The first read, made by Cache(100, 50), succeeds; the second, inside the observed call,
    // throws.
    node.ThrowOnRead(2);
    ParameterCache<double> cache(&node, D, 128);
    cache.Cache(100, 50);
    EXPECT_THROW(c.recache ? cache.Recache(120, 50) : cache.Cache(120, 50), SynthesizerException);
    EXPECT_EQ(CachedRange(cache), c.range);
    ExpectCacheHolds(cache, node, 200);
    // The cache must be usable after the exception; this call completes [120, 170) with correct
    // values.
    EXPECT_EQ(cache.Cache(120, 50), 50u);
    ExpectCacheHolds(cache, node, 200);
  }
}

TEST(ParameterCacheTest, RecacheRereadsTheWholeRangeIntoTheSameBuffers) {
  double offset = 0;
  // The offset is captured by reference, so changing it later changes what the node returns for
  // frames already cached.
  RampNode node(D, 1000, [&offset](std::size_t f, std::size_t d) { return RampNode::Ramp(f, d) + offset; });
  ParameterCache<double> cache(&node, D, 128);
  cache.Cache(100, 50);
  const double* frame_130 = cache.GetCachedParameterVector(130);
  offset = 0.25;
  node.ClearLog();

  EXPECT_EQ(cache.Recache(120, 50), 50u);
  // The kept frames 120 to 149 are read again too, whereas Cache() would ask only for 150 to 169.
  EXPECT_EQ(node.Reads(), (std::vector<NodeRead>{{120, 50}}));
  EXPECT_EQ(CachedRange(cache), Range(120, 170));
  EXPECT_EQ(cache.GetCachedParameterVector(130), frame_130);
  // The address is unchanged but the content is new. The sum 130000 + 0.25 is exact in binary, so
  // plain equality works.
  EXPECT_EQ(cache.GetCachedParameterVector(130)[0], 130000.25);
  EXPECT_EQ(cache.GetCachedParameterVector(169)[0], 169000.25);
  EXPECT_EQ(cache.GetCachedParameterVector(119), nullptr);
}

TEST(ParameterCacheTest, SlidingWindowRebasesOnlyPastTheLeadingSlotLimit) {
  RampNode node(D, 100000);
  ParameterCache<double> cache(&node, D, 128);
  std::vector<std::size_t> rebased_at;
  std::size_t origin = 0;
  for (std::size_t p = 0; p < 800; ++p) {
    // Frame p + 8 was the last one in the previous window and is also in the next, so its address
    // must survive even a step that rebases.
    const double* kept = p > 0 ? cache.GetCachedParameterVector(p + 8) : nullptr;
    ASSERT_EQ(cache.Cache(p, 10), 10u);
    if (kept != nullptr) {
      ASSERT_EQ(cache.GetCachedParameterVector(p + 8), kept) << p;
    }
    ASSERT_EQ(cache.GetCachedParameterVector(p + 9)[1], RampNode::Ramp(p + 9, 1));
    if (cache.GetFrameListOrigin() != origin) {
      origin = cache.GetFrameListOrigin();
      rebased_at.push_back(p);
    }
  }
  // The origin stays put while the window moves up to 256 frames past it, and moves to the window
  // start at 257. From there the next rebases follow at 514 and 771.
  EXPECT_EQ(rebased_at, (std::vector<std::size_t>{257, 514, 771}));
  ExpectCacheHolds(cache, node, 900);

  // Stepping back before the origin rebases at once.
  cache.Cache(700, 10);
  // The last origin was 771, so frame 700 lies before it and can't be reached by an offset from
  // it.
  EXPECT_EQ(cache.GetFrameListOrigin(), 700u);
  ExpectCacheHolds(cache, node, 900);
}

TEST(ParameterCacheTest, SteadySlidingAllocatesNothingAndReleaseFreesTheBlocks) {
  RampNode node(60, 100000);
  ParameterCache<double> cache(&node, 60, 128);
  for (std::size_t p = 0; p < 600; ++p) cache.Cache(p, 10);
  // The 600 steps before this let the cache reach its steady size. The log gets its room here, so
  // that its own growth is not counted as an allocation below.
  node.ReserveLog(4000).ClearLog();

  dwtest::AllocationCounter counter;
  double sum = 0;
  for (std::size_t p = 600; p < 2600; ++p) {
    cache.Cache(p, 10);
    sum += cache.GetCachedParameterVector(p + 5)[7];
  }
  EXPECT_EQ(counter.Calls(), 0u);
  EXPECT_GT(sum, 0);

  cache.ReleaseCache();
  EXPECT_EQ(CachedRange(cache), Range(0, 0));
  // Frame 2599 opened the last window, so it was held until the release.
  EXPECT_EQ(cache.GetCachedParameterVector(2599), nullptr);
  // The blocks are gone: caching again needs a new one.
  counter.Reset();
  cache.Cache(2600, 10);
  // One block of 128 rows with 60 values takes 61440 bytes with eight-byte doubles, so a smaller
  // count would mean that the old block had been kept.
  EXPECT_GE(counter.Bytes(), 128u * 60 * sizeof(double));
}

TEST(ParameterCacheTest, GetRefusesWiderOutputThanTheCachedVectors) {
  RampNode node(D, 1000);
  ParameterCache<double> cache(&node, D, 128);
  cache.Cache(0, 10);
  // The output is one value wider than the cached vectors, so filling its row would read past the
  // end of a buffer. The call throws although frame 0 is cached.
  GeneratedParameters<double> out(1, D + 1);
  EXPECT_THROW(cache.Get(0, 1, out, false), std::invalid_argument);
}

}  // namespace
}  // namespace dwsinger2
