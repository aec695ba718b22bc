/*
 * Filters samples in place as they are pulled from upstream, spreading each input over a ring of
 * pending output sums, so no past input has to be kept.
 */
#include "engine/synthesis/vocoder/dw_equalizer.h"

namespace dwsinger2 {
namespace {

// Half of the 63 taps rounded up, so that the centre tap is included.
constexpr std::size_t HALF = 32;
// Taps 0 .. 31; the filter is symmetric about tap 31.
constexpr std::array<double, HALF> HALF_COEFFICIENTS = {
    -0.00001721476, 0.00002099677,  0.0001979001,  0.0002977086,   -0.00005122724, -0.0006704419, -0.0008229241,
    -0.0003474316,  -0.00005374874, -0.0002141584, 0.0003145147,   0.001962741,    0.002495005,   -0.0002401498,
    -0.004071448,   -0.004541363,   -0.001643219,  -0.00004095562, -0.0007366195,  0.001699976,   0.008767222,
    0.01083707,     -0.0004939979,  -0.01612166,   -0.01817797,    -0.006222977,   0.0008311527,  -0.002367056,
    0.01163296,     0.06917617,     0.1474976,     0.5829899};

// Indices from 32 up count back from the end: tap 32 takes half[30] and tap 62 takes half[0],
// while the centre, tap 31, appears once.
constexpr std::array<double, Equalizer::TAPS> Mirror(const std::array<double, HALF>& half) {
  std::array<double, Equalizer::TAPS> taps{};
  for (std::size_t i = 0; i < Equalizer::TAPS; ++i) taps[i] = half[i < HALF ? i : Equalizer::TAPS - 1 - i];
  return taps;
}

}  // namespace

const std::array<double, Equalizer::TAPS> Equalizer::COEFFICIENTS = Mirror(HALF_COEFFICIENTS);

Equalizer::Equalizer(IRandomAccessParameter<double>& upstream) : upstream_(upstream) {}

void Equalizer::ClearRing() {
  ring_.fill(0.0);
  write_ = 0;
}

bool Equalizer::Open(const ILabelWithTime& label) {
  ClearRing();
  return upstream_.Open(label);
}

void Equalizer::Close() {
  upstream_.Close();
  ClearRing();
}

std::size_t Equalizer::Read(std::size_t frames, IParameters<double>& out) {
  const std::size_t read = upstream_.Read(frames, out);
  const std::size_t length = out.GetParameterVectorLength();
  for (std::size_t i = 0; i < read; ++i) {
    double* samples = out.FrameParameterVector(i);
    for (std::size_t s = 0; s < length; ++s) {
      const double x = samples[s];
      // Adds this sample's share to the current output and the 62 after it. The slot at write_ is
      // then complete, as later samples only reach later outputs. With write_ at 60, tap 5 lands
      // in slot 65 % 63 = 2.
      for (std::size_t l = 0; l < TAPS; ++l) ring_[(write_ + l) % TAPS] += x * COEFFICIENTS[l];
      samples[s] = ring_[write_];
      // Once write_ advances, this slot stands for the output 62 samples ahead; left uncleared, it
      // would add an old output to a new one.
      ring_[write_] = 0.0;
      write_ = (write_ + 1) % TAPS;
    }
  }
  return read;
}

std::size_t Equalizer::Seek(int offset, std::ios_base::seekdir direction) { return upstream_.Seek(offset, direction); }

std::size_t Equalizer::GetPosition() { return upstream_.GetPosition(); }

}  // namespace dwsinger2
