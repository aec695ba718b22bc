/*
 * Plays the host's side of an ARA session by building and editing tracks, recordings and regions
 * in a document. Region sequences come from the plug-in's controller, while recordings are made
 * here, and the document takes over both.
 */
#include "tests/support/dw_ara_test_host.h"

#include <cmath>
#include <utility>

namespace dwtest {

GeneratedAudioSource::GeneratedAudioSource(dwara::ARADocument& document, double sampleRate, int channelCount,
                                           std::int64_t sampleCount, GeneratedAudio audio)
    : ARAAudioSource(document, sampleRate, channelCount, sampleCount), audio_(std::move(audio)) {}

bool GeneratedAudioSource::readAudioSamples(std::int64_t start, int count, float* const* channels) const {
  if (!readable) return false;
  for (int c = 0; c < getChannelCount(); ++c) {
    for (int i = 0; i < count; ++i) {
      const std::int64_t index = start + i;
      // Reading four samples from 98 of a 100-sample recording gives two samples and two zeros,
      // and still succeeds.
      channels[c][i] = index >= 0 && index < getSampleCount() ? audio_(c, index) : 0.0f;
    }
  }
  return true;
}

AraTestHost::AraTestHost(dwara::ARADocumentControllerSpecialisation& controller) : controller_(controller) {
  specialisation_ = &controller;
}

void AraTestHost::ChangeTempoMap(FakeMusicalContext& context, std::vector<dwara::ARAContentTempoEntry> entries) {
  // Replaced before the announcement, so that a listener reading the map during the call sees the
  // new entries.
  context.tempo_entries = std::move(entries);
  context.notifyContentChanged(dwara::ARAContentUpdateScopes::everythingIsAffected());
}

dwara::ARARegionSequence& AraTestHost::AddTrack() {
  dwara::ARADocument& document = Document();
  // The counter advances with each track, so no two tracks of a host share a reference.
  return document.addRegionSequence(controller_.doCreateRegionSequence(document, next_host_ref_++));
}

GeneratedAudioSource& AraTestHost::AddRecording(double sampleRate, int channelCount, double seconds,
                                                 GeneratedAudio audio) {
  if (!audio) {
    audio = [](int channel, std::int64_t index) {
      // The remainder wraps the ramp: channel 0 at index 1500 gives 1.5, which becomes -0.5.
      return static_cast<float>(std::remainder(static_cast<double>(channel + 1) * static_cast<double>(index) / 1000.0, 2.0));
    };
  }
  dwara::ARADocument& document = Document();
  auto source = std::make_unique<GeneratedAudioSource>(document, sampleRate, channelCount,
                                                       static_cast<std::int64_t>(std::llround(seconds * sampleRate)),
                                                       std::move(audio));
  // Taken before the pointer is moved; the object itself stays where it is.
  GeneratedAudioSource& added = *source;
  document.addAudioSource(std::move(source));
  return added;
}

dwara::ARAPlaybackRegion& AraTestHost::AddRegion(dwara::ARARegionSequence& track, dwara::ARAAudioSource& recording,
                                                 double position, double duration, double startInRecording) {
  // The first region creates the recording's modification, and later ones share it.
  dwara::ARAAudioModification& modification = recording.getAudioModifications().empty()
                                                  ? recording.addAudioModification()
                                                  : *recording.getAudioModifications().front();
  // The same duration is passed for the recording and the timeline, so the region plays without
  // stretching.
  return modification.addPlaybackRegion(track, startInRecording, duration, position, duration);
}

void AraTestHost::MoveRegion(dwara::ARAPlaybackRegion& region, double position) {
  // Passes the other three times back unchanged, so only the position moves.
  region.setTimes(region.getStartInAudioModificationTime(), region.getDurationInAudioModificationTime(), position,
                  region.getDurationInPlaybackTime());
}

void AraTestHost::RemoveRegion(dwara::ARAPlaybackRegion& region) {
  region.getAudioModification()->removePlaybackRegion(region);
}

}  // namespace dwtest
