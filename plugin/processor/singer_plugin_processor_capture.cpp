#include "plugin/processor/singer_plugin_processor.h"

void SingerPluginProcessor::CaptureHostBlock(const juce::MidiBuffer& midi) {
  // The host's own position, which the status holds while the host records.
  const juce::AudioPlayHead::PositionInfo& position = plugin_status_.PositionOnAudioThread();
  capture_.CaptureBlock(position, getSampleRate(), midi);
}

void SingerPluginProcessor::EndCaptureAtHostStop() { capture_commit_pending_ = true; }

void SingerPluginProcessor::DrainCapture() {
  // The state is read before the commit flag: the audio thread sets the flag before it ends the state.
  const bool capturing = plugin_status_.GetTransportState() == PluginStatus::HOST_RECORDING;
  const bool commit = capture_commit_pending_.exchange(false);
  if (!capturing && !commit) {
    capture_.Discard();
    return;
  }
  FeedCapture();
  if (commit) GetSinger()->UpdateScoreFromScoreLoader();
}

void SingerPluginProcessor::CommitCapture() {
  // A commit the host's stop posted is this one.
  capture_commit_pending_ = false;
  FeedCapture();
  GetSinger()->UpdateScoreFromScoreLoader();
}

void SingerPluginProcessor::FeedCapture() {
  const std::size_t lost = capture_.Feed(GetSinger()->GetScoreLoader(), GetSinger()->GetVoiceLanguageID());
  if (lost > 0) AddBreadcrumb(true, "Host MIDI capture lost " + juce::String(static_cast<juce::int64>(lost)) + " events");
}
