/*
 * Keeps a stream position of its own and passes it to the cache with each read, so seeking costs
 * no upstream work.
 */
#include "engine/parameters/dw_parameter_cache_reader.h"

#include "engine/parameters/dw_calculate_new_position.h"

namespace dwsinger2 {

template <typename T>
ParameterCacheReader<T>::~ParameterCacheReader() {
  position_ = 0;
  cache_->ReleaseCache();
}

template <typename T>
bool ParameterCacheReader<T>::Open(const ILabelWithTime& label) {
  position_ = 0;
  // Released before the source opens, so frames of the previous label are gone even if opening
  // fails.
  cache_->ReleaseCache();
  return source_ == nullptr || source_->Open(label);
}

template <typename T>
void ParameterCacheReader<T>::Close() {
  position_ = 0;
  cache_->ReleaseCache();
  if (source_ != nullptr) source_->Close();
}

template <typename T>
std::size_t ParameterCacheReader<T>::Read(std::size_t frames, IParameters<T>& out) {
  const std::size_t count = cache_->Get(position_, frames, out, true);
  // Advancing by the frames delivered makes the next read resume at the first one not served.
  position_ += count;
  return count;
}

template <typename T>
std::size_t ParameterCacheReader<T>::Seek(int offset, std::ios_base::seekdir direction) {
  position_ = CalculateNewPosition(position_, offset, direction);
  return position_;
}

template class ParameterCacheReader<double>;

}  // namespace dwsinger2
