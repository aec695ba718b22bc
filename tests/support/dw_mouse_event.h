#pragma once

#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace dwtest {

// The keys held with a mouse event; `popup` presses the right button instead of the left.
struct MouseKeys {
  bool command = false;
  bool alt = false;
  bool shift = false;
  bool popup = false;
};

// An event of the main mouse source on `target` at `p` (target coordinates). With `down` it belongs to a gesture
// pressed there, and counts as dragged when `down` differs from `p`.
inline juce::MouseEvent MouseEventOn(juce::Component& target, juce::Point<float> p, MouseKeys keys = {},
                                     std::optional<juce::Point<float>> down = std::nullopt, int clicks = 1) {
  int flags = keys.popup ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
  if (keys.command) flags |= juce::ModifierKeys::commandModifier;
  if (keys.alt) flags |= juce::ModifierKeys::altModifier;
  if (keys.shift) flags |= juce::ModifierKeys::shiftModifier;
  const juce::Point<float> pressed = down.value_or(p);
  return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys(flags), 0.0f, 0.0f,
                          0.0f, 0.0f, 0.0f, &target, &target, juce::Time::getCurrentTime(), pressed,
                          juce::Time::getCurrentTime(), clicks, pressed != p);
}

}  // namespace dwtest
