/*
 * Drives command notices to listeners along two paths and checks order, loss and threading on
 * both. PostCommandMessageToEditor calls the listeners on the posting thread, so registration,
 * removal and a running post have to be kept apart between threads. PublishCommand only queues,
 * and DeliverPublishedCommands later empties the queue to the listeners on the message thread. The
 * queue folds waiting positions into one, stamps notices from the transport record and drops what
 * finds no room. ProcessorNoticeQueue is also tested alone, with one producer and one consumer,
 * and the cases marked for ThreadSanitizer depend on their interleaving.
 */
#include "app/track/processor_command_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/dw_allocation_counter.h"
#include "tests/support/dw_gate.h"
#include "tests/support/dw_lock_counter.h"
#include "tests/support/dw_plugin_status_fixtures.h"

namespace {

// Stores ids as plain ints so that a whole delivery compares with one vector. The vector has no
// lock, so a test reads it only on the thread that delivered.
class RecordingListener : public ProcessorCommandIDListener {
 public:
  void CommandRecieved(ProcessorCommandIDs::CommandID id) override { received.push_back(id); }
  std::vector<int> received;
};

TEST(ProcessorCommandIDBroadcaster, PostsToEveryListenerOnceInOrder) {
  ProcessorCommandIDBroadcaster broadcaster;
  RecordingListener first;
  RecordingListener second;
  broadcaster.AddCommandListener(&first);
  // Adding the same listener again must not add a second call. If the duplicate counted, first
  // would hold {5, 5, 1, 1} below.
  broadcaster.AddCommandListener(&first);
  broadcaster.AddCommandListener(&second);
  broadcaster.PostCommandMessageToEditor(ProcessorCommandIDs::UPDATE_PLAY_STATE);
  broadcaster.PostCommandMessageToEditor(ProcessorCommandIDs::UPDATE_POSITION);
  // The numbers are the ids' values: UPDATE_PLAY_STATE is 5 and UPDATE_POSITION is 1.
  EXPECT_EQ(first.received, (std::vector<int>{5, 1}));
  EXPECT_EQ(second.received, (std::vector<int>{5, 1}));

  broadcaster.RemoveCommandListener(&first);
  broadcaster.PostCommandMessageToEditor(ProcessorCommandIDs::STATE_LOADED);
  // Still the two ids from before the removal, while second has gone on to receive STATE_LOADED,
  // which is 3.
  EXPECT_EQ(first.received.size(), 2u);
  EXPECT_EQ(second.received.back(), 3);
  EXPECT_FALSE(broadcaster.HasCommandListener(&first));
}

// A listener that removes another one not yet called: the removed one is skipped (the list calls the latest
// listener first).
TEST(ProcessorCommandIDBroadcaster, ListenerRemovedDuringPostIsSkipped) {
  ProcessorCommandIDBroadcaster broadcaster;
  RecordingListener removed;
  struct Remover : ProcessorCommandIDListener {
    ProcessorCommandIDBroadcaster* broadcaster;
    ProcessorCommandIDListener* victim;
    void CommandRecieved(ProcessorCommandIDs::CommandID) override { broadcaster->RemoveCommandListener(victim); }
  } remover;
  remover.broadcaster = &broadcaster;
  remover.victim = &removed;
  // The order of these two calls matters: remover is added last so that it runs first. Swapped,
  // the victim would get the command before its removal.
  broadcaster.AddCommandListener(&removed);
  broadcaster.AddCommandListener(&remover);
  broadcaster.PostCommandMessageToEditor(ProcessorCommandIDs::SYNTHESIS_FAILED);
  EXPECT_TRUE(removed.received.empty());
}

// An editor closing on the message thread while the audio thread posts to it: once the removal has returned,
// the post that was running has finished.
TEST(ProcessorCommandIDBroadcaster, RemovalWaitsForRunningPost) {
  ProcessorCommandIDBroadcaster broadcaster;
  dwtest::Gate entered;
  dwtest::Gate release;
  std::atomic<bool> finished{false};
  // Parks the post inside the callback until the release gate opens. The flag is set last, so
  // seeing it true proves that the callback ran to its end.
  struct Blocking : ProcessorCommandIDListener {
    dwtest::Gate* entered;
    dwtest::Gate* release;
    std::atomic<bool>* finished;
    void CommandRecieved(ProcessorCommandIDs::CommandID) override {
      entered->Open();
      release->Wait();
      *finished = true;
    }
  } listener;
  listener.entered = &entered;
  listener.release = &release;
  listener.finished = &finished;
  broadcaster.AddCommandListener(&listener);

  std::thread poster([&] { broadcaster.PostCommandMessageToEditor(ProcessorCommandIDs::UPDATE_POSITION); });
  // Without this wait the removal could come before the post reached the listener. The callback
  // would then not run at all and finished would stay false.
  entered.Wait();
  // This thread is about to block in the removal, so another one has to open the gate. Opening it
  // here beforehand could let the callback end before the removal starts, and nothing would be
  // waited for.
  std::thread opener([&] { release.Open(); });
  broadcaster.RemoveCommandListener(&listener);
  // Has to be read before the joins: once poster has been joined the flag would be true even if
  // the removal had not waited.
  EXPECT_TRUE(finished.load());
  opener.join();
  poster.join();
}

// Run under ThreadSanitizer by scripts/tsan.
TEST(ProcessorCommandIDBroadcaster, PostingWhileListenersComeAndGoIsRaceFree) {
  ProcessorCommandIDBroadcaster broadcaster;
  struct Counting : ProcessorCommandIDListener {
    // A plain int is enough, since the callbacks run on the poster thread and the count is read
    // after its join.
    int count = 0;
    void CommandRecieved(ProcessorCommandIDs::CommandID) override { ++count; }
  } steady, coming;
  broadcaster.AddCommandListener(&steady);
  std::thread poster([&] {
    for (int i = 0; i < 2000; ++i) broadcaster.PostCommandMessageToEditor(ProcessorCommandIDs::UPDATE_POSITION);
  });
  // Each round ends with coming removed, so it is absent at the end whatever the interleaving. How
  // often it was called depends on timing and is not checked; steady stays registered throughout
  // and must miss none of the 2000 posts.
  for (int i = 0; i < 2000; ++i) {
    broadcaster.AddCommandListener(&coming);
    broadcaster.RemoveCommandListener(&coming);
  }
  poster.join();
  EXPECT_EQ(steady.count, 2000);
  EXPECT_FALSE(broadcaster.HasCommandListener(&coming));
}

// The audio thread publishes; nothing reaches a listener until the message thread's poll, which hands the
// commands on in order with the position notices of one poll folded into the first.
TEST(ProcessorCommandIDBroadcaster, PublishedCommandsWaitForThePollAndArriveInOrder) {
  ProcessorCommandIDBroadcaster broadcaster;
  RecordingListener listener;
  broadcaster.AddCommandListener(&listener);
  std::size_t allocations = 0;
  std::thread audio([&] {
    // Created once the thread is running and read before it returns, so the cost of starting the
    // thread stays out of the count.
    const dwtest::AllocationCounter counter;
    broadcaster.PublishCommand(ProcessorCommandIDs::UPDATE_PLAY_STATE);
    for (int i = 0; i < 3; ++i) broadcaster.PublishCommand(ProcessorCommandIDs::UPDATE_POSITION);
    broadcaster.PublishCommand(ProcessorCommandIDs::SYNTHESIS_FAILED);
    broadcaster.PublishCommand(ProcessorCommandIDs::UPDATE_POSITION);
    allocations = counter.Calls();
  });
  audio.join();
  EXPECT_EQ(allocations, 0u);
  EXPECT_TRUE(listener.received.empty());
  broadcaster.DeliverPublishedCommands();
  // Published were 5, 1, 1, 1, 12, 1. The first position keeps its place and absorbs the other
  // three, even the one published after the failure, which leaves 5, 1, 12.
  EXPECT_EQ(listener.received, (std::vector<int>{5, 1, 12}));

  // After the poll a position is queued anew.
  listener.received.clear();
  broadcaster.PublishCommand(ProcessorCommandIDs::UPDATE_POSITION);
  broadcaster.DeliverPublishedCommands();
  // This second poll finds the queue empty. If the first had not consumed the position, the
  // listener would hold 1 twice.
  broadcaster.DeliverPublishedCommands();
  EXPECT_EQ(listener.received, std::vector<int>{1});
}

TEST(ProcessorCommandIDBroadcaster, AFullQueueDropsTheLaterCommandsAndKeepsTheEarlier) {
  ProcessorCommandIDBroadcaster broadcaster;
  RecordingListener listener;
  broadcaster.AddCommandListener(&listener);
  // Filled with failures because those are not folded; positions would merge and take up a single
  // slot.
  for (int i = 0; i < ProcessorCommandIDBroadcaster::QUEUE_SIZE; ++i) {
    broadcaster.PublishCommand(ProcessorCommandIDs::SYNTHESIS_FAILED);
  }
  broadcaster.PublishCommand(ProcessorCommandIDs::UPDATE_PLAY_STATE);
  broadcaster.PublishCommand(ProcessorCommandIDs::UPDATE_POSITION);
  broadcaster.DeliverPublishedCommands();
  EXPECT_EQ(listener.received, std::vector<int>(ProcessorCommandIDBroadcaster::QUEUE_SIZE, 12));
  // The play state and the position both met a full queue, which makes two.
  EXPECT_EQ(broadcaster.DroppedNotices(), 2u);

  // A dropped position does not hold back the next one.
  listener.received.clear();
  // Folding may only rely on a position that is really queued. If the dropped one still counted as
  // waiting, this one would be merged into nothing and never arrive.
  broadcaster.PublishCommand(ProcessorCommandIDs::UPDATE_POSITION);
  broadcaster.DeliverPublishedCommands();
  EXPECT_EQ(listener.received, std::vector<int>{1});
}

// Keeps whole notices, payload included, where RecordingListener keeps ids. CommandRecieved does
// nothing here, so received holds just what came through NoticeReceived.
class NoticeRecorder : public ProcessorCommandIDListener {
 public:
  void CommandRecieved(ProcessorCommandIDs::CommandID) override {}
  void NoticeReceived(const ProcessorNotice& notice) override { received.push_back(notice); }
  std::vector<ProcessorNotice> received;
};

// What a listener reads of a notice: its id, position, play flag and transport state.
struct Told {
  int id;
  std::int64_t samples;
  double seconds;
  bool playing;
  std::int64_t state;
  // Compares every member, with seconds matched exactly rather than within a tolerance.
  bool operator==(const Told&) const = default;
};

// Lets GoogleTest print the values when a comparison fails. It is found through Told's own
// namespace, so the two have to stay together.
std::ostream& operator<<(std::ostream& out, const Told& told) {
  return out << "{" << told.id << ", " << told.samples << ", " << told.seconds << ", " << told.playing << ", "
             << told.state << "}";
}

std::vector<Told> ToldOf(const std::vector<ProcessorNotice>& notices) {
  std::vector<Told> told;
  for (const ProcessorNotice& n : notices) told.push_back({n.id, n.samples, n.seconds, n.playing, n.state});
  return told;
}

// The audio thread publishes as a host's blocks do: each notice carries the transport record as it was when
// published, in order, a folded position the latest one; commands without a payload carry none.
TEST(ProcessorCommandIDBroadcaster, NoticesCarryTheTransportRecordInTheOrderPublished) {
  PluginStatus status(true);
  ProcessorCommandIDBroadcaster broadcaster;
  broadcaster.SetNoticeSource(&status);
  NoticeRecorder listener;
  broadcaster.AddCommandListener(&listener);
  // Sums the work of both publish calls, so the zero checks at the end cover the playing and the
  // stopping host alike.
  dwtest::AudioThreadWork work;
  // The std::function is built at the call, before WorkOnAudioThread is entered, so an allocation
  // for it is not counted as work of the block.
  const auto publish = [&](const std::function<void()>& block) {
    const dwtest::AudioThreadWork one = dwtest::WorkOnAudioThread(block);
    work.allocations += one.allocations;
    work.blocking_locks += one.blocking_locks;
  };
  publish([&] {
    SetTransportState(status, PluginStatus::HOST_PLAYING);
    EditHostPosition(status, [](juce::AudioPlayHead::PositionInfo& position) {
      position.setTimeInSamples(48000);
      position.setTimeInSeconds(1.0);
      position.setIsPlaying(true);
    });
    broadcaster.PublishCommand(ProcessorCommandIDs::UPDATE_PLAY_STATE);
    // Takes the second place in the queue at sample 48000. The position published at the end of
    // this block replaces its payload but not its place.
    broadcaster.PublishCommand(ProcessorCommandIDs::UPDATE_POSITION);
    broadcaster.PublishCommand(ProcessorCommandIDs::MUSICAL_CONTEXT_CHANGED);
    // 48000 + 24000 = 72000 samples, or 1.5 s at 48 kHz, which is what the failure below must
    // carry. The second move gives 96000 samples and 2.0 s for the folded position.
    status.MoveToNextPosition(24000);
    broadcaster.PublishCommand(ProcessorCommandIDs::SYNTHESIS_FAILED);
    status.MoveToNextPosition(24000);
    broadcaster.PublishCommand(ProcessorCommandIDs::UPDATE_POSITION);
  });
  EXPECT_TRUE(listener.received.empty()) << "nothing before the poll";
  broadcaster.DeliverPublishedCommands();
  // The position at 96000 stands before the failure at 72000, because folding keeps the earlier
  // place with the later payload. The samples of successive notices therefore need not rise. The
  // row of -1, 0.0, false and 0 is what a notice without a payload holds.
  const std::vector<Told> first = {
      {ProcessorCommandIDs::UPDATE_PLAY_STATE, 48000, 1.0, true, PluginStatus::HOST_PLAYING},
      {ProcessorCommandIDs::UPDATE_POSITION, 96000, 2.0, true, PluginStatus::HOST_PLAYING},
      {ProcessorCommandIDs::MUSICAL_CONTEXT_CHANGED, -1, 0.0, false, 0},
      {ProcessorCommandIDs::SYNTHESIS_FAILED, 72000, 1.5, true, PluginStatus::HOST_PLAYING},
  };
  EXPECT_EQ(ToldOf(listener.received), first);

  // The host stops: the play state and the position of the next poll carry the stop.
  listener.received.clear();
  // Nothing moves the position here, so both notices stay at 96000 samples and only the play flag
  // and the state change.
  publish([&] {
    SetTransportState(status, PluginStatus::STOPPED);
    EditHostPosition(status, [](juce::AudioPlayHead::PositionInfo& position) { position.setIsPlaying(false); });
    broadcaster.PublishCommand(ProcessorCommandIDs::UPDATE_PLAY_STATE);
    broadcaster.PublishCommand(ProcessorCommandIDs::UPDATE_POSITION);
  });
  broadcaster.DeliverPublishedCommands();
  const std::vector<Told> second = {
      {ProcessorCommandIDs::UPDATE_PLAY_STATE, 96000, 2.0, false, PluginStatus::STOPPED},
      {ProcessorCommandIDs::UPDATE_POSITION, 96000, 2.0, false, PluginStatus::STOPPED},
  };
  EXPECT_EQ(ToldOf(listener.received), second);
  EXPECT_EQ(work.allocations, 0u);
  EXPECT_EQ(work.blocking_locks, 0u);
  EXPECT_EQ(broadcaster.DroppedNotices(), 0u);
  broadcaster.SetNoticeSource(nullptr);
}

// A queue that the message thread does not drain fills up: the producer drops what finds no room, counts it and
// never waits; what was queued arrives whole and in order, and room made by a drain takes notices again.
TEST(ProcessorNoticeQueue, AFullQueueDropsAndCountsWithoutWaiting) {
  ProcessorNoticeQueue queue;
  constexpr int EXTRA = 10;
  int accepted = 0;
  const dwtest::AudioThreadWork work = dwtest::WorkOnAudioThread([&] {
    for (int i = 0; i < ProcessorNoticeQueue::SIZE + EXTRA; ++i) {
      // The sample number doubles as a serial number, and the rate of 100 makes the seconds i /
      // 100, so the drain can check each payload by itself.
      accepted += queue.Push(ProcessorNotice::At(ProcessorCommandIDs::SYNTHESIS_FAILED, i, 100.0, true)) ? 1 : 0;
    }
    // A position has no waiting one to fold into here, so it needs a slot like the others and is
    // refused.
    accepted += queue.Push(ProcessorNotice::At(ProcessorCommandIDs::UPDATE_POSITION, 5, 100.0, true)) ? 1 : 0;
  });
  EXPECT_EQ(work.allocations, 0u);
  EXPECT_EQ(work.blocking_locks, 0u);
  EXPECT_EQ(accepted, ProcessorNoticeQueue::SIZE);
  // Ten failures and the one position: 11 dropped.
  EXPECT_EQ(queue.Dropped(), static_cast<std::uint64_t>(EXTRA + 1));

  std::vector<std::int64_t> drained;
  queue.Drain([&](const ProcessorNotice& notice) {
    EXPECT_EQ(notice.id, ProcessorCommandIDs::SYNTHESIS_FAILED);
    EXPECT_DOUBLE_EQ(notice.seconds, static_cast<double>(notice.samples) / 100.0);
    drained.push_back(notice.samples);
  });
  std::vector<std::int64_t> expected(ProcessorNoticeQueue::SIZE);
  // The survivors have to be 0 to SIZE - 1. A queue that overwrote its oldest entries would start
  // at a later number.
  for (int i = 0; i < ProcessorNoticeQueue::SIZE; ++i) expected[static_cast<size_t>(i)] = i;
  EXPECT_EQ(drained, expected);

  // The dropped position holds back no later one.
  EXPECT_TRUE(queue.Push(ProcessorNotice::At(ProcessorCommandIDs::UPDATE_POSITION, 7, 100.0, false)));
  std::vector<Told> told;
  queue.Drain([&](const ProcessorNotice& n) { told.push_back({n.id, n.samples, n.seconds, n.playing, n.state}); });
  // 7 samples at a rate of 100 are 0.07 s. The state is 0 because At is not given one.
  EXPECT_EQ(told, (std::vector<Told>{{ProcessorCommandIDs::UPDATE_POSITION, 7, 0.07, false, 0}}));
  // The count is a running total: neither the drain nor the accepted push resets it.
  EXPECT_EQ(queue.Dropped(), static_cast<std::uint64_t>(EXTRA + 1));
}

// Run under ThreadSanitizer by scripts/tsan: a producer thread publishes while the consumer drains; every notice
// that was not dropped arrives once, in order, with its own payload.
TEST(ProcessorNoticeQueue, ProducerAndConsumerOnTwoThreadsKeepOrderAndPayloads) {
  ProcessorNoticeQueue queue;
  constexpr int COUNT = 20000;
  std::atomic<bool> done{false};
  std::thread producer([&] {
    for (int i = 0; i < COUNT; ++i) {
      // The whole payload follows from i, so the consumer can recognise a mixed-up notice without
      // knowing what was sent. For i = 5 it is samples 5, state 15 and not playing.
      ProcessorNotice notice = ProcessorNotice::At(ProcessorCommandIDs::SYNTHESIS_FAILED, i, 1000.0, i % 2 == 0);
      notice.state = i * 3;
      // The result is ignored on purpose: a refused notice shows up in Dropped() and is accounted
      // for in the sum below.
      queue.Push(notice);
      if (i % 64 == 0) std::this_thread::yield();
    }
    done = true;
  });
  std::vector<std::int64_t> received;
  bool payloadsWhole = true;
  // Runs on this thread alone, so received and payloadsWhole need no synchronisation.
  const auto drain = [&] {
    queue.Drain([&](const ProcessorNotice& notice) {
      const bool whole = notice.state == notice.samples * 3 && notice.playing == (notice.samples % 2 == 0);
      payloadsWhole = payloadsWhole && whole;
      received.push_back(notice.samples);
    });
  };
  while (!done) drain();
  producer.join();
  // The producer may push its last notices after a drain has passed and before done is seen.
  // Without this final drain after the join, the sum below could fall short of COUNT.
  drain();
  EXPECT_TRUE(payloadsWhole);
  EXPECT_EQ(received.size() + queue.Dropped(), static_cast<std::size_t>(COUNT));
  // is_sorted accepts equal neighbours, so the next line looks for those separately; in sorted
  // data duplicates are always adjacent.
  EXPECT_TRUE(std::is_sorted(received.begin(), received.end()));
  EXPECT_EQ(std::adjacent_find(received.begin(), received.end()), received.end()) << "each notice once";
}

TEST(ProcessorCommandIDBroadcaster, DeliveryOffTheMessageThreadIsRefused) {
  ProcessorCommandIDBroadcaster broadcaster;
  bool refused = false;
  std::thread other([&] {
    try {
      // The queue is empty here, so it is the calling thread that is refused and not some notice.
      // The exception has to be caught inside the lambda, since one that leaves a std::thread's
      // function terminates the program.
      broadcaster.DeliverPublishedCommands();
    } catch (const std::logic_error&) {
      refused = true;
    }
  });
  other.join();
  EXPECT_TRUE(refused);
}

}  // namespace
