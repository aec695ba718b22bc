#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/parameters/dw_interpolation_ratio.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_timing_decider_interfaces.h"
#include "engine/parameters/dw_silence_rule.h"

namespace dwsinger2 {

// How a phoneme's lengthening is spread over its states (the voice key DUR_EXTENSION_TYPE).
// ALL_STATE_DIST_WITH_BUG sums the plain means where the fitting sums means; the other two sum the
// means clamped to each state's minimum and maximum. ONE_STATE_DIST puts all lengthening of a
// phoneme into one state.
enum class DurationExtensionType : std::int32_t {
  ALL_STATE_DIST_WITH_BUG = 0,
  ALL_STATE_DIST = 1,
  ONE_STATE_DIST = 2,
};

// Turns per-state duration Gaussians (and optionally one Gaussian per phoneme) into whole frames.
// A run of states gets exactly the frames asked for, or, without a target, its rounded mean sum.
class DurationDecider : public IDurationDecider {
 public:
  // No upper bound on a state's length.
  static constexpr unsigned long NO_MAXIMUM = std::numeric_limits<unsigned long>::max();

  // One state's duration model and decision, in frames.
  struct PdfParameters {
    double mean = 0;
    double variance = 0;
    unsigned long minimum = 1;
    unsigned long maximum = NO_MAXIMUM;
    unsigned long decided = 0;
  };

  // The speed of the voice mix at a phoneme: the mixing weights times one speed per voice.
  class SpeedRatio {
   public:
    // The ratio is not owned.
    explicit SpeedRatio(const IInterpolationRatio& ratio) : ratio_(ratio) {}
    virtual ~SpeedRatio() = default;

    // An empty list clears the speeds; otherwise it needs one entry per mixed voice, else false
    // and nothing changes.
    bool SetSpeedRatioForEachStyle(const std::vector<double>& ratios);
    void Clear() { ratios_.clear(); }
    // 1 without speeds; else the weighted sum of the speeds. Throws SynthesizerException when the
    // weights cannot be had.
    double GetRatio(std::size_t phoneme) const;

   private:
    const IInterpolationRatio& ratio_;
    std::vector<double> ratios_;
  };

  // stateDurations: per phoneme S means then S variances. phonemeDurations (may be null): per
  // phoneme a mean and a variance. Nothing is owned.
  DurationDecider(IRandomAccessParameter<double>& stateDurations, const IInterpolationRatio& ratio, std::size_t S,
                  bool allowSkippingStates, IRandomAccessParameter<double>* phonemeDurations);
  ~DurationDecider() override = default;

  // Closes first when open; false as soon as a stream fails to open.
  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // Throws SynthesizerException when closed or when the states lie beyond the label; false when a
  // stream cannot be sought or read. A target below the sum of the minimums is overshot.
  bool DecideDuration(std::size_t first, std::size_t count, std::size_t target,
                      std::vector<unsigned long>& out) override;

  // Clamped to [0.01, 100].
  void SetSpeedRatio(double ratio);
  double GetSpeedRatio() const { return speed_ratio_; }
  bool SetSpeedRatioInVoice(const std::vector<double>& ratios) { return speed_.SetSpeedRatioForEachStyle(ratios); }
  // False, keeping the previous value, for a variance ≤ 0.
  bool SetMaxVariance(double variance);
  void UnsetMaxVariance() { max_variance_ = UNSET_MAX_VARIANCE; }
  // False, keeping the previous type, for ONE_STATE_DIST without a phoneme-duration stream.
  bool SetExtensionType(DurationExtensionType type);
  DurationExtensionType GetExtensionType() const { return extension_type_; }
  // Leading silence lasts one frame and trailing silence 1 to 5 frames per state; `extractor`
  // picks the current phoneme's name from a context.
  void ShortenSilence(const LabelContextExtractor& extractor) { silence_.SwitchOn(extractor); }
  void UnshortenSilence() { silence_.SwitchOff(); }
  void SetPhonemeDurationWeight(double weight) { phoneme_duration_weight_ = weight; }
  double GetPhonemeDurationWeight() const { return phoneme_duration_weight_; }
  // Seeks both streams to the phoneme; true when both report it.
  bool SeekUpperLayer(std::size_t phoneme);

 private:
  static constexpr double UNSET_MAX_VARIANCE = -1e10;

  bool ReadBlock(std::size_t first_phoneme, std::size_t phonemes);
  void LimitSilences(std::size_t first_phoneme, std::size_t end_phoneme);
  void FitToPhoneme(std::size_t block_index, std::size_t phoneme, double phoneme_mean, double phoneme_variance);
  // The mean that sums are taken over: plain in ALL_STATE_DIST_WITH_BUG, else clamped.
  double SummedMean(const PdfParameters& pdf) const;
  void SetSpecifiedDuration(PdfParameters* pdfs, std::size_t count, std::size_t target) const;

  IRandomAccessParameter<double>& state_durations_;
  SpeedRatio speed_;
  std::size_t states_;
  SilenceRule silence_;
  DurationExtensionType extension_type_ = DurationExtensionType::ALL_STATE_DIST_WITH_BUG;
  bool allow_skipping_states_;
  IRandomAccessParameter<double>* phoneme_durations_;
  double phoneme_duration_weight_ = 1.0;
  double speed_ratio_ = 1.0;
  double max_variance_ = UNSET_MAX_VARIANCE;
  std::vector<PdfParameters> pdfs_;          // the working list of one decision
  std::vector<double> phoneme_models_;       // mean, variance per phoneme of one decision
  const ILabelWithTime* label_ = nullptr;
};

}  // namespace dwsinger2
