#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/services/message_boxes.h"
#include "standalone/arrangement/audio_event_content.h"
#include "standalone/arrangement/file_drag_highlight.h"
#include "standalone/arrangement/track_event_panel.h"

// The lane of an audio track: one AudioEventContent per event, placed by its offset and length. Events are
// selected by clicks (Shift or Ctrl adding to the selection), dragged to other audio lanes through the timeline
// content, deleted and imported from the lane's menu, and audio files dropped on the lane become events where
// they were dropped. Message thread only.
class AudioEventPanel : public TrackEventPanel, public FileDragHighlight {
 public:
  static constexpr juce::CommandID kDeleteCommand = 4098;
  // Menu item id of "Import Audio File".
  static constexpr int kImportAudioFileItem = 1;

  AudioEventPanel(int trackIndex, ITrackControl& trackControl, bool trackSelected, double startTime,
                  double timeScaleRate, juce::ApplicationCommandManager& commandManager, MessageBoxes& boxes);
  ~AudioEventPanel() override;

  void SetStartTime(double seconds) override;
  void SetTimeScaleRate(double pixelsPerSecond) override;
  // Re-reads the selected flag; a lane whose track is not selected drops its event selection.
  void UpdateTrackEvent() override;
  bool IsEventSelected() const override;
  // Removes the selected events as one step.
  void DeleteSelectedEvent() override;

  // The event drag a drag from `e` starts: [grab time, track, selected event indices...]; void when the press was
  // not on an event or nothing is selected.
  juce::var DragDescriptionFor(const juce::MouseEvent& e) const;
  // "Delete" (the delete command) when `onEvent`, then "Import Audio File".
  juce::PopupMenu CreatePopupMenu(bool onEvent);

  const std::vector<std::unique_ptr<AudioEventContent>>& GetEventContents() const { return audio_event_contents_; }

  void mouseDown(const juce::MouseEvent& e) override;
  void mouseDrag(const juce::MouseEvent& e) override;
  void mouseUp(const juce::MouseEvent& e) override;
  void paint(juce::Graphics& g) override;
  void resized() override;

  bool isInterestedInFileDrag(const juce::StringArray& files) override;
  void filesDropped(const juce::StringArray& files, int x, int y) override;

 private:
  // Places every event from its offset and length, cut at the left edge.
  void UpdateEventBounds();
  // The event component `c` is, or none.
  AudioEventContent* EventOf(juce::Component* c) const;
  void ImportAudioFileAt(int clickX);

  std::vector<std::unique_ptr<AudioEventContent>> audio_event_contents_;
  juce::ApplicationCommandManager& command_manager_;
  MessageBoxes& boxes_;
  std::unique_ptr<juce::FileChooser> file_chooser_;
};
