#pragma once

#include <array>
#include <atomic>

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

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

// An editor of a track. Commands arrive on the posting thread, which is never the audio thread: the listener moves
// them to the message thread itself when they come from elsewhere.
class ProcessorCommandIDListener {
 public:
  virtual ~ProcessorCommandIDListener() = default;
  virtual void CommandRecieved(ProcessorCommandIDs::CommandID id) = 0;
  // Message thread, from the track's poll: a notice of the audio thread (position, play state, a failed
  // synthesis). An editor handles it here and then; by default it goes the way of any other command.
  virtual void NoticeReceived(ProcessorCommandIDs::CommandID id) { CommandRecieved(id); }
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
  static constexpr int QUEUE_SIZE = 64;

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

  // Message thread: calls every listener's NoticeReceived at once; one removed during the call is skipped.
  void DeliverNotice(ProcessorCommandIDs::CommandID id);

  // Audio thread, the queue's only producer: `id` is posted at the next poll, in the order published. Position
  // notices fold into one until that poll. No allocation, no lock, no message.
  void PublishCommand(ProcessorCommandIDs::CommandID id);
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
  // Single producer (the audio thread), single consumer (the message thread). The FIFO keeps one slot free.
  juce::AbstractFifo fifo_{QUEUE_SIZE + 1};
  std::array<ProcessorCommandIDs::CommandID, QUEUE_SIZE + 1> queue_{};
  // Set while a position notice waits in the queue.
  std::atomic<bool> position_queued_{false};
  juce::CriticalSection poll_lock_;
  bool polling_ = false;  // guarded by poll_lock_
  PollTimer poll_timer_{*this};
};
