#pragma once

#include <juce_events/juce_events.h>

// The view state one singer track's main panel shares with its lanes. Message thread only.
class MainPanelStatus {
 public:
  class CollectiveSelectedRangeListener {
   public:
    virtual ~CollectiveSelectedRangeListener() = default;
    virtual void CollectiveSelectedRangeChanged(const juce::Range<int>& range) = 0;
  };

  // Makes `range` the bulk range and tells every listener; nothing when it is the current one.
  void SetCollectiveSelectedRangeX(const juce::Range<int>& range);

  // First and last visible tick.
  int display_start_ = 0;
  int display_end_ = 0;
  // The visible part of the piano roll's vertical axis, in view units over [-0.5, 0.5].
  double vertical_view_lo_ = 0.0;
  double vertical_view_hi_ = 0.0;
  // The tick range last selected inside a parameter lane; (-1, -1) when none.
  juce::Range<int> lane_selected_range_{-1, -1};
  // The range in which the vibrato views keep their selection across a view switch.
  juce::Range<int> vibrato_range_{-1, -1};
  // The bulk range over every parameter of the track; (-1, -1) when none.
  juce::Range<int> collective_selected_range_{-1, -1};
  juce::ListenerList<CollectiveSelectedRangeListener> collective_selected_range_listeners_;
};
