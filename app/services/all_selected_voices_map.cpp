#include "app/services/all_selected_voices_map.h"

#include <algorithm>

void AllSelectedVoicesMap::SetVoice(juce::Uuid id, const juce::File& voiceFile) {
  {
    const juce::ScopedLock scoped(map_lock_);
    voices_[id] = voiceFile;
  }
  Notify(id);
}

void AllSelectedVoicesMap::RemoveVoice(juce::Uuid id) {
  {
    const juce::ScopedLock scoped(map_lock_);
    voices_.erase(id);
  }
  Notify(id);
}

AllSelectedVoicesMap::VoicesMap AllSelectedVoicesMap::GetVoicesMap() const {
  const juce::ScopedLock scoped(map_lock_);
  return voices_;
}

void AllSelectedVoicesMap::AddListener(Listener* listener) {
  const juce::ScopedLock scoped(listener_lock_);
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void AllSelectedVoicesMap::RemoveListener(Listener* listener) {
  const juce::ScopedLock scoped(listener_lock_);
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void AllSelectedVoicesMap::Notify(const juce::Uuid& id) {
  // Held throughout, so that a listener removed from another thread is not called after its removal returns;
  // recursive, so that a listener may add or remove listeners.
  const juce::ScopedLock scoped(listener_lock_);
  const std::vector<Listener*> snapshot = listeners_;
  for (Listener* listener : snapshot)
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
      listener->AllSelectedVoicesChanged(id);
}
