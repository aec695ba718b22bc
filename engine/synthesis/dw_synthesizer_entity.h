#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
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
  // Whether a real-time render at the chain's position gets frames at once.
  bool IsPrefetched();
  // For a real-time render, without waiting: whether the frames it takes next are ready for at least `seconds`
  // of output from where it ended.
  bool IsReadyAhead(double seconds);
  // Around a new label: the synthesizer's workers end their passes and start none until resumed. Nothing while
  // nothing is built.
  void PauseWorkers();
  void ResumeWorkers();
  // Moves the chain to output sample `sample` and starts the workers on the frames a real-time render from there
  // takes first; never waits for them. False beyond the seekable range.
  bool PrefetchAt(std::uint64_t sample);
  // Whether the real-time renders hear this chain now, so that its workers go first. Takes no lock; nothing while
  // nothing is built.
  void SetHeard(bool heard) noexcept {
    if (synthesizer_) synthesizer_->SetHeard(heard);
  }
  // Whether the synthesizer decides its own block lengths (then renders begin and end on whole frames).
  bool RealtimeSpeedControl() const { return synthesizer_ && synthesizer_->RealtimeSpeedControl(); }

  // Renders the condition's range block by block into `notifier`. False when the notifier stopped
  // it. A begin sample beyond a seek offset's range, or a seek that lands elsewhere, throws
  // std::out_of_range. A render that does not wait for frames delivers what the chain has ready.
  bool Synthesize(const Condition& condition, INotifier& notifier);
  // The output rate, readable without the session's lock.
  unsigned long GetOutputRate() const { return output_rate_; }

  // The longest block a render makes its buffers for when the rate is set: a host's audio blocks are
  // shorter, so that none of them allocates.
  static constexpr unsigned long RESERVED_BLOCK_SAMPLES = 8192;

  // False under real-time speed control, whose output rate is the synthesizer's.
  bool SetSamplingFrequency(unsigned long rate);
  unsigned long GetSamplingFrequency() const;
  // The synthesizer's frame period in seconds.
  double GetFrameSeconds() const;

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
  // Makes the render loop's and the resampler's buffers for blocks up to RESERVED_BLOCK_SAMPLES.
  void ReserveBlocks();

  // Declared in build order: the converter and the resampler refer to what comes before them.
  std::unique_ptr<ISynthesizer> synthesizer_;
  std::unique_ptr<SampleFrameConverter> converter_;
  std::unique_ptr<SynthesizerResampler> resampler_;
  // The render loop's block, kept between syntheses so that a render per audio block reuses it.
  std::vector<double> block_;
  std::atomic<unsigned long> output_rate_{0};
};

}  // namespace dwsinger2
