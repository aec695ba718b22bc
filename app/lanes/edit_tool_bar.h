#pragma once

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

// The six edit tool buttons (selection, bulk selection, draw, line, eraser, split and join), one radio group.
// Clicks and wheel steps only invoke the tools' commands; the command handler sets the buttons back through
// UpdateEditToolStatus. Message thread only.
class EditToolBar : public juce::Component, public juce::Button::Listener {
 public:
  static constexpr int NUM_TOOLS = 6;

  explicit EditToolBar(juce::ApplicationCommandManager& commands);
  ~EditToolBar() override;

  // Gives a button its tooltip, background and icon (white drawn in the icon colour).
  void UpdateLookAndFeels(juce::DrawableButton& button, const juce::String& tooltip, const char* svg,
                          juce::CommandID command);
  // Turns on the button of `tool` and off every other, without notification.
  void UpdateEditToolStatus(int tool);

  void lookAndFeelChanged() override;
  void paint(juce::Graphics&) override {}
  void resized() override;
  void buttonClicked(juce::Button* button) override;
  void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

  juce::DrawableButton& GetButton(int tool) { return *buttons_[static_cast<size_t>(tool)]; }

 private:
  std::array<std::unique_ptr<juce::DrawableButton>, NUM_TOOLS> buttons_;
  juce::ApplicationCommandManager& commands_;
};
