#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/foundation/dw_status_code.h"
#include "engine/synthesis/dw_sample_frame_converter.h"
#include "engine/synthesis/dw_synthesizer_resampler.h"
#include "engine/synthesis/vocoder/dw_parameter_type.h"
#include "engine/synthesis/vocoder/dw_synthesizer.h"

namespace dwsinger2 {

class Configuration;
class ILabelWithTime;

// The synthesis chain of one session: a synthesizer built by a voice, its frames as a sample stream,
// and that stream at the output rate. Runs the block render loop of a synthesis and forwards the
// session's parameter calls to the synthesizer. Every operation but Construct, Destruct and
// ReleaseCache throws std::logic_error while the entity is empty.
class SynthesizerEntity {
 public:
  // What one synthesis renders.
  class Condition {
   public:
    virtual ~Condition() = default;

    void SetBlockFlag(bool block) { block_ = block; }
    bool GetBlockFlag() const { return block_; }
    // Seconds; negative times throw std::invalid_argument and keep the old value.
    void SetBeginTime(double seconds);
    void SetEndTime(double seconds);
    // -1 renders from the start / to the end.
    double GetBeginTime() const { return begin_; }
    double GetEndTime() const { return end_; }
    // Samples at the output rate that a synthesizer with a given excitation filters; the caller keeps
    // them alive during the synthesis. Null: none.
    void SetExcitation(const std::vector<double>* excitation) { excitation_ = excitation; }
    const std::vector<double>* GetExcitation() const { return excitation_; }

   private:
    bool block_ = true;
    double begin_ = -1;
    double end_ = -1;
    const std::vector<double>* excitation_ = nullptr;
  };

  // Receives each rendered block.
  class INotifier {
   public:
    virtual ~INotifier() = default;
    // The samples accepted; 0 ends the synthesis. The value is also the next block's length, held
    // to MAX_BLOCK_SAMPLES.
    virtual unsigned long Synthesized(const std::vector<double>& block) = 0;
  };

  // The longest block the render loop asks for, whatever the notifier answers: the block buffer
  // never grows beyond 8 MiB.
  static constexpr std::uint64_t MAX_BLOCK_SAMPLES = std::uint64_t{1} << 20;

  SynthesizerEntity() = default;
  virtual ~SynthesizerEntity();
  SynthesizerEntity(const SynthesizerEntity&) = delete;
  SynthesizerEntity& operator=(const SynthesizerEntity&) = delete;

  // Replaces the chain with one over a new synthesizer from `creator`. CODE_UNKNOWN_ERROR, leaving the
  // entity empty, when the creator gives none or one whose rate or frame period is 0.
  StatusCode Construct(const ISynthesizerCreator& creator, const Configuration& configuration);
  void Destruct();
  void ReleaseCache();
  bool SetLabel(const ILabelWithTime& label);
  // Moves the chain to the output sample at `seconds` and starts the workers on the frames a real-time render
  // from there takes first; never waits for them. False for a negative time or a sample beyond the seekable
  // range.
  bool Prefetch(double seconds);
  // Whether a real-time render at the chain's position gets frames at once.
  bool IsPrefetched();
  // Before and after a change: the synthesizer's workers end their passes and start none until resumed, so that
  // the change waits for them before it takes the session. Nothing while nothing is built.
  void PauseWorkers();
  void ResumeWorkers();
  // After a change while a real-time render plays: starts the workers on the frames from where the last block
  // ended, so that the next block finds the new render ready. Never throws.
  void PrefetchPlayPosition();

  // Renders the condition's range block by block into `notifier`. False when the notifier stopped
  // it. A begin sample beyond a seek offset's range, or a seek that lands elsewhere, throws
  // std::out_of_range. A render that does not wait for frames takes, where the chain has none ready,
  // the held output of HoldOutput, until the render leaves it: a new render that is ready for a while and then
  // falls short again is filled in as well. Where the chain takes over from held samples it played, or at once
  // after HoldOutput, it fades in from the held output over HELD_FADE_SECONDS.
  bool Synthesize(const Condition& condition, INotifier& notifier);
  // Before a change while a render that does not wait for frames plays: keeps what the chain has ready
  // from the play position on, up to HELD_SECONDS, so that the blocks after the change sing what was
  // there while the new render is not ready. Output already held from the play position on is kept while the
  // blocks still sing it, and what the chain has ready after it is held on.
  void HoldOutput();
  // Hands the held output over the condition's range, as far as it is held, to the notifier: for a
  // real-time render while a change holds the session. Needs no lock of the caller's and never waits;
  // false when none of the range is held or the held output is being replaced.
  bool PlayHeld(const Condition& condition, INotifier& notifier);
  // The output rate, readable without the session's lock.
  unsigned long GetOutputRate() const { return output_rate_; }

  // Longer than a new neural render takes to be ready at the play position while the song plays (up to about
  // 0.4 s on the demo voice), so that the blocks after a change are not left silent meanwhile.
  static constexpr double HELD_SECONDS = 1.0;
  // HoldOutput keeps the output in steps of this many samples, each playable as soon as it is kept.
  static constexpr std::size_t HELD_STEP_SAMPLES = 2048;
  // The longest block a render makes its buffers for when the rate is set: a host's audio blocks are
  // shorter, so that none of them allocates.
  static constexpr unsigned long RESERVED_BLOCK_SAMPLES = 8192;
  // The block PlayHeld hands out without allocating; a longer one is made when asked for.
  static constexpr std::size_t HELD_BLOCK_SAMPLES = 8192;
  // Where a real-time render takes over from the held output, its first samples fade from the held samples at
  // the same positions over this long, along a raised cosine: the two renders differ where the change did, and
  // a switch from one to the other sample for sample clicks. Short enough not to blur an edit, long enough that
  // the fade puts next to nothing above 16 kHz (5 ms left bursts some 15 dB above the voice's own there). The
  // held output reaches this far past what the blocks take from it, so that a render taking over where the held
  // output runs out fades too.
  static constexpr double HELD_FADE_SECONDS = 0.010;

  // False under real-time speed control, whose output rate is the synthesizer's.
  bool SetSamplingFrequency(unsigned long rate);
  unsigned long GetSamplingFrequency() const;

  void SetGlobalSpeedRatio(double ratio);
  double GetGlobalSpeedRatio() const;
  void SetGlobalTimingTune(double tune);
  double GetGlobalTimingTune() const;
  bool SetGlobalInterpolationRatio(const std::vector<double>& weights, bool timbre);
  const std::vector<double>& GetGlobalInterpolationRatio(bool timbre) const;
  bool SetGlobalChange(ParameterType type, double value);
  double GetGlobalChange(ParameterType type) const;
  bool SetVocoderChange(ParameterType type, double value);
  double GetVocoderChange(ParameterType type) const;
  bool SetPhonemeParameters(ParameterType type, const std::vector<double>& values);
  bool UnsetPhonemeParameters(ParameterType type);
  bool GetPhonemeParameters(ParameterType type, std::vector<double>& values);
  bool SetStateParameters(ParameterType type, const std::vector<double>& values);
  bool UnsetStateParameters(ParameterType type);
  bool GetStateParameters(ParameterType type, std::vector<double>& values);
  // Whether the timing's GetStateParameters may run alongside a render: false while nothing is built.
  bool ReadsTimingAlongsideRenders() const { return synthesizer_ && synthesizer_->ReadsTimingAlongsideReads(); }
  bool SetFrameParameters(ParameterType type, const std::vector<double>& values);
  bool UnsetFrameParameters(ParameterType type);
  bool GetFrameParameters(ParameterType type, std::vector<double>& values, double begin_seconds, double end_seconds,
                          bool generate);

 private:
  ISynthesizer& Synthesizer() const;
  // Prefetch at an output sample.
  bool PrefetchAt(std::uint64_t sample);
  // Makes the render loop's and the resampler's buffers for blocks up to RESERVED_BLOCK_SAMPLES.
  void ReserveBlocks();
  // Copies the held samples from `first` on, at most `count`, to `destination`, adds them to `read` and
  // moves the chain past them; false when the held output does not hold `first`.
  // The held output's last HELD_FADE_SECONDS are taken only with `all`: otherwise they stay for the fade of a
  // chain that takes over there.
  bool FillFromHeld(std::uint64_t first, std::uint64_t count, double* destination, unsigned long& read, bool all);
  // For `count` samples the chain delivered from `first` on: where they follow held samples the render played,
  // fades from the held output to them, block after block. A real-time render skips the fade while another
  // thread's PlayHeld holds the held output.
  void FadeFromHeld(std::uint64_t first, std::size_t count, double* samples);
  // The held output's lock for a render: a real-time render only tries it. Every writer of the held output
  // holds the session as the render does, so only another thread's PlayHeld can hold it meanwhile.
  std::unique_lock<std::mutex> LockHeld();
  // How much of held_ is held; DropHeld lets none of it be.
  std::size_t HeldCount() const;
  void DropHeld();

  // Declared in build order: the converter and the resampler refer to what comes before them.
  std::unique_ptr<ISynthesizer> synthesizer_;
  std::unique_ptr<SampleFrameConverter> converter_;
  std::unique_ptr<SynthesizerResampler> resampler_;
  // The render loop's block, kept between syntheses so that a render per audio block reuses it.
  std::vector<double> block_;
  // Whether the last render did not wait for frames, whether it sang from the caller's excitation (output that
  // cannot be made again, so it is never held), and where a held render ended: the play position.
  bool realtime_ = false;
  bool given_excitation_ = false;
  std::uint64_t played_end_ = 0;
  // The length of the host's last held render, in samples.
  std::uint64_t played_block_ = 0;
  std::atomic<unsigned long> output_rate_{0};
  // The output held by HoldOutput: held_count_ samples of held_ from held_begin_ on, at held_rate_. held_mutex_,
  // which a real-time reader only tries, guards the buffer's swap and held_begin_ and held_rate_; HoldOutput
  // writes held_ past held_count_, which no reader copies, and publishes each step through it.
  std::mutex held_mutex_;
  std::vector<double> held_;
  std::atomic<std::size_t> held_count_{0};
  std::uint64_t held_begin_ = 0;
  unsigned long held_rate_ = 0;
  std::vector<double> held_block_;
  // Under held_mutex_: the held samples of the fade; where the samples last handed out from the held output end,
  // or the play position as HoldOutput holds anew (NONE once the chain's have followed them); where the chain
  // last took over from them (NONE when no fade runs); and whether the render last played the held output or
  // nothing since HoldOutput, so that a change keeps the held output only while the blocks sing it.
  static constexpr std::uint64_t NONE = std::numeric_limits<std::uint64_t>::max();
  std::size_t held_fade_ = 0;
  std::uint64_t held_played_end_ = NONE;
  std::uint64_t fade_begin_ = NONE;
  bool playing_held_ = false;
  // The next held output's room, kept between changes; only the session's holder touches it.
  std::vector<double> held_spare_;
};

}  // namespace dwsinger2
