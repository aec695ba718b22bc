#include "app/editor/tri_state_popup_menu_component.h"

#include <algorithm>
#include <cmath>

TriStatePopupMenuComponent::TriStatePopupMenuComponent(State state)
    : juce::PopupMenu::CustomComponent(false), state_(state) {}

void TriStatePopupMenuComponent::mouseUp(const juce::MouseEvent& e) {
  if (e.eventComponent != this) return;
  switch (state_) {
    case kOff: state_ = kOn; break;
    case kOn: state_ = kOff; break;
    case kMixed: state_ = state_after_mixed_; break;
  }
  if (on_change_) on_change_(state_);
  TriggerItem();
}

void TriStatePopupMenuComponent::getIdealSize(int& width, int& height) {
  juce::String text;
  if (const juce::PopupMenu::Item* item = getItem()) {
    text = item->text;
    if (item->shortcutKeyDescription.isNotEmpty()) text << "   " << item->shortcutKeyDescription;
  }
  getLookAndFeel().getIdealPopupMenuItemSize(text, false, 0, width, height);
}

void TriStatePopupMenuComponent::paint(juce::Graphics& g) {
  const juce::PopupMenu::Item* item = getItem();
  if (item == nullptr) return;
  juce::LookAndFeel& lf = getLookAndFeel();
  juce::Colour textColour =
      item->colour != juce::Colour() ? item->colour : findColour(juce::PopupMenu::textColourId);
  juce::Rectangle<int> area = getLocalBounds().reduced(1);
  if (isItemHighlighted() && item->isEnabled) {
    g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
    g.fillRect(area);
    g.setColour(findColour(juce::PopupMenu::highlightedTextColourId));
  } else {
    g.setColour(textColour.withMultipliedAlpha(item->isEnabled ? 1.0f : 0.5f));
  }

  juce::Font font = lf.getPopupMenuFont();
  const float maxFontHeight = static_cast<float>(area.getHeight()) / 1.3f;
  if (font.getHeight() > maxFontHeight) font.setHeight(maxFontHeight);
  g.setFont(font);

  area.reduce(std::min(5, area.getWidth() / 20), 0);
  const juce::Rectangle<float> markArea =
      area.removeFromLeft(std::min(juce::roundToInt(maxFontHeight), area.getWidth())).toFloat();
  if (state_ == kOn) {
    const juce::Path tick = lf.getTickShape(1.0f);
    const juce::Rectangle<float> tickArea = markArea.reduced(markArea.getWidth() / 5.0f, 0.0f);
    g.fillPath(tick, tick.getTransformToScaleToFit(tickArea, true));
  } else if (state_ == kMixed) {
    const float barHeight = static_cast<float>(getLocalBounds().reduced(1).getHeight()) / 10.0f;
    g.fillRect(juce::Rectangle<float>(std::max(markArea.getWidth() - 8.0f, 0.0f), barHeight)
                   .withCentre(markArea.getCentre()));
  }

  area.removeFromRight(3);
  g.drawFittedText(item->text, area, juce::Justification::centredLeft, 1);
  if (item->shortcutKeyDescription.isNotEmpty()) {
    juce::Font shortcutFont = font;
    shortcutFont.setHeight(font.getHeight() * 0.75f);
    shortcutFont.setHorizontalScale(0.95f);
    g.setFont(shortcutFont);
    g.drawText(item->shortcutKeyDescription, area, juce::Justification::centredRight, true);
  }
}
