#include "tests/support/dw_headless_gui.h"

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

juce::Image Paint(juce::Component& component) {
  juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
  juce::Graphics g(image);
  component.paintEntireComponent(g, true);
  return image;
}

}  // namespace dwtest
