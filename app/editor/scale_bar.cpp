/*
 * Draws the zoom bar as a rounded line with a thin thumb across it, and builds the icons of the
 * two buttons beside it. Both take their colours from the theme, but the bar looks them up on each
 * paint while a button has to rebuild its icon.
 */
#include "app/editor/scale_bar.h"

#include <algorithm>
#include <memory>

#include "app/editor/track_sliders.h"
#include "app/editor/widget_icons.h"

void ScaleBar::paint(juce::Graphics& g) {
  const juce::Rectangle<float> area = getLookAndFeel().getSliderLayout(*this).sliderBounds.toFloat();
  const bool horizontal = isHorizontal();
  juce::Path line;
  if (horizontal) {
    line.startNewSubPath(area.getX(), area.getCentreY());
    line.lineTo(area.getRight(), area.getCentreY());
  } else {
    line.startNewSubPath(area.getCentreX(), area.getBottom());
    line.lineTo(area.getCentreX(), area.getY());
  }
  const float cross = horizontal ? area.getHeight() : area.getWidth();
  g.setColour(findColour(juce::Slider::backgroundColourId));
  // The line is a quarter of the bar's cross size, at most 6 pixels: a cross size of 16 gives 4,
  // and 40 gives 6.
  g.strokePath(line, juce::PathStrokeType(std::min(0.25f * cross, 6.0f), juce::PathStrokeType::curved,
                                          juce::PathStrokeType::rounded));

  const float position = TrackSliderPainting::ThumbPosition(*this);
  g.setColour(findColour(juce::Slider::thumbColourId));
  if (horizontal) {
    // The thumb is 4 pixels thick, centred on its position, and spans the component rather than
    // the slider's layout area, less one pixel at either end.
    g.fillRect(position - 2.0f, 1.0f, 4.0f, std::max(static_cast<float>(getHeight()) - 2.0f, 0.0f));
  } else {
    g.fillRect(1.0f, position - 2.0f, std::max(static_cast<float>(getWidth()) - 2.0f, 0.0f), 4.0f);
  }
}

ScaleBarButton::ScaleBarButton(bool plus)
    : juce::DrawableButton({}, juce::DrawableButton::ImageOnButtonBackground), plus_(plus) {
  setClickingTogglesState(false);
  UpdateLookAndFeels();
}

void ScaleBarButton::UpdateLookAndFeels() {
  // Parsed afresh each time, because the recolouring below replaces white and a recoloured icon
  // would have no white left to find. If parsing fails, the previous images stay.
  const std::unique_ptr<juce::XmlElement> xml =
      juce::parseXML(juce::String::fromUTF8(plus_ ? WidgetIcons::ZOOM_IN_SVG : WidgetIcons::ZOOM_OUT_SVG));
  if (xml != nullptr) {
    if (std::unique_ptr<juce::Drawable> icon = juce::Drawable::createFromSVG(*xml)) {
      icon->replaceColour(juce::Colours::white, findColour(juce::Label::textColourId));
      // The button keeps its own copy, so the local icon may go out of scope.
      setImages(icon.get());
    }
  }
  setColour(juce::TextButton::buttonColourId, getLookAndFeel().findColour(16));
}
