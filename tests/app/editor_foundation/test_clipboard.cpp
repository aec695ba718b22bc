/*
 * Tests the clipboard that lanes use to pass on notes and curves, stored together with the id of
 * their source. Set replaces id, tree and curves as one unit, and Get hands all three back through
 * its reference parameters. Trees are copied in both directions, so later edits by a caller do not
 * reach the stored clip.
 */
#include "app/editor_foundation/clipboard.h"

#include <gtest/gtest.h>

namespace {

juce::ValueTree Notes() {
  juce::ValueTree notes("ClipboardValue");
  notes.appendChild(juce::ValueTree("Note", {{"Clock", 1920}}), nullptr);
  return notes;
}

// With nothing stored, even -1 does not count as a matching source, and Get must leave its
// arguments as they were.
TEST(Clipboard, EmptyClipMatchesNoSourceAndLeavesOutputs) {
  const Clipboard clipboard;
  EXPECT_FALSE(clipboard.IsClipped(-1));
  EXPECT_FALSE(clipboard.IsMarkClipped());
  int id = 5;
  juce::ValueTree tree("Mine");
  std::map<int, std::vector<double>> curves{{1, {2.0}}};
  clipboard.Get(id, tree, curves);
  EXPECT_EQ(id, 5);
  EXPECT_TRUE(tree.hasType("Mine"));
  EXPECT_EQ(curves.at(1), std::vector<double>{2.0});
}

TEST(Clipboard, InvalidTreeKeepsSourceAndCurves) {
  Clipboard clipboard;
  clipboard.Set(3, juce::ValueTree(), {{3, {0.5, 0.25}}});
  int id = -7;
  juce::ValueTree tree("Stale");
  std::map<int, std::vector<double>> curves;
  clipboard.Get(id, tree, curves);
  EXPECT_EQ(id, 3);
  // The stored invalid tree overwrites the caller's "Stale" tree, so old data cannot be taken for
  // the clip.
  EXPECT_FALSE(tree.isValid());
  EXPECT_EQ(curves.at(3), (std::vector<double>{0.5, 0.25}));
  EXPECT_TRUE(clipboard.IsClipped(3));
}

TEST(Clipboard, SetReplacesTheWholeClipAndKeepsItsOwnCopy) {
  Clipboard clipboard;
  clipboard.Set(2, juce::ValueTree("ClipboardValue"), {{2, {1.0}}});
  juce::ValueTree given = Notes();
  clipboard.Set(0, given, {});
  // A ValueTree is a handle to shared data. Without a deep copy in Set, this edit would change the
  // stored Clock from 1920 to 0.
  given.getChild(0).setProperty("Clock", 0, nullptr);

  int id = -1;
  juce::ValueTree first;
  juce::ValueTree second;
  // The leftover entry 9 shows that Get replaces the map and does not merge into it.
  std::map<int, std::vector<double>> curves{{9, {}}};
  clipboard.Get(id, first, curves);
  clipboard.Get(id, second, curves);
  EXPECT_EQ(id, 0);
  EXPECT_TRUE(curves.empty());
  EXPECT_EQ(static_cast<int>(first.getChild(0).getProperty("Clock")), 1920);
  // Two calls to Get must give independent trees, so editing the first leaves the second at 1920.
  first.getChild(0).setProperty("Clock", 10, nullptr);
  EXPECT_EQ(static_cast<int>(second.getChild(0).getProperty("Clock")), 1920);
  EXPECT_FALSE(clipboard.IsClipped(2));
}

TEST(Clipboard, OnlyTheFourMarkLanesCountAsMarkClips) {
  for (int id : {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 21}) {
    SCOPED_TRACE(id);
    Clipboard clipboard;
    clipboard.Set(id, Notes(), {});
    EXPECT_EQ(clipboard.IsMarkClipped(), id >= 10 && id <= 13);
  }
}

TEST(Clipboard, EverySharedHolderSeesTheSameClip) {
  // SharedResourcePointer creates one object for all its holders and deletes it with the last one,
  // so the clip lasts as long as some holder exists.
  const juce::SharedResourcePointer<Clipboard> first;
  const juce::SharedResourcePointer<Clipboard> second;
  first->Set(21, Notes(), {});
  EXPECT_TRUE(second->IsClipped(21));
}

}  // namespace
