#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "engine/synthesis/dw_synthesizer_entity.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_synthesizer.h"

namespace dwtest {

// A synthesizer entity over a FakeSynthesizer, opened on a one-phoneme label that lasts
// `label_seconds`, at `output_rate` (0: the synthesizer's rate). Construction failures throw
// std::runtime_error.
class RenderChain {
 public:
  RenderChain(FakeSynthesizerSettings settings, double label_seconds, unsigned long output_rate = 0);

  dwsinger2::SynthesizerEntity& Entity() { return entity_; }
  FakeSynthesizer& Synthesizer() { return *creator_.LastCreated(); }
  FakeSynthesizerCreator& Creator() { return creator_; }

 private:
  FakeSynthesizerCreator creator_;
  dwsinger2::SynthesizerEntity entity_;
  FakeLabel label_;
};

// Keeps every block it is given; answers with the block's size unless told otherwise.
class BlockCollector : public dwsinger2::SynthesizerEntity::INotifier {
 public:
  using Answer = std::function<unsigned long(std::size_t index, const std::vector<double>& block)>;

  BlockCollector() = default;
  explicit BlockCollector(Answer answer) : answer_(std::move(answer)) {}

  unsigned long Synthesized(const std::vector<double>& block) override;

  const std::vector<std::vector<double>>& Blocks() const { return blocks_; }
  std::vector<std::size_t> Sizes() const;
  // All blocks joined.
  std::vector<double> Samples() const;

 private:
  Answer answer_;
  std::vector<std::vector<double>> blocks_;
};

// Renders the whole label from the start into a collector.
std::vector<double> RenderAll(dwsinger2::SynthesizerEntity& entity);

}  // namespace dwtest
