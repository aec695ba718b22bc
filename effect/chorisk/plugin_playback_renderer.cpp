/*
 * Forwards the ARA renderer's callbacks to one region reader: preparing, releasing and region
 * changes each publish a table there, and processBlock reads the latest.
 */
#include "effect/chorisk/plugin_playback_renderer.h"

PluginPlaybackRenderer::PluginPlaybackRenderer(const juce::File& temporaryRoot)
    : reader_(PlaybackRegionReader::Format{48000.0, 4096, 1}, temporaryRoot) {}

void PluginPlaybackRenderer::prepareToPlay(double sampleRate, int maximumSamplesPerBlock, int numChannels,
                                           juce::AudioProcessor::ProcessingPrecision, AlwaysNonRealtime) {
  // Must precede Rebuild, which picks direct reading or a resampled copy by this rate: at 48000, a
  // 44100 source is copied.
  reader_.SetFormat({sampleRate, maximumSamplesPerBlock, numChannels});
  reader_.Rebuild(getPlaybackRegions());
}

void PluginPlaybackRenderer::releaseResources() { ClearAudioSourceReaders(); }

bool PluginPlaybackRenderer::processBlock(juce::AudioBuffer<float>& buffer, juce::AudioProcessor::Realtime realtime,
                                          const juce::AudioPlayHead::PositionInfo& positionInfo) noexcept {
  // Also false when a feed lags behind; only a non-realtime call waits for it.
  return reader_.Read(buffer, positionInfo, realtime == juce::AudioProcessor::Realtime::yes).complete;
}

void PluginPlaybackRenderer::ClearAudioSourceReaders() { reader_.Clear(); }

void PluginPlaybackRenderer::didAddPlaybackRegion(dwara::ARAPlaybackRegion* region) { reader_.AddRegion(region); }

void PluginPlaybackRenderer::willRemovePlaybackRegion(dwara::ARAPlaybackRegion* region) {
  // Needs the region still linked to its source, whose reader is dropped too.
  reader_.RemoveRegion(region);
}
