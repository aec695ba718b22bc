#pragma once

// The download of an update installer, shared by the standalone application and the plug-ins.

#include <memory>
#include <optional>

#include <juce_core/juce_core.h>

class ZelbrookApiClient;

// Whether the check at start-up keeps quiet about the `offered` version: the user chose to ignore it or a later
// one (`ignored`, compared over their common parts). Never when either is empty.
bool IsIgnoredUpdate(const juce::String& ignored, const juce::String& offered);

// The file an installer address downloads into: `folder`'s child named by the address's last path segment;
// none when that segment is not one plain file name.
std::optional<juce::File> InstallerTargetFor(const juce::URL& address, const juce::File& folder);

// Asks the service client for the installer's address and starts downloading it into `folder` (created when
// missing), on the download's own thread. Waits, at most the address request's time-out, until the answer has
// begun, so that a known length can be read at once. Null when no download was started.
std::unique_ptr<juce::URL::DownloadTask> ExecuteInstallerDownload(ZelbrookApiClient& client, const juce::File& folder);

// A consistent view of a download, safe while its thread runs.
struct InstallerDownloadState {
  juce::int64 total_length = -1;  // -1 while unknown
  juce::int64 downloaded = 0;
  bool finished = false;
  bool succeeded = false;  // finished without a transfer error, with status 200
};
InstallerDownloadState ReadInstallerDownload(const juce::URL::DownloadTask& task);
