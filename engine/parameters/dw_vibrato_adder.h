#pragma once

#include <cstddef>
#include <ios>
#include <vector>

#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// Superimposes a sine vibrato on a log-F0 stream from a two-value vibrato stream (amplitude in
// cents, rate in hertz). The phase runs through each voiced run and the depth fades in and out over
// half a period at the run's ends; phase and fades restart at every read. Neither input is owned.
class VibratoAdder : public IRandomAccessParameter<double> {
 public:
  // Cents to natural-log units: ln 2 / 12 per semitone, 0.01 semitone per cent.
  static constexpr double LOG_PER_CENT = 0.05776226504666211 * 0.01;
  static constexpr double MAX_AMPLITUDE = 400.0;
  static constexpr double MIN_RATE = 2.0;
  static constexpr double MAX_RATE = 10.0;
  // Where the vibrato stream's frames hold the amplitude and the rate.
  static constexpr std::size_t AMPLITUDE_INDEX = 0;
  static constexpr std::size_t FREQUENCY_INDEX = 1;

  VibratoAdder(IRandomAccessParameter<double>& log_f0, IRandomAccessParameter<double>& vibrato,
               double frame_period_seconds);

  // A negative weight acts as 0.
  void SetVibratoWeight(double weight);
  // Weight 1, buffers emptied.
  void Clear();

  // Opens log F0, then the vibrato stream.
  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // Reads one-value frames; a shorter vibrato stream shortens the read and keeps both inputs at one
  // position.
  std::size_t Read(std::size_t count, IParameters<double>& frames) override;
  // Both inputs must answer the same position.
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override { return log_f0_.GetPosition(); }

 private:
  IRandomAccessParameter<double>& log_f0_;
  IRandomAccessParameter<double>& vibrato_;
  double frame_period_;
  double weight_ = 1.0;
  std::vector<double> vibrato_buffer_;  // amplitude and rate per frame of the current read
  std::vector<double> fades_;           // one per frame of the current read
};

}  // namespace dwsinger2
