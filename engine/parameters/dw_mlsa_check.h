#pragma once

#include <cstddef>
#include <ios>
#include <vector>

#include "engine/foundation/dw_mlsa_stability_check.h"
#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// Makes every mel-cepstral frame safe for the MLSA synthesis filter: unstable frames are scaled down to
// the stability bound, stable frames and frames of another length pass unchanged.
class MlsaCheck : public IRandomAccessParameter<double> {
 public:
  static constexpr double THRESHOLD = 6.0;
  static constexpr std::size_t FFT_LENGTH = 256;

  // `dimensions` is the mel-cepstrum's vector length (order + 1); the upstream is not owned.
  MlsaCheck(IRandomAccessParameter<double>& upstream, std::size_t dimensions, double alpha);

  bool Open(const ILabelWithTime& label) override { return upstream_.Open(label); }
  void Close() override { upstream_.Close(); }
  std::size_t Read(std::size_t count, IParameters<double>& frames) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override { return upstream_.Seek(offset, direction); }
  std::size_t GetPosition() override { return upstream_.GetPosition(); }

 private:
  IRandomAccessParameter<double>& upstream_;
  MlsaStabilityCheck check_;
  MlsaStabilityCheck::Buffer buffer_;
  std::vector<double> frame_;
};

}  // namespace dwsinger2
