#pragma once

#include <atomic>
#include <cstddef>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "engine/foundation/dw_task_manager.h"
#include "engine/parameters/dw_async_generator.h"
#include "engine/parameters/dw_background_task.h"
#include "engine/parameters/dw_exclusive_parameter_cache.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_range.h"

namespace dwsinger2 {

// A stream node that keeps the frames from its read position to position + look-ahead cached, filling
// them on the task pool while its reader works. With the block flag set, missing frames are computed in
// the reader's thread; with it cleared a read never computes (but without a pool) and takes only frames
// that are ready, so that it may return 0 before the end of the stream, and leaves the rest to a pass.
//
// Locks: the state lock (end, target; position and step change under it on a waiting reader) and the task
// lock are never held together; either may be held while the cache's locks are taken. A reader that does
// not wait takes no lock: it owns the position and the step, which the pass reads as atomics, only tries the
// state lock, the cache's range lock, the task lock, the pool's lock and the lock of the frames kept across a
// change, and leaves the target to the pass.
//
// Across a change the frames a reader that does not wait would have taken are kept: when Open, Close or
// ReleaseCache drops the cache after such a read, the frames it took last and those ready ahead of it stay, and a
// read that finds no new frame ready at its position takes them instead, until the first new frame is ready there.
// A read that waits lets them go.
template <typename T>
class ParameterPrefetcher : public IRandomAccessParameter<T>, public IAsyncGenerator, public IParameterCacheReleaser {
 public:
  // The end limit while the end of the upstream is not known.
  static constexpr std::size_t NO_END = std::numeric_limits<std::size_t>::max();
  // Frames of the cache's pool blocks.
  static constexpr std::size_t BLOCK_FRAMES = 128;
  // Bounds of the frames one pass step caches.
  static constexpr std::size_t MIN_STEP = 10;
  static constexpr std::size_t MAX_STEP = 100;
  // The most frames the first step of a pass caches where no frame is ready at the position and none kept across a
  // change stands in, so that the frames at the play head are ready before the look-ahead is made.
  static constexpr std::size_t HEAD_FRAMES = MIN_STEP;

  // Neither the upstream nor the pool is owned; without a pool every read is synchronous. Throws
  // std::invalid_argument for a look-ahead of 0.
  ParameterPrefetcher(IRandomAccessParameter<T>& upstream, TaskManager* pool, std::size_t vector_length,
                      std::size_t look_ahead, std::string name = {});
  // Stops background work and drops the cache; the upstream stays open.
  ~ParameterPrefetcher() override;

  // Resets itself and opens the upstream. No pass is queued before the first Read or Seek.
  bool Open(const ILabelWithTime& label) override;
  // Stops background work, resets, drops the cache and closes the upstream; the frames a reader that does not wait
  // took last and those ready ahead of it are kept for it.
  void Close() override;
  std::size_t Read(std::size_t frames, IParameters<T>& out) override;
  // Moves the position and starts a pass towards it; the upstream is sought when it is read.
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override;
  void StopAsyncProcessing() override;
  // Drops the cached frames only, keeping them for a reader that does not wait as Close does; a running pass goes on
  // and may cache frames again.
  void ReleaseCache() override;

  // Queues a pass towards the frames from the position on unless one is queued or running, so that a reader
  // that does not wait finds them ready at its first read; while the reader does not wait, the pass moves the
  // target and so never waits for a fill. Takes the task lock: never from a real-time reader.
  void Prefetch();
  // Whether the last pass queued ran to its end, none is queued or running and the frame at the position is
  // cached, so that a reader that does not wait takes frames at once.
  bool IsPrefetched();
  // For the reader, without waiting: the frames cached from the position on; 0 while another thread holds the
  // cache's range through a few tries.
  std::size_t ReadyAhead() const;

  // True (the default): a read waits for frames the pass has not produced yet.
  void SetBlockFlag(bool block) { block_ = block; }
  const std::string& GetName() const { return name_; }

 private:
  // Stops background work, forgets position, end and target, and drops the cache.
  void Reset();
  // Recomputes the frames the pass still has to cache; state lock held. A reader before the
  // cached frames drops them all.
  void UpdateTarget();
  // Queues a pass unless one is queued or running; task lock held.
  void QueueIfIdle();
  // Read for a reader that does not wait, with a pool: the frames ready at the position, and a pass
  // queued for the rest.
  std::size_t ReadReady(std::size_t frames, IParameters<T>& out);
  // Queues a pass unless one is queued or running, when the task lock and the pool's lock are free.
  void TryQueueIfIdle();
  // Whether reads and seeks take no lock.
  bool LockFree() const { return !block_ && task_.HasPool(); }
  // Before the cache is dropped while the reader does not wait: keeps the trail and the frames ready from the
  // position on, unless what is kept already reaches further from there.
  void KeepReadyFrames();
  // For a reader that does not wait, with kept_mutex_ held: copies the kept frames from `first` on, at most
  // `frames`, and answers how many.
  std::size_t TakeKept(std::size_t first, std::size_t frames, IParameters<T>& out);
  // For a reader that does not wait, with kept_mutex_ held: the last frames of a read of `got` frames from
  // `first` into the trail.
  void Trail(std::size_t first, std::size_t got, const IParameters<T>& out);
  void Run();
  void RunSteps();

  IRandomAccessParameter<T>& upstream_;
  ExclusiveParameterCache<T> cache_;
  const std::size_t look_ahead_;
  std::mutex state_mutex_;
  // Written by the reader (under state_mutex_ unless it reads lock-free) and by Reset.
  std::atomic<std::size_t> position_{0};
  std::size_t end_limit_ = NO_END;  // guarded by state_mutex_
  ParameterRange target_;           // guarded by state_mutex_
  std::atomic<std::size_t> step_{MIN_STEP};  // written as position_ is
  BackgroundTask task_;
  std::atomic<bool> block_{true};
  // Whether the last pass queued ran to its end; written under the task lock.
  std::atomic<bool> made_{false};
  std::string name_;
  // The frames behind the position that the trail keeps: a render that resumes after a change starts within the
  // frames it read last, its resampler's look-ahead included.
  static constexpr std::size_t TRAIL_FRAMES = 8;
  // A reader that does not wait only tries it.
  std::mutex kept_mutex_;
  // The frames a reader that does not wait read last, as a ring of TRAIL_FRAMES frames: trail_frames_ frames up to
  // trail_end_ (exclusive). Guarded by kept_mutex_.
  std::vector<T> trail_;
  std::size_t trail_end_ = 0;
  std::size_t trail_frames_ = 0;
  // The kept frames: kept_frames_ frames from kept_begin_ on in kept_, guarded by kept_mutex_; kept_frames_ is read
  // without it to see whether any are kept. Made for the trail and the look-ahead together, up to MADE_KEPT_FRAMES,
  // so that keeping them under a change's hold of the engine's session neither allocates nor touches new pages; a
  // longer look-ahead, which a voice's configuration may ask for, grows it when it is first kept.
  static constexpr std::size_t MADE_KEPT_FRAMES = 1024;
  std::vector<T> kept_;
  std::size_t kept_begin_ = 0;
  std::atomic<std::size_t> kept_frames_{0};
};

extern template class ParameterPrefetcher<double>;

}  // namespace dwsinger2
