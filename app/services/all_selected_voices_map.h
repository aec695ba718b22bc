#pragma once

// Which voice file every singer track of the process uses, so that voices in use can be told apart from the
// others. Singer tracks share it through juce::SharedResourcePointer: it lives while at least one of them does.

#include <map>
#include <vector>

#include <juce_core/juce_core.h>

class AllSelectedVoicesMap {
 public:
  using VoicesMap = std::map<juce::Uuid, juce::File>;

  class Listener {
   public:
    virtual ~Listener() = default;
    // The entry of `id` was set or removed. Called after the map is unlocked, on the thread that changed it.
    virtual void AllSelectedVoicesChanged(const juce::Uuid& id) = 0;
  };

  // Sets or replaces the voice file of `id`, then tells the listeners.
  void SetVoice(juce::Uuid id, const juce::File& voiceFile);
  // Erases the entry of `id` if there is one, then tells the listeners either way.
  void RemoveVoice(juce::Uuid id);
  // A copy of the map.
  VoicesMap GetVoicesMap() const;

  // Listeners are told in the order they were added. Removing one waits while another thread is telling them.
  void AddListener(Listener* listener);
  void RemoveListener(Listener* listener);

 private:
  void Notify(const juce::Uuid& id);

  juce::CriticalSection map_lock_;
  VoicesMap voices_;  // guarded by map_lock_
  juce::CriticalSection listener_lock_;
  std::vector<Listener*> listeners_;  // guarded by listener_lock_
};
