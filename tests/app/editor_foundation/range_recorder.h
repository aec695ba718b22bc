#pragma once

#include <vector>

#include "app/editor_foundation/main_panel_status.h"

// Records every bulk range a MainPanelStatus announces, in order.
struct RangeRecorder : MainPanelStatus::CollectiveSelectedRangeListener {
  std::vector<juce::Range<int>> seen;
  void CollectiveSelectedRangeChanged(const juce::Range<int>& range) override { seen.push_back(range); }
};
