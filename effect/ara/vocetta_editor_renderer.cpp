/*
 * Produces the sound of one track: the host's audio is read into the block, then the bound track's
 * singer or its preview keys are rendered over it. The host's callbacks about regions and
 * sequences settle which track that is and publish it in bound_, which processBlock loads once per
 * block. Changes to the playback regions also rebuild the region reader. UpdatePosition merges the
 * host's transport with the editor's own playback, and the merged state decides between singing
 * and previewing.
 */
#include "effect/ara/vocetta_editor_renderer.h"

#include <algorithm>
#include <cstdint>

#include "effect/ara/render_suspension.h"
#include "effect/ara/vocetta_document_controller.h"
#include "effect/shared/sixteen_bit_scale.h"

namespace {

// How often the message thread looks at the region reading.
constexpr int READING_POLL_MILLISECONDS = 100;

// Null for a null sequence as well as for one of another type, so callers can pass on what the
// host gives them.
VocettaRegionSequence* AsTrack(dwara::ARARegionSequence* sequence) {
  return dynamic_cast<VocettaRegionSequence*>(sequence);
}

}  // namespace

VocettaEditorRenderer::VocettaEditorRenderer(dwara::ARADocumentControllerSpecialisation& controller,
                                             std::unique_ptr<SentryWrapper>& crashReporter,
                                             const juce::File& temporaryRoot)
    : dwara::ARAEditorRenderer(controller),
      crash_reporter_(crashReporter),
      region_reader_({sample_rate_, maximum_block_size_, channel_count_}, temporaryRoot) {
  // Started last, when the region reader that the poll asks for misses already exists.
  reading_poll_.startTimer(READING_POLL_MILLISECONDS);
}

VocettaEditorRenderer::~VocettaEditorRenderer() {
  // Stopped first, so that no poll runs while the readers are being cleared.
  reading_poll_.stopTimer();
  AddBreadcrumb("~VocettaEditorRenderer");
  ClearAudioSourceReaders();
}

void VocettaEditorRenderer::AddBreadcrumb(const juce::String& text) const {
  if (crash_reporter_ != nullptr) crash_reporter_->AddBreadcrumb(false, text);
}

// The misses are taken before the reporter is tested, so they are consumed even when there is no
// crash reporter. The breadcrumb marks the start of a run of misses instead of repeating at each
// poll.
void VocettaEditorRenderer::PollRegionReading() {
  JUCE_ASSERT_MESSAGE_THREAD
  if (miss_report_.StartsRun(region_reader_.TakeMisses()) && crash_reporter_ != nullptr) {
    crash_reporter_->AddBreadcrumb(true, "The host's audio was not read ahead in time.");
  }
}

void VocettaEditorRenderer::ClearAudioSourceReaders() { region_reader_.Clear(); }

// The format has to be set before the rebuild, which makes the readers for the current regions.
void VocettaEditorRenderer::ResetAudioBuffer() {
  region_reader_.SetFormat({sample_rate_, maximum_block_size_, channel_count_});
  region_reader_.Rebuild(getPlaybackRegions());
}

void VocettaEditorRenderer::prepareToPlay(double sampleRate, int maximumSamplesPerBlock, int numChannels,
                                          juce::AudioProcessor::ProcessingPrecision, AlwaysNonRealtime) {
  AddBreadcrumb("prepareToPlay");
  // Stored before anything else, because PrepareTrack and ResetAudioBuffer read the format from
  // these members.
  sample_rate_ = sampleRate;
  maximum_block_size_ = maximumSamplesPerBlock;
  channel_count_ = numChannels;
  // Reserved here so that Sing can fill up to this many values without allocating on the audio
  // thread. A negative size is clamped to 0, as the cast would otherwise turn it into a huge one.
  input_.reserve(static_cast<size_t>(std::max(maximumSamplesPerBlock, 0)));
  // Binding comes before preparing, so a track first found here is prepared for the new format as
  // well.
  UpdateBoundRegionSequence();
  if (VocettaRegionSequence* track = bound_.load()) track->prepareToPlay(sampleRate, maximumSamplesPerBlock);
  ResetAudioBuffer();
}

void VocettaEditorRenderer::releaseResources() {
  AddBreadcrumb("releaseResources");
  SilencePreview(bound_.load());
  ClearAudioSourceReaders();
}

void VocettaEditorRenderer::PrepareTrack(dwara::ARARegionSequence* sequence) const {
  if (VocettaRegionSequence* track = AsTrack(sequence)) track->prepareToPlay(sample_rate_, maximum_block_size_);
}

// Drops the preview notes at once, so that none is left sounding in a track this renderer is about
// to stop rendering.
void VocettaEditorRenderer::SilencePreview(dwara::ARARegionSequence* sequence) {
  if (VocettaRegionSequence* track = AsTrack(sequence)) track->GetPianoKeysAudioSource().ClearSoundsAndVoices();
}

void VocettaEditorRenderer::didAddPlaybackRegion(dwara::ARAPlaybackRegion* region) {
  // Prepared before it can be bound, so that processBlock does not meet the track without a sample
  // rate.
  if (region != nullptr) PrepareTrack(region->getRegionSequence());
  UpdateBoundRegionSequence();
  ResetAudioBuffer();
}

void VocettaEditorRenderer::willRemovePlaybackRegion(dwara::ARAPlaybackRegion* region) {
  if (region != nullptr) SilencePreview(region->getRegionSequence());
  // The region is still in the host's list at this point, so it is named as leaving to keep its
  // track from being chosen again. The readers are rebuilt in didRemovePlaybackRegion, once the
  // list no longer holds it.
  UpdateBoundRegionSequence(nullptr, region);
}

void VocettaEditorRenderer::didRemovePlaybackRegion(dwara::ARAPlaybackRegion*) {
  UpdateBoundRegionSequence();
  ResetAudioBuffer();
}

void VocettaEditorRenderer::didAddRegionSequence(dwara::ARARegionSequence* sequence) {
  PrepareTrack(sequence);
  UpdateBoundRegionSequence();
}

void VocettaEditorRenderer::willRemoveRegionSequence(dwara::ARARegionSequence* sequence) {
  SilencePreview(sequence);
  UpdateBoundRegionSequence(sequence);
}

// Chooses the track to render: the first region sequence left, or else the sequence of the first
// region left that has one. With sequences A and B and A leaving, B is bound; with A alone, the
// playback regions decide.
void VocettaEditorRenderer::UpdateBoundRegionSequence(const dwara::ARARegionSequence* leaving,
                                                      const dwara::ARAPlaybackRegion* leavingRegion) {
  // The lists as they are once the leaving entries are gone.
  std::vector<dwara::ARARegionSequence*> sequences = getRegionSequences();
  // With no sequence leaving, this strips null entries from the copy instead.
  sequences.erase(std::remove(sequences.begin(), sequences.end(), leaving), sequences.end());
  VocettaRegionSequence* bound = nullptr;
  if (!sequences.empty() && sequences.front() != nullptr) {
    bound = AsTrack(sequences.front());
  } else {
    for (dwara::ARAPlaybackRegion* region : getPlaybackRegions()) {
      if (region == nullptr || region == leavingRegion || region->getRegionSequence() == nullptr) continue;
      bound = AsTrack(region->getRegionSequence());
      // The first region with a sequence settles the choice, even when that sequence is of another
      // type and the result is null.
      break;
    }
  }
  VocettaRegionSequence* const previous = bound_.exchange(bound);
  // A repeated update for the same track ends here, so a waiting state is looked for only when the
  // binding changes to another track.
  if (bound == nullptr || bound == previous) return;
  // A document restored before this instance was bound hands the state of its position over now.
  if (auto* controller = dynamic_cast<VocettaDocumentController*>(&getDocumentController())) {
    controller->BindRestoredState(*this, *bound);
  }
}

// Fills one block on the audio thread. The early exits differ: with no track bound, or one without
// a sample rate, the host's audio stays in the buffer as read, while a track that cannot be
// rendered now gives silence.
bool VocettaEditorRenderer::processBlock(juce::AudioBuffer<float>& buffer, juce::AudioProcessor::Realtime realtime,
                                         const juce::AudioPlayHead::PositionInfo& positionInfo) noexcept {
  region_reader_.Read(buffer, positionInfo, realtime == juce::AudioProcessor::Realtime::yes);

  VocettaRegionSequence* track = bound_.load();
  if (track == nullptr) return true;
  const juce::ScopedNoDenormals noDenormals;
  // The singer is rendered only while no other thread changes it.
  const RenderSuspension::ScopedBlock block(track->GetRenderSuspension());
  // The block is given up as silence instead of waiting for the other thread, which could hold up
  // the audio thread.
  if (!block.CanRender() || track->GetSinger() == nullptr) {
    buffer.clear();
    return true;
  }
  // Written as a negated comparison so that NaN is rejected along with zero and negative rates.
  if (!(track->GetSampleRate() > 0.0)) return true;

  // Comes before the transport is read below, so that a start or stop by the host takes effect in
  // this same block.
  UpdatePosition(*track, positionInfo);
  // Without excitation the host's audio never reaches the output.
  if (!track->GetRuntime().SingsFromHostAudio()) buffer.clear();

  // One snapshot serves both the choice of branch and the flag passed to Sing, so the two cannot
  // disagree.
  const PluginStatus::Transport transport = track->GetPluginStatus().TransportOnAudioThread();
  const bool hostPlaying = transport.host_playing;
  const std::int64_t state = transport.state;
  if (hostPlaying || state == PluginStatus::EDITOR_PLAYING) {
    Sing(*track, buffer, realtime == juce::AudioProcessor::Realtime::yes, state == PluginStatus::EDITOR_PLAYING);
  } else {
    track->GetPianoKeysAudioSource().getNextAudioBlock(juce::AudioSourceChannelInfo(&buffer, 0, buffer.getNumSamples()));
  }
  return true;
}

void VocettaEditorRenderer::UpdatePosition(VocettaRegionSequence& track,
                                           const juce::AudioPlayHead::PositionInfo& position) {
  PluginStatus& status = track.GetPluginStatus();
  // An unchanged position leaves the transport state alone.
  if (position == status.PositionOnAudioThread()) return;
  const bool playing = position.getIsPlaying();
  const double seconds = position.getTimeInSeconds().orFallback(0.0);
  // The fallback of 0 must not count as a match, so a host that reports no time is not taken to
  // have stayed in place.
  const bool sameTime = position.getTimeInSeconds().hasValue() && seconds == track.GetLastTimeInSeconds();
  const std::int64_t newState = playing ? PluginStatus::HOST_PLAYING : PluginStatus::STOPPED;
  // A stopped host leaves the editor's playback, and a stopped transport at the time it last reported, alone.
  bool keep = false;
  const std::int64_t state = status.UpdateTransportState([&](std::int64_t now) {
    // Host stopped while the editor plays: kept. Already stopped and again at 4.0 seconds: kept.
    // Stopped but moved from 4.0 to 8.0: not kept, so the new position is taken below. A state of
    // HOST_PLAYING is not kept even at the same time, or the host's stop would be missed.
    keep = !playing && (now == PluginStatus::EDITOR_PLAYING || (now != PluginStatus::HOST_PLAYING && sameTime));
    return keep ? now : newState;
  });
  // Recorded even when the state is kept, so the next block compares with the latest time.
  track.SetLastTimeInSeconds(seconds);
  if (keep) return;
  // Reached only when the host decides the transport, so a stopped host does not move the position
  // during the editor's playback.
  status.TakeHostPosition(position);
  track.GetRuntime().PublishPosition(newState != state, newState == PluginStatus::HOST_PLAYING);
}

void VocettaEditorRenderer::Sing(VocettaRegionSequence& track, juce::AudioBuffer<float>& buffer, bool realtime,
                                 bool editorPlaying) {
  SingerTrackRuntime& runtime = track.GetRuntime();
  // Keys held for preview are released, since this block carries the sung part and the preview
  // source is not rendered.
  runtime.ReleasePreviewKeys();
  // processBlock may have called clear(), after which JUCE marks the buffer as silent and can skip
  // operations on it; the mark has to go before samples are written.
  buffer.setNotClear();
  // With excitation the host's audio drives the vocoder.
  const std::vector<double>* hostInput = nullptr;
  if (runtime.SingsFromHostAudio()) {
    // Copied out before rendering, because RenderSung is given the same buffer that still holds
    // the host's audio.
    ToSixteenBitScale(buffer, input_);
    hostInput = &input_;
  }
  runtime.RenderSung(buffer, track.GetSampleRate(), realtime, hostInput, editorPlaying);
}
