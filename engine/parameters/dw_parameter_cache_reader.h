#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "engine/parameters/dw_parameter_cache_interfaces.h"

namespace dwsinger2 {

// Turns a cache back into a stream: reads come from the cache, frames it lacks from its upstream.
// Several readers may share one cache; each Open and Close releases it.
template <typename T>
class ParameterCacheReader : public IRandomAccessParameter<T> {
 public:
  // Neither the cache nor the source is owned. The source, normally the cache's upstream, is the
  // node whose Open and Close the reader forwards; it may be null.
  ParameterCacheReader(IParameterCache<T>& cache, IRandomAccessParameter<T>* source, std::string name = {})
      : cache_(&cache), source_(source), name_(std::move(name)) {}
  ~ParameterCacheReader() override;

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  std::size_t Read(std::size_t frames, IParameters<T>& out) override;
  // Moves the position only; the cache and the source are not touched.
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override { return position_; }

  const std::string& GetName() const { return name_; }

 private:
  IParameterCache<T>* cache_;
  IRandomAccessParameter<T>* source_;
  std::size_t position_ = 0;
  std::string name_;
};

extern template class ParameterCacheReader<double>;

}  // namespace dwsinger2
