#include "engine/parameters/dw_code_generator.h"

#include <algorithm>

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

CodeGenerator::CodeGenerator(ITimingInfoGetter& /*timing*/, const IInterpolationRatio& ratio,
                             IRandomAccessParameter<double>* upstream, std::size_t first_dimension,
                             std::size_t dimensions)
    : ratio_(ratio),
      upstream_(upstream),
      first_dimension_(first_dimension),
      dimensions_(dimensions),
      codes_(ratio.Size(), std::vector<double>(dimensions, 0.0)) {}

bool CodeGenerator::SetCode(std::size_t index, const std::vector<double>& code) {
  if (index >= codes_.size() || code.size() > dimensions_) return false;
  std::vector<double>& stored = codes_[index];
  std::copy(code.begin(), code.end(), stored.begin());
  std::fill(stored.begin() + static_cast<std::ptrdiff_t>(code.size()), stored.end(), 0.0);
  return true;
}

bool CodeGenerator::Open(const ILabelWithTime& label) {
  label_ = nullptr;
  position_ = 0;
  if (upstream_ != nullptr && !upstream_->Open(label)) return false;
  label_ = &label;
  return true;
}

void CodeGenerator::Close() {
  label_ = nullptr;
  position_ = 0;
  if (upstream_ != nullptr) upstream_->Close();
}

std::size_t CodeGenerator::Read(std::size_t count, IParameters<double>& frames) {
  if (label_ == nullptr) throw SynthesizerException("Failed to read. ID generator is not opened.");
  if (count == 0) return 0;
  if (frames.GetParameterVectorLength() < first_dimension_ + dimensions_)
    throw SynthesizerException("CodeGenerator::Read() Dimension of parameters is wrong.");
  if (upstream_ != nullptr) {
    count = upstream_->Read(count, frames);
    if (count == 0) return 0;
  }
  weights_.assign(ratio_.Size(), 0.0);
  for (std::size_t k = 0; k < count; ++k) {
    if (!ratio_.GetRatio(position_, weights_.data())) throw SynthesizerException("Failed to get interpolation ratio.");
    double* range = frames.FrameParameterVector(k) + first_dimension_;
    std::fill(range, range + dimensions_, 0.0);
    for (std::size_t j = 0; j < codes_.size(); ++j)
      for (std::size_t d = 0; d < dimensions_; ++d) range[d] += weights_[j] * codes_[j][d];
    ++position_;
  }
  return count;
}

std::size_t CodeGenerator::Seek(int offset, std::ios_base::seekdir direction) {
  if (label_ == nullptr) throw SynthesizerException("Failed to seek. ID generator is not opened.");
  position_ = CalculateNewPosition(position_, offset, direction);
  if (upstream_ != nullptr && upstream_->Seek(offset, direction) != position_)
    throw SynthesizerException("Failed to seek. Unknown error");
  return position_;
}

std::size_t CodeGenerator::GetPosition() {
  if (label_ == nullptr) throw SynthesizerException("Failed to get position. ID generator is not opened.");
  return position_;
}

}  // namespace dwsinger2
