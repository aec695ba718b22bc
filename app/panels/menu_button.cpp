/*
 * Parses the menu icon afresh for each look-and-feel change, because its white can be swapped for
 * the text colour only once.
 */
#include "app/panels/menu_button.h"

#include "app/lanes/svg_data.h"

void MenuButton::UpdateLookAndFeel() {
  setTooltip(juce::translate("Menu"));
  setColour(juce::TextButton::buttonColourId, getLookAndFeel().findColour(15));
  std::unique_ptr<juce::Drawable> image = SvgData::CreateDrawable(SvgData::menu_svg);
  if (image != nullptr) image->replaceColour(juce::Colours::white, findColour(juce::Label::textColourId));
  setImages(image.get());
}
