#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// A popup-menu row with a tri-state mark in place of the tick: off, on, or mixed (a bar) when the attribute
// differs across the selected notes. A click switches it, reports the new state and then chooses the item.
class TriStatePopupMenuComponent : public juce::PopupMenu::CustomComponent {
 public:
  enum State { kOff = 0, kOn = 1, kMixed = 2 };

  explicit TriStatePopupMenuComponent(State state);

  State GetState() const { return state_; }

  void mouseUp(const juce::MouseEvent& e) override;
  void paint(juce::Graphics& g) override;
  void getIdealSize(int& width, int& height) override;

  // Called with the new state before the item is chosen.
  std::function<void(State)> on_change_;

 protected:
  // Chooses the item in its menu, closing the menu.
  virtual void TriggerItem() { triggerMenuItem(); }

 private:
  State state_;
  // Where a click on the mixed state leads.
  State state_after_mixed_ = kOff;
};
