#pragma once

// Following the musical context of a plug-in host's document, the same in the instrument and the effect: at
// most one context is followed, a change of it is announced to the editors, and with tempo sync on the
// context's tempo map becomes the song's tempo marks.

#include <atomic>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

#include "app/track/processor_command_ids.h"
#include "app/track/singer_track_runtime.h"

// A host's musical context as the follower reads it; the host's model object stays with the host's adapter.
class HostMusicalContext {
 public:
  // From `clock` (ticks, 960 a quarter note) on, `tempo` quarter notes a minute.
  struct TempoMark {
    int clock = 0;
    double tempo = 0.0;
  };

  virtual ~HostMusicalContext() = default;
  // The marks of the context's tempo map; none while the host cannot give them.
  virtual std::vector<TempoMark> ReadTempoMarks() const = 0;
};

// Owned by the plug-in's track class beside its runtime, whose singer it changes. The host's document notices
// and the editor call it on the message thread; the tempo-sync switch and whether a context is followed may be
// read from any thread.
class MusicalContextFollower {
 public:
  MusicalContextFollower(SingerTrackRuntime& runtime, ProcessorCommandIDBroadcaster& notices)
      : runtime_(runtime), notices_(notices) {}

  // At each change of the followed context: `context` (null: none) is followed from now on. The change is
  // announced (MUSICAL_CONTEXT_CHANGED), losing the context too, so that no editor keeps its tempo lane locked
  // to a host tempo that is gone; with tempo sync on a newly followed context is read at once.
  void Follow(const HostMusicalContext* context);
  // New content of the followed context: with tempo sync on, its tempo map is read again.
  void ContentChanged() {
    if (tempo_sync_) UpdateTempo();
  }
  // The song's tempo marks become those of the followed context's tempo map, as one undoable step "Change
  // Mark"; nothing without a followed context or a singer, or when the marks are equal already. Callers check
  // tempo sync first.
  void UpdateTempo();

  // A saved state's tempo sync: a root without children says nothing about it; children without the
  // attribute mean off.
  void LoadSavedTempoSync(const juce::ValueTree& state);
  // An imported file's tempo sync `on`, taken only while a context is followed: with sync on the context is
  // read at once, and the editors hear of it (TEMPO_SYNC_CHANGED).
  void ImportTempoSync(bool on);

  bool IsFollowing() const { return context_.load() != nullptr; }
  // The tempo-sync switch; it takes effect only while a context is followed.
  void SetTempoSync(bool on) { tempo_sync_ = on; }
  bool GetTempoSync() const { return tempo_sync_; }
  bool IsTempoSyncActive() const { return tempo_sync_ && IsFollowing(); }

 private:
  SingerTrackRuntime& runtime_;
  ProcessorCommandIDBroadcaster& notices_;
  std::atomic<const HostMusicalContext*> context_{nullptr};  // changed on the message thread
  std::atomic<bool> tempo_sync_{true};
};
