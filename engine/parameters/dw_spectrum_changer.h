#pragma once

#include <cstddef>
#include <ios>
#include <vector>

#include "engine/parameters/dw_matrix.h"
#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// Reshapes the spectral envelope of a mel-cepstral stream with one fixed M × M map, built at
// construction: cepstrum → half log spectrum (on the warped axis) → staircase steps above 100 Hz and
// averaging towards the mean above 500 Hz → cepstrum.
class SpectrumChanger : public IRandomAccessParameter<double> {
 public:
  static constexpr std::size_t SPECTRUM_LENGTH = 2048;

  // `steps` 0 with an averaging rate of 1 or more changes nothing. Throws std::invalid_argument for a
  // vector length of 0. The upstream is not owned.
  SpectrumChanger(IRandomAccessParameter<double>& upstream, std::size_t vectorLength, std::size_t samplingFrequency,
                  std::size_t steps, bool logScaleSteps, double averagingRate);

  bool Open(const ILabelWithTime& label) override { return upstream_.Open(label); }
  void Close() override { upstream_.Close(); }
  // Frames of another vector length than the changer's make it return 0 (the upstream has moved on).
  std::size_t Read(std::size_t count, IParameters<double>& frames) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override { return upstream_.Seek(offset, direction); }
  std::size_t GetPosition() override { return upstream_.GetPosition(); }

  // Empty when the changer passes frames unchanged.
  const Matrix<double>& GetChangeMatrix() const { return change_; }

 private:
  IRandomAccessParameter<double>& upstream_;
  std::size_t vector_length_;
  Matrix<double> change_;
  std::vector<double> work_;
};

}  // namespace dwsinger2
