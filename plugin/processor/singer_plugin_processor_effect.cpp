// The effect's audio path: the host's audio, as the ARA renderers or the host left it in the block, becomes the
// vocoder's excitation.

#include <cstdint>

#include "app/document/singer_tags.h"
#include "plugin/processor/singer_plugin_processor.h"

namespace {

// Takes float samples to the scale of 16-bit ones, so 0.5 becomes 16384.0.
constexpr double TO_SIXTEEN_BIT = 32768.0;

}  // namespace

void SingerPluginProcessor::ProcessEffectBlock(juce::AudioBuffer<float>& buffer) {
  juce::AudioPlayHead::PositionInfo position;  // 4/4, no time, not playing
  if (juce::AudioPlayHead* head = getPlayHead()) {
    if (const auto given = head->getPosition()) position = *given;
  }
  // The renderers put the host's audio of their regions into the block first.
  processBlockForARA(buffer, isNonRealtime() ? juce::AudioProcessor::Realtime::no : juce::AudioProcessor::Realtime::yes,
                     position);
  const juce::ScopedNoDenormals noDenormals;
  // A playback-renderer-only instance passes on what the ARA call left in the block.
  if (isPlaybackRendererOnly()) return;
  if (getSampleRate() <= 0.0) return;
  UpdatePositionInfo();
  FollowHostTempo();
  Singer& singer = *GetSinger();
  const bool excitation = singer.excitation_mode_;
  // With excitation off the host's audio must not reach the output, so the block starts silent.
  if (!excitation) buffer.clear();

  std::int64_t state = PluginStatus::STOPPED;
  if (IsSinging(state)) {
    // clear() marks a JUCE buffer as silent, and buffer operations may skip one so marked, so the
    // mark is dropped before Render gets it.
    buffer.setNotClear();
    // HostInput copies the samples out before Render runs, so writes to the buffer cannot disturb
    // the excitation.
    Render(buffer, state == PluginStatus::EDITOR_PLAYING, excitation ? &HostInput(buffer) : nullptr);
    return;
  }
  runtime_.PlayPreview(buffer);
}

// Mixes the block down to mono in host_input_, which the next call overwrites. Left 0.5 and right
// 0.25 average to 0.375 and give 12288.0; further channels are ignored, and a block without
// channels gives zeros.
const std::vector<double>& SingerPluginProcessor::HostInput(const juce::AudioBuffer<float>& buffer) {
  const int length = buffer.getNumSamples();
  host_input_.assign(static_cast<size_t>(length), 0.0);
  if (buffer.getNumChannels() == 1) {
    const float* mono = buffer.getReadPointer(0);
    for (int i = 0; i < length; ++i) host_input_[static_cast<size_t>(i)] = mono[i] * TO_SIXTEEN_BIT;
  } else if (buffer.getNumChannels() >= 2) {
    const float* left = buffer.getReadPointer(0);
    const float* right = buffer.getReadPointer(1);
    for (int i = 0; i < length; ++i) {
      const float sum = left[i] + right[i];
      host_input_[static_cast<size_t>(i)] = 0.5 * sum * TO_SIXTEEN_BIT;
    }
  }
  return host_input_;
}

void SingerPluginProcessor::ApplySavedExcitation(const juce::ValueTree& config) {
  if (!IsEffect()) return;
  const juce::var* excitation = config.getPropertyPointer(ATTRIBUTE_EXCITATION);
  // A missing or non-boolean property leaves the current mode alone.
  if (excitation == nullptr || !excitation->isBool()) return;
  GetSinger()->SetExcitationMode(static_cast<bool>(*excitation));
}
