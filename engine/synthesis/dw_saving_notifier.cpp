/*
 * Turns blocks of samples in 16-bit units into the bytes of a WAV file. Begin completes the header
 * and opens the file, each block is encoded into a reused byte buffer and appended, and End closes
 * the file. The subclasses supply the header's format and the encoding of a single sample, and the
 * two must agree on the bytes per sample.
 */
#include "engine/synthesis/dw_saving_notifier.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/foundation/dw_wav_header.h"

namespace dwsinger2 {
namespace {

void PutLittleEndian(std::uint32_t value, unsigned int bytes, unsigned char* out) {
  // Negative values arrive as two's complement, so the low bytes are right at any width: -2 in two
  // bytes gives FE FF.
  for (unsigned int i = 0; i < bytes; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Clipped to [low, high], else rounded half away from zero; not a number is silence.
std::int32_t ClipAndRound(double value, double low, double high) {
  // This test has to come first: a NaN fails both comparisons below and would reach the integer
  // cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  if (value > high) return static_cast<std::int32_t>(high);
  if (value < low) return static_cast<std::int32_t>(low);
  return static_cast<std::int32_t>(std::round(value));
}

}  // namespace

void WavSavingNotifier::Begin(unsigned long sampling_frequency) {
  WavHeader& header = wav_.GetHeader();
  header.SetSamplingRate(static_cast<unsigned int>(sampling_frequency));
  // Rate and format go in before Open, because the file is created from this header.
  SetFormat(header);
  open_ = wav_.Open(path_);
  if (!open_) throw StreamException("Fail to open wav file.");
}

unsigned long WavSavingNotifier::Synthesized(const std::vector<double>& block) {
  if (block.empty()) return 0;
  bytes_.resize(block.size() * bytes_per_sample_);
  for (std::size_t i = 0; i < block.size(); ++i) Encode(block[i], bytes_.data() + i * bytes_per_sample_);
  wav_ << ByteArrayWriter(bytes_.data(), bytes_.size());
  return block.size();
}

void WavSavingNotifier::End(const StatusCode&) {
  if (!open_) return;
  // Cleared before Close, so that a second End after a failure does nothing instead of closing
  // again.
  open_ = false;
  if (!wav_.Close()) {
    throw StreamException("Failed to finish wav file " + path_ +
                          ": the samples could not be written or exceed the 32-bit WAV sizes.");
  }
}

void SavingNotifier::SetFormat(WavHeader&) const {}

void SavingNotifier::Encode(double sample, unsigned char* bytes) const {
  PutLittleEndian(static_cast<std::uint32_t>(ClipAndRound(sample, -32768, 32767)), 2, bytes);
}

void SavingNotifier24::SetFormat(WavHeader& header) const { header.SetBitPerSample(24); }

void SavingNotifier24::Encode(double sample, unsigned char* bytes) const {
  // For example 1.5 becomes 384, hex 180, stored as 80 01 00.
  PutLittleEndian(static_cast<std::uint32_t>(ClipAndRound(sample * 256, -8388608, 8388607)), 3, bytes);
}

void SavingNotifier32::SetFormat(WavHeader& header) const {
  header.SetBitPerSample(32);
  header.SetFormat(WavHeader::FORMAT_IEEE_FLOAT);
}

void SavingNotifier32::Encode(double sample, unsigned char* bytes) const {
  // The factor is a power of two, so scaling loses nothing: 16384 becomes exactly 0.5.
  float value = std::isnan(sample) ? 0.0f : static_cast<float>(sample * (1.0 / 32768));
  if (value > 1.0f) value = 1.0f;
  if (value < -1.0f) value = -1.0f;
  PutLittleEndian(std::bit_cast<std::uint32_t>(value), 4, bytes);
}

void InvalidSavingNotifier::Begin(unsigned long) { throw StreamException("Invalid saving notifier"); }

}  // namespace dwsinger2
