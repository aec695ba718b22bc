#pragma once

#include <cstddef>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_timing_info_getter.h"

namespace dwsinger2 {

// Seeks a PDF stream with one vector per state to the PDF of the state that holds `frame`; the answer
// is not checked.
void SeekToStatePdf(IInputStreamRandomAccessor& pdfs, ITimingInfoGetter& timing, std::size_t frame, std::size_t states);

// Expands a PDF stream with one vector per state (position u * S + s is state s of unit u) to one
// vector per frame: every frame receives the vector of the state it lies in. A read fetches all the
// PDFs it needs in one upstream request. Neither the upstream nor the timing getter is owned.
template <typename T>
class PdfParameterAligner : public IRandomAccessParameter<T> {
 public:
  PdfParameterAligner(IRandomAccessParameter<T>& upstream, ITimingInfoGetter& timing, std::size_t states)
      : upstream_(upstream), timing_(timing), states_(states) {}

  // Closes first when open.
  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // Ends early at an invalid timing record or where the upstream delivered fewer PDFs. The frames
  // must have the PDF stream's vector length.
  std::size_t Read(std::size_t frames, IParameters<T>& out) override;
  // Seeks the upstream to the PDF of the new position's state.
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override;

 private:
  IRandomAccessParameter<T>& upstream_;
  ITimingInfoGetter& timing_;
  std::size_t states_;
  GeneratedParameters<T> pdfs_;
  const ILabelWithTime* label_ = nullptr;  // null while closed
  std::size_t position_ = 0;
};

extern template class PdfParameterAligner<double>;

}  // namespace dwsinger2
