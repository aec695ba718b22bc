#pragma once

// The engine side of a singer track's playback blocks: what one block sings, from the engine or the freeze file,
// with the host's audio whitened into the vocoder's excitation for an effect track.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

#include "app/wrapper/adaptive_mel_cepstral_analysis.h"
#include "app/wrapper/offline_bounce.h"
#include "app/wrapper/singer_playable_state.h"
#include "engine/synthesis/api/dw_singer.h"

// Audio thread only, but for the calls that say otherwise. It reads the track's data only through the
// SingerPlayableState it is given and the exchange it re-reads before the engine call; the play position, the
// analysis of the host's audio, the block buffers and the block counters are its own. A real-time block's engine
// call plays the engine's current render state and takes no lock; a block off real time takes the synthesis lock,
// and an instrument's block off real time is served from the offline bounce's render ahead when the engine sings at
// the host's rate.
class AudioThreadBlockRenderer {
 public:
  // How a block off real time gets a song end when the published one is stale: it waits for the engine.
  class OfflineSongEnd {
   public:
    // The fresh song end in samples at the engine's rate; false without one.
    virtual bool RefreshSongEnd(std::uint64_t& samples) noexcept = 0;

   protected:
    ~OfflineSongEnd() = default;
  };

  // A problem a block met, whose breadcrumb the message thread's poll writes.
  enum BlockProblem {
    REFUSED_FOR_FREEZE,
    PLAY_FAILED,
    NO_FROZEN_READER,
    FROZEN_READ_FAILED,
    FROZEN_NOT_READ_AHEAD,
    BLOCK_PROBLEM_COUNT
  };
  using Problems = std::array<bool, BLOCK_PROBLEM_COUNT>;

  // The longest host block an effect track analyses without allocating.
  static constexpr std::size_t EXCITATION_BLOCK_SAMPLES = 8192;
  // How long the voice fades out when the song's end moves behind a sounding block.
  static constexpr double TAIL_FADE_SECONDS = 0.010;
  // The samples a frozen block copies out of the read-ahead feed at a time.
  static constexpr int FROZEN_BLOCK_SAMPLES = 8192;
  // How long a block off real time waits for the feed to read a frozen block ahead.
  static constexpr int FROZEN_OFFLINE_WAIT_MILLISECONDS = 1000;

  // Made on the message thread with the engine objects of one track, which outlive it. An `effectTrack` reserves
  // its excitation block.
  AudioThreadBlockRenderer(dwsinger2::DWSinger& engine, const juce::CriticalSection& lock,
                           const PlayableStateExchange& states, OfflineSongEnd& offlineEnd, bool effectTrack);
  AudioThreadBlockRenderer(const AudioThreadBlockRenderer&) = delete;
  AudioThreadBlockRenderer& operator=(const AudioThreadBlockRenderer&) = delete;

  // One block from the host's sample `position` on the 16-bit scale: the frozen file's samples, or the engine's
  // render (on this thread, or off real time ahead of the blocks on the engine's workers). Empty while a freeze or an export renders, before the song and past its end. A
  // `realtime` block never waits for the message thread's engine calls: it plays the engine's current render
  // state. False only after a noted problem.
  bool Render(const SingerPlayableState& state, int position, int count, double sampleRate, bool realtime,
              std::vector<double>& samples) noexcept;
  // One block sung with the host's audio of the block (`host`, 16-bit scale; zeros past its end) as the vocoder's
  // excitation. False, with nothing rendered, while the track freezes or is frozen and when the engine fails;
  // empty before a song or past its end. A jump of 2 samples or more from the play position starts the analysis
  // over.
  bool RenderWithHost(const SingerPlayableState& state, int position, int count, double sampleRate, bool realtime,
                      const std::vector<double>& host, std::vector<double>& samples) noexcept;
  // A frozen block copied from the published state's read-ahead feed, without a lock or a file access. What the
  // feed has not read ahead yet (after a jump) is silent and noted; a block off real time waits for it instead.
  bool ReadFrozen(int position, int count, bool realtime, std::vector<double>& samples) noexcept;

  // Back to the song's start with a fresh analysis of the host audio: on the audio thread at a start of play, or
  // on the message thread while the track is held back.
  void ResetPlayback() noexcept;
  // A fresh analysis buffer and a zero cepstrum, in place.
  void ResetExcitationAnalysis() noexcept;
  // The sample the next block continues from. Set only while no block runs.
  std::atomic<int>& PlayPosition() noexcept { return play_position_; }
  // The analysis of the host's audio and its state; the blocks' while the track plays.
  AdaptiveMelCepstralAnalysis& ExcitationAnalysis() noexcept { return excitation_analysis_; }
  std::unique_ptr<AdaptiveMelCepstralAnalysis::Buffer>& ExcitationAnalysisBuffer() noexcept {
    return excitation_analysis_buffer_;
  }
  std::vector<double>& ExcitationCepstrum() noexcept { return excitation_cepstrum_; }

  // Message thread, from the host's poll once the host plays in real time again: ends the offline bounce's render
  // ahead and frees its samples, under the synthesis lock. Nothing while none runs.
  void EndOfflineBounce() noexcept;
  // Any thread: whether an offline bounce's render ahead runs.
  bool OfflineBounceRuns() const noexcept { return bounce_.IsRunning(); }

  // Message thread, from the host's poll: whether a real-time block found the song end stale since the last call.
  bool TakeSongEndAsked() noexcept { return song_end_asked_.exchange(false); }
  // Message thread, from the host's poll: the problems the blocks met since the last poll that found a block, into
  // `found`; false, with `found` untouched, when no block ran since then.
  bool TakeProblems(Problems& found) noexcept;

 private:
  // Marks `problem` for the next poll.
  void NoteBlockProblem(BlockProblem problem) noexcept;
  // The song end a block stops at, in samples; false when the block has none and plays nothing.
  bool SongEnd(const SingerPlayableState& state, bool realtime, std::uint64_t& samples) noexcept;
  // Whether a block from `position` goes on right after the last one sung or kept silent past the end.
  bool ContinuesAt(int position) const noexcept;
  // Before a block's engine call: whether the block sings. Past the song's end only the real-time blocks right after
  // one that sang do, for TAIL_FADE_SECONDS, so that a song cut short under a sounding note (the note deleted, or
  // its drawing undone) fades out rather than clicks.
  bool SingsAt(bool past, int position, int count, bool realtime) noexcept;
  // After the engine call: fades the block out past the end, or back in right after the end moved past it again.
  void ShapeAroundTheEnd(bool past, int position, double sampleRate, std::vector<double>& samples) noexcept;

  // Counts the block it is made in when the block returns, after its problems are marked.
  struct CountedBlock {
    std::atomic<std::uint32_t>& blocks;
    ~CountedBlock() { blocks.fetch_add(1, std::memory_order_release); }
  };

  dwsinger2::DWSinger& engine_;
  const juce::CriticalSection& lock_;
  // The blocks off real time only, under the synthesis lock.
  OfflineBounce bounce_{engine_};
  const PlayableStateExchange& states_;
  OfflineSongEnd& offline_end_;
  std::atomic<int> play_position_{0};
  // Set by a real-time block that found the song end stale: it played on to the end known before.
  std::atomic<bool> song_end_asked_{false};
  AdaptiveMelCepstralAnalysis excitation_analysis_;
  std::unique_ptr<AdaptiveMelCepstralAnalysis::Buffer> excitation_analysis_buffer_ =
      std::make_unique<AdaptiveMelCepstralAnalysis::Buffer>();
  std::vector<double> excitation_cepstrum_ = std::vector<double>(30, 0.0);
  // One block's excitation; an effect track reserves EXCITATION_BLOCK_SAMPLES.
  std::vector<double> excitation_block_;
  // One part of a frozen block, read from the feed; made here so that a block allocates nothing.
  juce::AudioBuffer<float> frozen_block_{1, FROZEN_BLOCK_SAMPLES};
  // Where the next block goes on from the last one sung or kept silent past the song's end (-1: nowhere), how many
  // samples of the fade-out are faded, how many of the fade back in are done, and the fades' length.
  std::int64_t tail_next_ = -1;
  std::size_t tail_faded_ = 0;
  static constexpr std::size_t NO_RISE = std::numeric_limits<std::size_t>::max();
  std::size_t tail_risen_ = NO_RISE;
  std::size_t tail_length_ = 0;
  // Where the next frozen block continues; one that starts elsewhere seeks the feed.
  std::int64_t frozen_next_ = 0;
  // Set by the blocks that met each problem; the poll takes them.
  std::array<std::atomic<bool>, BLOCK_PROBLEM_COUNT> block_problems_{};
  // Counted at the end of every block: a poll that finds no block since the last one changes nothing.
  std::atomic<std::uint32_t> blocks_{0};
  std::uint32_t polled_blocks_ = 0;  // message thread
};
