#pragma once

#include <functional>

namespace dwtest {

// Runs the JUCE message loop of the calling (message) thread until `done` holds; blocks between messages.
void DispatchMessagesUntil(const std::function<bool()>& done);
// Runs the messages already posted, then returns.
void DispatchPendingMessages();

}  // namespace dwtest
