#pragma once

#include <cstddef>
#include <mutex>
#include <string>

#include "engine/foundation/dw_task_manager.h"
#include "engine/parameters/dw_async_generator.h"
#include "engine/parameters/dw_background_task.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_cache_interfaces.h"
#include "engine/parameters/dw_parameter_range.h"

namespace dwsinger2 {

// What the full and the partial exclusive caches share: frames indexed by absolute frame that stay
// cached until ReleaseCache, filled either in the caller's thread or by a chain of one-pass tasks
// on the pool that follows the latest request. Missing frames are read run by run in chunks of at
// most STAGING_FRAMES, and storage grows only over frames the upstream delivered, so a request far
// past the end of the stream costs nothing.
//
// Locks in order: fill lock (every fill; the upstream and the storing kind's staging), then data
// lock (the stored frames, read by copies). The task lock is never held during a fill.
template <typename T>
class ExclusiveBackgroundCache : public IParameterCache<T>, public IAsyncGenerator {
 public:
  // The most frames read from the upstream at once.
  static constexpr std::size_t STAGING_FRAMES = 256;
  // Bounds of the frames one background pass caches.
  static constexpr std::size_t MIN_PASS_FRAMES = 50;
  static constexpr std::size_t MAX_PASS_FRAMES = 200;

  ~ExclusiveBackgroundCache() override;

  // Answers how many frames from begin are cached without a gap once the frames are read.
  std::size_t Cache(std::size_t begin, std::size_t count) override;
  // With fill_missing the request is filled in the caller's thread; without it the frames cached
  // from begin are copied and a pass is queued for the rest.
  std::size_t Get(std::size_t begin, std::size_t count, IParameters<T>& out, bool fill_missing) override;
  // Always throws: a buffer handed out could be released by another thread.
  T* GetCachedParameterVector(std::size_t frame) const override;
  std::size_t GetVectorLength() const override { return vector_length_; }
  // Also empties the request.
  void StopAsyncProcessing() override;
  // Stops background work, then drops every cached frame.
  void ReleaseCache() override;

 protected:
  // Neither the upstream nor the pool is owned; without a pool nothing runs in the background.
  // `name` and `seek_message` are the kind's texts for its failures.
  ExclusiveBackgroundCache(IRandomAccessParameterReader<T>& upstream, std::size_t vector_length, TaskManager* pool,
                           std::string name, std::string seek_message);

  // Whether a frame is stored; data lock or fill lock held.
  virtual bool IsCached(std::size_t frame) const = 0;
  // A stored frame's values; data lock held.
  virtual const T* CachedFrame(std::size_t frame) const = 0;
  // Reads count (<= STAGING_FRAMES) frames from the upstream, already sought to first, and stores
  // those delivered under the data lock; fill lock held. Answers the frames delivered.
  virtual std::size_t ReadRun(std::size_t first, std::size_t count) = 0;
  // Forgets every stored frame and returns their memory; fill and data locks held.
  virtual void Drop() = 0;

  IRandomAccessParameterReader<T>& Upstream() { return upstream_; }
  std::mutex& DataMutex() { return data_mutex_; }

 private:
  // Frames cached from begin without a gap, up to end; data lock or fill lock held.
  std::size_t CachedFrom(std::size_t begin, std::size_t end) const;
  // Copies frames [begin, begin + count) to out's frames 0 onwards; data lock held.
  void CopyOut(std::size_t begin, std::size_t count, IParameters<T>& out) const;
  // Reads the missing frames of [begin, end) in the caller's thread and copies the frames cached
  // from begin to out when given.
  std::size_t Fill(std::size_t begin, std::size_t end, IParameters<T>* out);
  void Run();
  void RunPass();

  IRandomAccessParameterReader<T>& upstream_;
  const std::size_t vector_length_;
  const std::string name_;
  const std::string seek_message_;
  // The operations' names in failures, made once: a real-time reader must not build them per call.
  const std::string cache_operation_;
  const std::string get_operation_;
  std::mutex fill_mutex_;
  mutable std::mutex data_mutex_;
  BackgroundTask task_;
  ParameterRange request_;  // guarded by task_.Mutex()
};

extern template class ExclusiveBackgroundCache<double>;

}  // namespace dwsinger2
