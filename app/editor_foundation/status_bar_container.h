#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor_foundation/status_bar.h"

// A component that can show a short message for the components inside it, forwarding it to its status bar
// when it has one. Never deleted through this interface.
class StatusBarContainer {
 public:
  virtual void SendMessageToStatusBar(StatusBar::MessageType type, const juce::String& text) = 0;

  // Sends the message to the nearest enclosing container of `component`; false when there is none.
  static bool Send(juce::Component& component, StatusBar::MessageType type, const juce::String& text) {
    StatusBarContainer* container = component.findParentComponentOfClass<StatusBarContainer>();
    if (container == nullptr) return false;
    container->SendMessageToStatusBar(type, text);
    return true;
  }

 protected:
  ~StatusBarContainer() = default;
};
