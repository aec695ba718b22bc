/*
 * Turns neighbouring host tempo entries into marks, leaving out pairs that give no usable tempo or
 * clock.
 */
#include "app/ara/tempo_map.h"

#include <climits>
#include <cmath>

namespace dwara {

namespace {

constexpr double TICKS_PER_QUARTER = 960.0;
constexpr double SECONDS_PER_MINUTE = 60.0;

}  // namespace

std::vector<TempoMapMark> TempoMarksOf(const std::vector<ARAContentTempoEntry>& entries) {
  std::vector<TempoMapMark> marks;
  // Written as i + 1 < size because size() - 1 would wrap around on an empty list.
  for (size_t i = 0; i + 1 < entries.size(); ++i) {
    const ARAContentTempoEntry& from = entries[i];
    const ARAContentTempoEntry& to = entries[i + 1];
    const double seconds = to.timePosition - from.timePosition;
    const double quarters = to.quarterPosition - from.quarterPosition;
    // Host data: a pair standing still or running backwards gives an infinite or negative tempo.
    if (!(seconds > 0.0) || !(quarters > 0.0)) continue;
    // Entries at 0 s and 2 s, 4 quarters apart, give 4 * 60 / 2 = 120.
    const double tempo = quarters * SECONDS_PER_MINUTE / seconds;
    if (!std::isfinite(tempo)) continue;
    const double clock = std::round(from.quarterPosition * TICKS_PER_QUARTER);
    // Checked as a double, since converting an out-of-range value to int is undefined.
    if (!(clock >= static_cast<double>(INT_MIN) && clock <= static_cast<double>(INT_MAX))) continue;
    marks.push_back({static_cast<int>(clock), tempo});
  }
  return marks;
}

std::vector<TempoMapMark> ReadTempoMarks(const ARAMusicalContext& context) {
  if (!context.isTempoEntriesContentAvailable()) return {};
  return TempoMarksOf(context.readTempoEntries());
}

}  // namespace dwara
