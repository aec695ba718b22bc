#include "tests/support/dw_headless_gui.h"

#include "tests/app/editor/painted_image.h"

namespace dwtest {

void Click(juce::Component& component) {
  const juce::MouseEvent press = MouseAt(component, component.getLocalBounds().getCentre().toFloat());
  component.mouseDown(press);
  component.mouseUp(press);
}

}  // namespace dwtest
