#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor_foundation/status_bar_container.h"

namespace dwtest {

// A parent component that records the messages its children send to the status bar.
class RecordingStatusBarParent : public juce::Component, public StatusBarContainer {
 public:
  struct Message {
    StatusBar::MessageType type;
    juce::String text;
  };

  void SendMessageToStatusBar(StatusBar::MessageType type, const juce::String& text) override {
    messages.push_back({type, text});
  }

  std::vector<Message> messages;
};

}  // namespace dwtest
