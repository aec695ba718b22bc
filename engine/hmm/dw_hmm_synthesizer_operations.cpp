// Operations of a built HmmSynthesizer: voice mix, speed and tune, global changes, and parameters at
// phoneme, state and frame level.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "engine/hmm/dw_hmm_stream_parameter_generator.h"
#include "engine/hmm/dw_hmm_synthesizer.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_timing_decider_interfaces.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "engine/parameters/dw_vibrato_adder.h"

namespace dwsinger2 {

namespace {

// The stage and dimension a parameter kind addresses.
struct KindTarget {
  const char* name;
  std::size_t dimension;
};

std::optional<KindTarget> TargetOf(ParameterType kind) {
  switch (kind) {
    case ParameterType::ALPHA:
      return KindTarget{"ALPHA", 0};
    case ParameterType::C0:
    case ParameterType::MGC:
      return KindTarget{"MGC", 0};
    case ParameterType::LOG_F0:
      return KindTarget{"LF0", 0};
    case ParameterType::VIBRATO_AMPLITUDE:
      return KindTarget{"VIB", VibratoAdder::AMPLITUDE_INDEX};
    case ParameterType::VIBRATO_FREQUENCY:
      return KindTarget{"VIB", VibratoAdder::FREQUENCY_INDEX};
    case ParameterType::LOG_F0_WITH_VIBRATO:
      return KindTarget{"LF0_WITH_VIBRATO", 0};
    default:
      return std::nullopt;
  }
}

// Kinds 3 to 7: alpha, C0, log F0 and the two vibrato values, which take global changes and frame curves.
bool IsEditableKind(ParameterType kind) {
  return kind >= ParameterType::ALPHA && kind <= ParameterType::VIBRATO_FREQUENCY;
}

// Kinds 4 to 7, which have one value per state.
bool IsStateKind(ParameterType kind) { return kind >= ParameterType::C0 && kind <= ParameterType::VIBRATO_FREQUENCY; }

// The voice stream a frame read of the kind needs; null for alpha, which every voice has.
const char* StreamNeededBy(ParameterType kind) {
  switch (kind) {
    case ParameterType::C0:
    case ParameterType::MGC:
      return "MGC";
    case ParameterType::LOG_F0:
    case ParameterType::LOG_F0_WITH_VIBRATO:
      return "LF0";
    case ParameterType::VIBRATO_AMPLITUDE:
    case ParameterType::VIBRATO_FREQUENCY:
      return "VIB";
    default:
      return nullptr;
  }
}

// seconds × frames per second + 0.5, truncated, within [0, limit]; computed in double so that no cast
// leaves the integer range.
std::uint64_t RoundedFrames(double seconds, double frames_per_second, std::uint64_t limit) {
  const double frames = std::max(seconds, 0.0) * frames_per_second + 0.5;
  if (!(frames < static_cast<double>(limit))) return limit;
  return static_cast<std::uint64_t>(frames);
}

std::size_t VoiceCount(const HmmVoiceSet* set) { return set == nullptr ? 0 : set->GetNumVoices(); }

// The frames of the opened utterance: the phonemes' lengths in the timing records, phoneme after phoneme from
// frame 0, up to the first frame without a record.
std::uint64_t CountFrames(ITimingInfoGetter& timing, std::size_t phonemes) {
  std::uint64_t frame = 0;
  for (std::size_t p = 0; p < phonemes; ++p) {
    const ITimingInfoGetter::TimingInfo& record = timing.GetTimingInfo(frame);
    if (!record.IsValid()) break;
    frame += record.phoneme_frames;
  }
  return frame;
}

}  // namespace

bool HmmSynthesizer::SetGlobalInterpolationRatio(const std::vector<double>& ratios) {
  const std::size_t voices = VoiceCount(VoiceSet());
  if (voices == 0 || ratios.size() > voices) return false;
  // A weight that is not a finite number would mix every parameter into NaN.
  if (!std::all_of(ratios.begin(), ratios.end(), [](double r) { return std::isfinite(r); })) return false;
  std::vector<double> weights = ratios;
  const double sum = std::accumulate(weights.begin(), weights.end(), 0.0);
  if (weights.size() != voices || sum == 0) {
    weights.resize(voices, 0.0);
    if (ratios.empty() || sum == 0) std::fill(weights.begin(), weights.end(), 1.0 / static_cast<double>(voices));
  }
  ReleaseCache();
  global_ratios_.SetGlobalRatio(weights);
  return true;
}

bool HmmSynthesizer::SetGlobalTimbreInterpolationRatio(const std::vector<double>& ratios) {
  (void)ratios;
  return true;
}

const std::vector<double>& HmmSynthesizer::GetGlobalInterpolationRatio() const {
  return global_ratios_.GetGlobalRatio();
}

const std::vector<double>& HmmSynthesizer::GetGlobalTimbreInterpolationRatio() const {
  static const std::vector<double> ONE{1.0};
  return ONE;
}

void HmmSynthesizer::SetGlobalSpeedRatio(double ratio) {
  if (ratio == timing_.GetSpeedRatio()) return;
  ReleaseCache();
  timing_.SetSpeedRatio(ratio);
}

double HmmSynthesizer::GetGlobalSpeedRatio() const { return timing_.GetSpeedRatio(); }

void HmmSynthesizer::SetGlobalTimingTune(double tune) {
  if (tune == timing_.GetTimingTune()) return;
  ReleaseCache();
  timing_.SetTimingTune(tune);
}

double HmmSynthesizer::GetGlobalTimingTune() const { return timing_.GetTimingTune(); }

bool HmmSynthesizer::SetGlobalChange(ParameterType type, double value) {
  if (!IsEditableKind(type)) return false;
  const KindTarget target = *TargetOf(type);
  IParameterChanger<double>* changer = GetChanger(target.name);
  if (changer == nullptr) return false;
  if (changer->GetChange(target.dimension) != value) {
    ReleaseCache();
    changer->SetChange(target.dimension, value);
  }
  return true;
}

double HmmSynthesizer::GetGlobalChange(ParameterType type) const {
  if (!IsEditableKind(type)) return 0.0;
  const KindTarget target = *TargetOf(type);
  const IParameterChanger<double>* changer = GetChanger(target.name);
  return changer == nullptr ? 0.0 : changer->GetChange(target.dimension);
}

bool HmmSynthesizer::SetVocoderChange(ParameterType type, double value) {
  // Its vocoder shifts nothing: only a log F0 shift of none, which it sings already, is accepted, so that a caller
  // restoring the shift of an unshifted song is not refused.
  return type == ParameterType::LOG_F0 && value == 0.0;
}

double HmmSynthesizer::GetVocoderChange(ParameterType type) const {
  (void)type;
  return 0.0;
}

bool HmmSynthesizer::SetVuvThreshold(const std::string& stream, double threshold) {
  HmmStreamParameterGenerator* generator = GetStreamGenerator(stream);
  if (generator == nullptr || std::isnan(threshold)) return false;
  threshold = std::clamp(threshold, 0.0, 1.0);
  double current = 0;
  if (!generator->GetVuvThreshold(&current)) return false;
  if (current == threshold) return true;
  ReleaseCache();
  return generator->SetVuvThreshold(threshold);
}

bool HmmSynthesizer::GetPhonemeParameters(ParameterType type, std::vector<double>& values) {
  if (type != ParameterType::INTERPOLATION_RATIO) return false;
  const std::size_t voices = global_ratios_.Size();
  values.resize(label_.GetNumPhonemes() * voices);
  for (std::size_t i = 0; i < label_.GetNumPhonemes(); ++i) {
    if (!phoneme_ratios_.GetRatio(i, values.data() + i * voices)) return false;
  }
  return true;
}

bool HmmSynthesizer::SetPhonemeParameters(ParameterType type, const std::vector<double>& values) {
  return SetPhonemeParameters(type, &values);
}

bool HmmSynthesizer::UnsetPhonemeParameters(ParameterType type) {
  return SetPhonemeParameters(type, static_cast<const std::vector<double>*>(nullptr));
}

bool HmmSynthesizer::SetPhonemeParameters(ParameterType type, const std::vector<double>* values) {
  if (type != ParameterType::INTERPOLATION_RATIO) return false;
  if (values == nullptr) {
    if (!phoneme_ratios_.IsOverwritingParametersUpdated({})) return true;
    ReleaseCache();
    phoneme_ratios_.SetOverwritingParameters({});
    return true;
  }
  const std::size_t voices = VoiceCount(VoiceSet());
  if (voices > 1) {
    // A trailing partial group must be all "unset"; a whole group is either all set or all unset.
    const std::size_t whole = values->size() - values->size() % voices;
    for (std::size_t i = whole; i < values->size(); ++i)
      if ((*values)[i] != DW_DONT_OVERWRITE) return false;
    for (std::size_t group = 0; group < whole; group += voices) {
      const auto first = values->begin() + static_cast<std::ptrdiff_t>(group);
      const auto unset = std::count(first, first + static_cast<std::ptrdiff_t>(voices), DW_DONT_OVERWRITE);
      if (unset != 0 && static_cast<std::size_t>(unset) != voices) return false;
    }
  }
  if (!phoneme_ratios_.IsOverwritingParametersUpdated(*values)) return true;
  ReleaseCache();
  phoneme_ratios_.SetOverwritingParameters(*values);
  return true;
}

bool HmmSynthesizer::GetTimingParameters(std::vector<double>& seconds) {
  if (!timing_.GetTimingParameters(timing_buffer_)) return false;
  const double seconds_per_frame = static_cast<double>(frame_period_) / static_cast<double>(sampling_frequency_);
  seconds.resize(timing_buffer_.size());
  for (std::size_t i = 0; i < timing_buffer_.size(); ++i) seconds[i] = static_cast<double>(timing_buffer_[i]) * seconds_per_frame;
  return true;
}

bool HmmSynthesizer::SetTimingParameters(const std::vector<double>& seconds) {
  // A missing or non-finite entry refuses the whole list: nothing is forced.
  for (const double value : seconds)
    if (value == SYNTHESIZER_NO_DATA || !std::isfinite(value)) return false;
  const double frames_per_second = static_cast<double>(sampling_frequency_) / static_cast<double>(frame_period_);
  timing_buffer_.resize(seconds.size());
  for (std::size_t i = 0; i < seconds.size(); ++i) {
    timing_buffer_[i] = seconds[i] == DW_DONT_OVERWRITE
                            ? IDurationDecider::NOT_SPECIFIED
                            : RoundedFrames(seconds[i], frames_per_second, IDurationDecider::NOT_SPECIFIED - 1);
  }
  // The timing forced already leaves the workers' passes and their frames alone.
  if (!timing_.IsForcedTimingParameterUpdated(timing_buffer_)) return true;
  ReleaseCache();
  if (!timing_.SetForcedTimingParameters(timing_buffer_)) return false;
  forced_timing_ = timing_buffer_;
  return true;
}

bool HmmSynthesizer::GetStateParameters(ParameterType type, std::vector<double>& values) {
  // The timing reads under the timing manager's lock: the workers' passes need not stop for it.
  if (type == ParameterType::TIMING) return GetTimingParameters(values);
  StopAsyncProcessing();
  if (!IsStateKind(type)) return false;
  const KindTarget target = *TargetOf(type);
  HmmStreamParameterGenerator* generator = GetStreamGenerator(target.name);
  return generator != nullptr && generator->GetStateParameters(target.dimension, values);
}

bool HmmSynthesizer::SetStateParameters(ParameterType type, const std::vector<double>& values) {
  return SetStateParameters(type, &values);
}

bool HmmSynthesizer::UnsetStateParameters(ParameterType type) {
  return SetStateParameters(type, static_cast<const std::vector<double>*>(nullptr));
}

bool HmmSynthesizer::SetStateParameters(ParameterType type, const std::vector<double>* values) {
  if (type == ParameterType::TIMING) {
    if (values != nullptr) return SetTimingParameters(*values);
    if (!timing_.IsForcedTimingParameterUpdated({})) return true;
    ReleaseCache();
    timing_.ClearForcedTimingParameters();
    forced_timing_.clear();
    return true;
  }
  ReleaseCache();
  if (!IsStateKind(type)) return false;
  const KindTarget target = *TargetOf(type);
  HmmStreamParameterGenerator* generator = GetStreamGenerator(target.name);
  if (generator == nullptr) return values == nullptr;
  if (values != nullptr) return generator->SetForcedStateParameters(target.dimension, *values);
  generator->ClearForcedStateParameters(target.dimension);
  return true;
}

bool HmmSynthesizer::GetFrameParameters(ParameterType type, std::vector<double>& values, double begin_seconds,
                                        double end_seconds, bool generate) {
  (void)generate;
  if (type < ParameterType::ALPHA || type > ParameterType::MGC) return false;
  std::size_t stage_width = 1;
  if (const char* stream = StreamNeededBy(type)) {
    const HmmVoiceSet* set = VoiceSet();
    const HmmStream* voice_stream = set == nullptr ? nullptr : set->GetVoice(0)->GetStreamPtr(stream);
    if (voice_stream == nullptr) return false;
    stage_width = voice_stream->GetVectorLength();
  }
  const std::size_t returned = type == ParameterType::MGC ? stage_width : 1;

  StopAsyncProcessing();
  const std::uint64_t total = CountFrames(timing_, label_.GetNumPhonemes());
  values.clear();
  const double frames_per_second = static_cast<double>(sampling_frequency_) / static_cast<double>(frame_period_);
  const std::uint64_t first = begin_seconds > 0 ? RoundedFrames(begin_seconds, frames_per_second, total) : 0;
  const std::uint64_t last = end_seconds > 0 ? RoundedFrames(end_seconds, frames_per_second, total) : total;
  if (first >= last) return true;
  if (stage_width == 0) throw SynthesizerException("HmmSynthesizer::GetFrameParameters() Vector length is zero.");
  const KindTarget target = *TargetOf(type);
  IRandomAccessParameter<double>* stage = GetGenerator(target.name);
  if (stage == nullptr || last > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;

  const std::size_t frames = last - first;
  const std::size_t position = stage->GetPosition();
  frame_buffer_.resize(frames * stage_width);
  VectorParameterWrapper<double> block(frame_buffer_.data(), stage_width);
  if (stage->Seek(static_cast<int>(first), std::ios_base::beg) != first || stage->Read(frames, block) != frames ||
      position > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
      stage->Seek(static_cast<int>(position), std::ios_base::beg) != position) {
    return false;
  }
  values.resize(frames * returned);
  for (std::size_t i = 0; i < frames; ++i) {
    const double* frame = frame_buffer_.data() + i * stage_width + target.dimension;
    std::copy(frame, frame + returned, values.begin() + static_cast<std::ptrdiff_t>(i * returned));
  }
  return true;
}

bool HmmSynthesizer::SetFrameParameters(ParameterType type, const std::vector<double>& values) {
  return SetFrameParameters(type, &values);
}

bool HmmSynthesizer::UnsetFrameParameters(ParameterType type) {
  return SetFrameParameters(type, static_cast<const std::vector<double>*>(nullptr));
}

bool HmmSynthesizer::SetFrameParameters(ParameterType type, const std::vector<double>* values) {
  if (!IsEditableKind(type)) return false;
  const KindTarget target = *TargetOf(type);
  if (!overwriters_.IsOverwritingParamterUpdated(target.name, target.dimension, values)) return true;
  ReleaseCache();
  overwriters_.SetParameter(target.name, target.dimension, values);
  return true;
}


}  // namespace dwsinger2
