#include "app/wrapper/singer.h"

#include "app/document/singer_editor_tags.h"

Singer::Singer(TempoTrack* tempoTrack, TimeSignatureTrack* timeSignatureTrack, KeyTrack* keyTrack,
               juce::UndoManager* undoManager, std::unique_ptr<SentryWrapper>& crashReporter,
               const juce::Identifier& configTag, TrackVariant variant)
    : DWSingerWrapper(tempoTrack, timeSignatureTrack, keyTrack, undoManager, crashReporter, configTag, variant) {
  score_.addChangeListener(this);
}

Singer::~Singer() {
  score_.removeChangeListener(this);
  all_track_notes_map_->RemoveNotesOfTrack(instance_id_);
}

void Singer::changeListenerCallback(juce::ChangeBroadcaster* source) {
  if (source == &score_) SetToNotesMap();
}

void Singer::SetToNotesMap() {
  juce::ValueTree published(TAG_OTHER_NOTES);
  published.appendChild(score_.note_track_.events_.createCopy(), nullptr);
  published.appendChild(score_.tempo_track_->events_.createCopy(), nullptr);
  {
    const juce::ScopedLock lock(all_track_notes_map_->map_lock_);
    all_track_notes_map_->notes_[instance_id_] = published;
  }
  const juce::Uuid id = instance_id_;
  all_track_notes_map_->listeners_.call([&id](AllTrackNotesMap::Listener& listener) { listener.TrackNotesChanged(id); });
}
