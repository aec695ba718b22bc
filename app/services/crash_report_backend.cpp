/*
 * Gives each severity two fixed spellings, lowercase for reports and uppercase for log lines; both
 * are string literals, so callers never free them.
 */
#include "app/services/crash_report_backend.h"

const char* CrashReportLevelName(CrashReportLevel level) {
  switch (level) {
    case CrashReportLevel::kDebug: return "debug";
    case CrashReportLevel::kInfo: return "info";
    case CrashReportLevel::kWarning: return "warning";
    case CrashReportLevel::kError: return "error";
    case CrashReportLevel::kFatal: return "fatal";
  }
  // Reached only by a value outside the enumerators, which then counts as an error.
  return "error";
}

const char* CrashReportLevelTag(CrashReportLevel level) {
  switch (level) {
    case CrashReportLevel::kDebug: return "DEBUG";
    case CrashReportLevel::kInfo: return "INFO";
    case CrashReportLevel::kWarning: return "WARN";
    case CrashReportLevel::kError: return "ERROR";
    case CrashReportLevel::kFatal: return "FATAL";
  }
  return "ERROR";
}
