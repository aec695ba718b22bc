#include "plugin/processor/singer_plugin_processor.h"

#include <algorithm>

#include "app/document/singer_editor_tags.h"

namespace {

std::unique_ptr<Singer> MakePluginSinger(std::unique_ptr<SentryWrapper>& crashReporter) {
  return std::make_unique<Singer>(nullptr, nullptr, nullptr, nullptr, crashReporter, TAG_SINGER_CONFIG,
                                  TrackVariant::PLUGIN);
}

// The effect's track: no capture of host MIDI, excitation mode on.
std::unique_ptr<Singer> MakeEffectSinger(std::unique_ptr<SentryWrapper>& crashReporter) {
  return std::make_unique<Singer>(nullptr, nullptr, nullptr, nullptr, crashReporter, TAG_SINGER_CONFIG,
                                  TrackVariant::EFFECT);
}

}  // namespace

SingerPluginProcessor::SingerPluginProcessor() : SingerPluginProcessor(Build::INSTRUMENT) {}

SingerPluginProcessor::SingerPluginProcessor(Build build)
    : SingerPluginProcessor(StartCrashReporter, build == Build::EFFECT ? MakeEffectSinger : MakePluginSinger, build) {}

SingerPluginProcessor::SingerPluginProcessor(CrashReporterFactory makeCrashReporter, SingerFactory makeSinger,
                                             Build build)
    : PluginTrackProcessor(Buses(build),
                           build == Build::EFFECT ? Identity{EFFECT_NAME, "effect"} : Identity{NAME, "instrument"},
                           std::move(makeCrashReporter), std::move(makeSinger)),
      build_(build) {}

juce::AudioProcessor::BusesProperties SingerPluginProcessor::Buses(Build build) {
  BusesProperties buses;
  if (build == Build::EFFECT) buses = buses.withInput("Input", juce::AudioChannelSet::stereo(), true);
  return buses.withOutput("Output", juce::AudioChannelSet::stereo(), true);
}

bool SingerPluginProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const {
  const auto monoOrStereo = [](const juce::AudioChannelSet& set) {
    return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
  };
  const juce::AudioChannelSet output = layouts.getMainOutputChannelSet();
  if (!monoOrStereo(output)) return false;
  return !IsEffect() || monoOrStereo(layouts.getMainInputChannelSet());
}

void SingerPluginProcessor::prepareToPlay(double sampleRate, int maximumBlockSize) {
  PluginTrackProcessor::prepareToPlay(sampleRate, maximumBlockSize);
  host_input_.reserve(static_cast<size_t>(std::max(maximumBlockSize, 0)));
}

void SingerPluginProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) {
  if (IsEffect()) {
    ProcessEffectBlock(buffer);
    return;
  }
  const juce::ScopedNoDenormals noDenormals;
  if (isPlaybackRendererOnly()) return;
  // Before the first prepareToPlay nothing is set up to render: the host gets silence.
  if (getSampleRate() <= 0.0) {
    buffer.clear();
    return;
  }
  UpdatePositionInfo();
  FollowHostTempo();
  buffer.clear();

  std::int64_t state = PluginStatus::STOPPED;
  if (IsSinging(state)) {
    // Capturing host MIDI keeps the block silent.
    if (state == PluginStatus::HOST_RECORDING) {
      CaptureHostBlock(midi);
      return;
    }
    Render(buffer, state == PluginStatus::EDITOR_PLAYING);
    return;
  }
  runtime_.PlayPreview(buffer);
}

void SingerPluginProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) {
  // The bypassed effect passes the host's audio on.
  if (!IsEffect()) buffer.clear();
  if (!isPlaybackRendererOnly()) UpdatePositionInfo();
}

void SingerPluginProcessor::PollAudioThreadState() {
  PluginTrackProcessor::PollAudioThreadState();
  if (capture_.HasRecords() || capture_commit_pending_) DrainCapture();
}
