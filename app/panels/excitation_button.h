#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

// The effect tool bar's switch for whether the host's audio on the track drives the voice. Its icon is drawn
// 5 pixels inside the button on every side.
class ExcitationButton : public juce::DrawableButton {
 public:
  explicit ExcitationButton(const juce::String& name);

  // The icon's SVG text, drawn in black on a 145 x 89 view box.
  static const char* IconSvg();
  // The icon as a drawable with black replaced by `colour`; null when it does not parse.
  static std::unique_ptr<juce::Drawable> CreateIcon(juce::Colour colour);

  juce::Rectangle<float> getImageBounds() const override;
};
