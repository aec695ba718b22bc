#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Mouse events for driving a component's handlers directly, without a window.
juce::MouseEvent MakeMouseEvent(juce::Component& component, juce::Point<float> at, juce::ModifierKeys mods,
                                juce::Point<float> pressedAt, juce::Time pressTime, bool dragged);

// One gesture on a component: the press, drags and release share the press position and time; the left button
// is held from the press to the release.
class MouseGesture {
 public:
  MouseGesture(juce::Component& component, juce::ModifierKeys mods = {},
               juce::Time pressTime = juce::Time(1700000000000));

  MouseGesture& Press(float x, float y);
  MouseGesture& DragTo(float x, float y);
  MouseGesture& Release();
  // Only a pointer move, no button.
  MouseGesture& MoveTo(float x, float y);
  // Modifiers of the following events.
  MouseGesture& WithMods(juce::ModifierKeys mods);

 private:
  juce::MouseEvent Event(juce::Point<float> at, bool buttonDown) const;

  juce::Component& component_;
  juce::ModifierKeys mods_;
  juce::Time press_time_;
  juce::Point<float> pressed_at_;
  juce::Point<float> last_;
  // Once the pointer left the press position, as JUCE keeps it for the rest of the gesture.
  bool dragged_ = false;
};
