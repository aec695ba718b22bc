#pragma once

// A host's offline bounce of a singer track rendered ahead of its blocks.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/synthesis/api/dw_notifier.h"
#include "engine/synthesis/api/dw_singer.h"

// The song from the bounce's position to its end as one asynchronous render of the engine, cut at the rests onto
// the shared workers, and the host's offline blocks served from it in play order, each waiting for its samples. A
// render the engine would not cut (one processor, no rest to cut at, too little song left) is left to the blocks,
// one after another as before. A jump, a change of the song, a new rate or a render that ended short starts the
// render over for the block's position, from the rest before it, so that the phrase sings as the export sings it.
// Used by the track's blocks off real time, under the synthesis lock, and by the engine's render thread; a
// real-time block never reaches it.
class OfflineBounce : private dwsinger2::IDWNotifier {
 public:
  // The blocks the engine hands over at a time.
  static constexpr unsigned long RENDER_BLOCK_SAMPLES = 4096;

  explicit OfflineBounce(dwsinger2::DWSinger& engine) : engine_(engine) {}
  ~OfflineBounce() override;
  OfflineBounce(const OfflineBounce&) = delete;
  OfflineBounce& operator=(const OfflineBounce&) = delete;

  // The `count` samples from `position` at `rate` into `samples` (fewer at the song's end, `songEnd` samples),
  // from the running render, started here when none goes on from this position with the song and the rate as
  // they are. False, with `samples` left as it was, when the render cannot serve the block: the block renders
  // itself, and the bounce waits for a jump or a change before it tries again.
  bool Serve(std::uint64_t position, std::size_t count, double rate, std::uint64_t songEnd,
             std::vector<double>& samples) noexcept;
  // Ends the running render, waiting for it, and frees what it rendered. Under the synthesis lock.
  void Stop() noexcept;
  // Whether a render was started and not ended by Stop; any thread.
  bool IsRunning() const noexcept { return running_.load(std::memory_order_acquire); }

 private:
  // Starts the render over for `position` from where the engine says; false when the engine would not cut it at
  // the song's rests onto its workers, or refused it.
  bool Restart(std::uint64_t position, double rate);
  // Leaves the block from `position` and those after it to render themselves until a jump or a change of the
  // song (`update` moves on).
  void Refuse(std::uint64_t position, std::size_t count, std::uint64_t update) noexcept;
  // Frees the samples the blocks have passed once they are most of what is kept. Under mutex_.
  void DropServed();

  void Begin() override {}
  unsigned long Synthesized(const std::vector<double>& block) override;
  void End(unsigned long status) override;

  dwsinger2::DWSinger& engine_;
  std::atomic<bool> running_{false};
  // The blocks' own, under the synthesis lock: what the render was started for, and where the next block goes on.
  double rate_ = 0.0;
  std::uint64_t update_ = 0;
  std::uint64_t next_ = 0;
  // The song's changes when a render could not serve a block; it is not tried again until they change.
  bool refused_ = false;
  std::uint64_t refused_update_ = 0;

  std::mutex mutex_;
  std::condition_variable changed_;  // notified as the render hands over samples and as it ends
  // Guarded by mutex_: the rendered samples from `base_` on, where the render has got to, where the blocks have
  // got to, and how it ended.
  std::vector<double> kept_;
  std::uint64_t base_ = 0;
  std::uint64_t rendered_ = 0;
  std::uint64_t served_ = 0;
  bool ended_ = true;
  unsigned long status_ = 0;
};
