#pragma once

#include <juce_core/juce_core.h>

// Severity of a crash-report message event.
enum class CrashReportLevel { kDebug, kInfo, kWarning, kError, kFatal };

// The level's name in reports: "debug", "info", "warning", "error", "fatal".
const char* CrashReportLevelName(CrashReportLevel level);
// The level's tag in log lines: "DEBUG", "INFO", "WARN", "ERROR", "FATAL".
const char* CrashReportLevelTag(CrashReportLevel level);

// The crash-report service as the client sees it: it keeps the context of later reports (tags, user,
// breadcrumbs), writes reports and sends them on. Calls after Close do nothing.
class ICrashReportBackend {
 public:
  virtual ~ICrashReportBackend() = default;

  // Starts the service: reports name `release`, are kept in `databaseFolder` and sent to `uploadUrl` (empty:
  // kept on this machine). `handlerPath` names the helper program of platforms that use one.
  virtual void Init(const juce::String& release, const juce::File& databaseFolder, const juce::String& uploadUrl,
                    const juce::File& handlerPath) = 0;
  virtual void SetTag(const juce::String& key, const juce::String& value) = 0;
  virtual void SetUser(const juce::String& id) = 0;
  virtual void RemoveUser() = 0;
  virtual void AddBreadcrumb(const juce::String& type, const juce::String& message) = 0;
  // Writes one report at once with the current context.
  virtual void CaptureMessage(CrashReportLevel level, const juce::String& logger, const juce::String& message) = 0;
  virtual void Close() = 0;
};
