/*
 * Runs the effect's audio block: the ARA renderers fill the buffer first, then the position and
 * host tempo are taken, and finally either the singer renders or the key preview plays. In
 * excitation mode the buffer's audio is copied into a scaled mono vector for the singer; otherwise
 * the buffer is cleared.
 */
#include "effect/chorisk/chorisk_processor.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "app/track/singer_track_runtime.h"

namespace {

constexpr double TO_SIXTEEN_BIT = 32768.0;

}  // namespace

ChoriskProcessor::ChoriskProcessor() : ChoriskProcessor(StartCrashReporter, ShippedSinger(TrackVariant::EFFECT)) {}

ChoriskProcessor::ChoriskProcessor(CrashReporterFactory makeCrashReporter, SingerFactory makeSinger)
    : PluginTrackProcessor(Buses(), {PRODUCT_NAME, "effect"}, std::move(makeCrashReporter),
                           std::move(makeSinger)) {
  StartPolling();
}

ChoriskProcessor::~ChoriskProcessor() { StopPolling(); }

juce::AudioProcessor::BusesProperties ChoriskProcessor::Buses() {
  return BusesProperties()
      .withInput("Input", juce::AudioChannelSet::stereo(), true)
      .withOutput("Output", juce::AudioChannelSet::stereo(), true);
}

bool ChoriskProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const {
  // Input and output are checked separately and need not match, so a mono input with a stereo
  // output is accepted.
  return SingerTrackRuntime::IsMonoOrStereo(layouts.getMainOutputChannelSet()) &&
         SingerTrackRuntime::IsMonoOrStereo(layouts.getMainInputChannelSet());
}

void ChoriskProcessor::prepareToPlay(double sampleRate, int maximumBlockSize) {
  PluginTrackProcessor::prepareToPlay(sampleRate, maximumBlockSize);
  // Reserved here so that HostInput does not allocate on the audio thread for blocks up to this
  // size. A negative size counts as 0, since the cast would turn it into a huge one.
  host_input_.reserve(static_cast<size_t>(std::max(maximumBlockSize, 0)));
}

void ChoriskProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) { ProcessEffectBlock(buffer); }

void ChoriskProcessor::processBlockBypassed(juce::AudioBuffer<float>&, juce::MidiBuffer&) {
  // The audio passes through untouched, but the position is still followed during bypass.
  if (!isPlaybackRendererOnly()) UpdatePositionInfo();
}

void ChoriskProcessor::ProcessEffectBlock(juce::AudioBuffer<float>& buffer) {
  juce::AudioPlayHead::PositionInfo position;  // 4/4, no time, not playing
  if (juce::AudioPlayHead* head = getPlayHead()) {
    if (const auto given = head->getPosition()) position = *given;
  }
  // The renderers put the host's audio of their regions into the block first.
  processBlockForARA(buffer, isNonRealtime() ? juce::AudioProcessor::Realtime::no : juce::AudioProcessor::Realtime::yes,
                     position);
  const juce::ScopedNoDenormals noDenormals;
  // An instance that is only a playback renderer ends here, leaving the renderers' audio in the
  // buffer as its output.
  if (isPlaybackRendererOnly()) return;
  if (getSampleRate() <= 0.0) return;
  UpdatePositionInfo();
  FollowHostTempo();
  const bool excitation = runtime_.SingsFromHostAudio();
  if (!excitation) buffer.clear();

  std::int64_t state = PluginStatus::STOPPED;
  if (IsSinging(state)) {
    // A cleared JUCE buffer carries a flag that lets later operations treat it as silence; this
    // drops the flag before the singer writes.
    buffer.setNotClear();
    // HostInput runs before Render is entered, so the host's audio has been copied out by the time
    // the singer gets the same buffer.
    Render(buffer, state == PluginStatus::EDITOR_PLAYING, excitation ? &HostInput(buffer) : nullptr);
    return;
  }
  runtime_.PlayPreview(buffer);
}

const std::vector<double>& ChoriskProcessor::HostInput(const juce::AudioBuffer<float>& buffer) {
  const int length = buffer.getNumSamples();
  // Zeros first, so a buffer without channels gives silence of the right length.
  host_input_.assign(static_cast<size_t>(length), 0.0);
  if (buffer.getNumChannels() == 1) {
    const float* mono = buffer.getReadPointer(0);
    for (int i = 0; i < length; ++i) host_input_[static_cast<size_t>(i)] = mono[i] * TO_SIXTEEN_BIT;
  } else if (buffer.getNumChannels() >= 2) {
    const float* left = buffer.getReadPointer(0);
    const float* right = buffer.getReadPointer(1);
    for (int i = 0; i < length; ++i) {
      const float sum = left[i] + right[i];
      // The mean of the first two channels, scaled: 0.5 and 0.25 sum to 0.75, halve to 0.375 and
      // become 12288. Further channels are ignored.
      host_input_[static_cast<size_t>(i)] = 0.5 * sum * TO_SIXTEEN_BIT;
    }
  }
  return host_input_;
}
