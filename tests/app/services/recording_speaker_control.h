/*
 * Stands in for the speaker control without any real download: requests append one line each to a
 * shared log in call order, and queries return whatever the test put in the public fields
 * beforehand. Nothing links the two, so a logged download does not change what the queries report.
 */
#pragma once

#include <map>
#include <set>
#include <vector>

#include <juce_core/juce_core.h>

#include "app/services/speaker_control.h"

// A speaker control that records every request in one log and answers from scripted results.
class RecordingSpeakerControl : public ISpeakerControl {
 public:
  void StartDownloadingVoice(const VoiceInformation_V2& voice) override {
    log.add("download " + voice.name + " " + voice.version);
  }
  bool ChangeVoice(const VoiceInformation_V2& voice) override {
    log.add("change " + voice.name + " " + voice.version);
    return change_result;
  }
  // Matches by version alone, so two voices that share a version both count as downloading.
  bool IsVoiceDownloading(const VoiceInformation_V2& voice) const override {
    return downloading_versions.count(voice.version) > 0;
  }
  int GetVoiceDownloadProgress(const VoiceInformation_V2&) const override { return progress; }
  // Passing true keeps the address's query parameters in the logged line.
  void StartDownloadingImage(const juce::URL& url, const SpeakerInformation_V2& speaker) override {
    log.add("image " + speaker.name + " " + url.toString(true));
  }
  void DeleteVoiceFile(const VoiceInformation_V2& voice) override {
    log.add("delete " + voice.name + " " + voice.version);
  }
  std::map<juce::Uuid, juce::File> GetAllSelectedVoicesMap() const override { return voices_in_use; }

  juce::StringArray log;
  bool change_result = true;
  std::set<juce::String> downloading_versions;
  int progress = 0;
  std::map<juce::Uuid, juce::File> voices_in_use;
};
