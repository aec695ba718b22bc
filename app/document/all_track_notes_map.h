#pragma once

#include <map>

#include <juce_data_structures/juce_data_structures.h>

// Where every singer track publishes its notes and tempo, so that the piano roll of one track can draw the
// others. Held through juce::SharedResourcePointer<AllTrackNotesMap>: the first holder makes it, the last one
// destroys it. Message thread only.
//
// A track document publishes by building an "OtherNotes" tree (deep copies of its note list, then of its
// tempo list), storing it under its instance id while holding map_lock_, and then, outside the lock, calling
// TrackNotesChanged on every listener.
class AllTrackNotesMap {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    // The entry of this track was stored, replaced or removed.
    virtual void TrackNotesChanged(juce::Uuid uuid) = 0;
  };

  // Removes the track's entry, if any, and tells every listener either way.
  void RemoveNotesOfTrack(juce::Uuid uuid);
  // A copy of the map; its trees are the map's own, to be read only.
  std::map<juce::Uuid, juce::ValueTree> GetNotesMap() const;

  mutable juce::CriticalSection map_lock_;
  std::map<juce::Uuid, juce::ValueTree> notes_;  // guarded by map_lock_
  juce::ListenerList<Listener> listeners_;
};
