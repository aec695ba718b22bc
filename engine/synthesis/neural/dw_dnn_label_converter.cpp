#include "engine/synthesis/neural/dw_dnn_label_converter.h"

#include <algorithm>
#include <string>

#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/score/dw_analyzed_label.h"

namespace dwsinger2 {

bool DnnLabelConverter::Open(const ILabelWithTime& label) {
  CloseMyself();
  const bool opened = upstream_.Open(label);
  if (opened) label_ = &label;
  return opened;
}

void DnnLabelConverter::Clear() {
  CloseMyself();
  ranges_.clear();
}

std::size_t DnnLabelConverter::WrittenLength() const {
  const std::size_t dimensions = compiler_.GetNumDimensions();
  if (ranges_.empty()) return dimensions;
  std::size_t length = 0;
  for (const auto& [begin, end] : ranges_) {
    const std::size_t stop = std::min(end, dimensions);
    if (begin < stop) length = std::max(length, stop);
  }
  return length;
}

std::size_t DnnLabelConverter::Read(std::size_t frames, IParameters<double>& out) {
  if (label_ == nullptr) throw SynthesizerException("Failed to seek. Label compiler is not opened.");
  if (frames == 0) return 0;
  // The compiler writes dimension i at index i: a voice whose questions outnumber the graph's vector would
  // write past every frame.
  const std::size_t written = WrittenLength();
  if (written > out.GetParameterVectorLength()) {
    throw SynthesizerException("DnnLabelConverter::Read() Dimension " + std::to_string(written - 1) +
                               " lies past the vector length " + std::to_string(out.GetParameterVectorLength()) +
                               ".");
  }
  const std::size_t start = upstream_.GetPosition();
  const std::size_t read = upstream_.Read(frames, out);
  for (std::size_t k = 0; k < read; ++k) {
    const ITimingInfoGetter::TimingInfo& timing = timing_.GetTimingInfo(start + k);
    bool compiled = timing.IsValid();
    if (compiled) {
      const AnalyzedContext& context = label_->GetContext(timing.phoneme);
      double* vector = out.FrameParameterVector(k);
      if (ranges_.empty()) {
        compiled = compiler_.Compile(context, timing, vector, 0, compiler_.GetNumDimensions()) ==
                   StatusCode::CODE_SUCCESS;
      }
      for (std::size_t r = 0; compiled && r < ranges_.size(); ++r) {
        compiled = compiler_.Compile(context, timing, vector, ranges_[r].first, ranges_[r].second) ==
                   StatusCode::CODE_SUCCESS;
      }
    }
    if (!compiled) {
      upstream_.Seek(static_cast<int>(start + k), std::ios_base::beg);
      return k;
    }
  }
  return read;
}

}  // namespace dwsinger2
