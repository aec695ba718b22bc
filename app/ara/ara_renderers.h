#pragma once

// The renderer roles of a plug-in instance in a host's ARA document. The host tells a renderer which playback
// regions it renders, on the message thread, with a notice before and after each change; the audio thread
// calls processBlock.

#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

namespace dwara {

class ARAPlaybackRegion;

// What the processor of a bound instance hands on to each of its renderers.
class ARARenderer {
 public:
  enum class AlwaysNonRealtime { no, yes };

  ARARenderer() = default;
  virtual ~ARARenderer() = default;
  ARARenderer(const ARARenderer&) = delete;
  ARARenderer& operator=(const ARARenderer&) = delete;

  virtual void prepareToPlay(double sampleRate, int maximumSamplesPerBlock, int numChannels,
                             juce::AudioProcessor::ProcessingPrecision precision,
                             AlwaysNonRealtime alwaysNonRealtime = AlwaysNonRealtime::no);
  virtual void releaseResources() {}
  // One block of the host's audio thread; false when the renderer could not render it.
  virtual bool processBlock(juce::AudioBuffer<float>& buffer, juce::AudioProcessor::Realtime realtime,
                            const juce::AudioPlayHead::PositionInfo& positionInfo) noexcept = 0;
};

// Plays the host's audio of the regions assigned to it. This default plays nothing: the buffer stays as it is
// and the block counts as not rendered.
class ARAPlaybackRenderer : public ARARenderer {
 public:
  // The regions assigned by the host, in the order it assigned them.
  const std::vector<ARAPlaybackRegion*>& getPlaybackRegions() const { return playback_regions_; }

  bool processBlock(juce::AudioBuffer<float>& buffer, juce::AudioProcessor::Realtime realtime,
                    const juce::AudioPlayHead::PositionInfo& positionInfo) noexcept override;

  // The host's assignments: a region already assigned, or one not assigned, changes nothing.
  void addPlaybackRegion(ARAPlaybackRegion* region);
  void removePlaybackRegion(ARAPlaybackRegion* region);

 protected:
  virtual void didAddPlaybackRegion(ARAPlaybackRegion*) {}
  virtual void willRemovePlaybackRegion(ARAPlaybackRegion*) {}

 private:
  std::vector<ARAPlaybackRegion*> playback_regions_;
};

}  // namespace dwara
