#include "engine/parameters/dw_parameter_pad.h"

#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

bool ParameterPad::Open(const ILabelWithTime& label) {
  if (!generator_->Open(label)) return false;
  return pad_->Open(label);
}

void ParameterPad::Close() {
  generator_->Close();
  pad_->Close();
}

std::size_t ParameterPad::Read(std::size_t frames, IParameters<double>& out) {
  if (frames == 0) return 0;
  const std::size_t count = generator_->Read(frames, out);
  const std::size_t length = out.GetParameterVectorLength();
  pad_buffer_.Resize(count, length);
  if (pad_->Read(count, pad_buffer_) != count) throw SynthesizerException("Failed to read pad.");
  for (std::size_t frame = 0; frame < count; ++frame) {
    double* values = out.FrameParameterVector(frame);
    const double* padding = pad_buffer_.FrameParameterVector(frame);
    for (std::size_t d = 0; d < length; ++d) {
      if (values[d] == SYNTHESIZER_NO_DATA) values[d] = padding[d];
    }
  }
  return count;
}

std::size_t ParameterPad::Seek(int offset, std::ios_base::seekdir direction) {
  const std::size_t position = generator_->Seek(offset, direction);
  if (pad_->Seek(static_cast<int>(position), std::ios_base::beg) != position)
    throw SynthesizerException("Failed to seek generator and pad.");
  return position;
}

}  // namespace dwsinger2
