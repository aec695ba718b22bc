#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_cache.h"
#include "engine/parameters/dw_parameter_cache_interfaces.h"

namespace dwsinger2 {

// Turns a stream of D values per frame with undefined frames (first value SYNTHESIZER_NO_DATA)
// into D + 1 values: undefined frames are filled from the nearest defined frames within the gap
// limit, and the last value flags a frame that was defined (1) or filled (0). The upstream is not
// owned and is sought only by the cache.
template <typename T>
class SequenceInterpolator : public IRandomAccessParameter<T>, public IParameterCacheReleaser {
 public:
  static constexpr std::size_t GAP_LIMIT = 200;
  static constexpr std::size_t BLOCK_FRAMES = 128;

  // `defaults` (D values, zeros when null) fill frames that have no defined frame near enough.
  SequenceInterpolator(IRandomAccessParameter<T>& upstream, std::size_t dimensions, const T* defaults);

  // Keeps cached frames: they are dropped by ReleaseCache when the edited curves change.
  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // out must have D + 1 values per frame.
  std::size_t Read(std::size_t frames, IParameters<T>& out) override;
  // From the beginning or the current position; a position below 0 throws and keeps the position.
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override { return position_; }
  // Drops the cached frames and the search anchors that were found in them.
  void ReleaseCache() override;

 private:
  bool IsDefined(const T* vector) const { return dimensions_ == 0 || vector[0] != SYNTHESIZER_NO_DATA; }
  bool IsCachedAndDefined(std::size_t frame) const;
  // Writes D values for the undefined frame f of the cached window [window_begin, window_end).
  void Fill(std::size_t f, std::size_t window_begin, std::size_t window_end, T* values);
  void ResetAnchors();

  IRandomAccessParameter<T>* upstream_;
  std::size_t dimensions_;
  std::vector<T> defaults_;
  ParameterCache<T> cache_;
  std::size_t position_ = 0;
  // Where the last searches for defined frames stopped; frames between them are undefined.
  std::size_t previous_anchor_ = 0;
  std::size_t next_anchor_ = 0;
};

extern template class SequenceInterpolator<double>;

}  // namespace dwsinger2
