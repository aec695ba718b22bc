/*
 * Builds the graph of generators that derives timing from the duration models of the loaded
 * voices. CreateStructure is the entry point: for each kind of model, CreateModelStructure chains
 * a converter and an optional modifier per voice, an interpolator across the voices of a module
 * and a selector across languages. The state and phoneme durations feed the duration decider,
 * while the realignment models feed the tuner and the last timing stage. The setters at the end
 * act on nodes of this graph, so they return false until it has been built.
 */
#include "engine/parameters/dw_hmm_timing_generator.h"

#include <utility>

#include "engine/parameters/dw_converter_from_pdf_to_parameter.h"
#include "engine/parameters/dw_hmm_parameter_interpolator.h"
#include "engine/parameters/dw_language_selector.h"
#include "engine/parameters/dw_parameter_modifier.h"
#include "engine/parameters/dw_timing_core_finder.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"

namespace dwsinger2 {

const HmmModel& HmmTimingGenerator::ModelOf(const HmmDuration& duration, ModelKind kind) {
  switch (kind) {
    case ModelKind::STATE_DURATION: return duration.GetStateModel();
    case ModelKind::PHONEME_DURATION: return duration.GetPhonemeModel();
    case ModelKind::REALIGNMENT_C: return duration.GetRealignmentCModel();
    // This case leaves the switch for the return below it, so every path returns a model.
    case ModelKind::REALIGNMENT_S: break;
  }
  return duration.GetRealignmentSModel();
}

HmmTimingGenerator::HmmTimingGenerator(const HmmVoiceSetManager& voices, const LabelAnalyzer& analyzer,
                                       const IInterpolationRatio& ratio)
    : TimingGeneratorCore("HmmTimingGenerator"), voices_(voices), analyzer_(analyzer), ratio_(ratio) {}

void HmmTimingGenerator::Clear() {
  while (!converters_.empty()) converters_.pop_back();
  ForgetGraph();
}

StatusCode HmmTimingGenerator::CreateStructure(const SynthesisConfiguration& configuration) {
  // This check precedes Clear, so a call without modules leaves an earlier graph in place; later
  // failures do not.
  if (voices_.GetNumModules() == 0) return StatusCode::CODE_INVALID_INPUT_ERROR;
  Clear();
  const HmmVoiceSet& first_set = voices_.GetLanguageModule(0)->GetVoiceSet();
  if (first_set.GetNumVoices() == 0) return StatusCode::CODE_INVALID_INPUT_ERROR;
  // The state count of the first voice in the first module is used for all modules and voices.
  S_ = first_set.GetVoice(0)->GetGlobalOptions().number_of_states;
  if (S_ == 0) return StatusCode::CODE_INVALID_INPUT_ERROR;
  const bool unbiased = configuration.UNBIASED_INTERPOLATION_RATIO_FOR_TIMING;
  const bool modification = configuration.PARAMETER_MODIFICATION;
  const bool skipping = configuration.ALLOW_SKIPPING_STATE;

  // State durations are mandatory. The phoneme durations below may be null, and are then handed to
  // the decider as null.
  IRandomAccessParameter<double>* states = CreateModelStructure(ModelKind::STATE_DURATION, modification, unbiased);
  if (states == nullptr) return StatusCode::CODE_INVALID_INPUT_ERROR;
  IRandomAccessParameter<double>* phoneme_durations =
      CreateModelStructure(ModelKind::PHONEME_DURATION, modification, unbiased);

  if (configuration.REALIGN_TIMING) {
    // Realignment models are built without modifiers, and a missing one just omits its stage
    // instead of failing the call.
    IRandomAccessParameter<double>* realignment = CreateModelStructure(ModelKind::REALIGNMENT_S, false, unbiased);
    if (realignment != nullptr) tuner_ = Own(std::make_unique<TimingTuner>(*realignment, phonemes_, 0));
  }
  duration_decider_ = Own(std::make_unique<DurationDecider>(*states, ratio_, S_, skipping, phoneme_durations));
  const StatusCode decided = CreateDecidedTiming(configuration);
  if (decided != StatusCode::CODE_SUCCESS) return decided;

  if (configuration.REALIGN_TIMING) {
    IRandomAccessParameter<double>* scores = CreateModelStructure(ModelKind::REALIGNMENT_C, false, unbiased);
    // The finder wraps the current final_ and then replaces it, so it has to come after
    // CreateDecidedTiming.
    if (scores != nullptr) final_ = Own(std::make_unique<TimingCoreFinder>(*final_, *scores));
  }
  return StatusCode::CODE_SUCCESS;
}

IRandomAccessParameter<double>* HmmTimingGenerator::CreateModelStructure(ModelKind kind, bool modification,
                                                                          bool unbiased) {
  const std::size_t modules = voices_.GetNumModules();
  // A selector is needed only for several modules; with one module its stream is returned
  // directly.
  LanguageSelector* selector = modules > 1 ? Own(std::make_unique<LanguageSelector>(phonemes_)) : nullptr;
  IRandomAccessParameter<double>* single = nullptr;
  for (std::size_t m = 0; m < modules; ++m) {
    const HmmVoiceSetManager::LanguageModule* module = voices_.GetLanguageModule(m);
    if (module == nullptr) return nullptr;
    const HmmVoiceSet& set = module->GetVoiceSet();
    std::vector<IRandomAccessParameter<double>*> streams;
    bool any = false;
    for (std::size_t v = 0; v < set.GetNumVoices(); ++v) {
      const HmmDuration& duration = set.GetVoice(v)->GetDuration();
      const HmmModel& model = ModelOf(duration, kind);
      if (model.GetNumPdfs() == 0) {
        // The null keeps the list in voice order and lets the mixing check below notice the gap.
        streams.push_back(nullptr);
        continue;
      }
      IRandomAccessParameter<double>* stream = Own(std::make_unique<ConverterFromPdfToParameter>(
          model, phonemes_, model.GetVectorLength(), model.GetNumWindows(), model.IsMsd()));
      // Only the two duration kinds have modifiers; realignment kinds get null here.
      const HmmVoiceModifiers* modifiers = kind == ModelKind::STATE_DURATION     ? &duration.GetModifiers()
                                           : kind == ModelKind::PHONEME_DURATION ? &duration.GetPhonemeModifiers()
                                                                                 : nullptr;
      if (modification && modifiers != nullptr && !modifiers->empty()) {
        ParameterModifier* modifier = Own(std::make_unique<ParameterModifier>(*stream, phonemes_));
        for (const auto& m : *modifiers) modifier->PushModifier(m.get());
        stream = modifier;
      }
      streams.push_back(stream);
      any = true;
    }
    // This also catches a set without voices, so front() below has an element to return.
    if (!any) return nullptr;
    IRandomAccessParameter<double>* module_stream = streams.front();
    // A single voice skips the interpolator, and with it the ratio and its size check.
    if (streams.size() > 1) {
      // A set in which only some voices carry the model cannot be mixed.
      for (IRandomAccessParameter<double>* stream : streams)
        if (stream == nullptr) return nullptr;
      module_stream = CreateParameterInterpolator(module->GetLanguage(), streams, unbiased);
      if (module_stream == nullptr) return nullptr;
    }
    if (selector == nullptr) {
      single = module_stream;
    } else if (!selector->AddLanguageModule(module->GetLanguage(), module_stream)) {
      return nullptr;
    }
  }
  return selector != nullptr ? selector : single;
}

IRandomAccessParameter<double>* HmmTimingGenerator::CreateParameterInterpolator(
    AnalysisLanguage language, const std::vector<IRandomAccessParameter<double>*>& streams, bool unbiased) {
  const HmmVoiceSetManager::LanguageModule* module = voices_.FindLanguageModule(language);
  if (module == nullptr) return nullptr;
  const IInterpolationRatio* ratio = &ratio_;
  std::size_t count = streams.size();
  // With a matrix, the module's weights are derived from the common ratio, and its row count
  // replaces the stream count in the size check. For a ratio of size 3, a module with 2 streams is
  // refused without a matrix but passes with one of 3 rows.
  if (!module->GetRatioMatrix().empty()) {
    auto converter = std::make_unique<InterpolationRatioConverter>(ratio_);
    if (!converter->Set(module->GetRatioMatrix())) return nullptr;
    count = module->GetRatioMatrix().size();
    ratio = converter.get();
    // The interpolator keeps a reference to the ratio, so the converter must live on in
    // converters_. Moving the pointer does not move the object, so the address taken above stays
    // valid.
    converters_.push_back(std::move(converter));
  }
  if (count != ratio_.Size()) return nullptr;
  HmmParameterInterpolator* interpolator =
      Own(std::make_unique<HmmParameterInterpolator>(*ratio, phonemes_, unbiased));
  // The push order decides which weight column belongs to which stream, so it has to follow the
  // voice order.
  for (IRandomAccessParameter<double>* stream : streams) interpolator->PushBackGenerator(stream);
  return interpolator;
}

bool HmmTimingGenerator::SetBasicGaps(const std::vector<std::string>& gaps) {
  // The tuner exists only if timing realignment is configured and its model was found; otherwise
  // the gaps are refused.
  return tuner_ != nullptr && tuner_->SetBasicGaps(gaps);
}

bool HmmTimingGenerator::SetTimingReproducibility(double reproducibility) {
  return tuner_ != nullptr && tuner_->SetReproducibility(reproducibility);
}

bool HmmTimingGenerator::SetSpeedRatioInVoice(const std::vector<double>& ratios) {
  return duration_decider_ != nullptr && duration_decider_->SetSpeedRatioInVoice(ratios);
}

}  // namespace dwsinger2
