#pragma once

#include <vector>

#include "engine/foundation/dw_status_code.h"
#include "engine/foundation/dw_task_manager.h"
#include "engine/synthesis/neural/dw_dnn_model.h"

namespace dwsinger2 {

// Runs a DnnModel over any number of frames: whole segments straight on the caller's memory, a last partial
// segment through padding buffers filled with copies of its last frame. One reader at a time; no lock. With a
// pool, the segments of one run of a segmentable model that may run concurrently go side by side on the pool's
// shared workers; each segment's answer is the same either way.
class DnnEngine {
 public:
  DnnEngine() = default;
  virtual ~DnnEngine() = default;

  // Remembers the model (not owned); always CODE_SUCCESS.
  StatusCode Initialize(DnnModel& model);
  void Finalize() { model_ = nullptr; }
  // The pool the segments of one run share out on (not owned; null: one after another on the caller).
  void SetPool(TaskManager* pool) { pool_ = pool; }

  // Input: frames of the model's input width, one after the other; output: the same frames of its output width.
  // CODE_LOGIC_ERROR without a model or with input width 0; CODE_INVALID_INPUT_ERROR for a size that is not a
  // whole number of frames, or more than one segment for a model that is not segmentable; CODE_UNKNOWN_ERROR
  // when a run fails. The output is already resized when a later step fails.
  StatusCode Run(const std::vector<float>& input, std::vector<float>& output);

 private:
  DnnModel* model_ = nullptr;
  TaskManager* pool_ = nullptr;
  std::vector<float> input_padding_;
  std::vector<float> output_padding_;
};

}  // namespace dwsinger2
