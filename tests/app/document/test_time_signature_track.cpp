/*
 * Checks how a time signature track counts measures and keeps its marks on measure starts. A
 * measure lasts beats * 3840 / beatType ticks in integer division, and measures are numbered from
 * 0. An edit first has its marks and indices checked, then the marks it does not touch keep their
 * measure numbers while their clocks are worked out again from the new lengths. SetMarks and
 * direct writes to events_ skip all this, so tests that use them must supply clocks that already
 * fit.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <vector>

#include "app/document/time_signature_track.h"
#include "tests/app/document/track_test_util.h"

namespace {

// Takes int so that tests can pass negative numbers; the cast turns -3 into a huge unsigned value
// before CreateBeatMark sees it.
juce::ValueTree Beat(int clock, int beats, int beatType) {
  return TimeSignatureTrack::CreateBeatMark(clock, static_cast<unsigned long>(beats), static_cast<unsigned long>(beatType));
}

// Replaces every mark without undo; the marks must already stand on measure starts.
void SetMarks(TimeSignatureTrack& track, std::initializer_list<juce::ValueTree> marks) {
  track.events_.removeAllChildren(nullptr);
  for (const juce::ValueTree& mark : marks) track.events_.appendChild(mark, nullptr);
}

std::vector<int> Beats(const juce::ValueTree& list) {
  std::vector<int> beats;
  for (const juce::ValueTree& mark : list) beats.push_back(mark[ATTRIBUTE_BEATS]);
  return beats;
}

}  // namespace

TEST(TimeSignatureTrack, MeasureArithmetic) {
  TimeSignatureTrack fresh;
  TimeSignatureTrack changing;
  // Two measures of 3840 ticks lead up to the mark at 7680, and measures of 2880 follow. Clock
  // 9120 is 1440 past the mark, half a measure, hence 2.5; measure 3 starts at 7680 + 2880 =
  // 10560.
  SetMarks(changing, {Beat(0, 4, 4), Beat(7680, 3, 4)});
  struct Case {
    const char* name;
    const TimeSignatureTrack* track;
    int clock;
    double measureIndex;
  };
  const Case indexCases[] = {
      {"fresh, one measure", &fresh, 3840, 1.0},      {"fresh, half a measure", &fresh, 1920, 0.5},
      {"fresh, start", &fresh, 0, 0.0},               {"4/4 then 3/4, on the mark", &changing, 7680, 2.0},
      {"4/4 then 3/4, after", &changing, 10560, 3.0}, {"4/4 then 3/4, inside", &changing, 9120, 2.5},
  };
  for (const Case& c : indexCases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(c.track->GetMeasureIndex(c.clock), c.measureIndex);
  }

  struct ClockCase {
    const TimeSignatureTrack* track;
    int measure;
    int clock;
  };
  const ClockCase clockCases[] = {{&fresh, 0, 0},       {&fresh, 1, 3840},      {&fresh, -3, 0},
                                  {&changing, 2, 7680}, {&changing, 3, 10560}, {&changing, 1, 3840}};
  for (const ClockCase& c : clockCases) {
    SCOPED_TRACE(c.measure);
    EXPECT_EQ(c.track->GetMeasureClock(c.measure), c.clock);
  }

  // The clock of a clock's whole measure number is the start of the measure that holds it.
  for (int clock = 0; clock < 16000; clock += 97) {
    SCOPED_TRACE(clock);
    const int start = changing.GetMeasureClock(static_cast<int>(std::floor(changing.GetMeasureIndex(clock))));
    EXPECT_LE(start, clock);
    int beats = 0;
    int beatType = 0;
    changing.GetTimeSignature(clock, beats, beatType);
    EXPECT_LT(clock - start, beats * 3840 / beatType);
  }
}

TEST(TimeSignatureTrack, GetTimeSignatureFallsBackTo44) {
  TimeSignatureTrack track;
  // Clock 100 lies before the only mark, so no mark rules it and 4/4 is assumed.
  SetMarks(track, {Beat(3840, 3, 8)});
  int beats = 0;
  int beatType = 0;
  track.GetTimeSignature(100, beats, beatType);
  EXPECT_EQ(beats, 4);
  EXPECT_EQ(beatType, 4);
  track.GetTimeSignature(5000, beats, beatType);
  EXPECT_EQ(beats, 3);
  EXPECT_EQ(beatType, 8);
}

TEST(TimeSignatureTrack, AddedMarkMovesToTheStartOfItsMeasure) {
  TimeSignatureTrack track;
  // 5000 / 3840 is 1.3, so the mark belongs to measure 1 and moves back to 3840.
  ASSERT_TRUE(track.AddEvent(Beat(5000, 3, 4), nullptr));
  EXPECT_EQ(Clocks(track.events_), (std::vector<int>{0, 3840}));
  EXPECT_EQ(Beats(track.events_), (std::vector<int>{4, 3}));
}

TEST(TimeSignatureTrack, LaterMarksKeepTheirMeasureWhenLengthsChange) {
  TimeSignatureTrack track;
  SetMarks(track, {Beat(0, 4, 4), Beat(7680, 4, 4)});
  // The later mark stood in measure 2. With measures of 2880 ticks that measure starts at 5760, so
  // the mark moves there from 7680.
  ASSERT_TRUE(track.ChangeEvent(0, Beat(0, 3, 4), nullptr));
  EXPECT_EQ(Clocks(track.events_), (std::vector<int>{0, 5760}));
  EXPECT_EQ(Beats(track.events_), (std::vector<int>{3, 4}));

  // The remaining mark becomes the first one and moves to clock 0. Index 1 then no longer exists,
  // so the two calls that use it are refused.
  ASSERT_TRUE(track.RemoveEvent(0, nullptr));
  EXPECT_EQ(Clocks(track.events_), (std::vector<int>{0}));
  EXPECT_FALSE(track.RemoveEvent(1, nullptr));
  EXPECT_FALSE(track.ChangeEvent(1, Beat(0, 3, 4), nullptr));
}

TEST(TimeSignatureTrack, AddEventKeepsTwoMarksInOneMeasureButChangeEventsKeepsOnlyTheNewOne) {
  TimeSignatureTrack added;
  SetMarks(added, {Beat(0, 4, 4), Beat(3840, 3, 4)});
  // Clock 4000 lies in measure 1, which already has a mark. The new mark goes behind the old one
  // at the same clock, and the lookup below takes the last of them.
  ASSERT_TRUE(added.AddEvent(Beat(4000, 6, 8), nullptr));
  EXPECT_EQ(Clocks(added.events_), (std::vector<int>{0, 3840, 3840}));
  EXPECT_EQ(Beats(added.events_), (std::vector<int>{4, 3, 6}));
  int beats = 0;
  int beatType = 0;
  added.GetTimeSignature(3840, beats, beatType);
  EXPECT_EQ(beats, 6);
  EXPECT_EQ(beatType, 8);

  TimeSignatureTrack changed;
  SetMarks(changed, {Beat(0, 4, 4), Beat(3840, 3, 4), Beat(6720, 2, 4)});
  // The 2/4 mark turns into a 6/8 mark in measure 1, where it replaces the untouched 3/4 mark.
  ASSERT_TRUE(changed.ChangeEvents({2}, {Beat(4000, 6, 8)}, nullptr));
  EXPECT_EQ(Clocks(changed.events_), (std::vector<int>{0, 3840}));
  EXPECT_EQ(Beats(changed.events_), (std::vector<int>{4, 6}));
}

TEST(TimeSignatureTrack, ChangeEventsMovesEveryMarkAndIsUndoable) {
  TimeSignatureTrack track;
  SetMarks(track, {Beat(0, 4, 4), Beat(7680, 3, 4), Beat(13440, 2, 4)});  // measures 0, 2, 4
  const juce::String before = track.events_.toXmlString();
  juce::UndoManager um;
  um.beginNewTransaction();
  // Each new mark is placed under the new marks before it. Under the old 3/4, clock 9700 would lie
  // in measure 2 and land on 7680; with measures of 1920 ticks it lies in measure 3, at 7680 +
  // 1920.
  ASSERT_TRUE(track.ChangeEvents({1, 2}, {Beat(7680, 2, 4), Beat(9700, 6, 8)}, &um));
  // The 6/8 mark moves to the start of its measure, the third, under the new 2/4.
  EXPECT_EQ(Clocks(track.events_), (std::vector<int>{0, 7680, 9600}));
  EXPECT_EQ(Beats(track.events_), (std::vector<int>{4, 2, 6}));
  um.undo();
  EXPECT_EQ(track.events_.toXmlString(), before);

  // A mark of zero beats, an index past the end and an empty request are each refused.
  EXPECT_FALSE(track.ChangeEvents({0}, {Beat(0, 0, 4)}, &um));
  EXPECT_FALSE(track.ChangeEvents({5}, {Beat(0, 3, 4)}, &um));
  EXPECT_FALSE(track.ChangeEvents({}, {}, &um));
  EXPECT_EQ(track.events_.toXmlString(), before);
}

// A mark whose measure would have no length, or whose numbers divide by zero or overflow, never enters.
TEST(TimeSignatureTrack, RefusesMarksWithoutAWholeMeasure) {
  struct Case {
    const char* name;
    juce::ValueTree mark;
    bool valid;
  };
  // 1/3840 gives exactly one tick and is the shortest measure allowed, while 1/7680 divides down
  // to 0. 600000 * 3840 is 2304000000, more than an int can hold.
  const Case cases[] = {
      {"4/4", Beat(0, 4, 4), true},
      {"one tick a measure", Beat(0, 1, 3840), true},
      {"99/32", Beat(0, 99, 32), true},
      {"zero beats", Beat(0, 0, 4), false},
      {"negative beats", Beat(0, -3, 4), false},
      {"zero beat type", Beat(0, 4, 0), false},
      {"negative beat type", Beat(0, 4, -4), false},
      {"measure shorter than a tick", Beat(0, 1, 7680), false},
      {"beats overflowing the measure length", Beat(0, 600000, 4), false},
      {"string beats", Element(TAG_TIME, {{ATTRIBUTE_CLOCK, 0}, {ATTRIBUTE_BEATS, "4"}, {ATTRIBUTE_BEAT_TYPE, 4}}), false},
      {"fourth property",
       Element(TAG_TIME, {{ATTRIBUTE_CLOCK, 0}, {ATTRIBUTE_BEATS, 4}, {ATTRIBUTE_BEAT_TYPE, 4}, {ATTRIBUTE_MODE, 0}}),
       false},
  };
  TimeSignatureTrack track;
  const juce::String before = track.events_.toXmlString();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(track.IsValidEvent(c.mark), c.valid);
    if (!c.valid) {
      EXPECT_FALSE(track.AddEvent(c.mark, nullptr));
      EXPECT_FALSE(track.ChangeEvent(0, c.mark, nullptr));
      EXPECT_EQ(track.events_.toXmlString(), before);
    }
  }
}

// Every edit keeps the marks it does not touch in their measures, or is refused with the track unchanged.
TEST(TimeSignatureTrack, EditsKeepOtherMarksInTheirMeasuresOrChangeNothing) {
  using Edit = std::function<bool(TimeSignatureTrack&)>;
  // When done is false, clocks and beats repeat the starting marks, because a refused edit must
  // leave the list as it was.
  struct Case {
    const char* name;
    std::vector<juce::ValueTree> marks;
    Edit edit;
    bool done;
    std::vector<int> clocks;
    std::vector<int> beats;
  };
  // In the 3/7 cases a measure is 11520 / 7, cut to 1645 ticks, so measure 2 starts at 3290. From
  // there clock 20000 is 4.35 measures of 4/4 further on and moves back to 3290 + 4 * 3840 =
  // 18650. In the last case measure 17895691 would start far beyond INT_MAX once measures grow
  // from 120 to 3840 ticks.
  const Case cases[] = {
      {"changing the first mark keeps the later one in measure 2",
       {Beat(0, 4, 4), Beat(7680, 4, 4)},
       [](TimeSignatureTrack& t) { return t.ChangeEvents({0}, {Beat(0, 3, 4)}, nullptr); },
       true,
       {0, 5760},
       {3, 4}},
      {"moving the first mark later leaves it at 0 and the later one in measure 2",
       {Beat(0, 4, 4), Beat(7680, 3, 4)},
       [](TimeSignatureTrack& t) { return t.ChangeEvents({0}, {Beat(3840, 2, 4)}, nullptr); },
       true,
       {0, 3840},
       {2, 3}},
      {"a repeated index is refused",
       {Beat(0, 4, 4), Beat(7680, 3, 4), Beat(13440, 2, 4)},
       [](TimeSignatureTrack& t) { return t.ChangeEvents({1, 1}, {Beat(7680, 5, 4), Beat(7680, 6, 4)}, nullptr); },
       false,
       {0, 7680, 13440},
       {4, 3, 2}},
      {"an invalid later event changes nothing",
       {Beat(0, 4, 4), Beat(7680, 3, 4)},
       [](TimeSignatureTrack& t) { return t.ChangeEvents({0, 1}, {Beat(0, 2, 4), Beat(7680, 0, 4)}, nullptr); },
       false,
       {0, 7680},
       {4, 3}},
      {"a mark under 3/7 stays in its measure",  // measures of 1645 ticks
       {Beat(0, 3, 7), Beat(3290, 4, 4)},
       [](TimeSignatureTrack& t) { return t.AddEvent(Beat(20000, 2, 4), nullptr); },
       true,
       {0, 3290, 18650},
       {3, 4, 2}},
      {"changing the first mark to 3/7 keeps the later one in measure 2",
       {Beat(0, 4, 4), Beat(7680, 4, 4)},
       [](TimeSignatureTrack& t) {
         // The second edit reaches 18650 only if the first one left the 4/4 mark at 3290.
         return t.ChangeEvent(0, Beat(0, 3, 7), nullptr) && t.AddEvent(Beat(20000, 2, 4), nullptr);
       },
       true,
       {0, 3290, 18650},
       {3, 4, 2}},
      {"a mark that would pass the last int clock is refused",
       {Beat(0, 1, 32), Beat(2147482920, 4, 4)},  // measure 17895691 of 120 ticks
       [](TimeSignatureTrack& t) { return t.ChangeEvent(0, Beat(0, 4, 4), nullptr); },
       false,
       {0, 2147482920},
       {1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimeSignatureTrack track;
    track.events_.removeAllChildren(nullptr);
    // A ValueTree is a handle to shared data, so without the copy the edits would also change the
    // marks in the table.
    for (const juce::ValueTree& mark : c.marks) track.events_.appendChild(mark.createCopy(), nullptr);
    EXPECT_EQ(c.edit(track), c.done);
    EXPECT_EQ(Clocks(track.events_), c.clocks);
    EXPECT_EQ(Beats(track.events_), c.beats);
  }
}

TEST(TimeSignatureTrack, MeasureArithmeticStaysInRange) {
  TimeSignatureTrack track;
  EXPECT_EQ(track.GetMeasureClock(INT_MAX), INT_MAX);
  // This start, 2147481600, is the last one that fits in an int; one more measure would pass
  // INT_MAX, where the result saturates.
  EXPECT_EQ(track.GetMeasureClock(559240), 559240 * 3840);
  SetMarks(track, {Beat(0, 3, 7), Beat(3290, 4, 4)});
  // Needs the length in whole ticks: dividing by 1645.71 instead would give 1.999, which floors to
  // measure 1.
  EXPECT_DOUBLE_EQ(track.GetMeasureIndex(3290), 2.0);
  EXPECT_EQ(track.GetMeasureClock(2), 3290);
}

TEST(CheckAndCorrectClock, PlacesMarksOnMeasureStarts) {
  juce::ValueTree list(TAG_BEAT);
  list.appendChild(Beat(100, 4, 4), nullptr);
  list.appendChild(Beat(200, 3, 4), nullptr);
  list.appendChild(Beat(300, 2, 4), nullptr);
  // The second argument holds the measure number of each mark, counted from the start of the song.
  // The old clocks play no part: 100, 200 and 300 become 0, 2 * 3840 and the same again for the
  // repeated measure.
  CheckAndCorrectClock(list, {0, 2, 2}, nullptr);
  EXPECT_EQ(Clocks(list), (std::vector<int>{0, 7680, 7680}));
  // The last mark is three 3/4 measures after the second: 3840 + 3 * 2880 = 12480.
  CheckAndCorrectClock(list, {0, 1, 4}, nullptr);
  EXPECT_EQ(Clocks(list), (std::vector<int>{0, 3840, 12480}));
  // A list that does not match its measures is left alone.
  CheckAndCorrectClock(list, {0, 1}, nullptr);
  EXPECT_EQ(Clocks(list), (std::vector<int>{0, 3840, 12480}));
}
