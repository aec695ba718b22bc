/*
 * Exercises the list editing that tracks of marks share, through KeyTrack and DynamicsTrack. Marks
 * live as children of events_ in clock order; edits check the shape of the incoming mark, and
 * reads hand out copies so that callers can't alter the song by accident. Tests seed events_
 * directly and then compare clocks, Fifths or the whole XML, which reveals both what changed and
 * what stayed. A refusal can come after part of an edit was done, so callers rely on their undo
 * transaction to restore the list.
 */
#include <gtest/gtest.h>

#include <climits>

#include "app/document/dynamics_track.h"
#include "app/document/key_track.h"
#include "tests/app/document/track_test_util.h"

namespace {

// Appends without sorting, so a case must list its clocks in ascending order for InsertEvent to
// work on a valid list.
juce::ValueTree ListWithClocks(const std::vector<int>& clocks) {
  juce::ValueTree list(TAG_SCORE);
  for (int clock : clocks) list.appendChild(KeyTrack::CreateKeyMark(clock, 0, 0), nullptr);
  return list;
}

// A key track whose marks stand at `clocks`, their Fifths counting 0, 1, 2, ...
void SetMarks(KeyTrack& track, const std::vector<int>& clocks) {
  // Empties the list first so that no default mark is left among the given ones.
  track.events_.removeAllChildren(nullptr);
  for (size_t i = 0; i < clocks.size(); ++i) {
    // The number in Fifths serves as a label: after an edit it tells which of the original marks
    // is still there, which clocks alone can't do.
    track.events_.appendChild(KeyTrack::CreateKeyMark(clocks[i], 0, static_cast<int>(i)), nullptr);
  }
}

std::vector<int> Fifths(const juce::ValueTree& list) {
  std::vector<int> fifths;
  for (const juce::ValueTree& mark : list) fifths.push_back(mark[ATTRIBUTE_FIFTHS]);
  return fifths;
}

}  // namespace

TEST(InsertEvent, KeepsClockOrderAndReportsTheEventInFront) {
  struct Case {
    const char* name;
    std::vector<int> clocks;
    int clock;
    // -1 when the new event has nothing in front of it, 1 when it follows another event. It is not
    // the index: landing at index 2 also gives 1.
    int expectedResult;
    std::vector<int> expectedClocks;
    int expectedIndex;  // where the new event lands
  };
  // An event on an occupied clock goes behind the one already there. InsertEvent itself keeps
  // both; replacing is left to AddEvent.
  const Case cases[] = {
      {"empty", {}, 5, -1, {5}, 0},
      {"front", {10, 20}, 5, -1, {5, 10, 20}, 0},
      {"after last", {10, 20}, 30, 1, {10, 20, 30}, 2},
      {"middle", {10, 20, 30}, 25, 1, {10, 20, 25, 30}, 2},
      {"equal to last", {10, 20}, 20, 1, {10, 20, 20}, 2},
      {"equal to a middle one goes after it", {10, 20, 30}, 20, 1, {10, 20, 20, 30}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    juce::ValueTree list = ListWithClocks(c.clocks);
    juce::ValueTree event = KeyTrack::CreateKeyMark(c.clock, 1, 3);
    EXPECT_EQ(InsertEvent(list, event, nullptr), c.expectedResult);
    EXPECT_EQ(Clocks(list), c.expectedClocks);
    // The list holds a copy: later changes to the caller's tree do not reach it.
    event.setProperty(ATTRIBUTE_FIFTHS, -7, nullptr);
    EXPECT_EQ(static_cast<int>(list.getChild(c.expectedIndex)[ATTRIBUTE_FIFTHS]), 3);
  }
}

TEST(EventTrack, AddingAtAnOccupiedClockReplacesTheMark) {
  KeyTrack track;
  SetMarks(track, {0, 960, 1920});
  // The new mark carries Fifths 5, so 0, 5, 2 afterwards shows that the old mark with 1 is gone
  // and its neighbours were not touched.
  ASSERT_TRUE(track.AddEvent(KeyTrack::CreateKeyMark(960, 1, 5), nullptr));
  EXPECT_EQ(Clocks(track.events_), (std::vector<int>{0, 960, 1920}));
  EXPECT_EQ(Fifths(track.events_), (std::vector<int>{0, 5, 2}));
}

TEST(EventTrack, ChangeEventsRemovesHighestIndexFirst) {
  KeyTrack track;
  SetMarks(track, {0, 960, 1920});
  // Removing index 0 first would leave no index 2.
  ASSERT_TRUE(track.ChangeEvents({0, 2}, {KeyTrack::CreateKeyMark(0, 0, 5), KeyTrack::CreateKeyMark(2880, 0, 6)},
                                 nullptr));
  EXPECT_EQ(Clocks(track.events_), (std::vector<int>{0, 960, 2880}));
  // Old marks 0 and 2 are gone, old mark 1 stays, and the new ones sort in around it by clock.
  EXPECT_EQ(Fifths(track.events_), (std::vector<int>{5, 1, 6}));
}

TEST(EventTrack, RefusedChangesAreUndoneWithTheCallersTransaction) {
  KeyTrack track;
  SetMarks(track, {0, 960, 1920});
  const juce::String before = track.events_.toXmlString();
  juce::UndoManager um;

  // A dynamics mark has the wrong shape for a key track, even though index 1 exists.
  EXPECT_FALSE(track.ChangeEvent(1, DynamicsTrack::CreateSuddenDynamicsMark(960, 3), &um));
  // Three marks take the indices 0 to 2, so 3 is just past the end.
  EXPECT_FALSE(track.ChangeEvent(3, KeyTrack::CreateKeyMark(960, 0, 1), &um));
  EXPECT_FALSE(track.ChangeEvent(-1, KeyTrack::CreateKeyMark(960, 0, 1), &um));
  EXPECT_FALSE(track.ChangeEvents({}, {}, &um));
  EXPECT_FALSE(track.ChangeEvents({0}, {}, &um));
  // One mark named twice: the second removal would take the mark after it.
  EXPECT_FALSE(track.ChangeEvents({1, 1}, {KeyTrack::CreateKeyMark(960, 0, 1), KeyTrack::CreateKeyMark(960, 0, 2)}, &um));
  // These refusals come before the first removal, so the list is intact without an undo.
  EXPECT_EQ(track.events_.toXmlString(), before);

  // The second event is refused after the first old one was removed; that removal is part of the transaction.
  um.beginNewTransaction();
  // Index 2 goes first and its mark at 1920 is removed; then the bare TAG_KEY element for index 0
  // is refused. The valid replacement at 1920 is absent too, because insertions wait until the
  // removals are done.
  EXPECT_FALSE(track.ChangeEvents({2, 0}, {KeyTrack::CreateKeyMark(1920, 0, 1), juce::ValueTree(TAG_KEY)}, &um));
  EXPECT_EQ(Clocks(track.events_), (std::vector<int>{0, 960}));
  um.undo();
  EXPECT_EQ(track.events_.toXmlString(), before);
}

// The event in force at a clock is the last one at or before it: 1919 still belongs to the mark at
// 960, and 1920 to the next.
TEST(EventTrack, GetEventGivesTheEventInForce) {
  KeyTrack track;
  SetMarks(track, {960, 1920});
  struct Case {
    const char* name;
    int clock;
    int expectedIndex;
  };
  const Case cases[] = {
      {"before the first", 959, -1}, {"on the first", 960, 0},  {"between", 1919, 0},
      {"on the last", 1920, 1},      {"past the last", 99999, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at a value no case expects, so that -1 has to be written when nothing is in force.
    int index = 42;
    const juce::ValueTree event = track.GetEvent(c.clock, index);
    EXPECT_EQ(index, c.expectedIndex);
    EXPECT_EQ(event.isValid(), c.expectedIndex >= 0);
    if (event.isValid()) {
      EXPECT_TRUE(event.isEquivalentTo(track.events_.getChild(c.expectedIndex)));
    }
  }
}

TEST(EventTrack, ReturnedEventsAreIndependentCopies) {
  KeyTrack track;
  SetMarks(track, {0, 960});
  const juce::String before = track.events_.toXmlString();
  int index = 0;
  // A juce::ValueTree is a handle to shared data, so returning the child itself would let the
  // setProperty below change the track.
  juce::ValueTree copies[] = {track.GetEvent(960, index), track.CreateCopyOfEvent(0),
                              track.CreateCopyOfEventWithClock(960), track.CreateCopyOfLastEvent()};
  for (juce::ValueTree& copy : copies) {
    ASSERT_TRUE(copy.isValid());
    copy.setProperty(ATTRIBUTE_FIFTHS, 7, nullptr);
  }
  EXPECT_EQ(track.events_.toXmlString(), before);

  EXPECT_FALSE(track.CreateCopyOfEvent(2).isValid());
  // The lookup by clock needs an exact match, unlike GetEvent, which would give the mark at 0 for
  // clock 480.
  EXPECT_FALSE(track.CreateCopyOfEventWithClock(480).isValid());
  track.events_.removeAllChildren(nullptr);
  EXPECT_FALSE(track.CreateCopyOfLastEvent().isValid());
}

TEST(EventTrack, MarkTracksAcceptOnlyTheirExactShape) {
  KeyTrack keys;
  DynamicsTrack dynamics;
  struct Case {
    const char* name;
    const EventTrack* track;
    juce::ValueTree event;
    bool valid;
  };
  // The kind of each value counts as well as its name: a string "0", a 64-bit 0 or a double 5.0 is
  // refused where an int is expected. An extra property is refused like a missing one.
  const Case cases[] = {
      {"key", &keys, KeyTrack::CreateKeyMark(0, 1, -3), true},
      {"key with a fourth property",
       &keys,
       Element(TAG_KEY, {{ATTRIBUTE_CLOCK, 0}, {ATTRIBUTE_FIFTHS, 0}, {ATTRIBUTE_MODE, 0}, {ATTRIBUTE_VALUE, 0}}),
       false},
      {"key with a string Mode", &keys,
       Element(TAG_KEY, {{ATTRIBUTE_CLOCK, 0}, {ATTRIBUTE_FIFTHS, 0}, {ATTRIBUTE_MODE, "0"}}), false},
      {"key with a 64-bit Fifths", &keys,
       Element(TAG_KEY, {{ATTRIBUTE_CLOCK, 0}, {ATTRIBUTE_FIFTHS, juce::int64{0}}, {ATTRIBUTE_MODE, 0}}), false},
      {"key without Mode", &keys, Element(TAG_KEY, {{ATTRIBUTE_CLOCK, 0}, {ATTRIBUTE_FIFTHS, 0}}), false},
      {"dynamics mark given to the key track", &keys, DynamicsTrack::CreateSuddenDynamicsMark(0, 5), false},
      {"invalid tree", &keys, juce::ValueTree(), false},
      {"dynamics", &dynamics, DynamicsTrack::CreateSuddenDynamicsMark(0, 7), true},
      {"dynamics with a double Value", &dynamics, Element(TAG_DYNAMICS, {{ATTRIBUTE_CLOCK, 0}, {ATTRIBUTE_VALUE, 5.0}}),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.track->IsValidEvent(c.event), c.valid);
  }
}

// A level the engine has no name for is refused at the edit, with the reason, instead of failing the song later.
TEST(DynamicsTrack, RefusesValuesOutsideTheTenLevelsWithTheReason) {
  struct Case {
    int value;
    const char* problem;
  };
  const Case cases[] = {
      {0, ""},
      {10, ""},
      {-1, "Dynamics value -1 is outside 0 to 10"},
      {11, "Dynamics value 11 is outside 0 to 10"},
      {INT_MAX, "Dynamics value 2147483647 is outside 0 to 10"},
  };
  // A new track already holds its default mark at clock 0. Index 0 therefore exists below, and the
  // changes can fail only because of the value.
  DynamicsTrack track;
  const juce::String before = track.events_.toXmlString();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const juce::ValueTree mark = Element(TAG_DYNAMICS, {{ATTRIBUTE_CLOCK, 960}, {ATTRIBUTE_VALUE, c.value}});
    EXPECT_EQ(DynamicsTrack::DescribeValueProblem(mark), c.problem);
    // An empty description means the value is fine, so one column of the table drives both checks.
    const bool valid = *c.problem == '\0';
    EXPECT_EQ(track.IsValidEvent(mark), valid);
    if (!valid) {
      EXPECT_FALSE(track.AddEvent(mark, nullptr));
      EXPECT_FALSE(track.ChangeEvent(0, mark, nullptr));
      // No undo manager is passed, so an unchanged XML text means that nothing was removed before
      // the refusal.
      EXPECT_FALSE(track.ChangeEvents({0}, {mark}, nullptr));
      EXPECT_EQ(track.events_.toXmlString(), before);
    }
  }
  // Text gets a message of its own, with the value in quotes, and not the one about the range.
  EXPECT_EQ(DynamicsTrack::DescribeValueProblem(Element(TAG_DYNAMICS, {{ATTRIBUTE_CLOCK, 0}, {ATTRIBUTE_VALUE, "ff"}})),
            "Dynamics value \"ff\" is not a whole number");
}

TEST(EventTrack, ClearLeavesTheDefaultMarkAndRemovingTheFirstMarkIsAllowed) {
  KeyTrack keys;
  SetMarks(keys, {0, 960, 1920});
  // Clearing does not empty a key track: one mark of Mode 0 and Fifths 0 stays at clock 0.
  keys.Clear(nullptr);
  EXPECT_TRUE(keys.events_.getChild(0).isEquivalentTo(KeyTrack::CreateKeyMark(0, 0, 0)));
  EXPECT_EQ(keys.events_.getNumChildren(), 1);

  DynamicsTrack dynamics;
  EXPECT_TRUE(dynamics.events_.getChild(0).isEquivalentTo(DynamicsTrack::CreateSuddenDynamicsMark(0, 5)));
  // The default mark has no special protection. Once it is removed the list is empty, so the same
  // index is refused the next time.
  EXPECT_TRUE(dynamics.RemoveEvent(0, nullptr));
  EXPECT_FALSE(dynamics.RemoveEvent(0, nullptr));
  EXPECT_EQ(dynamics.events_.getNumChildren(), 0);
}

TEST(KeyTrack, GetKeySignatureClampsOutOfRangeIndicesAndSaysSo) {
  KeyTrack track;
  track.events_.removeAllChildren(nullptr);
  // The outputs start at 1 so that the zeros expected for an empty track must really be written.
  int clock = 1;
  unsigned long mode = 1;
  int fifths = 1;
  EXPECT_FALSE(track.GetKeySignature(0, clock, mode, fifths));
  EXPECT_EQ(clock, 0);
  EXPECT_EQ(mode, 0u);
  EXPECT_EQ(fifths, 0);

  track.events_.appendChild(KeyTrack::CreateKeyMark(0, 0, 2), nullptr);
  track.events_.appendChild(KeyTrack::CreateKeyMark(1920, 1, -4), nullptr);
  struct Case {
    int index;
    bool result;
    int clock;
    unsigned long mode;
    int fifths;
  };
  // An index outside the list still fills the outputs from the nearest mark, -1 from the first and
  // 2 from the last. The false result is the one sign that the index was out of range.
  const Case cases[] = {{-1, false, 0, 0, 2}, {0, true, 0, 0, 2}, {1, true, 1920, 1, -4}, {2, false, 1920, 1, -4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(track.GetKeySignature(c.index, clock, mode, fifths), c.result);
    EXPECT_EQ(clock, c.clock);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(fifths, c.fifths);
  }
}
