/*
 * Sings a track's blocks on the audio thread and keeps the transport record in step with the
 * host's play head. Two paths meet in SingFrom: RenderSung starts from the record's position,
 * PlayAtPlayHead from the one the head has just given. Both need the pointers that Attach stores
 * and sing nothing while these are null. Notices are published after the record has changed,
 * because a published id carries the record as it is at that moment.
 */
#include "app/track/singer_track_player.h"

#include <algorithm>
#include <new>

#include "app/track/piano_keys_audio_source.h"
#include "app/track/processor_command_ids.h"
#include "app/wrapper/audio_thread_block_renderer.h"
#include "app/wrapper/host_samples.h"
#include "app/wrapper/plugin_status.h"
#include "app/wrapper/singer_playable_state.h"

SingerTrackPlayer::SingerTrackPlayer(PluginStatus& status, ProcessorCommandIDBroadcaster& notices,
                                     PianoKeysAudioSource& preview, const KeepRecord& keepRecord) noexcept
    : status_(status), notices_(notices), preview_(preview), keep_record_(keepRecord) {}

void SingerTrackPlayer::Attach(AudioThreadBlockRenderer* renderer, const PlayableStateExchange* states) noexcept {
  states_ = states;
  renderer_ = renderer;
}

// A negative size counts as 0. Reserving never shrinks the buffer, so a later, smaller block size
// keeps the room already there.
void SingerTrackPlayer::Prepare(int maximumBlockSize) noexcept {
  try {
    samples_.reserve(static_cast<size_t>(std::max(maximumBlockSize, 0)));
  } catch (const std::bad_alloc&) {
    // The first blocks grow the buffer instead.
  }
}

void SingerTrackPlayer::RenderSung(juce::AudioBuffer<float>& buffer, double sampleRate, bool realtime,
                                   const std::vector<double>* hostInput, bool editorPlaying) noexcept {
  // The audio thread owns the record: nothing the message thread does meanwhile silences the block.
  const auto samples = status_.PositionOnAudioThread().getTimeInSamples();
  // The record moves only after a block that was sung. With 512 samples at position 48000 it goes
  // on to 48512; after a refusal it stays at 48000 and the next block tries the same place.
  if (!samples.hasValue() || !SingFrom(buffer, *samples, sampleRate, realtime, hostInput)) return;
  if (editorPlaying) {
    status_.MoveToNextPosition(buffer.getNumSamples());
    notices_.PublishCommand(ProcessorCommandIDs::UPDATE_POSITION);
  }
}

void SingerTrackPlayer::PlayAtPlayHead(juce::AudioBuffer<float>& buffer, juce::AudioPlayHead* head,
                                       double sampleRate, bool realtime) noexcept {
  if (renderer_.load() == nullptr || sampleRate <= 0.0) {
    if (!buffer.hasBeenCleared()) buffer.clear();
    return;
  }
  // The block sings from the play head's position, whatever the editors read meanwhile.
  juce::Optional<juce::AudioPlayHead::PositionInfo> position = UpdatePositionInfo(head);
  // Without a head, or with one that gives no position, the block goes by the position last
  // recorded.
  if (!position.hasValue()) position = status_.PositionOnAudioThread();
  // Cleared before singing, since SingFrom leaves the buffer alone when it refuses: the host's
  // input would otherwise pass through as the track's output.
  buffer.clear();
  if (!position.hasValue()) return;
  if (!position->getIsPlaying()) {
    PlayPreview(buffer);
    return;
  }
  ReleasePreviewKeys();
  if (const auto start = position->getTimeInSamples()) SingFrom(buffer, *start, sampleRate, realtime, nullptr);
}

bool SingerTrackPlayer::SingFrom(juce::AudioBuffer<float>& buffer, std::int64_t start, double sampleRate,
                                 bool realtime, const std::vector<double>* hostInput) noexcept {
  AudioThreadBlockRenderer* renderer = renderer_.load();
  const PlayableStateExchange* states = states_.load();
  if (renderer == nullptr || states == nullptr) return false;
  // The block keeps the state it starts with; a change published meanwhile reaches the next block.
  const PlayableStateExchange::Reading state(*states);
  if (buffer.getNumChannels() < 1 || !state->voice_ready) return false;
  const auto from = static_cast<std::int32_t>(start);
  // A start before the song sings nothing and is no failure: at -256 the method returns before it
  // renders or publishes.
  if (from < 0) return false;
  const int length = buffer.getNumSamples();
  // Clearing keeps the capacity, so the render refills the room reserved in Prepare.
  samples_.clear();
  const bool sung = hostInput != nullptr
                        ? renderer->RenderWithHost(*state, from, length, sampleRate, realtime, *hostInput, samples_)
                        : renderer->Render(*state, from, length, sampleRate, realtime, samples_);
  // Only a refused render is announced; the returns above stay quiet because the track was not
  // ready to sing.
  if (!sung) {
    notices_.PublishCommand(ProcessorCommandIDs::SYNTHESIS_FAILED);
    return false;
  }
  WriteSungBlock(samples_, buffer);
  return true;
}

void SingerTrackPlayer::PublishPosition(bool playStateChanged, bool startedPlaying) noexcept {
  // The play-state notice goes ahead of the position, and the queue keeps that order.
  // NotePlayStarted leaves a flag that the runtime's PollAudioThreadState takes on the message
  // thread.
  if (playStateChanged) {
    notices_.PublishCommand(ProcessorCommandIDs::UPDATE_PLAY_STATE);
    AudioThreadBlockRenderer* renderer = renderer_.load();
    if (startedPlaying && renderer != nullptr) {
      renderer->ResetPlayback();
      NotePlayStarted();
    }
  }
  notices_.PublishCommand(ProcessorCommandIDs::UPDATE_POSITION);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> SingerTrackPlayer::UpdatePositionInfo(
    juce::AudioPlayHead* head) noexcept {
  if (renderer_.load() == nullptr || head == nullptr) return {};
  const juce::Optional<juce::AudioPlayHead::PositionInfo> position = head->getPosition();
  if (!position.hasValue()) return {};
  // A position the record already has, or one that `keep_record_` holds off, is returned for the
  // block to use but changes no record and publishes nothing. The hook may be empty, hence the
  // test before the call.
  if (*position == status_.PositionOnAudioThread() || (keep_record_ && keep_record_(*position))) return position;
  // A capture of the host's MIDI keeps its state; otherwise the state follows the host's play flag.
  const std::int64_t derived = position->getIsPlaying() ? PluginStatus::HOST_PLAYING : PluginStatus::STOPPED;
  const std::int64_t before = status_.UpdateTransportState(
      [derived](std::int64_t state) { return state == PluginStatus::HOST_RECORDING ? state : derived; });
  status_.TakeHostPosition(*position);
  // From STOPPED with the head playing, `derived` is HOST_PLAYING, so the state changed and
  // playing started. From HOST_RECORDING nothing counts as changed and only the position is
  // published.
  const bool changed = before != PluginStatus::HOST_RECORDING && before != derived;
  const std::int64_t state = before == PluginStatus::HOST_RECORDING ? before : derived;
  PublishPosition(changed, changed && state == PluginStatus::HOST_PLAYING);
  return position;
}

void SingerTrackPlayer::PlayPreview(juce::AudioBuffer<float>& buffer) noexcept {
  preview_.getNextAudioBlock(juce::AudioSourceChannelInfo(&buffer, 0, buffer.getNumSamples()));
}

void SingerTrackPlayer::ReleasePreviewKeys() noexcept { preview_.ReleaseHeldKeys(); }

bool SingerTrackPlayer::SingsFromHostAudio() const noexcept {
  const PlayableStateExchange* states = states_.load();
  if (states == nullptr) return false;
  const PlayableStateExchange::Reading state(*states);
  return state->excitation_mode;
}
