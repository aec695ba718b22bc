// The synthesizer's single-node factories, caches, cache readers and prefetchers. Each hands what it
// makes to the node list (caches to the cache list) before returning it.
#include <memory>
#include <string>
#include <vector>

#include "engine/parameters/dw_exclusive_full_parameter_cache.h"
#include "engine/parameters/dw_exclusive_partial_parameter_cache.h"
#include "engine/parameters/dw_generation_skipper.h"
#include "engine/parameters/dw_package_generator.h"
#include "engine/parameters/dw_parameter_access_controller.h"
#include "engine/parameters/dw_parameter_adder.h"
#include "engine/parameters/dw_parameter_cache_reader.h"
#include "engine/parameters/dw_parameter_changer_according_to_style.h"
#include "engine/parameters/dw_parameter_negative_positive_scale_changer.h"
#include "engine/parameters/dw_parameter_pad.h"
#include "engine/parameters/dw_parameter_prefetcher.h"
#include "engine/parameters/dw_parameter_scale_converter.h"
#include "engine/parameters/dw_parameter_time_shifter.h"
#include "engine/parameters/dw_pdf_parameter_aligner.h"
#include "engine/parameters/dw_pdf_parameter_aligner_with_long_phoneme_smoother.h"
#include "engine/parameters/dw_position_controller.h"
#include "engine/parameters/dw_sequence_interpolator.h"
#include "engine/synthesis/neural/dw_dnn_synthesizer.h"
#include "engine/synthesis/neural/dw_dnn_voice.h"
#include "engine/synthesis/neural/dw_style_parameter_multiplier.h"
#include "engine/synthesis/neural/dw_style_parameter_shifter.h"
#include "engine/synthesis/vocoder/dw_fade_out_maker.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"

namespace dwsinger2 {

// Null input gives null output here and in the other wrapping factories, so callers can chain
// several calls and test the last result. A failed shift lookup also gives null, while a shift of
// 0 returns the input itself without adding a node.
DnnSynthesizer::Node* DnnSynthesizer::CreateTimeShifter(Node* node) {
  if (node == nullptr) return nullptr;
  std::size_t shift = 0;
  if (!GetTimeShift(voice_, shift)) return nullptr;
  if (shift == 0) return node;
  auto* shifter = nodes_.Push(std::make_unique<ParameterTimeShifter>(*node));
  shifter->SetShift(shift);
  return shifter;
}

DnnSynthesizer::Node* DnnSynthesizer::CreateGenerationSkipper(Node* node, ITimingInfoGetter& getter,
                                                              const LabelAnalyzer& analyzer,
                                                              const SynthesisConfiguration& configuration,
                                                              double value, const std::string&) {
  if (node == nullptr) return nullptr;
  // The voice's own patterns win over the configured ones. When both are empty nothing is skipped
  // and the input passes through.
  const std::string& patterns = voice_.GetSkippingPatterns().empty() ? configuration.GENERATION_SKIPPING_PATTERNS
                                                                      : voice_.GetSkippingPatterns();
  if (patterns.empty()) return node;
  auto* skipper = nodes_.Push(std::make_unique<GenerationSkipper<double>>(
      *node, getter, analyzer, value, static_cast<std::size_t>(voice_.GetNumStates())));
  // The skipper already belongs to nodes_ at this point. Refused patterns therefore give the
  // caller null but leave the unused node in the list until the list itself is released.
  return skipper->SetSkippingPatterns(patterns) ? skipper : nullptr;
}

DnnSynthesizer::Node* DnnSynthesizer::CreateParameterAligner(Node* node, ITimingInfoGetter& getter,
                                                             std::size_t states, std::size_t) {
  if (node == nullptr) return nullptr;
  return nodes_.Push(std::make_unique<PdfParameterAligner<double>>(*node, getter, states));
}

DnnSynthesizer::Node* DnnSynthesizer::CreateParameterAlignerWithLongPhonemeSmoother(
    Node* node, ITimingInfoGetter& getter, std::size_t states, std::size_t n,
    const SynthesisConfiguration& configuration) {
  if (node == nullptr) return nullptr;
  // The smoothing range starts at dimension 0 and spans n dimensions, the whole stream when n is
  // its width. The index of -1 goes with the not-MSD patterns set below.
  PdfParameterAlignerWithLongPhonemeSmoother::SmoothingInfo smoothing;
  smoothing.begin_dimension = 0;
  smoothing.dimension_count = n;
  smoothing.msd_weight_index = -1;
  auto* aligner = nodes_.Push(
      std::make_unique<PdfParameterAlignerWithLongPhonemeSmoother>(*node, getter, states, analyzer_, smoothing));
  aligner->min_long_state_frames = static_cast<std::size_t>(configuration.LONG_PHONEME_SMOOTHING_NUM_FRAMES);
  // A refused pattern string fails the whole step instead of returning an aligner that runs
  // without its patterns.
  return aligner->SetPatternsForNotMsdStream(configuration.LONG_PHONEME_SMOOTHING_PATTERNS_FOR_NOT_MSD_STREAM)
             ? aligner
             : nullptr;
}

DnnSynthesizer::Node* DnnSynthesizer::CreateParameterAccessController(Node* node, std::size_t begin) {
  if (node == nullptr) return nullptr;
  return nodes_.Push(std::make_unique<ParameterAccessController<double>>(*node, begin));
}

// This node is a source driven by the timing getter alone, so there is no input to test for null.
DnnSynthesizer::Node* DnnSynthesizer::CreatePositionController(ITimingInfoGetter& getter) {
  return nodes_.Push(std::make_unique<PositionController<double>>(getter));
}

DnnSynthesizer::Node* DnnSynthesizer::CreateFadeOutMaker(Node* node, ITimingInfoGetter& getter, std::size_t frames) {
  if (node == nullptr) return nullptr;
  // A fade of 0 frames needs no node, so the input is returned as it is.
  if (frames == 0) return node;
  return nodes_.Push(std::make_unique<FadeOutMaker>(*node, getter, static_cast<unsigned long>(frames)));
}

DnnSynthesizer::Node* DnnSynthesizer::CreateParameterChangerAccordingToStyle(Node* node,
                                                                             const InterpolationRatio& ratio,
                                                                             std::size_t type,
                                                                             const std::vector<double>& values,
                                                                             std::size_t begin, std::size_t end) {
  if (node == nullptr) return nullptr;
  // No change type, an empty dimension range or no values all mean nothing to change, and the
  // input is returned. The range is half open: CreateLogF0Structure passes 0, 1 for log F0 and 1,
  // 2 for the voicing flag.
  if (type == ParameterChangerAccordingToStyle::CHANGE_NONE || begin >= end || values.empty()) return node;
  auto* changer = nodes_.Push(std::make_unique<ParameterChangerAccordingToStyle>(*node, ratio));
  changer->SetChangeValue(type, values, begin, end);
  return changer;
}

DnnSynthesizer::Node* DnnSynthesizer::CreateStyleParameterMultiplier(Node* node, const InterpolationRatio& ratio,
                                                                     const std::vector<std::vector<double>>& table,
                                                                     std::size_t begin) {
  if (node == nullptr) return nullptr;
  // An empty table means the voice sets no multipliers, which is not an error, so the input passes
  // through.
  if (table.empty()) return node;
  return nodes_.Push(std::make_unique<StyleParameterMultiplier>(*node, ratio, table, begin));
}

DnnSynthesizer::Node* DnnSynthesizer::CreateStyleParameterShifter(Node* node, const InterpolationRatio& ratio,
                                                                  const std::vector<std::vector<double>>& table,
                                                                  std::size_t begin) {
  if (node == nullptr) return nullptr;
  if (table.empty()) return node;
  return nodes_.Push(std::make_unique<StyleParameterShifter>(*node, ratio, table, begin));
}

// Negative and positive values get separate factors, which lets an edit in [-1, 1] reach limits
// that lie at unequal distances from its centre. Unlike CreateScaleConverter, this adds a node
// even when both factors are 1.
DnnSynthesizer::Node* DnnSynthesizer::CreateParameterScaleChanger(Node* node, double negative, double positive) {
  if (node == nullptr) return nullptr;
  auto* changer = nodes_.Push(std::make_unique<ParameterNegativePositiveScaleChanger>(*node));
  changer->SetScale(negative, positive);
  return changer;
}

DnnSynthesizer::Node* DnnSynthesizer::CreateScaleConverter(Node* node, double scale, std::size_t begin,
                                                           std::size_t end) {
  if (node == nullptr) return nullptr;
  // The exact comparison is enough to skip the identity case; a factor that is merely close to 1
  // still gets a converter.
  if (scale == 1.0) return node;
  auto* converter = nodes_.Push(std::make_unique<ParameterScaleConverter>(*node));
  // The factor is set one dimension at a time over [begin, end), so dimensions outside that range
  // get no change from here.
  for (std::size_t d = begin; d < end; ++d) converter->SetChange(d, scale);
  return converter;
}

// The two inputs are not treated alike. A null a is a failure, but a null b means there is nothing
// to add and a is returned. A caller that cannot do without b has to test it first, as
// CreateAlphaStructure does, or a failed branch would vanish from the sum unnoticed.
DnnSynthesizer::Node* DnnSynthesizer::CreateAdder(Node* a, Node* b) {
  if (a == nullptr) return nullptr;
  if (b == nullptr) return a;
  auto* adder = nodes_.Push(std::make_unique<ParameterAdder>());
  adder->PushBackGenerator(a);
  adder->PushBackGenerator(b);
  return adder;
}

// As in CreateAdder, the second input is optional: without it the first is returned unpadded.
DnnSynthesizer::Node* DnnSynthesizer::CreateParameterPad(Node* node, Node* other) {
  if (node == nullptr) return nullptr;
  if (other == nullptr) return node;
  return nodes_.Push(std::make_unique<ParameterPad>(*node, *other));
}

DnnSynthesizer::Node* DnnSynthesizer::CreatePackageGenerator(Node* node, ITimingInfoGetter& getter,
                                                             const LabelAnalyzer& analyzer, std::size_t n,
                                                             const std::string& to_divide,
                                                             const std::string& not_to_divide,
                                                             ReleaseList& releasers) {
  if (node == nullptr) return nullptr;
  auto* generator = nodes_.Push(std::make_unique<PackageGenerator>(*node, getter, analyzer, n, true));
  // An empty string skips the setter and leaves the generator with what it was constructed with.
  // Both lists must be accepted before the generator joins the releasers, so a refused one stays
  // in nodes_ but is not on the release list.
  if (!to_divide.empty() && !generator->SetPatternsToDivide(to_divide)) return nullptr;
  if (!not_to_divide.empty() && !generator->SetPatternsNotToDivide(not_to_divide)) return nullptr;
  releasers.push_back(generator);
  return generator;
}

DnnSynthesizer::Node* DnnSynthesizer::CreateSequenceInterpolator(Node* node, std::size_t n, const double* defaults,
                                                                 ReleaseList& releasers) {
  if (node == nullptr) return nullptr;
  auto* interpolator = nodes_.Push(std::make_unique<SequenceInterpolator<double>>(*node, n, defaults));
  // The list holds a plain pointer while nodes_ owns the object, so the list must not be used
  // after the nodes are gone.
  releasers.push_back(interpolator);
  return interpolator;
}

// A null result can mean a failed input or simply 0 frames. Callers that allow 0 frames must keep
// their own node and fall back to it, as CreateBapStructure does, or test the length first, as
// CreateMgcStructure does.
ParameterPrefetcher<double>* DnnSynthesizer::CreatePrefetcher(Node* node, std::size_t width, std::size_t frames,
                                                              ReleaseList& releasers, const char* name) {
  // The declared result is a prefetcher, so a length of 0 builds nothing and answers null.
  if (node == nullptr || frames == 0) return nullptr;
  auto* prefetcher = nodes_.Push(
      std::make_unique<ParameterPrefetcher<double>>(*node, &task_pool_, width, frames, name ? name : ""));
  // One prefetcher is entered in three places besides nodes_: the asynchronous generators, the
  // caller's release list and latest_prefetcher_. The last holds a single pointer, so each new
  // prefetcher replaces the one before.
  async_generators_.push_back(prefetcher);
  releasers.push_back(prefetcher);
  latest_prefetcher_ = prefetcher;
  return prefetcher;
}

DnnSynthesizer::Cache* DnnSynthesizer::RegisterCache(std::unique_ptr<ExclusiveBackgroundCache<double>> made,
                                                     ReleaseList& releasers, const std::string& name) {
  // The raw pointer is taken before the move below and stays valid afterwards, because moving a
  // unique_ptr does not move the object it owns.
  ExclusiveBackgroundCache<double>* cache = made.get();
  // The name is claimed before the cache enters any list. If it is refused, the cache is destroyed
  // with made on return, and neither cache_list_, async_generators_ nor the releasers are left
  // pointing at it. An empty name skips the map, so such a cache can be reached only through the
  // returned pointer.
  if (!name.empty() && !AddCacheToMap(name, cache)) return nullptr;
  cache_list_.Push(std::move(made));
  async_generators_.push_back(cache);
  releasers.push_back(cache);
  return cache;
}

DnnSynthesizer::Cache* DnnSynthesizer::CreatePartialParameterCache(Node* node, std::size_t width,
                                                                   ReleaseList& releasers, const std::string& name) {
  if (node == nullptr) return nullptr;
  // The cache gets the address of the synthesizer's shared task pool, the same one the prefetchers
  // use.
  return RegisterCache(std::make_unique<ExclusivePartialParameterCache<double>>(*node, width, &task_pool_), releasers,
                       name);
}

DnnSynthesizer::Cache* DnnSynthesizer::CreateFullParameterCache(Node* node, std::size_t width, ReleaseList& releasers,
                                                                const std::string& name) {
  if (node == nullptr) return nullptr;
  // Null comes back for a taken name as well as for a null node, and the caller cannot tell the
  // two apart.
  return RegisterCache(std::make_unique<ExclusiveFullParameterCache<double>>(*node, width, &task_pool_), releasers,
                       name);
}

// The source may be null, but the cache may not. Where the feature structures read one cache
// several times, the node that feeds it goes to one reader and the others get null, as with the
// ALPHA readers, where only the first emotion passes the editor.
DnnSynthesizer::Node* DnnSynthesizer::CreateParameterCacheReader(Cache* cache, Node* source, const char* name) {
  if (cache == nullptr) return nullptr;
  return nodes_.Push(std::make_unique<ParameterCacheReader<double>>(*cache, source, name ? name : ""));
}

}  // namespace dwsinger2
