#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

// A small tile that shows one drawing on a rounded background, with a tooltip; an invalid tile is drawn dimmed.
// Message thread only.
class CustomDrawableComponent : public juce::Component, public juce::SettableTooltipClient {
 public:
  // The drawing becomes the tile's only child.
  explicit CustomDrawableComponent(std::unique_ptr<juce::Drawable> drawable);

  void SetValid(bool valid);
  bool IsValid() const { return valid_; }
  const juce::Drawable& GetDrawable() const { return *drawable_; }

  void enablementChanged() override;
  void paint(juce::Graphics& g) override;
  void resized() override;

 private:
  std::unique_ptr<juce::Drawable> drawable_;
  bool valid_ = true;
};

// The artwork of the singing expressions, white on transparent, in ascending order of the note attribute.
const std::vector<std::pair<juce::Identifier, const char*>>& SpecialSymbolIcons();
