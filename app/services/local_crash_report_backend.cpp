#include "app/services/local_crash_report_backend.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "app/services/http_request.h"

struct LocalCrashReportBackend::PreparedFatalReport {
  std::string path;    // the report file the handler writes
  std::string suffix;  // the report after the signal's name
};

namespace {

using PreparedFatalReport = LocalCrashReportBackend::PreparedFatalReport;

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kFatalSignalCount = sizeof(kFatalSignals) / sizeof(kFatalSignals[0]);
constexpr char kFatalPrefix[] = "{\"signal\":\"";
constexpr const char* kLockFileName = ".lock";

// Process-wide state of the signal handlers: a handler can reach nothing else.
std::atomic<const void*> g_handler_owner{nullptr};
std::atomic<const PreparedFatalReport*> g_fatal_report{nullptr};
std::atomic<bool> g_fatal_report_written{false};
struct sigaction g_previous_actions[kFatalSignalCount];

const char* SignalName(int signal_number) {
  switch (signal_number) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
  }
  return "signal";
}

void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    size -= static_cast<size_t>(written);
  }
}

// Only async-signal-safe calls: the prepared text is written as it stands.
void OnFatalSignal(int signal_number) {
  const PreparedFatalReport* report = g_fatal_report.load();
  if (report != nullptr && !g_fatal_report_written.exchange(true)) {
    const int fd = ::open(report->path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      const char* name = SignalName(signal_number);
      WriteAll(fd, kFatalPrefix, sizeof(kFatalPrefix) - 1);
      WriteAll(fd, name, std::strlen(name));
      WriteAll(fd, report->suffix.data(), report->suffix.size());
      ::close(fd);
    }
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal_number, &fallback, nullptr);
  ::raise(signal_number);  // delivered with the default action once this handler returns
}

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < kFatalSignalCount; ++i) ::sigaction(kFatalSignals[i], &action, &g_previous_actions[i]);
}

void RestoreSignalHandlers() {
  for (int i = 0; i < kFatalSignalCount; ++i) ::sigaction(kFatalSignals[i], &g_previous_actions[i], nullptr);
}

bool IsUuidFolderName(const juce::String& name) {
  if (name.length() != 36) return false;
  for (int i = 0; i < 36; ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (name[i] == '-') || (!dash && juce::CharacterFunctions::getHexDigitValue(name[i]) < 0)) return false;
  }
  return true;
}

// Opens and locks the folder's lock file; -1 when another running backend holds it or it cannot be made.
int LockFolder(const juce::File& folder) {
  const int fd = ::open(folder.getChildFile(kLockFileName).getFullPathName().toRawUTF8(),
                        O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Deletes the folder's reports: without an upload address no run could ever send them.
void DeleteReports(const juce::File& folder) {
  for (const juce::File& report : folder.findChildFiles(juce::File::findFiles, false, "*.json")) {
    if (!report.isSymbolicLink()) report.deleteFile();
  }
}

// Removes the lock file, then the folder when nothing else is left in it.
void UnlockAndRemoveIfEmpty(const juce::File& folder, int lock_fd) {
  folder.getChildFile(kLockFileName).deleteFile();
  ::close(lock_fd);
  if (folder.findChildFiles(juce::File::findFilesAndDirectories, false).isEmpty()) folder.deleteFile();
}

bool SendReport(const juce::File& report, const juce::String& uploadUrl) {
  juce::MemoryBlock bytes;
  if (!report.loadFileAsData(bytes)) return false;
  HttpRequest request;
  request.method = "POST";
  request.url = uploadUrl.toStdString();
  request.headers = {"Content-Type: application/json"};
  request.body.assign(static_cast<const char*>(bytes.getData()), bytes.getSize());
  const HttpResponse response = PerformHttpRequest(request);
  return response.failure == HttpFailure::kNone && response.status >= 200 && response.status < 300;
}

juce::String Now() { return juce::Time::getCurrentTime().toISO8601(true); }

}  // namespace

LocalCrashReportBackend::LocalCrashReportBackend() = default;

LocalCrashReportBackend::~LocalCrashReportBackend() { Close(); }

void LocalCrashReportBackend::Init(const juce::String& release, const juce::File& databaseFolder,
                                   const juce::String& uploadUrl, const juce::File& /*handlerPath*/) {
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::kNew) return;
    state_ = State::kRunning;
    release_ = release;
    database_ = databaseFolder;
    upload_url_ = uploadUrl;
    if (database_.isDirectory()) lock_fd_ = LockFolder(database_);
    const void* expected = nullptr;
    const bool owns_handlers = g_handler_owner.compare_exchange_strong(expected, this);
    PrepareFatalReport();
    if (owns_handlers) InstallSignalHandlers();
  }
  SendEarlierReports();
}

void LocalCrashReportBackend::SetTag(const juce::String& key, const juce::String& value) {
  std::lock_guard lock(mutex_);
  if (state_ != State::kRunning) return;
  auto existing = std::find_if(tags_.begin(), tags_.end(), [&](const auto& tag) { return tag.first == key; });
  if (existing != tags_.end()) {
    existing->second = value;
  } else {
    tags_.emplace_back(key, value);
  }
  PrepareFatalReport();
}

void LocalCrashReportBackend::SetUser(const juce::String& id) {
  std::lock_guard lock(mutex_);
  if (state_ != State::kRunning) return;
  user_id_ = id;
  PrepareFatalReport();
}

void LocalCrashReportBackend::RemoveUser() {
  std::lock_guard lock(mutex_);
  if (state_ != State::kRunning) return;
  user_id_.clear();
  PrepareFatalReport();
}

void LocalCrashReportBackend::AddBreadcrumb(const juce::String& type, const juce::String& message) {
  std::lock_guard lock(mutex_);
  if (state_ != State::kRunning) return;
  breadcrumbs_.push_back({Now(), type, message});
  if (breadcrumbs_.size() > kMaxBreadcrumbs) breadcrumbs_.pop_front();
  PrepareFatalReport();
}

void LocalCrashReportBackend::CaptureMessage(CrashReportLevel level, const juce::String& logger,
                                             const juce::String& message) {
  std::lock_guard lock(mutex_);
  if (state_ != State::kRunning || !database_.isDirectory()) return;
  juce::var report = BuildReport(level);
  report.getDynamicObject()->setProperty("timestamp", Now());
  report.getDynamicObject()->setProperty("logger", logger);
  report.getDynamicObject()->setProperty("message", message);
  database_.getChildFile(juce::Uuid().toDashedString() + ".json")
      .replaceWithText(juce::JSON::toString(report, true), false, false, "\n");
}

void LocalCrashReportBackend::Close() {
  std::lock_guard lock(mutex_);
  const bool was_running = state_ == State::kRunning;
  state_ = State::kClosed;
  if (!was_running) return;
  if (g_handler_owner.load() == this) {
    RestoreSignalHandlers();
    g_fatal_report.store(nullptr);
    g_handler_owner.store(nullptr);
  }
  if (lock_fd_ >= 0) {
    // With an upload address the next start sends this run's reports; without one they go with the run.
    if (upload_url_.isEmpty()) DeleteReports(database_);
    UnlockAndRemoveIfEmpty(database_, lock_fd_);
  }
  lock_fd_ = -1;
}

juce::var LocalCrashReportBackend::BuildReport(CrashReportLevel level) const {
  auto* report = new juce::DynamicObject();
  juce::var result(report);
  report->setProperty("event_id", juce::Uuid().toString());
  report->setProperty("level", CrashReportLevelName(level));
  report->setProperty("release", release_);
  auto* tags = new juce::DynamicObject();
  for (const auto& [key, value] : tags_) tags->setProperty(juce::Identifier(key), value);
  report->setProperty("tags", juce::var(tags));
  if (user_id_.isNotEmpty()) {
    auto* user = new juce::DynamicObject();
    user->setProperty("id", user_id_);
    report->setProperty("user", juce::var(user));
  }
  juce::Array<juce::var> breadcrumbs;
  for (const Breadcrumb& breadcrumb : breadcrumbs_) {
    auto* entry = new juce::DynamicObject();
    entry->setProperty("timestamp", breadcrumb.timestamp);
    entry->setProperty("type", breadcrumb.type);
    entry->setProperty("message", breadcrumb.message);
    breadcrumbs.add(juce::var(entry));
  }
  report->setProperty("breadcrumbs", breadcrumbs);
  return result;
}

void LocalCrashReportBackend::PrepareFatalReport() {
  if (!database_.isDirectory()) return;
  auto prepared = std::make_unique<PreparedFatalReport>();
  prepared->path = database_.getChildFile("fatal.json").getFullPathName().toStdString();
  // The body always opens with "{" and holds further properties, so the signal leads them.
  const std::string body = juce::JSON::toString(BuildReport(CrashReportLevel::kFatal), true).toStdString();
  prepared->suffix = "\"," + body.substr(1);
  if (g_handler_owner.load() == this) g_fatal_report.store(prepared.get());
  previous_fatal_report_ = std::move(fatal_report_);
  fatal_report_ = std::move(prepared);
}

void LocalCrashReportBackend::SendEarlierReports() const {
  juce::File database;
  juce::String upload_url;
  {
    std::lock_guard lock(mutex_);
    database = database_;
    upload_url = upload_url_;
  }
  if (!database.isDirectory()) return;
  for (const juce::File& folder : database.getParentDirectory().findChildFiles(juce::File::findDirectories, false)) {
    if (folder == database || folder.isSymbolicLink() || !IsUuidFolderName(folder.getFileName())) continue;
    const int lock_fd = LockFolder(folder);
    if (lock_fd < 0) continue;  // a running instance's folder, or not ours to change
    // A folder this start can lock is a stale one: its run ended, on a crash or a kill too.
    if (upload_url.isEmpty()) DeleteReports(folder);
    for (const juce::File& report : folder.findChildFiles(juce::File::findFiles, false, "*.json")) {
      if (report.isSymbolicLink()) continue;
      if (report.getSize() == 0 || SendReport(report, upload_url)) report.deleteFile();
    }
    UnlockAndRemoveIfEmpty(folder, lock_fd);
  }
}
