#pragma once

// A processor's suspension that nests: a change inside a larger change (an edit inside a state load) does not
// let the host render the track before the larger change is through.

#include <juce_audio_processors/juce_audio_processors.h>

// The first Hold suspends the processor's processing, the last Release resumes it; a Release without a Hold does
// nothing. Any thread.
class NestedSuspension {
 public:
  explicit NestedSuspension(juce::AudioProcessor& processor) : processor_(processor) {}
  NestedSuspension(const NestedSuspension&) = delete;
  NestedSuspension& operator=(const NestedSuspension&) = delete;

  void Hold();
  void Release();

 private:
  juce::AudioProcessor& processor_;
  juce::CriticalSection lock_;
  int holds_ = 0;  // guarded by lock_
};
