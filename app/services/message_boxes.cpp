#include "app/services/message_boxes.h"

void JuceMessageBoxes::ShowInformation(const juce::String& title, const juce::String& text) {
  juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::InfoIcon, title, text);
}
