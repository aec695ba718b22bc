/*
 * Two stream filters that rewrite part of each frame as it is read. The first projects cepstral
 * values onto a cosine basis computed once in its constructor, which changes the frame length, so
 * it reads through a buffer of its own. The second lets the BAP stream fill the caller's frames
 * and then adds one value per frame from a second stream in place, which requires both inputs to
 * stay at the same frame.
 */
#include "engine/parameters/dw_mcep_bap_converter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"

namespace dwsinger2 {

namespace {

constexpr double WARPING_ALPHA = 0.55;
// The limits keep each band strictly between 0 and 1, whatever the mapping gives: 1 − exp(e) is
// zero or negative for e ≥ 0 and becomes 1e-6.
constexpr double LOWEST_VALUE = 1e-6;
constexpr double HIGHEST_VALUE = 0.999999;
// Band centres in 24ths of π.
constexpr int BAND_CENTRES[McepBapConverter::BANDS] = {1, 2, 3, 4, 5, 6, 8, 10, 12, 16, 24};
// Each factor is the band centre divided by 40, capped at 0.2: centre 6 gives 0.15, centre 8 gives
// 0.2, and so do all higher ones.
constexpr double band_ndps[McepBapConverter::BANDS] = {0.025, 0.05, 0.075, 0.1, 0.125, 0.15,
                                                       0.2,   0.2,  0.2,   0.2, 0.2};

double ConvertBand(McepBapConverter::BapType type, double e) {
  switch (type) {
    case McepBapConverter::EXPONENTIAL:
      return std::exp(e);
    case McepBapConverter::ONE_MINUS_EXPONENTIAL:
      return 1.0 - std::exp(e);
    case McepBapConverter::LOGISTIC:
      // Equal to 1 / (1 + exp(−e)), so e = 0 gives 0.5; tanh saturates for large e where exp would
      // overflow.
      return 0.5 * std::tanh(0.5 * e) + 0.5;
    case McepBapConverter::ONE_MINUS_LOGISTIC:
      return 0.5 * std::tanh(-0.5 * e) + 0.5;
  }
  return e;
}

}  // namespace

McepBapConverter::McepBapConverter(IRandomAccessParameter<double>& upstream, BapType type,
                                   std::size_t cepstrumLength, std::size_t passThrough)
    : upstream_(upstream), cepstrum_length_(cepstrumLength), type_(type), pass_through_(passThrough),
      basis_(BANDS, cepstrumLength) {
  // The warping applies to m·ω_k as a whole; trained networks rely on exactly this basis.
  for (std::size_t k = 0; k < BANDS; ++k) {
    const double omega = BAND_CENTRES[k] * std::numbers::pi / 24.0;
    for (std::size_t m = 0; m < cepstrumLength; ++m) {
      const double theta = static_cast<double>(m) * omega;
      // The denominator is at least 1 − 0.55 = 0.45, so it cannot reach zero. For m = 0 theta is 0
      // and the cosine 1, so the first coefficient adds equally to every band.
      basis_.Row(k)[m] = std::cos(
          theta + 2.0 * std::atan(WARPING_ALPHA * std::sin(theta) / (1.0 - WARPING_ALPHA * std::cos(theta))));
    }
  }
}

// The arrays must not overlap, because the whole cepstrum is read again for each band after
// earlier bands have been written.
void McepBapConverter::Convert(const double* cepstrum, double* bands) const {
  double largest = 0.0;
  for (std::size_t k = 0; k < BANDS; ++k) {
    const double* row = basis_.Row(k);
    double e = 0.0;
    for (std::size_t m = 0; m < cepstrum_length_; ++m) e += cepstrum[m] * row[m];
    const double value = std::clamp(ConvertBand(type_, e), LOWEST_VALUE, HIGHEST_VALUE);
    bands[k] = value;
    largest = std::max(largest, value);
  }
  // Needs a second pass, since the largest band is known only after the first. A largest band of
  // 0.5 gives values from 0.0125 to 0.1.
  for (std::size_t k = 0; k < BANDS; ++k) bands[BANDS + k] = band_ndps[k] * largest;
}

bool McepBapConverter::Open(const ILabelWithTime& label) {
  buffer_.clear();
  return upstream_.Open(label);
}

std::size_t McepBapConverter::Read(std::size_t count, IParameters<double>& frames) {
  if (count == 0) return 0;
  const std::size_t output_length = frames.GetParameterVectorLength();
  if (output_length < pass_through_ + OUTPUT_VALUES)
    throw SynthesizerException("McepBapConverter::Read() Vector length " + std::to_string(output_length) +
                               " is shorter than the " + std::to_string(pass_through_ + OUTPUT_VALUES) +
                               " values of the output.");
  // Only the cepstral part changes size: an output of 60 values with M = 25 needs 60 + 25 − 22 =
  // 63 inputs. The check above makes this at least P + M, and adding before subtracting keeps the
  // unsigned value from wrapping when M is below 22.
  const std::size_t input_length = output_length + cepstrum_length_ - OUTPUT_VALUES;
  buffer_.resize(count * input_length);
  VectorParameterWrapper<double> input(buffer_.data(), input_length);
  const std::size_t got = upstream_.Read(count, input);
  for (std::size_t i = 0; i < got; ++i) {
    const double* in = input.FrameParameterVector(i);
    double* out = frames.FrameParameterVector(i);
    std::copy(in, in + pass_through_, out);
    std::copy(in + pass_through_ + cepstrum_length_, in + input_length, out + pass_through_ + OUTPUT_VALUES);
    Convert(in + pass_through_, out + pass_through_);
  }
  buffer_.clear();
  return got;
}

bool BapParameterShifter::SetBeginAndEndIndex(std::size_t begin, std::size_t end) {
  if (begin >= end) return false;
  begin_ = begin;
  end_ = end;
  return true;
}

bool BapParameterShifter::Open(const ILabelWithTime& label) {
  CloseMyself();
  if (!bap_.Open(label)) return false;
  if (!shift_.Open(label)) {
    CloseMyself();
    return false;
  }
  return true;
}

void BapParameterShifter::Close() {
  CloseMyself();
  bap_.Close();
  shift_.Close();
}

std::size_t BapParameterShifter::Seek(int offset, std::ios_base::seekdir direction) {
  const std::size_t bap_position = bap_.Seek(offset, direction);
  if (shift_.Seek(offset, direction) != bap_position)
    throw SynthesizerException("Failed to seek. BAP parameter shfiter gets different shift results.");
  return bap_position;
}

std::size_t BapParameterShifter::Read(std::size_t count, IParameters<double>& frames) {
  std::size_t n = bap_.Read(count, frames);
  if (n == 0) return 0;
  shift_buffer_.resize(n);
  VectorParameterWrapper<double> shift(shift_buffer_.data(), 1);
  const std::size_t s = shift_.Read(n, shift);
  if (s < n) {
    // If the BAP stream gives 10 frames from frame 100 and the shift stream 7, the BAP stream goes
    // back to 107 and 7 frames are returned.
    bap_.Seek(static_cast<int>(shift_.GetPosition()), std::ios_base::beg);
    n = s;
  }
  // The default end_ is the largest size_t, which this reduces to the vector length; a begin_ at
  // or past that length shifts nothing.
  const std::size_t end = std::min(end_, frames.GetParameterVectorLength());
  for (std::size_t i = 0; i < n; ++i) {
    double* frame = frames.FrameParameterVector(i);
    for (std::size_t j = begin_; j < end; ++j) {
      const double v = frame[j] + shift_buffer_[i];
      frame[j] = v <= lower_limit ? lower_limit : (v >= upper_limit ? upper_limit : v);
    }
  }
  return n;
}

}  // namespace dwsinger2
