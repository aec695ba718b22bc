/*
 * Each decision rebuilds a working list of state Gaussians for whole phonemes and then picks whole
 * frames for the requested states. DecideDuration drives the steps in a fixed order: ReadBlock
 * loads the streams, the skipping and silence rules set bounds, FitToPhoneme shifts the means
 * towards the phoneme model and the speed, and SetSpecifiedDuration meets the target. Bounds come
 * before the fit because its sums may use means clamped to them. A decision needs a successful
 * Open first.
 */
#include "engine/parameters/dw_duration_decider.h"

#include <algorithm>
#include <cmath>
#include <ios>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/score/dw_analyzed_label.h"

namespace dwsinger2 {

namespace {

constexpr double MIN_MEAN = 0.1;
constexpr double MIN_VARIANCE = 0.0001;
constexpr double MIN_SPEED = 0.01;
constexpr double MAX_SPEED = 100.0;

// Speeds of 0 or below (or not a number) would divide by zero or turn the fit around.
double ClampSpeed(double ratio) {
  if (!(ratio >= MIN_SPEED)) return MIN_SPEED;
  return std::min(ratio, MAX_SPEED);
}

// A variance of 0 would divide by zero; a negative or infinite one would stall the distribution.
double UsableVariance(double variance) { return std::isfinite(variance) && variance > 0 ? variance : MIN_VARIANCE; }

double MeanOrMinOrMax(const DurationDecider::PdfParameters& pdf) {
  if (static_cast<double>(pdf.minimum) > pdf.mean) return static_cast<double>(pdf.minimum);
  if (pdf.mean > static_cast<double>(pdf.maximum)) return static_cast<double>(pdf.maximum);
  return pdf.mean;
}

}  // namespace

bool DurationDecider::SpeedRatio::SetSpeedRatioForEachStyle(const std::vector<double>& ratios) {
  if (!ratios.empty() && ratios.size() != ratio_.Size()) return false;
  ratios_ = ratios;
  return true;
}

// Weights of 0.25 and 0.75 with speeds 1 and 2 give 1.75; the sum is not divided by the total
// weight.
double DurationDecider::SpeedRatio::GetRatio(std::size_t phoneme) const {
  if (ratios_.empty()) return 1.0;
  std::vector<double> weights;
  if (!ratio_.GetRatio(phoneme, weights))
    throw SynthesizerException("DurationDecider::SpeedRatio::GetRatio() Failed to get interpolation ratio.");
  double sum = 0;
  for (std::size_t i = 0; i < std::min(weights.size(), ratios_.size()); ++i) sum += weights[i] * ratios_[i];
  return sum;
}

DurationDecider::DurationDecider(IRandomAccessParameter<double>& stateDurations, const IInterpolationRatio& ratio,
                                 std::size_t S, bool allowSkippingStates,
                                 IRandomAccessParameter<double>* phonemeDurations)
    : state_durations_(stateDurations),
      speed_(ratio),
      states_(S),
      allow_skipping_states_(allowSkippingStates),
      phoneme_durations_(phonemeDurations) {}

bool DurationDecider::Open(const ILabelWithTime& label) {
  if (label_ != nullptr) Close();
  if (!state_durations_.Open(label)) return false;
  if (phoneme_durations_ != nullptr && !phoneme_durations_->Open(label)) return false;
  label_ = &label;
  return true;
}

void DurationDecider::Close() {
  state_durations_.Close();
  if (phoneme_durations_ != nullptr) phoneme_durations_->Close();
  label_ = nullptr;
}

// FitToPhoneme is the one place that applies this value, so it takes effect only with a
// phoneme-duration stream.
void DurationDecider::SetSpeedRatio(double ratio) { speed_ratio_ = ClampSpeed(ratio); }

bool DurationDecider::SetMaxVariance(double variance) {
  if (!(variance > 0)) return false;
  max_variance_ = variance;
  return true;
}

bool DurationDecider::SetExtensionType(DurationExtensionType type) {
  // FitToPhoneme does the one-state stretching, and it runs only when there is a phoneme stream.
  if (type == DurationExtensionType::ONE_STATE_DIST && phoneme_durations_ == nullptr) return false;
  extension_type_ = type;
  return true;
}

bool DurationDecider::SeekUpperLayer(std::size_t phoneme) {
  if (phoneme > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
  const int offset = static_cast<int>(phoneme);
  if (state_durations_.Seek(offset, std::ios_base::beg) != phoneme) return false;
  return phoneme_durations_ == nullptr || phoneme_durations_->Seek(offset, std::ios_base::beg) == phoneme;
}

bool DurationDecider::DecideDuration(std::size_t first, std::size_t count, std::size_t target,
                                     std::vector<unsigned long>& out) {
  if (label_ == nullptr)
    throw SynthesizerException("DurationDecider::DecideDuration() Failed to read. Timing decider is not opened.");
  const std::size_t phonemes = label_->GetNumPhonemes();
  const std::size_t total = phonemes * states_;
  if (first > total || count > total - first) throw SynthesizerException("DurationDecider::DecideDuration() Out of range.");
  if (count == 0) return true;

  // The range is widened to whole phonemes, since reading and fitting work per phoneme. With 5
  // states, first 7 and count 6 touch phonemes 1 and 2, and the requested part starts at entry 2
  // of the list.
  const std::size_t first_phoneme = first / states_;
  const std::size_t end_phoneme = (first + count + states_ - 1) / states_;
  if (!ReadBlock(first_phoneme, end_phoneme - first_phoneme)) {
    pdfs_.clear();
    return false;
  }

  if (allow_skipping_states_) {
    for (std::size_t p = 0; p < end_phoneme - first_phoneme; ++p) {
      PdfParameters* phoneme = pdfs_.data() + p * states_;
      std::size_t longest = 0;
      for (std::size_t j = 1; j < states_; ++j)
        if (phoneme[j].mean > phoneme[longest].mean) longest = j;
      // The state with the largest mean keeps a minimum of 1, so the phoneme as a whole still gets
      // a frame.
      for (std::size_t j = 0; j < states_; ++j) phoneme[j].minimum = j == longest ? 1 : 0;
    }
  }
  if (silence_.IsOn()) LimitSilences(first_phoneme, end_phoneme);
  if (phoneme_durations_ != nullptr) {
    for (std::size_t p = 0; p < end_phoneme - first_phoneme; ++p)
      FitToPhoneme(p, first_phoneme + p, phoneme_models_[2 * p], phoneme_models_[2 * p + 1]);
  }

  PdfParameters* requested = pdfs_.data() + (first - first_phoneme * states_);
  if (target == NOT_SPECIFIED) {
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += MeanOrMinOrMax(requested[i]);
    target = static_cast<std::size_t>(std::floor(sum + 0.5));
  }
  SetSpecifiedDuration(requested, count, target);
  out.resize(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = requested[i].decided;
  pdfs_.clear();
  return true;
}

bool DurationDecider::ReadBlock(std::size_t first_phoneme, std::size_t phonemes) {
  // Emptying first makes the resize below build new entries with the default bounds, so no limit
  // from an earlier decision remains.
  pdfs_.clear();
  phoneme_models_.clear();
  if (!SeekUpperLayer(first_phoneme)) return false;
  GeneratedParameters<double> states(phonemes, 2 * states_);
  if (state_durations_.Read(phonemes, states) < phonemes) return false;
  pdfs_.resize(phonemes * states_);
  for (std::size_t p = 0; p < phonemes; ++p) {
    const double* row = states.FrameParameterVector(p);
    for (std::size_t j = 0; j < states_; ++j) {
      PdfParameters& pdf = pdfs_[p * states_ + j];
      pdf.mean = std::max(MIN_MEAN, row[j]);
      double variance = row[states_ + j];
      // The cap comes first, so an infinite variance becomes the maximum when one is set and
      // MIN_VARIANCE otherwise.
      if (max_variance_ != UNSET_MAX_VARIANCE) variance = std::min(max_variance_, variance);
      pdf.variance = UsableVariance(variance);
    }
  }
  if (phoneme_durations_ == nullptr) return true;
  GeneratedParameters<double> models(phonemes, 2);
  if (phoneme_durations_->Read(phonemes, models) < phonemes) return false;
  for (std::size_t p = 0; p < phonemes; ++p) {
    phoneme_models_.push_back(models.FrameParameterVector(p)[0]);
    phoneme_models_.push_back(models.FrameParameterVector(p)[1]);
  }
  return true;
}

void DurationDecider::LimitSilences(std::size_t first_phoneme, std::size_t end_phoneme) {
  if (first_phoneme == 0 && silence_.IsSilence(*label_, 0)) {
    for (std::size_t j = 0; j < states_; ++j) {
      // Equal minimum and maximum pin the leading silence: with 5 states the frames are 0, 0, 0, 0
      // and 1.
      const unsigned long frames = j + 1 == states_ ? 1 : 0;
      pdfs_[j].minimum = frames;
      pdfs_[j].maximum = frames;
    }
  }
  if (end_phoneme == label_->GetNumPhonemes() && silence_.IsSilence(*label_, end_phoneme - 1)) {
    PdfParameters* last = pdfs_.data() + (end_phoneme - 1 - first_phoneme) * states_;
    for (std::size_t j = 0; j < states_; ++j) {
      last[j].minimum = 1;
      last[j].maximum = 5;
    }
  }
}

double DurationDecider::SummedMean(const PdfParameters& pdf) const {
  return extension_type_ == DurationExtensionType::ALL_STATE_DIST_WITH_BUG ? pdf.mean : MeanOrMinOrMax(pdf);
}

// Shifts the state means of one phoneme towards a common length, which balances their own sum
// against the phoneme mean, each weighted by the inverse of its variance. State sums of 10 (mean)
// and 4 (variance), a phoneme model of mean 16 and variance 4, and weight and speed 1 give (40 +
// 64) / 8 = 13. Then rho is 0.75, and with distributed stretching a state of variance 2 grows by
// 1.5. A weight of 0 leaves the state sum, divided by the speed.
void DurationDecider::FitToPhoneme(std::size_t block_index, std::size_t phoneme, double phoneme_mean,
                                   double phoneme_variance) {
  PdfParameters* pdfs = pdfs_.data() + block_index * states_;
  const double S = static_cast<double>(states_);
  double fv = phoneme_variance;
  if (max_variance_ != UNSET_MAX_VARIANCE) fv = std::min(fv, max_variance_ * S);
  fv = UsableVariance(fv);
  const double fm = std::max(S * MIN_MEAN, phoneme_mean);

  double mean_sum = 0;
  double variance_sum = 0;
  for (std::size_t j = 0; j < states_; ++j) {
    pdfs[j].mean = std::min(pdfs[j].mean, fm);
    pdfs[j].variance = std::min(pdfs[j].variance, fv);
    mean_sum += SummedMean(pdfs[j]);
    variance_sum += pdfs[j].variance;
  }
  const double w = phoneme_duration_weight_;
  const double speed = speed_ratio_ * ClampSpeed(speed_.GetRatio(phoneme));
  const double length = (mean_sum * fv + fm * w * variance_sum) / (w * variance_sum + fv) / speed;

  const bool one_state = extension_type_ == DurationExtensionType::ONE_STATE_DIST;
  std::size_t stretched = 0;
  if (one_state) {
    // Picks the state with the largest variance from the second one on; the first is used only
    // when it is the sole state.
    for (std::size_t j = 1; j < states_; ++j)
      if (pdfs[j].variance > 0 && (stretched == 0 || pdfs[j].variance > pdfs[stretched].variance)) stretched = j;
    if (length > mean_sum) {
      // Gives nearly the whole variance to one state, so the shift below lengthens that state and
      // hardly moves the others. If too little variance is left, the states get the same small one
      // and share the change equally.
      double variance = variance_sum - S * MIN_VARIANCE;
      if (variance < MIN_VARIANCE) {
        variance = MIN_VARIANCE;
        variance_sum = S * MIN_VARIANCE;
      }
      for (std::size_t j = 0; j < states_; ++j) pdfs[j].variance = j == stretched ? variance : MIN_VARIANCE;
    }
  }

  const double rho = (length - mean_sum) / variance_sum;
  // The floor of 1 frame can make the means add up to more than the length.
  for (std::size_t j = 0; j < states_; ++j) pdfs[j].mean = std::max(1.0, pdfs[j].mean + pdfs[j].variance * rho);
  if (one_state) {
    for (std::size_t j = 0; j < states_; ++j) {
      if (j == stretched) continue;
      // Caps the other states at their rounded-up mean, 2.3 giving 3, so that frames handed out
      // beyond that go to the stretched state.
      const double ceiling = std::ceil(pdfs[j].mean);
      if (ceiling < static_cast<double>(pdfs[j].maximum)) pdfs[j].maximum = static_cast<unsigned long>(ceiling);
      pdfs[j].maximum = std::max(pdfs[j].maximum, 1ul);
    }
  }
}

// Shares the gap between mean sum and target by variance, rounds within the bounds, then corrects
// the sum one frame at a time. Means 3 and 5 with variances 1 and 3 and a target of 12 give rho 1,
// so 4 and 8 frames. It needs at least one state and positive variances, which DecideDuration and
// ReadBlock ensure.
void DurationDecider::SetSpecifiedDuration(PdfParameters* pdfs, std::size_t count, std::size_t target) const {
  double mean_sum = 0;
  double variance_sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    mean_sum += SummedMean(pdfs[i]);
    variance_sum += pdfs[i].variance;
  }
  const double rho = (static_cast<double>(target) - mean_sum) / variance_sum;

  std::size_t sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    PdfParameters& pdf = pdfs[i];
    const double d = pdf.mean + pdf.variance * rho + 0.5;
    // Tested first so that a negative d ends at the minimum and does not reach the unsigned cast.
    if (static_cast<double>(pdf.minimum) >= d) {
      pdf.decided = pdf.minimum;
    } else if (d >= static_cast<double>(pdf.maximum)) {
      pdf.decided = pdf.maximum;
    } else {
      pdf.decided = static_cast<unsigned long>(std::floor(d));
    }
    sum += pdf.decided;
  }
  if (sum == target) return;

  const bool shorten = sum > target;
  const double step = shorten ? -1.0 : 1.0;
  // How far one more step would move the state's own ρ from the common one.
  const auto score = [&](const PdfParameters& pdf) {
    // A large variance makes a step cheap, so such states give or take frames first. Two states of
    // mean 2.5 and variance 1 with target 5 both round to 3; their scores tie and the first goes
    // back to 2.
    return std::fabs(rho - (static_cast<double>(pdf.decided) + step - SummedMean(pdf)) / pdf.variance);
  };
  std::vector<double> scores(count);
  for (std::size_t i = 0; i < count; ++i) scores[i] = score(pdfs[i]);

  while (sum != target) {
    std::size_t best = count;
    for (std::size_t i = 0; i < count; ++i) {
      const bool movable = shorten ? pdfs[i].decided > pdfs[i].minimum : pdfs[i].decided < pdfs[i].maximum;
      if (movable && (best == count || scores[i] < scores[best])) best = i;
    }
    if (best == count) {
      // Every state is at its minimum here, so the sum stays above the target.
      if (shorten) return;
      // When lengthening, the target outranks the maximums: the best-scored state grows past its
      // bound.
      best = 0;
      for (std::size_t i = 1; i < count; ++i)
        if (scores[i] < scores[best]) best = i;
    }
    if (shorten) {
      --pdfs[best].decided;
      --sum;
    } else {
      ++pdfs[best].decided;
      ++sum;
    }
    scores[best] = score(pdfs[best]);
  }
}

}  // namespace dwsinger2
