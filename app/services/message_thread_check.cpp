#include "app/services/message_thread_check.h"

#include <stdexcept>

#include "app/services/sentry_wrapper.h"

bool RequireMessageThread(const char* function, SentryWrapper* reporter) {
  if (IsOnMessageThread()) return true;
  const juce::String problem = juce::String(function) + " must run on the message thread";
  if (reporter != nullptr) {
    reporter->AddBreadcrumb(true, problem);
  } else {
    juce::Logger::writeToLog(problem);
  }
  if (detail::WrongThreadCallsThrow()) throw std::logic_error(problem.toStdString());
  return false;
}
