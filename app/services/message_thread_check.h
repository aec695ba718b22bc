#pragma once

#include <juce_events/juce_events.h>

class SentryWrapper;

// Whether the caller runs on the message thread; true while no message manager exists, as in a program that
// never made one.
inline bool IsOnMessageThread() {
  const juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
  return manager == nullptr || manager->isThisTheMessageThread();
}

namespace detail {
// Whether a call on the wrong thread throws. Each program links one answer: the test suites' throws
// (tests/support/dw_wrong_thread_calls_thrown.cpp); the shipped programs' throws in debug builds only
// (wrong_thread_calls_refused.cpp), so that a released plug-in never throws inside its host.
bool WrongThreadCallsThrow();
}  // namespace detail

// The first line of a function that must run on the message thread: true there. A call from any other thread,
// while a message manager exists, leaves the problem breadcrumb "<function> must run on the message thread"
// with `reporter` (none: only the log), then fails loudly in tests and debug builds (std::logic_error with that
// text) and elsewhere returns false: the caller returns at once without doing its work.
[[nodiscard]] bool RequireMessageThread(const char* function, SentryWrapper* reporter = nullptr);
