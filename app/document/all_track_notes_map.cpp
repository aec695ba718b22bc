/*
 * Drops a track's entry under map_lock_ and tells the listeners after releasing it, so they find
 * the map already changed.
 */
#include "app/document/all_track_notes_map.h"

void AllTrackNotesMap::RemoveNotesOfTrack(juce::Uuid uuid) {
  {
    const juce::ScopedLock lock(map_lock_);
    notes_.erase(uuid);
  }
  listeners_.call([&uuid](Listener& listener) { listener.TrackNotesChanged(uuid); });
}

std::map<juce::Uuid, juce::ValueTree> AllTrackNotesMap::GetNotesMap() const {
  const juce::ScopedLock lock(map_lock_);
  return notes_;
}
