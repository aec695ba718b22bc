#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "app/services/crash_report_backend.h"

// The crash-report service kept on this machine. Each report is a JSON file in the database folder: a
// message event is written at once; a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) is written by a
// signal handler from a body prepared at every change of the context, after which the signal is raised again
// with its default action. At Init, the reports left in the other folders beside the database folder by
// earlier runs that have ended are sent, each as one JSON POST to the upload address, and deleted once it
// answered 2xx; empty reports and folders are removed. Without an upload address no report can ever be sent:
// an ended run's reports are deleted at Init and the run's own at Close, with their folders. Only one started
// backend at a time owns the signal handlers.
class LocalCrashReportBackend : public ICrashReportBackend {
 public:
  static constexpr size_t kMaxBreadcrumbs = 100;

  LocalCrashReportBackend();
  ~LocalCrashReportBackend() override;
  LocalCrashReportBackend(const LocalCrashReportBackend&) = delete;
  LocalCrashReportBackend& operator=(const LocalCrashReportBackend&) = delete;

  void Init(const juce::String& release, const juce::File& databaseFolder, const juce::String& uploadUrl,
            const juce::File& handlerPath) override;
  void SetTag(const juce::String& key, const juce::String& value) override;
  void SetUser(const juce::String& id) override;
  void RemoveUser() override;
  void AddBreadcrumb(const juce::String& type, const juce::String& message) override;
  void CaptureMessage(CrashReportLevel level, const juce::String& logger, const juce::String& message) override;
  void Close() override;

  struct PreparedFatalReport;

 private:
  struct Breadcrumb {
    juce::String timestamp;
    juce::String type;
    juce::String message;
  };

  // The report's JSON object with the current context and the given level.
  juce::var BuildReport(CrashReportLevel level) const;
  // Renders the fatal report for the signal handler; called under mutex_ after every change.
  void PrepareFatalReport();
  void SendEarlierReports() const;
  void RemoveOwnFolderIfEmpty() const;

  enum class State { kNew, kRunning, kClosed };

  mutable std::mutex mutex_;
  State state_ = State::kNew;  // guarded by mutex_
  juce::String release_;     // guarded by mutex_
  juce::File database_;      // guarded by mutex_
  juce::String upload_url_;  // guarded by mutex_
  std::vector<std::pair<juce::String, juce::String>> tags_;  // guarded by mutex_; in the order first set
  juce::String user_id_;                                      // guarded by mutex_; empty: no user
  std::deque<Breadcrumb> breadcrumbs_;                        // guarded by mutex_; the newest kMaxBreadcrumbs
  int lock_fd_ = -1;  // guarded by mutex_; held open while running so that no other start sweeps the folder
  // guarded by mutex_; the handler reads the one published last, the one before stays alive for a handler that
  // loaded it just before the swap.
  std::unique_ptr<PreparedFatalReport> fatal_report_;
  std::unique_ptr<PreparedFatalReport> previous_fatal_report_;
};
