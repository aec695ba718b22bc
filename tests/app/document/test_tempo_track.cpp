/*
 * Checks that a tempo track converts between ticks and seconds by adding up stretches of constant
 * tempo, and that the results follow edits, undo and redo. A quarter note has 960 ticks, so a
 * stretch lasts ticks * 60 / 960 / tempo seconds. Some tests write marks straight into events_
 * through SetMarks, others go through the edit methods, which must check a mark before they touch
 * the list. The last two tests convert on reader threads while the main thread edits, undoes and
 * redoes a single mark.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <limits>
#include <thread>

#include "app/document/tempo_track.h"
#include "tests/app/document/track_test_util.h"

namespace {

// Replaces every mark without undo.
void SetMarks(TempoTrack& track, std::initializer_list<std::pair<int, double>> marks) {
  // Works on events_ directly, past the checks of AddEvent and ChangeEvent. The removal comes
  // first because a fresh track already holds a mark at index 0.
  track.events_.removeAllChildren(nullptr);
  for (const auto& [clock, tempo] : marks) track.events_.appendChild(TempoTrack::CreateTempoMark(clock, tempo), nullptr);
}

TEST(TempoMaps, MoveTimesWithoutRoundingToWholeTicks) {
  TempoTrack from;
  TempoTrack same;
  TempoTrack slower;
  SetMarks(slower, {{0, 60.0}});
  // 2.16 s lies a fifth of a tick past tick 4147 at 120 bpm.
  EXPECT_EQ(MoveSecondsBetweenTempoMaps(from, same, 2.16), 2.16);
  // The mark at 3840 stands at 2.0 s, so 2.7001 s falls in the 90 bpm part, at tick 3840 + 0.7001
  // * 1440 = 4848.144. Rounding that to a whole tick would break the exact equality.
  SetMarks(from, {{0, 120.0}, {3840, 90.0}});
  SetMarks(same, {{0, 120.0}, {3840, 90.0}});
  EXPECT_EQ(MoveSecondsBetweenTempoMaps(from, same, 2.7001), 2.7001);
  // A map without marks counts as 120 bpm: 2.16 s is 4147.2 ticks, which at 60 bpm last 4147.2 /
  // 960 = 4.32 s.
  SetMarks(from, {});
  EXPECT_NEAR(MoveSecondsBetweenTempoMaps(from, slower, 2.16), 4.32, 1e-12);
  EXPECT_NEAR(MoveSecondsBetweenTempoMaps(slower, from, 4.32), 2.16, 1e-12);
}

}  // namespace

TEST(TempoTrack, FreshTrackConvertsAt120) {
  TempoTrack track;
  EXPECT_DOUBLE_EQ(track.TicksToSeconds(960), 0.5);
  EXPECT_EQ(track.SecondsToTicks(0.5), 960);
  // Half a tick rounds away from zero.
  EXPECT_EQ(track.SecondsToTicks(1.0 / 3840.0), 1);
  // Positions before the start are clamped to 0 in both directions.
  EXPECT_DOUBLE_EQ(track.TicksToSeconds(-5), 0.0);
  EXPECT_EQ(track.SecondsToTicks(-1.0), 0);
}

TEST(TempoTrack, ConvertsAcrossTempoChanges) {
  TempoTrack track;
  SetMarks(track, {{0, 120.0}, {1920, 60.0}});
  EXPECT_DOUBLE_EQ(track.TicksToSeconds(1920), 1.0);
  EXPECT_DOUBLE_EQ(track.TicksToSeconds(2880), 2.0);
  EXPECT_EQ(track.SecondsToTicks(1.0), 1920);
  EXPECT_EQ(track.SecondsToTicks(2.0), 2880);
  double tempo = 0.0;
  // A mark rules from its own clock on, so tick 1919 still has the old tempo.
  track.GetTempo(1919, tempo);
  EXPECT_EQ(tempo, 120.0);
  track.GetTempo(1920, tempo);
  EXPECT_EQ(tempo, 60.0);
}

TEST(TempoTrack, ClocksBeforeAFirstMarkNotAtZeroCountAt120BothWays) {
  TempoTrack track;
  // The 960 ticks before the first mark take 0.5 s at 120 and the next 960 take 1.0 s at 60, so
  // the 240 bpm part starts at 1.5 s. Both directions must assume the same 120, or the round trip
  // below would miss its tick.
  SetMarks(track, {{960, 60.0}, {1920, 240.0}});
  EXPECT_DOUBLE_EQ(track.TicksToSeconds(480), 0.25);
  EXPECT_DOUBLE_EQ(track.TicksToSeconds(960), 0.5);
  EXPECT_DOUBLE_EQ(track.TicksToSeconds(1920), 1.5);
  EXPECT_EQ(track.SecondsToTicks(0.25), 480);
  EXPECT_EQ(track.SecondsToTicks(1.5), 1920);
  double previous = -1.0;
  for (int ticks = 0; ticks <= 3000; ticks += 10) {
    SCOPED_TRACE(ticks);
    const double seconds = track.TicksToSeconds(ticks);
    EXPECT_GT(seconds, previous);
    EXPECT_EQ(track.SecondsToTicks(seconds), ticks);
    previous = seconds;
  }
}

TEST(TempoTrack, EmptyTrackConvertsAt120) {
  TempoTrack track;
  // The track accepts the loss of its only mark; conversions and GetTempo then fall back to 120.
  ASSERT_TRUE(track.RemoveEvent(0, nullptr));
  EXPECT_DOUBLE_EQ(track.TicksToSeconds(1920), 1.0);
  EXPECT_EQ(track.SecondsToTicks(1.0), 1920);
  double tempo = 0.0;
  track.GetTempo(0, tempo);
  EXPECT_EQ(tempo, 120.0);
}

TEST(TempoTrack, TicksBeyondTheIntRangeSaturate) {
  TempoTrack track;
  // At 120 bpm this would be 1.92e15 ticks. Converting a double beyond the int range to int is
  // undefined in C++, so the value has to be limited before the cast. NaN compares false with both
  // limits and needs its own answer, 0.
  EXPECT_EQ(track.SecondsToTicks(1e12), INT_MAX);
  EXPECT_EQ(track.SecondsToTicks(std::numeric_limits<double>::infinity()), INT_MAX);
  EXPECT_EQ(track.SecondsToTicks(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(TempoTrack, ConversionsFollowEditsAndUndo) {
  TempoTrack track;
  juce::UndoManager um;
  EXPECT_DOUBLE_EQ(track.TicksToSeconds(1920), 1.0);  // builds the cache

  um.beginNewTransaction();
  // Half of the 1920 ticks now run at 60, giving 0.5 + 1.0 s. A cache left over from before the
  // edit would still answer 1.0.
  ASSERT_TRUE(track.AddEvent(TempoTrack::CreateTempoMark(960, 60.0), &um));
  EXPECT_DOUBLE_EQ(track.TicksToSeconds(1920), 1.5);
  EXPECT_EQ(track.SecondsToTicks(1.5), 1920);

  um.undo();
  EXPECT_DOUBLE_EQ(track.TicksToSeconds(1920), 1.0);
  um.redo();
  EXPECT_DOUBLE_EQ(track.TicksToSeconds(1920), 1.5);

  // The second half at 240 gives 0.5 + 0.25 s.
  ASSERT_TRUE(track.ChangeEvent(1, TempoTrack::CreateTempoMark(960, 240.0), nullptr));
  EXPECT_DOUBLE_EQ(track.TicksToSeconds(1920), 0.75);
  ASSERT_TRUE(track.ChangeEvents({0, 1}, {TempoTrack::CreateTempoMark(0, 60.0), TempoTrack::CreateTempoMark(960, 60.0)},
                                 nullptr));
  EXPECT_DOUBLE_EQ(track.TicksToSeconds(1920), 2.0);
  track.Clear(nullptr);
  EXPECT_DOUBLE_EQ(track.TicksToSeconds(1920), 1.0);
}

TEST(TempoTrack, RefusesMarksOfAnotherShapeOrWithoutAForwardTempo) {
  struct Case {
    const char* name;
    juce::ValueTree mark;
  };
  const Case cases[] = {
      {"integer Tempo", Element(TAG_SOUND, {{ATTRIBUTE_CLOCK, 0}, {ATTRIBUTE_TEMPO, 120}})},
      {"third property", Element(TAG_SOUND, {{ATTRIBUTE_CLOCK, 0}, {ATTRIBUTE_TEMPO, 120.0}, {ATTRIBUTE_VALUE, 1}})},
      {"no Clock", Element(TAG_SOUND, {{ATTRIBUTE_TEMPO, 120.0}})},
      {"double Clock", Element(TAG_SOUND, {{ATTRIBUTE_CLOCK, 0.0}, {ATTRIBUTE_TEMPO, 120.0}})},
      {"other element", Element(TAG_KEY, {{ATTRIBUTE_CLOCK, 0}, {ATTRIBUTE_TEMPO, 120.0}})},
      {"zero tempo", TempoTrack::CreateTempoMark(0, 0.0)},
      {"negative tempo", TempoTrack::CreateTempoMark(0, -60.0)},
      {"infinite tempo", TempoTrack::CreateTempoMark(0, std::numeric_limits<double>::infinity())},
      {"NaN tempo", TempoTrack::CreateTempoMark(0, std::numeric_limits<double>::quiet_NaN())},
  };
  TempoTrack track;
  // Comparing the whole list as text shows that a refused ChangeEvent did not remove the old mark
  // first.
  const juce::String before = track.events_.toXmlString();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(track.AddEvent(c.mark, nullptr));
    EXPECT_FALSE(track.ChangeEvent(0, c.mark, nullptr));
    EXPECT_EQ(track.events_.toXmlString(), before);
  }
  // A negative clock is no reason for refusal, since CreateTempoMark has already raised it to 0.
  EXPECT_TRUE(track.IsValidEvent(TempoTrack::CreateTempoMark(-10, 0.5)));
  EXPECT_EQ(ClockOf(TempoTrack::CreateTempoMark(-10, 0.5)), 0);
}

// While one thread switches the track between two tempo maps, conversions on other threads each see one of
// the two maps, never the empty track between the removal and the insertion of an edit.
TEST(TempoTrack, ConversionsOnOtherThreadsSeeWholeMaps) {
  const juce::ValueTree markA = TempoTrack::CreateTempoMark(0, 90.0);
  const juce::ValueTree markB = TempoTrack::CreateTempoMark(0, 60.0);
  // About 1.333 s. The readers compare exactly, and an empty track would give 1.0 s and 1728
  // ticks, which match neither map.
  const double secondsA = 1920 * 0.0625 / 90.0;
  const double secondsB = 2.0;
  const int ticksA = 1296;  // 0.9 s at 90
  const int ticksB = 864;   // 0.9 s at 60

  TempoTrack track;
  ASSERT_TRUE(track.ChangeEvent(0, markA, nullptr));

  std::atomic<bool> done{false};
  std::atomic<int> wrong{0};
  std::atomic<int> conversions{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r) {
    readers.emplace_back([&] {
      // The body runs before the flag is tested, so each reader converts at least once even if the
      // edits finish first.
      do {
        const double seconds = track.TicksToSeconds(1920);
        const int ticks = track.SecondsToTicks(0.9);
        // The two results are judged separately because an edit may fall between the two calls.
        if ((seconds != secondsA && seconds != secondsB) || (ticks != ticksA && ticks != ticksB)) ++wrong;
        ++conversions;
      } while (!done);
    });
  }
  for (int i = 0; i < 2000; ++i) {
    if (!track.ChangeEvent(0, i % 2 == 0 ? markB : markA, nullptr)) ++wrong;
  }
  // Must come before the joins, as the readers loop until they see it.
  done = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GT(conversions.load(), 0);
}

// Undo and redo change the tree under the track's lock too: a conversion on another thread sees the map before
// or after the edit, never the track between its removal and insertion.
TEST(TempoTrack, ConversionsDuringUndoAndRedoSeeWholeMaps) {
  const double secondsA = 1920 * 0.0625 / 90.0;  // 1920 ticks at 90
  const double secondsB = 2.0;                     // at 60
  TempoTrack track;
  ASSERT_TRUE(track.ChangeEvent(0, TempoTrack::CreateTempoMark(0, 90.0), nullptr));
  juce::UndoManager um;
  um.beginNewTransaction();
  // The 90 bpm mark was set without undo, so this transaction holds a single step between 90 and
  // 60.
  ASSERT_TRUE(track.ChangeEvent(0, TempoTrack::CreateTempoMark(0, 60.0), &um));
  ASSERT_EQ(track.TicksToSeconds(1920), secondsB);

  std::atomic<bool> done{false};
  std::atomic<int> wrong{0};
  std::atomic<int> conversions{0};
  std::thread reader([&] {
    do {
      const double seconds = track.TicksToSeconds(1920);
      if (seconds != secondsA && seconds != secondsB) ++wrong;
      ++conversions;
    } while (!done);
  });
  // Even rounds undo to 90 and odd rounds redo to 60, so the even number of rounds ends at 60
  // again.
  for (int i = 0; i < 2000; ++i) {
    if (!(i % 2 == 0 ? um.undo() : um.redo())) ++wrong;
  }
  done = true;
  reader.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GT(conversions.load(), 0);
  EXPECT_EQ(track.TicksToSeconds(1920), secondsB);
  EXPECT_EQ(track.events_.getNumChildren(), 1);
}
