#pragma once

#include <array>
#include <cstddef>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_cache.h"
#include "engine/parameters/dw_parameter_cache_interfaces.h"
#include "engine/parameters/dw_timing_info_getter.h"

namespace dwsinger2 {

// Lets its upstream generate the utterance in blocks of a fixed size, each together with a margin of
// half the crossfade length on both sides, and joins neighbouring blocks by a linear crossfade: on a
// block's first frame both blocks weigh 0.5, and a block's own weight rises to 1 over the half
// crossfade on either side. Three caches (previous, current and next block) form a ring that rotates
// as the reader moves between neighbouring blocks. The end of the utterance is found when the
// upstream runs out where the timing getter has no record. Neither the upstream nor the timing
// getter is owned; the timing getter may be null.
class Crossfader : public IRandomAccessParameter<double>, public IParameterCacheReleaser {
 public:
  static constexpr std::size_t UNSET = static_cast<std::size_t>(-1);

  // A block size of 0 throws std::invalid_argument.
  Crossfader(IRandomAccessParameter<double>& upstream, ITimingInfoGetter* timing, std::size_t vector_length,
             std::size_t block_size, std::size_t crossfade_length);

  // Fixes the utterance length instead of finding it; UNSET makes it unbounded again.
  void SetBlockInformation(std::size_t total_frames);

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // Stops at the end of the utterance, or where a block cannot be filled although the timing getter
  // says its frames exist. Frames narrower than the vector length throw SynthesizerException.
  std::size_t Read(std::size_t count, IParameters<double>& frames) override;
  // The upstream is not sought; the caches ask it for absolute ranges.
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override { return position_; }
  // Drops every cached block and forgets the utterance length.
  void ReleaseCache() override;

  // ReleaseCache and position 0, without touching the upstream.
  void Clear();

  std::size_t GetTotalFrames() const { return total_frames_; }

 private:
  enum Slot { PREVIOUS = 0, CURRENT = 1, NEXT = 2 };

  std::size_t BlockFrames(std::size_t block) const;
  ParameterCache<double>& CacheAt(Slot slot) { return caches_[ring_[slot]]; }
  // Makes the ring's current slot belong to `block`, rotating it when the block is a neighbour.
  void MoveRingTo(std::size_t block);
  // Fills the cache in `slot` with the block and its margins; false when frames are missing that
  // the timing getter says exist.
  bool FillBlock(Slot slot, std::size_t block);

  IRandomAccessParameter<double>& upstream_;
  ITimingInfoGetter* timing_;
  std::size_t vector_length_;
  std::size_t block_size_;
  std::size_t half_crossfade_;
  std::array<ParameterCache<double>, 3> caches_;
  std::array<std::size_t, 3> ring_ = {0, 1, 2};  // cache index of each slot
  std::size_t ring_block_ = 0;                   // the block of the current slot
  std::size_t position_ = 0;
  std::size_t total_frames_ = UNSET;
  std::size_t block_count_ = UNSET;
};

}  // namespace dwsinger2
