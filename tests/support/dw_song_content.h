#pragma once

// What a user makes in a singer track, read from its saved state one text per kind, and the checks of a table of
// round trips through a file: what the file carries comes back, and further trips change nothing.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

#include "app/document/singer_tags.h"

namespace dwtest {

// Kind ("notes", "lyrics", "phonemes", "tempo", "time signatures", "keys", "dynamics", "curves", "timing", and
// whatever a caller adds) to its text, so that a difference names its kind.
using SongContent = std::map<std::string, juce::String>;

// The type and the properties of `tree` but those in `leftOut`, as "name=value" in their order, on one line.
inline juce::String PropertiesText(const juce::ValueTree& tree, const juce::StringArray& leftOut = {}) {
  juce::String text = tree.getType().toString();
  for (int i = 0; i < tree.getNumProperties(); ++i) {
    const juce::Identifier name = tree.getPropertyName(i);
    if (!leftOut.contains(name.toString())) text << " " << name.toString() << "=" << tree[name].toString();
  }
  return text + "\n";
}

// Adds the song of a saved track `state` to `content`: marks, notes (start, length, pitch and their marks apart
// from the lyric), lyrics, phonemes, every drawn curve point in coarse ticks and the moved phoneme boundaries.
inline void AddSongContent(const juce::ValueTree& state, SongContent& content) {
  const juce::ValueTree song = state.getChildWithName(TAG_SONG);
  for (const juce::ValueTree& mark : song.getChildWithName(TAG_TEMPO)) content["tempo"] << PropertiesText(mark);
  for (const juce::ValueTree& mark : song.getChildWithName(TAG_BEAT)) content["time signatures"] << PropertiesText(mark);
  for (const juce::ValueTree& item : song.getChildWithName(TAG_SCORE)) {
    if (item.hasType(TAG_KEY)) content["keys"] << PropertiesText(item);
    if (item.hasType(TAG_DYNAMICS)) content["dynamics"] << PropertiesText(item);
    if (!item.hasType(TAG_NOTE)) continue;
    content["notes"] << PropertiesText(item, {"Lyric", "DoReMi", "Phoneme", "DefaultPhoneme", "PastAnalyzedPhoneme"});
    content["lyrics"] << item[ATTRIBUTE_LYRIC].toString() << " " << item[ATTRIBUTE_DOREMI].toString() << "\n";
    content["phonemes"] << item[ATTRIBUTE_PHONEME].toString() << "\n";
  }
  for (const juce::ValueTree& list : state.getChildWithName(TAG_PARAMETER)) {
    // The points drawn or moved; a list's length follows the song's.
    if (list.hasType(TAG_TIMING)) {
      for (const juce::ValueTree& point : list) content["timing"] << PropertiesText(point);
    } else if (list.getType().toString().endsWith("CTick")) {
      content["curves"] << list.getType().toString() << "\n";
      for (const juce::ValueTree& point : list) content["curves"] << PropertiesText(point);
    }
  }
}

// The first of `trips` keeps every kind in `carried` as `made` had it, and the last equals the first in every
// kind of `kinds`.
inline void ExpectRoundTripsKeep(const SongContent& made, const std::vector<SongContent>& trips,
                                 const std::vector<const char*>& carried, const std::vector<const char*>& kinds) {
  ASSERT_FALSE(trips.empty());
  SongContent first = trips.front();
  SongContent last = trips.back();
  SongContent before = made;
  for (const char* kind : carried) EXPECT_EQ(first[kind], before[kind]) << kind << " after one round trip";
  for (const char* kind : kinds) EXPECT_EQ(last[kind], first[kind]) << kind << " drifts";
}

}  // namespace dwtest
