#pragma once

#include <cstddef>
#include <cstdint>

#include <juce_audio_basics/juce_audio_basics.h>

// Audio thread only: fades the device's output around the transport's breaks while the song sounds. A seek or a
// stop during play is heard FADE_SECONDS later: the blocks until then play on from where the last one ended and
// fade out, and after a seek the blocks from the new place fade in over as long. A cut inside a sounding note
// clicks; raised cosines of this length put next to nothing above 16 kHz. The fade-in starts at the new place's
// first sound, which may come a few blocks late. A start of play, a loop's jump back and a seek while the output is
// silent are heard at once.
class AudioThreadTransportFades {
 public:
  static constexpr double FADE_SECONDS = 0.010;
  // How long the fade-in after a seek waits for the new place's first sound (the tracks that have not read ahead
  // there yet); a place silent longer than that starts as it comes.
  static constexpr double WAIT_SECONDS = 1.0;

  // Before a block, with the transport as the block reads it: the position the block plays on from while a
  // break fades out, or -1 when it follows the transport.
  std::int64_t Begin(bool playing, std::uint64_t seeks, double sampleRate) noexcept;
  // After the block's graph, on its samples: fades them. True when the block played on from before a break, so
  // that the transport's position waits for the next block.
  bool End(juce::AudioBuffer<float>& buffer, int start, int count, bool playing) noexcept;
  // After a block that followed the playing transport: where the next one goes on.
  void Played(std::int64_t next) noexcept { next_ = next; }

 private:
  bool heard_playing_ = false;
  std::uint64_t heard_seeks_ = 0;
  std::int64_t next_ = 0;
  bool sounded_ = false;
  bool fading_out_ = false;
  std::size_t length_ = 1;
  std::size_t wait_ = 0;
  std::size_t faded_out_ = 0;
  std::size_t faded_in_ = 0;
  std::size_t waited_ = 0;
};
