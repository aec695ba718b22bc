#pragma once

#include <juce_core/juce_core.h>

namespace ZelbrookStyles {

// The typeface of captions, note labels and mark texts.
inline const juce::String DEFAULT_LABEL_FONT{"Arial"};

}  // namespace ZelbrookStyles
