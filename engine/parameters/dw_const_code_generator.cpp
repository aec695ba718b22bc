#include "engine/parameters/dw_const_code_generator.h"

#include <algorithm>
#include <stdexcept>

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

ConstCodeGenerator::ConstCodeGenerator(IRandomAccessParameter<double>* upstream, std::size_t first_dimension,
                                       std::size_t dimensions, const std::vector<double>& code)
    : upstream_(upstream), first_dimension_(first_dimension), code_(code) {
  if (code.size() != dimensions)
    throw std::logic_error("Constructor failed. Digit of code is different from dimension.");
}

bool ConstCodeGenerator::Open(const ILabelWithTime& label) {
  position_ = 0;
  return upstream_ == nullptr || upstream_->Open(label);
}

void ConstCodeGenerator::Close() {
  position_ = 0;
  if (upstream_ != nullptr) upstream_->Close();
}

std::size_t ConstCodeGenerator::Read(std::size_t count, IParameters<double>& frames) {
  if (count == 0) return 0;
  if (frames.GetParameterVectorLength() < first_dimension_ + code_.size())
    throw SynthesizerException("ConstCodeGenerator::Read() Dimension of parameters is wrong.");
  if (upstream_ != nullptr) {
    count = upstream_->Read(count, frames);
    if (count == 0) return 0;
  }
  for (std::size_t k = 0; k < count; ++k)
    std::copy(code_.begin(), code_.end(), frames.FrameParameterVector(k) + first_dimension_);
  position_ += count;
  return count;
}

std::size_t ConstCodeGenerator::Seek(int offset, std::ios_base::seekdir direction) {
  position_ = CalculateNewPosition(position_, offset, direction);
  if (upstream_ != nullptr && upstream_->Seek(offset, direction) != position_)
    throw SynthesizerException("Failed to seek. Unknown error");
  return position_;
}

}  // namespace dwsinger2
