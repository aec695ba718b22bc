/*
 * Wires a pull chain from labels to decided timing. Label contexts and style codes form the input
 * vector of each phoneme, the network's crossfaded output lands in one full cache, and two readers
 * of that cache feed the state statistics and the phoneme pair to the duration decider. The
 * decided timing is built on the decider, and realignment, when configured, wraps the final node.
 * Nodes refer to one another by reference, so they are made from input to output and dropped
 * together in Clear.
 */
#include "engine/synthesis/neural/dw_dnn_timing_generator.h"

#include "engine/parameters/dw_code_generator.h"
#include "engine/parameters/dw_const_code_generator.h"
#include "engine/parameters/dw_crossfader.h"
#include "engine/parameters/dw_parameter_cache_reader.h"
#include "engine/parameters/dw_parameter_concatenator.h"
#include "engine/parameters/dw_parameter_modifier.h"
#include "engine/parameters/dw_parameter_slicer.h"
#include "engine/parameters/dw_position_controller.h"
#include "engine/parameters/dw_timing_core_finder.h"
#include "engine/parameters/dw_timing_manager.h"
#include "engine/synthesis/neural/dw_dnn_label_converter.h"
#include "engine/synthesis/neural/dw_dnn_parameter_converter.h"
#include "engine/synthesis/neural/dw_dnn_realignment_score.h"
#include "engine/synthesis/neural/dw_dnn_voice.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"

namespace dwsinger2 {

void DnnTimingGenerator::Cache::ReleaseCache() {
  // The group is read through its pointer at call time, so nodes that join after this object was
  // constructed are released too.
  for (IParameterCacheReleaser* member : *group_) member->ReleaseCache();
}

DnnTimingGenerator::DnnTimingGenerator(DnnVoice& voice, const LabelAnalyzer& analyzer,
                                       const IInterpolationRatio& ratio)
    : TimingGeneratorCore("DnnTimingGenerator"), voice_(voice), analyzer_(analyzer), ratio_(ratio) {}

// Caches are released while the nodes they point to still exist, and the group's raw pointers are
// dropped before the graph is forgotten. full_cache_ goes last because readers in the graph refer
// to it.
void DnnTimingGenerator::Clear() {
  ReleaseCache();
  network_group_.clear();
  engine_.Finalize();
  ForgetGraph();
  full_cache_.reset();
}

StatusCode DnnTimingGenerator::CreateStructure(const SynthesisConfiguration& configuration) {
  Clear();
  S_ = voice_.GetNumStates();
  // The timing records count states in 8 bits.
  if (S_ == 0 || S_ > TimingManager::MAX_STATES) return StatusCode::CODE_INVALID_INPUT_ERROR;
  IDnnManager* manager = voice_.GetDnnManager();
  DnnModel* model = manager != nullptr ? manager->GetModel(ModelType::DURNN, AnalysisLanguage::UNKNOWN) : nullptr;
  const DnnLabelCompiler* compiler =
      manager != nullptr ? manager->GetLabelCompiler(ModelType::DURNN, AnalysisLanguage::UNKNOWN) : nullptr;
  // Either pointer can be null, also when the voice has no network manager at all; both are
  // dereferenced below.
  if (model == nullptr || compiler == nullptr) return StatusCode::CODE_INVALID_INPUT_ERROR;
  const StatusCode initialized = engine_.Initialize(*model);
  if (initialized != StatusCode::CODE_SUCCESS) return initialized;
  const std::size_t inputs = model->GetNumInputDimensions();
  const std::size_t outputs = model->GetNumOutputDimensions();
  const std::size_t segment = model->GetSegmentLength();
  // Each phoneme needs S means, S variances and a phoneme pair; the crossfader needs whole blocks.
  if (outputs < 2 * S_ + 2 || segment == 0) return StatusCode::CODE_INVALID_INPUT_ERROR;

  std::size_t width = 0;
  IRandomAccessParameter<double>* input = CreateNetworkInput(*compiler, width);
  // A narrower network input would have its frames written past their end.
  if (inputs < width) return StatusCode::CODE_INVALID_INPUT_ERROR;
  auto* network = Own(std::make_unique<DnnParameterConverter>(engine_, *input, phonemes_, 0, inputs, outputs, 1));
  network->SetName("DURNN");
  auto* crossfader = Own(std::make_unique<Crossfader>(*network, &phonemes_, outputs, segment, 0));
  // The order of joining is the order of release: the crossfader first, then the cache that is
  // filled from it.
  network_group_.push_back(crossfader);
  full_cache_ = std::make_unique<ExclusiveFullParameterCache<double>>(*crossfader, outputs);
  network_group_.push_back(full_cache_.get());

  // Two readers share the one cache, so the network output serves both slices. Only this one is
  // handed the crossfader; the pair reader gets null.
  auto* state_reader = Own(std::make_unique<ParameterCacheReader<double>>(*full_cache_, crossfader));
  auto* state_input = Own(std::make_unique<ParameterSlicer<double>>(*state_reader, outputs));
  // With 5 states, values 0 to 9 of a row are the state statistics and values 10 and 11 the
  // phoneme pair, which is why at least 12 outputs were required above.
  state_input->Set(0, 2 * S_);
  auto* pair_reader = Own(std::make_unique<ParameterCacheReader<double>>(*full_cache_, nullptr));
  auto* phoneme_pair = Own(std::make_unique<ParameterSlicer<double>>(*pair_reader, outputs));
  phoneme_pair->Set(2 * S_, 2);

  IRandomAccessParameter<double>* phoneme_input = phoneme_pair;
  if (configuration.REALIGN_TIMING) {
    TimingTuner* tuner = Own(std::make_unique<TimingTuner>(*phoneme_pair, phonemes_, 0));
    const bool gaps = voice_.GetBasicTimingGaps().empty() || tuner->SetBasicGaps(voice_.GetBasicTimingGaps());
    // The tuner is published only if it accepts both settings; an empty gap list counts as
    // accepted. A refusal does not fail the build, it just leaves tuner_ unset here.
    if (gaps && tuner->SetReproducibility(voice_.GetTimingReproducibility())) tuner_ = tuner;
    // Under realignment the pair feeds the tuner instead, and the decider is built without a
    // phoneme stream. The null also keeps the modifiers below from being applied to it.
    phoneme_input = nullptr;
  }
  IRandomAccessParameter<double>* states = state_input;
  if (configuration.PARAMETER_MODIFICATION) {
    // Modifiers sit between the cache and the decider, so they change the statistics before any
    // frame count is decided, and the cached network output stays unmodified.
    states = Modify(*state_input, voice_.GetDurationModifiers());
    if (phoneme_input != nullptr) phoneme_input = Modify(*phoneme_input, voice_.GetPhonemeDurationModifiers());
  }

  duration_decider_ = Own(std::make_unique<DurationDecider>(*states, ratio_, S_, configuration.ALLOW_SKIPPING_STATE,
                                                           phoneme_input));
  if (!duration_decider_->SetSpeedRatioInVoice(voice_.GetSpeedRatio())) return StatusCode::CODE_LOGIC_ERROR;
  const StatusCode decided = CreateDecidedTiming(configuration);
  if (decided != StatusCode::CODE_SUCCESS) return decided;

  if (configuration.REALIGN_TIMING) {
    auto* scores = Own(std::make_unique<DnnRealignmentScore>(phonemes_, analyzer_));
    // The patterns are checked before final_ is replaced, so a refusal leaves final_ on the timing
    // without realignment.
    if (!scores->SetCorePatterns(voice_.GetRalCorePhonemes())) return StatusCode::CODE_IO_ERROR;
    // The finder reads the previous final node and then takes its place, so this must come after
    // CreateDecidedTiming.
    final_ = Own(std::make_unique<TimingCoreFinder>(*final_, *scores));
  }
  return StatusCode::CODE_SUCCESS;
}

IRandomAccessParameter<double>* DnnTimingGenerator::CreateNetworkInput(const DnnLabelCompiler& compiler,
                                                                       std::size_t& width) {
  // The voice's context vector begins with the frame and state contexts, then the phoneme context.
  const std::size_t begin = voice_.GetFrameContextDimensions() + voice_.GetStateContextDimensions();
  const std::size_t phoneme_width = voice_.GetPhonemeContextDimensions();
  auto* positions = Own(std::make_unique<PositionController<double>>(phonemes_));
  auto* labels = Own(std::make_unique<DnnLabelConverter>(compiler, *positions, phonemes_));
  labels->AddIndexRange(begin, begin + phoneme_width);
  auto* context = Own(std::make_unique<ParameterSlicer<double>>(*labels, begin + phoneme_width));
  context->Set(begin, phoneme_width);

  const std::vector<std::vector<double>>& emotions = voice_.GetDurEmotionCodeList();
  // The first row sets the emotion width for the whole list.
  const std::size_t emotion_width = emotions.empty() ? 0 : emotions.front().size();
  const std::size_t speaker_width = voice_.GetDurSpeakerCode().size();
  width = phoneme_width;
  IRandomAccessParameter<double>* codes = CreateStyleCodes(emotion_width, speaker_width);
  if (codes == nullptr) return context;
  auto* joined = Own(std::make_unique<ParameterConcatenator<double>>());
  joined->PushBackGenerator(context, phoneme_width);
  // The codes follow the phoneme context, and their width must equal what CreateStyleCodes lays
  // out. `width` grows by the same amount, since the caller checks it against the model's input
  // size.
  joined->PushBackGenerator(codes, emotion_width + speaker_width);
  width += emotion_width + speaker_width;
  return joined;
}

IRandomAccessParameter<double>* DnnTimingGenerator::CreateStyleCodes(std::size_t emotion_width,
                                                                     std::size_t speaker_width) {
  if (emotion_width == 0 && speaker_width == 0) return nullptr;
  // The codes are built as a chain in which each generator wraps the one before. With 3 emotion
  // and 2 speaker values, emotions take positions 0 to 2 and the speaker 3 and 4; without emotions
  // the speaker starts at 0.
  IRandomAccessParameter<double>* codes = Own(std::make_unique<PositionController<double>>(phonemes_));
  if (emotion_width > 0) {
    auto* emotions = Own(std::make_unique<CodeGenerator>(phonemes_, ratio_, codes, 0, emotion_width));
    const std::vector<std::vector<double>>& rows = voice_.GetDurEmotionCodeList();
    // A row the generator refuses (longer than the first, or beyond the ratio's sources) stays zero.
    for (std::size_t j = 0; j < rows.size(); ++j) emotions->SetCode(j, rows[j]);
    codes = emotions;
  }
  if (speaker_width > 0)
    codes = Own(std::make_unique<ConstCodeGenerator>(codes, emotion_width, speaker_width, voice_.GetDurSpeakerCode()));
  return codes;
}

IRandomAccessParameter<double>* DnnTimingGenerator::Modify(
    IRandomAccessParameter<double>& stream, const std::vector<const IParameterVectorModifier*>& modifiers) {
  if (modifiers.empty()) return &stream;
  auto* modifier = Own(std::make_unique<ParameterModifier>(stream, phonemes_));
  // Modifiers are pushed in the order of the voice's list. The list holds plain pointers, and this
  // class does not take ownership of them.
  for (const IParameterVectorModifier* m : modifiers) modifier->PushModifier(m);
  return modifier;
}

void DnnTimingGenerator::Close() {
  TimingGeneratorCore::Close();
  ReleaseCache();
}

void DnnTimingGenerator::ReleaseCache() {
  network_cache_.ReleaseCache();
  decided_cache_.ReleaseCache();
}

bool DnnTimingGenerator::SetExtensionType(DurationExtensionType type) {
  // False while no decider has been built. The type is passed to the decider and not kept here, so
  // it has to be given again after a rebuild, which makes a new decider.
  return duration_decider_ != nullptr && duration_decider_->SetExtensionType(type);
}

}  // namespace dwsinger2
