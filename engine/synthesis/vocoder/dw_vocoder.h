#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/synthesis/vocoder/dw_vocoder_filter.h"

namespace dwsinger2 {

// Filters frames of excitation through a synthesis filter driven by frames of spectral coefficients and
// of alpha. Each output frame is one frame period of samples; positions count frames. The three upstream
// stages are kept at one position. Owns neither the stages nor the filter.
class Vocoder : public IRandomAccessParameter<double> {
 public:
  Vocoder(IVocoderFilter& filter, IRandomAccessParameter<double>& excitation,
          IRandomAccessParameter<double>& coefficients, IRandomAccessParameter<double>& alpha,
          std::size_t coefficient_count);

  // Opens the excitation, the coefficient and the alpha stage in that order; false at the first refusal.
  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // The block's vector length is the frame length in samples.
  std::size_t Read(std::size_t frames, IParameters<double>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override;

  // Filters `count` caller samples in place as the part of `frame` that starts `offset` samples into it;
  // consecutive parts of one frame continue the filter's glide. Answers the samples filtered, 0 when the
  // frame cannot be read or the frame length is 0.
  std::size_t ReadPartOfFrameWithGivenExcitation(std::size_t frame, std::size_t offset, std::size_t count,
                                                 std::size_t frame_length, double* samples);

 private:
  // Reads n frames of coefficients and alpha, and of excitation into `out` when given (else skips the
  // excitation), keeping the stages at one position. Answers the frames kept.
  std::size_t ReadParameters(std::size_t frames, IParameters<double>* out);
  void ForgetCachedFrame();

  IVocoderFilter& filter_;
  IRandomAccessParameter<double>& excitation_;
  IRandomAccessParameter<double>& coefficients_;
  IRandomAccessParameter<double>& alpha_;
  std::size_t count_;
  const ILabelWithTime* label_ = nullptr;
  std::size_t position_ = 0;
  std::vector<double> coefficient_buffer_;
  std::vector<double> alpha_buffer_;
  // The frame of the last partial read, -1 for none, with its coefficients and alpha.
  std::int64_t cached_frame_ = -1;
  std::vector<double> cached_coefficients_;
  std::vector<double> cached_alpha_;
};

}  // namespace dwsinger2
