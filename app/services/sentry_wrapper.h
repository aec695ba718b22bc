#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include <juce_core/juce_core.h>

#include "app/services/crash_report_backend.h"
#include "app/services/crash_report_tags.h"

// The application's crash-report client. The service starts on a thread of its own so that start-up never
// waits for it; until it runs ("starting"), breadcrumbs and message events are only logged and the user id
// and host name wait. Every line also goes to the optional log file.
class SentryWrapper : public juce::Thread::Listener {
 public:
  // Starts the service: makes the database folder, initialises the backend, sets the machine tags, logs
  // them, then signals its own end so that the client applies what waited.
  class InitializeThread : public juce::Thread {
   public:
    // `uploadUrl` is where reports go (empty: nowhere); `handlerDir` holds the service's helper program;
    // `temporaryRoot` is the system's temporary folder.
    InitializeThread(SentryWrapper& client, const juce::String& uploadUrl, const juce::String& release,
                     const juce::File& handlerDir, const juce::File& temporaryRoot, const CrashReportTags& tags);
    ~InitializeThread() override;
    void run() override;

   private:
    SentryWrapper& client_;
    juce::String upload_url_;
    juce::String release_;
    juce::File handler_dir_;
    juce::File temporary_root_;
    CrashReportTags tags_;
  };

  // The client starts with no thread and nothing pending; `logFile` may be empty.
  SentryWrapper(std::unique_ptr<ICrashReportBackend> backend, std::unique_ptr<juce::FileLogger> logFile);
  // Waits without a time limit for a start-up still running, then closes the service.
  ~SentryWrapper() override;
  SentryWrapper(const SentryWrapper&) = delete;
  SentryWrapper& operator=(const SentryWrapper&) = delete;

  // Creates the start-up thread, listens to it and starts it at normal priority. Called once.
  void Start(const juce::String& uploadUrl, const juce::String& release, const juce::File& handlerDir,
             const juce::File& temporaryRoot, const CrashReportTags& tags);

  // Records a failure ("Problem") or a notable event ("Normal").
  void AddBreadcrumb(bool isProblem, const juce::String& message);
  // Makes `id` the user of all later reports.
  void SetID(const juce::String& id);
  // Tags later reports with the plug-in host's name; an empty name tags nothing.
  void SetHostName(const juce::String& hostName);
  // Writes one report at once, as "[WARN] audio : text" in the log file.
  void CaptureMessage(CrashReportLevel level, const juce::String& logger, const juce::String& message);

  // Called on the start-up thread at its end: applies the waiting user id and host name, and ends starting.
  void exitSignalSent() override;

  bool IsStarting() const { return starting_.load(); }
  // Blocks until the start-up thread has finished.
  void WaitForStartUp() const;

 private:
  void Log(const juce::String& word, const juce::String& value);
  void ApplyUser(const juce::String& id);

  std::unique_ptr<ICrashReportBackend> backend_;
  std::unique_ptr<InitializeThread> initialize_thread_;
  juce::String pending_id_;                    // guarded by lock_
  juce::String pending_host_;                  // guarded by lock_
  std::unique_ptr<juce::FileLogger> log_file_;
  std::recursive_mutex lock_;
  // Written under lock_: true until exitSignalSent has applied what waited. Read without it where only
  // dropping matters.
  std::atomic<bool> starting_{true};
};

// The program's client: the local backend, sending to the setting "crash_report_url", with the reporter folder,
// the system's temporary folder and this machine's tags; started. `logFile` may be empty.
std::unique_ptr<SentryWrapper> StartSentryWrapper(const juce::String& release, std::unique_ptr<juce::FileLogger> logFile);
// The same client sending to `uploadUrl`.
std::unique_ptr<SentryWrapper> StartSentryWrapper(const juce::String& uploadUrl, const juce::String& release,
                                                  std::unique_ptr<juce::FileLogger> logFile);

// Makes a crash reporter for `release` and hands it the log file when one was asked for.
using CrashReporterStart =
    std::function<std::unique_ptr<SentryWrapper>(const juce::String& release, std::unique_ptr<juce::FileLogger> log)>;
// A plug-in's crash reporter: none unless the settings ask for reports. When they also ask for a log, `start` gets
// "log.txt" in the user's Documents/Duskwell/Singer, opened with `welcome`, whose first line names the host. The
// reporter is tagged with `host`.
std::unique_ptr<SentryWrapper> StartPluginCrashReporter(const CrashReporterStart& start, const juce::String& release,
                                                        const juce::String& welcome, const juce::String& host);
