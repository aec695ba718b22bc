/*
 * Expands state lengths into one timing record per frame at construction, so that later lookups by
 * position are plain indexing, while durations are answered from the lengths themselves.
 */
#include "tests/support/dw_fake_timing_getter.h"

#include <cstdint>
#include <numeric>

namespace dwtest {

FakeTimingGetter::FakeTimingGetter(std::vector<std::vector<std::size_t>> state_lengths)
    : state_lengths_(std::move(state_lengths)) {
  for (std::size_t p = 0; p < state_lengths_.size(); ++p) {
    const std::vector<std::size_t>& states = state_lengths_[p];
    const std::size_t phoneme_frames = std::accumulate(states.begin(), states.end(), std::size_t{0});
    std::size_t in_phoneme = 0;
    for (std::size_t s = 0; s < states.size(); ++s) {
      // in_phoneme runs on across states while in_state restarts. For states {2, 3} the fourth
      // record has state 1, frame_in_phoneme 3, frame_in_state 1 and phoneme_frames 5. A state of
      // length 0 adds no record but still counts in states.
      for (std::size_t in_state = 0; in_state < states[s]; ++in_state, ++in_phoneme) {
        TimingInfo& record = records_.emplace_back();
        record.phoneme = static_cast<std::uint16_t>(p);
        record.state = static_cast<std::uint8_t>(s);
        record.frame_in_phoneme = static_cast<std::uint32_t>(in_phoneme);
        record.frame_in_state = static_cast<std::uint32_t>(in_state);
        record.phoneme_frames = static_cast<std::uint32_t>(phoneme_frames);
        record.state_frames = static_cast<std::uint32_t>(states[s]);
        record.states = static_cast<std::uint8_t>(states.size());
      }
    }
  }
}

const FakeTimingGetter::TimingInfo& FakeTimingGetter::GetTimingInfo(std::size_t position) {
  return position < records_.size() ? records_[position] : dwsinger2::INVALID_TIMING_INFO;
}

std::size_t FakeTimingGetter::GetPdfDuration(std::size_t phoneme, std::size_t state) {
  // Reads the given lengths, so invalidating a record does not change a duration.
  return state_lengths_.at(phoneme).at(state);
}

}  // namespace dwtest
