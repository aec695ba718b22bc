#include "app/track/saved_state_snapshot.h"

#include <utility>

void SavedStateSnapshot::Publish(juce::MemoryBlock bytes) {
  auto published = std::make_shared<const juce::MemoryBlock>(std::move(bytes));
  const std::lock_guard<std::mutex> lock(mutex_);
  bytes_.swap(published);
  // The replaced bytes go after the lock, with the last reader that holds them.
}

std::shared_ptr<const juce::MemoryBlock> SavedStateSnapshot::Get() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return bytes_;
}
