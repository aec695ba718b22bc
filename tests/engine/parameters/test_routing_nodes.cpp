/*
 * Checks nodes that leave the values themselves alone and just count frames, shift, join or cut
 * dimensions. The upstream RampNode writes 1000 * frame + dimension, so a value read at the end
 * tells which frame and dimension it came from. RampNode also records its opens, reads, seeks and
 * closes, which shows how a node drives its upstream. The position controller has no upstream and
 * takes its length from the timing.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_parameter_access_controller.h"
#include "engine/parameters/dw_parameter_concatenator.h"
#include "engine/parameters/dw_parameter_slicer.h"
#include "engine/parameters/dw_position_controller.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_timing_getter.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

// Built on the first call and kept until the program ends, so a node may hold on to it after
// Open().
const dwtest::FakeLabel& Label() {
  static const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"sil", "a"}, {30, 50});
  return label;
}

TEST(PositionControllerTest, CountsTheFramesOfTheUtteranceWithoutWriting) {
  dwtest::FakeTimingGetter timing({{10, 20}, {5, 15}});  // phonemes of 30 and 20 frames
  PositionController<double> controller(timing);
  EXPECT_THROW(controller.Seek(0, std::ios_base::beg), SynthesizerException);
  EXPECT_THROW(controller.GetPosition(), SynthesizerException);
  ASSERT_TRUE(controller.Open(Label()));

  GeneratedParameters<double> untouched(1, 1);
  // A mark to show that the buffer stays untouched. The reads below ask for far more than its one
  // frame, which works because nothing is written.
  untouched.FrameParameterVector(0)[0] = 42;
  EXPECT_EQ(controller.Read(0, untouched), 0u);
  EXPECT_EQ(controller.Read(10, untouched), 10u);
  EXPECT_EQ(controller.GetPosition(), 10u);
  // 50 frames less the 10 already read leaves 40; the next read then returns 0 instead of
  // throwing.
  EXPECT_EQ(controller.Read(100, untouched), 40u);
  EXPECT_EQ(controller.GetPosition(), 50u);
  EXPECT_EQ(controller.Read(1, untouched), 0u);
  EXPECT_EQ(untouched.FrameParameterVector(0)[0], 42);

  EXPECT_EQ(controller.Seek(25, std::ios_base::beg), 25u);
  EXPECT_EQ(controller.Read(10, untouched), 10u);  // across the phoneme boundary
  controller.Close();
  EXPECT_THROW(controller.GetPosition(), SynthesizerException);
}

// The two upstream values land in dimensions 3 and 4 of a five-wide frame, and what stands before
// them is kept.
TEST(ParameterAccessControllerTest, LetsTheUpstreamWriteBehindTheBeginDimension) {
  dwtest::RampNode upstream(2, 10);
  ParameterAccessController<double> controller(upstream, 3);
  ASSERT_TRUE(controller.Open(Label()));
  GeneratedParameters<double> out(2, 5);
  out.FrameParameterVector(1)[2] = -1;
  EXPECT_EQ(controller.Read(2, out), 2u);
  EXPECT_EQ(out.FrameParameterVector(1)[2], -1);
  EXPECT_EQ(out.FrameParameterVector(1)[3], 1000);
  EXPECT_EQ(out.FrameParameterVector(1)[4], 1001);

  // Three dimensions leave no room for upstream values that start at 3.
  GeneratedParameters<double> narrow(1, 3);
  EXPECT_THROW(controller.Read(1, narrow), SynthesizerException);
}

// `first` could deliver ten frames but `second` ends after five. Both must then be set to frame 5,
// or the next read would join frames that do not belong together.
TEST(ParameterConcatenatorTest, JoinsStreamsAndRealignsThemAfterAShortRead) {
  dwtest::RampNode first(2, 100);
  dwtest::RampNode second(3, 5);
  dwtest::RampNode unused(4, 100);
  ParameterConcatenator<double> concatenator;
  EXPECT_THROW(concatenator.Open(Label()), std::logic_error);
  EXPECT_THROW(concatenator.GetPosition(), std::logic_error);
  EXPECT_THROW(concatenator.PushBackGenerator(nullptr, 1), std::invalid_argument);
  // A width of 0 takes no columns, so 2 + 3 fill the output. Such a generator is still opened and
  // closed, but not read or sought.
  concatenator.PushBackGenerator(&unused, 0);
  concatenator.PushBackGenerator(&first, 2);
  concatenator.PushBackGenerator(&second, 3);
  ASSERT_TRUE(concatenator.Open(Label()));

  GeneratedParameters<double> out(10, 5);
  EXPECT_EQ(concatenator.Read(10, out), 5u);
  EXPECT_EQ(out.FrameParameterVector(4)[1], 4001);
  // Column 2 is dimension 0 of `second`, hence 4000 again and not 4002.
  EXPECT_EQ(out.FrameParameterVector(4)[2], 4000);
  EXPECT_EQ(out.FrameParameterVector(4)[4], 4002);
  EXPECT_EQ(first.GetPosition(), 5u);
  EXPECT_EQ(second.GetPosition(), 5u);
  EXPECT_EQ(first.Seeks(), (std::vector<std::size_t>{5}));
  EXPECT_EQ(second.Seeks(), (std::vector<std::size_t>{5}));
  EXPECT_EQ(concatenator.GetPosition(), 5u);

  EXPECT_EQ(unused.Opens(), 1u);
  EXPECT_TRUE(unused.Reads().empty());
  EXPECT_TRUE(unused.Seeks().empty());
  concatenator.Close();
  EXPECT_EQ(unused.Closes(), 1u);
}

TEST(ParameterConcatenatorTest, SeeksEveryGeneratorToWhereTheLaterOnesCanStand) {
  dwtest::RampNode first(1, 100);
  dwtest::RampNode second(1, 100);
  // Makes `second` answer 8 when asked for 7. The concatenator then moves `first` to 8 as well and
  // returns the position that both share.
  second.AnswerSeeksWrongly();
  ParameterConcatenator<double> concatenator;
  concatenator.PushBackGenerator(&first, 1);
  concatenator.PushBackGenerator(&second, 1);
  ASSERT_TRUE(concatenator.Open(Label()));
  EXPECT_EQ(concatenator.Seek(7, std::ios_base::beg), 8u);
  EXPECT_EQ(first.Seeks(), (std::vector<std::size_t>{7, 8}));

  // Generators are opened in the order they were added, and the first refusal ends it, so `after`
  // is not touched.
  dwtest::RampNode refusing(1, 100);
  refusing.RefuseOpen();
  dwtest::RampNode after(1, 100);
  ParameterConcatenator<double> stopping;
  stopping.PushBackGenerator(&refusing, 1);
  stopping.PushBackGenerator(&after, 1);
  EXPECT_FALSE(stopping.Open(Label()));
  EXPECT_EQ(after.Opens(), 0u);
}

TEST(ParameterSlicerTest, PassesARangeOfDimensions) {
  dwtest::RampNode upstream(8, 3);
  ParameterSlicer<double> slicer(upstream, 8);
  // 6 + 3 = 9 goes past the eight upstream dimensions; 6 + 2 just fits.
  EXPECT_THROW(slicer.Set(6, 3), SynthesizerException);
  slicer.Set(6, 2);
  ASSERT_TRUE(slicer.Open(Label()));
  GeneratedParameters<double> out(5, 2);
  // The output has room for five frames, but the upstream ends after three.
  EXPECT_EQ(slicer.Read(5, out), 3u);
  EXPECT_EQ(out.FrameParameterVector(2)[0], 2006);
  EXPECT_EQ(out.FrameParameterVector(2)[1], 2007);

  GeneratedParameters<double> narrow(1, 1);
  EXPECT_THROW(slicer.Read(1, narrow), SynthesizerException);
}

}  // namespace
}  // namespace dwsinger2
