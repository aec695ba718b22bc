/*
 * Checks CalculateNewPosition from a current position of 5, both for the frame it returns and for
 * the exception it throws. Results below frame 0 and seeks from the end raise
 * SynthesizerException, while an unknown direction raises std::invalid_argument. There is no upper
 * bound, since the function is given no length.
 */
#include "engine/parameters/dw_calculate_new_position.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {
namespace {

TEST(CalculateNewPositionTest, MovesFromBeginOrCurrentAndAcceptsPositionsPastTheEnd) {
  struct Case { const char* name; int offset; std::ios_base::seekdir direction; std::size_t expected; };
  // An offset of -5 from the current 5 gives the lowest allowed frame, 0. Seeks from begin ignore
  // the current position, so 3 gives 3 and not 8.
  const Case cases[] = {
      {"back to frame 0", -5, std::ios_base::cur, 0},
      {"from begin", 3, std::ios_base::beg, 3},
      {"forward", 7, std::ios_base::cur, 12},
      {"far past any end", 1000000, std::ios_base::beg, 1000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CalculateNewPosition(5, c.offset, c.direction), c.expected);
  }
}

TEST(CalculateNewPositionTest, RefusesPositionsBeforeFrameZeroAndSeeksFromEnd) {
  struct Case { const char* name; int offset; std::ios_base::seekdir direction; const char* message; };
  // From 5, -6 is the first offset that fails. A seek from the end is refused even with offset 0.
  const Case cases[] = {
      {"one before frame 0", -6, std::ios_base::cur, "Cannot seek. Out of range."},
      {"negative from begin", -1, std::ios_base::beg, "Cannot seek. Out of range."},
      {"from end", 0, std::ios_base::end, "Cannot seek from end. (Only FROM_BEGIN and FROM_CURRENT are allowed)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      CalculateNewPosition(5, c.offset, c.direction);
      ADD_FAILURE() << "no exception";
    } catch (const SynthesizerException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(CalculateNewPositionTest, RefusesUnknownDirection) {
  try {
    // The cast makes a direction that is none of beg, cur and end.
    CalculateNewPosition(5, 0, static_cast<std::ios_base::seekdir>(7));
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Invalid direction of seek.");
  }
}

}  // namespace
}  // namespace dwsinger2
