#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The timeline beside the track list, as the track panel drives it. The panel owns the vertical dimension (the
// rows' height and the vertical scroll offset) and pushes it here; the timeline owns the time axis (start time,
// pixels per second, grid mode), which the panel only reads and moves for zooming, scrolling and the project's
// view state. Message thread only.
class ArrangementTimeline : public juce::Component {
 public:
  // Height of every lane in pixels, the same as the track headers'.
  virtual void SetLaneHeight(double height) = 0;
  // Pixels of the lanes scrolled out above the top.
  virtual void SetVerticalOffset(double offset) = 0;
  // Refreshes the lanes; `rebuild` true when tracks were added, removed, moved or replaced.
  virtual void UpdateTrackEvent(bool rebuild) = 0;
  // The horizontal zoom slider, in pixels per second (1 to 10000).
  virtual juce::Slider& GetHorizontalScaleBar() = 0;
  // Seconds at the left edge of the lanes; setting it keeps the visible length and clamps into the time range.
  virtual double GetHorizontalStart() const = 0;
  virtual void SetHorizontalStart(double seconds) = 0;
  // 1 bars, 0 seconds.
  virtual int GetGridMode() const = 0;
  virtual void SetGridMode(int mode) = 0;
  // The timeline's own wheel handling (time scroll, or time zoom with Ctrl held), for wheels the panel routes.
  virtual void MouseWheelMoveDirectly(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) = 0;
};
