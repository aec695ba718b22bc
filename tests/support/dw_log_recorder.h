#pragma once

// Records the lines written to JUCE's log while it lives.

#include <juce_core/juce_core.h>

namespace dwtest {

class LogRecorder : public juce::Logger {
 public:
  LogRecorder() { juce::Logger::setCurrentLogger(this); }
  ~LogRecorder() override { juce::Logger::setCurrentLogger(nullptr); }
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;

  juce::StringArray lines;

 private:
  void logMessage(const juce::String& message) override { lines.add(message); }
};

}  // namespace dwtest
