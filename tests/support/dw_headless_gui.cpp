/*
 * Calls a component's mouse handlers directly and measures a label's text area through its look
 * and feel.
 */
#include "tests/support/dw_headless_gui.h"

#include "tests/app/editor/painted_image.h"

namespace dwtest {

void Click(juce::Component& component) {
  const juce::MouseEvent press = MouseAt(component, component.getLocalBounds().getCentre().toFloat());
  // The handlers run on this component itself, so a child lying at its middle does not get the
  // click.
  component.mouseDown(press);
  component.mouseUp(press);
}

bool HoldsItsTextWhole(juce::Label& label) {
  juce::LookAndFeel& look = label.getLookAndFeel();
  const juce::Rectangle<int> area = look.getLabelBorderSize(label).subtractedFrom(label.getLocalBounds());
  return static_cast<float>(area.getHeight()) >= look.getLabelFont(label).getHeight();
}

}  // namespace dwtest
