#include "engine/synthesis/neural/dw_dnn_engine.h"

#include <algorithm>
#include <cstddef>

namespace dwsinger2 {

StatusCode DnnEngine::Initialize(DnnModel& model) {
  model_ = &model;
  return StatusCode::CODE_SUCCESS;
}

StatusCode DnnEngine::Run(const std::vector<float>& input, std::vector<float>& output) {
  if (model_ == nullptr) return StatusCode::CODE_LOGIC_ERROR;
  if (input.empty()) {
    output.clear();
    return StatusCode::CODE_SUCCESS;
  }
  const std::size_t in_width = model_->GetNumInputDimensions();
  const std::size_t out_width = model_->GetNumOutputDimensions();
  const std::size_t segment = model_->GetSegmentLength();
  if (in_width == 0) return StatusCode::CODE_LOGIC_ERROR;
  if (input.size() % in_width != 0) return StatusCode::CODE_INVALID_INPUT_ERROR;
  const std::size_t frames = input.size() / in_width;
  output.resize(frames * out_width);

  std::size_t done = 0;
  if (model_->IsSegmentable()) {
    for (; frames - done >= segment; done += segment) {
      if (!(model_->Run(input.data() + done * in_width, output.data() + done * out_width) ==
            StatusCode::CODE_SUCCESS)) {
        return StatusCode::CODE_UNKNOWN_ERROR;
      }
    }
  }
  const std::size_t rest = frames - done;
  if (rest > segment) return StatusCode::CODE_INVALID_INPUT_ERROR;
  if (rest == 0) return StatusCode::CODE_SUCCESS;

  StatusCode status;
  if (rest == segment) {
    status = model_->Run(input.data() + done * in_width, output.data() + done * out_width);
  } else {
    const float* last_frame = input.data() + input.size() - in_width;
    input_padding_.assign(segment * in_width, 0.0f);
    output_padding_.resize(segment * out_width);
    std::copy_n(input.data() + done * in_width, rest * in_width, input_padding_.data());
    for (std::size_t f = rest; f < segment; ++f) {
      std::copy_n(last_frame, in_width, input_padding_.data() + f * in_width);
    }
    status = model_->Run(input_padding_.data(), output_padding_.data());
    if (status == StatusCode::CODE_SUCCESS) {
      std::copy_n(output_padding_.data(), rest * out_width, output.data() + done * out_width);
    }
  }
  return status == StatusCode::CODE_SUCCESS ? StatusCode::CODE_SUCCESS : StatusCode::CODE_UNKNOWN_ERROR;
}

}  // namespace dwsinger2
