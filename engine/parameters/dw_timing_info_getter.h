#pragma once

#include <cstddef>
#include <cstdint>

namespace dwsinger2 {

// Hands out the timing record of a position and the length of a state.
class ITimingInfoGetter {
 public:
  // Where one frame lies in its phoneme and HMM state. The field widths are the record's limits.
  class TimingInfo {
   public:
    virtual ~TimingInfo() = default;

    // Valid when both lengths are non-zero.
    bool IsValid() const { return phoneme_frames != 0 && state_frames != 0; }

    std::uint16_t phoneme = 0;        // index of the phoneme in the label
    std::uint8_t state = 0;           // 0-based state within the phoneme
    std::uint32_t frame_in_phoneme = 0; // from the phoneme's first frame
    std::uint32_t frame_in_state = 0;   // from the state's first frame
    std::uint32_t phoneme_frames = 0;  // length of the phoneme
    std::uint32_t state_frames = 0;    // length of the state
    std::uint8_t states = 0;          // states of the phoneme
  };

  virtual ~ITimingInfoGetter() = default;
  // The reference stays valid until the getter is closed or its cache released.
  virtual const TimingInfo& GetTimingInfo(std::size_t position) = 0;
  // The record as far as it is known without generating timing (an invalid one when it is not), for a
  // real-time reader. Getters whose records cost nothing answer GetTimingInfo.
  virtual const TimingInfo& GetGeneratedTimingInfo(std::size_t position) { return GetTimingInfo(position); }
  virtual std::size_t GetPdfDuration(std::size_t phoneme, std::size_t state) = 0;
};

// Every field 0: the record of a frame outside the utterance or one that cannot be generated.
inline const ITimingInfoGetter::TimingInfo INVALID_TIMING_INFO{};

}  // namespace dwsinger2
