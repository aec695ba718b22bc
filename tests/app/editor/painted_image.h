#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A component painted with its children into a fresh image over `background`.
inline juce::Image PaintedImage(juce::Component& component, juce::Colour background = juce::Colours::transparentBlack) {
  juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
  juce::Graphics g(image);
  g.fillAll(background);
  component.paintEntireComponent(g, true);
  return image;
}

// True when no pixel of `image` differs from `colour`.
inline bool IsUniform(const juce::Image& image, juce::Colour colour) {
  for (int y = 0; y < image.getHeight(); ++y)
    for (int x = 0; x < image.getWidth(); ++x)
      if (image.getPixelAt(x, y) != colour) return false;
  return true;
}

// A left-button event at `p` on `component`, with `clicks` clicks.
inline juce::MouseEvent MouseAt(juce::Component& component, juce::Point<float> p, int clicks = 1) {
  return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p,
                          juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                          &component, &component, juce::Time(), p, juce::Time(), clicks, false);
}
