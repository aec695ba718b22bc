/*
 * Counts nested holds under a lock, so that just the outermost pair switches the processor.
 */
#include "app/track/nested_suspension.h"

void NestedSuspension::Hold() {
  const juce::ScopedLock lock(lock_);
  if (holds_++ == 0) processor_.suspendProcessing(true);
}

void NestedSuspension::Release() {
  const juce::ScopedLock lock(lock_);
  if (holds_ > 0 && --holds_ == 0) processor_.suspendProcessing(false);
}
