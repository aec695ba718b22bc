#pragma once

// What a voice picker and its rows may do to the world around them: change the track's voice, download voices
// and speaker pictures, delete voices and learn which voices are in use.

#include <map>

#include <juce_core/juce_core.h>

#include "app/services/voice_catalogue.h"

class ISpeakerControl {
 public:
  virtual ~ISpeakerControl() = default;

  // Queues the download of the voice's files.
  virtual void StartDownloadingVoice(const VoiceInformation_V2& voice) = 0;
  // Makes the voice the track's voice; true when the track now uses it.
  virtual bool ChangeVoice(const VoiceInformation_V2& voice) = 0;
  // Whether a download of the voice is queued or running.
  virtual bool IsVoiceDownloading(const VoiceInformation_V2& voice) const = 0;
  // Progress of that download in percent.
  virtual int GetVoiceDownloadProgress(const VoiceInformation_V2& voice) const = 0;
  // Queues the download of a speaker's picture.
  virtual void StartDownloadingImage(const juce::URL& url, const SpeakerInformation_V2& speaker) = 0;
  // Deletes the voice's downloaded files.
  virtual void DeleteVoiceFile(const VoiceInformation_V2& voice) = 0;
  // The voice file every singer of the program uses, by its instance id.
  virtual std::map<juce::Uuid, juce::File> GetAllSelectedVoicesMap() const = 0;
};
