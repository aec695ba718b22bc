#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/dw_status_code.h"
#include "engine/synthesis/dw_resampler.h"
#include "engine/synthesis/dw_sample_synthesizer.h"

namespace dwsinger2 {

// Converts the synthesizer's sample stream to the output rate, and a caller's excitation from the
// output rate back to the synthesizer's. Its own filter delay is compensated: the first read primes
// the resampler with its input latency of source samples, and the source's end is flushed with as
// many zeros, so output sample 0 lines up with source sample 0 and the tail is not lost. Equal rates
// pass straight through. A read may deliver one sample fewer than asked, but never nothing before
// the end.
class SynthesizerResampler : public IRandomAccessSample {
 public:
  explicit SynthesizerResampler(ISampleSynthesizer& source) : source_(source) {}

  // Sets up both conversions for `output_rate`; CODE_UNKNOWN_ERROR when speexdsp refuses.
  StatusCode Initialize(unsigned long output_rate);
  void Finalize();

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  unsigned long Read(unsigned long count, double* buffer, unsigned long excitation_count) override;
  unsigned long Seek(int offset, std::ios_base::seekdir direction) override;
  unsigned long GetPosition() override { return position_; }
  // Primes the output resampler; run by the first read after Open, Seek or SetSamplingFrequency.
  void Lookahead();

  // Whether the source's reads wait for its frames (the default): then a short read is its end.
  void SetBlockFlag(bool block) { block_ = block; }

  // Makes the buffers a read of up to `samples` output samples needs, so that such reads allocate nothing, and lets
  // a seek that far ahead read through.
  void Reserve(unsigned long samples);
  // False for a rate below the source's frame period or outside the resampler's range.
  bool SetSamplingFrequency(unsigned long rate);
  unsigned long GetSamplingFrequency() const;
  // The source's frame period in output samples, rounded half away from zero.
  unsigned long GetFramePeriod() const;
  double GetRatio() const;

 private:
  bool HasEqualRates() const;
  // Moves the source back over the samples priming read ahead; false when it lands elsewhere.
  bool RewindPriming();
  // Reads on to `target`, at most the reserved read ahead of the position, and answers whether it got there.
  bool ReadThrough(std::uint64_t target);
  void ClearState();
  void QueueExcitation(const double* excitation, unsigned long count);
  void Resample(unsigned long count);
  // Reads source samples for `need` output samples and resamples them; `delivered` of them go to
  // `destination`, any surplus to the pending output. False when the source gave nothing.
  bool ResampleMore(unsigned long need, double* destination, unsigned long& delivered);

  ISampleSynthesizer& source_;
  Resampler excitation_resampler_;
  Resampler output_resampler_;
  std::uint64_t end_ = 0;
  std::uint64_t position_ = 0;
  std::uint64_t primed_count_ = 0;
  bool primed_ = false;
  bool ended_ = false;
  bool block_ = true;
  std::vector<double> source_samples_;
  std::vector<float> excitation_;
  std::vector<float> excitation_queue_;
  std::vector<float> resampler_input_;
  std::vector<float> resampler_output_;
  std::vector<float> pending_;
  // The samples a seek reads through and drops, and the most it reads through.
  std::vector<double> skipped_;
  std::uint64_t skip_limit_ = 0;
};

}  // namespace dwsinger2
