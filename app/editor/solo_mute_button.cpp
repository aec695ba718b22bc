/*
 * Draws a solo or mute switch whose background shows the toggle state, focus, enablement and mouse
 * state. The constructor sets fixed colours and parses the icons; paint() fills only the
 * background shape, and the base class places the icon as a child within getImageBounds().
 */
#include "app/editor/solo_mute_button.h"

#include <algorithm>
#include <memory>

#include "app/editor/widget_icons.h"

namespace {

// Null when the text is not well-formed XML or yields no drawable.
std::unique_ptr<juce::Drawable> ParseSvg(const char* svg) {
  const std::unique_ptr<juce::XmlElement> xml = juce::parseXML(juce::String::fromUTF8(svg));
  if (xml == nullptr) return nullptr;
  return juce::Drawable::createFromSVG(*xml);
}

}  // namespace

SoloMuteButton::SoloMuteButton(bool solo)
    : juce::DrawableButton(solo ? "solo button" : "mute button", juce::DrawableButton::ImageFitted), solo_(solo) {
  setColour(juce::DrawableButton::backgroundColourId, juce::Colour(0xFF505050));
  setColour(juce::DrawableButton::backgroundOnColourId, solo ? juce::Colour(0xFFFFC000) : juce::Colour(0xFFDA2A2A));
  const std::unique_ptr<juce::Drawable> on = ParseSvg(solo ? WidgetIcons::SOLO_ON_SVG : WidgetIcons::MUTE_ON_SVG);
  const std::unique_ptr<juce::Drawable> off = ParseSvg(solo ? WidgetIcons::SOLO_OFF_SVG : WidgetIcons::MUTE_OFF_SVG);
  // Both icons are needed: if either fails to parse, none is set and the button shows its colour
  // alone. The button copies the drawables, so the local ones may be destroyed.
  if (on != nullptr && off != nullptr) setImages(off.get(), nullptr, on.get());
}

void SoloMuteButton::paint(juce::Graphics& g) {
  juce::Colour colour = findColour(getToggleState() ? juce::DrawableButton::backgroundOnColourId
                                                    : juce::DrawableButton::backgroundColourId);
  // Focus strengthens the colour and a disabled button is drawn at half opacity. The mouse
  // contrast is applied afterwards, with pressing taking precedence over hovering.
  colour = colour.withMultipliedSaturation(hasKeyboardFocus(true) ? 1.3f : 0.9f)
               .withMultipliedAlpha(isEnabled() ? 1.0f : 0.5f);
  if (isDown()) {
    colour = colour.contrasting(0.2f);
  } else if (isOver()) {
    colour = colour.contrasting(0.05f);
  }
  const float corner = 4.0f;
  const bool left = isConnectedOnLeft();
  const bool right = isConnectedOnRight();
  const bool top = isConnectedOnTop();
  const bool bottom = isConnectedOnBottom();
  juce::Path shape;
  // A corner is rounded only if neither of its two sides touches a neighbour: a button connected
  // on the right has both right corners square, so adjoining buttons read as one block.
  shape.addRoundedRectangle(0.5f, 0.5f, static_cast<float>(getWidth()) - 1.0f, static_cast<float>(getHeight()) - 1.0f,
                            corner, corner, !(left || top), !(right || top), !(left || bottom),
                            !(right || bottom));
  g.setColour(colour);
  g.fillPath(shape);
}

juce::Rectangle<float> SoloMuteButton::getImageBounds() const {
  // A margin of 4.5 pixels on each side leaves 15 by 15 for the icon in a 24 by 24 button; below 9
  // pixels the size stops at zero instead of going negative.
  return {4.5f, 4.5f, std::max(static_cast<float>(getWidth()) - 9.0f, 0.0f),
          std::max(static_cast<float>(getHeight()) - 9.0f, 0.0f)};
}
