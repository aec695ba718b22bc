// DnnSynthesizer: the feature structures. The first stage cuts the user-editable features (C0, vibrato,
// log F0, huskiness) out of the CNN1 output; the second stage builds the vocoder's streams (alpha, MGC, BAP,
// latent variables) from the CNN2 output and the edited first-stage streams. Every editable stream is
// cached twice, unedited and edited, under fixed names that the editing calls use.
#include <memory>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "engine/parameters/dw_constant_parameter_generator.h"
#include "engine/parameters/dw_first_harmonic_suppressor.h"
#include "engine/parameters/dw_mcep_bap_converter.h"
#include "engine/parameters/dw_mlsa_check.h"
#include "engine/parameters/dw_noise_gate.h"
#include "engine/parameters/dw_parameter_compressor.h"
#include "engine/parameters/dw_parameter_interpolator.h"
#include "engine/parameters/dw_parameter_overwriter.h"
#include "engine/parameters/dw_parameter_prefetcher.h"
#include "engine/parameters/dw_parameter_shifter.h"
#include "engine/parameters/dw_pitch_tuner.h"
#include "engine/parameters/dw_sequence_inverse_interpolator.h"
#include "engine/parameters/dw_spectrum_changer.h"
#include "engine/parameters/dw_tuneless_controller.h"
#include "engine/parameters/dw_vibrato_manager.h"
#include "engine/parameters/dw_vuv_median_filter.h"
#include "engine/synthesis/neural/dw_dnn_model.h"
#include "engine/synthesis/neural/dw_dnn_synthesizer.h"
#include "engine/synthesis/neural/dw_dnn_synthesizer_vocoder_internal.h"
#include "engine/synthesis/neural/dw_dnn_voice.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"

namespace dwsinger2 {

namespace {

using Node = DnnSynthesizer::Node;
using Cache = DnnSynthesizer::Cache;

// MISSING answers a voice whose feature list lacks a stream the structure needs or gives it an
// unusable width. INVALID mostly stands for an absent network, generator or node, and REFUSED for
// a name already taken or patterns not accepted.
constexpr StatusCode OK = StatusCode::CODE_SUCCESS;
constexpr StatusCode MISSING = StatusCode::CODE_IO_ERROR;
constexpr StatusCode INVALID = StatusCode::CODE_INVALID_INPUT_ERROR;
constexpr StatusCode REFUSED = StatusCode::CODE_LOGIC_ERROR;
constexpr double VOICING_THRESHOLD = 0.5;
// Goes to CreateParameterChangerAccordingToStyle as the change type together with the voice's
// shift tables.
constexpr std::size_t TYPE_SHIFT = 1;
constexpr std::size_t BAP_BANDS = detail::BAND_APERIODICITY_BANDS;

// A feature's place in the acoustic-feature vector; empty when the voice does not list it.
struct Feature {
  // The range is half open, so the default 0, 0 is empty. Width subtracts unsigned values and
  // relies on begin not exceeding end.
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t Width() const { return end - begin; }
  bool Exists() const { return begin < end; }
};

// The named feature, else the one a voice may split it into first (`fallback`, when given).
Feature FindFeature(const DnnVoice& voice, const std::string& name, const char* fallback = nullptr) {
  // The pair is compared before the casts, so an answer such as -1, -1 yields an empty Feature and
  // not a huge index.
  const auto [begin, end] = voice.GetBeginAndEndIndexOfAcousticFeature(name);
  if (begin < end) return Feature{static_cast<std::size_t>(begin), static_cast<std::size_t>(end)};
  // The recursion goes one level at most, because the inner call passes no fallback of its own.
  return fallback == nullptr ? Feature{} : FindFeature(voice, fallback);
}

// The unedited stream (its reader) and the edit point and cache of the edited one.
struct EditableStream {
  Node* original = nullptr;
  Node* editor = nullptr;
  Cache* edited = nullptr;
};

// Bounds of an edit point that exists only with forced frame parameters; without them every edit point
// takes the named overwriter's own bounds.
struct ForcedBounds {
  std::vector<double> lower;
  std::vector<double> upper;
  bool forced;
};

// Caches the node as "ORIGINAL_" + name, puts the edit point over its reader and caches that as name.
// False at the first missing node.
bool BuildEditableStream(DnnSynthesizer& s, Node* node, std::size_t width, const std::string& name,
                         DnnSynthesizer::ReleaseList& original, DnnSynthesizer::ReleaseList& modified,
                         const ForcedBounds* bounds, EditableStream& out) {
  // This is where a failed chain shows up: a null node gives a null cache, so the structures can
  // string factories together and test this one result. A name that is already taken looks the
  // same to them. The two caches go to different release lists, so the edited one can be dropped
  // while the unedited one is kept.
  Cache* cache = s.CreateFullParameterCache(node, width, original, "ORIGINAL_" + name);
  out.original = cache == nullptr ? nullptr : s.CreateParameterCacheReader(cache, node, nullptr);
  if (out.original == nullptr) return false;
  // There are three cases. Without bounds there is an overwriter with its own limits; with forced
  // bounds the overwriter gets the limits passed in; with bounds that are not forced there is no
  // edit point, and the edited cache simply takes its values from the unedited reader.
  if (bounds == nullptr) {
    out.editor = s.CreateParameterOverwriter(out.original, name);
  } else if (bounds->forced) {
    out.editor = s.CreateParameterOverwriter(out.original, name, bounds->lower, bounds->upper);
  } else {
    out.editor = out.original;
  }
  out.edited = out.editor == nullptr ? nullptr : s.CreateFullParameterCache(out.editor, width, modified, name);
  return out.edited != nullptr;
}

// A reader over the cache registered under the name: OK, INVALID for a missing cache or reader, REFUSED
// for a taken name.
StatusCode Register(DnnSynthesizer& s, Cache* cache, Node* source, const std::string& name, Node** reader = nullptr) {
  // A cache and a generator may share a name because they are entered through separate maps: "C0"
  // names both the edited cache and this reader over it.
  Node* node = cache == nullptr ? nullptr : s.CreateParameterCacheReader(cache, source, nullptr);
  if (node == nullptr) return INVALID;
  // The reader is handed out before the name is tried, so the caller's pointer is set even when
  // REFUSED comes back. Test the status before using it.
  if (reader != nullptr) *reader = node;
  return s.AddGeneratorToMap(name, *node) ? OK : REFUSED;
}

// Publishes the node itself, without a cache or reader in between. A null node gives INVALID, so
// the result of a whole chain can be passed in unchecked.
StatusCode RegisterNode(DnnSynthesizer& s, Node* node, const std::string& name) {
  if (node == nullptr) return INVALID;
  return s.AddGeneratorToMap(name, *node) ? OK : REFUSED;
}

}  // namespace

// Single nodes.

DnnSynthesizer::Node* DnnSynthesizer::CreateCompressor(Node* node) {
  if (node == nullptr) return nullptr;
  const DnnVoice::Compressor& settings = voice_.GetCompressor();
  if (!settings.IsValid()) return node;
  auto compressor = std::make_unique<ParameterCompressor>(*node);
  // CreateC0Structure passes a stream one value wide, so index 0 covers all of it.
  compressor->Set(0, settings.GetThreshold(), settings.GetShift(), settings.GetRate());
  return nodes_.Push(std::move(compressor));
}

DnnSynthesizer::Node* DnnSynthesizer::CreateNoiseGate(Node* node, ITimingInfoGetter& getter, ReleaseList& releasers) {
  if (node == nullptr) return nullptr;
  // Any other gate type leaves the stream ungated and adds nothing to the release list.
  if (voice_.GetNoiseGateType() != DnnVoice::NoiseGateType::C0_THRESHOLD) return node;
  NoiseGate* gate =
      nodes_.Push(std::make_unique<NoiseGate>(*node, getter, analyzer_, voice_.GetNoiseGateC0Threshold()));
  releasers.push_back(gate);
  return gate;
}

// The voicing flag sits behind the values it belongs to: index 2 of a three-wide vibrato stream,
// index 1 of a two-wide log F0 stream. A filter size of 0 turns the filter off.
DnnSynthesizer::Node* DnnSynthesizer::CreateVuvMedianFilter(Node* node, std::size_t width, std::size_t flag_index,
                                                            std::size_t size, double threshold) {
  if (node == nullptr) return nullptr;
  if (size == 0) return node;
  auto filter = std::make_unique<VuvMedianFilter>(*node, width, flag_index);
  filter->SetVuvThreshold(threshold);
  filter->SetFilterSize(size);
  return nodes_.Push(std::move(filter));
}

// n counts the values without the voicing flag, so callers pass the width less one: three-wide
// vibrato gives 2, two-wide log F0 gives 1. What follows is cached at that smaller width.
DnnSynthesizer::Node* DnnSynthesizer::CreateSequenceInverseInterpolator(Node* node, std::size_t n) {
  if (node == nullptr) return nullptr;
  return nodes_.Push(std::make_unique<SequenceInverseInterpolator<double>>(*node, n));
}

DnnSynthesizer::Node* DnnSynthesizer::CreateTunelessController(Node* log_f0, Node* weight, ITimingInfoGetter& getter,
                                                               const LabelContextExtractor& extractor,
                                                               std::size_t width, std::size_t dimension,
                                                               ReleaseList& releasers) {
  // Both inputs are required here, unlike in CreateAdder, so a missing weight fails the step and
  // does not leave log F0 uncontrolled.
  if (log_f0 == nullptr || weight == nullptr) return nullptr;
  TunelessController* controller =
      nodes_.Push(std::make_unique<TunelessController>(*log_f0, *weight, getter, extractor, width, dimension));
  releasers.push_back(controller);
  return controller;
}

DnnSynthesizer::Node* DnnSynthesizer::CreatePitchTuner(Node* node, ITimingInfoGetter& getter,
                                                       const LabelContextExtractor& extractor, double reproducibility,
                                                       std::size_t dimension) {
  if (node == nullptr) return nullptr;
  // Full reproducibility needs no tuner. For other values the tuner is configured before it is
  // pushed, so a refused value destroys it here and leaves nothing behind in nodes_.
  if (reproducibility == 1.0) return node;
  auto tuner = std::make_unique<PitchTuner>(*node, getter, extractor, dimension);
  if (!tuner->SetReproducibility(reproducibility)) return nullptr;
  return nodes_.Push(std::move(tuner));
}

DnnSynthesizer::Node* DnnSynthesizer::CreateAlphaGenerator(double value) {
  return nodes_.Push(std::make_unique<ConstantParameterGenerator<double>>(std::vector<double>{value}));
}

DnnSynthesizer::Node* DnnSynthesizer::CreateParameterInterpolator(const IInterpolationRatio& ratio,
                                                                  const std::vector<Node*>& nodes) {
  // Nodes and ratio entries are paired by position, so their counts must agree. An empty list is
  // refused as well, which is how a voice with no emotions fails in CreateAlphaStructure.
  if (nodes.empty() || nodes.size() != ratio.Size()) return nullptr;
  // Each input is checked before the interpolator is built, so a failed branch fails the mix and
  // cannot shift the pairing of nodes and weights.
  for (Node* node : nodes) {
    if (node == nullptr) return nullptr;
  }
  auto interpolator = std::make_unique<ParameterInterpolator>(ratio);
  for (Node* node : nodes) interpolator->PushBackGenerator(node);
  return nodes_.Push(std::move(interpolator));
}

// All three inputs are required. Whether the voice's suppression settings are valid is not tested
// here; CreateMgcStructure asks that before calling.
DnnSynthesizer::Node* DnnSynthesizer::CreateFirstHarmonicSuppressor(Node* mgc, Node* log_f0, Node* alpha) {
  if (mgc == nullptr || log_f0 == nullptr || alpha == nullptr) return nullptr;
  const DnnVoice::FirstHarmonicSuppression& settings = voice_.GetFirstHarmonicSuppression();
  auto suppressor = std::make_unique<FirstHarmonicSuppressor>(*mgc, *log_f0, *alpha, GetDimensions("MGC"),
                                                              voice_.GetSamplingFrequency());
  suppressor->SetSuppressionFactor(settings.GetFactor());
  suppressor->SetThreshold(settings.GetThreshold());
  suppressor->SetMargin(settings.GetMargin());
  return nodes_.Push(std::move(suppressor));
}

DnnSynthesizer::Node* DnnSynthesizer::CreateSpectrumChanger(Node* node, std::size_t steps, bool log_scale,
                                                            double averaging_rate) {
  if (node == nullptr) return nullptr;
  // Both settings must be neutral before the node can be left out; 0 steps with another averaging
  // rate still needs it.
  if (steps == 0 && averaging_rate == 1.0) return node;
  return nodes_.Push(std::make_unique<SpectrumChanger>(*node, GetDimensions("MGC"), voice_.GetSamplingFrequency(),
                                                       steps, log_scale, averaging_rate));
}

DnnSynthesizer::Node* DnnSynthesizer::CreateMlsaCheck(Node* node) {
  if (node == nullptr) return nullptr;
  const std::vector<double>& alphas = voice_.GetAlpha();
  // The check works with one fixed value, the mean of the voice's alphas, and not with the edited
  // alpha stream: 0.4 and 0.6 give 0.5. An empty list gives 0.0 and so avoids dividing by zero.
  // The 0.0 start value keeps the sum in double.
  const double alpha =
      alphas.empty() ? 0.0 : std::accumulate(alphas.begin(), alphas.end(), 0.0) / static_cast<double>(alphas.size());
  return nodes_.Push(std::make_unique<MlsaCheck>(*node, GetDimensions("MGC"), alpha));
}

DnnSynthesizer::Node* DnnSynthesizer::CreateMcepBapConverter(Node* node, std::size_t order) {
  if (node == nullptr) return nullptr;
  // An order of 0 means there is nothing to convert. CreateBapStructure passes the full
  // coefficient count, which is BAP0 plus the remaining ones.
  if (order == 0) return node;
  return nodes_.Push(std::make_unique<McepBapConverter>(*node, McepBapConverter::LOGISTIC, order, 0));
}

DnnSynthesizer::Node* DnnSynthesizer::CreateBapShifter(Node* bap, Node* husky, std::size_t begin, std::size_t end) {
  if (bap == nullptr) return nullptr;
  // Without a huskiness stream the aperiodicity passes through unshifted; that is not treated as a
  // failure.
  if (husky == nullptr) return bap;
  auto shifter = std::make_unique<BapParameterShifter>(*bap, *husky);
  // The band range comes from the voice and may be refused, in which case the shifter is dropped
  // before it reaches nodes_.
  if (!shifter->SetBeginAndEndIndex(begin, end)) return nullptr;
  // The limits hold the shifted bands within [0, 1] however strong the huskiness edit is.
  shifter->lower_limit = 0.0;
  shifter->upper_limit = 1.0;
  return nodes_.Push(std::move(shifter));
}

// First stage.

StatusCode DnnSynthesizer::CreateC0Structure(const SynthesisConfiguration&) {
  const DnnModel* cnn1 = GetNetwork(CNN1, AnalysisLanguage::UNKNOWN);
  // The timing generator is dereferenced for the noise gate below, so it has to exist before the
  // chain is started.
  if (cnn1 == nullptr || !timing_generator_) return INVALID;
  const Feature mgc = FindFeature(voice_, "MGC", "MGC0");
  Node* node = CreateParameterCacheReader(cnn1_cache_, nullptr, nullptr);
  // C0 is the first value of MGC or the whole of MGC0, so one value from begin serves both
  // layouts.
  node = CreateParameterSlicer(node, cnn1->GetNumOutputDimensions(), mgc.begin, 1);
  node = CreateCompressor(node);
  // The gate comes after the compressor, so its threshold is compared with compressed values. It
  // also comes before the edit point, so an edit of C0 is not gated.
  node = CreateNoiseGate(node, *timing_generator_, Releasers(CacheLevel::ORIGINAL_ACOUSTIC_FEATURE));
  node = CreateGlobalParameterChanger(node, "C0");
  EditableStream c0;
  if (!BuildEditableStream(*this, node, 1, "C0", Releasers(CacheLevel::ORIGINAL_ACOUSTIC_FEATURE),
                           Releasers(CacheLevel::MODIFIED_ACOUSTIC_FEATURE), nullptr, c0)) {
    return INVALID;
  }
  // CreateMgcStructure later fetches this reader by the name "C0", so this structure has to be
  // built first.
  return Register(*this, c0.edited, c0.editor, "C0");
}

StatusCode DnnSynthesizer::CreateVibratoStructure(const SynthesisConfiguration&) {
  const Feature vib = FindFeature(voice_, "VIB");
  // Vibrato is optional. Returning OK with no generator registered is what tells
  // CreateLogF0Structure to leave out the vibrato manager, so this method must run before that
  // one.
  if (!vib.Exists()) return OK;
  const DnnModel* cnn1 = GetNetwork(CNN1, AnalysisLanguage::UNKNOWN);
  if (cnn1 == nullptr) return INVALID;
  const std::size_t width = vib.Width();
  Node* node = CreateParameterCacheReader(cnn1_cache_, nullptr, nullptr);
  node = CreateParameterSlicer(node, cnn1->GetNumOutputDimensions(), vib.begin, width);
  // Three values mean two vibrato parameters and a voicing flag at index 2. A two-wide stream has
  // no flag to filter.
  if (width == 3) node = CreateVuvMedianFilter(node, 3, 2, voice_.GetVibVuvMajorityFilterSize(), VOICING_THRESHOLD);
  node = CreateGlobalParameterChanger(node, "VIB");
  // Registered at this point because the flag is still part of the stream; the next step takes it
  // out.
  StatusCode status = RegisterNode(*this, node, "ORIGINAL_VIB_WITH_VUV");
  if (!(status == OK)) return status;
  // With a width of 3 this leaves the 2 values that the edit point and both caches expect. A
  // two-wide stream already fits.
  if (width > 2) node = CreateSequenceInverseInterpolator(node, width - 1);
  EditableStream stream;
  if (!BuildEditableStream(*this, node, 2, "VIB", Releasers(CacheLevel::ORIGINAL_ACOUSTIC_FEATURE),
                           Releasers(CacheLevel::MODIFIED_ACOUSTIC_FEATURE), nullptr, stream)) {
    return INVALID;
  }
  // BuildEditableStream names the unedited cache but not its reader, so the reader is published
  // here under the same name.
  status = RegisterNode(*this, stream.original, "ORIGINAL_VIB");
  if (!(status == OK)) return status;
  return Register(*this, stream.edited, stream.editor, "VIB");
}

StatusCode DnnSynthesizer::CreateLogF0Structure(const SynthesisConfiguration& configuration) {
  const Feature lf0 = FindFeature(voice_, "LF0");
  if (!lf0.Exists()) return MISSING;
  const DnnModel* cnn1 = GetNetwork(CNN1, AnalysisLanguage::UNKNOWN);
  // This repeats the two conditions under which frame_ratio_ is dereferenced below. Anything added
  // there that uses the ratio has to be added here too.
  const bool styled = !voice_.GetLf0Shift().empty() || (lf0.Width() >= 2 && !voice_.GetVuvShift().empty());
  if (cnn1 == nullptr || !timing_generator_ || (styled && !frame_ratio_)) return INVALID;
  ITimingInfoGetter& timing = *timing_generator_;
  ReleaseList& original = Releasers(CacheLevel::ORIGINAL_ACOUSTIC_FEATURE);
  ReleaseList& modified = Releasers(CacheLevel::MODIFIED_ACOUSTIC_FEATURE);
  const std::size_t width = lf0.Width();
  Node* node = CreateParameterCacheReader(cnn1_cache_, nullptr, nullptr);
  node = CreateParameterSlicer(node, cnn1->GetNumOutputDimensions(), lf0.begin, width);
  // The flag is filtered before any style shift, so the filter sees the network's own voicing
  // values.
  if (width == 2) node = CreateVuvMedianFilter(node, 2, 1, voice_.GetLf0VuvMajorityFilterSize(), VOICING_THRESHOLD);
  if (!voice_.GetLf0Shift().empty()) {
    node = CreateParameterChangerAccordingToStyle(node, *frame_ratio_, TYPE_SHIFT, voice_.GetLf0Shift(), 0, 1);
  }
  // Dimension 1 is the voicing flag, so this shift moves values across the voicing threshold and
  // leaves log F0, dimension 0, alone.
  if (width >= 2 && !voice_.GetVuvShift().empty()) {
    node = CreateParameterChangerAccordingToStyle(node, *frame_ratio_, TYPE_SHIFT, voice_.GetVuvShift(), 1, 2);
  }
  const LabelContextExtractor& tone = configuration.tone_extractor;
  // Pitch tuning depends on the tone labels. Without a valid extractor no PITCH_TUNE streams
  // exist, and log F0 goes straight to the global change.
  if (tone.IsValid()) {
    const ForcedBounds bounds{{-1.0}, {1.0}, configuration.FORCED_FRAME_PARAMETERS};
    EditableStream stream;
    if (!BuildEditableStream(*this, CreateTuneShift(), 1, "PITCH_TUNE", original, modified, &bounds, stream)) {
      return INVALID;
    }
    StatusCode status = RegisterNode(*this, stream.original, "ORIGINAL_PITCH_TUNE");
    Node* tune = nullptr;
    // The tune reader is set only when this registration is reached; a failure before or during it
    // returns before tune is used.
    if (status == OK) status = Register(*this, stream.edited, stream.editor, "PITCH_TUNE", &tune);
    if (!(status == OK)) return status;
    if (voice_.GetTune() != 0.0) {
      // User values in [-1, 1] land in [MIN_TUNE, MAX_TUNE], 0 landing on TUNE.
      tune = CreateParameterScaleChanger(tune, voice_.GetTune() - voice_.GetMinTune(),
                                         voice_.GetMaxTune() - voice_.GetTune());
      if (tune == nullptr) return INVALID;
      // The scaled edit is still centred on 0, and adding TUNE moves it into place. With MIN_TUNE
      // -0.2, TUNE 0.1 and MAX_TUNE 0.3 the factors are 0.3 and 0.2: an edit of -1 becomes -0.3 +
      // 0.1 = -0.2, 0 becomes 0.1, and 1 becomes 0.2 + 0.1 = 0.3.
      auto shifter = std::make_unique<ParameterShifter<double>>(*tune);
      shifter->SetChange(0, voice_.GetTune());
      tune = nodes_.Push(std::move(shifter));
    }
    node = CreateTunelessController(node, tune, timing, tone, width, 0, modified);
    node = CreatePitchTuner(node, timing, tone, voice_.GetPitchReproducibility(), 0);
  }
  node = CreateGlobalParameterChanger(node, "LF0");
  // A null from any log F0 step above is caught here, before the member cache is built from the
  // node.
  if (node == nullptr) return INVALID;
  if (width >= 2) {
    // The stream is cached with its flag first, because the inverse interpolation that follows
    // reduces it to the single log F0 value that is edited.
    original_lf0_with_vuv_cache_ = CreateFullParameterCache(node, width, original, "ORIGINAL_LF0_WITH_VUV");
    node = CreateParameterCacheReader(original_lf0_with_vuv_cache_, node, nullptr);
    node = CreateSequenceInverseInterpolator(node, width - 1);
  }
  EditableStream stream;
  if (!BuildEditableStream(*this, node, 1, "LF0", original, modified, nullptr, stream)) return INVALID;
  Node* edited = nullptr;
  StatusCode status = Register(*this, stream.edited, stream.editor, "LF0", &edited);
  if (!(status == OK)) return status;
  node = edited;
  // The lookup finds a generator only if CreateVibratoStructure registered one. Without it the
  // edited log F0 goes on unchanged.
  if (Node* vibrato = GetGenerator("VIB")) {
    // The quotient is the length of a frame in seconds: a period of 240 at 48000 Hz gives 0.005.
    // The casts keep it from being an integer division, which would give 0.
    auto manager = std::make_unique<VibratoManager>(
        *edited, *vibrato, timing, analyzer_,
        static_cast<double>(voice_.GetFramePeriod()) / static_cast<double>(voice_.GetSamplingFrequency()));
    // The patterns are set while the manager is still held locally, so a refusal destroys it and
    // leaves no entry in nodes_ or the release list.
    PackageGenerator& packages = manager->GetPackageGenerator();
    if (!packages.SetPatternsToDivide(configuration.VIBRATO_PATTERNS_TO_DIVIDE) ||
        !packages.SetPatternsNotToDivide(configuration.VIBRATO_PATTERNS_NOT_TO_DIVIDE)) {
      return REFUSED;
    }
    VibratoManager* kept = nodes_.Push(std::move(manager));
    modified.push_back(kept);
    node = kept;
  }
  // This cache is built with or without vibrato, so the first harmonic suppressor can read it
  // without knowing whether the voice has a VIB stream.
  lf0_with_vibrato_cache_ = CreateFullParameterCache(node, 1, modified, "LF0_WITH_VIBRATO");
  return Register(*this, lf0_with_vibrato_cache_, node, "LF0_WITH_VIBRATO");
}

StatusCode DnnSynthesizer::CreateHuskyStructure(const SynthesisConfiguration& configuration) {
  const Feature bap = FindFeature(voice_, "BAP", "BAP1");
  if (!bap.Exists()) return MISSING;
  const Feature bap0 = FindFeature(voice_, "BAP0");
  Node* node = nullptr;
  // Without a separate BAP0 the voice must give all bands directly. Huskiness is then not taken
  // from a network output but starts from the stream CreateHuskyShift makes.
  if (!bap0.Exists()) {
    if (bap.Width() != BAP_BANDS) return MISSING;
    node = CreateHuskyShift();
  } else if (bap0.Width() == 1) {
    const DnnModel* cnn1 = GetNetwork(CNN1, AnalysisLanguage::UNKNOWN);
    if (cnn1 == nullptr || (!voice_.GetHuskyShift().empty() && !frame_ratio_)) return INVALID;
    node = CreateParameterCacheReader(cnn1_cache_, nullptr, nullptr);
    node = CreateParameterSlicer(node, cnn1->GetNumOutputDimensions(), bap0.begin, 1);
    // CreateBapStructure negates the stream again, so an unedited, unshifted BAP0 of 0.3 becomes a
    // huskiness of -0.3 and returns to the vocoder side as 0.3. The two sign changes have to stay
    // paired.
    node = CreateScaleConverter(node, -1.0, 0, 1);  // huskiness is -BAP0
    if (!voice_.GetHuskyShift().empty()) node = CreateStyleParameterShifter(node, *frame_ratio_, voice_.GetHuskyShift(), 0);
    node = CreateGlobalParameterChanger(node, "HUSKY");
  } else {
    return INVALID;
  }
  // The limits take effect only when frame parameters are forced; otherwise huskiness has no edit
  // point.
  const ForcedBounds bounds{{-20.0}, {20.0}, configuration.FORCED_FRAME_PARAMETERS};
  EditableStream stream;
  if (!BuildEditableStream(*this, node, 1, "HUSKY", Releasers(CacheLevel::ORIGINAL_ACOUSTIC_FEATURE),
                           Releasers(CacheLevel::MODIFIED_ACOUSTIC_FEATURE), &bounds, stream)) {
    return INVALID;
  }
  return Register(*this, stream.edited, stream.editor, "HUSKY");
}

// Second stage.

StatusCode DnnSynthesizer::CreateAlphaStructure(const SynthesisConfiguration& configuration) {
  if (!frame_ratio_) return INVALID;
  const std::size_t emotions = voice_.GetNumEmotions();
  const std::vector<double>& alpha = voice_.GetAlpha();
  const std::vector<double>& lowest = voice_.GetMinAlpha();
  const std::vector<double>& highest = voice_.GetMaxAlpha();
  // The three lists are indexed by emotion below. Longer lists are accepted and their extra
  // entries ignored.
  if (alpha.size() < emotions || lowest.size() < emotions || highest.size() < emotions) return INVALID;
  const ForcedBounds bounds{{-1.0}, {1.0}, configuration.FORCED_FRAME_PARAMETERS};
  EditableStream stream;
  if (!BuildEditableStream(*this, CreateAlphaShift(), 1, "ALPHA", Releasers(CacheLevel::ORIGINAL_ACOUSTIC_FEATURE),
                           Releasers(CacheLevel::MODIFIED_ACOUSTIC_FEATURE), &bounds, stream)) {
    return INVALID;
  }
  // Each emotion maps the user's edit in [-1, 1] onto [MIN_ALPHA, MAX_ALPHA], 0 landing on its ALPHA.
  std::vector<Node*> per_emotion;
  for (std::size_t i = 0; i < emotions; ++i) {
    // The readers share one edited cache; the first alone also receives the node that feeds it.
    Node* edit = CreateParameterCacheReader(stream.edited, i == 0 ? stream.editor : nullptr, nullptr);
    // With ALPHA 0.5, MIN_ALPHA 0.4 and MAX_ALPHA 0.7 the factors are 0.1 and 0.2, so edits of -1,
    // 0 and 1 end at 0.4, 0.5 and 0.7 once the constant is added.
    edit = CreateParameterScaleChanger(edit, alpha[i] - lowest[i], highest[i] - alpha[i]);
    // The null test cannot be left to CreateAdder, which would take a null second input as nothing
    // to add and return the bare constant, losing the edit without an error.
    per_emotion.push_back(edit == nullptr ? nullptr : CreateAdder(CreateAlphaGenerator(alpha[i]), edit));
  }
  // The mix follows the per-frame emotion ratio, whose size must equal the number of emotions.
  // Otherwise the node is null, the cache is null, and Register reports INVALID.
  Node* node = CreateParameterInterpolator(*frame_ratio_, per_emotion);
  shifted_alpha_cache_ = CreateFullParameterCache(node, 1, Releasers(CacheLevel::MODIFIED_ACOUSTIC_FEATURE),
                                                  "SHIFTED_ALPHA");
  return Register(*this, shifted_alpha_cache_, node, "SHIFTED_ALPHA");
}

// Uses the results of earlier structures: the "C0" generator and, when first harmonic suppression
// is on, the LF0_WITH_VIBRATO and SHIFTED_ALPHA caches. Those structures have to be built before
// this one.
StatusCode DnnSynthesizer::CreateMgcStructure(const SynthesisConfiguration& configuration) {
  Feature c0 = FindFeature(voice_, "MGC");
  Feature rest;
  if (c0.Exists()) {
    // The rest must be cut off before c0.end is shortened in the next line, since it needs the old
    // end. An MGC of width 1 leaves the rest empty and is answered with MISSING below.
    rest = Feature{c0.begin + 1, c0.end};
    c0.end = c0.begin + 1;
  } else {
    c0 = FindFeature(voice_, "MGC0");
    rest = FindFeature(voice_, "MGC1");
  }
  const DnnModel* cnn1 = GetNetwork(CNN1, AnalysisLanguage::UNKNOWN);
  const DnnModel* cnn2 = GetNetwork(CNN2, AnalysisLanguage::UNKNOWN);
  if (c0.Width() != 1 || !rest.Exists()) return MISSING;
  // Feature positions count the CNN1 outputs first and the CNN2 outputs after them. With 5 CNN1
  // outputs and MGC at [4, 54), C0 is output 4 of CNN1 and the rest starts at 5, which is output 0
  // of CNN2. A smaller begin would wrap around in the unsigned subtraction below.
  if (cnn1 == nullptr || cnn2 == nullptr || !frame_ratio_ || rest.begin < cnn1->GetNumOutputDimensions()) {
    return INVALID;
  }
  const std::size_t width = rest.Width();
  // This reader receives top_ as its source, while the BAP and LAT readers of the same cache pass
  // null.
  Node* node = CreateParameterCacheReader(cnn2_cache_, top_, nullptr);
  node = CreateParameterSlicer(node, cnn2->GetNumOutputDimensions(), rest.begin - cnn1->GetNumOutputDimensions(),
                               width);
  if (!voice_.GetMgcMultiply().empty()) node = CreateStyleParameterMultiplier(node, *frame_ratio_, voice_.GetMgcMultiply(), 0);
  if (!voice_.GetMgcShift().empty()) node = CreateStyleParameterShifter(node, *frame_ratio_, voice_.GetMgcShift(), 0);
  // The edited C0 takes the place of the network's.
  node = CreateParameterConcatenator({GetGenerator("C0"), node}, {1, width});
  if (voice_.GetFirstHarmonicSuppression().IsValid()) {
    node = CreateFirstHarmonicSuppressor(
        node, CreateParameterCacheReader(lf0_with_vibrato_cache_, GetGenerator("LF0_WITH_VIBRATO"), nullptr),
        CreateParameterCacheReader(shifted_alpha_cache_, nullptr, nullptr));
  }
  // Follows the suppressor, so the spectrum change applies to the already suppressed spectrum.
  node = CreateSpectrumChanger(node, configuration.SPECTRUM_CHANGER_NUM_STEPS,
                               configuration.SPECTRUM_CHANGER_LOG_SCALE_STEP_FLAG,
                               configuration.SPECTRUM_CHANGER_AVERAGING_RATE);
  if (use_given_excitation_) {
    node = CreateMlsaCheck(node);
    const std::size_t frames = PrefetchFrames(configuration.EXCITATION_PREFETCHING_TIME);
    // The length is tested here because CreatePrefetcher answers null for 0 frames, which would
    // replace a good stream. The prefetched width is C0 plus the rest.
    if (frames > 0 && node != nullptr) {
      node = CreatePrefetcher(node, width + 1, frames, Releasers(CacheLevel::VOCODER), nullptr);
    }
  }
  return RegisterNode(*this, node, "MGC");
}

StatusCode DnnSynthesizer::CreateBapStructure(const SynthesisConfiguration&) {
  const Feature bap = FindFeature(voice_, "BAP", "BAP1");
  if (!bap.Exists()) return MISSING;
  const Feature bap0 = FindFeature(voice_, "BAP0");
  // These are the same layout rules as in CreateHuskyStructure: either all bands without BAP0, or
  // a one-wide BAP0 with the remaining coefficients in BAP1 or BAP.
  if (!bap0.Exists() && bap.Width() != BAP_BANDS) return MISSING;
  if (bap0.Exists() && bap0.Width() != 1) return INVALID;
  const DnnModel* cnn1 = GetNetwork(CNN1, AnalysisLanguage::UNKNOWN);
  const DnnModel* cnn2 = GetNetwork(CNN2, AnalysisLanguage::UNKNOWN);
  // BAP must lie wholly in the CNN2 part of the feature vector, or the offset below would wrap
  // around.
  if (cnn1 == nullptr || cnn2 == nullptr || bap.begin < cnn1->GetNumOutputDimensions()) return INVALID;
  Node* node = CreateParameterCacheReader(cnn2_cache_, nullptr, nullptr);
  node = CreateParameterSlicer(node, cnn2->GetNumOutputDimensions(), bap.begin - cnn1->GetNumOutputDimensions(),
                               bap.Width());
  // Needs CreateHuskyStructure to have run. The minus sign turns huskiness back into the direction
  // of BAP0, so greater huskiness lowers the value.
  Node* husky = GetGenerator("HUSKY");
  Node* negated = husky == nullptr ? nullptr : CreateScaleConverter(husky, -1.0, 0, 1);
  if (!bap0.Exists()) {
    node = CreateBapShifter(node, negated, voice_.GetBapShiftBeginIndex(), voice_.GetBapShiftEndIndex());
  } else {
    // The edited huskiness takes the place of BAP0 at the front. The joined coefficients are
    // converted to bands only if the vocoder expects bands; otherwise they go on as they are.
    node = CreateParameterConcatenator({negated, node}, {1, bap.Width()});
    if (GetBapDimensionsForVocoder() == BAP_BANDS) node = CreateMcepBapConverter(node, bap.Width() + 1);
  }
  // With a failed chain ruled out here, a null prefetcher below can only mean that there are 0
  // frames to prefetch.
  if (node == nullptr) return INVALID;
  // One second ahead; a voice without a frame period gets no prefetcher, and its vocoder refuses it.
  const std::size_t frames = PrefetchFrames(1.0);
  ParameterPrefetcher<double>* prefetcher = CreatePrefetcher(node, GetBapDimensionsForVocoder(), frames,
                                                             Releasers(CacheLevel::MODIFIED_ACOUSTIC_FEATURE), nullptr);
  // Falls back to the plain node when no prefetcher was made. The cast gives both branches of the
  // conditional the same pointer type.
  return RegisterNode(*this, prefetcher == nullptr ? node : static_cast<Node*>(prefetcher), "BAP");
}

StatusCode DnnSynthesizer::CreateLatentVariableStructure(const SynthesisConfiguration&) {
  const Feature lat = FindFeature(voice_, "LAT");
  // Latent variables are optional: a voice without them gets OK and no "LAT" generator, so users
  // of that name must expect to find none.
  if (!lat.Exists()) return OK;
  const DnnModel* cnn1 = GetNetwork(CNN1, AnalysisLanguage::UNKNOWN);
  const DnnModel* cnn2 = GetNetwork(CNN2, AnalysisLanguage::UNKNOWN);
  if (cnn1 == nullptr || cnn2 == nullptr || lat.begin < cnn1->GetNumOutputDimensions()) return INVALID;
  Node* node = CreateParameterCacheReader(cnn2_cache_, nullptr, nullptr);
  node = CreateParameterSlicer(node, cnn2->GetNumOutputDimensions(), lat.begin - cnn1->GetNumOutputDimensions(),
                               lat.Width());
  // The slice is published directly. It has no edit point and no cache of its own beyond the CNN2
  // cache it reads.
  return RegisterNode(*this, node, "LAT");
}

}  // namespace dwsinger2
