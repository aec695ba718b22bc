#include "app/services/news_info_button.h"

#include <memory>

namespace {

// A ringed "i" in white; the white is recoloured to the theme's text colour.
const char* const info_svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
                             R"(<circle cx="12" cy="12" r="10" fill="none" stroke="#FFFFFF" stroke-width="2"/>)"
                             R"(<circle cx="12" cy="7" r="1.5" fill="#FFFFFF"/>)"
                             R"(<path d="M10 10.5 H13 V17 H14.5 V18.5 H9.5 V17 H11 V12 H10 Z" fill="#FFFFFF"/></svg>)";

}  // namespace

NewsInfoButton::NewsInfoButton()
    : juce::DrawableButton("NewsInfoButton", juce::DrawableButton::ImageOnButtonBackground) {
  setWantsKeyboardFocus(false);
  setColour(juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
  UpdateLookAndFeels();
}

void NewsInfoButton::UpdateLookAndFeels() {
  if (const std::unique_ptr<juce::XmlElement> svg = juce::XmlDocument::parse(info_svg)) {
    if (std::unique_ptr<juce::Drawable> icon = juce::Drawable::createFromSVG(*svg)) {
      icon->replaceColour(juce::Colours::white, getLookAndFeel().findColour(juce::TextButton::textColourOffId));
      setImages(icon.get());
    }
  }
  setTooltip(TRANS("New Arrivals"));
}

void NewsInfoButton::SetUnread(bool unread) {
  unread_ = unread;
  repaint();
}

void NewsInfoButton::lookAndFeelChanged() { UpdateLookAndFeels(); }

void NewsInfoButton::parentHierarchyChanged() { UpdateLookAndFeels(); }

void NewsInfoButton::paintOverChildren(juce::Graphics& g) {
  if (!unread_) return;
  const int diameter = juce::jmin(getWidth() / 4, getHeight() / 4);
  g.setColour(juce::Colour(0xFFFF0000));
  g.fillEllipse(2.0f, 2.0f, static_cast<float>(diameter), static_cast<float>(diameter));
}

juce::Rectangle<float> NewsInfoButton::getImageBounds() const {
  return juce::Rectangle<int>(7, 7, juce::jmax(getWidth() - 14, 0), juce::jmax(getHeight() - 14, 0)).toFloat();
}
