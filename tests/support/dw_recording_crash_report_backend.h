#pragma once

#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "app/services/crash_report_backend.h"
#include "app/services/crash_report_tags.h"
#include "app/services/sentry_wrapper.h"
#include "tests/support/dw_gate.h"

namespace dwtest {

// One call to the backend: its operation ("init", "tag", "user", "remove_user", "breadcrumb", "message",
// "close") and its arguments as text, in order.
struct CrashReportCall {
  std::string op;
  std::vector<std::string> values;
  bool operator==(const CrashReportCall&) const = default;
};

// Shown as op(value, value) in test failures.
void PrintTo(const CrashReportCall& call, std::ostream* out);

// The calls of a backend in the order made, from any thread; outlives the backend.
class CrashReportCallLog {
 public:
  void Add(CrashReportCall call);
  std::vector<CrashReportCall> Calls() const;
  // The calls made with operation `op`.
  std::vector<CrashReportCall> Calls(const std::string& op) const;

 private:
  mutable std::mutex mutex_;
  std::vector<CrashReportCall> calls_;  // guarded by mutex_
};

// A backend that only records. With a gate, Init waits for it before recording, which holds the client in
// its start-up.
class RecordingCrashReportBackend : public ICrashReportBackend {
 public:
  explicit RecordingCrashReportBackend(std::shared_ptr<CrashReportCallLog> log, std::shared_ptr<Gate> initGate = nullptr);

  void Init(const juce::String& release, const juce::File& databaseFolder, const juce::String& uploadUrl,
            const juce::File& handlerPath) override;
  void SetTag(const juce::String& key, const juce::String& value) override;
  void SetUser(const juce::String& id) override;
  void RemoveUser() override;
  void AddBreadcrumb(const juce::String& type, const juce::String& message) override;
  void CaptureMessage(CrashReportLevel level, const juce::String& logger, const juce::String& message) override;
  void Close() override;

 private:
  std::shared_ptr<CrashReportCallLog> log_;
  std::shared_ptr<Gate> init_gate_;
};

struct RecordedSentryWrapper {
  std::unique_ptr<SentryWrapper> client;
  std::shared_ptr<CrashReportCallLog> calls;
};

struct SentryWrapperOptions {
  juce::File temporary_root;                   // required: the tests' own temporary folder
  std::unique_ptr<juce::FileLogger> log_file;  // may be empty
  std::shared_ptr<Gate> init_gate;             // holds start-up until opened; then the maker does not wait
  CrashReportTags tags{"ja-JP", "Test CPU", juce::int64{16} << 30};
  juce::String upload_url;
  juce::String release{"Arvelle@1.12.2.1"};
  juce::File handler_dir;
};

// A client over a recording backend, started; without a gate it returns once start-up has finished.
RecordedSentryWrapper MakeStartedSentryWrapper(SentryWrapperOptions options);

}  // namespace dwtest
