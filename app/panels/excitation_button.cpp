/*
 * Supplies the switch's picture: the embedded SVG text becomes a drawable, its black is
 * recoloured, and the button draws it inside a fixed inset.
 */
#include "app/panels/excitation_button.h"

#include <algorithm>

#include "app/lanes/svg_data.h"

// Built into the library from resources/excitation_icon.svg.
extern const unsigned char kExcitationIconSvg[];

namespace {

constexpr int kImageInset = 5;

}  // namespace

ExcitationButton::ExcitationButton(const juce::String& name)
    : juce::DrawableButton(name, juce::DrawableButton::ImageOnButtonBackground) {}

// No length goes with the pointer, so a reader depends on the array ending in a zero byte.
const char* ExcitationButton::IconSvg() { return reinterpret_cast<const char*>(kExcitationIconSvg); }

std::unique_ptr<juce::Drawable> ExcitationButton::CreateIcon(juce::Colour colour) {
  std::unique_ptr<juce::Drawable> icon = SvgData::CreateDrawable(IconSvg());
  if (icon != nullptr) icon->replaceColour(juce::Colours::black, colour);
  return icon;
}

juce::Rectangle<float> ExcitationButton::getImageBounds() const {
  // A 40 x 30 button gives a 30 x 20 image; below 10 pixels the size stops at 0.
  return juce::Rectangle<int>(kImageInset, kImageInset, std::max(getWidth() - 2 * kImageInset, 0),
                              std::max(getHeight() - 2 * kImageInset, 0))
      .toFloat();
}
