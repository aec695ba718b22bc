/*
 * Prepares a synthesizer entity on fake parts and gathers the blocks it renders. The RenderChain
 * constructor takes the entity through construction, output rate and label, throwing at the first
 * step that fails; RenderAll then runs it into a BlockCollector and returns the joined samples.
 */
#include "tests/support/dw_render_chain.h"

#include <stdexcept>

#include "engine/foundation/dw_configuration.h"

namespace dwtest {

RenderChain::RenderChain(FakeSynthesizerSettings settings, double label_seconds, unsigned long output_rate)
    : creator_(std::move(settings)), label_(FakeLabel::FromPhonemes({"a"}, {label_seconds})) {
  if (entity_.Construct(creator_, dwsinger2::Configuration()) != dwsinger2::StatusCode::CODE_SUCCESS)
    throw std::runtime_error("RenderChain: Construct failed");
  // A rate of 0 skips the call altogether, so the entity keeps its own setting.
  if (output_rate != 0 && !entity_.SetSamplingFrequency(output_rate))
    throw std::runtime_error("RenderChain: output rate refused");
  if (!entity_.SetLabel(label_)) throw std::runtime_error("RenderChain: SetLabel failed");
}

unsigned long BlockCollector::Synthesized(const std::vector<double>& block) {
  blocks_.push_back(block);
  // The block is stored first, so its index is the size less one: 0 for the first block. It stays
  // stored whatever the answer is.
  return answer_ ? answer_(blocks_.size() - 1, block) : block.size();
}

std::vector<std::size_t> BlockCollector::Sizes() const {
  std::vector<std::size_t> sizes;
  for (const std::vector<double>& block : blocks_) sizes.push_back(block.size());
  return sizes;
}

std::vector<double> BlockCollector::Samples() const {
  std::vector<double> samples;
  for (const std::vector<double>& block : blocks_) samples.insert(samples.end(), block.begin(), block.end());
  return samples;
}

std::vector<double> RenderAll(dwsinger2::SynthesizerEntity& entity) {
  BlockCollector collector;
  entity.Synthesize(dwsinger2::SynthesizerEntity::Condition(), collector);
  return collector.Samples();
}

}  // namespace dwtest
