#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/services/message_boxes.h"
#include "standalone/audio/play_control.h"
#include "standalone/audio/track_control.h"

// The ruler above the timeline's lanes: minutes and seconds, or the engine's bars; a click or a drag below its
// grey top strip sets the play position, a drag in the strip or on one of the two loop markers sets the loop
// range, and its menu switches between seconds and bars. The loop range and play position live in the engine;
// the ruler keeps pixel positions only while the mouse is down. Message thread only.
class TimeAxisComponent : public juce::Component {
 public:
  // Grid modes shared with the timeline.
  static constexpr int kSecondsMode = 0;
  static constexpr int kBarsMode = 1;
  // Height of the loop strip at the top.
  static constexpr int kLoopStripHeight = 5;

  // A loop boundary handle: a grey bar along the strip with a triangle below it pointing at the boundary.
  class LoopMarker : public juce::Component {
   public:
    explicit LoopMarker(bool isStart);
    void paint(juce::Graphics& g) override;
    bool IsStart() const { return is_start_; }

   private:
    const bool is_start_;
  };

  // One labelled second-grid tick: its time, x and text.
  struct Tick {
    double time;
    int x;
    juce::String label;
  };

  // `gridMode` points at the timeline's grid mode and outlives the ruler.
  TimeAxisComponent(IPlayControl& playControl, ITrackControl& trackControl, int* gridMode, MessageBoxes& boxes);
  ~TimeAxisComponent() override;

  // Seconds between labelled ticks at `rate` pixels per second.
  static double GridInterval(double rate);
  // "m:ss" below 200 px/s, else "m:ss.d", naming the tick at `seconds`.
  static juce::String TickLabel(double seconds, double rate);
  // The labelled ticks of a `width`-pixel ruler whose left edge shows `startSeconds`.
  static std::vector<Tick> SecondsTicks(double startSeconds, double rate, int width);

  // Places the markers on the loop range, or on the pixel positions being edited.
  void UpdateLoopMarkerPosition();
  void SetStartTime(double seconds) { start_time_ = seconds; }
  void SetTimeScaleRate(double pixelsPerSecond) { time_scale_rate_ = pixelsPerSecond; }
  double GetStartTime() const { return start_time_; }
  double GetTimeScaleRate() const { return time_scale_rate_; }

  // "Seconds" and "Bars", the current mode ticked; items 1 and 2.
  juce::PopupMenu CreateGridMenu() const;

  LoopMarker& GetLoopStartMarker() { return loop_start_marker_; }
  LoopMarker& GetLoopEndMarker() { return loop_end_marker_; }

  void mouseDown(const juce::MouseEvent& e) override;
  void mouseDrag(const juce::MouseEvent& e) override;
  void mouseUp(const juce::MouseEvent& e) override;
  void paint(juce::Graphics& g) override;
  void resized() override;

 private:
  bool InLoopStrip(juce::Point<int> p) const;
  int XOf(double seconds) const;
  double TimeOf(int x) const;

  IPlayControl& play_control_;
  ITrackControl& track_control_;
  MessageBoxes& boxes_;
  LoopMarker loop_start_marker_{true};
  LoopMarker loop_end_marker_{false};
  double start_time_ = 0.0;
  double time_scale_rate_ = 100.0;
  int loop_start_x_ = 0;
  int loop_end_x_ = 0;
  int* grid_mode_;
  // From a press to its release; the markers follow the edited pixel positions meanwhile.
  bool editing_ = false;
};
