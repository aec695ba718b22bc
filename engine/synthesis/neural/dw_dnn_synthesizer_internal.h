/*
 * Forwards to the private members of one synthesizer, so that a test can inspect what the builders
 * produced or put together a small graph by hand. The view holds no state beyond its reference:
 * reads show the synthesizer's present contents and setters write straight into it. Nodes and
 * caches passed as unique pointers move into the synthesizer's own lists, while those passed as
 * raw pointers or references stay owned by the test.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/synthesis/neural/dw_dnn_synthesizer.h"

namespace dwsinger2::detail {

// Tests' window on a synthesizer's graph: reads the registries and lists the builders fill, and
// hand-builds tiny graphs without a voice's networks. Not for callers.
class DnnSynthesizerTestView {
 public:
  using Node = DnnSynthesizer::Node;
  using Cache = DnnSynthesizer::Cache;
  using CacheLevel = DnnSynthesizer::CacheLevel;

  explicit DnnSynthesizerTestView(DnnSynthesizer& synthesizer) : s_(synthesizer) {}

  // Reading the builders' state.
  const std::map<std::string, Node*>& Generators() const { return s_.generators_; }
  const std::map<std::string, Cache*>& Caches() const { return s_.caches_; }
  DnnSynthesizer::Overwriter& Overwriters() { return s_.overwriters_; }
  const std::map<std::string, ParameterChangerSet<double>>& GlobalChangers() const { return s_.global_changers_; }
  const std::map<std::string, ParameterChangerSet<double>>& VocoderChangers() const { return s_.vocoder_changers_; }
  const DnnSynthesizer::ReleaseList& Releasers(CacheLevel level) const {
    // The level is used as an index without a range check, so it must be one of the real levels.
    return s_.release_lists_[static_cast<std::size_t>(level)];
  }
  const std::vector<IAsyncGenerator*>& AsyncGenerators() const { return s_.async_generators_; }
  ParameterPrefetcher<double>* LatestPrefetcher() const { return s_.latest_prefetcher_; }
  ParameterPrefetcher<double>* FinalPrefetcher() const { return s_.final_prefetcher_; }
  DnnSynthesizer::EngineManager& Engines() { return s_.engines_; }
  // Ownership stays with the synthesizer; the result is null while no generator is set and goes
  // stale once SetTimingGenerator replaces it.
  IAdvancedTimingGenerator* TimingGenerator() const { return s_.timing_generator_.get(); }
  InterpolationRatio* PhonemeRatio() const { return s_.phoneme_ratio_.get(); }
  InterpolationRatio* FrameRatio() const { return s_.frame_ratio_.get(); }
  PdfSequenceInfoGenerator& PdfTiming() { return s_.pdf_timing_; }
  TaskManager& TaskPool() { return s_.task_pool_; }
  Node* Output() const { return s_.output_; }
  std::size_t OwnedNodes() const { return s_.nodes_.Size(); }
  std::size_t OwnedCaches() const { return s_.cache_list_.Size(); }

  // Hand-building a graph.
  template <typename N>
  N* OwnNode(std::unique_ptr<N> node) {
    // The returned pointer keeps the concrete type, so a test can go on configuring the node after
    // ownership has moved.
    return s_.nodes_.Push(std::move(node));
  }
  template <typename C>
  C* OwnCache(std::unique_ptr<C> cache) {
    return s_.cache_list_.Push(std::move(cache));
  }
  void AddReleaser(CacheLevel level, IParameterCacheReleaser& releaser) {
    // Stores the address alone, so the releaser must stay alive as long as the list is used;
    // adding it twice lists it twice.
    s_.release_lists_[static_cast<std::size_t>(level)].push_back(&releaser);
  }
  void AddAsyncGenerator(IAsyncGenerator& generator) { s_.async_generators_.push_back(&generator); }
  void SetOutput(Node* node) { s_.output_ = node; }
  void SetFinalPrefetcher(ParameterPrefetcher<double>* prefetcher) { s_.final_prefetcher_ = prefetcher; }
  void SetVocoder(Vocoder* vocoder) { s_.vocoder_ = vocoder; }
  void SetVocoderFilter(std::unique_ptr<IVocoderFilter> filter) { s_.vocoder_filter_ = std::move(filter); }
  void SetExcitationGenerator(ExcitationGenerator* generator) { s_.excitation_generator_ = generator; }
  void SetTimingGenerator(std::unique_ptr<IAdvancedTimingGenerator> generator) {
    s_.timing_generator_ = std::move(generator);
  }
  void SetUseGivenExcitation(bool use) { s_.use_given_excitation_ = use; }
  void SetCnn1Cache(Cache* cache) { s_.cnn1_cache_ = cache; }
  // The per-frame emotion mix over the common structure's phoneme ratio and timing, as a full build makes it.
  void MakeFrameRatio() {
    // Dereferences both members, so the phoneme ratio and the timing generator must be set first.
    s_.frame_ratio_ = std::make_unique<InterpolationRatio>(*s_.phoneme_ratio_, *s_.timing_generator_);
  }

 private:
  DnnSynthesizer& s_;
};

}  // namespace dwsinger2::detail
