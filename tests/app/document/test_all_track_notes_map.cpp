/*
 * Checks that dropping a track's notes tells the registered listeners once the map has changed,
 * and that holders of the shared pointer see one map. The listener reads the map back from inside
 * the notice, so the order of erasing and telling shows in the sizes it stores.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/document/all_track_notes_map.h"
#include "app/document/singer_editor_tags.h"

namespace {

// Records every notice with the map as the listener then reads it.
struct Recorder : AllTrackNotesMap::Listener {
  explicit Recorder(AllTrackNotesMap& m) : map(m) {}
  void TrackNotesChanged(juce::Uuid uuid) override {
    uuids.push_back(uuid);
    sizes.push_back(map.GetNotesMap().size());
  }
  AllTrackNotesMap& map;
  std::vector<juce::Uuid> uuids;
  std::vector<size_t> sizes;
};

void Publish(AllTrackNotesMap& map, juce::Uuid uuid) {
  // Entries are written under the map's own lock, as this bypasses its methods.
  const juce::ScopedLock lock(map.map_lock_);
  map.notes_[uuid] = juce::ValueTree(TAG_OTHER_NOTES);
}

}  // namespace

TEST(AllTrackNotesMap, RemovingATrackTellsEveryListenerAfterTheEntryIsGone) {
  AllTrackNotesMap map;
  Recorder first(map);
  Recorder second(map);
  map.listeners_.add(&first);
  map.listeners_.add(&second);
  // A default juce::Uuid is a fresh random one, so the two tracks differ.
  const juce::Uuid kept;
  const juce::Uuid removed;
  Publish(map, kept);
  Publish(map, removed);

  map.RemoveNotesOfTrack(removed);
  EXPECT_EQ(first.uuids, std::vector<juce::Uuid>{removed});
  // Size 1 means the entry was already gone when the notice came; telling first would record 2.
  EXPECT_EQ(first.sizes, std::vector<size_t>{1});
  EXPECT_EQ(second.uuids, std::vector<juce::Uuid>{removed});
  EXPECT_EQ(map.GetNotesMap().count(kept), 1u);

  const juce::Uuid unknown;
  map.RemoveNotesOfTrack(unknown);  // nothing to remove, still told
  EXPECT_EQ(first.uuids, (std::vector<juce::Uuid>{removed, unknown}));
  EXPECT_EQ(map.GetNotesMap().size(), 1u);
  map.listeners_.remove(&first);
  map.listeners_.remove(&second);
}

TEST(AllTrackNotesMap, HoldersShareOneMapWhileAnyHolds) {
  const juce::Uuid uuid;
  {
    juce::SharedResourcePointer<AllTrackNotesMap> one;
    juce::SharedResourcePointer<AllTrackNotesMap> two;
    EXPECT_EQ(&*one, &*two);
    Publish(*one, uuid);
    EXPECT_EQ(two->GetNotesMap().count(uuid), 1u);
  }
  // Both holders went with the block above, which deleted their map, so this one starts empty and
  // the published entry is lost.
  juce::SharedResourcePointer<AllTrackNotesMap> fresh;
  EXPECT_TRUE(fresh->GetNotesMap().empty());
}
