#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include "app/wrapper/plugin_status.h"
#include "app/wrapper/seqlock_snapshot.h"

// What a track's audio node tells its editors.
namespace ProcessorCommandIDs {
enum CommandID : int {
  UPDATE_POSITION = 1,
  REFRESH_INFO_PANELS = 2,
  STATE_LOADED = 3,
  UPDATE_PLAY_STATE = 5,
  UPDATE_SPEAKER_LIST = 6,
  VOICE_DOWNLOADED = 7,
  IMAGE_DOWNLOADED = 8,
  TRACK_UNLOCKED = 9,
  MUSICAL_CONTEXT_CHANGED = 10,
  TEMPO_SYNC_CHANGED = 11,
  SYNTHESIS_FAILED = 12,
  VOICE_LOAD_FAILED = 13,
};
}  // namespace ProcessorCommandIDs

// A notice of the audio thread and what it carries. Position and play-state notices carry the transport record as
// the block left it; a failed synthesis the position of the block that failed. Other notices carry nothing.
struct ProcessorNotice {
  ProcessorCommandIDs::CommandID id = ProcessorCommandIDs::UPDATE_POSITION;
  // The play position; -1 samples while it is unknown.
  std::int64_t samples = -1;
  double seconds = 0.0;
  bool playing = false;
  // The transport state (PluginStatus::TransportState), or 0 where the notice comes without one.
  std::int64_t state = 0;
  // The producer's count of the consumer's own seeks when it read the position: a consumer that moved the
  // position itself since may drop the notice as older than its move.
  std::uint64_t seeks = 0;

  // `id` with the position and state of `status`'s record. Any thread, without a lock.
  static ProcessorNotice Of(ProcessorCommandIDs::CommandID id, const PluginStatus& status) noexcept;
  // `id` at `samples` counted at `rate` (a positive rate), playing or not.
  static ProcessorNotice At(ProcessorCommandIDs::CommandID id, std::int64_t samples, double rate,
                            bool playing) noexcept;
};

// The fixed-size queue of notices from one producer thread (the audio thread) to one consumer thread (the message
// thread), lock-free and allocation-free on both sides. Position notices fold: while one waits, a later one only
// replaces the position it will carry. A notice that finds the queue full is dropped and counted.
class ProcessorNoticeQueue {
 public:
  // Room for the notices published between two drains.
  static constexpr int SIZE = 64;

  // The producer's thread only. False when the notice was dropped.
  bool Push(const ProcessorNotice& notice) noexcept;
  // The consumer's thread only: `take(notice)` for each notice queued when the call began, in order; a position
  // carries the latest position pushed. A notice pushed meanwhile waits for the next call.
  template <typename Take>
  void Drain(Take&& take) {
    for (int ready = fifo_.getNumReady(); ready > 0; --ready) {
      ProcessorNotice notice;
      {
        const juce::AbstractFifo::ScopedRead read = fifo_.read(1);
        if (read.blockSize1 != 1) break;
        notice = slots_[static_cast<size_t>(read.startIndex1)];
      }
      if (notice.id == ProcessorCommandIDs::UPDATE_POSITION) {
        // A position pushed from now on is queued anew; the one taken carries the latest.
        position_queued_.store(false, std::memory_order_release);
        notice = latest_position_.Load();
      }
      take(static_cast<const ProcessorNotice&>(notice));
    }
  }
  // Any thread: how many notices were dropped since the queue was made.
  std::uint64_t Dropped() const noexcept { return dropped_.load(std::memory_order_relaxed); }

 private:
  // The FIFO keeps one slot free.
  juce::AbstractFifo fifo_{SIZE + 1};
  std::array<ProcessorNotice, SIZE + 1> slots_{};
  // Set while a position notice waits in the queue; the position it will carry.
  std::atomic<bool> position_queued_{false};
  SeqLockSnapshot<ProcessorNotice> latest_position_;
  std::atomic<std::uint64_t> dropped_{0};
};

// An editor of a track. Commands arrive on the posting thread, which is never the audio thread: the listener moves
// them to the message thread itself when they come from elsewhere.
class ProcessorCommandIDListener {
 public:
  virtual ~ProcessorCommandIDListener() = default;
  virtual void CommandRecieved(ProcessorCommandIDs::CommandID id) = 0;
  // Message thread, from the track's poll: a notice of the audio thread (position, play state, a failed
  // synthesis) with what it carries. An editor handles it here and then; by default it goes the way of any other
  // command.
  virtual void NoticeReceived(const ProcessorNotice& notice) { CommandRecieved(notice.id); }
};

// The editors of a track's audio node. Adding, removing and posting share one lock, so a removal waits for a
// post under way and no command reaches a listener after its removal has returned. The lock is recursive: a
// listener may remove itself while it is being called.
//
// The audio thread never posts: it publishes into a fixed-size queue that the broadcaster's own timer drains on
// the message thread, where the notices go to the listeners directly (NoticeReceived), nothing posted per notice.
class ProcessorCommandIDBroadcaster {
 public:
  // How often the message thread polls what the audio thread published.
  static constexpr int POLL_INTERVAL_MS = 20;
  // Room for the commands published between two polls; a command beyond it is dropped.
  static constexpr int QUEUE_SIZE = ProcessorNoticeQueue::SIZE;

  ProcessorCommandIDBroadcaster() = default;
  virtual ~ProcessorCommandIDBroadcaster();
  ProcessorCommandIDBroadcaster(const ProcessorCommandIDBroadcaster&) = delete;
  ProcessorCommandIDBroadcaster& operator=(const ProcessorCommandIDBroadcaster&) = delete;

  // A listener already in the list is not added again.
  void AddCommandListener(ProcessorCommandIDListener* listener);
  void RemoveCommandListener(ProcessorCommandIDListener* listener);
  bool HasCommandListener(ProcessorCommandIDListener* listener) const;

  // Calls every listener synchronously on this thread; one removed during the call is skipped. Not from the
  // audio thread: it takes the listeners' lock.
  void PostCommandMessageToEditor(ProcessorCommandIDs::CommandID id);

  // Message thread: calls every listener's NoticeReceived at once; one removed during the call is skipped. An id
  // alone carries the transport record's position and state as they are now.
  void DeliverNotice(const ProcessorNotice& notice);
  void DeliverNotice(ProcessorCommandIDs::CommandID id);

  // Audio thread, the queue's only producer: `id` is posted at the next poll, in the order published. Position
  // notices fold into one until that poll, which carries the latest position. A position, play-state or failed
  // synthesis notice carries the transport record that SetNoticeSource names, as it is when published. No
  // allocation, no lock, no message; a notice beyond the queue's room is dropped and counted.
  void PublishCommand(ProcessorCommandIDs::CommandID id) noexcept;
  void PublishNotice(const ProcessorNotice& notice) noexcept;
  // Any thread: the notices the queue dropped so far.
  std::uint64_t DroppedNotices() const noexcept { return queue_.Dropped(); }
  // The transport record the published ids carry; null: none (the notices carry an unknown position). Set before
  // the first block and cleared after the last; `status` outlives the blocks that publish.
  void SetNoticeSource(const PluginStatus* status) noexcept { notice_source_.store(status); }
  // Message thread: the commands published since the last call delivered in order, then the owner's poll of the
  // audio thread's state. The timer calls it between StartPolling and StopPolling; tests may too.
  void DeliverPublishedCommands();

 protected:
  // The owner starts the timer's poll once it is whole, at the end of its constructor, and stops it first in its
  // destructor. Stopping waits for a poll under way on the message thread, so none reaches the owner's members
  // while a host destroys it on another thread.
  void StartPolling();
  void StopPolling();
  // Message thread, at each poll after the published commands are posted: the owner reacts to what the audio
  // thread left in its atomics (a host tempo, a start of play).
  virtual void PollAudioThreadState() {}

 private:
  class PollTimer : public juce::Timer {
   public:
    explicit PollTimer(ProcessorCommandIDBroadcaster& owner) : owner_(owner) {}
    void timerCallback() override;

   private:
    ProcessorCommandIDBroadcaster& owner_;
  };

  juce::ListenerList<ProcessorCommandIDListener, juce::Array<ProcessorCommandIDListener*, juce::CriticalSection>>
      command_listeners_;
  // Single producer (the audio thread), single consumer (the message thread).
  ProcessorNoticeQueue queue_;
  std::atomic<const PluginStatus*> notice_source_{nullptr};
  juce::CriticalSection poll_lock_;
  bool polling_ = false;  // guarded by poll_lock_
  PollTimer poll_timer_{*this};
};
