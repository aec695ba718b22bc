#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/support/dw_message_pump.h"

namespace dwtest {

// A dialog kept off the desktop, modal around a content, recording its modal result.
struct ModalDialog {
  explicit ModalDialog(juce::Component& content) : window("dialog", juce::Colours::black, false, false) {
    window.setContentNonOwned(&content, true);
    window.enterModalState(false, juce::ModalCallbackFunction::create([this](int r) { result = r; }), false);
  }
  ~ModalDialog() {
    if (window.isCurrentlyModal(false)) window.exitModalState(-2);
    DispatchPendingMessages();
  }
  // Presses the button and runs the messages that follow; the dialog's result, or -1 while it is open.
  int Press(juce::Button& button) {
    button.triggerClick();
    DispatchPendingMessages();
    return result;
  }
  // The result once the messages that deliver it have run; -1 while the dialog is open.
  int Result() {
    DispatchPendingMessages();
    return result;
  }

  juce::DialogWindow window;
  int result = -1;
};

}  // namespace dwtest
