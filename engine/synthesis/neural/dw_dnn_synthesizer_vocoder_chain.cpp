// The start of every full build (checks, common structure, engines, default ratios) and the output
// end of the graph: the excitation chain, the MLSA vocoder chain and the basic neural vocoder chain.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/parameters/dw_constant_parameter_generator.h"
#include "engine/parameters/dw_generation_skipper.h"
#include "engine/parameters/dw_parameter_changer_according_to_style.h"
#include "engine/parameters/dw_parameter_prefetcher.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/synthesis/neural/dw_basic_neural_vocoder.h"
#include "engine/synthesis/neural/dw_dnn_synthesizer.h"
#include "engine/synthesis/neural/dw_dnn_synthesizer_vocoder_internal.h"
#include "engine/synthesis/neural/dw_dnn_voice.h"
#include "engine/synthesis/neural/dw_excitation_prenet.h"
#include "engine/synthesis/neural/dw_neural_vocoder.h"
#include "engine/synthesis/vocoder/dw_equalizer.h"
#include "engine/synthesis/vocoder/dw_excitation_generator.h"
#include "engine/synthesis/vocoder/dw_mlsa_filter.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"
#include "engine/synthesis/vocoder/dw_vocoder.h"

namespace dwsinger2 {

namespace detail {

std::size_t NeuralVocoderBapDimensions(const std::vector<std::string>& names,
                                       const std::vector<std::uint64_t>& dimensions) {
  // The loop bounds its index by names alone, so equal lengths must be established before
  // dimensions is read. The lists run in parallel: names {"MGC", "BAP"} with dimensions {50, 25}
  // give 25, and two empty lists fall through to the default of 22.
  if (names.size() != dimensions.size())
    throw SynthesizerException("Acoustic feature setting in neural vocoder is wrong.");
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == "BAP") return static_cast<std::size_t>(dimensions[i]);
  }
  return BAND_APERIODICITY_BANDS;
}

}  // namespace detail

StatusCode DnnSynthesizer::PrepareStructure(const SynthesisConfiguration& configuration) {
  Clear();
  use_given_excitation_ = configuration.USE_GIVEN_EXCITATION;
  const std::uint64_t major = voice_.GetMajorVersion();
  // The minor version counts only under major 1: 0.9, 1.0 and 1.1 pass, while 1.2 and 2.0 are
  // refused.
  const bool known_format = major < 2 && (major != 1 || voice_.GetMinorVersion() < 2);
  const auto threads = static_cast<unsigned long>(configuration.NUM_THREADS);
  // The tests run left to right and stop at the first failure, so the pools are initialized only
  // for a voice that has passed the format and content checks.
  if (!known_format || !CheckVoice() || !task_pool_.Initialize(threads) || !pieces_pool_.Initialize(threads))
    return StatusCode::CODE_INVALID_INPUT_ERROR;
  // A voice marked MIXED leaves the choice to the configuration; any other type in the voice
  // overrides the configured one.
  excitation_type_ =
      voice_.GetExcitationType() == ExcitationType::MIXED ? configuration.EXCITATION_TYPE : voice_.GetExcitationType();
  const StatusCode common = CreateCommonStructure(configuration);
  if (!(common == StatusCode::CODE_SUCCESS)) return common;
  // Both pointers are dereferenced here, so this has to follow CreateCommonStructure.
  // FinishOutputStage refuses to shape the output without this ratio.
  frame_ratio_ = std::make_unique<InterpolationRatio>(*phoneme_ratio_, *timing_generator_);
  // A network without an engine shows when the graph is built over it.
  engines_.Initialize(voice_);
  const DnnVoice::CodeList& timbres = voice_.GetTimbreCodeList();
  // The first timbre code is the default. A voice without timbre codes skips that call and needs
  // only its default interpolation ratio to be accepted.
  if ((!timbres.empty() && !SetGlobalTimbreInterpolationRatio(timbres.front())) ||
      !SetGlobalInterpolationRatio(voice_.GetDefaultInterpolationRatio())) {
    Clear();
    return StatusCode::CODE_UNKNOWN_ERROR;
  }
  return StatusCode::CODE_SUCCESS;
}

std::size_t DnnSynthesizer::PrefetchFrames(double seconds) const {
  const std::uint64_t period = voice_.GetFramePeriod();
  // Without a frame period there is no frame to count; the vocoder build refuses such a voice.
  if (period == 0 || !(seconds > 0)) return 0;
  return static_cast<std::size_t>(
      std::floor(static_cast<double>(voice_.GetSamplingFrequency()) * seconds / static_cast<double>(period)));
}

// Leaves in top_ the node that CreateVocoder will filter: a position controller when the
// excitation is given from outside, otherwise the generator, optionally followed by the prenet and
// a prefetcher.
StatusCode DnnSynthesizer::CreateExcitationStructure(const SynthesisConfiguration& configuration) {
  if (timing_generator_ == nullptr) return StatusCode::CODE_LOGIC_ERROR;
  // With given excitation no pitch or aperiodicity stream is looked up, and neither the prenet nor
  // the prefetcher below is added.
  if (use_given_excitation_) {
    top_ = CreatePositionController(*timing_generator_);
    return StatusCode::CODE_SUCCESS;
  }
  Node* log_f0 = CreateVocoderParameterChanger(GetGenerator("LF0_WITH_VIBRATO"), "LF0");
  if (log_f0 == nullptr) return StatusCode::CODE_LOGIC_ERROR;
  Node* bap = CreateTimeShifter(GetGenerator("BAP"));
  if (bap == nullptr) return StatusCode::CODE_IO_ERROR;
  auto* excitation = nodes_.Push(std::make_unique<ExcitationGenerator>(
      *log_f0, *bap, static_cast<unsigned long>(voice_.GetSamplingFrequency()),
      static_cast<ExcitationGenerator::ExcitationType>(excitation_type_), true, configuration.RANDOM_ALGORITHM,
      static_cast<unsigned long>(GetBapDimensionsForVocoder())));
  excitation->SetWeights(voice_.GetVoicedExcitationPitchWeight(), voice_.GetVoicedExcitationNoiseWeight(),
                         voice_.GetUnvoicedExcitationNoiseWeight());
  excitation->SetBapThreshold(voice_.GetBapThreshold());
  excitation->SetBapSigmoidGain(voice_.GetBapSigmoidGain());
  // nodes_ owns the generator; this member only points to it, and it keeps pointing to the
  // generator itself when top_ moves on to the prenet or prefetcher.
  excitation_generator_ = excitation;
  top_ = excitation;
  // The prenet wraps the generator before any prefetcher is added, so the frames made ahead are
  // the prenet's output and not the raw excitation.
  if (neural_vocoder_.GetType() == NeuralVocoderType::EXCITATION_PRENET) {
    auto* prenet = nodes_.Push(std::make_unique<ExcitationPrenet>(
        neural_vocoder_.GetModel(), *top_, GetGenerator("LAT"), static_cast<unsigned long>(GetDimensions("LAT"))));
    Releasers(CacheLevel::VOCODER).push_back(prenet);
    top_ = prenet;
  }
  const std::size_t frames = PrefetchFrames(configuration.EXCITATION_PREFETCHING_TIME);
  if (frames > 0) {
    // The skipper sits beneath the prefetcher, so requests made ahead of time pass through it as
    // well.
    Node* skipper = CreateGenerationSkipper(top_, *timing_generator_, analyzer_, configuration, 0.0, "excitation");
    if (skipper == nullptr) return StatusCode::CODE_INVALID_INPUT_ERROR;
    top_ = CreatePrefetcher(skipper, static_cast<std::size_t>(voice_.GetFramePeriod()), frames,
                            Releasers(CacheLevel::VOCODER), nullptr);
  }
  return StatusCode::CODE_SUCCESS;
}

StatusCode DnnSynthesizer::CreateVocoder(const SynthesisConfiguration& configuration) {
  Node* spectrum = GetGenerator("MGC");
  if (spectrum == nullptr) return StatusCode::CODE_LOGIC_ERROR;
  spectrum = CreateTimeShifter(spectrum);
  if (spectrum == nullptr || voice_.GetFramePeriod() == 0) return StatusCode::CODE_IO_ERROR;
  // The filter takes mel-cepstra only.
  if (voice_.GetGamma() != 0) {
    Clear();
    return StatusCode::CODE_IO_ERROR;
  }
  // Relies on CreateExcitationStructure having run: top_ is dereferenced below as the excitation
  // input.
  if (top_ == nullptr || timing_generator_ == nullptr) return StatusCode::CODE_LOGIC_ERROR;
  const std::size_t order = GetDimensions("MGC");
  auto filter = std::make_unique<MlsaFilter>(order);
  // An order of 0 in the voice leaves the filter at the order it was constructed with.
  if (voice_.GetPadeOrder() != 0) filter->SetPadeOrder(static_cast<std::size_t>(voice_.GetPadeOrder()));
  Node* alpha = GetGenerator("SHIFTED_ALPHA");
  // Without a warping stream the filter works on plain cepstra.
  if (alpha == nullptr)
    alpha = nodes_.Push(std::make_unique<ConstantParameterGenerator<double>>(std::vector<double>{0.0}));
  if (use_given_excitation_) {
    // The host's audio drives the filter, so the output cannot be made ahead: the filter's inputs are, and a
    // reader that must not wait takes only their frames that are ready.
    const std::size_t frames = PrefetchFrames(configuration.VOCODER_PREFETCHING_TIME);
    if (frames > 0) {
      // Spectrum and alpha get the same number of frames, so neither filter input is set to run
      // further ahead than the other. The member pointers give access to the two prefetchers after
      // the build.
      spectrum_prefetcher_ = CreatePrefetcher(spectrum, order, frames, Releasers(CacheLevel::VOCODER), "spectrum");
      alpha_prefetcher_ = CreatePrefetcher(alpha, 1, frames, Releasers(CacheLevel::VOCODER), "alpha");
      spectrum = spectrum_prefetcher_;
      alpha = alpha_prefetcher_;
    }
  }
  vocoder_ = nodes_.Push(std::make_unique<Vocoder>(*filter, *top_, *spectrum, *alpha, order));
  // Moving the unique_ptr hands over ownership without moving the filter, so the reference given
  // to the vocoder above still points to the same object.
  vocoder_filter_ = std::move(filter);
  top_ = vocoder_;
  return FinishOutputStage(configuration, static_cast<std::size_t>(voice_.GetFramePeriod()), !use_given_excitation_);
}

StatusCode DnnSynthesizer::CreateNeuralVocoder(const SynthesisConfiguration& configuration) {
  if (timing_generator_ == nullptr) return StatusCode::CODE_LOGIC_ERROR;
  const std::size_t mgc_width = GetDimensions("MGC");
  const std::size_t bap_width = GetBapDimensionsForVocoder();
  const std::size_t latent_width = GetDimensions("LAT");
  Node* log_f0 = GetGenerator("LF0_WITH_VIBRATO");
  // A graph without a vibrato stream falls back to the plain log F0.
  if (log_f0 == nullptr) log_f0 = GetGenerator("LF0");
  Node* continuous = GetGenerator("CONTINUOUS_LF0");
  Node* mgc = GetGenerator("MGC");
  Node* bap = GetGenerator("BAP");
  Node* alpha = GetGenerator("SHIFTED_ALPHA");
  // Every stream but the latent variables is read by the vocoder.
  if (log_f0 == nullptr || continuous == nullptr || mgc == nullptr || bap == nullptr || alpha == nullptr)
    return StatusCode::CODE_LOGIC_ERROR;
  // Both pitch streams go through the same "LF0" change; changing only one would let the two
  // curves given to the vocoder drift apart.
  log_f0 = CreateVocoderParameterChanger(log_f0, "LF0");
  continuous = CreateVocoderParameterChanger(continuous, "LF0");
  auto* vocoder = nodes_.Push(std::make_unique<BasicNeuralVocoder>(
      neural_vocoder_.GetModel(), *log_f0, *continuous, *mgc, *bap, *alpha, GetGenerator("LAT"),
      static_cast<unsigned long>(mgc_width), static_cast<unsigned long>(bap_width),
      static_cast<unsigned long>(latent_width)));
  Releasers(CacheLevel::VOCODER).push_back(vocoder);
  top_ = vocoder;
  // The output width comes from the model's own frame period here, whereas the MLSA chain uses the
  // voice's.
  return FinishOutputStage(configuration, static_cast<std::size_t>(neural_vocoder_.GetModel().GetFramePeriod()),
                           true);
}

// Wraps top_ step by step: fade-out, then the optional equalizer, then, if asked for, volume,
// prefetching and skipping. Each step reads the previous top_, so the order of the statements is
// the order of processing. `width` is the number of values per prefetched frame.
StatusCode DnnSynthesizer::FinishOutputStage(const SynthesisConfiguration& configuration, std::size_t width,
                                             bool shape_and_prefetch) {
  top_ = CreateFadeOutMaker(top_, *timing_generator_, static_cast<std::size_t>(configuration.FADE_OUT_FRAMES));
  if (configuration.EQUALIZATION) top_ = nodes_.Push(std::make_unique<Equalizer>(*top_));
  if (shape_and_prefetch) {
    if (frame_ratio_ == nullptr) return StatusCode::CODE_LOGIC_ERROR;
    top_ = CreateParameterChangerAccordingToStyle(top_, *frame_ratio_, ParameterChangerAccordingToStyle::CHANGE_MULTIPLY,
                                                  voice_.GetVolume(), 0, std::numeric_limits<std::size_t>::max());
    // Volume is applied before this point, so it is already part of the prefetched frames.
    const std::size_t frames = PrefetchFrames(configuration.VOCODER_PREFETCHING_TIME);
    if (frames > 0) {
      Node* skipper = CreateGenerationSkipper(top_, *timing_generator_, analyzer_, configuration, 0.0, "vocoder");
      if (skipper == nullptr) return StatusCode::CODE_INVALID_INPUT_ERROR;
      final_prefetcher_ = CreatePrefetcher(skipper, width, frames, Releasers(CacheLevel::VOCODER), nullptr);
      top_ = final_prefetcher_;
    }
    // A second skipper goes above the prefetcher and is built even when no frames are prefetched;
    // the one inside the branch serves only the prefetcher's own requests.
    Node* skipper = CreateGenerationSkipper(top_, *timing_generator_, analyzer_, configuration, 0.0, "vocoder");
    if (skipper == nullptr) return StatusCode::CODE_INVALID_INPUT_ERROR;
    // CreateGenerationSkipper can hand back its input unchanged. The cast holds only for a newly
    // made skipper, so the comparison has to come first.
    if (skipper != top_) output_skipper_ = static_cast<GenerationSkipper<double>*>(skipper);
    top_ = skipper;
  }
  // Assigned last, so a build that fails in one of the steps above does not publish a partial
  // chain as output.
  output_ = top_;
  return StatusCode::CODE_SUCCESS;
}

std::size_t DnnSynthesizer::GetBapDimensionsForVocoder() const {
  const NeuralVocoderType type = neural_vocoder_.GetType();
  // A neural vocoder that replaces the whole filter chain states its own feature widths, so those
  // take precedence over the excitation type.
  if (type != NeuralVocoderType::NO_USE && type != NeuralVocoderType::EXCITATION_PRENET)
    return detail::NeuralVocoderBapDimensions(neural_vocoder_.GetAcousticFeatures(),
                                              neural_vocoder_.GetAcousticFeatureDimensions());
  if (excitation_type_ != ExcitationType::MLSA_FILTER_BASED_MIXED) return detail::BAND_APERIODICITY_BANDS;
  const std::size_t bap = voice_.GetAcousticFeatureWidth("BAP");
  // BAP0 is added to BAP, or to BAP1 when the voice has no BAP. Widths of 5 for BAP0, 0 for BAP
  // and 25 for BAP1 give 30.
  return voice_.GetAcousticFeatureWidth("BAP0") + (bap != 0 ? bap : voice_.GetAcousticFeatureWidth("BAP1"));
}

}  // namespace dwsinger2
