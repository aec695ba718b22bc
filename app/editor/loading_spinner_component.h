#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The busy overlay: a veiled background with the look and feel's spinning-wait animation, animated only while
// the overlay is visible.
class LoadingSpinnerComponent : public juce::Component, private juce::Timer {
 public:
  LoadingSpinnerComponent() = default;
  ~LoadingSpinnerComponent() override;

  // The square the animation is drawn in.
  juce::Rectangle<int> SpinnerBounds() const;
  bool IsAnimating() const { return isTimerRunning(); }

  void visibilityChanged() override;
  void paint(juce::Graphics& g) override;

 private:
  void timerCallback() override;
};
