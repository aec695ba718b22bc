#pragma once

#include <juce_core/juce_core.h>

// The synthesis lock for one block: a realtime block only tries it, so that the audio thread never waits for
// an engine change on another thread; it then stays silent.
class SynthesisBlockLock {
 public:
  SynthesisBlockLock(const juce::CriticalSection& lock, bool realtime)
      : lock_(lock), held_(realtime ? lock.tryEnter() : (lock.enter(), true)) {}
  ~SynthesisBlockLock() {
    if (held_) lock_.exit();
  }
  SynthesisBlockLock(const SynthesisBlockLock&) = delete;
  SynthesisBlockLock& operator=(const SynthesisBlockLock&) = delete;
  bool IsHeld() const { return held_; }

 private:
  const juce::CriticalSection& lock_;
  const bool held_;
};
