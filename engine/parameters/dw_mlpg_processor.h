#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_mlpg_window_interface.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameters_with_side_buffer.h"
#include "engine/parameters/dw_vuv_threshold_setter.h"

namespace dwsinger2 {

// Generates static trajectories from a frame-level PDF stream (2 * D * W + M values per frame). Each
// request is solved together with up to S frames of context on each side, which are then dropped. On
// a multi-space stream a frame is voiced when its voicing weight is above the threshold; unvoiced
// frames give SYNTHESIZER_NO_DATA and no window couples frames across them. Neither the upstream nor
// the window is owned.
class MlpgProcessor : public IRandomAccessParameter<double>, public IVuvThresholdSetter {
 public:
  // Throws std::invalid_argument for W = 0.
  MlpgProcessor(IRandomAccessParameter<double>& upstream, const IMlpgWindow& window, std::size_t D, std::size_t W,
                bool msd, std::size_t side_frames);
  ~MlpgProcessor() override { Clear(); }

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  void SetVuvThreshold(double threshold) override { threshold_ = ClampVuvThreshold(threshold); }
  double GetVuvThreshold() const override { return threshold_; }
  std::size_t Read(std::size_t frames, IParameters<double>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override;

  // Solves T frames of PDFs into outputs (D values per frame); zeroes the precisions of windows that
  // reach outside the block or across an unvoiced frame, in place. With one window the static means
  // are copied. False when the PDFs' vector length is not 2 * D * W + M.
  bool Mlpg(std::size_t T, IParameters<double>& pdfs, IParameters<double>& outputs);

  // Forgets the utterance, sets the threshold back and frees the PDF buffer.
  void Clear();

 private:
  void CloseMyself();
  std::size_t PdfLength() const { return 2 * D_ * W_ + (msd_ ? 1 : 0); }

  IRandomAccessParameter<double>& upstream_;
  const IMlpgWindow& window_;
  std::size_t D_;
  std::size_t W_;
  bool msd_;
  std::size_t side_frames_;
  double threshold_ = DEFAULT_VUV_THRESHOLD;
  const ILabelWithTime* label_ = nullptr;  // null while closed
  std::size_t position_ = 0;
  std::vector<double> pdf_buffer_;
  ParametersWithSideBuffer output_buffer_;
  // The solver's frame lists and the unvoiced-frame counts, kept to avoid allocating per read.
  std::vector<double*> means_;
  std::vector<double*> precisions_;
  std::vector<double*> outputs_;
  std::vector<std::size_t> unvoiced_before_;
};

}  // namespace dwsinger2
