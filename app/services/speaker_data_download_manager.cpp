/*
 * Turns requests for voices and pictures into queued file downloads and tells listeners when each
 * is done. A request adds a record and queues its files with downloader_; every change message
 * from there makes changeListenerCallback look for records whose files are no longer busy, remove
 * them and notify. The records have no lock, and change messages arrive on the message thread, so
 * the methods that start downloads belong on that thread too.
 */
#include "app/services/speaker_data_download_manager.h"

#include <algorithm>

#include "app/document/common_utilities.h"
#include "app/services/speaker_picture.h"

namespace {

// Whether the voice's names make files inside its own folder: the catalogue and the service supply them.
bool HasPlainNames(const VoiceInformation_V2& voice, const juce::File& folder) {
  // A name with a path separator could make getChildFile lead out of the folder. An empty library
  // name means the voice has none, and passes.
  return folder != juce::File() && CommonUtilities::IsSinglePathComponent(voice.name) &&
         (voice.library_name.isEmpty() || CommonUtilities::IsSinglePathComponent(voice.library_name));
}

}  // namespace

SpeakerDataDownloadManager::SpeakerDataDownloadManager(ZelbrookApiClient& client, const juce::File& voiceBase)
    : downloader_(voiceBase), client_(client), voice_base_(voiceBase) {
  downloader_.addChangeListener(this);
}

SpeakerDataDownloadManager::~SpeakerDataDownloadManager() {
  downloader_.removeChangeListener(this);
  listeners_.clear();
}

void SpeakerDataDownloadManager::StartDownloadingVoice(const VoiceInformation_V2& voice,
                                                       const std::vector<SpeakerInformation_V2>& speakers) {
  const SpeakerInformation_V2* owner = nullptr;
  const VoiceInformation_V2* entry = nullptr;
  for (const SpeakerInformation_V2& speaker : speakers) {
    const auto found = std::find_if(speaker.voices.begin(), speaker.voices.end(),
                                    [&voice](const VoiceInformation_V2& v) { return v.Equals(voice); });
    if (found == speaker.voices.end()) continue;
    owner = &speaker;
    entry = &*found;
    break;
  }
  // A voice absent from `speakers` is ignored, and one already queued or running gets no second
  // record. From here on the catalogue's entry is used, not the caller's copy.
  if (entry == nullptr || downloader_.IsVoiceDownloading(*entry, voice_base_)) return;

  // Recorded before anything is queued, so that a failure below has a record for
  // changeListenerCallback to report. The reference stays valid because nothing below adds a
  // record.
  voice_records_.push_back({*entry, owner->name});
  DownloadVoiceInfo& record = voice_records_.back();
  const juce::File folder = entry->GetVoiceDir(voice_base_);
  // An unusable name or a missing address ends the voice here; the change message reports it as failed.
  const auto fail = [this, &record] {
    record.failed = true;
    downloader_.sendChangeMessage();
  };
  if (voice_base_ == juce::File() || !HasPlainNames(*entry, folder)) return fail();
  if (!folder.isDirectory()) {
    // Clears a plain file that occupies the folder's path.
    folder.deleteFile();
    folder.createDirectory();
  }

  const juce::URL fileUrl = client_.GetDownloadURL("voicefiles", entry->name, entry->version);
  if (fileUrl.isEmpty()) return fail();
  // Queued before the library, so it is downloaded first. Unlike the picture's call, this one also
  // retries a target that failed earlier.
  downloader_.StartDownloading(
      {fileUrl, SpeakerAssetDownloader::TemporaryOf(folder.getChildFile(entry->name)), entry->hash});
  if (entry->library_name.isEmpty()) return;
  const juce::URL libraryUrl = client_.GetDownloadURL("voicelibraries", entry->library_name, entry->library_version);
  if (libraryUrl.isEmpty()) {
    // The voice file already queued still runs and reports the record.
    record.failed = true;
    return;
  }
  downloader_.StartDownloading({libraryUrl,
                                SpeakerAssetDownloader::TemporaryOf(folder.getChildFile(entry->library_name)),
                                entry->library_hash});
}

void SpeakerDataDownloadManager::StartDownloadingImage(const juce::URL& url, const SpeakerInformation_V2& speaker) {
  if (downloader_.IsImageDownloading(speaker)) return;
  const juce::File target = downloader_.GetImageTemporaryFile(speaker);
  // Only whole addresses the transfer may use: a relative one would name a picture it can never fetch.
  if (target == juce::File() || !IsPermittedServiceAddress(url.toString(true).toStdString())) return;
  image_records_.push_back(speaker);
  if (!target.getParentDirectory().isDirectory()) target.getParentDirectory().createDirectory();
  // A picture that failed before is not fetched again. Its record is then not busy, so the message
  // sent here gets it removed and the listeners told.
  if (!downloader_.StartDownloadingUnlessFailed({url, target, std::nullopt})) downloader_.sendChangeMessage();
}

bool SpeakerDataDownloadManager::IsVoiceDownloading(const VoiceInformation_V2& voice) const {
  return downloader_.IsVoiceDownloading(voice, voice_base_);
}

int SpeakerDataDownloadManager::GetVoiceDownloadProgress(const VoiceInformation_V2& voice) const {
  const juce::File folder = voice.GetVoiceDir(voice_base_);
  if (folder == juce::File()) return 0;
  // With a library the figure is the library's alone, so it stays 0 while the voice file is
  // downloading.
  const juce::String name = voice.library_name.isNotEmpty() ? voice.library_name : voice.name;
  return downloader_.GetProgressPercent(SpeakerAssetDownloader::TemporaryOf(folder.getChildFile(name)));
}

bool SpeakerDataDownloadManager::HasFailedFiles(const DownloadVoiceInfo& record) const {
  // Tested first: such a record may have no usable folder or name to build paths from.
  if (record.failed) return true;
  const juce::File folder = record.voice.GetVoiceDir(voice_base_);
  const auto failed = [&](const juce::String& name) {
    return downloader_.HasFailed(SpeakerAssetDownloader::TemporaryOf(folder.getChildFile(name)));
  };
  return failed(record.voice.name) || (record.voice.library_name.isNotEmpty() && failed(record.voice.library_name));
}

void SpeakerDataDownloadManager::changeListenerCallback(juce::ChangeBroadcaster* source) {
  if (source != &downloader_) return;
  // Done means neither queued nor running, whatever the outcome. Several change messages can merge
  // into one call, which may then find more than one record done; it takes one voice and one
  // picture.
  const auto voice = std::find_if(voice_records_.begin(), voice_records_.end(), [this](const DownloadVoiceInfo& r) {
    return !downloader_.IsVoiceDownloading(r.voice, voice_base_);
  });
  if (voice != voice_records_.end()) {
    last_finished_voice_ = voice->speaker_name + " " + voice->voice.version;
    last_finished_failed_ = HasFailedFiles(*voice);
    // Erased before the listeners are called, so that a listener may start another download and
    // add records. What they may ask about is copied above, as erasing ends the iterator.
    voice_records_.erase(voice);
    listeners_.call([](Listener& l) { l.VoiceDownloadCompleted(); });
  }
  const auto image = std::find_if(image_records_.begin(), image_records_.end(), [this](const auto& speaker) {
    return !downloader_.IsImageDownloading(speaker);
  });
  if (image != image_records_.end()) {
    image_records_.erase(image);
    listeners_.call([](Listener& l) { l.ImageDownloadCompleted(); });
  }
  // Records that are done as well get a message of their own rather than waiting for an unrelated download.
  const bool moreVoices = std::any_of(voice_records_.begin(), voice_records_.end(), [this](const auto& r) {
    return !downloader_.IsVoiceDownloading(r.voice, voice_base_);
  });
  const bool moreImages = std::any_of(image_records_.begin(), image_records_.end(), [this](const auto& speaker) {
    return !downloader_.IsImageDownloading(speaker);
  });
  // With three voices done at once, the first call reports one and posts again, the second does
  // the same, and the third finds none left.
  if (moreVoices || moreImages) downloader_.sendChangeMessage();
}
