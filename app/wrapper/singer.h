#pragma once

#include <memory>

#include <juce_events/juce_events.h>

#include "app/document/all_track_notes_map.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "app/wrapper/score_loader.h"

// The document of one singer track: its engine wrapper, which also publishes the track's notes and tempo into
// the process's AllTrackNotesMap, where the other tracks' editors draw them. Message thread only.
class Singer : public DWSingerWrapper, public juce::ChangeListener {
 public:
  Singer(TempoTrack* tempoTrack, TimeSignatureTrack* timeSignatureTrack, KeyTrack* keyTrack,
         juce::UndoManager* undoManager, std::unique_ptr<SentryWrapper>& crashReporter,
         const juce::Identifier& configTag);
  // Removes the track's entry from the map, telling its listeners.
  ~Singer() override;

  // A change message of the track's own score publishes the track; other broadcasters are ignored.
  void changeListenerCallback(juce::ChangeBroadcaster* source) override;
  // Stores an "OtherNotes" tree (copies of the note list, then of the tempo list) under the track's id,
  // replacing its earlier entry, then tells the map's listeners.
  void SetToNotesMap();

 protected:
  ScoreLoader score_loader_{score_};
  juce::SharedResourcePointer<AllTrackNotesMap> all_track_notes_map_;
};
