#pragma once

#include <cstddef>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_pdf_info.h"
#include "engine/parameters/dw_timing_info_getter.h"

namespace dwsinger2 {

// Delivers the PDF of each timing position as a frame of 2 * D * W + M doubles. The stream ends at
// the first position without a valid timing record or without a PDF. Neither the selector nor the
// timing getter is owned.
class ConverterFromPdfToParameter : public IRandomAccessParameter<double> {
 public:
  ConverterFromPdfToParameter(const IPdfSelector& selector, ITimingInfoGetter& timing, std::size_t static_dimension,
                              std::size_t windows, bool msd)
      : selector_(selector), timing_(timing), static_dimension_(static_dimension), windows_(windows), msd_(msd) {}
  ~ConverterFromPdfToParameter() override { CloseMyself(); }

  // Closes first when open; the selector is not a stream and is not opened.
  bool Open(const ILabelWithTime& label) override;
  void Close() override { CloseMyself(); }
  std::size_t Read(std::size_t frames, IParameters<double>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override;

 private:
  void CloseMyself();

  const IPdfSelector& selector_;
  ITimingInfoGetter& timing_;
  std::size_t static_dimension_;
  std::size_t windows_;
  bool msd_;
  const ILabelWithTime* label_ = nullptr;  // null while closed
  std::size_t position_ = 0;
};

}  // namespace dwsinger2
