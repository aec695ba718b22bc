/*
 * Brings notices to the registered listeners by two routes. Direct calls reach them before
 * returning; published ones go into a fixed-size queue, which a timer drains on the message
 * thread. Position updates are merged, so however many are published between two polls, they take
 * one queue slot. A lock shared by the timer callback and StopPolling decides whether a poll may
 * still deliver.
 */
#include "app/track/processor_command_ids.h"

#include "app/services/message_thread_check.h"

ProcessorNotice ProcessorNotice::Of(ProcessorCommandIDs::CommandID id, const PluginStatus& status) noexcept {
  // Read once, so that samples, seconds and the playing flag belong to the same moment; a time the
  // host does not give leaves the field's default.
  const juce::AudioPlayHead::PositionInfo position = status.GetPosition();
  ProcessorNotice notice;
  notice.id = id;
  if (const auto samples = position.getTimeInSamples()) notice.samples = *samples;
  if (const auto seconds = position.getTimeInSeconds()) notice.seconds = *seconds;
  notice.playing = position.getIsPlaying();
  notice.state = status.GetTransportState();
  return notice;
}

ProcessorNotice ProcessorNotice::At(ProcessorCommandIDs::CommandID id, std::int64_t samples, double rate,
                                    bool playing) noexcept {
  ProcessorNotice notice;
  notice.id = id;
  notice.samples = samples;
  // 96000 samples at 48000 Hz are 2.0 s; a rate of 0 or less gives 0 instead of a division by it.
  notice.seconds = rate > 0.0 ? static_cast<double>(samples) / rate : 0.0;
  notice.playing = playing;
  return notice;
}

bool ProcessorNoticeQueue::Push(const ProcessorNotice& notice) noexcept {
  const bool position = notice.id == ProcessorCommandIDs::UPDATE_POSITION;
  if (position) {
    latest_position_.Store(notice);
    // A position entry is already waiting, so the value stored above is enough: the call succeeds
    // without using a slot.
    if (position_queued_.exchange(true, std::memory_order_acq_rel)) return true;
  }
  const juce::AbstractFifo::ScopedWrite write = fifo_.write(1);
  if (write.blockSize1 == 1) {
    slots_[static_cast<size_t>(write.startIndex1)] = notice;
    return true;
  }
  // Without this, each later position would find the flag set and return true with no entry in the
  // queue to deliver it.
  if (position) position_queued_.store(false, std::memory_order_release);
  dropped_.fetch_add(1, std::memory_order_relaxed);
  return false;
}

ProcessorCommandIDBroadcaster::~ProcessorCommandIDBroadcaster() { StopPolling(); }

void ProcessorCommandIDBroadcaster::StartPolling() {
  {
    const juce::ScopedLock lock(poll_lock_);
    // Set before the timer starts, since a first callback that found it false would deliver
    // nothing.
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
  // The lock is re-entrant, so a listener called from this poll may itself call StopPolling
  // without a deadlock.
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
  // Runs the listeners on the calling thread; despite the method's name nothing is queued.
  command_listeners_.call([id](ProcessorCommandIDListener& listener) { listener.CommandRecieved(id); });
}

void ProcessorCommandIDBroadcaster::DeliverNotice(const ProcessorNotice& notice) {
  if (!RequireMessageThread("DeliverNotice")) return;
  command_listeners_.call([&notice](ProcessorCommandIDListener& listener) { listener.NoticeReceived(notice); });
}

void ProcessorCommandIDBroadcaster::DeliverNotice(ProcessorCommandIDs::CommandID id) {
  const PluginStatus* status = notice_source_.load();
  ProcessorNotice notice;
  notice.id = id;
  DeliverNotice(status != nullptr ? ProcessorNotice::Of(id, *status) : notice);
}

void ProcessorCommandIDBroadcaster::PublishCommand(ProcessorCommandIDs::CommandID id) noexcept {
  // Just these three take a snapshot of the status; other commands carry their id and default
  // values.
  const bool carries = id == ProcessorCommandIDs::UPDATE_POSITION || id == ProcessorCommandIDs::UPDATE_PLAY_STATE ||
                       id == ProcessorCommandIDs::SYNTHESIS_FAILED;
  const PluginStatus* status = carries ? notice_source_.load() : nullptr;
  ProcessorNotice notice;
  notice.id = id;
  // The result is not used: a full queue loses the notice and adds to its drop count.
  queue_.Push(status != nullptr ? ProcessorNotice::Of(id, *status) : notice);
}

void ProcessorCommandIDBroadcaster::PublishNotice(const ProcessorNotice& notice) noexcept { queue_.Push(notice); }

void ProcessorCommandIDBroadcaster::DeliverPublishedCommands() {
  if (!RequireMessageThread("DeliverPublishedCommands")) return;
  // Only what was queued when the poll began: a command published meanwhile waits for the next poll.
  queue_.Drain([this](const ProcessorNotice& notice) { DeliverNotice(notice); });
  PollAudioThreadState();
}
