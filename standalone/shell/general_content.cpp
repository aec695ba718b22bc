#include "standalone/shell/general_content.h"

GeneralContent::GeneralContent(juce::Component& mainComponent, juce::AudioDeviceManager& deviceManager)
    : main_component_(mainComponent), device_manager_(deviceManager) {}

void GeneralContent::SendLookAndFeelChange(bool alsoWindow) {
  // The window may go while the main component takes the change in; it is looked up first.
  juce::Component::SafePointer<juce::Component> window(alsoWindow ? getTopLevelComponent() : nullptr);
  main_component_.sendLookAndFeelChange();
  if (window != nullptr && window.getComponent() != &main_component_) window->sendLookAndFeelChange();
}
