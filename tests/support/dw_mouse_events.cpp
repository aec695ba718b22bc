/*
 * Drives a component's mouse handlers by direct calls, with events built from the state a
 * MouseGesture keeps. Press sets the press position and clears the dragged flag, DragTo and
 * Release build on both, and MoveTo moves the press position along with the pointer. Each step
 * returns the gesture, so calls can be chained.
 */
#include "tests/support/dw_mouse_events.h"

juce::MouseEvent MakeMouseEvent(juce::Component& component, juce::Point<float> at, juce::ModifierKeys mods,
                                juce::Point<float> pressedAt, juce::Time pressTime, bool dragged) {
  // The press time is also the event time, so no clock is read.
  return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                          &component, &component, pressTime, pressedAt, pressTime, 1, dragged);
}

MouseGesture::MouseGesture(juce::Component& component, juce::ModifierKeys mods, juce::Time pressTime)
    : component_(component), mods_(mods), press_time_(pressTime) {}

juce::MouseEvent MouseGesture::Event(juce::Point<float> at, bool buttonDown) const {
  const juce::ModifierKeys mods = buttonDown ? mods_.withFlags(juce::ModifierKeys::leftButtonModifier) : mods_;
  return MakeMouseEvent(component_, at, mods, pressed_at_, press_time_, dragged_);
}

MouseGesture& MouseGesture::Press(float x, float y) {
  pressed_at_ = last_ = {x, y};
  dragged_ = false;
  component_.mouseDown(Event(last_, true));
  return *this;
}

MouseGesture& MouseGesture::DragTo(float x, float y) {
  last_ = {x, y};
  // Stays true once set: a press at (0, 0), a drag to (5, 0) and a drag back still count as
  // dragged.
  dragged_ = dragged_ || last_ != pressed_at_;
  component_.mouseDrag(Event(last_, true));
  return *this;
}

MouseGesture& MouseGesture::Release() {
  component_.mouseUp(Event(last_, false));
  return *this;
}

MouseGesture& MouseGesture::MoveTo(float x, float y) {
  last_ = pressed_at_ = {x, y};
  component_.mouseMove(Event(last_, false));
  return *this;
}

MouseGesture& MouseGesture::WithMods(juce::ModifierKeys mods) {
  mods_ = mods;
  return *this;
}
