#pragma once

#include <map>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/document/all_track_notes_map.h"
#include "app/editor_foundation/main_panel_status.h"

// The layer under the note lane that draws the notes of every other singer track as thin bars, placed by
// seconds so that tracks with other tempo maps line up. Follows the process-wide map of all tracks' notes.
// Message thread only.
class OtherTrackNotesPanel : public juce::Component, public AllTrackNotesMap::Listener {
 public:
  // The colour ids of the tracks, taken in turn by their place among all tracks' ids.
  static constexpr int notes_color_id_list[] = {2, 3, 4, 7, 8, 9};

  // `notesMap` may be null (no shared map): the first copy then stays as it is.
  OtherTrackNotesPanel(AllTrackNotesMap* notesMap, const MainPanelStatus& status, juce::Uuid trackId,
                       std::map<juce::Uuid, juce::ValueTree> notes);

  // Any track's change refreshes the whole copy.
  void TrackNotesChanged(juce::Uuid uuid) override;
  void paint(juce::Graphics& g) override;

 private:
  AllTrackNotesMap* notes_map_;
  const MainPanelStatus& status_;
  juce::Uuid track_id_;
  std::map<juce::Uuid, juce::ValueTree> notes_;
};

// The play-position line over all lanes, with a small triangle at its top.
class PlayPositionPanel : public juce::Component {
 public:
  explicit PlayPositionPanel(const MainPanelStatus& status) : status_(status) {}

  void paint(juce::Graphics& g) override;

  // In ticks; the main panel writes it whenever the play position moves.
  double play_position_ = 0.0;

 private:
  const MainPanelStatus& status_;
};
