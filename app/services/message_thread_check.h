#pragma once

#include <stdexcept>
#include <string>

#include <juce_events/juce_events.h>

// Whether the caller runs on the message thread; true while no message manager exists, as in a program that
// never made one.
inline bool IsOnMessageThread() {
  const juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
  return manager == nullptr || manager->isThisTheMessageThread();
}

// The first line of a function that must run on the message thread: a call from any other thread, while a
// message manager exists, throws std::logic_error naming `function` (in release builds too, where JUCE's
// assertion is empty).
inline void RequireMessageThread(const char* function) {
  const juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
  if (manager != nullptr && !manager->isThisTheMessageThread()) {
    throw std::logic_error(std::string(function) + " must run on the message thread");
  }
}
