#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/services/message_boxes.h"
#include "app/services/speaker_data_download_manager.h"
#include "app/services/voice_catalogue.h"
#include "standalone/arrangement/track_info_panel.h"
#include "standalone/audio/track_control.h"

// The left column of the arrangement view: a 30-pixel title row with the add-track button over the list of
// track headers. Message thread only.
class TrackListArea : public juce::Component, public juce::Button::Listener {
 public:
  // The headers, one per track. There is no viewport: header i lies at y = i * height - offset, so scrolled-out
  // headers simply lie outside the bounds. Dragging a header (by itself or its name) moves the selected tracks to
  // the nearest row boundary.
  class TrackListContent : public juce::Component {
   public:
    TrackListContent(ITrackControl& control, VoiceCatalogue& catalogue, SpeakerDataDownloadManager& manager,
                     MessageBoxes& boxes);
    ~TrackListContent() override;

    // With `updateOnly` every header re-reads its track; otherwise the headers are built anew, one per track.
    // Does not lay them out.
    void InitializeTrackInfoPanel(bool updateOnly);
    // Places every header at its row.
    void LayOutHeaders();

    double GetHeaderHeight() const { return header_height_; }
    void SetHeaderHeight(double height) { header_height_ = height; }
    double GetOffset() const { return offset_; }
    void SetOffset(double offset) { offset_ = offset; }
    int GetDropIndex() const { return drop_index_; }
    int GetNumHeaders() const { return static_cast<int>(track_info_panels_.size()); }
    TrackInfoPanel& GetHeader(int index) { return *track_info_panels_[static_cast<std::size_t>(index)]; }

    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

   private:
    bool IsHeaderOrItsName(const juce::Component* component) const;
    void ClearHeaders();

    ITrackControl& track_control_;
    VoiceCatalogue& voice_catalogue_;
    SpeakerDataDownloadManager& download_manager_;
    MessageBoxes& message_boxes_;
    double header_height_ = 50.0;
    double offset_ = 0.0;
    int drop_index_ = -1;
    std::vector<std::unique_ptr<TrackInfoPanel>> track_info_panels_;
  };

  TrackListArea(ITrackControl& control, VoiceCatalogue& catalogue, SpeakerDataDownloadManager& manager,
                MessageBoxes& boxes);
  ~TrackListArea() override;

  // The title row's and the empty list's menu, and what choosing item `id` of it does: a singer (1) or an audio
  // (2) track appended at the end.
  static juce::PopupMenu BuildAddTrackMenu();
  static void PerformAddTrackMenuItem(ITrackControl& control, int id);
  static void ShowAddTrackMenu(ITrackControl& control, MessageBoxes& boxes);

  // Row height and vertical scroll offset in pixels; every header re-reads its track and the rows are laid out.
  void SetTrackInfoPanelHeight(double height);
  void SetTrackInfoPanelOffset(double offset);

  TrackListContent& GetContent() { return *content_; }
  juce::DrawableButton& GetAddButton() { return *add_button_; }

  void paint(juce::Graphics& g) override;
  void resized() override;
  void buttonClicked(juce::Button* button) override;

 private:
  ITrackControl& track_control_;
  MessageBoxes& message_boxes_;
  std::unique_ptr<TrackListContent> content_;
  std::unique_ptr<juce::DrawableButton> add_button_;
};
