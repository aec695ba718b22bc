// The song-wide changes and the per-phoneme, per-state and per-frame edits of DnnSynthesizer, and the
// reads of the curves the graph generates.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_stream.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_timing_decider_interfaces.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "engine/synthesis/neural/dw_dnn_synthesizer.h"
#include "engine/synthesis/neural/dw_dnn_voice.h"
#include "engine/synthesis/neural/dw_parameter_container.h"

namespace dwsinger2 {
namespace {

// Where a global change or a frame curve of a kind lands: the changer set or overwriter of that name.
struct EditPoint {
  const char* name;
  std::size_t dimension;
};

// Null for a kind that takes neither.
const EditPoint* EditPointOf(ParameterType type) {
  static const EditPoint alpha{"ALPHA", 0}, c0{"C0", 0}, lf0{"LF0", 0}, amplitude{"VIB", 0}, rate{"VIB", 1},
      husky{"HUSKY", 0}, tune{"PITCH_TUNE", 0};
  switch (type) {
    case ParameterType::ALPHA: return &alpha;
    case ParameterType::C0: return &c0;
    case ParameterType::LOG_F0: return &lf0;
    case ParameterType::VIBRATO_AMPLITUDE: return &amplitude;
    case ParameterType::VIBRATO_FREQUENCY: return &rate;
    case ParameterType::HUSKINESS: return &husky;
    case ParameterType::PITCH_TUNE: return &tune;
    default: return nullptr;
  }
}

// Widths a frame read is measured in: one value, the "LF0" or "VIB" span with or without its voicing
// flag, the spectrum and the vocoder's band aperiodicity.
enum class Extent { ONE, LF0, LF0_VALUES, VIB, VIB_VALUES, MGC, BAP };

// What a frame read of a kind takes: the name it is served by, the length of each read vector, the
// values kept per frame and the first of them.
struct FrameRead {
  const char* name;
  Extent vector_length;
  Extent width;
  std::size_t first_column;
};

// Null for a kind without curve.
const FrameRead* FrameReadOf(ParameterType type) {
  using E = Extent;
  static const FrameRead reads[] = {
      {"ALPHA", E::ONE, E::ONE, 0},                                // 3
      {"C0", E::ONE, E::ONE, 0},                                   // 4
      {"LF0", E::LF0_VALUES, E::ONE, 0},                           // 5
      {"VIB", E::VIB_VALUES, E::ONE, 0},                           // 6
      {"VIB", E::VIB_VALUES, E::ONE, 1},                           // 7
      {"LF0_WITH_VIBRATO", E::LF0_VALUES, E::ONE, 0},              // 8
      {"MGC", E::MGC, E::MGC, 0},                                  // 9
      {"ORIGINAL_LF0_WITH_VUV", E::LF0, E::LF0, 0},                // 10
      {"ORIGINAL_VIB_WITH_VUV", E::VIB, E::VIB, 0},                // 11
      {"BAP", E::BAP, E::BAP, 0},                                  // 12
      {"HUSKY", E::ONE, E::ONE, 0},                                // 13
      {"PITCH_TUNE", E::ONE, E::ONE, 0},                           // 14
      {"ORIGINAL_ALPHA", E::ONE, E::ONE, 0},                       // 15
      {"ORIGINAL_C0", E::ONE, E::ONE, 0},                          // 16
      {"ORIGINAL_LF0", E::LF0_VALUES, E::ONE, 0},                  // 17
      {"ORIGINAL_VIB", E::VIB_VALUES, E::ONE, 0},                  // 18
      {"ORIGINAL_VIB", E::VIB_VALUES, E::ONE, 1},                  // 19
      {"ORIGINAL_HUSKY", E::ONE, E::ONE, 0},                       // 20
      {"ORIGINAL_PITCH_TUNE", E::ONE, E::ONE, 0},                  // 21
  };
  const auto value = static_cast<int>(type);
  if (value < static_cast<int>(ParameterType::ALPHA) || value > static_cast<int>(ParameterType::ORIGINAL_PITCH_TUNE))
    return nullptr;
  return &reads[value - static_cast<int>(ParameterType::ALPHA)];
}

// The frame ⌊x + 0.5⌋ of a time already multiplied by the frame rate: 0 for x ≤ 0 (and NaN), the last
// index for a time beyond the index range.
std::size_t ToFrame(double x) {
  const double frame = std::floor(x + 0.5);
  if (!(frame > 0)) return 0;
  if (frame >= static_cast<double>(std::numeric_limits<std::size_t>::max())) {
    return std::numeric_limits<std::size_t>::max();
  }
  return static_cast<std::size_t>(frame);
}

// A voice-mix table over `emotions` styles: any table for one style or none; otherwise every complete
// row either overrides all styles or none, and a trailing partial row overrides nothing.
bool IsValidRatioTable(const std::vector<double>& table, std::size_t emotions) {
  if (emotions <= 1) return true;
  const std::size_t rows = table.size() / emotions;
  for (std::size_t i = rows * emotions; i < table.size(); ++i) {
    if (table[i] != DW_DONT_OVERWRITE) return false;
  }
  for (std::size_t row = 0; row < rows; ++row) {
    const auto begin = table.begin() + static_cast<std::ptrdiff_t>(row * emotions);
    const auto kept = std::count(begin, begin + static_cast<std::ptrdiff_t>(emotions), DW_DONT_OVERWRITE);
    if (kept != 0 && static_cast<std::size_t>(kept) != emotions) return false;
  }
  return true;
}

// Moves a generator to a frame; throws StreamException when it lands elsewhere.
void SeekGenerator(DnnSynthesizer::Node& generator, std::size_t frame) {
  if (frame > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
      generator.Seek(static_cast<int>(frame), std::ios_base::beg) != frame) {
    throw StreamException("Failed to seek generator.");
  }
}

}  // namespace

double DnnSynthesizer::FramesPerSecond() const {
  return static_cast<double>(voice_.GetSamplingFrequency()) / static_cast<double>(voice_.GetFramePeriod());
}

// Song-wide changes.

bool DnnSynthesizer::SetGlobalChange(ParameterType type, double value) {
  const EditPoint* point = EditPointOf(type);
  if (point == nullptr) return false;
  const auto it = global_changers_.find(point->name);
  if (it == global_changers_.end()) return false;
  if (value == it->second.GetChange(point->dimension)) return true;
  StopAndReleaseFrom(CacheLevel::ORIGINAL_ACOUSTIC_FEATURE);
  it->second.SetChange(point->dimension, value);
  return true;
}

double DnnSynthesizer::GetGlobalChange(ParameterType type) const {
  const EditPoint* point = EditPointOf(type);
  if (point == nullptr) return 0.0;
  const auto it = global_changers_.find(point->name);
  return it == global_changers_.end() ? 0.0 : it->second.GetChange(point->dimension);
}

bool DnnSynthesizer::SetVocoderChange(ParameterType type, double value) {
  if (type != ParameterType::LOG_F0) return false;
  const auto it = vocoder_changers_.find("LF0");
  if (it == vocoder_changers_.end()) return false;
  if (value == it->second.GetChange(0)) return true;
  StopAndReleaseFrom(CacheLevel::VOCODER);
  it->second.SetChange(0, value);
  return true;
}

double DnnSynthesizer::GetVocoderChange(ParameterType type) const {
  if (type != ParameterType::LOG_F0) return 0.0;
  const auto it = vocoder_changers_.find("LF0");
  return it == vocoder_changers_.end() ? 0.0 : it->second.GetChange(0);
}

// Voice-mix tables.

bool DnnSynthesizer::ReplaceRatioTable(InterpolationRatio* ratio, const std::vector<double>& table, CacheLevel level) {
  if (ratio == nullptr) return false;
  if (!ratio->IsOverwritingParametersUpdated(table)) return true;
  StopAndReleaseFrom(level);
  ratio->SetOverwritingParameters(table);
  return true;
}

bool DnnSynthesizer::GetPhonemeParameters(ParameterType type, std::vector<double>& values) {
  values.clear();
  if (type != ParameterType::INTERPOLATION_RATIO || !phoneme_ratio_) return false;
  const std::size_t phonemes = label_.GetNumPhonemes();
  const std::size_t width = phoneme_ratio_->Size();
  values.resize(phonemes * width);
  for (std::size_t i = 0; i < phonemes; ++i) {
    if (!phoneme_ratio_->GetRatio(i, values.data() + i * width)) return false;
  }
  return true;
}

bool DnnSynthesizer::SetPhonemeParameters(ParameterType type, const std::vector<double>& values) {
  if (type != ParameterType::INTERPOLATION_RATIO || !IsValidRatioTable(values, voice_.GetNumEmotions())) return false;
  return ReplaceRatioTable(phoneme_ratio_.get(), values, CacheLevel::GENERATED_TIMING);
}

// An empty table overrides nothing.
bool DnnSynthesizer::UnsetPhonemeParameters(ParameterType type) { return SetPhonemeParameters(type, {}); }

// State timing.

bool DnnSynthesizer::GetStateParameters(ParameterType type, std::vector<double>& values) {
  values.clear();
  if (type != ParameterType::TIMING) return false;
  IAdvancedTimingGenerator& timing = TimingGenerator("DnnSynthesizer::GetStateParameters()");
  // The timing reads under the timing manager's lock: the workers' passes need not stop for it.
  if (!timing.GetTimingParameters(timing_buffer_)) return false;
  const auto period = static_cast<double>(voice_.GetFramePeriod());
  const auto frequency = static_cast<double>(voice_.GetSamplingFrequency());
  values.reserve(timing_buffer_.size());
  for (std::size_t frame : timing_buffer_) values.push_back(static_cast<double>(frame) * period / frequency);
  return true;
}

bool DnnSynthesizer::SetStateParameters(ParameterType type, const std::vector<double>& values) {
  if (type != ParameterType::TIMING) return false;
  IAdvancedTimingGenerator& timing = TimingGenerator("DnnSynthesizer::SetStateParameters()");
  const double frames_per_second = FramesPerSecond();
  timing_buffer_.clear();
  for (double seconds : values) {
    if (seconds == SYNTHESIZER_NO_DATA) return false;
    timing_buffer_.push_back(seconds == DW_DONT_OVERWRITE ? IDurationDecider::NOT_SPECIFIED
                                                          : ToFrame(seconds * frames_per_second));
  }
  // The timing forced already leaves the workers' passes and their frames alone.
  if (!timing.IsForcedTimingParameterUpdated(timing_buffer_)) return true;
  StopAndReleaseFrom(CacheLevel::MODIFIED_TIMING);
  return timing.SetForcedTimingParameters(timing_buffer_);
}

bool DnnSynthesizer::UnsetStateParameters(ParameterType type) {
  if (type != ParameterType::TIMING) return false;
  IAdvancedTimingGenerator& timing = TimingGenerator("DnnSynthesizer::UnsetStateParameters()");
  if (!timing.IsForcedTimingParameterUpdated({})) return true;
  StopAndReleaseFrom(CacheLevel::MODIFIED_TIMING);
  timing.ClearForcedTimingParameters();
  return true;
}

// Frame curves.

std::size_t DnnSynthesizer::UtteranceFrames() {
  ITimingInfoGetter& timing = TimingGenerator("DnnSynthesizer::GetFrameParameters()");
  std::size_t total = 0;
  const std::size_t phonemes = std::max<std::size_t>(label_.GetNumPhonemes(), 1);
  for (std::size_t i = 0; i < phonemes; ++i) total += timing.GetTimingInfo(total).phoneme_frames;
  return total;
}

bool DnnSynthesizer::GetFrameParameters(ParameterType type, std::vector<double>& values, double begin_seconds,
                                        double end_seconds, bool generate) {
  values.clear();
  const double frames_per_second = FramesPerSecond();
  const std::size_t begin = ToFrame(begin_seconds * frames_per_second);
  const bool open_end = !(end_seconds > 0);
  std::size_t end = open_end ? 0 : ToFrame(end_seconds * frames_per_second);
  // Without generation nothing bounds an open range: no output can be sized for it.
  if (open_end && !generate) return false;
  if (generate) {
    ITimingInfoGetter& timing = TimingGenerator("DnnSynthesizer::GetFrameParameters()");
    if (!timing.GetTimingInfo(begin).IsValid()) return true;
    if (open_end || !timing.GetTimingInfo(end).IsValid()) end = UtteranceFrames();
  }
  if (end <= begin) return true;
  const std::size_t frames = end - begin;

  if (type == ParameterType::INTERPOLATION_RATIO) {
    if (!frame_ratio_) return false;
    const std::size_t width = frame_ratio_->Size();
    values.resize(frames * width);
    for (std::size_t f = begin; f < end; ++f) {
      if (!frame_ratio_->GetRatio(f, values.data() + (f - begin) * width)) {
        values.clear();
        return false;
      }
    }
    return true;
  }

  const FrameRead* read = FrameReadOf(type);
  if (read == nullptr) return false;
  // A curve no node serves is not there to read.
  Cache* cache = GetCache(read->name);
  if (cache == nullptr && GetGenerator(read->name) == nullptr) return false;
  const auto measure = [&](Extent extent) -> std::size_t {
    switch (extent) {
      case Extent::ONE: return 1;
      case Extent::LF0: return voice_.GetAcousticFeatureWidth("LF0");
      case Extent::LF0_VALUES: return std::max<std::size_t>(voice_.GetAcousticFeatureWidth("LF0"), 1) - 1;
      case Extent::VIB: return voice_.GetAcousticFeatureWidth("VIB");
      case Extent::VIB_VALUES: return std::max<std::size_t>(voice_.GetAcousticFeatureWidth("VIB"), 1) - 1;
      case Extent::MGC: return GetDimensions("MGC");
      case Extent::BAP: return GetBapDimensionsForVocoder();
    }
    return 0;
  };
  // A cache holds vectors of its own length, whether or not the feature carries a voicing flag.
  const std::size_t vector_length = cache != nullptr ? cache->GetVectorLength() : measure(read->vector_length);
  const std::size_t width = measure(read->width);
  values.resize(frames * width);
  ParameterContainer container(&values, read->first_column, width);
  std::size_t done = 0;
  if (!ReadFrameParameters(read->name, begin, frames, vector_length, generate, container, &done)) {
    values.clear();
    return false;
  }
  values.resize(done * width);
  return done == frames || !generate;
}

bool DnnSynthesizer::ReadFrameParameters(const std::string& name, std::size_t begin, std::size_t count,
                                         std::size_t vector_length, bool generate, ParameterContainer& container,
                                         std::size_t* read) {
  if (vector_length == 0) throw SynthesizerException("DnnSynthesizer::GetFrameParameters() Vector length is zero.");
  if (count == 0 || !container.HasOutput()) return false;
  Cache* cache = GetCache(name);
  Node* generator = cache == nullptr ? GetGenerator(name) : nullptr;
  if (cache == nullptr && generator == nullptr) return false;
  const std::size_t length = cache != nullptr ? cache->GetVectorLength() : vector_length;
  if (length == 0 || count > frame_buffer_.max_size() / length) {
    throw std::length_error("DnnSynthesizer::GetFrameParameters() " + std::to_string(count) + " frames of " +
                            std::to_string(length) + " values exceed the buffer's range.");
  }
  frame_buffer_.resize(count * length);
  VectorParameterWrapper<double> frames(frame_buffer_.data(), length);
  std::size_t done = 0;
  if (cache != nullptr) {
    done = cache->Get(begin, count, frames, generate);
  } else {
    // The generator also feeds the graph: read it aside and put it back where the graph left it.
    StopAsyncProcessing();
    const std::size_t position = generator->GetPosition();
    SeekGenerator(*generator, begin);
    done = generator->Read(count, frames);
    SeekGenerator(*generator, position);
  }
  done = std::min(done, count);
  for (std::size_t i = 0; i < done; ++i) container.SetParameters(i, frame_buffer_.data() + i * length, length);
  if (read != nullptr) *read = done;
  return true;
}

bool DnnSynthesizer::SetFrameParameters(ParameterType type, const std::vector<double>& values) {
  if (type == ParameterType::INTERPOLATION_RATIO) {
    if (!IsValidRatioTable(values, voice_.GetNumEmotions())) return false;
    return ReplaceRatioTable(frame_ratio_.get(), values, CacheLevel::GENERATED_ACOUSTIC_FEATURE);
  }
  const EditPoint* point = EditPointOf(type);
  if (point == nullptr || !overwriters_.HasOverwriter(point->name)) return false;
  if (!overwriters_.IsOverwritingParameterUpdated(point->name, point->dimension, &values)) return true;
  // Pitch tune shapes log F0 before its unedited curve is cached; the other curves are edited after.
  StopAndReleaseFrom(type == ParameterType::PITCH_TUNE ? CacheLevel::ORIGINAL_ACOUSTIC_FEATURE
                                                       : CacheLevel::MODIFIED_ACOUSTIC_FEATURE);
  overwriters_.SetParameter(point->name, point->dimension, &values);
  return true;
}

// An empty curve or table overrides nothing.
bool DnnSynthesizer::UnsetFrameParameters(ParameterType type) { return SetFrameParameters(type, {}); }

}  // namespace dwsinger2
