#pragma once

#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

// The side panel titled "Property" that shows one property editor in a viewport. Replacing the editor keeps the
// scroll position. Message thread only.
class ObjectPropertyPanel : public juce::Component {
 public:
  ObjectPropertyPanel();

  // Shows `content`, or nothing when null; when `owned`, the panel deletes it once it is replaced or the panel goes.
  void SetPropertyContent(juce::Component* content, bool owned);

  juce::Viewport& GetViewport() { return viewport_; }

  void paint(juce::Graphics& g) override;
  void resized() override;

 private:
  // The shown editor takes the panel's width, less the scroll bar when it does not fit the viewport's height.
  void FitContentWidth();

  juce::Viewport viewport_;
  std::optional<juce::Point<int>> saved_position_;
};
