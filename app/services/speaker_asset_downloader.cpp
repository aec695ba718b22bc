/*
 * Runs queued downloads one after another and settles each file before the next one starts. A
 * start method queues an item and calls StartNextIfIdle; when the transfer ends, finished checks
 * and renames the file, sets task_done_ and sends a change message, and changeListenerCallback
 * then starts the next item. lock_ guards the state shared by the callers and the download's
 * callback. A replaced task is handed out of the locked section, so that it is deleted without the
 * lock.
 */
#include "app/services/speaker_asset_downloader.h"

#include <juce_cryptography/juce_cryptography.h>

#include "app/services/speaker_picture.h"

juce::File SpeakerAssetDownloader::TemporaryOf(const juce::File& file) {
  return file == juce::File() ? juce::File() : file.getSiblingFile(file.getFileName() + tmp_file_extension);
}

SpeakerAssetDownloader::SpeakerAssetDownloader(const juce::File& songVoiceDir) : song_voice_dir_(songVoiceDir) {
  addChangeListener(this);
}

SpeakerAssetDownloader::~SpeakerAssetDownloader() {
  removeChangeListener(this);
  std::unique_ptr<HttpDownloadTask> running;
  {
    const juce::ScopedLock lock(lock_);
    // With task_ empty, finished still accepts the task taken out here. It needs lock_, so the
    // task is deleted after the lock is released.
    running = std::move(task_);
    queue_.clear();
  }
  // Stops the transfer; a task already inside finished() completes it first.
  running.reset();
  // A transfer cut short leaves only a partial file behind.
  const juce::ScopedLock lock(lock_);
  if (!task_done_) task_info_.target.deleteFile();
}

void SpeakerAssetDownloader::StartDownloading(const DownloadInfo& info) {
  // Outlives the lock below: deleting a task may wait for its finished(), which takes lock_.
  std::unique_ptr<HttpDownloadTask> replaced;
  {
    const juce::ScopedLock lock(lock_);
    queue_.push_front(info);
    replaced = StartNextIfIdle();
  }
}

bool SpeakerAssetDownloader::StartDownloadingUnlessFailed(const DownloadInfo& info) {
  // Declared before the lock, so it is destroyed after the lock is released.
  std::unique_ptr<HttpDownloadTask> replaced;
  const juce::ScopedLock lock(lock_);
  if (failed_targets_.contains(info.target.getFullPathName(), true)) return false;
  queue_.push_front(info);
  replaced = StartNextIfIdle();
  return true;
}

std::unique_ptr<HttpDownloadTask> SpeakerAssetDownloader::StartNextIfIdle() {
  if (queue_.empty() || !task_done_) return nullptr;
  std::unique_ptr<HttpDownloadTask> previous = std::move(task_);
  // New items go in at the front, so the back is the oldest: with A queued and then B, A runs
  // first.
  task_info_ = queue_.back();
  queue_.pop_back();
  task_done_ = false;
  task_ = std::make_unique<HttpDownloadTask>(task_info_.url, task_info_.target, this);
  return previous;
}

void SpeakerAssetDownloader::changeListenerCallback(juce::ChangeBroadcaster* source) {
  if (source != this) return;
  std::unique_ptr<HttpDownloadTask> replaced;
  const juce::ScopedLock lock(lock_);
  replaced = StartNextIfIdle();
}

void SpeakerAssetDownloader::finished(juce::URL::DownloadTask* task, bool success) {
  DownloadInfo info;
  {
    const juce::ScopedLock lock(lock_);
    if (task != task_.get() && task_ != nullptr) return;
    info = task_info_;
  }
  // No other task starts before this one is done, so the file is this task's alone meanwhile.
  bool ok = success && task->statusCode() == 200;
  // Hashed without the lock, so that progress and state queries need not wait while the whole file
  // is read.
  if (ok && info.md5) ok = juce::MD5(info.target).toHexString().equalsIgnoreCase(*info.md5);
  {
    const juce::ScopedLock lock(lock_);
    const juce::String path = info.target.getFullPathName();
    // Dropping the last extension gives the final name: "a.bin.tmp" becomes "a.bin". A rename that
    // fails counts as a failed download.
    if (ok && info.target.moveFileTo(info.target.getSiblingFile(info.target.getFileNameWithoutExtension()))) {
      failed_targets_.removeString(path, true);
    } else {
      failed_targets_.addIfNotAlreadyThere(path, true);
      info.target.deleteFile();
    }
    // Set under the same lock as the outcome: whoever sees the target no longer busy also sees
    // whether it failed.
    task_done_ = true;
  }
  // Delivered later on the message thread. Starting the next task here would replace and delete
  // this one inside its own callback.
  sendChangeMessage();
}

// The caller holds lock_. task_info_ keeps the last download after it ends, so it counts only
// while task_done_ is false.
bool SpeakerAssetDownloader::IsTargetBusy(const juce::File& target) const {
  if (target == juce::File()) return false;
  const juce::String path = target.getFullPathName();
  if (!task_done_ && task_info_.target.getFullPathName().equalsIgnoreCase(path)) return true;
  for (const DownloadInfo& info : queue_)
    if (info.target.getFullPathName().equalsIgnoreCase(path)) return true;
  return false;
}

bool SpeakerAssetDownloader::IsDownloading(const juce::File& target) const {
  const juce::ScopedLock lock(lock_);
  return IsTargetBusy(target);
}

bool SpeakerAssetDownloader::IsVoiceDownloading(const VoiceInformation_V2& voice, const juce::File& base) const {
  const juce::File folder = voice.GetVoiceDir(base);
  if (folder == juce::File()) return false;
  const juce::ScopedLock lock(lock_);
  return IsTargetBusy(TemporaryOf(folder.getChildFile(voice.name))) ||
         (voice.library_name.isNotEmpty() && IsTargetBusy(TemporaryOf(folder.getChildFile(voice.library_name))));
}

juce::File SpeakerAssetDownloader::GetImageTemporaryFile(const SpeakerInformation_V2& speaker) const {
  if (speaker.type != 1 || song_voice_dir_ == juce::File()) return {};
  return TemporaryOf(GetSpeakerPictureFile(song_voice_dir_, speaker));
}

bool SpeakerAssetDownloader::IsImageDownloading(const SpeakerInformation_V2& speaker) const {
  const juce::File target = GetImageTemporaryFile(speaker);
  const juce::ScopedLock lock(lock_);
  return IsTargetBusy(target);
}

int SpeakerAssetDownloader::GetProgressPercent(const juce::File& target) const {
  const juce::ScopedLock lock(lock_);
  if (task_done_ || task_ == nullptr ||
      !task_info_.target.getFullPathName().equalsIgnoreCase(target.getFullPathName())) {
    return 0;
  }
  const HttpDownloadTask::State state = task_->GetState();
  if (state.finished || state.total_length < 1) return 0;
  // Cut down to a whole percent: 999 of 1000 bytes give 99.
  return static_cast<int>(static_cast<double>(state.downloaded) / static_cast<double>(state.total_length) * 100.0);
}

bool SpeakerAssetDownloader::HasFailed(const juce::File& target) const {
  const juce::ScopedLock lock(lock_);
  return failed_targets_.contains(target.getFullPathName(), true);
}
