/*
 * Checks that time and quarter pairs become tempo marks, compared as one text per list. An entry
 * opens a span that the next entry closes, so the last one never yields a mark, and a span that
 * can't give a finite tempo and an int clock is dropped without stopping those after it. The
 * second test reads the same conversion through a fake host context whose content can be switched
 * off.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/ara/tempo_map.h"
#include "tests/support/dw_fake_ara.h"

namespace dwtest {
namespace {

// "clock:tempo" of each mark.
std::string Marks(const std::vector<dwara::TempoMapMark>& marks) {
  std::string text;
  for (const dwara::TempoMapMark& mark : marks) {
    if (!text.empty()) text += ",";
    text += std::to_string(mark.clock) + ":" + std::to_string(mark.tempo);
  }
  return text;
}

TEST(TempoMap, EachPairOfEntriesGivesTheMarkOfItsFirstEntry) {
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::vector<dwara::ARAContentTempoEntry> entries;
    std::string marks;
  };
  // Entries are seconds, then quarters, at 960 clocks a quarter: {2, 4} to {3, 5.5} is 1.5
  // quarters in one second, so 90 at clock 4 * 960 = 3840. Quarter 0.0015625 is clock 1.5, which
  // becomes 2, and 3e6 quarters is clock 2.88e9, past INT_MAX.
  const Case cases[] = {
      {"two tempos", {{0, 0}, {2, 4}, {3, 5.5}}, "0:120.000000,3840:90.000000"},
      {"no entries", {}, ""},
      {"one entry", {{0, 0}}, ""},
      {"a clock rounds half away from zero", {{0, 0.0015625}, {1, 1.0015625}}, "2:60.000000"},
      {"a pair standing still in time", {{0, 0}, {0, 4}, {2, 8}}, "3840:120.000000"},
      {"a pair running back in time", {{2, 0}, {1, 4}, {3, 8}}, "3840:120.000000"},
      {"a pair standing still in quarters", {{0, 0}, {2, 0}, {4, 4}}, "0:120.000000"},
      {"a pair running back in quarters", {{0, 4}, {2, 0}, {4, 4}}, "0:120.000000"},
      {"an infinite tempo", {{0, 0}, {1, infinity}}, ""},
      {"a tempo beyond any double", {{0, 0}, {1e-300, 1e300}}, ""},
      {"a clock beyond the int range", {{0, 3e6}, {1, 3e6 + 2}}, ""},
      {"a clock below the int range", {{0, -3e6}, {1, -3e6 + 2}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Marks(dwara::TempoMarksOf(c.entries)), c.marks);
  }
}

TEST(TempoMap, AContextWithoutAvailableContentGivesNoMarks) {
  FakeDocumentController host;
  FakeMusicalContext& context = host.AddContext({{0, 0}, {2, 4}});
  EXPECT_EQ(Marks(dwara::ReadTempoMarks(context)), "0:120.000000");
  context.available = false;
  EXPECT_EQ(Marks(dwara::ReadTempoMarks(context)), "");
}

}  // namespace
}  // namespace dwtest
