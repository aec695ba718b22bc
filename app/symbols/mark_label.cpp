/*
 * Draws a mark as a rounded box with its text and opens that text for editing on a double click.
 * `selected` is read only while painting, so whoever changes it must also ask for a repaint.
 */
#include "app/symbols/mark_label.h"

#include "app/editor_foundation/zelbrook_styles.h"

namespace {

constexpr int kSelectedBottomColourId = 25;
constexpr int kSelectedTopColourId = 26;
constexpr int kUnselectedColourId = 18;

}  // namespace

MarkLabel::MarkLabel(juce::ValueTree markTree, std::function<juce::String(const juce::ValueTree&)> textOf)
    : mark(std::move(markTree)), getMarkText(std::move(textOf)) {
  // The parameters have been moved from, so the text comes through the members.
  setText(getMarkText(mark), juce::dontSendNotification);
  setFont(juce::Font(ZelbrookStyles::DEFAULT_LABEL_FONT, 15.0f, juce::Font::plain));
  setEditable(false, true, false);
  setColour(textWhenEditingColourId, juce::Colours::black);
  // Clear editor colours let the box from paint show through behind the typed text.
  setColour(backgroundWhenEditingColourId, juce::Colours::transparentBlack);
  setColour(outlineWhenEditingColourId, juce::Colours::transparentBlack);
}

juce::MouseCursor MarkLabel::getMouseCursor() {
  if (juce::Component* parent = getParentComponent()) return parent->getMouseCursor();
  return juce::Label::getMouseCursor();
}

void MarkLabel::paint(juce::Graphics& g) {
  const float w = static_cast<float>(getWidth());
  const float h = static_cast<float>(getHeight());
  if (selected) {
    g.setGradientFill(juce::ColourGradient(findColour(kSelectedBottomColourId), 0.0f, 0.95f * h,
                                           findColour(kSelectedTopColourId), 0.0f, 0.1f * h, false));
  } else {
    const juce::uint8 alpha = isEnabled() ? 0xFF : 0x80;
    g.setColour(findColour(kUnselectedColourId).withAlpha(alpha));
  }
  g.fillRoundedRectangle(1.0f, 3.0f, std::max(w - 2.0f, 0.0f), std::max(h - 6.0f, 0.0f), 3.0f);
  // The open editor draws the text itself; going on would show the old text beneath it.
  if (isBeingEdited()) return;

  g.setColour(selected ? juce::Colours::black : findColour(textColourId));
  const juce::Font font = getFont();
  g.setFont(font);
  const juce::Rectangle<int> area = getBorderSize().subtractedFrom(getLocalBounds());
  // As many lines as fit, at least one: a height of 40 with a font height of 15 gives 2.
  g.drawFittedText(getText(), area, getJustificationType(),
                   std::max(1, static_cast<int>(static_cast<float>(area.getHeight()) / font.getHeight())),
                   getMinimumHorizontalScale());
}
