/*
 * Feeds upstream frames through a network and delivers its answers frame by frame. Read takes
 * vectors from the upstream, FillModelInput cuts out the model's part and pads it, and the
 * engine's answers are copied to the caller. Open must succeed before Read, and the buffers hold
 * data only within one read.
 */
#include "engine/synthesis/neural/dw_dnn_parameter_converter.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"

namespace dwsinger2 {

DnnParameterConverter::DnnParameterConverter(DnnEngine& engine, IRandomAccessParameter<double>& upstream,
                                             ITimingInfoGetter& timing, std::size_t skip, std::size_t inputs,
                                             std::size_t outputs, std::size_t frame_multiple)
    : engine_(engine),
      upstream_(upstream),
      timing_(timing),
      skip_(skip),
      inputs_(inputs),
      outputs_(outputs),
      frame_multiple_(frame_multiple) {
  // A voice may give 0 for its minimum frame count; rounding up to a multiple of 0 has no meaning.
  if (frame_multiple == 0) {
    throw std::invalid_argument("DnnParameterConverter::DnnParameterConverter() Frame multiple is 0.");
  }
}

bool DnnParameterConverter::Open(const ILabelWithTime& label) {
  CloseMyself();
  const bool opened = upstream_.Open(label);
  // The label is kept by address, so it must outlive the open state. If the upstream doesn't open,
  // it stays null and Read throws.
  if (opened) label_ = &label;
  return opened;
}

void DnnParameterConverter::CloseMyself() {
  label_ = nullptr;
  upstream_buffer_.clear();
  model_input_.clear();
  model_output_.clear();
}

void DnnParameterConverter::FillModelInput(std::size_t frames) {
  const std::size_t width = skip_ + inputs_;
  model_input_.clear();
  for (std::size_t k = 0; k < frames; ++k) {
    // With skip 2 and 3 inputs a frame is 5 values wide, so frame 1 starts at 5 and its inputs at
    // 7.
    const double* vector = upstream_buffer_.data() + k * width + skip_;
    for (std::size_t i = 0; i < inputs_; ++i) model_input_.push_back(static_cast<float>(vector[i]));
  }
  const std::size_t remainder = frames % frame_multiple_;
  // No frames also leave here, before frames - 1 could wrap. With 10 frames and a multiple of 4,
  // the remainder is 2 and frame 9 is repeated twice, giving 12.
  if (remainder == 0) return;
  const std::size_t last = (frames - 1) * inputs_;
  for (std::size_t k = remainder; k < frame_multiple_; ++k) {
    for (std::size_t i = 0; i < inputs_; ++i) model_input_.push_back(model_input_[last + i]);
  }
}

std::size_t DnnParameterConverter::Read(std::size_t frames, IParameters<double>& out) {
  if (label_ == nullptr) throw SynthesizerException("Failed to seek. Label compiler is not opened.");
  if (frames == 0) return 0;
  if (outputs_ > out.GetParameterVectorLength()) {
    throw SynthesizerException("DnnParameterConverter::Read() The model's " + std::to_string(outputs_) +
                               " outputs exceed the vector length " +
                               std::to_string(out.GetParameterVectorLength()) + ".");
  }
  // Taken before the upstream read moves the position, so that a failed run can go back to it.
  const std::size_t start = upstream_.GetPosition();
  upstream_buffer_.resize(frames * (skip_ + inputs_));
  VectorParameterWrapper<double> buffer(upstream_buffer_.data(), skip_ + inputs_);
  const std::size_t read = upstream_.Read(frames, buffer);
  if (read == 0) return 0;

  FillModelInput(read);
  const StatusCode status = engine_.Run(model_input_, model_output_);
  model_input_.clear();
  // A model whose widths disagree with the voice's settings answers fewer floats than the frames need.
  if (status != StatusCode::CODE_SUCCESS || model_output_.size() < read * outputs_) {
    upstream_.Seek(static_cast<int>(start), std::ios_base::beg);
    upstream_buffer_.clear();
    model_output_.clear();
    return 0;
  }
  for (std::size_t k = 0; k < read; ++k) {
    double* vector = out.FrameParameterVector(k);
    const float* answer = model_output_.data() + k * outputs_;
    // Values of the caller's vector beyond the model's outputs are left as they were.
    for (std::size_t j = 0; j < outputs_; ++j) vector[j] = std::isfinite(answer[j]) ? answer[j] : 0.0;
  }
  upstream_buffer_.clear();
  model_output_.clear();
  return read;
}

}  // namespace dwsinger2
