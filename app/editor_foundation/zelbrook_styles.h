#pragma once

#include <juce_core/juce_core.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace ZelbrookStyles {

// The typeface of captions, note labels and mark texts.
inline const juce::String DEFAULT_LABEL_FONT{"Arial"};

// A caption's text takes its box from top to bottom: without the label's border above and below, a box as high
// as the font holds the glyphs whole.
inline void FitCaptionToItsBox(juce::Label& caption) {
  const juce::BorderSize<int> border = caption.getBorderSize();
  caption.setBorderSize({0, border.getLeft(), 0, border.getRight()});
}

}  // namespace ZelbrookStyles
