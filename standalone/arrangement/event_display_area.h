#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor/scale_bar.h"
#include "app/services/message_boxes.h"
#include "standalone/arrangement/file_drag_highlight.h"
#include "standalone/arrangement/time_axis_component.h"
#include "standalone/arrangement/track_event_panel.h"
#include "standalone/audio/play_control.h"
#include "standalone/audio/track_control.h"

// The timeline of the arrangement view: the ruler on top, one lane per track in the content, and a bottom row
// with the horizontal scroll bar and the zoom controls. It owns the horizontal mapping x = (t - start) * rate,
// the start time being the scroll bar's visible start and the rate the zoom slider's value in pixels per second.
// The track list beside it owns the vertical one: it sets the content's lane height and vertical offset and
// then calls UpdateTrackEvent(false). Message thread only.
class EventDisplayArea : public juce::Component,
                         public juce::ScrollBar::Listener,
                         public juce::Slider::Listener,
                         public juce::Timer {
 public:
  static constexpr juce::CommandID kZoomInCommand = 8206;
  static constexpr juce::CommandID kZoomOutCommand = 8207;
  // The scroll range covers at least this many seconds.
  static constexpr double kMinimumScrollLength = 180.0;

  // The lanes of all tracks. It moves audio events dragged between audio lanes, and takes files dropped from
  // outside that no lane takes: projects, scores and track data go to the enclosing FileImportTarget, audio
  // files become new audio tracks.
  class EventDisplayContent : public juce::Component,
                              public juce::DragAndDropContainer,
                              public juce::DragAndDropTarget,
                              public FileDragHighlight {
   public:
    // `gridMode` points at the area's grid mode and outlives the content.
    EventDisplayContent(ITrackControl& trackControl, juce::ApplicationCommandManager& commandManager,
                        MessageBoxes& boxes, int* gridMode);
    ~EventDisplayContent() override;

    // True: every lane re-reads its track. False: the lanes are built anew, one per track.
    void InitializeTrackEventPanel(bool updateOnly);
    // Deletes the selected events of every lane.
    void DeleteSelectedEvent();
    // Stacks the lanes from the vertical offset down, each lane_height_ high.
    void LayOutLanes();

    // What to add to the dragged events' offsets for a drop at content x `x`, snapped to the grid through the
    // first listed event. `description` must be a valid event drag description.
    double SnappedShift(const juce::var& description, double x) const;
    // The track index of the lane at content y `y`.
    int TrackIndexAt(double y) const;
    // An array of at least three elements: grab time, source track, event indices.
    static bool IsValidDescription(const juce::var& description);

    void SetLaneHeight(double pixels) { lane_height_ = pixels; }
    double GetLaneHeight() const { return lane_height_; }
    void SetVerticalOffset(double pixels) { vertical_offset_ = pixels; }
    double GetVerticalOffset() const { return vertical_offset_; }
    void SetStartTime(double seconds);
    double GetStartTime() const { return start_time_; }
    void SetTimeScaleRate(double pixelsPerSecond);
    double GetTimeScaleRate() const { return time_scale_rate_; }
    // Element i is track i's lane; none where the track could not be read.
    const std::vector<std::unique_ptr<TrackEventPanel>>& GetLanes() const { return track_event_panels_; }

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

   private:
    void PaintDragPreview(juce::Graphics& g, const SourceDetails& drag);

    ITrackControl& track_control_;
    juce::ApplicationCommandManager& command_manager_;
    MessageBoxes& boxes_;
    double lane_height_ = 50.0;
    double vertical_offset_ = 0.0;
    double start_time_ = 0.0;
    double time_scale_rate_ = 100.0;
    std::vector<std::unique_ptr<TrackEventPanel>> track_event_panels_;
    int* grid_mode_;
    std::optional<SourceDetails> current_drag_;
  };

  // Builds the ruler, the content with one lane per track, the scroll bar and the zoom controls, and reads the
  // auto-scroll settings. `boxes` shows the menus, choosers, questions and dialogs of the ruler and lanes.
  EventDisplayArea(ITrackControl& trackControl, IPlayControl& playControl,
                   juce::ApplicationCommandManager& commandManager, MessageBoxes& boxes);
  ~EventDisplayArea() override;

  // Rebuilds the lanes (tracks added, removed or moved) or lets them re-read their tracks, lays them out and
  // recomputes the scroll range.
  void UpdateTrackEvent(bool rebuild);
  // The scroll range: at least 180 s and the longest track, never shrinking; the visible span keeps its centre.
  void UpdateScrollBar();
  // Wheel scrolling over the ruler or scroll bar, or with Shift; zoom with Ctrl. The deltas count as seconds.
  void mouseWheelMoveDirectly(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);

  // Where the play-position line is drawn; the caller repaints through the timer.
  void SetPlayPosition(double seconds) { play_position_ = seconds; }
  double GetPlayPosition() const { return play_position_; }
  // 1 bars, 0 seconds; shared with the ruler and the content.
  int GetGridMode() const { return grid_mode_; }
  void SetGridMode(int mode);
  bool NeedsAutoScroll() const { return need_auto_scroll_; }
  int GetAutoScrollMode() const { return auto_scroll_mode_; }

  EventDisplayContent& GetContent() { return *content_; }
  TimeAxisComponent& GetTimeAxis() { return time_axis_; }
  juce::ScrollBar& GetScrollBar() { return scroll_bar_; }
  ScaleBar& GetScaleBar() { return scale_bar_; }
  ScaleBarButton& GetZoomInButton() { return zoom_in_button_; }
  ScaleBarButton& GetZoomOutButton() { return zoom_out_button_; }

  void lookAndFeelChanged() override;
  void paint(juce::Graphics& g) override;
  void paintOverChildren(juce::Graphics& g) override;
  void resized() override;
  void scrollBarMoved(juce::ScrollBar* bar, double newRangeStart) override;
  void sliderValueChanged(juce::Slider* slider) override;
  // Repaints once for the play line and stops.
  void timerCallback() override;

 private:
  ITrackControl& track_control_;
  IPlayControl& play_control_;
  int grid_mode_ = TimeAxisComponent::kBarsMode;
  std::unique_ptr<EventDisplayContent> content_;
  TimeAxisComponent time_axis_;
  juce::ScrollBar scroll_bar_{false};
  ScaleBar scale_bar_;
  ScaleBarButton zoom_in_button_{true};
  ScaleBarButton zoom_out_button_{false};
  double play_position_ = 0.0;
  bool need_auto_scroll_ = false;
  int auto_scroll_mode_ = 0;
};
