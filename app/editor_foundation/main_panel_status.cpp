/*
 * Stores a changed bulk range before calling the listeners, so one that reads the field already
 * sees the new value.
 */
#include "app/editor_foundation/main_panel_status.h"

void MainPanelStatus::SetCollectiveSelectedRangeX(const juce::Range<int>& range) {
  if (range == collective_selected_range_) return;
  collective_selected_range_ = range;
  collective_selected_range_listeners_.call(
      [&range](CollectiveSelectedRangeListener& listener) { listener.CollectiveSelectedRangeChanged(range); });
}
