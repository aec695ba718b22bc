#pragma once

// The playback renderer of the per-instance effect: each block carries the host's own audio of the playback
// regions assigned to the instance, which the instance's singer then takes as its excitation.

#include <juce_core/juce_core.h>

#include "effect/shared/playback_region_reader.h"
#include "app/ara/ara_renderers.h"

class PluginPlaybackRenderer : public dwara::ARAPlaybackRenderer {
 public:
  // 48 kHz, blocks of up to 4096 samples, one channel, no readers until the host assigns regions. The copies of
  // sources at other rates go under `temporaryRoot`.
  explicit PluginPlaybackRenderer(
      const juce::File& temporaryRoot = juce::File::getSpecialLocation(juce::File::tempDirectory));

  // Takes the format and builds the readers of the assigned regions afresh, with a mix buffer for two or more.
  void prepareToPlay(double sampleRate, int maximumSamplesPerBlock, int numChannels,
                     juce::AudioProcessor::ProcessingPrecision precision,
                     AlwaysNonRealtime alwaysNonRealtime = AlwaysNonRealtime::no) override;
  // Closes the readers and deletes the copies.
  void releaseResources() override;
  // While the host plays, the regions under the block are read into it (cleared elsewhere); stopped, the block
  // is cleared. False when a region under the block had no reader or its read failed.
  bool processBlock(juce::AudioBuffer<float>& buffer, juce::AudioProcessor::Realtime realtime,
                    const juce::AudioPlayHead::PositionInfo& positionInfo) noexcept override;

  // Closes every reader and deletes every copy; the regions stay assigned.
  void ClearAudioSourceReaders();
  // The readers' table, for the preparing thread.
  const PlaybackRegionReader& GetRegionReader() const { return reader_; }

 protected:
  // A new region's source gets a reader unless it has one; a removed region's source loses its reader.
  void didAddPlaybackRegion(dwara::ARAPlaybackRegion* region) override;
  void willRemovePlaybackRegion(dwara::ARAPlaybackRegion* region) override;

 private:
  PlaybackRegionReader reader_;
};
