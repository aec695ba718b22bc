/*
 * Checks a reader that serves frames out of a shared cache and gets the frames missing there from
 * an upstream node. A scripted ramp node logs its reads, seeks, opens and closes, so the tests can
 * tell cached frames from upstream ones. Opening, closing or destroying a reader empties the cache
 * it was given, even though the cache outlives it. The last test counts allocations during
 * single-frame reads of cached frames.
 */
#include "engine/parameters/dw_parameter_cache_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_parameter_cache.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "tests/support/dw_allocation_counter.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::NodeRead;
using dwtest::RampNode;

constexpr std::size_t D = 2;

TEST(ParameterCacheReaderTest, ReadsFromTheCacheAndFillsGapsFromItsUpstream) {
  RampNode node(D, 120);
  ParameterCache<double> cache(&node, D, 128);
  cache.Cache(100, 10);
  node.ClearLog();
  ParameterCacheReader<double> reader(cache, &node, "network output");
  EXPECT_EQ(reader.GetName(), "network output");

  EXPECT_EQ(reader.Seek(95, std::ios_base::beg), 95u);
  // The seek only moves the reader's own position; the upstream is left alone until a read finds a
  // gap.
  EXPECT_TRUE(node.Seeks().empty());
  GeneratedParameters<double> out(30, D);
  EXPECT_EQ(reader.Read(10, out), 10u);
  EXPECT_EQ(reader.GetPosition(), 105u);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(out.FrameParameterVector(i)[1], RampNode::Ramp(95 + i, 1));
  // Of frames 95 to 104 only 95 to 99 are missing from the cached range [100, 110), so the
  // upstream is asked for those 5 alone.
  EXPECT_EQ(node.Reads(), (std::vector<NodeRead>{{95, 5}}));

  // The upstream ends at 120, so from 105 a request for 30 frames yields 15. At the end itself a
  // read returns 0 and does not throw.
  EXPECT_EQ(reader.Read(30, out), 15u);
  EXPECT_EQ(out.FrameParameterVector(14)[0], RampNode::Ramp(119, 0));
  EXPECT_EQ(reader.GetPosition(), 120u);
  EXPECT_EQ(reader.Read(1, out), 0u);
  EXPECT_THROW(reader.Seek(0, std::ios_base::end), SynthesizerException);
}

TEST(ParameterCacheReaderTest, OpenAndCloseOfEitherReaderReleaseTheSharedCache) {
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {10});
  RampNode node(D, 1000);
  ParameterCache<double> cache(&node, D, 128);
  ParameterCacheReader<double> with_source(cache, &node);
  ParameterCacheReader<double> without_source(cache, nullptr);

  struct Case { const char* name; ParameterCacheReader<double>& reader; bool open; };
  const Case cases[] = {
      {"open with source", with_source, true},
      {"open without source", without_source, true},
      {"close with source", with_source, false},
      {"close without source", without_source, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case emptied the cache, so it is filled again for the release to be visible.
    cache.Cache(0, 50);
    c.reader.Seek(10, std::ios_base::beg);
    if (c.open) {
      EXPECT_TRUE(c.reader.Open(label));
    } else {
      c.reader.Close();
    }
    EXPECT_EQ(c.reader.GetPosition(), 0u);
    EXPECT_EQ(cache.GetEndIndexOfCachedRange(), 0u);
  }
  // Only the reader with a source forwarded its Open and Close.
  EXPECT_EQ(node.Opens(), 1u);
  // The counts run over the four cases, two of which went through the reader without a source.
  EXPECT_EQ(node.Closes(), 1u);

  node.RefuseOpen();
  EXPECT_FALSE(with_source.Open(label));
}

TEST(ParameterCacheReaderTest, DestructionReleasesTheCache) {
  RampNode node(D, 1000);
  ParameterCache<double> cache(&node, D, 128);
  {
    ParameterCacheReader<double> reader(cache, &node);
    // Filled after the reader is constructed, so that only its destructor can have emptied the
    // cache.
    cache.Cache(0, 50);
  }
  EXPECT_EQ(cache.GetEndIndexOfCachedRange(), 0u);
  EXPECT_EQ(cache.GetCachedParameterVector(10), nullptr);
}

TEST(ParameterCacheReaderTest, SteadyReadsOfAFilledCacheAllocateNothing) {
  RampNode node(60, 5000);
  ParameterCache<double> cache(&node, 60, 128);
  ParameterCacheReader<double> reader(cache, &node);
  ASSERT_EQ(cache.Cache(0, 2200), 2200u);
  GeneratedParameters<double> out(1, 60);
  // Reads frame 0 before counting starts, so the 2000 counted reads cover frames 1 to 2000, inside
  // the 2200 cached ones.
  reader.Read(1, out);

  dwtest::AllocationCounter counter;
  for (std::size_t i = 0; i < 2000; ++i) ASSERT_EQ(reader.Read(1, out), 1u);
  EXPECT_EQ(counter.Calls(), 0u);
  EXPECT_EQ(out.FrameParameterVector(0)[59], RampNode::Ramp(2000, 59));
}

}  // namespace
}  // namespace dwsinger2
