/*
 * Turns a play position counted in samples into a timed synthesis request for each block. The same
 * sample buffer is handed to the engine on every call, so Silent and Block speak of the latest
 * render only.
 */
#include "tests/support/dw_block_player.h"

#include <algorithm>

#include "engine/synthesis/api/dw_singer.h"
#include "engine/synthesis/api/dw_synth_condition.h"

namespace dwtest {

BlockPlayer::BlockPlayer(dwsinger2::DWSinger& singer, unsigned long rate, std::size_t block_samples)
    : singer_(singer), rate_(rate), block_(block_samples) {
  samples_.reserve(block_samples);
}

unsigned long BlockPlayer::Play() {
  const double rate = static_cast<double>(rate_);
  dwsinger2::DWSynthCondition condition;
  // Both ends come from the sample count, so rounding does not build up: at rate 48000, a
  // 480-sample block at position 960 spans 0.02 to 0.03 s.
  condition.SetBeginTime(static_cast<double>(position_) / rate);
  condition.SetEndTime(static_cast<double>(position_ + block_) / rate);
  condition.SetWaveformBuffer(samples_);
  condition.SetNonBlockFlag();
  const unsigned long status = singer_.Synthesize(condition, false);
  position_ += block_;
  return status;
}

bool BlockPlayer::Silent() const {
  return samples_.size() < block_ || std::all_of(samples_.begin(), samples_.end(), [](double s) { return s == 0.0; });
}

}  // namespace dwtest
