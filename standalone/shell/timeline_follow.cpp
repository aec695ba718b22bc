/*
 * Widens a scroll bar's limits before moving its visible range, because the bar confines that
 * range to its limits.
 */
#include "standalone/shell/timeline_follow.h"

#include <algorithm>

void FollowPlayPosition(juce::ScrollBar& bar, double seconds, bool centre) {
  const juce::Range<double> limits = bar.getRangeLimit();
  const double width = bar.getCurrentRangeSize();
  if (seconds >= limits.getEnd() - width) {
    bar.setRangeLimits(limits.getStart(), std::max(limits.getEnd() + width, limits.getStart()));
  }
  const double start = bar.getCurrentRangeStart();
  if (centre) {
    bar.setCurrentRange(std::max(0.0, seconds - width / 2.0), width, juce::sendNotificationAsync);
  } else if (seconds < start || seconds >= start + width) {
    bar.setCurrentRange(seconds, width, juce::sendNotificationAsync);
  }
}
