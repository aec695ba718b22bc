#include "app/track/processor_command_ids.h"

#include "app/services/message_thread_check.h"

ProcessorCommandIDBroadcaster::~ProcessorCommandIDBroadcaster() { StopPolling(); }

void ProcessorCommandIDBroadcaster::StartPolling() {
  {
    const juce::ScopedLock lock(poll_lock_);
    polling_ = true;
  }
  poll_timer_.startTimer(POLL_INTERVAL_MS);
}

void ProcessorCommandIDBroadcaster::StopPolling() {
  poll_timer_.stopTimer();
  // A poll that began before the stop finishes first; one that had not yet taken the lock does nothing.
  const juce::ScopedLock lock(poll_lock_);
  polling_ = false;
}

void ProcessorCommandIDBroadcaster::PollTimer::timerCallback() {
  const juce::ScopedLock lock(owner_.poll_lock_);
  if (owner_.polling_) owner_.DeliverPublishedCommands();
}

void ProcessorCommandIDBroadcaster::AddCommandListener(ProcessorCommandIDListener* listener) {
  if (listener != nullptr) command_listeners_.add(listener);
}

void ProcessorCommandIDBroadcaster::RemoveCommandListener(ProcessorCommandIDListener* listener) {
  if (listener != nullptr) command_listeners_.remove(listener);
}

bool ProcessorCommandIDBroadcaster::HasCommandListener(ProcessorCommandIDListener* listener) const {
  return command_listeners_.contains(listener);
}

void ProcessorCommandIDBroadcaster::PostCommandMessageToEditor(ProcessorCommandIDs::CommandID id) {
  command_listeners_.call([id](ProcessorCommandIDListener& listener) { listener.CommandRecieved(id); });
}

void ProcessorCommandIDBroadcaster::DeliverNotice(ProcessorCommandIDs::CommandID id) {
  if (!RequireMessageThread("DeliverNotice")) return;
  command_listeners_.call([id](ProcessorCommandIDListener& listener) { listener.NoticeReceived(id); });
}

void ProcessorCommandIDBroadcaster::PublishCommand(ProcessorCommandIDs::CommandID id) {
  const bool position = id == ProcessorCommandIDs::UPDATE_POSITION;
  if (position && position_queued_.exchange(true)) return;
  const juce::AbstractFifo::ScopedWrite write = fifo_.write(1);
  if (write.blockSize1 == 1) {
    queue_[static_cast<size_t>(write.startIndex1)] = id;
  } else if (position) {
    position_queued_ = false;
  }
}

void ProcessorCommandIDBroadcaster::DeliverPublishedCommands() {
  if (!RequireMessageThread("DeliverPublishedCommands")) return;
  // Only what was queued when the poll began: a command published meanwhile waits for the next poll.
  for (int ready = fifo_.getNumReady(); ready > 0; --ready) {
    ProcessorCommandIDs::CommandID id = ProcessorCommandIDs::UPDATE_POSITION;
    {
      const juce::AbstractFifo::ScopedRead read = fifo_.read(1);
      if (read.blockSize1 != 1) break;
      id = queue_[static_cast<size_t>(read.startIndex1)];
    }
    // A position published from now on is queued anew.
    if (id == ProcessorCommandIDs::UPDATE_POSITION) position_queued_ = false;
    DeliverNotice(id);
  }
  PollAudioThreadState();
}
