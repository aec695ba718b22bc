#pragma once

#include <cstddef>
#include <ios>
#include <string>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_timing_info_getter.h"
#include "engine/synthesis/neural/dw_dnn_engine.h"

namespace dwsinger2 {

// Runs a network once per read over all frames of the read: the model reads `inputs` values of every upstream
// frame after the first `skip`, and the node delivers the model's `outputs` values per frame. Each run's frame
// count is rounded up to a multiple of the frame multiple by repeating the last frame; the padding frames'
// answers are dropped. Its position is the upstream's. Nothing given to the constructor is owned.
class DnnParameterConverter : public IRandomAccessParameter<double> {
 public:
  // Throws std::invalid_argument for a frame multiple of 0.
  DnnParameterConverter(DnnEngine& engine, IRandomAccessParameter<double>& upstream, ITimingInfoGetter& timing,
                        std::size_t skip, std::size_t inputs, std::size_t outputs, std::size_t frame_multiple);

  // Opens the upstream and keeps the label when it opens.
  bool Open(const ILabelWithTime& label) override;
  // Forgets the label; the upstream stays open.
  void Close() override { CloseMyself(); }
  // A failed or short model run delivers nothing and leaves the upstream where the read started. Outputs that
  // are not finite are delivered as 0.
  std::size_t Read(std::size_t frames, IParameters<double>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override { return upstream_.Seek(offset, direction); }
  std::size_t GetPosition() override { return upstream_.GetPosition(); }

  void Clear() { CloseMyself(); }
  void CloseMyself();

  void SetName(const std::string& name) { name_ = name; }
  const std::string& GetName() const { return name_; }

 private:
  // Model input of the first `frames` upstream vectors, padded to the frame multiple.
  void FillModelInput(std::size_t frames);

  DnnEngine& engine_;
  IRandomAccessParameter<double>& upstream_;
  ITimingInfoGetter& timing_;  // kept for the builder's sake; frames need no timing here
  const ILabelWithTime* label_ = nullptr;  // null while closed
  std::size_t skip_;
  std::size_t inputs_;
  std::size_t outputs_;
  std::size_t frame_multiple_;
  std::vector<double> upstream_buffer_;
  std::vector<float> model_input_;
  std::vector<float> model_output_;
  std::string name_;
};

}  // namespace dwsinger2
