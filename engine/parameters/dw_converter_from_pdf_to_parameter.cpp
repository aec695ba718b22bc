#include "engine/parameters/dw_converter_from_pdf_to_parameter.h"

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/score/dw_analyzed_label.h"

namespace dwsinger2 {

void ConverterFromPdfToParameter::CloseMyself() {
  label_ = nullptr;
  position_ = 0;
}

bool ConverterFromPdfToParameter::Open(const ILabelWithTime& label) {
  if (label_ != nullptr) Close();
  label_ = &label;
  return true;
}

std::size_t ConverterFromPdfToParameter::Read(std::size_t frames, IParameters<double>& out) {
  if (label_ == nullptr) throw SynthesizerException("Failed to read. Converter from PDF to parameteres is not opened.");
  const std::size_t length = 2 * static_dimension_ * windows_ + (msd_ ? 1 : 0);
  if (length == 0) throw SynthesizerException("ConverterFromPdfToParameter::Read() Parameter dimension is zero.");
  if (out.GetParameterVectorLength() != length)
    throw SynthesizerException("ConverterFromPdfToParameter::Read() Dimension of parameter is wrong.");

  PdfInfo info;
  std::size_t previous_phoneme = 0;
  std::size_t done = 0;
  for (; done < frames; ++done) {
    const ITimingInfoGetter::TimingInfo& record = timing_.GetTimingInfo(position_ + done);
    if (!record.IsValid()) break;
    // The context is copied only when the phoneme changes.
    if (done == 0 || record.phoneme != previous_phoneme) info.context = label_->GetContext(record.phoneme);
    previous_phoneme = record.phoneme;
    info.state = record.state;
    const float* pdf = selector_.Select(info);
    if (pdf == nullptr) break;
    double* values = out.FrameParameterVector(done);
    for (std::size_t k = 0; k < length; ++k) values[k] = static_cast<double>(pdf[k]);
  }
  position_ += done;
  return done;
}

std::size_t ConverterFromPdfToParameter::Seek(int offset, std::ios_base::seekdir direction) {
  if (label_ == nullptr) throw SynthesizerException("Failed to seek. Converter from PDF to parameters is not opened.");
  position_ = CalculateNewPosition(position_, offset, direction);
  return position_;
}

std::size_t ConverterFromPdfToParameter::GetPosition() {
  if (label_ == nullptr)
    throw SynthesizerException("Failed to get offset. Convereter from PDF to parameters is not opened.");
  return position_;
}

}  // namespace dwsinger2
