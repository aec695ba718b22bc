/*
 * Checks which reads a PastParameterCache answers from the frames it has kept and which ones it
 * passes to its upstream. A fixture puts the cache on a scripted ramp whose values follow from
 * frame and element, so a read shows by its values that it delivered the right frames. The tests
 * seek and read, then compare the upstream's log of reads and the range the cache still holds. The
 * log accumulates, so a test that judges a single read clears it just before.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_past_parameter_cache.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::ExpectThrowWithText;
using dwtest::FakeLabel;
using dwtest::NodeRead;
using dwtest::RampNode;

// Members are built in declaration order, so upstream has to stay above the cache that refers to
// it. Frame f holds {1000 f, 1000 f + 1}, so frame 2 is {2000, 2001}.
struct Fixture {
  RampNode upstream{2, 1000};
  PastParameterCache<double> cache{upstream, 2, 4};
  FakeLabel label = FakeLabel::FromPhonemes({"a"}, {1000});

  explicit Fixture(std::size_t look_back) {
    // The number of frames kept behind the end of the last read: with 6, a read ending at 20
    // leaves frames 14 to 19.
    cache.look_back = look_back;
    EXPECT_TRUE(cache.Open(label));
  }

  // Reads at a position and checks the values the ramp has there.
  void ReadAt(std::size_t start, std::size_t count, std::size_t expected_count) {
    cache.Seek(static_cast<int>(start), std::ios_base::beg);
    GeneratedParameters<double> frames(count, 2);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(cache.Read(count, frames), expected_count);
    for (std::size_t i = 0; i < expected_count; ++i)
      for (std::size_t d = 0; d < 2; ++d) ASSERT_EQ(frames.FrameParameterVector(i)[d], RampNode::Ramp(start + i, d));
    EXPECT_EQ(cache.GetPosition(), start + expected_count);
  }

  // The frames holding a vector among [0, 40), as a range, checked to be contiguous.
  std::pair<std::size_t, std::size_t> Held() const {
    std::vector<std::size_t> held;
    // The scan stops at 40, so this is of use only after reads that end by then.
    for (std::size_t f = 0; f < 40; ++f)
      if (cache.FrameParameterVector(f) != nullptr) {
        held.push_back(f);
        EXPECT_EQ(cache.FrameParameterVector(f)[1], RampNode::Ramp(f, 1));
      }
    if (held.empty()) return {0, 0};
    EXPECT_EQ(held.back() - held.front() + 1, held.size());
    EXPECT_EQ(cache.GetFirstCachedFrame(), held.front());
    EXPECT_EQ(cache.GetEndOfCachedFrames(), held.back() + 1);
    return {held.front(), held.back() + 1};
  }
};

using Range = std::pair<std::size_t, std::size_t>;

TEST(PastParameterCache, KeepsTheLatestFramesAndServesThemAgain) {
  {
    SCOPED_TRACE("read inside the kept range");
    Fixture fixture(6);
    fixture.ReadAt(0, 20, 20);
    EXPECT_EQ(fixture.Held(), Range(14, 20));
    fixture.upstream.ClearLog();
    fixture.ReadAt(16, 3, 3);
    EXPECT_TRUE(fixture.upstream.Reads().empty());
    // The end follows the last read back from 20 to 19. The start stays at 14, because frame 13
    // (19 - 6) was already dropped.
    EXPECT_EQ(fixture.Held(), Range(14, 19));
  }
  {
    SCOPED_TRACE("read continuing the kept range");
    Fixture fixture(6);
    fixture.ReadAt(0, 20, 20);
    fixture.upstream.ClearLog();
    fixture.ReadAt(18, 5, 5);
    // Frames 18 and 19 come from the cache, so the upstream is asked only from 20 on.
    EXPECT_EQ(fixture.upstream.Reads(), (std::vector<NodeRead>{{20, 3}}));
    EXPECT_EQ(fixture.Held(), Range(17, 23));
  }
  {
    SCOPED_TRACE("read before the kept range");
    Fixture fixture(6);
    fixture.ReadAt(0, 20, 20);
    fixture.upstream.ClearLog();
    fixture.ReadAt(5, 3, 3);
    EXPECT_EQ(fixture.upstream.Reads(), (std::vector<NodeRead>{{5, 3}}));
    // Frames 5 to 7 do not join up with 14 to 19, so the old range is given up and the held range
    // stays contiguous.
    EXPECT_EQ(fixture.Held(), Range(5, 8));
  }
  {
    SCOPED_TRACE("no look-back");
    Fixture fixture(0);
    fixture.ReadAt(0, 10, 10);
    fixture.ReadAt(5, 3, 3);
    // Frames 5 to 7 were part of the first read, yet with nothing kept they are fetched again.
    EXPECT_EQ(fixture.upstream.Reads(), (std::vector<NodeRead>{{0, 10}, {5, 3}}));
    EXPECT_EQ(fixture.Held(), Range(0, 0));
  }
}

TEST(PastParameterCache, SlidingReadsKeepRightValuesAsTheListRebases) {
  Fixture fixture(6);
  for (std::size_t start = 0; start < 900; start += 3) {
    fixture.ReadAt(start, 7, 7);
    // For start 3 the read covers 3 to 9 and leaves 4 to 9, since 10 - 6 = 4.
    ASSERT_EQ(fixture.cache.GetFirstCachedFrame(), start + 1);
    ASSERT_EQ(fixture.cache.GetEndOfCachedFrames(), start + 7);
  }
  // After the first read only the three newest frames of each read come from the upstream.
  EXPECT_EQ(fixture.upstream.Reads()[1], (NodeRead{7, 3}));
}

TEST(PastParameterCache, ReleaseAndTheUpstreamsEnd) {
  Fixture fixture(6);
  fixture.ReadAt(990, 20, 10);
  EXPECT_EQ(fixture.cache.GetFirstCachedFrame(), 994u);
  // Nothing more upstream: the cached frames are served and the range stays.
  fixture.ReadAt(996, 10, 4);
  EXPECT_EQ(fixture.cache.GetFirstCachedFrame(), 994u);
  EXPECT_EQ(fixture.cache.GetEndOfCachedFrames(), 1000u);

  fixture.cache.ReleaseCache();
  EXPECT_EQ(fixture.cache.FrameParameterVector(995), nullptr);
  fixture.upstream.ClearLog();
  fixture.ReadAt(995, 2, 2);
  EXPECT_EQ(fixture.upstream.Reads(), (std::vector<NodeRead>{{995, 2}}));

  GeneratedParameters<double> wide(2, 3);
  ExpectThrowWithText<SynthesizerException>([&] { fixture.cache.Read(2, wide); },
                                            "PastParameterCache() Parameter vector length is not expected.");
  fixture.upstream.AnswerSeeksWrongly();
  // Frame 0 is not cached, so the next read needs the upstream. The wrong answer surfaces in Read,
  // not in this Seek.
  fixture.cache.Seek(0, std::ios_base::beg);
  GeneratedParameters<double> frames(2, 2);
  ExpectThrowWithText<SynthesizerException>([&] { fixture.cache.Read(2, frames); },
                                            "PastParameterCache::Read() Failed to seek. Seeked offset is not expected.");
  fixture.cache.Close();
  EXPECT_EQ(fixture.upstream.Closes(), 1u);
  EXPECT_EQ(fixture.cache.GetPosition(), 0u);
}

}  // namespace
}  // namespace dwsinger2
