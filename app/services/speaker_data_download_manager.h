#pragma once

#include <vector>

#include <juce_events/juce_events.h>

#include "app/services/speaker_asset_downloader.h"
#include "app/services/voice_catalogue.h"
#include "app/services/zelbrook_api_client.h"

// Turns catalogue voices and speakers into downloads: asks the web service for the addresses, queues the files
// in the voice folders, reports progress and tells its listeners when a voice or a picture is done. Message
// thread only.
class SpeakerDataDownloadManager : public juce::ChangeListener {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void VoiceDownloadCompleted() = 0;
    virtual void ImageDownloadCompleted() = 0;
  };

  struct DownloadVoiceInfo {
    VoiceInformation_V2 voice;
    juce::String speaker_name;
    bool failed = false;  // an address or a name was unusable
  };

  // `voiceBase` is the root of the singing voices.
  SpeakerDataDownloadManager(ZelbrookApiClient& client, const juce::File& voiceBase);
  ~SpeakerDataDownloadManager() override;

  // Downloads the voice's file and library, as the first of `speakers` that has the voice lists them; nothing
  // when none does or it is already downloading.
  void StartDownloadingVoice(const VoiceInformation_V2& voice, const std::vector<SpeakerInformation_V2>& speakers);
  // Downloads the speaker's picture from `url` unless it is downloading or failed before.
  void StartDownloadingImage(const juce::URL& url, const SpeakerInformation_V2& speaker);
  bool IsVoiceDownloading(const VoiceInformation_V2& voice) const;
  // Percent of the voice's library received, or of its file when it has no library; 0 otherwise.
  int GetVoiceDownloadProgress(const VoiceInformation_V2& voice) const;

  // "<speaker name> <version>" of the last voice reported, and whether any of its files failed.
  juce::String GetLastFinishedVoiceText() const { return last_finished_voice_; }
  bool HasLastFinishedVoiceFailed() const { return last_finished_failed_; }

  void AddListener(Listener* listener) { listeners_.add(listener); }
  void RemoveListener(Listener* listener) { listeners_.remove(listener); }

  void changeListenerCallback(juce::ChangeBroadcaster* source) override;

  SpeakerAssetDownloader& GetDownloader() { return downloader_; }

 private:
  bool HasFailedFiles(const DownloadVoiceInfo& record) const;

  SpeakerAssetDownloader downloader_;
  ZelbrookApiClient& client_;
  std::vector<DownloadVoiceInfo> voice_records_;
  std::vector<SpeakerInformation_V2> image_records_;
  juce::String last_finished_voice_;
  bool last_finished_failed_ = false;
  const juce::File voice_base_;
  juce::ListenerList<Listener> listeners_;
};
