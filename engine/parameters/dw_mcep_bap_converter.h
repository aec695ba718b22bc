#pragma once

#include <cstddef>
#include <ios>
#include <limits>
#include <vector>

#include "engine/parameters/dw_matrix.h"
#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// Turns a cepstrum-like band-aperiodicity vector into 11 band values in [1e-6, 0.999999], sampled on
// the axis warped with alpha 0.55, followed by 11 values derived from the largest band.
// Input frames: [P pass-through | M cepstral | R further]; output: [P | 11 bands | 11 derived | R].
class McepBapConverter : public IRandomAccessParameter<double> {
 public:
  static constexpr std::size_t BANDS = 11;
  static constexpr std::size_t OUTPUT_VALUES = 2 * BANDS;

  // How a band's sum e becomes its value; any other value keeps e.
  enum BapType : int {
    EXPONENTIAL = 0,             // exp(e)
    ONE_MINUS_EXPONENTIAL = 1,   // 1 − exp(e)
    LOGISTIC = 2,                // the logistic function of e
    ONE_MINUS_LOGISTIC = 3,      // one minus the logistic function of e
  };

  // The upstream is not owned.
  McepBapConverter(IRandomAccessParameter<double>& upstream, BapType type, std::size_t cepstrumLength,
                   std::size_t passThrough);

  // Writes 22 values: the 11 bands, then each band's share of the largest.
  void Convert(const double* cepstrum, double* bands) const;

  bool Open(const ILabelWithTime& label) override;
  void Close() override { upstream_.Close(); }
  // Throws SynthesizerException for frames shorter than the pass-through plus 22 values.
  std::size_t Read(std::size_t count, IParameters<double>& frames) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override { return upstream_.Seek(offset, direction); }
  std::size_t GetPosition() override { return upstream_.GetPosition(); }
  void Clear() { buffer_.clear(); }
  void CloseMyself() { buffer_.clear(); }

 private:
  IRandomAccessParameter<double>& upstream_;
  std::size_t cepstrum_length_;
  BapType type_;
  std::size_t pass_through_;
  Matrix<double> basis_;
  std::vector<double> buffer_;
};

// Shifts the elements [begin, end) of every BAP frame by a one-dimensional shift stream and keeps them
// within the limits.
class BapParameterShifter : public IRandomAccessParameter<double> {
 public:
  // Neither input is owned.
  BapParameterShifter(IRandomAccessParameter<double>& bap, IRandomAccessParameter<double>& shift)
      : bap_(bap), shift_(shift) {}

  // Sets the range when begin < end; otherwise keeps the old one and answers false.
  bool SetBeginAndEndIndex(std::size_t begin, std::size_t end);

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // A shorter shift stream shortens the read; both inputs are left at the same frame.
  std::size_t Read(std::size_t count, IParameters<double>& frames) override;
  // Throws SynthesizerException when the inputs end up at different positions.
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override { return bap_.GetPosition(); }
  virtual void CloseMyself() {}

  double lower_limit = std::numeric_limits<double>::lowest();
  double upper_limit = std::numeric_limits<double>::max();

 private:
  IRandomAccessParameter<double>& bap_;
  IRandomAccessParameter<double>& shift_;
  std::size_t begin_ = 0;
  std::size_t end_ = static_cast<std::size_t>(-1);
  std::vector<double> shift_buffer_;
};

}  // namespace dwsinger2
