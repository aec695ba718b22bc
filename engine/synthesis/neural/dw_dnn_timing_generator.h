#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/parameters/dw_duration_decider.h"
#include "engine/parameters/dw_exclusive_full_parameter_cache.h"
#include "engine/parameters/dw_interpolation_ratio.h"
#include "engine/parameters/dw_parameter_vector_modifier.h"
#include "engine/parameters/dw_timing_generator_core.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/synthesis/neural/dw_dnn_engine.h"

namespace dwsinger2 {

class DnnLabelCompiler;
class DnnVoice;
class SynthesisConfiguration;

// Phoneme and state timing of a neural voice from its duration network. Each phoneme's context
// features and the voice's duration style codes go through the network once per utterance; the
// network's per-state statistics are then decided into frames, fitted to the notes and overlaid with
// the user's forced timing. Neither the voice, the analyzer nor the ratio is owned; every node of the
// graph is.
class DnnTimingGenerator : public detail::TimingGeneratorCore {
 public:
  // Releases one group of the graph's nodes, in the order they joined it.
  class Cache : public IParameterCacheReleaser {
   public:
    explicit Cache(const std::vector<IParameterCacheReleaser*>& group) : group_(&group) {}
    void ReleaseCache() override;

   private:
    const std::vector<IParameterCacheReleaser*>* group_;
  };

  DnnTimingGenerator(DnnVoice& voice, const LabelAnalyzer& analyzer, const IInterpolationRatio& ratio);
  ~DnnTimingGenerator() override { Clear(); }
  DnnTimingGenerator(const DnnTimingGenerator&) = delete;
  DnnTimingGenerator& operator=(const DnnTimingGenerator&) = delete;

  // Rebuilds the graph from scratch. Bad voice data answers a status and never throws; a failed build
  // keeps the nodes made so far until the next Clear.
  StatusCode CreateStructure(const SynthesisConfiguration& configuration) override;
  void Clear();

  // Also releases both groups.
  void Close() override;
  // Both groups: the network output, then the decided timing.
  void ReleaseCache() override;

  bool SetExtensionType(DurationExtensionType type);

  // What depends only on the network output: the crossfader and the output cache.
  Cache& GetNetworkCache() { return network_cache_; }
  // What depends on speed, tune and forced timing: the aligner, the timing decider and the manager.
  Cache& GetDecidedTimingCache() { return decided_cache_; }

 private:
  // The network's input per phoneme: the phoneme-context slice, then the duration style codes.
  // `width` receives its vector length.
  IRandomAccessParameter<double>* CreateNetworkInput(const DnnLabelCompiler& compiler, std::size_t& width);
  // The duration style codes alone (emotion mix, then speaker), or null when the voice has none.
  IRandomAccessParameter<double>* CreateStyleCodes(std::size_t emotion_width, std::size_t speaker_width);
  // Lets the voice's modifiers rewrite a stream; the stream unchanged when there are none.
  IRandomAccessParameter<double>* Modify(IRandomAccessParameter<double>& stream,
                                         const std::vector<const IParameterVectorModifier*>& modifiers);

  DnnVoice& voice_;
  const LabelAnalyzer& analyzer_;
  const IInterpolationRatio& ratio_;
  DnnEngine engine_;
  std::unique_ptr<ExclusiveFullParameterCache<double>> full_cache_;  // outlives the readers that release it
  std::vector<IParameterCacheReleaser*> network_group_;
  Cache network_cache_{network_group_};
  Cache decided_cache_{DecidedGroup()};
};

}  // namespace dwsinger2
