#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_status_code.h"
#include "engine/synthesis/neural/dw_dnn_manager.h"

namespace dwsinger2 {

// One network as the synthesizer sees it: floats per input and output frame, frames per run, whether a long
// input may be run segment by segment, and the processor that runs one segment.
class DnnModel {
 public:
  DnnModel() = default;
  virtual ~DnnModel() = default;
  DnnModel(const DnnModel&) = delete;
  DnnModel& operator=(const DnnModel&) = delete;

  // Reads name + "_NUM_INPUT_DIMENSIONS", "_NUM_OUTPUT_DIMENSIONS" and "_SEGMENT_LENGTH" from the
  // configuration. CODE_IO_ERROR, leaving the model cleared, when one is missing or empty, and when the
  // segment length is 0 (a run could never finish). The processor is not owned.
  StatusCode Set(const std::string& name, IDnnManager::IProcessor* processor, const Configuration& configuration,
                 bool segmentable);
  // One segment: GetSegmentLength() × GetNumInputDimensions() floats in, the same frames of output out.
  // std::logic_error when not set; CODE_IO_ERROR when the processor fails. Runs of one model overlap only when
  // its processor runs concurrently.
  StatusCode Run(const float* input, float* output);
  void Clear();

  std::uint64_t GetNumInputDimensions() const { return input_dimensions_; }
  std::uint64_t GetNumOutputDimensions() const { return output_dimensions_; }
  std::uint64_t GetSegmentLength() const { return segment_length_; }
  bool IsSegmentable() const { return segmentable_; }
  bool RunsConcurrently() const { return processor_ != nullptr && processor_->RunsConcurrently(); }

 private:
  IDnnManager::IProcessor* processor_ = nullptr;
  std::uint64_t input_dimensions_ = 0;
  std::uint64_t output_dimensions_ = 0;
  std::uint64_t segment_length_ = 0;
  bool segmentable_ = false;
  // Held for the whole of one run of a processor that does not run concurrently (one on fixed buffers).
  std::mutex mutex_;
};

}  // namespace dwsinger2
