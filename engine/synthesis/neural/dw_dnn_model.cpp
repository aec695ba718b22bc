/*
 * Holds one network's sizes and a borrowed processor, which Set fills in from the configuration
 * and Run uses for one segment at a time. Set clears first and stores nothing until its checks
 * pass, so after a failed Set, Run throws.
 */
#include "engine/synthesis/neural/dw_dnn_model.h"

#include <stdexcept>

namespace dwsinger2 {

StatusCode DnnModel::Set(const std::string& name, IDnnManager::IProcessor* processor,
                         const Configuration& configuration, bool segmentable) {
  Clear();
  const std::string input = configuration.Get(name + "_NUM_INPUT_DIMENSIONS");
  const std::string output = configuration.Get(name + "_NUM_OUTPUT_DIMENSIONS");
  const std::string segment = configuration.Get(name + "_SEGMENT_LENGTH");
  if (input.empty() || output.empty() || segment.empty()) return StatusCode::CODE_IO_ERROR;
  const auto segment_length = FromStr<unsigned long>(segment);
  if (segment_length == 0) return StatusCode::CODE_IO_ERROR;
  processor_ = processor;
  input_dimensions_ = FromStr<unsigned long>(input);
  output_dimensions_ = FromStr<unsigned long>(output);
  segment_length_ = segment_length;
  segmentable_ = segmentable;
  return StatusCode::CODE_SUCCESS;
}

StatusCode DnnModel::Run(const float* input, float* output) {
  if (processor_ == nullptr) throw std::logic_error("DnnModel::Run() Not set.");
  // The lock is created open and taken only when runs may not overlap; it is then held until the
  // processor has returned. Set and Clear take no lock, so neither may be called during a run.
  std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
  if (!processor_->RunsConcurrently()) lock.lock();
  return processor_->Run(input, output) ? StatusCode::CODE_SUCCESS : StatusCode::CODE_IO_ERROR;
}

void DnnModel::Clear() {
  processor_ = nullptr;
  input_dimensions_ = 0;
  output_dimensions_ = 0;
  segment_length_ = 0;
  segmentable_ = false;
}

}  // namespace dwsinger2
