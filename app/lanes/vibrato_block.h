#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/wrapper/control_panel_status.h"
#include "app/wrapper/singer_parameter_interfaces.h"

// One vibrato region of the simple vibrato view: a frame around the region's stretch of the pitch curve. Dragging
// its top or bottom edge scales the depth, dragging inside it scales the rate, dragging its left or right edge
// stretches the region in time; the change is made on release. Message thread only.
class VibratoBlock : public juce::Component {
 public:
  // The zone under the pointer.
  enum Zone { kCentre = 0, kLeft = 1, kTop = 2, kRight = 4, kBottom = 8 };

  VibratoBlock(IFrameParameter& frameParameter, const ControlPanelStatus& status, int start,
               const std::vector<double>& curve);

  void mouseMove(const juce::MouseEvent& e) override;
  void mouseEnter(const juce::MouseEvent& e) override;
  void mouseDown(const juce::MouseEvent& e) override;
  void mouseDrag(const juce::MouseEvent& e) override;
  void mouseUp(const juce::MouseEvent& e) override;
  void paint(juce::Graphics& g) override;

  // Sets the zone under the pointer and, when it changes, the cursor.
  void UpdateMouseZone(const juce::MouseEvent& e);
  // Turns the frame's new shape into a change of the region's vibrato.
  void UpdateVibrato();

  int start() const { return start_; }
  int length() const { return length_; }
  double max_value() const { return max_value_; }
  double min_value() const { return min_value_; }
  float ratio() const { return ratio_; }
  int mouse_zone() const { return mouse_zone_; }
  bool is_selected() const { return is_selected_; }
  void set_selected(bool selected) { is_selected_ = selected; }

 private:
  // Scales one curve of the region by `ratio`, kept in [lo, hi].
  void ScaleCurve(std::size_t kind, double lo, double hi, double ratio);
  // Stretches (r > 1) or compresses the region in time around the edge that was not dragged.
  void StretchInTime(double r);
  void RestoreBounds();

  IFrameParameter& frame_parameter_;
  const ControlPanelStatus& control_panel_status_;
  int start_;
  int length_;
  double max_value_;
  double min_value_;
  float ratio_ = 1.0f;
  bool is_selected_ = false;
  juce::BorderSize<int> border_{5};
  juce::Rectangle<int> bounds_at_mouse_down_;
  int mouse_zone_ = kCentre;
  // Between a press on the block and its release.
  bool is_button_down_ = false;
};
