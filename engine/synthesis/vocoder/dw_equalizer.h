#pragma once

#include <array>
#include <cstddef>

#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// Passes every sample through a fixed 63-tap FIR filter that lowers the upper spectrum in two steps:
// flat to 0.15 pi, about -4 dB from 0.28 pi to 0.4 pi and -8 dB from 0.5 pi up. The output lags the
// input by 31 samples; the filter state runs across frames, reads and seeks and is cleared on Open and
// Close. Positions and seeks are the upstream's. Owns nothing.
class Equalizer : public IRandomAccessParameter<double> {
 public:
  static constexpr std::size_t TAPS = 63;
  static const std::array<double, TAPS> COEFFICIENTS;

  explicit Equalizer(IRandomAccessParameter<double>& upstream);

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  std::size_t Read(std::size_t frames, IParameters<double>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override;

 private:
  void ClearRing();

  IRandomAccessParameter<double>& upstream_;
  std::array<double, TAPS> ring_{};
  std::size_t write_ = 0;
};

}  // namespace dwsinger2
