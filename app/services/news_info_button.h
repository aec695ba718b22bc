#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The news button: an information icon with a red dot while the feed holds an item not yet read.
class NewsInfoButton : public juce::DrawableButton {
 public:
  NewsInfoButton();

  // Re-applies the icon in the look and feel's text colour and the tooltip.
  void UpdateLookAndFeels();

  bool IsUnread() const { return unread_; }
  // Shows or hides the dot.
  void SetUnread(bool unread);

  void lookAndFeelChanged() override;
  // Takes the colours of the window it joins.
  void parentHierarchyChanged() override;
  void paintOverChildren(juce::Graphics& g) override;
  juce::Rectangle<float> getImageBounds() const override;

 private:
  bool unread_ = false;
};
