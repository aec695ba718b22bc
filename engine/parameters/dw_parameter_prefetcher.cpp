#include "engine/parameters/dw_parameter_prefetcher.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"

namespace dwsinger2 {

template <typename T>
ParameterPrefetcher<T>::ParameterPrefetcher(IRandomAccessParameter<T>& upstream, TaskManager* pool,
                                            std::size_t vector_length, std::size_t look_ahead, std::string name)
    : upstream_(upstream),
      cache_(&upstream, vector_length, BLOCK_FRAMES),
      look_ahead_(look_ahead),
      task_(pool, *this, &ParameterPrefetcher::Run),
      name_(std::move(name)),
      trail_(TRAIL_FRAMES * vector_length),
      kept_(std::min(TRAIL_FRAMES + look_ahead, MADE_KEPT_FRAMES) * vector_length) {
  if (look_ahead == 0) throw std::invalid_argument("ParameterPrefetcher::ParameterPrefetcher() Look-ahead is 0.");
}

template <typename T>
ParameterPrefetcher<T>::~ParameterPrefetcher() {
  Reset();
}

template <typename T>
void ParameterPrefetcher<T>::Reset() {
  StopAsyncProcessing();
  {
    std::lock_guard state(state_mutex_);
    position_ = 0;
    end_limit_ = NO_END;
    target_ = {};
  }
  cache_.ReleaseCache();
}

template <typename T>
bool ParameterPrefetcher<T>::Open(const ILabelWithTime& label) {
  KeepReadyFrames();
  Reset();
  if (!upstream_.Open(label)) return false;
  std::lock_guard state(state_mutex_);
  UpdateTarget();
  return true;
}

template <typename T>
void ParameterPrefetcher<T>::Close() {
  KeepReadyFrames();
  Reset();
  upstream_.Close();
}

template <typename T>
std::size_t ParameterPrefetcher<T>::GetPosition() {
  return position_;
}

template <typename T>
void ParameterPrefetcher<T>::StopAsyncProcessing() {
  std::unique_lock task(task_.Mutex());
  task_.Cancel(task);
}

template <typename T>
void ParameterPrefetcher<T>::ReleaseCache() {
  KeepReadyFrames();
  cache_.ReleaseCache();
}

template <typename T>
void ParameterPrefetcher<T>::KeepReadyFrames() {
  if (!LockFree()) return;
  const std::size_t width = cache_.GetVectorLength();
  const std::lock_guard kept(kept_mutex_);
  const std::size_t p = position_;
  const std::size_t behind = trail_end_ == p ? trail_frames_ : 0;
  const ParameterRange cached = cache_.GetCachedRange();
  const std::size_t ready = cached.Contains(p, 1) ? std::min(cached.end - p, look_ahead_) : 0;
  if (behind + ready == 0) return;
  const std::size_t kept_end = kept_begin_ + kept_frames_;
  if (kept_frames_ > 0 && kept_begin_ <= p && kept_end > p && kept_end >= p + ready) return;
  if (kept_.size() < (behind + ready) * width) kept_.resize((behind + ready) * width);
  for (std::size_t i = 0; i < behind; ++i) {
    const std::size_t frame = p - behind + i;
    std::copy_n(trail_.begin() + static_cast<std::ptrdiff_t>((frame % TRAIL_FRAMES) * width), width,
                kept_.begin() + static_cast<std::ptrdiff_t>(i * width));
  }
  VectorParameterWrapper<T> ahead(kept_.data() + behind * width, width);
  const std::size_t got = ready > 0 ? cache_.Get(p, ready, ahead, false) : 0;
  kept_begin_ = p - behind;
  kept_frames_ = behind + got;
}

template <typename T>
std::size_t ParameterPrefetcher<T>::TakeKept(std::size_t first, std::size_t frames, IParameters<T>& out) {
  const std::size_t kept = kept_frames_;
  if (kept == 0 || first < kept_begin_ || first >= kept_begin_ + kept) return 0;
  const std::size_t width = cache_.GetVectorLength();
  const std::size_t taken = std::min(frames, kept_begin_ + kept - first);
  for (std::size_t i = 0; i < taken; ++i) {
    std::copy_n(kept_.begin() + static_cast<std::ptrdiff_t>((first - kept_begin_ + i) * width), width,
                out.FrameParameterVector(i));
  }
  return taken;
}

template <typename T>
void ParameterPrefetcher<T>::Trail(std::size_t first, std::size_t got, const IParameters<T>& out) {
  if (got == 0) return;
  const std::size_t width = cache_.GetVectorLength();
  if (trail_end_ != first) trail_frames_ = 0;
  for (std::size_t i = got > TRAIL_FRAMES ? got - TRAIL_FRAMES : 0; i < got; ++i) {
    std::copy_n(out.FrameParameterVector(i), width,
                trail_.begin() + static_cast<std::ptrdiff_t>(((first + i) % TRAIL_FRAMES) * width));
  }
  trail_end_ = first + got;
  trail_frames_ = std::min(trail_frames_ + got, TRAIL_FRAMES);
}

template <typename T>
void ParameterPrefetcher<T>::Prefetch() {
  // While the reader does not wait, the pass moves the target, as after a lock-free seek: dropping the cache here
  // would wait for a fill in progress.
  if (!LockFree()) {
    std::lock_guard state(state_mutex_);
    UpdateTarget();
    if (target_.Empty()) return;
  }
  std::lock_guard task(task_.Mutex());
  QueueIfIdle();
}

template <typename T>
bool ParameterPrefetcher<T>::IsPrefetched() {
  std::lock_guard task(task_.Mutex());
  return made_ && !task_.HasTask() && cache_.GetCachedRange().Contains(position_, 1);
}

template <typename T>
std::size_t ParameterPrefetcher<T>::ReadyAhead() const {
  const std::size_t p = position_;
  ParameterRange cached;
  if (!cache_.TryGetCachedRange(cached) || !cached.Contains(p, 1)) return 0;
  return cached.end - p;
}

template <typename T>
void ParameterPrefetcher<T>::UpdateTarget() {
  const std::size_t p = position_;
  const std::size_t ahead = look_ahead_ > NO_END - p ? NO_END : p + look_ahead_;
  ParameterRange cached = cache_.GetCachedRange();
  if (p < cached.begin) {
    cache_.ReleaseCache();
    cached = {};
  }
  ParameterRange target(std::max(cached.end, p), std::max(ahead, cached.end));
  if (end_limit_ < p) end_limit_ = NO_END;
  target.end = std::min(target.end, end_limit_);
  target_ = target.Empty() ? ParameterRange() : target;
}

template <typename T>
void ParameterPrefetcher<T>::QueueIfIdle() {
  if (task_.HasTask()) return;
  made_ = false;
  task_.Queue();
}

template <typename T>
void ParameterPrefetcher<T>::TryQueueIfIdle() {
  const std::unique_lock task(task_.Mutex(), std::try_to_lock);
  if (!task.owns_lock() || task_.HasTask()) return;
  made_ = false;
  task_.Queue(true);
}

template <typename T>
std::size_t ParameterPrefetcher<T>::ReadReady(std::size_t frames, IParameters<T>& out) {
  // A real-time reader never makes frames itself: it takes those ready and leaves the rest to a pass.
  const std::size_t p = position_;
  std::size_t cached_end = 0;
  std::size_t got = cache_.GetReady(p, frames, out, cached_end);
  {
    // The frames kept across a change stand in until the new ones are ready at the position.
    const std::unique_lock kept(kept_mutex_, std::try_to_lock);
    if (kept.owns_lock()) {
      if (got > 0) {
        kept_frames_ = 0;
      } else {
        got = TakeKept(p, frames, out);
      }
      Trail(p, got, out);
    }
  }
  position_ = p + got;
  {
    // A pass steps as far as the frames ready run ahead of the reader, so that a step after a start or a seek is no
    // longer than the frames the reader has in hand and the steps grow as the lead does: a later seek then waits
    // for a short step only. While frames kept across a change stand in, it steps as far as its target runs ahead
    // (at most MAX_STEP), so that the new frames, once they take over, run well ahead. While the pass holds the
    // state, the last step stands.
    const std::unique_lock state(state_mutex_, std::try_to_lock);
    if (state.owns_lock()) {
      const std::size_t ahead = kept_frames_ != 0 ? (target_.begin < p ? MAX_STEP : target_.begin - p)
                                                  : (cached_end > p ? cached_end - p : 0);
      step_ = std::clamp(ahead, MIN_STEP, MAX_STEP);
    }
  }
  // A pass is woken once the frames ready ahead fall below half the look-ahead, so that it makes frames in runs
  // and a block does not wake a worker each time.
  const std::size_t ahead = cached_end > p + got ? cached_end - (p + got) : 0;
  if (ahead < look_ahead_ - look_ahead_ / 2) TryQueueIfIdle();
  return got;
}

template <typename T>
std::size_t ParameterPrefetcher<T>::Read(std::size_t frames, IParameters<T>& out) {
  if (frames == 0) return 0;
  if (out.GetParameterVectorLength() != cache_.GetVectorLength())
    throw SynthesizerException("ParameterPrefetcher::Read() Vector length is wrong.");
  if (LockFree()) return ReadReady(frames, out);
  if (kept_frames_ != 0) {
    const std::lock_guard kept(kept_mutex_);
    kept_frames_ = 0;
  }
  std::size_t p = 0;
  {
    std::lock_guard state(state_mutex_);
    p = position_;
  }
  // Whether the frames were ready without waiting.
  bool ready = false;
  {
    std::unique_lock task(task_.Mutex());
    ready = cache_.GetCachedRange().Contains(p, frames);
    if (task_.HasTask() && !ready) task_.Cancel(task);
  }
  {
    // A pass steps as far as the cache runs ahead of the reader, or as far as this read asked.
    std::lock_guard state(state_mutex_);
    const std::size_t step = !ready ? frames : target_.begin < p ? MAX_STEP : target_.begin - p;
    step_ = std::clamp(step, MIN_STEP, MAX_STEP);
  }
  const std::size_t got = cache_.Get(p, frames, out, true);
  {
    std::lock_guard state(state_mutex_);
    position_ = p + got;
    if (got < frames) {
      end_limit_ = position_;
    } else {
      UpdateTarget();
    }
  }
  if (got != frames) return got;
  std::lock_guard task(task_.Mutex());
  QueueIfIdle();
  return frames;
}

template <typename T>
std::size_t ParameterPrefetcher<T>::Seek(int offset, std::ios_base::seekdir direction) {
  if (LockFree()) {
    // The pass moves the target to the new position when it next steps.
    const std::size_t position = CalculateNewPosition(position_, offset, direction);
    if (position == position_) return position;
    position_ = position;
    TryQueueIfIdle();
    return position;
  }
  std::size_t position = 0;
  {
    std::lock_guard state(state_mutex_);
    position = CalculateNewPosition(position_, offset, direction);
    if (position == position_) return position;
    position_ = position;
    UpdateTarget();
  }
  std::lock_guard task(task_.Mutex());
  QueueIfIdle();
  return position;
}

template <typename T>
void ParameterPrefetcher<T>::Run() {
  try {
    RunSteps();
  } catch (...) {
    // The pool reports the failure; the next read meets it in the reader's own thread.
    std::lock_guard task(task_.Mutex());
    task_.Clear();
    task_.PassEnded();
    throw;
  }
}

template <typename T>
void ParameterPrefetcher<T>::RunSteps() {
  for (;;) {
    {
      std::lock_guard task(task_.Mutex());
      if (!task_.HasTask()) {
        task_.PassEnded();
        return;
      }
    }
    std::size_t p = 0;
    std::size_t step_end = 0;
    {
      std::lock_guard state(state_mutex_);
      UpdateTarget();
      if (target_.Empty()) break;
      p = position_;
      // Where nothing is ready at the position (a start, a seek) the pass makes a short head first, the frames the
      // next blocks need, and the rest of the look-ahead after it. Where frames kept across a change stand in, it
      // keeps its step: the new frames take over from them at once, and a head could run out before the rest.
      const bool head = target_.begin == p && kept_frames_ == 0;
      const std::size_t step = head ? std::min(step_.load(), HEAD_FRAMES) : step_.load();
      step_end = std::min(target_.begin + std::min(step, target_.end - target_.begin), target_.end);
    }
    if (step_end <= p) break;
    // Frames behind the reader are dropped; only [target begin, step end) is read.
    if (cache_.Cache(p, step_end - p) < step_end - p) break;
  }
  std::lock_guard task(task_.Mutex());
  made_ = true;
  task_.Clear();
  task_.PassEnded();
}

template class ParameterPrefetcher<double>;

}  // namespace dwsinger2
