#pragma once

#include <deque>
#include <memory>
#include <optional>

#include <juce_events/juce_events.h>

#include "app/services/http_download_task.h"
#include "app/services/voice_catalogue.h"

// A queue of downloads into the voice folders, run one at a time, first in first out. Each is written to its
// temporary target (the final name with ".tmp" appended) and renamed to the final name only when the server
// answered 200 (and, when a checksum is given, the bytes have that MD5); otherwise the temporary file goes and
// its path is remembered as failed until a later download to it succeeds. Finishing sends a change message,
// which starts the next download on the message thread.
class SpeakerAssetDownloader : public juce::URL::DownloadTaskListener,
                               public juce::ChangeBroadcaster,
                               public juce::ChangeListener {
 public:
  static constexpr const char* tmp_file_extension = ".tmp";

  struct DownloadInfo {
    juce::URL url;
    juce::File target;  // the temporary file
    std::optional<juce::String> md5;  // the bytes' MD5 in hexadecimal; none when they are not checked
  };

  // `songVoiceDir` is the root of the singing voices, where their speakers' pictures go too.
  explicit SpeakerAssetDownloader(const juce::File& songVoiceDir);
  ~SpeakerAssetDownloader() override;

  // Queues `info`; starts it when nothing else runs.
  void StartDownloading(const DownloadInfo& info);
  // Queues `info` unless its target once failed; false when it did.
  bool StartDownloadingUnlessFailed(const DownloadInfo& info);

  // Whether `target` (a temporary file) is queued or downloading.
  bool IsDownloading(const juce::File& target) const;
  // Whether the voice's file or library, in its folder under `base`, is queued or downloading.
  bool IsVoiceDownloading(const VoiceInformation_V2& voice, const juce::File& base) const;
  // Whether the speaker's picture is queued or downloading.
  bool IsImageDownloading(const SpeakerInformation_V2& speaker) const;
  // `file` with ".tmp" appended.
  static juce::File TemporaryOf(const juce::File& file);
  // The temporary file of the speaker's picture: only singing speakers have a picture folder; an empty File when
  // the speaker has none.
  juce::File GetImageTemporaryFile(const SpeakerInformation_V2& speaker) const;
  // Percent of `target` received while it downloads and its length is known, else 0.
  int GetProgressPercent(const juce::File& target) const;
  // Whether the last download to `target` failed; a later success clears it.
  bool HasFailed(const juce::File& target) const;

  void changeListenerCallback(juce::ChangeBroadcaster* source) override;
  void finished(juce::URL::DownloadTask* task, bool success) override;

 private:
  // Starts the oldest item when nothing runs; the caller holds lock_. Returns the replaced task, to be deleted
  // once the lock is released.
  std::unique_ptr<HttpDownloadTask> StartNextIfIdle();
  bool IsTargetBusy(const juce::File& target) const;

  const juce::File song_voice_dir_;
  mutable juce::CriticalSection lock_;
  std::deque<DownloadInfo> queue_;                // guarded by lock_; new items at the front
  std::unique_ptr<HttpDownloadTask> task_;        // guarded by lock_; the running or last task
  DownloadInfo task_info_;                        // guarded by lock_; what task_ downloads
  bool task_done_ = true;                         // guarded by lock_; task_'s outcome is handled
  juce::StringArray failed_targets_;              // guarded by lock_; full paths
};
