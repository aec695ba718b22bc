/*
 * Paints a toggle button as a lamp column on the left, about a sixth of the width, and a text
 * column on the right, inside a 3 pixel margin. LampBounds repeats the column split of
 * paintButton, so the two must change together for the lamp to stay clear of the text.
 */
#include "app/panels/transfer_button.h"

#include <algorithm>

#include "app/editor_foundation/zelbrook_styles.h"

TransferButton::TransferButton(const juce::String& name) : juce::TextButton(name) {}

juce::Rectangle<int> TransferButton::LampBounds(int width, int height) {
  const int inner = std::max(0, width - 6);
  const int innerHeight = std::max(0, height - 6);
  // At 66 by 26 the inner area is 60 by 20: the lamp column is 60 - 50 = 10 wide, and the circle
  // lies at (3, 8) with diameter 10.
  const int lamp = inner - (5 * inner) / 6;
  const int diameter = std::min(lamp, innerHeight);
  return {(lamp - diameter) / 2 + 3, (innerHeight - diameter) / 2 + 3, diameter, diameter};
}

void TransferButton::paintButton(juce::Graphics& g, bool highlighted, bool down) {
  const bool on = getToggleState();
  getLookAndFeel().drawButtonBackground(g, *this, findColour(on ? buttonOnColourId : buttonColourId), highlighted,
                                        down);
  const int inner = std::max(0, getWidth() - 6);
  const int innerHeight = std::max(0, getHeight() - 6);
  const int textWidth = (5 * inner) / 6;
  const int lamp = inner - textWidth;
  const juce::Colour text = findColour(textColourOffId);
  g.setFont(juce::Font(ZelbrookStyles::DEFAULT_LABEL_FONT, 15.0f, juce::Font::plain));
  g.setColour(text);
  g.drawText(getButtonText(), lamp + 5, 3, (textWidth >= 3 ? textWidth : 2) - 2, innerHeight,
             juce::Justification::centred, true);
  g.setColour(on ? juce::Colours::red : text);
  g.fillEllipse(LampBounds(getWidth(), getHeight()).toFloat());
}
