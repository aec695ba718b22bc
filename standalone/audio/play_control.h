#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

// The standalone's transport: play and stop, looping, the loop range and the play position, all in seconds.
// The transport bar, the editor panels and the project loader call it on the message thread.
class IPlayControl {
 public:
  virtual ~IPlayControl() = default;

  virtual void TransportPlay(bool shouldPlay, juce::NotificationType notification) = 0;
  virtual void TransportLoop(bool shouldLoop, juce::NotificationType notification) = 0;
  virtual void SetLoopRange(const juce::Range<double>& range) = 0;
  virtual juce::Range<double> GetLoopRange() const = 0;
  virtual void MovePosition(double deltaSeconds) = 0;
  virtual void MoveToStartPosition() = 0;
  virtual void SetPlayPosition(double seconds) = 0;
  virtual bool IsPlaying() const = 0;
};
