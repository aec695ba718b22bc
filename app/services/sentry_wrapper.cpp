/*
 * Runs the crash-report service behind a client that can be used before the service is up. Start
 * launches a thread whose run prepares the backend and ends by signalling itself, which calls
 * exitSignalSent on the client; that applies the waiting id and host name and clears starting_.
 * From then on calls go straight to the backend. lock_ keeps the choice between waiting and
 * applying in step with that hand-over. The free functions at the end build a started client from
 * the settings.
 */
#include "app/services/sentry_wrapper.h"

#include <utility>

#include "app/services/config.h"
#include "app/services/local_crash_report_backend.h"
#include "app/services/private_temporary_folder.h"

SentryWrapper::InitializeThread::InitializeThread(SentryWrapper& client, const juce::String& uploadUrl,
                                                  const juce::String& release, const juce::File& handlerDir,
                                                  const juce::File& temporaryRoot, const CrashReportTags& tags)
    : juce::Thread("SentryInitializeThread"),
      client_(client),
      upload_url_(uploadUrl),
      release_(release),
      handler_dir_(handlerDir),
      temporary_root_(temporaryRoot),
      tags_(tags) {}

// run uses this object's own fields, so the thread must end here, before they are destroyed; -1
// waits without a limit.
SentryWrapper::InitializeThread::~InitializeThread() { stopThread(-1); }

void SentryWrapper::InitializeThread::run() {
  // A new folder at every start, so that reports of different runs never mix.
  juce::File database;
  const juce::File base = GetPrivateTemporaryFolder(temporary_root_);
  // Without a private folder `database` stays an empty File, and Init is given that.
  if (base != juce::File()) {
    database = base.getChildFile(juce::Uuid().toDashedString());
    database.createDirectory();
  }
  ICrashReportBackend& backend = *client_.backend_;
  backend.Init(release_, database, upload_url_, handler_dir_.getChildFile("crashpad_handler"));
  const juce::String memory = FormatMemoryTag(tags_.memory_bytes);
  backend.SetTag("locale", tags_.locale);
  backend.SetTag("cpu", tags_.cpu);
  backend.SetTag("memory", memory);
  client_.Log("locale", tags_.locale);
  client_.Log("cpu", tags_.cpu);
  client_.Log("memory", memory);
  // Calls exitSignalSent through the listener, on this thread. Without it starting_ would stay
  // true and breadcrumbs would never reach the backend.
  signalThreadShouldExit();
}

SentryWrapper::SentryWrapper(std::unique_ptr<ICrashReportBackend> backend, std::unique_ptr<juce::FileLogger> logFile)
    : backend_(std::move(backend)), log_file_(std::move(logFile)) {}

SentryWrapper::~SentryWrapper() {
  if (initialize_thread_ != nullptr) {
    // Removed first, because signalling calls the listeners on the calling thread: exitSignalSent
    // could otherwise reach the backend while run is still inside Init. An id or host name still
    // waiting is dropped.
    initialize_thread_->removeListener(this);
    initialize_thread_->signalThreadShouldExit();
    initialize_thread_->waitForThreadToExit(-1);
  }
  // Comes after the wait, since run uses the backend until shortly before it ends.
  backend_->Close();
}

void SentryWrapper::Start(const juce::String& uploadUrl, const juce::String& release, const juce::File& handlerDir,
                          const juce::File& temporaryRoot, const CrashReportTags& tags) {
  jassert(initialize_thread_ == nullptr);
  initialize_thread_ = std::make_unique<InitializeThread>(*this, uploadUrl, release, handlerDir, temporaryRoot, tags);
  // Added before the thread starts: a run that ended earlier would signal nobody.
  initialize_thread_->addListener(this);
  initialize_thread_->startThread();
}

void SentryWrapper::AddBreadcrumb(bool isProblem, const juce::String& message) {
  const juce::String type = isProblem ? "Problem" : "Normal";
  Log(type, message);
  if (IsStarting()) return;
  backend_->AddBreadcrumb(type, message);
}

void SentryWrapper::SetID(const juce::String& id) {
  Log("id", id);
  // Taken before the test, so that exitSignalSent cannot run between the test and the store and
  // leave the id waiting for good. Of several ids set while starting, the last one is applied.
  std::lock_guard lock(lock_);
  if (IsStarting()) {
    pending_id_ = id;
  } else {
    ApplyUser(id);
  }
}

void SentryWrapper::SetHostName(const juce::String& hostName) {
  std::lock_guard lock(lock_);
  if (IsStarting()) {
    pending_host_ = hostName;
  } else if (hostName.isNotEmpty()) {
    backend_->SetTag("host", hostName);
  }
}

void SentryWrapper::CaptureMessage(CrashReportLevel level, const juce::String& logger, const juce::String& message) {
  if (log_file_ != nullptr) {
    log_file_->logMessage(juce::String("[") + CrashReportLevelTag(level) + "] " + logger + " : " + message);
  }
  if (IsStarting()) return;
  backend_->CaptureMessage(level, logger, message);
}

void SentryWrapper::exitSignalSent() {
  std::lock_guard lock(lock_);
  if (pending_id_.isNotEmpty()) {
    ApplyUser(pending_id_);
    pending_id_.clear();
  }
  if (pending_host_.isNotEmpty()) {
    backend_->SetTag("host", pending_host_);
    pending_host_.clear();
  }
  // Cleared last, so that a breadcrumb or message that reads false without the lock finds the user
  // and host already set.
  starting_.store(false);
}

// Returns at once when Start was never called. Otherwise the waiting id and host name have been
// applied on return, as run signals before it ends.
void SentryWrapper::WaitForStartUp() const {
  if (initialize_thread_ != nullptr) initialize_thread_->waitForThreadToExit(-1);
}

void SentryWrapper::Log(const juce::String& word, const juce::String& value) {
  if (log_file_ != nullptr) log_file_->logMessage(word + " : " + value);
}

void SentryWrapper::ApplyUser(const juce::String& id) {
  backend_->RemoveUser();
  backend_->SetUser(id);
}

std::unique_ptr<SentryWrapper> StartSentryWrapper(const juce::String& release, std::unique_ptr<juce::FileLogger> logFile) {
  return StartSentryWrapper(Config::GetInstance().GetCrashReportURL(), release, std::move(logFile));
}

std::unique_ptr<SentryWrapper> StartSentryWrapper(const juce::String& uploadUrl, const juce::String& release,
                                                  std::unique_ptr<juce::FileLogger> logFile) {
  auto client = std::make_unique<SentryWrapper>(std::make_unique<LocalCrashReportBackend>(), std::move(logFile));
  client->Start(uploadUrl, release, DEFAULT_REPORTER_DIR(),
                juce::File::getSpecialLocation(juce::File::tempDirectory), CrashReportTags::ReadFromSystem());
  return client;
}

std::unique_ptr<SentryWrapper> StartPluginCrashReporter(const CrashReporterStart& start, const juce::String& release,
                                                        const juce::String& welcome, const juce::String& host) {
  const Config& config = Config::GetInstance();
  if (!config.GetSendingReport()) return nullptr;
  std::unique_ptr<juce::FileLogger> log;
  if (config.GetGeneratingLogFile()) {
    const juce::File folder =
        juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile("Duskwell").getChildFile("Singer");
    // A folder that cannot be made leaves the logger without a file; the reporter still starts.
    folder.createDirectory();
    log = std::make_unique<juce::FileLogger>(folder.getChildFile("log.txt"), welcome);
    log->logMessage("HostType : " + host);
  }
  std::unique_ptr<SentryWrapper> reporter = start(release, std::move(log));
  // If the service is still starting, the name waits for exitSignalSent.
  if (reporter != nullptr) reporter->SetHostName(host);
  return reporter;
}
