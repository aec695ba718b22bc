/*
 * Draws a check box with its label and flips its state on a click. The state changes before
 * on_click_ or the change listeners run, so they read the new value.
 */
#include "app/editor_foundation/tri_state_toggle_button.h"

#include <algorithm>
#include <cmath>

void TriStateToggleButton::mouseUp(const juce::MouseEvent& e) {
  if (e.eventComponent != this) return;
  // Both 1 and 2 become 0, so a click cannot produce the mixed state.
  state_ = state_ == 0 ? 1 : 0;
  if (on_click_) {
    on_click_();
  } else {
    sendSynchronousChangeMessage();
  }
  repaint();
}

void TriStateToggleButton::paint(juce::Graphics& g) {
  const float height = static_cast<float>(getHeight());
  // At height 20, b is 15 and the box side 16.5, which leaves 1.75 pixels above it.
  const float b = std::min(0.75f * height, 15.0f);
  const float side = 1.1f * b;
  const juce::Rectangle<float> box(4.0f, (height - side) / 2.0f, side, side);
  g.setColour(findColour(juce::ToggleButton::tickDisabledColourId));
  g.drawRoundedRectangle(box, 4.0f, 1.0f);

  g.setColour(findColour(juce::ToggleButton::tickColourId));
  if (state_ == 1) {
    const juce::Path tick = getLookAndFeel().getTickShape(0.75f);
    g.fillPath(tick, tick.getTransformToScaleToFit(box.reduced(4.0f, 5.0f), false));
  } else if (state_ == 2) {
    const float mark = std::max(side - 10.0f, 0.0f);
    g.fillRect(box.getX() + 5.0f, box.getY() + 5.0f, mark, mark);
  }

  g.setColour(findColour(juce::ToggleButton::textColourId));
  g.setFont(b);
  // Set after the colour, because setColour would replace the opacity.
  if (!isEnabled()) g.setOpacity(0.5f);
  // The box ends at 4 + side, so the label starts about 6 pixels after it.
  const int x = juce::roundToInt(side) + 10;
  g.drawFittedText(TRANS(getName()), x, 0, std::max(getWidth() - x - 2, 0), getHeight(),
                   juce::Justification::centredLeft, 10);
}
