/*
 * Builds and drives the chain that turns the voices' state-level distributions of one stream into
 * frame-level parameters. CreateStructure pushes the stages into modules_, each wrapping the one
 * before it, so a Read on output_ pulls data back through the chain to the voice models. The early
 * stages work on one record per state, pdf_output_ marks where they end, and an aligner and an
 * MLPG manager then produce frames. Stages that hold caches, run in the background or use a
 * voicing threshold are also listed as plain pointers, so that one call here reaches them all.
 * Calls that alter or inspect the state-level part first stop the background work.
 */
#include "engine/hmm/dw_hmm_stream_parameter_generator.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "engine/hmm/dw_hmm_frame_count.h"
#include "engine/hmm/dw_kept_parameter_overwriter.h"
#include "engine/parameters/dw_converter_from_pdf_to_parameter.h"
#include "engine/parameters/dw_fixed_length_mlpg_manager.h"
#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_global_interpolation_ratio.h"
#include "engine/parameters/dw_hmm_parameter_interpolator.h"
#include "engine/parameters/dw_mlpg_manager.h"
#include "engine/parameters/dw_parameter_inverter.h"
#include "engine/parameters/dw_parameter_limits.h"
#include "engine/parameters/dw_parameter_limitter.h"
#include "engine/parameters/dw_parameter_modifier.h"
#include "engine/parameters/dw_parameter_prefetcher.h"
#include "engine/parameters/dw_parameter_scale_converter.h"
#include "engine/parameters/dw_parameter_shifter.h"
#include "engine/parameters/dw_past_parameter_cache.h"
#include "engine/parameters/dw_pdf_parameter_aligner.h"
#include "engine/parameters/dw_pdf_parameter_aligner_with_long_phoneme_smoother.h"
#include "engine/parameters/dw_pdf_sequence_info_generator.h"
#include "engine/parameters/dw_pdf_vuv_median_filter.h"
#include "engine/parameters/dw_pitch_adapter.h"
#include "engine/parameters/dw_slur_smoother_for_msd_stream.h"
#include "engine/parameters/dw_slur_smoother_for_not_msd_stream.h"
#include "engine/parameters/dw_spectrum_changer.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"

namespace dwsinger2 {

namespace {

// Long-phoneme smoothing types a voice may declare.
constexpr unsigned char SMOOTH_ALL = 0;
// CreateParameterAlignerWithLongPhonemeSmoother throws on a type other than these two, so a new
// type needs a branch there.
constexpr unsigned char SMOOTH_STATIC_MEAN = 1;

// ln 20 and ln 20000: the audible range of F0.
constexpr double MIN_LOG_F0 = 2.995732273553991;
constexpr double MAX_LOG_F0 = 9.903487552536127;

// The bounds of the edited values of a stream; streams without an entry have none.
ParameterLimits StreamLimits(const std::string& name) {
  // CreateParameterOverwriter uses these bounds for every stream, the ParameterShifter only for
  // MGC and LF0.
  if (name == "MGC") return ParameterLimits({-5.0}, {10.0});
  if (name == "LF0") return ParameterLimits({MIN_LOG_F0}, {MAX_LOG_F0});
  // The scaler in CreateParameterChanger repeats these four numbers as literals, so the two places
  // have to change together.
  if (name == "VIB") return ParameterLimits({0.0, 2.0}, {400.0, 10.0});
  return ParameterLimits();
}

}  // namespace

HmmStreamParameterGenerator::HmmStreamParameterGenerator(const HmmVoiceSet& voices, const LabelAnalyzer& analyzer,
                                                         const IInterpolationRatio& ratios)
    : voices_(voices), analyzer_(analyzer), ratios_(ratios) {}

HmmStreamParameterGenerator::~HmmStreamParameterGenerator() { Clear(); }

// modules_ owns the stages and everything else here only borrows them. The lists are emptied
// without calling through their pointers, which by then refer to deleted stages. Afterwards Open
// returns false, Read, Seek and GetPosition throw, and the voicing threshold calls return false
// because msd_ is reset.
void HmmStreamParameterGenerator::Clear() {
  modules_.Delete();
  cache_releasers_.clear();
  vuv_threshold_setters_.clear();
  async_generators_.clear();
  state_info_ = nullptr;
  state_overwriter_ = nullptr;
  frame_overwriter_ = nullptr;
  changer_ = nullptr;
  pdf_output_ = nullptr;
  output_ = nullptr;
  name_.clear();
  L_ = 0;
  W_ = 0;
  msd_ = false;
  use_max_msd_weight_ = false;
}

// Builds the chain for the named stream and replaces an earlier one. Without voices it returns
// false before Clear, so an earlier chain stays in place; any later failure leaves the object
// empty. The pool and both timing getters are handed to the stages, and the address of state_info
// is kept for GetStateParameters, so they must outlive the structure.
bool HmmStreamParameterGenerator::CreateStructure(const std::string& name, const SynthesisConfiguration& configuration,
                                                  TaskManager& pool, ITimingInfoGetter& timing,
                                                  ITimingInfoGetter& state_info) {
  if (voices_.GetNumVoices() == 0) return false;
  Clear();
  state_info_ = &state_info;
  name_ = name;
  use_max_msd_weight_ = configuration.USE_MAX_MSD_WEIGHT_AMONG_VOICES;
  try {
    // Build may stop halfway with stages already pushed and registered, so both the false return
    // and the exception path clear everything.
    if (Build(configuration, pool, timing, state_info)) return true;
  } catch (...) {
    Clear();
    throw;
  }
  Clear();
  return false;
}

// Assembles the stages in data order. Past the per-voice loop, a helper that cannot build its
// stage returns null, and every later helper hands a null on, so a failure anywhere shows up once,
// as a null output_ at the end.
bool HmmStreamParameterGenerator::Build(const SynthesisConfiguration& configuration, TaskManager& pool,
                                        ITimingInfoGetter& timing, ITimingInfoGetter& state_info) {
  std::vector<IRandomAccessParameter<double>*> stages;
  for (std::size_t i = 0; i < voices_.GetNumVoices(); ++i) {
    const HmmStream* stream = voices_.GetVoice(i)->GetStreamPtr(name_);
    if (stream == nullptr) return false;
    // The first voice fixes the vector length, window count and voicing type. The others must
    // match exactly, because their values are mixed dimension by dimension; a voice with 3 windows
    // cannot join one with 2.
    if (i == 0) {
      L_ = stream->GetVectorLength();
      W_ = stream->GetNumWindows();
      msd_ = stream->IsMsd();
    } else if (stream->GetVectorLength() != L_ || stream->GetNumWindows() != W_ || stream->IsMsd() != msd_) {
      return false;
    }
    IRandomAccessParameter<double>* stage = CreateStructureForOneVoice(state_info, *stream, configuration);
    if (stage == nullptr) return false;
    stages.push_back(stage);
  }
  IRandomAccessParameter<double>* pdf = CreateParameterInterpolator(state_info, stages);
  // The state count, sampling frequency, frame period and MLPG windows used below come from the
  // first voice alone.
  const HmmVoice& voice = *voices_.GetVoice(0);
  const HmmStream* stream = voice.GetStreamPtr(name_);
  const std::size_t states = voice.GetGlobalOptions().number_of_states;
  if (configuration.MEDIAN_FILTER_FOR_PDF_VUV) pdf = CreateMedianFilterForPdfVuv(pdf, timing, state_info);
  if (configuration.SLUR_SMOOTHING) pdf = CreateSlurSmoother(pdf, state_info, voices_.GetSlurSmoothingPatterns());
  if (pdf != nullptr) {
    auto inverter = std::make_unique<ParameterInverter>(*pdf);
    // A record holds L * W means, then L * W variances, then the voicing weight of an MSD stream.
    // The range is begin and end: with L = 50 and W = 3 it covers dimensions 150 to 299, leaving
    // the means and the weight at 300 alone. Interpolation and slur smoothing come before this
    // step and so see the variances uninverted.
    inverter->SetDimensionRange(L_ * W_, 2 * L_ * W_);
    pdf = modules_.Push(std::move(inverter));
  }
  pdf = CreateParameterChanger(pdf);
  // The overwriter sits after the changer, so a forced state value replaces the changed one and is
  // not shifted or scaled itself.
  if (configuration.FORCED_PHONEME_PARAMETERS) pdf = state_overwriter_ = CreateParameterOverwriter(pdf);
  // GetStateParameters reads here, the last point where there is still one record per state; the
  // aligner that follows turns states into frames.
  pdf_output_ = pdf;

  IRandomAccessParameter<double>* output =
      configuration.LONG_PHONEME_SMOOTHING
          ? CreateParameterAlignerWithLongPhonemeSmoother(pdf, timing, states, configuration,
                                                          voices_.GetSmoothingType())
          : CreateParameterAligner(pdf, timing, states);
  output = CreateMlpgManager(output, timing, *stream, configuration);
  // Limiting acts on the generated trajectory, ahead of the spectrum changer, so the changer works
  // on limited values and its own output is not limited again.
  if (configuration.PARAMETER_LIMITATION) output = CreateParameterLimitter(name_, output);
  // With 0 steps and an averaging rate of 1.0 the stage is left out altogether; either setting
  // alone is enough to add it.
  if (name_ == "MGC" && output != nullptr &&
      (configuration.SPECTRUM_CHANGER_NUM_STEPS != 0 || configuration.SPECTRUM_CHANGER_AVERAGING_RATE != 1.0)) {
    output = modules_.Push(std::make_unique<SpectrumChanger>(
        *output, L_, voice.GetGlobalOptions().sampling_frequency, configuration.SPECTRUM_CHANGER_NUM_STEPS,
        configuration.SPECTRUM_CHANGER_LOG_SCALE_STEP_FLAG, configuration.SPECTRUM_CHANGER_AVERAGING_RATE));
  }
  // The time becomes a frame count: 0.5 s at 48000 Hz with a period of 240 samples gives 48000 *
  // 0.5 / 240 = 100 frames. A time shorter than one frame truncates to 0, and then no prefetcher
  // is added.
  output = CreatePrefetcher(output, pool,
                            SecondsToFrameCount(configuration.PARAMETER_PREFETCHING_TIME,
                                                voice.GetGlobalOptions().sampling_frequency,
                                                voice.GetGlobalOptions().frame_period));
  // Placed behind the prefetcher, so forced frame values are applied to what is read out of it and
  // do not become part of the prefetched data.
  if (configuration.FORCED_FRAME_PARAMETERS) output = frame_overwriter_ = CreateParameterOverwriter(output);
  output_ = output;
  return output_ != nullptr;
}

// Starts the chain of a single voice: conversion from its model, then its own modifiers, then the
// note pitch for LF0. All of this happens before the voices are mixed. A model without
// distributions yields null, which makes Build fail.
IRandomAccessParameter<double>* HmmStreamParameterGenerator::CreateStructureForOneVoice(
    ITimingInfoGetter& state_info, const HmmStream& stream, const SynthesisConfiguration& configuration) {
  if (stream.GetModel().GetNumPdfs() == 0) return nullptr;
  IRandomAccessParameter<double>* stage =
      modules_.Push(std::make_unique<ConverterFromPdfToParameter>(stream.GetModel(), state_info, L_, W_, msd_));
  if (configuration.PARAMETER_MODIFICATION) stage = CreateParameterModifier(stage, state_info, stream);
  if (configuration.PITCH_ADAPTATION) {
    if (stage == nullptr) return nullptr;
    // The voice models log F0 relative to the note: add the note the tone field names.
    if (name_ == "LF0") {
      stage = modules_.Push(
          std::make_unique<PitchAdapter>(*stage, state_info, configuration.tone_extractor, std::size_t{0}));
    }
  }
  return stage;
}

IRandomAccessParameter<double>* HmmStreamParameterGenerator::CreateParameterModifier(
    IRandomAccessParameter<double>* stage, ITimingInfoGetter& state_info, const HmmStream& stream) {
  if (stage == nullptr || stream.GetModifiers().empty()) return stage;
  auto modifier = std::make_unique<ParameterModifier>(*stage, state_info);
  // The modifiers stay owned by the stream and only their plain pointers are passed on.
  for (const auto& each : stream.GetModifiers()) modifier->PushModifier(each.get());
  return modules_.Push(std::move(modifier));
}

// Mixes the chains of all voices into one. Ratios are matched to voices by position, so the number
// of ratios has to equal the number of stages, otherwise null is returned.
IRandomAccessParameter<double>* HmmStreamParameterGenerator::CreateParameterInterpolator(
    ITimingInfoGetter& state_info, const std::vector<IRandomAccessParameter<double>*>& stages) {
  if (stages.size() != ratios_.Size()) return nullptr;
  auto interpolator = std::make_unique<HmmParameterInterpolator>(ratios_, state_info, false);
  for (IRandomAccessParameter<double>* stage : stages) interpolator->PushBackGenerator(stage);
  // The arguments are a first dimension and a count, so only the voicing weight, which follows the
  // 2 * L * W means and variances, takes the maximum among the voices.
  if (msd_ && use_max_msd_weight_) interpolator->SetRangeToUseMax(2 * L_ * W_, 1);
  return modules_.Push(std::move(interpolator));
}

// Only an MSD stream carries a voicing weight to filter; other streams pass through unchanged. The
// cache in front lets the filter return to the two preceding records.
IRandomAccessParameter<double>* HmmStreamParameterGenerator::CreateMedianFilterForPdfVuv(
    IRandomAccessParameter<double>* stage, ITimingInfoGetter& timing, ITimingInfoGetter& state_info) {
  if (stage == nullptr || !msd_) return stage;
  const std::size_t length = PdfVectorLength();
  auto cache = std::make_unique<PastParameterCache<double>>(*stage, length, 2);
  cache->look_back = 2;
  // The plain pointer has to be taken before the move below, which leaves the unique_ptr empty.
  // The other helpers keep the same order.
  cache_releasers_.push_back(cache.get());
  PastParameterCache<double>* cached = modules_.Push(std::move(cache));
  PdfVuvMedianFilter* filter = modules_.Push(
      std::make_unique<PdfVuvMedianFilter>(*cached, timing, state_info, length, 2 * L_ * W_));
  vuv_threshold_setters_.push_back(filter);
  return filter;
}

// Without slur patterns no smoother is needed and the stage is returned as it is. The two variants
// get the same offsets of means (0) and variances (L * W); the MSD one also gets the offset of the
// voicing weight.
IRandomAccessParameter<double>* HmmStreamParameterGenerator::CreateSlurSmoother(IRandomAccessParameter<double>* stage,
                                                                                ITimingInfoGetter& state_info,
                                                                                const LabelPatternList& patterns) {
  if (stage == nullptr) return nullptr;
  if (patterns.GetIndexes().empty()) return stage;
  if (msd_) {
    auto smoother = std::make_unique<SlurSmootherForMsdStream>(*stage, state_info, patterns, L_, W_, 0, L_ * W_,
                                                                2 * L_ * W_);
    cache_releasers_.push_back(smoother.get());
    return modules_.Push(std::move(smoother));
  }
  auto smoother = std::make_unique<SlurSmootherForNotMsdStream>(*stage, state_info, patterns, L_, W_, 0, L_ * W_);
  cache_releasers_.push_back(smoother.get());
  return modules_.Push(std::move(smoother));
}

// Adds the stage behind SetChange and GetChange: a shifter for MGC and LF0, a scaler for VIB.
// Other streams get none, so changer_ stays null and both calls throw for them.
IRandomAccessParameter<double>* HmmStreamParameterGenerator::CreateParameterChanger(
    IRandomAccessParameter<double>* stage) {
  if (stage == nullptr) return nullptr;
  if (name_ == "MGC" || name_ == "LF0") {
    ParameterShifter<double>* shifter =
        modules_.Push(std::make_unique<ParameterShifter<double>>(*stage, StreamLimits(name_), name_));
    changer_ = shifter;
    return shifter;
  }
  if (name_ == "VIB") {
    auto scaler = std::make_unique<ParameterScaleConverter>(*stage);
    scaler->SetLowerLimit(0, 0.0);
    scaler->SetUpperLimit(0, 400.0);
    scaler->SetLowerLimit(1, 2.0);
    scaler->SetUpperLimit(1, 10.0);
    changer_ = scaler.get();
    return modules_.Push(std::move(scaler));
  }
  return stage;
}

// Serves both the state-level and the frame-level overwriter. It returns the concrete type because
// Build keeps the pointer for setting values as well as using it as the next stage.
ParameterOverwriter<double>* HmmStreamParameterGenerator::CreateParameterOverwriter(
    IRandomAccessParameter<double>* stage) {
  if (stage == nullptr) return nullptr;
  return modules_.Push(std::make_unique<KeptParameterOverwriter>(*stage, StreamLimits(name_), name_));
}

// The plain variant, used when long-phoneme smoothing is off. Its cache looks back a single
// record, whereas the smoothing variant needs as many as a phoneme has states.
IRandomAccessParameter<double>* HmmStreamParameterGenerator::CreateParameterAligner(IRandomAccessParameter<double>* stage,
                                                                                    ITimingInfoGetter& timing,
                                                                                    std::size_t states) {
  if (stage == nullptr) return nullptr;
  auto cache = std::make_unique<PastParameterCache<double>>(*stage, PdfVectorLength(), 1);
  cache->look_back = 1;
  cache_releasers_.push_back(cache.get());
  PastParameterCache<double>* cached = modules_.Push(std::move(cache));
  return modules_.Push(std::make_unique<PdfParameterAligner<double>>(*cached, timing, states));
}

IRandomAccessParameter<double>* HmmStreamParameterGenerator::CreateParameterAlignerWithLongPhonemeSmoother(
    IRandomAccessParameter<double>* stage, ITimingInfoGetter& timing, std::size_t states,
    const SynthesisConfiguration& configuration, unsigned char smoothing_type) {
  if (stage == nullptr) return nullptr;
  PdfParameterAlignerWithLongPhonemeSmoother::SmoothingInfo info;
  info.begin_dimension = 0;
  // The smoothed range starts at dimension 0. With L = 50 and W = 3, SMOOTH_ALL covers 300
  // dimensions, means and variances alike, while SMOOTH_STATIC_MEAN covers just the first 50.
  if (smoothing_type == SMOOTH_ALL) {
    info.dimension_count = 2 * L_ * W_;
  } else if (smoothing_type == SMOOTH_STATIC_MEAN) {
    info.dimension_count = L_;
  } else {
    // The exception leaves through CreateStructure, which clears the partial chain and rethrows,
    // so a voice with an unknown type does not merely give false.
    throw std::logic_error("Unknown smoothing type.");
  }
  // -1 tells the smoother that there is no voicing weight.
  info.msd_weight_index = msd_ ? static_cast<std::int64_t>(2 * L_ * W_) : -1;
  // With 5 states both this size and look_back are 5. With 0 states the size is still kept at 1
  // while look_back becomes 0.
  auto cache = std::make_unique<PastParameterCache<double>>(*stage, PdfVectorLength(), std::max<std::size_t>(states, 1));
  cache->look_back = states;
  cache_releasers_.push_back(cache.get());
  PastParameterCache<double>* cached = modules_.Push(std::move(cache));
  auto smoother =
      std::make_unique<PdfParameterAlignerWithLongPhonemeSmoother>(*cached, timing, states, analyzer_, info);
  smoother->min_long_state_frames = configuration.LONG_PHONEME_SMOOTHING_NUM_FRAMES;
  // Rejected patterns end the build through a null stage. The smoother is registered for the
  // voicing threshold only after this check, since on failure it is destroyed here.
  if (!smoother->SetPatternsForNotMsdStream(configuration.LONG_PHONEME_SMOOTHING_PATTERNS_FOR_NOT_MSD_STREAM)) {
    return nullptr;
  }
  vuv_threshold_setters_.push_back(smoother.get());
  return modules_.Push(std::move(smoother));
}

// Creates the stage that generates the parameter trajectory from the aligned distributions. FIXED
// works in blocks of set length with a crossfade; the other types use MlpgManager, which divides
// the label into packages by patterns.
IRandomAccessParameter<double>* HmmStreamParameterGenerator::CreateMlpgManager(
    IRandomAccessParameter<double>* stage, ITimingInfoGetter& timing, const HmmStream& stream,
    const SynthesisConfiguration& configuration) {
  if (stage == nullptr) return nullptr;
  // Only SUCCESSIVE uses the window held by this object; every other type takes the windows of the
  // first voice's stream.
  const IMlpgWindow& window = configuration.MLPG_TYPE == MlpgType::SUCCESSIVE
                                  ? static_cast<const IMlpgWindow&>(successive_window_)
                                  : static_cast<const IMlpgWindow&>(stream.GetWindows());
  const std::size_t side = configuration.MLPG_SIDE_BUFFER_SIZE;
  if (configuration.MLPG_TYPE == MlpgType::FIXED) {
    const std::size_t block = msd_ ? configuration.MLPG_FIXED_BLOCK_SIZE_FOR_MSD_STREAM
                                   : configuration.MLPG_FIXED_BLOCK_SIZE_FOR_NOT_MSD_STREAM;
    const std::size_t crossfade = msd_ ? configuration.MLPG_CROSSFADE_LENGTH_FOR_MSD_STREAM
                                       : configuration.MLPG_CROSSFADE_LENGTH_FOR_NOT_MSD_STREAM;
    auto manager = std::make_unique<FixedLengthMlpgManager>(*stage, timing, window, L_, W_, msd_, side, block, crossfade);
    cache_releasers_.push_back(manager.get());
    vuv_threshold_setters_.push_back(manager.get());
    return modules_.Push(std::move(manager));
  }
  const HmmGlobalOptions& options = voices_.GetVoice(0)->GetGlobalOptions();
  auto manager = std::make_unique<MlpgManager>(*stage, timing, analyzer_, window, L_, W_, msd_, side);
  PackageGenerator& packages = manager->GetPackageGenerator();
  // The calls run in order and stop at the first rejected pattern list. A zero frame period is
  // refused here because SecondsToFrameCount would quietly turn it into a minimum length of 0.
  if (!packages.SetPatternsToDivide(configuration.MLPG_PATTERNS_TO_DIVIDE) ||
      !packages.SetPatternsNotToDivide(configuration.MLPG_PATTERNS_NOT_TO_DIVIDE) ||
      !packages.SetPatternsToDivideLongPhrase(configuration.MLPG_PATTERNS_TO_DIVIDE_LONG_PHRASE) ||
      options.frame_period == 0) {
    return nullptr;
  }
  // The length is truncated to whole frames: 0.25 s at 44100 Hz with a period of 220 samples is
  // 50.1 and becomes 50.
  packages.SetMinPackageFrames(
      SecondsToFrameCount(configuration.MLPG_MIN_PACKAGE_LENGTH, options.sampling_frequency, options.frame_period));
  cache_releasers_.push_back(manager.get());
  vuv_threshold_setters_.push_back(manager.get());
  return modules_.Push(std::move(manager));
}

// Finds the allowed minimum and maximum of each dimension by running a small temporary chain for
// one frame while the structure is being built. The bounds are therefore constant for the life of
// the limiter.
IRandomAccessParameter<double>* HmmStreamParameterGenerator::CreateParameterLimitter(
    const std::string& name, IRandomAccessParameter<double>* stage) {
  if (stage == nullptr) return nullptr;
  // The range models have no context: one state of a one-phoneme label gives each voice's bounds.
  PdfSequenceInfoGenerator state_info(1);
  std::vector<std::unique_ptr<ConverterFromPdfToParameter>> ranges;
  for (std::size_t i = 0; i < voices_.GetNumVoices(); ++i) {
    const HmmStream* stream = voices_.GetVoice(i)->GetStreamPtr(name);
    // A voice without a range is skipped; if none declares one, the stage is returned unlimited.
    if (stream == nullptr || !stream->UsesAvailableRange()) continue;
    const HmmModel& model = stream->GetAvailableRangeModel();
    // A range model holds L minimums, then L maximums, without voicing.
    ranges.push_back(std::make_unique<ConverterFromPdfToParameter>(model, state_info, L_, 1, false));
  }
  if (ranges.empty()) return stage;
  // Only the voices that declare a range take part, equally.
  GlobalInterpolationRatio mix;
  // The mix needs one ratio per collected range, not per voice: with three voices of which two
  // declare a range, it gets two ratios of 1.0.
  mix.SetGlobalRatio(std::vector<double>(ranges.size(), 1.0));
  HmmParameterInterpolator interpolator(mix, state_info, false);
  for (const auto& range : ranges) interpolator.PushBackGenerator(range.get());
  const NoContextLabel label(1);
  GeneratedParameters<double> frame(1, 2 * L_);
  // The state information is opened first because the interpolator and its converters read from
  // it. The chain short-circuits, so nothing is read unless both opened.
  const bool read = state_info.Open(label) && interpolator.Open(label) && interpolator.Read(1, frame) == 1;
  interpolator.Close();
  state_info.ReleaseCache();
  // A declared range that cannot be read fails the whole build instead of leaving the stream
  // without limits.
  if (!read) return nullptr;
  const double* values = frame.FrameParameterVector(0);
  // With L = 2 the frame is min0, min1, max0, max1, so values points at the minimums and values +
  // 2 at the maximums.
  return modules_.Push(std::make_unique<ParameterLimitter>(*stage, values, values + L_, L_));
}

// Adds the only stage that works in the background, on the given pool. It is listed both for
// stopping and for cache release, as it holds frames computed ahead of the reader.
IRandomAccessParameter<double>* HmmStreamParameterGenerator::CreatePrefetcher(IRandomAccessParameter<double>* stage,
                                                                              TaskManager& pool, std::size_t frames) {
  if (stage == nullptr || frames == 0) return stage;
  auto prefetcher = std::make_unique<ParameterPrefetcher<double>>(*stage, &pool, L_, frames, name_);
  async_generators_.push_back(prefetcher.get());
  cache_releasers_.push_back(prefetcher.get());
  return modules_.Push(std::move(prefetcher));
}

// Without a structure Open reports false and Close does nothing, while Read, Seek and GetPosition
// throw, since they have no value that could mean failure.
bool HmmStreamParameterGenerator::Open(const ILabelWithTime& label) {
  if (output_ == nullptr) return false;
  return output_->Open(label);
}

void HmmStreamParameterGenerator::Close() {
  if (output_ == nullptr) return;
  output_->Close();
}

std::size_t HmmStreamParameterGenerator::Read(std::size_t frames, IParameters<double>& out) {
  if (output_ == nullptr) throw SynthesizerException("HmmStreamParameterGenerator::Read() Not constructed.");
  return output_->Read(frames, out);
}

std::size_t HmmStreamParameterGenerator::Seek(int offset, std::ios_base::seekdir direction) {
  if (output_ == nullptr) throw SynthesizerException("HmmStreamParameterGenerator::Seek() Not constructed.");
  return output_->Seek(offset, direction);
}

std::size_t HmmStreamParameterGenerator::GetPosition() {
  if (output_ == nullptr) throw SynthesizerException("HmmStreamParameterGenerator::GetPosition() Not constructed.");
  return output_->GetPosition();
}

// Runs from the last registered generator to the first, so a stage nearer the output stops before
// those it reads from.
void HmmStreamParameterGenerator::StopAsyncProcessing() {
  for (auto it = async_generators_.rbegin(); it != async_generators_.rend(); ++it) (*it)->StopAsyncProcessing();
}

// Goes through the caches in the order they were created, from the models towards the output. The
// callers in this class stop background work first, because a running prefetcher could fill the
// caches again from the old values.
void HmmStreamParameterGenerator::ReleaseCache() {
  for (IParameterCacheReleaser* releaser : cache_releasers_) releaser->ReleaseCache();
}

void HmmStreamParameterGenerator::SetChange(std::size_t dimension, double value) {
  if (changer_ == nullptr) throw SynthesizerException("HmmStreamParameterGenerator::SetChagne() Not constructed.");
  changer_->SetChange(dimension, value);
}

double HmmStreamParameterGenerator::GetChange(std::size_t dimension) const {
  if (changer_ == nullptr) throw SynthesizerException("HmmStreamParameterGenerator::GetChange() Not constructed.");
  return changer_->GetChange(dimension);
}

// Passes the same threshold to every registered stage, which keeps the median filter, the smoother
// and the MLPG manager agreeing on what is voiced. Streams without voicing return false.
bool HmmStreamParameterGenerator::SetVuvThreshold(double threshold) {
  if (!msd_) return false;
  for (IVuvThresholdSetter* setter : vuv_threshold_setters_) setter->SetVuvThreshold(threshold);
  return true;
}

// The first setter answers for all, as SetVuvThreshold gives them equal values. A null pointer
// throws even for a stream without voicing, because it is checked first.
bool HmmStreamParameterGenerator::GetVuvThreshold(double* threshold) const {
  if (threshold == nullptr) throw std::invalid_argument("HmmStreamParameterGenerator::GetVuvThreshold() nullptr pointer.");
  if (!msd_ || vuv_threshold_setters_.empty()) return false;
  *threshold = vuv_threshold_setters_.front()->GetVuvThreshold();
  return true;
}

// Returns false when the structure was built without FORCED_PHONEME_PARAMETERS. The order matters:
// background reading stops, caches filled with the old values are dropped, and only then is the
// new sequence set, so the next read recomputes from it.
bool HmmStreamParameterGenerator::SetForcedStateParameters(std::size_t index, const std::vector<double>& values) {
  if (state_overwriter_ == nullptr) return false;
  StopAsyncProcessing();
  ReleaseCache();
  state_overwriter_->SetSubstitutionParameterSequence(index, &values);
  return true;
}

void HmmStreamParameterGenerator::ClearForcedStateParameters(std::size_t index) {
  if (state_overwriter_ == nullptr) return;
  StopAsyncProcessing();
  ReleaseCache();
  // A null sequence removes the substitution for this index alone; the overload without arguments
  // removes them all.
  state_overwriter_->SetSubstitutionParameterSequence(index, nullptr);
}

void HmmStreamParameterGenerator::ClearForcedStateParameters() {
  if (state_overwriter_ == nullptr) return;
  StopAsyncProcessing();
  ReleaseCache();
  state_overwriter_->ClearSubstitutionParameterSequences();
}

// Collects one value per state for the given record dimension, as seen at pdf_output_, thus after
// inversion, change and forced values. An index in the variance block therefore gives the inverted
// variance. The prefetcher is stopped because it pulls from the same stages that are moved here.
bool HmmStreamParameterGenerator::GetStateParameters(std::size_t index, std::vector<double>& values) {
  if (state_info_ == nullptr || output_ == nullptr || pdf_output_ == nullptr) {
    throw SynthesizerException("HmmStreamParameterGenerator::GetPhonemeParameters() Not constructed.");
  }
  StopAsyncProcessing();
  values.clear();
  // Without an opened label there are no states, and nothing to seek.
  if (!state_info_->GetTimingInfo(0).IsValid()) return true;
  // Reading at pdf_output_ moves stages that output_ depends on, so the caller's frame position is
  // saved here and restored at the end.
  const std::size_t position = output_->GetPosition();
  pdf_output_->Seek(0, std::ios_base::beg);
  const std::size_t length = PdfVectorLength();
  if (index >= length) {
    throw SynthesizerException("HmmStreamParameterGenerator::GetPhonemeParameters() Failed. Index is out of range.");
  }
  GeneratedParameters<double> pdfs;
  // f counts states and advances by a whole phoneme at a time. With three phonemes of 5 states the
  // records at 0, 5 and 10 are used, the one at 15 is invalid and ends the loop, and values holds
  // 15 entries.
  for (std::size_t f = 0;;) {
    const ITimingInfoGetter::TimingInfo& record = state_info_->GetTimingInfo(f);
    if (!record.IsValid()) break;
    const std::size_t count = record.phoneme_frames;
    pdfs.Resize(count, length);
    if (pdf_output_->Read(count, pdfs) != count) {
      throw SynthesizerException("HmmStreamParameterGenerator::GetPhonemeParameters() Failed to read.");
    }
    for (std::size_t i = 0; i < count; ++i) values.push_back(pdfs.FrameParameterVector(i)[index]);
    f += count;
  }
  // Seeking the last stage brings the whole chain back to the saved frame, so a following Read
  // continues where the caller had stopped.
  if (output_->Seek(static_cast<int>(position), std::ios_base::beg) != position) {
    throw SynthesizerException("HmmStreamParameterGenerator::GetPhonemeParameters() Failed to seek.");
  }
  return true;
}

}  // namespace dwsinger2
