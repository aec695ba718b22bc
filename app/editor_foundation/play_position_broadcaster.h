#pragma once

#include <juce_events/juce_events.h>

// Told where the play position moved and when the plug-in state changed.
class PlayPositionListener {
 public:
  virtual ~PlayPositionListener() = default;
  virtual void PlayPositionChanged(double seconds) = 0;
  virtual void UpdatePluginState() = 0;
};

// Holds the listeners of the play position; the owner calls them.
class PlayPositionBroadcaster {
 public:
  virtual ~PlayPositionBroadcaster() = default;

  void AddPlayPositionListener(PlayPositionListener* listener) { play_position_listeners_.add(listener); }
  void RemovePlayPositionListener(PlayPositionListener* listener) { play_position_listeners_.remove(listener); }

 protected:
  juce::ListenerList<PlayPositionListener> play_position_listeners_;
};
