#include "plugin/processor/singer_plugin_processor.h"

#include <utility>

#include "app/track/singer_track_runtime.h"

SingerPluginProcessor::SingerPluginProcessor()
    : SingerPluginProcessor(StartCrashReporter, ShippedSinger(TrackVariant::PLUGIN)) {}

SingerPluginProcessor::SingerPluginProcessor(CrashReporterFactory makeCrashReporter, SingerFactory makeSinger)
    : PluginTrackProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true),
                           {NAME, "instrument"}, std::move(makeCrashReporter), std::move(makeSinger)) {
  StartPolling();
}

SingerPluginProcessor::~SingerPluginProcessor() { StopPolling(); }

bool SingerPluginProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const {
  return SingerTrackRuntime::IsMonoOrStereo(layouts.getMainOutputChannelSet());
}

void SingerPluginProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) {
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
  buffer.clear();
  if (!isPlaybackRendererOnly()) UpdatePositionInfo();
}

void SingerPluginProcessor::PollAudioThreadState() {
  PluginTrackProcessor::PollAudioThreadState();
  if (capture_.HasRecords() || capture_commit_pending_) DrainCapture();
}
