/*
 * Keeps the list of regions a playback renderer is assigned, without owning them, and supplies
 * defaults that ignore the preparation values and render nothing. The two hooks run only when the
 * list really changes.
 */
#include "app/ara/ara_renderers.h"

#include <algorithm>

namespace dwara {

void ARARenderer::prepareToPlay(double sampleRate, int maximumSamplesPerBlock, int numChannels,
                                juce::AudioProcessor::ProcessingPrecision precision,
                                AlwaysNonRealtime alwaysNonRealtime) {
  juce::ignoreUnused(sampleRate, maximumSamplesPerBlock, numChannels, precision, alwaysNonRealtime);
}

bool ARAPlaybackRenderer::processBlock(juce::AudioBuffer<float>& buffer, juce::AudioProcessor::Realtime realtime,
                                       const juce::AudioPlayHead::PositionInfo& positionInfo) noexcept {
  juce::ignoreUnused(buffer, realtime, positionInfo);
  return false;
}

void ARAPlaybackRenderer::addPlaybackRegion(ARAPlaybackRegion* region) {
  // A repeat is dropped here, so each region is listed once and one removal is enough.
  if (region == nullptr || std::find(playback_regions_.begin(), playback_regions_.end(), region) != playback_regions_.end()) {
    return;
  }
  playback_regions_.push_back(region);
  didAddPlaybackRegion(region);
}

void ARAPlaybackRenderer::removePlaybackRegion(ARAPlaybackRegion* region) {
  if (std::find(playback_regions_.begin(), playback_regions_.end(), region) == playback_regions_.end()) return;
  // The hook comes before the erase, so an override still finds the region in
  // getPlaybackRegions().
  willRemovePlaybackRegion(region);
  playback_regions_.erase(std::remove(playback_regions_.begin(), playback_regions_.end(), region),
                          playback_regions_.end());
}

}  // namespace dwara
