/*
 * Turns each backend call into an operation name with its arguments as text and appends it to a
 * mutex-guarded log. The backend and the test share ownership of that log, so the calls can still
 * be read once the client has destroyed its backend. The maker at the end ties the two together:
 * it creates the log, gives it to a backend inside a new client, starts the client and hands back
 * both.
 */
#include "tests/support/dw_recording_crash_report_backend.h"

namespace dwtest {

void PrintTo(const CrashReportCall& call, std::ostream* out) {
  *out << call.op << '(';
  // The first value opens with a bare quote and later ones with a comma before it: a "tag" call
  // with values a and b prints tag("a", "b"), and one without values prints close().
  for (size_t i = 0; i < call.values.size(); ++i) *out << (i == 0 ? "\"" : ", \"") << call.values[i] << '"';
  *out << ')';
}

void CrashReportCallLog::Add(CrashReportCall call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

std::vector<CrashReportCall> CrashReportCallLog::Calls() const {
  // The copy is made while the lock is held, so the caller gets a snapshot that later calls don't
  // change.
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<CrashReportCall> CrashReportCallLog::Calls(const std::string& op) const {
  std::vector<CrashReportCall> matching;
  // The other overload takes the lock, so this one must not: std::mutex is not recursive. The loop
  // runs over a private copy, which is why its elements can be moved out.
  for (CrashReportCall& call : Calls()) {
    if (call.op == op) matching.push_back(std::move(call));
  }
  return matching;
}

RecordingCrashReportBackend::RecordingCrashReportBackend(std::shared_ptr<CrashReportCallLog> log,
                                                         std::shared_ptr<Gate> initGate)
    : log_(std::move(log)), init_gate_(std::move(initGate)) {}

void RecordingCrashReportBackend::Init(const juce::String& release, const juce::File& databaseFolder,
                                       const juce::String& uploadUrl, const juce::File& handlerPath) {
  // Waits before logging and without the log's lock, so an "init" entry means the gate has opened,
  // and other threads can record in the meantime.
  if (init_gate_ != nullptr) init_gate_->Wait();
  log_->Add({"init",
             {release.toStdString(), databaseFolder.getFullPathName().toStdString(), uploadUrl.toStdString(),
              handlerPath.getFullPathName().toStdString()}});
}

void RecordingCrashReportBackend::SetTag(const juce::String& key, const juce::String& value) {
  log_->Add({"tag", {key.toStdString(), value.toStdString()}});
}

void RecordingCrashReportBackend::SetUser(const juce::String& id) { log_->Add({"user", {id.toStdString()}}); }

void RecordingCrashReportBackend::RemoveUser() { log_->Add({"remove_user", {}}); }

void RecordingCrashReportBackend::AddBreadcrumb(const juce::String& type, const juce::String& message) {
  log_->Add({"breadcrumb", {type.toStdString(), message.toStdString()}});
}

void RecordingCrashReportBackend::CaptureMessage(CrashReportLevel level, const juce::String& logger,
                                                 const juce::String& message) {
  log_->Add({"message", {CrashReportLevelName(level), logger.toStdString(), message.toStdString()}});
}

void RecordingCrashReportBackend::Close() { log_->Add({"close", {}}); }

RecordedSentryWrapper MakeStartedSentryWrapper(SentryWrapperOptions options) {
  RecordedSentryWrapper made;
  made.calls = std::make_shared<CrashReportCallLog>();
  // Read before the gate is moved into the backend, which leaves options.init_gate null. Waiting
  // for start-up with a gate set would block the caller before it gets the client back.
  const bool held = options.init_gate != nullptr;
  made.client = std::make_unique<SentryWrapper>(
      std::make_unique<RecordingCrashReportBackend>(made.calls, std::move(options.init_gate)),
      std::move(options.log_file));
  made.client->Start(options.upload_url, options.release, options.handler_dir, options.temporary_root, options.tags);
  if (!held) made.client->WaitForStartUp();
  return made;
}

}  // namespace dwtest
