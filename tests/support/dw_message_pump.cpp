#include "tests/support/dw_message_pump.h"

namespace juce {
// JUCE's own step of its message loop (juce_events): runs the next posted message, waiting for one unless told
// to return.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}  // namespace juce

namespace dwtest {

void DispatchMessagesUntil(const std::function<bool()>& done) {
  while (!done()) juce::dispatchNextMessageOnSystemQueue(false);
}

void DispatchPendingMessages() {
  while (juce::dispatchNextMessageOnSystemQueue(true)) {
  }
}

}  // namespace dwtest
