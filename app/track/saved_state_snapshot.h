#pragma once

// The saved state a track last built on the message thread, for a host that saves on a thread of its own while
// the message thread edits the song.

#include <memory>
#include <mutex>

#include <juce_core/juce_core.h>

// A published state is never changed, only replaced whole: a reader keeps the bytes it took however many states
// are published after it. Any thread; the lock is held only to swap or copy the pointer.
class SavedStateSnapshot {
 public:
  void Publish(juce::MemoryBlock bytes);
  // The bytes published last; null before the first.
  std::shared_ptr<const juce::MemoryBlock> Get() const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const juce::MemoryBlock> bytes_;  // guarded by mutex_
};
