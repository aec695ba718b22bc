#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "standalone/audio/track_control.h"

// One audio event in an audio track's lane: its waveform over the visible span and its file name, shaded in the
// highlight colour while selected. It repaints every 100 ms until the engine has built the whole waveform.
class AudioEventContent : public juce::Component, public juce::Timer {
 public:
  AudioEventContent(int trackIndex, int eventIndex, ITrackControl& trackControl, double startTime,
                    double timeScaleRate);
  ~AudioEventContent() override;

  void SetStartTime(double seconds) { start_time_ = seconds; }
  void SetTimeScaleRate(double pixelsPerSecond) { time_scale_rate_ = pixelsPerSecond; }
  int GetEventIndex() const { return event_index_; }
  bool IsSelected() const { return is_selected_; }
  void SetSelected(bool selected);

  void paint(juce::Graphics& g) override;
  void timerCallback() override;

 private:
  const int track_index_;
  const int event_index_;
  ITrackControl& track_control_;
  double start_time_;
  double time_scale_rate_;
  bool is_selected_ = false;
};
