/*
 * Cuts the input into segments of the model's length and runs them one by one or over a pool.
 * Initialize has to come before Run, and the model must stay alive until Finalize or the next
 * Initialize. Run checks the sizes, resizes the output and gives each piece its own stretch of it.
 * Only the last piece can need the padding members, which are shared state, so one engine serves
 * one Run at a time.
 */
#include "engine/synthesis/neural/dw_dnn_engine.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "engine/foundation/dw_parallel_pieces.h"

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

  const std::size_t whole = model_->IsSegmentable() ? frames / segment : 0;
  // With segments of 100, 250 frames of a segmentable model give whole 2 and rest 50, so three
  // pieces. Otherwise whole is 0 and rest holds every frame, which must then fit into one segment.
  const std::size_t rest = frames - whole * segment;
  if (rest > segment) return StatusCode::CODE_INVALID_INPUT_ERROR;
  if (rest != 0 && rest != segment) {
    input_padding_.assign(segment * in_width, 0.0f);
    output_padding_.resize(segment * out_width);
  }
  // Piece i < whole is a whole segment, piece `whole` the rest; each writes its own frames of the output.
  std::atomic<bool> failed{false};
  const auto run = [&](std::size_t piece) {
    const std::size_t done = piece * segment;
    if (piece < whole || rest == segment) {
      if (!(model_->Run(input.data() + done * in_width, output.data() + done * out_width) == StatusCode::CODE_SUCCESS))
        failed = true;
      return;
    }
    const float* last_frame = input.data() + input.size() - in_width;
    std::copy_n(input.data() + done * in_width, rest * in_width, input_padding_.data());
    for (std::size_t f = rest; f < segment; ++f) {
      std::copy_n(last_frame, in_width, input_padding_.data() + f * in_width);
    }
    // The output has room for the rest frames alone, so the full segment's answer lands in the
    // padding and just its first rest frames are copied.
    if (model_->Run(input_padding_.data(), output_padding_.data()) == StatusCode::CODE_SUCCESS) {
      std::copy_n(output_padding_.data(), rest * out_width, output.data() + done * out_width);
    } else {
      failed = true;
    }
  };
  const std::size_t pieces = whole + (rest != 0 ? 1 : 0);
  if (pool_ != nullptr && pieces > 1 && model_->RunsConcurrently()) {
    RunPieces(pool_, pieces, run);
  } else {
    // One after another, stopping at the first failure.
    for (std::size_t piece = 0; piece < pieces && !failed; ++piece) run(piece);
  }
  return failed ? StatusCode::CODE_UNKNOWN_ERROR : StatusCode::CODE_SUCCESS;
}

}  // namespace dwsinger2
