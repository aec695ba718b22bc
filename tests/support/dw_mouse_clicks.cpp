/*
 * Clicks a component by calling its mouseDown and mouseUp directly with events at the centre of
 * its local bounds; the left button is set in the press and absent from the release.
 */
#include "tests/support/dw_mouse_clicks.h"

namespace dwtest {

void Click(juce::Component& component) {
  const juce::Point<float> middle = component.getLocalBounds().getCentre().toFloat();
  const auto event = [&](juce::ModifierKeys mods) {
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), middle, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                            0.0f, &component, &component, juce::Time::getCurrentTime(), middle,
                            juce::Time::getCurrentTime(), 1, false);
  };
  component.mouseDown(event(juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)));
  component.mouseUp(event(juce::ModifierKeys()));
}

}  // namespace dwtest
