#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "standalone/audio/track_control.h"

// One track's lane in the timeline. It reads its track through the track interface by index and keeps only the
// track's selected flag and the view's start time and zoom. A press selects the track. Message thread only.
class TrackEventPanel : public juce::Component {
 public:
  TrackEventPanel(int trackIndex, ITrackControl& trackControl, bool trackSelected, double startTime,
                  double timeScaleRate);

  virtual void SetStartTime(double seconds);
  virtual void SetTimeScaleRate(double pixelsPerSecond);
  // Re-reads the track's selected flag and repaints.
  virtual void UpdateTrackEvent();
  virtual bool IsEventSelected() const { return false; }
  virtual void DeleteSelectedEvent() {}

  // Selects the track, unless this is a menu press on the already selected track.
  void mouseDown(const juce::MouseEvent& e) override;

  int GetTrackIndex() const { return track_index_; }
  bool IsTrackSelected() const { return is_track_selected_; }
  double GetStartTime() const { return start_time_; }
  double GetTimeScaleRate() const { return time_scale_rate_; }

 protected:
  // The selected track's shading and the lane outline.
  void PaintLaneBackground(juce::Graphics& g);
  // The outline shown while a file the lane takes is dragged over it.
  void PaintFileDragOutline(juce::Graphics& g);
  // False for a menu press on the selected track; otherwise selects the track and answers true.
  bool SelectTrackForPress(const juce::MouseEvent& e);

  const int track_index_;
  ITrackControl& track_control_;
  bool is_track_selected_;
  double start_time_;
  double time_scale_rate_;
};
