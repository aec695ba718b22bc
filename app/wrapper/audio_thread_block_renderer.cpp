#include "app/wrapper/audio_thread_block_renderer.h"

#include <algorithm>
#include <cstdlib>

#include "app/services/read_ahead_sample_feed.h"
#include "app/wrapper/raised_cosine.h"
#include "engine/synthesis/api/dw_synth_condition.h"

namespace {

// Engine samples are on the 16-bit scale; file samples read as floats are on ±1.0.
constexpr double SIXTEEN_BIT_SCALE = 32768.0;

// The synthesis lock around a block off real time, which waits for the message thread's engine calls; a
// real-time block takes none.
class OfflineBlockLock {
 public:
  OfflineBlockLock(const juce::CriticalSection& lock, bool realtime) : lock_(realtime ? nullptr : &lock) {
    if (lock_ != nullptr) lock_->enter();
  }
  ~OfflineBlockLock() {
    if (lock_ != nullptr) lock_->exit();
  }
  OfflineBlockLock(const OfflineBlockLock&) = delete;
  OfflineBlockLock& operator=(const OfflineBlockLock&) = delete;

 private:
  const juce::CriticalSection* lock_;
};

}  // namespace

AudioThreadBlockRenderer::AudioThreadBlockRenderer(dwsinger2::DWSinger& engine, const juce::CriticalSection& lock,
                                                   const PlayableStateExchange& states, OfflineSongEnd& offlineEnd,
                                                   bool effectTrack)
    : engine_(engine), lock_(lock), states_(states), offline_end_(offlineEnd) {
  if (effectTrack) {
    // The host's blocks are analysed into these buffers, so that a block allocates nothing.
    excitation_block_.reserve(EXCITATION_BLOCK_SAMPLES);
    ResetExcitationAnalysis();
  }
}

bool AudioThreadBlockRenderer::SongEnd(const SingerPlayableState& state, bool realtime,
                                       std::uint64_t& samples) noexcept {
  if (state.song_end_valid) {
    samples = state.song_end_samples;
    return true;
  }
  if (!realtime) return offline_end_.RefreshSongEnd(samples);
  // The message thread's poll works the end out again; until then the block plays on to the end known before.
  song_end_asked_.store(true);
  samples = state.song_end_samples;
  return true;
}

bool AudioThreadBlockRenderer::Render(const SingerPlayableState& state, int position, int count, double sampleRate,
                                      bool realtime, std::vector<double>& samples) noexcept {
  const CountedBlock counted{blocks_};
  if (state.freeze_state == 1 || state.rendering_to_file) return true;
  // A host's pre-roll lies before the song: nothing is sung there.
  if (position < 0) return true;
  if (state.freeze_state == 2) return ReadFrozen(position, count, realtime, samples);

  // One sample apart is the rounding between what was asked and what the engine delivered.
  if (std::llabs(static_cast<long long>(play_position_.load()) - position) >= 2) {
    play_position_ = position;
    // Switched to excitation later, the track starts the analysis where the host jumped.
    if (state.effect_track) ResetExcitationAnalysis();
  }
  std::uint64_t end = 0;
  if (!SongEnd(state, realtime, end)) return true;
  const bool past = end <= static_cast<std::uint64_t>(position);
  if (!SingsAt(past, position, count, realtime)) return true;

  const int start = play_position_;
  dwsinger2::DWSynthCondition condition;
  condition.SetBeginTime(start / sampleRate);
  condition.SetEndTime((static_cast<double>(start) + count) / sampleRate);
  condition.SetWaveformBuffer(samples);
  if (realtime) condition.SetNonBlockFlag();
  {
    // Off real time the block waits for the engine calls of the message thread; a real-time one plays the
    // engine's current render state, which no such call touches, and takes no lock.
    const OfflineBlockLock lock(lock_, realtime);
    // A freeze or an export may have started since the block read its state: the block leaves the engine to it.
    const PlayableStateExchange::Reading now(states_);
    if (now->freeze_state != 0 || now->rendering_to_file) return true;
    // A bounce renders ahead at the engine's rate, which the host's must be; an effect track's sung excitation is
    // left to its blocks.
    const bool served = !realtime && !state.effect_track && sampleRate == now->rate &&
                        bounce_.Serve(static_cast<std::uint64_t>(start), static_cast<std::size_t>(std::max(count, 0)),
                                      sampleRate, end, samples);
    if (!served && engine_.Synthesize(condition, false) != 0) {
      NoteBlockProblem(PLAY_FAILED);
      return false;
    }
  }
  play_position_ = start + static_cast<int>(samples.size());
  ShapeAroundTheEnd(past, start, sampleRate, samples);
  return true;
}

bool AudioThreadBlockRenderer::ReadFrozen(int position, int count, bool realtime,
                                          std::vector<double>& samples) noexcept {
  const PlayableStateExchange::Reading now(states_);
  if (now->freeze_state != 2) return true;
  ReadAheadSampleFeed* const feed = now->frozen_feed.get();
  if (feed == nullptr) {
    NoteBlockProblem(NO_FROZEN_READER);
    return false;
  }
  const std::int64_t length = feed->GetLength();
  if (position >= length || count <= 0) return true;
  // A jump asks the worker for the new place at once.
  if (std::llabs(frozen_next_ - position) >= 2) feed->Seek(position);
  const int n = static_cast<int>(std::min<std::int64_t>(length - position, count));
  samples.resize(static_cast<size_t>(n));
  bool complete = true;
  for (int done = 0; done < n;) {
    const int part = std::min(n - done, frozen_block_.getNumSamples());
    const ReadAheadSampleFeed::ReadResult read =
        realtime ? feed->Read(position + done, part, frozen_block_)
                 : feed->ReadOrWait(position + done, part, frozen_block_, 0, FROZEN_OFFLINE_WAIT_MILLISECONDS);
    complete = complete && read.complete;
    const float* from = frozen_block_.getReadPointer(0);
    for (int i = 0; i < part; ++i) {
      samples[static_cast<size_t>(done + i)] = static_cast<double>(from[i]) * SIXTEEN_BIT_SCALE;
    }
    done += part;
  }
  frozen_next_ = static_cast<std::int64_t>(position) + n;
  if (!complete) NoteBlockProblem(FROZEN_NOT_READ_AHEAD);
  return true;
}

bool AudioThreadBlockRenderer::RenderWithHost(const SingerPlayableState& state, int position, int count,
                                              double sampleRate, bool realtime, const std::vector<double>& host,
                                              std::vector<double>& samples) noexcept {
  const CountedBlock counted{blocks_};
  if (state.freeze_state != 0) {
    NoteBlockProblem(REFUSED_FOR_FREEZE);
    return false;
  }
  if (std::llabs(static_cast<long long>(play_position_.load()) - position) >= 2) {
    play_position_ = position;
    ResetExcitationAnalysis();
  }
  std::uint64_t end = 0;
  if (!SongEnd(state, realtime, end)) return true;
  if (position < 0) return true;
  const bool past = end <= static_cast<std::uint64_t>(position);
  if (!SingsAt(past, position, count, realtime)) return true;

  // Within the block reserved at construction, a block allocates nothing.
  std::vector<double>& excitation = excitation_block_;
  excitation.resize(static_cast<size_t>(std::max(count, 0)));
  for (size_t i = 0; i < excitation.size(); ++i) {
    const double x = i < host.size() ? host[i] : 0.0;
    excitation[i] = excitation_analysis_.Run(x, *excitation_analysis_buffer_, excitation_cepstrum_);
  }
  dwsinger2::DWSynthCondition condition;
  condition.SetBeginTime(position / sampleRate);
  condition.SetEndTime((static_cast<double>(position) + count) / sampleRate);
  if (realtime) condition.SetNonBlockFlag();
  condition.SetExcitation(excitation);
  condition.SetWaveformBuffer(samples);
  {
    const OfflineBlockLock lock(lock_, realtime);
    if (engine_.Synthesize(condition, false) != 0) {
      NoteBlockProblem(PLAY_FAILED);
      return false;
    }
  }
  play_position_ += count;
  ShapeAroundTheEnd(past, position, sampleRate, samples);
  return true;
}

bool AudioThreadBlockRenderer::ContinuesAt(int position) const noexcept {
  // One sample apart is the rounding between what was asked and what the engine delivered.
  return tail_next_ >= 0 && std::llabs(tail_next_ - position) < 2;
}

bool AudioThreadBlockRenderer::SingsAt(bool past, int position, int count, bool realtime) noexcept {
  if (!past) return true;
  const bool continues = realtime && ContinuesAt(position);
  if (continues && tail_faded_ < tail_length_) return true;
  // Silent past the end. Blocks that go on from there keep the place, so that the voice fades back in where the
  // end moves past it again (the deleted note restored).
  tail_next_ = continues ? static_cast<std::int64_t>(position) + count : -1;
  tail_faded_ = tail_length_;
  return false;
}

void AudioThreadBlockRenderer::ShapeAroundTheEnd(bool past, int position, double sampleRate,
                                                 std::vector<double>& samples) noexcept {
  const bool continues = ContinuesAt(position);
  tail_next_ = static_cast<std::int64_t>(position) + static_cast<std::int64_t>(samples.size());
  // Raised cosines, whose slope is 0 at both ends: from the last sung level down to silence past the end, and back
  // up from where the fall stood when the end moves past the play position again.
  const auto fallen = [this](std::size_t at) { return 1.0 - RaisedCosineRise(static_cast<double>(at), tail_length_); };
  if (past) {
    for (double& sample : samples) {
      sample *= tail_faded_ < tail_length_ ? fallen(tail_faded_) : 0.0;
      ++tail_faded_;
    }
    tail_risen_ = NO_RISE;
    return;
  }
  if (!continues) {
    tail_risen_ = NO_RISE;
  } else if (tail_faded_ > 0) {
    tail_risen_ = tail_length_ - std::min(tail_faded_, tail_length_);
  }
  tail_faded_ = 0;
  tail_length_ = static_cast<std::size_t>(std::max(1.0, TAIL_FADE_SECONDS * sampleRate + 0.5));
  for (std::size_t i = 0; i < samples.size() && tail_risen_ < tail_length_; ++i, ++tail_risen_)
    samples[i] *= 1.0 - fallen(tail_risen_);
}

void AudioThreadBlockRenderer::EndOfflineBounce() noexcept {
  if (!bounce_.IsRunning()) return;
  const juce::ScopedLock lock(lock_);
  bounce_.Stop();
}

void AudioThreadBlockRenderer::ResetPlayback() noexcept {
  play_position_ = 0;
  tail_next_ = -1;
  tail_faded_ = 0;
  tail_risen_ = NO_RISE;
  ResetExcitationAnalysis();
}

void AudioThreadBlockRenderer::ResetExcitationAnalysis() noexcept {
  excitation_analysis_.Reset(*excitation_analysis_buffer_);
  std::fill(excitation_cepstrum_.begin(), excitation_cepstrum_.end(), 0.0);
}

void AudioThreadBlockRenderer::NoteBlockProblem(BlockProblem problem) noexcept {
  block_problems_[static_cast<size_t>(problem)].store(true);
}

bool AudioThreadBlockRenderer::TakeProblems(Problems& found) noexcept {
  const std::uint32_t blocks = blocks_.load(std::memory_order_acquire);
  if (blocks == polled_blocks_) return false;
  polled_blocks_ = blocks;
  for (size_t i = 0; i < found.size(); ++i) found[i] = block_problems_[i].exchange(false);
  return true;
}
