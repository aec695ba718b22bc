/*
 * Links each playback region to two places: the audio modification that owns it and the region
 * sequence that lists it. Adding and removing go through the modification, which updates the
 * sequence in the same call. A region keeps plain references to both, so both have to outlive it;
 * the teardown here therefore removes regions before the modification they refer to.
 */
#include "app/ara/ara_region_objects.h"

#include <algorithm>
#include <utility>

namespace dwara {

ARAAudioSource::ARAAudioSource(ARADocument& document, double sampleRate, int channelCount, std::int64_t sampleCount)
    : document_(document), sample_rate_(sampleRate), channel_count_(channelCount), sample_count_(sampleCount) {}

ARAAudioSource::~ARAAudioSource() {
  // Pointer and owner leave in pairs from the back, which relies on addAudioModification appending
  // to both.
  while (!order_.empty()) {
    order_.pop_back();
    modifications_.pop_back();
  }
}

ARAAudioModification& ARAAudioSource::addAudioModification() {
  modifications_.push_back(std::make_unique<ARAAudioModification>(*this));
  order_.push_back(modifications_.back().get());
  return *modifications_.back();
}

// Regions go before the source's own notice and before its destructor, while a derived source is
// still whole and can answer readAudioSamples. The modifications stay listed.
void ARAAudioSource::notifyWillDestroy() {
  for (ARAAudioModification* modification : order_) {
    while (!modification->getPlaybackRegions().empty()) {
      modification->removePlaybackRegion(*modification->getPlaybackRegions().back());
    }
  }
  listeners_.call([this](ARAAudioSourceListener& l) { l.willDestroyAudioSource(this); });
}

// Removing the regions one by one, not letting regions_ free them, is what clears the sequences'
// pointers and sends the notices.
ARAAudioModification::~ARAAudioModification() {
  while (!order_.empty()) removePlaybackRegion(*order_.back());
}

ARAPlaybackRegion& ARAAudioModification::addPlaybackRegion(ARARegionSequence& sequence, double startInModification,
                                                           double durationInModification, double startInPlayback,
                                                           double durationInPlayback) {
  regions_.push_back(std::make_unique<ARAPlaybackRegion>(*this, sequence, startInModification, durationInModification,
                                                         startInPlayback, durationInPlayback));
  ARAPlaybackRegion& added = *regions_.back();
  order_.push_back(&added);
  // Comes last, so that sequence listeners find the region already listed by its modification.
  sequence.addPlaybackRegion(added);
  return added;
}

void ARAAudioModification::removePlaybackRegion(ARAPlaybackRegion& region) {
  const auto owned =
      std::find_if(regions_.begin(), regions_.end(), [&](const auto& r) { return r.get() == &region; });
  if (owned == regions_.end()) return;
  // The sequence lets go first and then the region's listeners are told; the region is still whole
  // and listed in order_ for both.
  region.getRegionSequence()->removePlaybackRegion(region);
  region.notifyWillDestroy();
  order_.erase(std::find(order_.begin(), order_.end(), &region));
  regions_.erase(owned);
}

ARAPlaybackRegion::ARAPlaybackRegion(ARAAudioModification& modification, ARARegionSequence& sequence,
                                     double startInModification, double durationInModification,
                                     double startInPlayback, double durationInPlayback)
    : modification_(modification),
      sequence_(sequence),
      start_in_modification_(startInModification),
      duration_in_modification_(durationInModification),
      start_in_playback_(startInPlayback),
      duration_in_playback_(durationInPlayback) {}

void ARAPlaybackRegion::setTimes(double startInModification, double durationInModification, double startInPlayback,
                                 double durationInPlayback) {
  // All four values are set before the notice, so a listener never sees a half-changed region:
  // with 2.0 and 3.0 stored, the modification end reads 5.0.
  start_in_modification_ = startInModification;
  duration_in_modification_ = durationInModification;
  start_in_playback_ = startInPlayback;
  duration_in_playback_ = durationInPlayback;
  listeners_.call([this](ARAPlaybackRegionListener& l) { l.didUpdatePlaybackRegionProperties(this); });
}

void ARAPlaybackRegion::notifyWillDestroy() {
  listeners_.call([this](ARAPlaybackRegionListener& l) { l.willDestroyPlaybackRegion(this); });
}

ARARegionSequence::ARARegionSequence(ARADocument* document, ARARegionSequenceHostRef hostRef)
    : document_(document), host_ref_(hostRef) {}

void ARARegionSequence::addPlaybackRegion(ARAPlaybackRegion& region) {
  regions_.push_back(&region);
  listeners_.call([this, &region](ARARegionSequenceListener& l) { l.didAddPlaybackRegionToRegionSequence(this, &region); });
}

void ARARegionSequence::removePlaybackRegion(ARAPlaybackRegion& region) {
  const auto found = std::find(regions_.begin(), regions_.end(), &region);
  if (found == regions_.end()) return;
  // The region is still listed during the notice, and `found` is used after it, so a listener must
  // not change regions_ here.
  listeners_.call(
      [this, &region](ARARegionSequenceListener& l) { l.willRemovePlaybackRegionFromRegionSequence(this, &region); });
  regions_.erase(found);
}

void ARARegionSequence::notifyWillDestroy() {
  listeners_.call([this](ARARegionSequenceListener& l) { l.willDestroyRegionSequence(this); });
}

}  // namespace dwara
