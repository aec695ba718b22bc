#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// The base of every property editor. `onBeforeChange`, when set, runs right before the editor hands a change to
// the document, so that the owner can store what must survive the rebuild that follows.
class AbstractPropertyContent : public juce::Component {
 public:
  std::function<void()> onBeforeChange;
};
