/*
 * Runs one download on its own thread and publishes its progress to readers. The thread refuses
 * unpermitted addresses, then streams the body into a temporary holder for the target file. State
 * changes go through Update, which takes the lock and mirrors them into the base class. Once the
 * destructor sets the exit flag, both transfer callbacks return false, which ends the transfer.
 */
#include "app/services/http_download_task.h"

#include <limits>

#include "app/services/http_request.h"
#include "app/services/replace_file_contents.h"

HttpDownloadTask::HttpDownloadTask(const juce::URL& url, const juce::File& target,
                                   juce::URL::DownloadTaskListener* listener, int timeoutMs)
    : juce::Thread("HttpDownloadTask"), url_(url), timeout_ms_(timeoutMs), listener_(listener) {
  targetLocation = target;
  // Started last, once the members and the target that run reads are set.
  startThread();
}

HttpDownloadTask::~HttpDownloadTask() {
  signalThreadShouldExit();
  // The transfer checks for the request to stop at least once a second.
  stopThread(-1);
}

HttpDownloadTask::State HttpDownloadTask::GetState() const {
  const juce::ScopedLock lock(lock_);
  return state_;
}

bool HttpDownloadTask::WaitForAnswer(int timeoutMs) const { return answered_.wait(timeoutMs); }

void HttpDownloadTask::Update(const std::function<void(State&)>& change) {
  const juce::ScopedLock lock(lock_);
  change(state_);
  contentLength = state_.total_length;
  downloaded = state_.downloaded;
  finished = state_.finished;
  error = state_.error;
  httpCode = state_.status;
  // A progress call with unknown length and no bytes isn't an answer yet. The event stays set, so
  // later waits return at once.
  if (state_.finished || state_.total_length > 0 || state_.downloaded > 0) answered_.signal();
}

void HttpDownloadTask::run() {
  HttpResponse response;
  const std::string address = url_.toString(true).toStdString();
  if (!IsPermittedServiceAddress(address)) {
    response.failure = HttpFailure::kOpening;
  } else {
    // The target is replaced only by a whole answer that reached the disk whole.
    WholeFileWrite file(targetLocation);
    std::unique_ptr<juce::OutputStream> out = file.OpenStream();
    if (out == nullptr) {
      response.failure = HttpFailure::kOpening;
    } else {
      HttpRequest request;
      request.url = address;
      request.timeout_ms = timeout_ms_;
      request.follow_redirects = true;
      // Lifts the default 1 MiB cap, since the body goes to disk rather than memory.
      request.max_body_bytes = std::numeric_limits<std::int64_t>::max();
      request.body_sink = [this, &out](const char* data, std::size_t size) {
        return !threadShouldExit() && out->write(data, size);
      };
      request.progress = [this](std::int64_t total, std::int64_t received) {
        Update([&](State& state) {
          state.total_length = total;
          state.downloaded = received;
        });
        return !threadShouldExit();
      };
      response = PerformHttpRequest(request);
      // The stream is destroyed before Finish is called, and Finish is skipped after a failed
      // transfer.
      out.reset();
      if (response.failure == HttpFailure::kNone && file.Finish().failed()) response.failure = HttpFailure::kReading;
    }
  }
  // An HTTP error status such as 404 is no transfer failure: ok is then true, and callers must
  // check the status too.
  const bool ok = response.failure == HttpFailure::kNone;
  Update([&](State& state) {
    state.finished = true;
    state.error = !ok;
    state.status = response.status;
  });
  if (!threadShouldExit() && listener_ != nullptr) listener_->finished(this, ok);
}
