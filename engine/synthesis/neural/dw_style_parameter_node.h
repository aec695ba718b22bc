#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/parameters/dw_interpolation_ratio.h"
#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// Applies per-style corrections to its upstream's frames from the begin dimension on, mixed by the
// voice-mix weights of each frame. A frame whose mixed correction is neutral ends the correction
// for the rest of the read. The upstream and the ratio are not owned; the node keeps no position.
class StyleParameterNode : public IRandomAccessParameter<double> {
 public:
  bool Open(const ILabelWithTime& label) override { return upstream_.Open(label); }
  void Close() override { upstream_.Close(); }
  // Returns the upstream's count; throws SynthesizerException when a frame's weights cannot be
  // obtained or a frame is too short for the correction.
  std::size_t Read(std::size_t frames, IParameters<double>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override { return upstream_.Seek(offset, direction); }
  std::size_t GetPosition() override { return upstream_.GetPosition(); }

 protected:
  // The messages of the node's two failures.
  struct Messages {
    const char* no_ratio;
    const char* out_of_range;
  };

  // Row s of the table holds style s's value per dimension; rows may differ in length.
  StyleParameterNode(IRandomAccessParameter<double>& upstream, const IInterpolationRatio& ratio,
                     std::vector<std::vector<double>> table, std::size_t begin, double neutral, Messages messages)
      : upstream_(upstream), ratio_(ratio), begin_(begin), table_(std::move(table)), neutral_(neutral),
        messages_(messages) {}

  // Applies one mixed correction to a defined value.
  virtual double Apply(double value, double correction) const = 0;

 private:
  // Mixes the styles' rows by the frame's weights into work_; false when there is nothing to apply.
  bool MixCorrection(const std::vector<double>& weights);

  IRandomAccessParameter<double>& upstream_;
  const IInterpolationRatio& ratio_;
  std::size_t begin_;
  std::vector<std::vector<double>> table_;
  std::vector<double> work_;     // the mixed correction of the current frame, storage reused
  std::vector<double> weights_;  // the current frame's weights, storage reused
  double neutral_;
  Messages messages_;
};

}  // namespace dwsinger2
