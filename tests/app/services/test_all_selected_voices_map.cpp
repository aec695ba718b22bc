/*
 * Checks the process-wide map from ids to voice files and the listeners it notifies. The map is
 * reached through juce::SharedResourcePointer, so it lives as long as some pointer to it does, and
 * tests that hold one take their listeners off again before those go out of scope. Listeners write
 * into a vector owned by the test, which makes the order of notifications visible.
 */
#include <future>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/services/all_selected_voices_map.h"

namespace {

// Several listeners share one vector by reference, and the number tells them apart, so the vector
// holds the order across listeners. It must outlive them.
struct RecordingListener : AllSelectedVoicesMap::Listener {
  RecordingListener(std::vector<std::pair<int, juce::Uuid>>& calls, int number) : calls_(calls), number_(number) {}
  void AllSelectedVoicesChanged(const juce::Uuid& id) override { calls_.emplace_back(number_, id); }
  std::vector<std::pair<int, juce::Uuid>>& calls_;
  int number_;
};

}  // namespace

TEST(AllSelectedVoicesMap, KeepsOneFileAnIdAndTellsListenersInTheOrderAdded) {
  juce::SharedResourcePointer<AllSelectedVoicesMap> map;
  std::vector<std::pair<int, juce::Uuid>> calls;
  RecordingListener first(calls, 1), second(calls, 2), third(calls, 3);
  map->AddListener(&first);
  map->AddListener(&second);
  map->AddListener(&third);
  // A default-constructed juce::Uuid is random, so the three ids differ.
  const juce::Uuid a, b, unknown;
  const juce::File voice("/voices/ann/1.0/ann.bin"), other("/voices/bob/1.0/bob.bin");

  map->SetVoice(a, voice);
  map->SetVoice(b, voice);
  const AllSelectedVoicesMap::VoicesMap copy = map->GetVoicesMap();
  EXPECT_EQ(copy, (AllSelectedVoicesMap::VoicesMap{{a, voice}, {b, voice}}));

  map->SetVoice(a, other);
  EXPECT_EQ(map->GetVoicesMap(), (AllSelectedVoicesMap::VoicesMap{{a, other}, {b, voice}}));
  // Drops what the SetVoice calls recorded, so that the next check sees the removal alone.
  calls.clear();
  // Removing an id the map does not hold leaves both entries in place but still notifies the three
  // listeners.
  map->RemoveVoice(unknown);
  EXPECT_EQ(map->GetVoicesMap().size(), 2u);
  EXPECT_EQ(calls, (std::vector<std::pair<int, juce::Uuid>>{{1, unknown}, {2, unknown}, {3, unknown}}));

  map->RemoveListener(&second);
  calls.clear();
  map->RemoveVoice(a);
  EXPECT_EQ(calls, (std::vector<std::pair<int, juce::Uuid>>{{1, a}, {3, a}}));
  EXPECT_EQ(map->GetVoicesMap(), (AllSelectedVoicesMap::VoicesMap{{b, voice}}));
  EXPECT_EQ(copy.size(), 2u);  // a copy handed out earlier stays as it was
  map->RemoveListener(&first);
  map->RemoveListener(&third);
  map->RemoveVoice(b);
}

TEST(AllSelectedVoicesMap, AListenerMayWaitForAnotherThreadReadingTheMap) {
  juce::SharedResourcePointer<AllSelectedVoicesMap> map;
  struct WaitingListener : AllSelectedVoicesMap::Listener {
    explicit WaitingListener(AllSelectedVoicesMap& map) : map_(map) {}
    void AllSelectedVoicesChanged(const juce::Uuid&) override {
      // get() blocks the callback until the other thread has read the map. If the map held its
      // lock while notifying, the reader would wait for the lock and the callback for the reader,
      // and the test would hang.
      seen_ = std::async(std::launch::async, [this] { return map_.GetVoicesMap().size(); }).get();
    }
    AllSelectedVoicesMap& map_;
    size_t seen_ = 0;
  } listener(*map);
  map->AddListener(&listener);
  map->SetVoice(juce::Uuid(), juce::File("/voices/ann.bin"));
  // One entry is seen from inside the callback: the map is changed before its listeners are told.
  EXPECT_EQ(listener.seen_, 1u);
  map->RemoveListener(&listener);
  // The id was a temporary, so it is recovered from the map itself.
  for (const auto& [id, file] : map->GetVoicesMap()) map->RemoveVoice(id);
}

TEST(AllSelectedVoicesMap, AListenerMayRemoveItselfAndTheOthersStillHear) {
  juce::SharedResourcePointer<AllSelectedVoicesMap> map;
  std::vector<std::pair<int, juce::Uuid>> calls;
  struct Leaving : RecordingListener {
    Leaving(std::vector<std::pair<int, juce::Uuid>>& calls, AllSelectedVoicesMap& map)
        : RecordingListener(calls, 1), map_(map) {}
    void AllSelectedVoicesChanged(const juce::Uuid& id) override {
      RecordingListener::AllSelectedVoicesChanged(id);
      // Runs while the map is still notifying; the second listener must be reached in that same
      // round.
      map_.RemoveListener(this);
    }
    AllSelectedVoicesMap& map_;
  } leaving(calls, *map);
  RecordingListener staying(calls, 2);
  map->AddListener(&leaving);
  map->AddListener(&staying);
  const juce::Uuid id;
  map->RemoveVoice(id);
  map->RemoveVoice(id);
  EXPECT_EQ(calls, (std::vector<std::pair<int, juce::Uuid>>{{1, id}, {2, id}, {2, id}}));
  map->RemoveListener(&staying);
}

TEST(AllSelectedVoicesMap, StartsEmptyAgainOnceTheLastPointerIsGone) {
  {
    juce::SharedResourcePointer<AllSelectedVoicesMap> first;
    juce::SharedResourcePointer<AllSelectedVoicesMap> second;
    // Set through one pointer and read through the other, since both refer to one object. Leaving
    // the block drops the count to zero and destroys it, so the next pointer creates a new, empty
    // map.
    first->SetVoice(juce::Uuid(), juce::File("/voices/ann.bin"));
    EXPECT_EQ(second->GetVoicesMap().size(), 1u);
  }
  juce::SharedResourcePointer<AllSelectedVoicesMap> next;
  EXPECT_TRUE(next->GetVoicesMap().empty());
}
