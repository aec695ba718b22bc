#pragma once

// What a singer track's block path reads of the message thread's data, as one immutable record the message
// thread publishes after each change, and the exchange that hands it to the audio thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class ReadAheadSampleFeed;

// One published view of the track for its blocks. Built on the message thread; never changed once published.
struct SingerPlayableState {
  // A voice and its analyser are loaded, and its files are not being checked.
  bool voice_ready = false;
  // The song end in samples at the engine's rate (0 without one), and whether it was worked out after the last
  // change of the song: a block with a stale end plays on to this one and asks for a fresh one.
  std::uint64_t song_end_samples = 0;
  bool song_end_valid = false;
  // 0 none, 1 freezing, 2 frozen.
  int freeze_state = 0;
  bool rendering_to_file = false;
  // The host's audio drives the vocoder.
  bool excitation_mode = false;
  bool effect_track = false;
  // The engine's output rate.
  double rate = 0.0;
  // The frozen file's samples, read ahead by a worker; set while frozen. Freed with the last state holding it,
  // off the audio thread.
  std::shared_ptr<ReadAheadSampleFeed> frozen_feed;

  bool operator==(const SingerPlayableState&) const = default;
};

// Hands the latest SingerPlayableState to the audio thread through an atomic pointer. Publish and Collect run
// off the audio thread (they allocate and free, under publish_lock_, which the audio thread never takes); the
// audio thread reads through a Reading, which frees and allocates nothing. A state replaced by a newer one is
// retired and freed by a later Publish or Collect once no Reading is open, so that a block keeps the state it
// started with and the next block sees the newer one.
class PlayableStateExchange {
 public:
  PlayableStateExchange();
  ~PlayableStateExchange();
  PlayableStateExchange(const PlayableStateExchange&) = delete;
  PlayableStateExchange& operator=(const PlayableStateExchange&) = delete;

  // Not on the audio thread: `state` becomes the one the next Reading sees; retired states no reader can hold
  // any more are freed.
  void Publish(const SingerPlayableState& state);
  // Not on the audio thread: frees the retired states no reader can hold any more.
  void Collect();
  // Not on the audio thread: how many replaced states still wait to be freed.
  std::size_t RetiredCount() const;
  // Whether a Reading is open now.
  bool IsBeingRead() const noexcept { return readers_.load() != 0; }
  // How many states have been published.
  std::uint64_t PublishedCount() const noexcept { return published_.load(std::memory_order_acquire); }

  // Audio thread: the state published last, held for as long as the Reading lives.
  class Reading {
   public:
    explicit Reading(const PlayableStateExchange& exchange) noexcept;
    ~Reading();
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    const SingerPlayableState& operator*() const noexcept { return *state_; }
    const SingerPlayableState* operator->() const noexcept { return state_; }

   private:
    const PlayableStateExchange& exchange_;
    const SingerPlayableState* state_;
  };

 private:
  // Frees the retired states when no reader is open; callers hold publish_lock_.
  void CollectLocked();

  std::atomic<const SingerPlayableState*> current_{nullptr};
  // Readings open now; a retired state goes only when none is.
  mutable std::atomic<int> readers_{0};
  std::atomic<std::uint64_t> published_{0};
  mutable std::mutex publish_lock_;
  // Replaced states not freed yet, and the current one; guarded by publish_lock_.
  std::vector<std::unique_ptr<SingerPlayableState>> retired_;
  std::unique_ptr<SingerPlayableState> owned_current_;
};

// Told, off the audio thread, that a value the playable state holds was changed.
class PlayableStateOwner {
 public:
  virtual void PublishPlayableState() = 0;

 protected:
  ~PlayableStateOwner() = default;
};

// An atomic the message thread owns whose every store republishes its owner's playable state, so that no
// assignment can leave the blocks reading an old value. Loads are plain atomic loads.
template <typename T>
class PublishedAtomic {
 public:
  PublishedAtomic(PlayableStateOwner& owner, T initial) : owner_(owner), value_(initial) {}
  PublishedAtomic(const PublishedAtomic&) = delete;
  PublishedAtomic& operator=(const PublishedAtomic&) = delete;
  PublishedAtomic& operator=(T value) {
    value_.store(value);
    owner_.PublishPlayableState();
    return *this;
  }
  // For a store off the message thread that must not allocate: whoever publishes next takes the value along.
  void StoreWithoutPublishing(T value) noexcept { value_.store(value); }
  T load() const noexcept { return value_.load(); }
  operator T() const noexcept { return value_.load(); }

 private:
  PlayableStateOwner& owner_;
  std::atomic<T> value_;
};
