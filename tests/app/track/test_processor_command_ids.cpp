#include "app/track/processor_command_ids.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/dw_allocation_counter.h"
#include "tests/support/dw_gate.h"

namespace {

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
  broadcaster.AddCommandListener(&first);
  broadcaster.AddCommandListener(&second);
  broadcaster.PostCommandMessageToEditor(ProcessorCommandIDs::UPDATE_PLAY_STATE);
  broadcaster.PostCommandMessageToEditor(ProcessorCommandIDs::UPDATE_POSITION);
  EXPECT_EQ(first.received, (std::vector<int>{5, 1}));
  EXPECT_EQ(second.received, (std::vector<int>{5, 1}));

  broadcaster.RemoveCommandListener(&first);
  broadcaster.PostCommandMessageToEditor(ProcessorCommandIDs::STATE_LOADED);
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
  entered.Wait();
  std::thread opener([&] { release.Open(); });
  broadcaster.RemoveCommandListener(&listener);
  EXPECT_TRUE(finished.load());
  opener.join();
  poster.join();
}

// Run under ThreadSanitizer by scripts/tsan.
TEST(ProcessorCommandIDBroadcaster, PostingWhileListenersComeAndGoIsRaceFree) {
  ProcessorCommandIDBroadcaster broadcaster;
  struct Counting : ProcessorCommandIDListener {
    int count = 0;
    void CommandRecieved(ProcessorCommandIDs::CommandID) override { ++count; }
  } steady, coming;
  broadcaster.AddCommandListener(&steady);
  std::thread poster([&] {
    for (int i = 0; i < 2000; ++i) broadcaster.PostCommandMessageToEditor(ProcessorCommandIDs::UPDATE_POSITION);
  });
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
  EXPECT_EQ(listener.received, (std::vector<int>{5, 1, 12}));

  // After the poll a position is queued anew.
  listener.received.clear();
  broadcaster.PublishCommand(ProcessorCommandIDs::UPDATE_POSITION);
  broadcaster.DeliverPublishedCommands();
  broadcaster.DeliverPublishedCommands();
  EXPECT_EQ(listener.received, std::vector<int>{1});
}

TEST(ProcessorCommandIDBroadcaster, AFullQueueDropsTheLaterCommandsAndKeepsTheEarlier) {
  ProcessorCommandIDBroadcaster broadcaster;
  RecordingListener listener;
  broadcaster.AddCommandListener(&listener);
  for (int i = 0; i < ProcessorCommandIDBroadcaster::QUEUE_SIZE; ++i) {
    broadcaster.PublishCommand(ProcessorCommandIDs::SYNTHESIS_FAILED);
  }
  broadcaster.PublishCommand(ProcessorCommandIDs::UPDATE_PLAY_STATE);
  broadcaster.PublishCommand(ProcessorCommandIDs::UPDATE_POSITION);
  broadcaster.DeliverPublishedCommands();
  EXPECT_EQ(listener.received, std::vector<int>(ProcessorCommandIDBroadcaster::QUEUE_SIZE, 12));

  // A dropped position does not hold back the next one.
  listener.received.clear();
  broadcaster.PublishCommand(ProcessorCommandIDs::UPDATE_POSITION);
  broadcaster.DeliverPublishedCommands();
  EXPECT_EQ(listener.received, std::vector<int>{1});
}

TEST(ProcessorCommandIDBroadcaster, DeliveryOffTheMessageThreadIsRefused) {
  ProcessorCommandIDBroadcaster broadcaster;
  bool refused = false;
  std::thread other([&] {
    try {
      broadcaster.DeliverPublishedCommands();
    } catch (const std::logic_error&) {
      refused = true;
    }
  });
  other.join();
  EXPECT_TRUE(refused);
}

}  // namespace
