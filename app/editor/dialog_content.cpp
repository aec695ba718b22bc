#include "app/editor/dialog_content.h"

#include <algorithm>

namespace DialogContent {

namespace {

constexpr int BASE_BACKGROUND_COLOUR = 15;

}  // namespace

void InitializeLaunchOptions(juce::DialogWindow::LaunchOptions& options, const juce::String& title,
                             juce::Component* content, juce::Component* centreAround) {
  options.content.setNonOwned(content);
  options.dialogTitle = title;
  options.dialogBackgroundColour = juce::LookAndFeel::getDefaultLookAndFeel().findColour(BASE_BACKGROUND_COLOUR);
  options.componentToCentreAround = centreAround;
  options.escapeKeyTriggersCloseButton = false;
  options.useNativeTitleBar = false;
  options.resizable = false;
}

void EndEnclosingDialog(juce::Component& content, int result) {
  if (auto* dialog = content.findParentComponentOfClass<juce::DialogWindow>()) dialog->exitModalState(result);
}

void AddEndButton(juce::Component& content, juce::Button& button, const juce::String& text,
                  std::function<int()> beforeEnd) {
  button.setButtonText(juce::translate(text));
  button.onClick = [&content, beforeEnd = std::move(beforeEnd)] { EndEnclosingDialog(content, beforeEnd()); };
  content.addAndMakeVisible(button);
}

void PlaceImportAndCancel(juce::Button& import, juce::Button& cancel, int w, int h) {
  import.setBounds(w - 190, h - 45, 80, 30);
  cancel.setBounds(w - 95, h - 45, 80, 30);
}

void DrawHeading(juce::Graphics& g, const juce::Component& content, const juce::String& text,
                 juce::Rectangle<int> area) {
  g.setFont(juce::Font(17.0f, juce::Font::bold));
  g.setColour(content.findColour(juce::Label::textColourId));
  g.drawText(text, area.withWidth(std::max(0, area.getWidth())).withHeight(std::max(0, area.getHeight())),
             juce::Justification::topLeft, true);
}

}  // namespace DialogContent
