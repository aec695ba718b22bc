// DnnSynthesizer: the network chain. Context networks turn label features into a language-independent
// vector, FFNN maps it to state-level features, and CNN1 and CNN2 run on frame vectors assembled from the
// previous stage, the voice's code vectors and the score.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/parameters/dw_code_generator.h"
#include "engine/parameters/dw_const_code_generator.h"
#include "engine/parameters/dw_crossfader.h"
#include "engine/parameters/dw_exclusive_partial_parameter_cache.h"
#include "engine/parameters/dw_label_log_f0_generator.h"
#include "engine/parameters/dw_language_selector.h"
#include "engine/parameters/dw_parameter_concatenator.h"
#include "engine/parameters/dw_parameter_slicer.h"
#include "engine/synthesis/neural/dw_dnn_label_converter.h"
#include "engine/synthesis/neural/dw_dnn_model.h"
#include "engine/synthesis/neural/dw_dnn_parameter_converter.h"
#include "engine/synthesis/neural/dw_dnn_synthesizer.h"
#include "engine/synthesis/neural/dw_dnn_voice.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"

namespace dwsinger2 {

namespace {

// The crossfade between neighbouring CNN segments, in frames.
constexpr std::size_t CNN_OVERLAP = 200;
// The FFNN segments of missing states a fill takes along on each side of what it is asked for.
constexpr std::size_t FFNN_LEAD_SEGMENTS = 2;

}  // namespace

// Returns null both for a voice without a network manager and for a network the manager does not
// have, so callers need a single test. For the common context network null means "leave it out";
// elsewhere in the chain it fails the build.
const DnnModel* DnnSynthesizer::GetNetwork(ModelType type, AnalysisLanguage language) const {
  const IDnnManager* models = voice_.GetDnnManager();
  return models == nullptr ? nullptr : models->GetModel(type, language);
}

// Works like GetNetwork, with null covering both a missing manager and a missing compiler.
const DnnLabelCompiler* DnnSynthesizer::GetCompiler(ModelType type, AnalysisLanguage language) const {
  const IDnnManager* models = voice_.GetDnnManager();
  return models == nullptr ? nullptr : models->GetLabelCompiler(type, language);
}

// The compiler's dimensions are laid out as frame, state, then phoneme context, and this converter
// takes the last two. With 3 frame, 2 state and 4 phoneme dimensions the ranges are 3 to 5 and 5
// to 9, ends excluded. The frame part is left to CreateFrameContextConverter, because it changes
// within a state.
DnnSynthesizer::Node* DnnSynthesizer::CreateStateAndPhonemeContextConverter(Node* node, ITimingInfoGetter& getter,
                                                                            const DnnLabelCompiler& compiler) {
  if (node == nullptr) return nullptr;
  auto converter = std::make_unique<DnnLabelConverter>(compiler, *node, getter);
  // Label converters and engines share the synthesizer's one pool, which is passed by address.
  converter->SetPool(&pieces_pool_);
  const std::size_t frame = voice_.GetFrameContextDimensions();
  const std::size_t state = voice_.GetStateContextDimensions();
  const std::size_t phoneme = voice_.GetPhonemeContextDimensions();
  if (state > 0) converter->AddIndexRange(frame, frame + state);
  if (phoneme > 0) converter->AddIndexRange(frame + state, frame + state + phoneme);
  return nodes_.Push(std::move(converter));
}

// Counterpart of the state and phoneme converter: it takes the leading range of the same layout,
// so with 3 frame dimensions it covers 0 to 3, end excluded.
DnnSynthesizer::Node* DnnSynthesizer::CreateFrameContextConverter(Node* node, ITimingInfoGetter& getter,
                                                                  const DnnLabelCompiler& compiler) {
  if (node == nullptr) return nullptr;
  // Without a frame context there is nothing to write; a converter without index ranges would write every
  // dimension of the compiler over the frame.
  const std::size_t frame = voice_.GetFrameContextDimensions();
  // Returning the node itself keeps the chain unbroken; null would read as a failure to the next
  // builder.
  if (frame == 0) return node;
  auto converter = std::make_unique<DnnLabelConverter>(compiler, *node, getter);
  converter->SetPool(&pieces_pool_);
  converter->AddIndexRange(0, frame);
  return nodes_.Push(std::move(converter));
}

// Wraps an engine as a node that reads its input from the given node. The multiple is 1 for the
// networks that run on states and the voice's minimum frame count for the CNNs; a zero multiple is
// refused, so a voice that reports zero minimum frames fails to build. The engine itself belongs
// to the engine manager and is merely referenced here.
DnnSynthesizer::Node* DnnSynthesizer::CreateDnnParameterConverter(Node* node, ITimingInfoGetter& getter,
                                                                  DnnEngine& engine, std::size_t skip,
                                                                  std::size_t inputs, std::size_t outputs,
                                                                  std::size_t multiple, const char* name) {
  if (node == nullptr || multiple == 0) return nullptr;
  engine.SetPool(&pieces_pool_);
  auto converter = std::make_unique<DnnParameterConverter>(engine, *node, getter, skip, inputs, outputs, multiple);
  if (name != nullptr) converter->SetName(name);
  return nodes_.Push(std::move(converter));
}

// Languages and nodes are parallel lists: entry i of one belongs to entry i of the other, hence
// the size check.
DnnSynthesizer::Node* DnnSynthesizer::CreateLanguageSelector(ITimingInfoGetter& getter,
                                                             const std::vector<AnalysisLanguage>& languages,
                                                             const std::vector<Node*>& nodes) {
  if (languages.empty() || languages.size() != nodes.size()) return nullptr;
  auto selector = std::make_unique<LanguageSelector>(getter);
  for (std::size_t i = 0; i < languages.size(); ++i) {
    // A refused module drops the half-built selector, but the language nodes already pushed stay
    // owned by the synthesizer.
    if (!selector->AddLanguageModule(languages[i], nodes[i])) return nullptr;
  }
  return nodes_.Push(std::move(selector));
}

// The order of the nodes fixes the order of their values in the joined vector, and each width says
// how many values its node contributes. The inputs are checked before anything is built, so a null
// from an earlier builder can be passed in and comes out as null.
DnnSynthesizer::Node* DnnSynthesizer::CreateParameterConcatenator(const std::vector<Node*>& nodes,
                                                                  const std::vector<std::size_t>& widths) {
  if (nodes.empty() || nodes.size() != widths.size()) return nullptr;
  for (Node* node : nodes) {
    if (node == nullptr) return nullptr;
  }
  auto concatenator = std::make_unique<ParameterConcatenator<double>>();
  for (std::size_t i = 0; i < nodes.size(); ++i) concatenator->PushBackGenerator(nodes[i], widths[i]);
  return nodes_.Push(std::move(concatenator));
}

// The width is that of the whole source vector; begin and length pick the part to pass on. Nothing
// here checks that the part lies within the width, so the caller must.
DnnSynthesizer::Node* DnnSynthesizer::CreateParameterSlicer(Node* node, std::size_t width, std::size_t begin,
                                                            std::size_t length) {
  if (node == nullptr) return nullptr;
  auto slicer = std::make_unique<ParameterSlicer<double>>(*node, width);
  slicer->Set(begin, length);
  return nodes_.Push(std::move(slicer));
}

// The segment is the length without the overlap, so callers pass the network's segment length
// minus the overlap. The list chosen by the caller decides at which cache level the crossfader is
// released.
DnnSynthesizer::Node* DnnSynthesizer::CreateCrossfader(Node* node, ITimingInfoGetter& getter, std::size_t width,
                                                       std::size_t segment, std::size_t overlap,
                                                       ReleaseList& releasers) {
  if (node == nullptr) return nullptr;
  Crossfader* crossfader = nodes_.Push(std::make_unique<Crossfader>(*node, &getter, width, segment, overlap));
  // The list holds a plain pointer, which stays valid because the node list owns the crossfader.
  releasers.push_back(crossfader);
  return crossfader;
}

// The speaker code is the last global block, after log F0, timbre and emotion: with 1, 4 and 8
// dimensions for those it starts at index 13. It is constant over time, so no timing is needed.
DnnSynthesizer::Node* DnnSynthesizer::CreateSpeakerContextGenerator(Node* node) {
  if (node == nullptr) return nullptr;
  const std::size_t dimensions = voice_.GetSpeakerContextDimensions();
  if (dimensions == 0) return node;
  std::vector<double> code = voice_.GetSpeakerCode();
  if (code.size() > dimensions) return nullptr;
  // A short code is padded with zeros to fill its block: 10 values in 16 dimensions get six zeros.
  // A longer one was refused above, since cutting it would change the code unnoticed.
  code.resize(dimensions, 0.0);
  const std::size_t first = voice_.GetLf0ContextDimensions() + voice_.GetTimbreContextDimensions() +
                            voice_.GetEmotionContextDimensions();
  return nodes_.Push(std::make_unique<ConstCodeGenerator>(node, first, dimensions, code));
}

// Writes the emotion block, which starts behind log F0 and timbre, as a mix of the voice's emotion
// codes weighted by the per-frame ratio.
DnnSynthesizer::Node* DnnSynthesizer::CreateEmotionContextGenerator(Node* node, ITimingInfoGetter& getter) {
  if (node == nullptr) return nullptr;
  const std::size_t dimensions = voice_.GetEmotionContextDimensions();
  if (dimensions == 0) return node;
  // The ratio must exist before the chain is built. A voice without emotion dimensions has already
  // returned and can do without it.
  if (!frame_ratio_) return nullptr;
  const std::size_t first = voice_.GetLf0ContextDimensions() + voice_.GetTimbreContextDimensions();
  auto generator = std::make_unique<CodeGenerator>(getter, *frame_ratio_, node, first, dimensions);
  const auto& codes = voice_.GetEmotionCodeList();
  // The list position serves as the code's index, so the order of the voice's list must match the
  // order of the weights in the ratio.
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (!generator->SetCode(i, codes[i])) return nullptr;
  }
  return nodes_.Push(std::move(generator));
}

// Writes the timbre block right behind log F0. The weights come from the global timbre ratio, so
// unlike the emotion block it does not depend on the frame ratio having been made.
DnnSynthesizer::Node* DnnSynthesizer::CreateTimbreContextGenerator(Node* node, ITimingInfoGetter& getter) {
  if (node == nullptr) return nullptr;
  const std::size_t dimensions = voice_.GetTimbreContextDimensions();
  if (dimensions == 0) return node;
  auto generator = std::make_unique<CodeGenerator>(getter, global_timbre_ratio_, node,
                                                   voice_.GetLf0ContextDimensions(), dimensions);
  const auto& codes = voice_.GetTimbreCodeList();
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (!generator->SetCode(i, codes[i])) return nullptr;
  }
  return nodes_.Push(std::move(generator));
}

// The score's log F0 sits at index 0, in front of the other global blocks, whose offsets all start
// from its width.
DnnSynthesizer::Node* DnnSynthesizer::CreateScoreLogF0Generator(Node* node, ITimingInfoGetter& getter,
                                                                const LabelContextExtractor& extractor) {
  if (node == nullptr) return nullptr;
  switch (voice_.GetLf0ContextDimensions()) {
    case 0:
      return node;
    case 1:
      return nodes_.Push(std::make_unique<LabelLogF0Generator>(*node, getter, extractor, 0));
    // One value is all the generator writes, so a voice asking for more fails the build instead of
    // getting dimensions nobody fills.
    default:
      return nullptr;
  }
}

// For voices without languages the label features themselves become the top of the chain. They
// come from the FFNN's compiler because the FFNN reads them directly.
StatusCode DnnSynthesizer::CreateLabelFeatures() {
  const DnnLabelCompiler* compiler = GetCompiler(FFNN, AnalysisLanguage::UNKNOWN);
  if (compiler == nullptr) return StatusCode::CODE_INVALID_INPUT_ERROR;
  top_ = CreateStateAndPhonemeContextConverter(CreatePositionController(pdf_timing_), pdf_timing_, *compiler);
  return top_ == nullptr ? StatusCode::CODE_INVALID_INPUT_ERROR : StatusCode::CODE_SUCCESS;
}

// Sets top_ to the language-independent vector that CreateFfnnAndCnn1 reads next. The engines must
// already be in the engine manager, as a missing one fails the build.
StatusCode DnnSynthesizer::CreateContextNetworks() {
  const std::vector<AnalysisLanguage>& languages = voice_.GetLanguages();
  if (languages.empty()) return CreateLabelFeatures();
  // One network of the given kind over its own position controller and label features.
  const auto network = [this](ModelType type, AnalysisLanguage language) -> Node* {
    const DnnLabelCompiler* compiler = GetCompiler(type, language);
    const DnnModel* model = GetNetwork(type, language);
    DnnEngine* engine = engines_.GetEngine(type, language);
    if (compiler == nullptr || model == nullptr || engine == nullptr) return nullptr;
    Node* features = CreateStateAndPhonemeContextConverter(CreatePositionController(pdf_timing_), pdf_timing_,
                                                           *compiler);
    return CreateDnnParameterConverter(features, pdf_timing_, *engine, 0, model->GetNumInputDimensions(),
                                       model->GetNumOutputDimensions(), 1, GetModelStr(type, language).c_str());
  };
  std::vector<Node*> networks;
  // Each listed language needs its own network; a single missing one fails the whole build.
  for (AnalysisLanguage language : languages) {
    Node* converter = network(UNIQUE_CTXNN, language);
    if (converter == nullptr) return StatusCode::CODE_INVALID_INPUT_ERROR;
    networks.push_back(converter);
  }
  top_ = CreateLanguageSelector(pdf_timing_, languages, networks);
  if (top_ == nullptr) return StatusCode::CODE_INVALID_INPUT_ERROR;
  const DnnModel* common = GetNetwork(COMMON_CTXNN, AnalysisLanguage::UNKNOWN);
  // The common network is optional: without its model the selector stays on top. Once the model
  // exists, a missing engine or compiler is an error.
  if (common == nullptr) return StatusCode::CODE_SUCCESS;
  Node* common_network = network(COMMON_CTXNN, AnalysisLanguage::UNKNOWN);
  const DnnModel* first = GetNetwork(UNIQUE_CTXNN, languages.front());
  if (common_network == nullptr || first == nullptr) return StatusCode::CODE_INVALID_INPUT_ERROR;
  // The selector's width is taken from the first language's network, so the language networks must
  // all have the same output width. With 128 outputs there and 64 from the common network, the
  // joined vector has 192 values.
  top_ = CreateParameterConcatenator({top_, common_network},
                                     {first->GetNumOutputDimensions(), common->GetNumOutputDimensions()});
  return top_ == nullptr ? StatusCode::CODE_INVALID_INPUT_ERROR : StatusCode::CODE_SUCCESS;
}

// Builds the frame vector from the inside out, each step wrapping the one before. The finished
// layout is log F0, timbre, emotion, speaker, frame context, then state-level features. With
// global blocks of 1, 4, 8 and 16 dimensions and 3 frame dimensions, the frame context starts at
// 29 and the state-level features at 32.
DnnSynthesizer::Node* DnnSynthesizer::CreateFrameInput(Node* node, const DnnLabelCompiler& compiler,
                                                       const SynthesisConfiguration& configuration, bool timbre) {
  // Both callers check the timing generator for null before they come here.
  ITimingInfoGetter& timing = *timing_generator_;
  const std::size_t global = voice_.GetLf0ContextDimensions() + voice_.GetTimbreContextDimensions() +
                             voice_.GetEmotionContextDimensions() + voice_.GetSpeakerContextDimensions();
  // Upstream of the outer controller sees the frame from the global context on: the frame context first,
  // then, past the inner controller, the aligned state-level features.
  node = CreateParameterAligner(node, timing, voice_.GetNumStates(), 0);
  node = CreateParameterAccessController(node, voice_.GetFrameContextDimensions());
  // This converter writes from index 0, so it has to sit between the two controllers: the outer
  // one moves its output behind the global context, the inner one keeps the state-level features
  // clear of it.
  node = CreateFrameContextConverter(node, timing, compiler);
  node = CreateParameterAccessController(node, global);
  node = CreateSpeakerContextGenerator(node);
  node = CreateEmotionContextGenerator(node, timing);
  // Without timbre the block still counts in the global width, so later blocks keep their offsets
  // and the vector its size; this chain just writes no code there.
  if (timbre) node = CreateTimbreContextGenerator(node, timing);
  return CreateScoreLogF0Generator(node, timing, configuration.tone_extractor);
}

// Extends the chain from top_ through the FFNN and its state-level cache to the frame input, CNN1
// and the crossfader. It must follow the context networks, and needs the timing generator. It
// leaves ffnn_cache_ behind for CreateCnn2, which reads the same states again.
StatusCode DnnSynthesizer::CreateFfnnAndCnn1(const SynthesisConfiguration& configuration) {
  const DnnModel* ffnn = GetNetwork(FFNN, AnalysisLanguage::UNKNOWN);
  const DnnModel* cnn1 = GetNetwork(CNN1, AnalysisLanguage::UNKNOWN);
  DnnEngine* ffnn_engine = engines_.GetEngine(FFNN, AnalysisLanguage::UNKNOWN);
  DnnEngine* cnn1_engine = engines_.GetEngine(CNN1, AnalysisLanguage::UNKNOWN);
  const DnnLabelCompiler* compiler = GetCompiler(CNN1, AnalysisLanguage::UNKNOWN);
  // A segment must be longer than the crossfade, or the crossfader's block would wrap or be empty.
  if (ffnn == nullptr || cnn1 == nullptr || ffnn_engine == nullptr || cnn1_engine == nullptr ||
      compiler == nullptr || !timing_generator_ || cnn1->GetSegmentLength() <= CNN_OVERLAP) {
    return StatusCode::CODE_INVALID_INPUT_ERROR;
  }
  // Without languages top_ carries label features whose ranges begin after the frame context, so
  // the FFNN must skip that many values, for example 3. Context network output has no such gap.
  const std::size_t skip = voice_.GetLanguages().empty() ? voice_.GetFrameContextDimensions() : 0;
  Node* network = CreateDnnParameterConverter(top_, pdf_timing_, *ffnn_engine, skip, ffnn->GetNumInputDimensions(),
                                              ffnn->GetNumOutputDimensions(), 1, "FFNN");
  ffnn_cache_ = CreatePartialParameterCache(network, ffnn->GetNumOutputDimensions(),
                                            Releasers(CacheLevel::CONVERTED_LANGUAGE_FEATURE), "");
  if (ffnn_cache_ == nullptr) return StatusCode::CODE_INVALID_INPUT_ERROR;
  // The network runs on whole segments, each state on its own: the states that fill out a segment are kept.
  // After a seek the CNN inputs around the play head ask for states in several reads, those before the first read
  // among them: a fill amid missing states takes along two segments of them before and after it, so that they run
  // side by side instead of in fills of their own, one after another.
  if (ffnn->IsSegmentable()) {
    // The cast is unchecked: it relies on CreatePartialParameterCache making this very type, and
    // must change along with it.
    auto* cache = static_cast<ExclusivePartialParameterCache<double>*>(ffnn_cache_);
    cache->SetFillMultiple(ffnn->GetSegmentLength());
    // With segments of 64 states a fill works in multiples of 64 and its lead is 128 states.
    cache->SetFillLead(FFNN_LEAD_SEGMENTS * ffnn->GetSegmentLength());
  }
  Node* node = CreateFrameInput(CreateParameterCacheReader(ffnn_cache_, network, nullptr), *compiler, configuration,
                                true);
  ITimingInfoGetter& timing = *timing_generator_;
  const std::size_t outputs = cnn1->GetNumOutputDimensions();
  node = CreateDnnParameterConverter(node, timing, *cnn1_engine, 0, cnn1->GetNumInputDimensions(), outputs,
                                     voice_.GetCnnMinFrames(), "CNN1");
  ReleaseList& generated = Releasers(CacheLevel::GENERATED_ACOUSTIC_FEATURE);
  // A segment of 1000 frames gives the crossfader 800 and 200, which add up to one full network
  // segment. The length check above keeps this unsigned subtraction above zero.
  top_ = CreateCrossfader(node, timing, outputs, cnn1->GetSegmentLength() - CNN_OVERLAP, CNN_OVERLAP, generated);
  // The cache sits beside the chain: top_ remains the crossfader, and CNN2 is built on that. Both
  // use the same release list, so a stale crossfade is not left behind when the cached frames are
  // released.
  cnn1_cache_ = top_ == nullptr ? nullptr : CreatePartialParameterCache(top_, outputs, generated, "");
  return cnn1_cache_ == nullptr ? StatusCode::CODE_INVALID_INPUT_ERROR : StatusCode::CODE_SUCCESS;
}

// Feeds CNN2 with CNN1's output, after the user's edits, joined to a second frame input without
// timbre. It must follow CreateFfnnAndCnn1, which sets both top_ and ffnn_cache_.
StatusCode DnnSynthesizer::CreateCnn2(const SynthesisConfiguration& configuration) {
  const DnnModel* cnn1 = GetNetwork(CNN1, AnalysisLanguage::UNKNOWN);
  const DnnModel* cnn2 = GetNetwork(CNN2, AnalysisLanguage::UNKNOWN);
  DnnEngine* engine = engines_.GetEngine(CNN2, AnalysisLanguage::UNKNOWN);
  const DnnLabelCompiler* compiler = GetCompiler(FFNN, AnalysisLanguage::UNKNOWN);
  if (cnn1 == nullptr || cnn2 == nullptr || engine == nullptr || compiler == nullptr || !timing_generator_ ||
      ffnn_cache_ == nullptr || cnn2->GetSegmentLength() <= CNN_OVERLAP) {
    return StatusCode::CODE_INVALID_INPUT_ERROR;
  }
  Node* edited = CreateEditableParameterGenerator(top_);
  Node* frame = CreateFrameInput(CreateParameterCacheReader(ffnn_cache_, nullptr, nullptr), *compiler, configuration,
                                 false);
  // The frame part has the layout and width of CNN1's input, hence CNN1's input size as its width.
  // With 60 outputs and 300 inputs in CNN1, the joined vector has 360 values, which CNN2's input
  // size has to match.
  Node* node = CreateParameterConcatenator({edited, frame},
                                           {cnn1->GetNumOutputDimensions(), cnn1->GetNumInputDimensions()});
  ITimingInfoGetter& timing = *timing_generator_;
  const std::size_t outputs = cnn2->GetNumOutputDimensions();
  node = CreateDnnParameterConverter(node, timing, *engine, 0, cnn2->GetNumInputDimensions(), outputs,
                                     voice_.GetCnnMinFrames(), "CNN2");
  // Once an editable input has been edited, CNN2's results depend on the edits and must go when
  // those change; otherwise they live as long as CNN1's. The level is picked while building, so a
  // later change of the flag does not move nodes already registered.
  ReleaseList& release = Releasers(voice_.IsInputEditableParameterTypeEdited() ? CacheLevel::MODIFIED_ACOUSTIC_FEATURE
                                                                               : CacheLevel::GENERATED_ACOUSTIC_FEATURE);
  node = CreateCrossfader(node, timing, outputs, cnn2->GetSegmentLength() - CNN_OVERLAP, CNN_OVERLAP, release);
  cnn2_cache_ = node == nullptr ? nullptr : CreatePartialParameterCache(node, outputs, release, "");
  if (cnn2_cache_ == nullptr) return StatusCode::CODE_INVALID_INPUT_ERROR;
  // Moved on only after the cache exists, so on failure top_ still points to CNN1's crossfader.
  top_ = node;
  return StatusCode::CODE_SUCCESS;
}

}  // namespace dwsinger2
