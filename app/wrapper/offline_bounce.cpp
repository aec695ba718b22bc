#include "app/wrapper/offline_bounce.h"

#include <algorithm>
#include <cmath>

#include "engine/synthesis/api/dw_synth_condition.h"

namespace {

// Fewer passed samples than this stay where they are: moving the rest down costs more than they hold.
constexpr std::size_t DROP_AT_LEAST = 65536;

}  // namespace

OfflineBounce::~OfflineBounce() { Stop(); }

bool OfflineBounce::Serve(std::uint64_t position, std::size_t count, double rate, std::uint64_t songEnd,
                          std::vector<double>& samples) noexcept {
  const std::uint64_t update = engine_.GetUpdateCount();
  try {
    if (refused_) {
      // The block renders itself; the next one goes on from it.
      if (update == refused_update_ && position == next_) {
        next_ = position + count;
        return false;
      }
      refused_ = false;
    }
    const std::uint64_t wanted = std::max(position, std::min<std::uint64_t>(position + count, songEnd));
    const bool goesOn = IsRunning() && rate == rate_ && update == update_ && position == next_;
    bool restarted = false;
    if (!goesOn) {
      if (!Restart(position, rate)) {
        Refuse(position, count, update);
        return false;
      }
      restarted = true;
    }
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return ended_ || rendered_ >= wanted; });
      if (ended_ && status_ != 0) break;
      // One sample short is the rounding of the song's end.
      const bool endedShort = ended_ && rendered_ + 1 < wanted;
      if (!endedShort || restarted) break;
      // Stopped by a call that ends the engine's renders: the song goes on from here in a render of its own.
      lock.unlock();
      if (!Restart(position, rate)) break;
      restarted = true;
      lock.lock();
    }
    if (!lock.owns_lock() || (ended_ && status_ != 0)) {
      if (lock.owns_lock()) lock.unlock();
      Refuse(position, count, update);
      return false;
    }
    const std::uint64_t last = std::min(rendered_, position + count);
    samples.clear();
    if (last > position) {
      samples.insert(samples.end(), kept_.begin() + static_cast<std::ptrdiff_t>(position - base_),
                     kept_.begin() + static_cast<std::ptrdiff_t>(last - base_));
    }
    served_ = std::max(position, last);
    next_ = served_;
    return true;
  } catch (...) {
    Refuse(position, count, update);
    return false;
  }
}

void OfflineBounce::Refuse(std::uint64_t position, std::size_t count, std::uint64_t update) noexcept {
  // The block renders itself, which would end a render still under way anyway.
  Stop();
  refused_ = true;
  refused_update_ = update;
  next_ = position + count;
}

bool OfflineBounce::Restart(std::uint64_t position, double rate) {
  // From the rest before the block, so that the phrase sings as the export sings it; rendered ahead on one worker,
  // the song would come no sooner than block by block.
  const double start = engine_.CutRenderStart(static_cast<double>(position) / rate);
  if (start < 0) return false;
  const std::uint64_t begin = std::min(position, static_cast<std::uint64_t>(std::llround(start * rate)));
  // The earlier render ends first: its last hand-over and its end reach this object before the new one begins.
  engine_.Stop();
  {
    const std::lock_guard lock(mutex_);
    std::vector<double>().swap(kept_);
    base_ = begin;
    rendered_ = begin;
    served_ = position;
    ended_ = false;
    status_ = 0;
  }
  rate_ = rate;
  next_ = position;
  update_ = engine_.GetUpdateCount();
  running_.store(true, std::memory_order_release);
  dwsinger2::DWSynthCondition condition;
  condition.SetBeginTime(static_cast<double>(begin) / rate);
  condition.SetNotifier(*this);
  if (engine_.Synthesize(condition, true) == 0) return true;
  running_.store(false, std::memory_order_release);
  const std::lock_guard lock(mutex_);
  ended_ = true;
  return false;
}

void OfflineBounce::Stop() noexcept {
  if (!running_.exchange(false, std::memory_order_acq_rel)) return;
  try {
    engine_.Stop();
  } catch (...) {
    // The engine's own calls end the render later; nothing is served from it meanwhile.
  }
  const std::lock_guard lock(mutex_);
  std::vector<double>().swap(kept_);
  base_ = rendered_;
  ended_ = true;
}

void OfflineBounce::DropServed() {
  const std::uint64_t passed = served_ > base_ ? std::min<std::uint64_t>(served_ - base_, kept_.size()) : 0;
  if (passed < DROP_AT_LEAST || passed < kept_.size() / 2) return;
  kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(passed));
  base_ += passed;
}

unsigned long OfflineBounce::Synthesized(const std::vector<double>& block) {
  {
    const std::lock_guard lock(mutex_);
    DropServed();
    kept_.insert(kept_.end(), block.begin(), block.end());
    rendered_ += block.size();
  }
  changed_.notify_all();
  return RENDER_BLOCK_SAMPLES;
}

void OfflineBounce::End(unsigned long status) {
  {
    const std::lock_guard lock(mutex_);
    ended_ = true;
    status_ = status;
  }
  changed_.notify_all();
}
