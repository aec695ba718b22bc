/*
 * Read works frame by frame: it finds the block of the current position, rotates the ring of
 * caches to it, fills the slots that the frame needs and blends their vectors into the output.
 * FillBlock is where the upstream is read, through the caches, and where a short read may fix the
 * utterance length. That length then shortens the blocks and ranges computed after it, until
 * ReleaseCache or Clear resets it together with the caches.
 */
#include "engine/parameters/dw_crossfader.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

namespace {

std::size_t CheckedBlockSize(std::size_t block_size) {
  if (block_size == 0) throw std::invalid_argument("Crossfader() Block size must not be 0.");
  return block_size;
}

}  // namespace

// The block size is checked before the caches are built, and the later divisions rely on that.
// Each cache has room for a block plus both margins: 100 frames with a crossfade of 20 need 120.
Crossfader::Crossfader(IRandomAccessParameter<double>& upstream, ITimingInfoGetter* timing, std::size_t vector_length,
                       std::size_t block_size, std::size_t crossfade_length)
    : upstream_(upstream),
      timing_(timing),
      vector_length_(vector_length),
      block_size_(CheckedBlockSize(block_size)),
      half_crossfade_(crossfade_length / 2),
      caches_{ParameterCache<double>(&upstream, vector_length, crossfade_length + block_size),
              ParameterCache<double>(&upstream, vector_length, crossfade_length + block_size),
              ParameterCache<double>(&upstream, vector_length, crossfade_length + block_size)} {}

void Crossfader::SetBlockInformation(std::size_t total_frames) {
  total_frames_ = total_frames;
  // Rounds up, so 250 frames in blocks of 100 make 3 blocks. UNSET is kept apart because the
  // addition would wrap around.
  block_count_ = total_frames == UNSET ? UNSET : (total_frames + block_size_ - 1) / block_size_;
}

void Crossfader::ReleaseCache() {
  for (ParameterCache<double>& cache : caches_) cache.ReleaseCache();
  ring_ = {0, 1, 2};
  ring_block_ = 0;
  SetBlockInformation(UNSET);
}

void Crossfader::Clear() {
  ReleaseCache();
  position_ = 0;
}

bool Crossfader::Open(const ILabelWithTime& label) {
  Clear();
  return upstream_.Open(label);
}

void Crossfader::Close() {
  upstream_.Close();
  Clear();
}

std::size_t Crossfader::BlockFrames(std::size_t block) const {
  const std::size_t first = block * block_size_;
  if (total_frames_ == UNSET) return block_size_;
  if (first >= total_frames_) return 0;
  return std::min(block_size_, total_frames_ - first);
}

void Crossfader::MoveRingTo(std::size_t block) {
  if (block == ring_block_ + 1) {
    // After a step forward the old current and next blocks serve as previous and current, and the
    // cache left over takes the next slot.
    ring_ = {ring_[CURRENT], ring_[NEXT], ring_[PREVIOUS]};
  } else if (block + 1 == ring_block_) {
    ring_ = {ring_[NEXT], ring_[PREVIOUS], ring_[CURRENT]};
  } else if (block == ring_block_ + 2 || block + 2 == ring_block_) {
    // Two blocks away, the one shared neighbour changes sides: from block 3 to 5, block 4 turns
    // from next into previous. Longer jumps leave the slots alone, since FillBlock compares ranges
    // and refills what does not match.
    std::swap(ring_[PREVIOUS], ring_[NEXT]);
  }
  ring_block_ = block;
}

bool Crossfader::FillBlock(Slot slot, std::size_t block) {
  const std::size_t first = block * block_size_;
  const std::size_t begin = first > half_crossfade_ ? first - half_crossfade_ : 0;
  const std::size_t end = std::min(total_frames_, first + BlockFrames(block) + half_crossfade_);
  ParameterCache<double>& cache = CacheAt(slot);
  if (cache.GetBeginIndexOfCachedRange() == begin && cache.GetEndIndexOfCachedRange() == end) return true;
  const std::size_t read = end > begin ? cache.Recache(begin, end - begin) : 0;
  if (read == end - begin) return true;
  const std::size_t missing = begin + read;
  // A short read counts as the end of the utterance unless the timing getter has a record for the
  // first missing frame; then no length is stored and a later Read tries again.
  if (timing_ != nullptr && timing_->GetTimingInfo(missing).IsValid()) return false;
  SetBlockInformation(missing);
  return true;
}

std::size_t Crossfader::Read(std::size_t count, IParameters<double>& frames) {
  if (count != 0 && frames.GetParameterVectorLength() < vector_length_)
    throw SynthesizerException("Crossfader::Read() Dimension of parameters is wrong.");
  std::size_t done = 0;
  for (; done < count; ++done) {
    const std::size_t p = position_;
    if (p >= total_frames_) break;
    const std::size_t block = p / block_size_;
    const std::size_t offset = p - block * block_size_;
    MoveRingTo(block);

    const double* previous = nullptr;
    if (block >= 1 && offset < half_crossfade_) {
      if (!FillBlock(PREVIOUS, block - 1)) break;
      previous = CacheAt(PREVIOUS).GetCachedParameterVector(p);
    }
    if (!FillBlock(CURRENT, block)) break;
    const double* current = CacheAt(CURRENT).GetCachedParameterVector(p);
    if (current == nullptr) break;
    const double* next = nullptr;
    // Taken after the fill above, which may have just shortened the block.
    const std::size_t size = BlockFrames(block);
    if (block + 1 < block_count_ && size - offset < half_crossfade_) {
      if (!FillBlock(NEXT, block + 1)) break;
      next = CacheAt(NEXT).GetCachedParameterVector(p);
    }

    double* out = frames.FrameParameterVector(done);
    std::copy(current, current + vector_length_, out);
    const double h2 = 2.0 * static_cast<double>(half_crossfade_);
    if (previous != nullptr) {
      // With a half crossfade of 10, the block's own weight is 0.5 at offset 0 and 0.75 at offset
      // 5. A half crossfade of 0 leaves both neighbours null, so h2 is not used as a divisor then.
      const double w = 0.5 + static_cast<double>(offset) / h2;
      for (std::size_t d = 0; d < vector_length_; ++d) out[d] = w * out[d] + (1 - w) * previous[d];
    }
    if (next != nullptr) {
      const double w = 0.5 + static_cast<double>(size - offset) / h2;
      for (std::size_t d = 0; d < vector_length_; ++d) out[d] = w * out[d] + (1 - w) * next[d];
    }
    ++position_;
  }
  return done;
}

std::size_t Crossfader::Seek(int offset, std::ios_base::seekdir direction) {
  position_ = CalculateNewPosition(position_, offset, direction);
  MoveRingTo(position_ / block_size_);
  return position_;
}

}  // namespace dwsinger2
