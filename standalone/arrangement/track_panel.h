#pragma once

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor/scale_bar.h"
#include "app/services/speaker_data_download_manager.h"
#include "app/services/voice_catalogue.h"
#include "app/services/message_boxes.h"
#include "standalone/arrangement/event_display_area.h"
#include "standalone/arrangement/track_list_area.h"
#include "standalone/audio/play_control.h"
#include "standalone/audio/track_control.h"

// The arrangement view: the track list on the left, the timeline on the right with a draggable divider between
// them, and a 14-pixel column at the far right with the vertical scroll bar and the vertical zoom. The panel owns
// the vertical dimension of the whole view (row height and vertical scroll offset) and pushes it into the list
// and the timeline. It routes wheel and pinch gestures, scrolls while something is dragged near an edge, and
// saves and restores the zoom and grid state as the project's "GUIStatus" element. Message thread only.
class TrackPanel : public juce::Component,
                   public juce::ScrollBar::Listener,
                   public juce::Slider::Listener,
                   public juce::Timer {
 public:
  static constexpr juce::CommandID kZoomInVerticalCommand = 8208;
  static constexpr juce::CommandID kZoomOutVerticalCommand = 8209;
  // Period of the auto-scroll while dragging near an edge.
  static constexpr int kAutoScrollMs = 100;

  // Row height in pixels for a vertical zoom value: 120 at -0.1 down to 30 at 0.8.
  static double RowHeightForZoom(double zoom);

  // `boxes` shows the menus, questions and windows of the headers and the timeline.
  TrackPanel(ITrackControl& trackControl, IPlayControl& playControl, VoiceCatalogue& catalogue,
             SpeakerDataDownloadManager& manager, juce::ApplicationCommandManager& commandManager,
             MessageBoxes& boxes);
  ~TrackPanel() override;

  // Refreshes headers and lanes; `rebuild` true when tracks were added, removed, moved or replaced.
  void UpdateTrackInfo(bool rebuild);
  // Vertical zoom 0.5, top row first, horizontal zoom 100 pixels per second, time 0.
  void ResetPanelState();
  // Restores zoom and grid mode from a "GUIStatus" element, after a reset.
  void LoadStateInformation(juce::ValueTree tree);
  // A "GUIStatus" element with the current zoom and grid mode.
  juce::ValueTree CreateStateInformation() const;

  TrackListArea& GetTrackListArea() { return *track_list_area_; }
  EventDisplayArea& GetEventDisplayArea() { return *event_display_area_; }
  juce::ScrollBar& GetVerticalScrollBar() { return vertical_scroll_bar_; }
  ScaleBar& GetVerticalScaleBar() { return vertical_scale_bar_; }
  ScaleBarButton& GetVerticalZoomInButton() { return vertical_zoom_in_button_; }
  ScaleBarButton& GetVerticalZoomOutButton() { return vertical_zoom_out_button_; }
  double GetAutoScrollX() const { return auto_scroll_x_; }
  double GetAutoScrollY() const { return auto_scroll_y_; }

  void mouseDrag(const juce::MouseEvent& event) override;
  void mouseUp(const juce::MouseEvent& event) override;
  void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
  void mouseMagnify(const juce::MouseEvent& event, float scaleFactor) override;
  void lookAndFeelChanged() override;
  void paint(juce::Graphics& g) override;
  void resized() override;
  void scrollBarMoved(juce::ScrollBar* bar, double newRangeStart) override;
  void sliderValueChanged(juce::Slider* slider) override;
  void timerCallback() override;

 private:
  void UpdateVerticalScrollRange();
  void ReadWheelDirections();
  // Pushes the row height or the vertical offset into the timeline's lanes.
  void SetLaneHeight(double height);

  ITrackControl& track_control_;
  std::unique_ptr<TrackListArea> track_list_area_;
  std::unique_ptr<EventDisplayArea> event_display_area_;
  juce::ScrollBar vertical_scroll_bar_{true};
  ScaleBar vertical_scale_bar_;
  ScaleBarButton vertical_zoom_in_button_{true};
  ScaleBarButton vertical_zoom_out_button_{false};
  // Reverse the horizontal scroll, the horizontal zoom and the vertical zoom wheel, in this order.
  std::array<bool, 3> wheel_direction_{};
  juce::StretchableLayoutManager layout_;
  juce::StretchableLayoutResizerBar divider_{&layout_, 1, true};
  double auto_scroll_x_ = 0.0;
  double auto_scroll_y_ = 0.0;
};
