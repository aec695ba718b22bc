/*
 * Starts an installer download and reports its progress. ExecuteInstallerDownload gets the address
 * from the service client, derives a target inside the folder and starts the task without a
 * listener, so the caller learns of progress and the end by polling ReadInstallerDownload.
 */
#include "app/services/installer_download.h"

#include "app/document/common_utilities.h"
#include "app/services/http_download_task.h"
#include "app/services/zelbrook_api_client.h"

namespace {

constexpr int kAnswerTimeoutMs = 10000;

}  // namespace

bool IsIgnoredUpdate(const juce::String& ignored, const juce::String& offered) {
  // Ignoring 2.1.0 also silences 2.0.5, while 2.2.0 is still announced.
  return ignored.isNotEmpty() && offered.isNotEmpty() && CommonUtilities::CompareVersionNumber(ignored, offered) >= 0;
}

std::optional<juce::File> InstallerTargetFor(const juce::URL& address, const juce::File& folder) {
  const juce::String name = address.getFileName();
  // The name comes from the network: it must stay inside the folder.
  if (name.isEmpty() || name == "." || name == ".." || name.containsAnyOf("/\\:") ||
      name.containsChar(static_cast<juce::juce_wchar>(0))) {
    return std::nullopt;
  }
  const juce::File target = folder.getChildFile(name);
  // A second check, on the resolved path: the parent must be exactly the given folder.
  if (target.getParentDirectory() != folder) return std::nullopt;
  return target;
}

std::unique_ptr<juce::URL::DownloadTask> ExecuteInstallerDownload(ZelbrookApiClient& client,
                                                                  const juce::File& folder) {
  const juce::URL address = client.GetInstallerURL();
  if (address.isEmpty()) return nullptr;
  const std::optional<juce::File> target = InstallerTargetFor(address, folder);
  // The name is checked first, so a rejected one creates no folder.
  if (!target.has_value() || !folder.createDirectory()) return nullptr;
  auto task = std::make_unique<HttpDownloadTask>(address, *target, nullptr);
  // The result is ignored: a slow answer isn't a failure, and the download goes on with its length
  // still unknown.
  task->WaitForAnswer(kAnswerTimeoutMs);
  return task;
}

InstallerDownloadState ReadInstallerDownload(const juce::URL::DownloadTask& task) {
  InstallerDownloadState state;
  // GetState copies all fields under one lock, so they belong to the same moment; other task types
  // are read getter by getter.
  if (const auto* own = dynamic_cast<const HttpDownloadTask*>(&task)) {
    const HttpDownloadTask::State now = own->GetState();
    state.total_length = now.total_length;
    state.downloaded = now.downloaded;
    state.finished = now.finished;
    state.succeeded = now.finished && !now.error && now.status == 200;
  } else {
    state.total_length = task.getTotalLength();
    state.downloaded = task.getLengthDownloaded();
    state.finished = task.isFinished();
    state.succeeded = state.finished && !task.hadError() && task.statusCode() == 200;
  }
  return state;
}
