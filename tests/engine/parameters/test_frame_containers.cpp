/*
 * Checks the row mapping of three frame containers: one that puts side rows around a centre block
 * held elsewhere, one that exposes a rectangular window of another container, and one that can
 * change its shape. The tests write through one object and look at the memory behind it, so a
 * wrong offset shows up as a misplaced value or an unequal pointer.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_parameter_accessor.h"
#include "engine/parameters/dw_parameters_with_side_buffer.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"

namespace dwsinger2 {
namespace {

TEST(ParametersWithSideBufferTest, MapsSideRowsAroundTheCentre) {
  GeneratedParameters<double> centre(3, 2);
  ParametersWithSideBuffer frames(2);
  frames.SetSideBlockSizes(2, 2);
  // Rows 0 and 1 now precede the centre, rows 2 to 4 are centre frames 0 to 2, and rows 5 and 6
  // follow: 2 + 3 + 2 = 7. The centre is referenced, not copied, so writes reach it directly.
  frames.SetCenter(&centre, 3);
  ASSERT_EQ(frames.GetParameterVectorLength(), 2u);

  // Frame i of the block tags its first value with i, so every frame must land in its own row.
  for (std::size_t i = 0; i < 7; ++i) frames.FrameParameterVector(i)[0] = static_cast<double>(i);
  for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(centre.FrameParameterVector(c)[0], c + 2.0);
  const IParameters<double>& view = frames;
  const double expected[] = {0, 1, 2, 3, 4, 5, 6};
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(view.FrameParameterVector(i)[0], expected[i]);
  EXPECT_EQ(view.FrameParameterVector(2), centre.FrameParameterVector(0));
  // Side rows 2 and 3 follow rows 0 and 1 in the side buffer.
  EXPECT_EQ(frames.FrameParameterVector(5), frames.FrameParameterVector(1) + 2);

  try {
    frames.FrameParameterVector(7);
    ADD_FAILURE() << "no exception";
  } catch (const std::range_error& e) {
    EXPECT_STREQ(e.what(), "Cannot get frame parameter vector from parameters with side buffer. Index is too large.");
  }
  EXPECT_THROW(view.FrameParameterVector(7), std::range_error);
}

TEST(ParametersWithSideBufferTest, RefusesNullCentreWithFrames) {
  ParametersWithSideBuffer frames(1);
  frames.SetSideBlockSizes(1, 0);
  // A null centre is accepted as long as it brings no frames. One side row remains, so index 0 is
  // the last valid one.
  frames.SetCenter(nullptr, 0);
  EXPECT_THROW(frames.FrameParameterVector(1), std::range_error);
  try {
    frames.SetCenter(nullptr, 1);
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Cannot set center block of parameters with side buffer. Null pointer.");
  }
}

TEST(ParameterAccessorTest, WritesOnlyItsWindow) {
  std::vector<double> buffer(4 * 5, -1.0);
  VectorParameterWrapper<double> frames(buffer.data(), 5);
  // The window starts at frame 1, value 2, and is two values wide. Its row i begins at buffer
  // index (1 + i) * 5 + 2, that is 7 and 12.
  ParameterAccessor<double> window(frames, 1, 2, 2);
  ASSERT_EQ(window.GetParameterVectorLength(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    for (std::size_t d = 0; d < 2; ++d) window.FrameParameterVector(i)[d] = 10.0 * i + d;
  }
  const std::vector<double> expected = {
      -1, -1, -1, -1, -1,  //
      -1, -1, 0,  1,  -1,  //
      -1, -1, 10, 11, -1,  //
      -1, -1, -1, -1, -1,
  };
  // Comparing the whole buffer also catches a write outside the window, which would replace a -1.
  EXPECT_EQ(buffer, expected);
  const IParameters<double>& view = window;
  EXPECT_EQ(view.FrameParameterVector(1), buffer.data() + 12);
}

TEST(GeneratedParametersTest, ResizeFollowsTheMatrixRule) {
  GeneratedParameters<unsigned long> frames(2, 3);
  frames.FrameParameterVector(1)[2] = 7;
  frames.Resize(2, 3);
  EXPECT_EQ(frames.FrameParameterVector(1)[2], 7u);
  // The element count stays 6, so the values keep their place in storage and only the row length
  // changes: the 7 sat at 1 * 3 + 2 = 5 and is now found at 2 * 2 + 1 = 5.
  frames.Resize(3, 2);
  EXPECT_EQ(frames.GetNumFrames(), 3u);
  EXPECT_EQ(frames.GetParameterVectorLength(), 2u);
  EXPECT_EQ(frames.FrameParameterVector(2)[1], 7u);
}

}  // namespace
}  // namespace dwsinger2
