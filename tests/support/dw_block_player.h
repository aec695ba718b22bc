#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dwsinger2 {
class DWSinger;
}

namespace dwtest {

// Plays a prepared singer the way a host's audio callback does: each block is one synchronous, non-blocking
// render of the block's span into a buffer reserved beforehand, and the play position moves on by a block
// whatever the engine delivered.
class BlockPlayer {
 public:
  BlockPlayer(dwsinger2::DWSinger& singer, unsigned long rate, std::size_t block_samples);

  // Renders the block at the play position and moves on; the engine's status number.
  unsigned long Play();
  void Seek(std::uint64_t sample) { position_ = sample; }
  std::uint64_t Position() const { return position_; }
  double Seconds() const { return static_cast<double>(position_) / static_cast<double>(rate_); }

  // The samples the last block delivered, fewer than a block while the engine is not ready.
  const std::vector<double>& Block() const { return samples_; }
  // Whether the last block delivered less than a block, or only zeros.
  bool Silent() const;

 private:
  dwsinger2::DWSinger& singer_;
  const unsigned long rate_;
  const std::size_t block_;
  std::uint64_t position_ = 0;
  std::vector<double> samples_;
};

}  // namespace dwtest
