#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Covers the whole editor, dims it and shows one content component centred on an opaque backdrop, with a close
// button at the top right. Clicks that miss the content and the button stop here, so the editor underneath takes
// none while the panel is up. The close button hides the panel at once, or slides it down out of sight first.
// Message thread only.
class DialogBasePanel : public juce::Component, public juce::Timer {
 public:
  // `content` (may be null) becomes the shown content, owned by the panel.
  DialogBasePanel(juce::Component* content, bool slideOnClose);
  ~DialogBasePanel() override;

  // Replaces the content, deleting the previous one when the panel owns it; null leaves only the dimmed backdrop
  // and the close button. The content keeps the size it has now.
  void SetContent(juce::Component* content, bool ownsContent);
  juce::Component* Content() const { return content_; }
  juce::ShapeButton& CloseButton() { return close_button_; }

  void lookAndFeelChanged() override;
  void paint(juce::Graphics& g) override;
  void resized() override;
  // One step of the slide: down by kSlideStep while still in sight, else stop and hide.
  void timerCallback() override;

  // Each tick moves the panel down by this much until it is out of sight.
  static constexpr int kSlideStep = 50;
  static constexpr int kSlideIntervalMs = 16;

 private:
  void Close();
  void Hide();
  void ReleaseContent();

  juce::ShapeButton close_button_{"dismissButton", juce::Colours::lightgrey, juce::Colours::lightgrey,
                                  juce::Colours::white};
  juce::Component* content_ = nullptr;
  bool owns_content_ = true;
  bool slide_on_close_;
  int slide_target_ = 0;
  int content_width_ = 0;
  int content_height_ = 0;
};
