#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// A check box with a third, mixed state, for an attribute that differs across the selected notes. A click
// turns it on from off and off from on or mixed. Its label is the component's name.
class TriStateToggleButton : public juce::Component,
                             public juce::ChangeBroadcaster,
                             public juce::SettableTooltipClient {
 public:
  TriStateToggleButton() = default;

  void mouseUp(const juce::MouseEvent& e) override;
  void paint(juce::Graphics& g) override;

  // Called after a click when set; otherwise the change listeners are told at once.
  std::function<void()> on_click_;
  // 0 off, 1 on, 2 mixed.
  int state_ = 0;
};
