/*
 * Checks the two forms of a parameter curve and the two time grids it moves between. A dense
 * vector is packed into a ValueTree list of runs with index, repeat and value, and read back with
 * bad entries skipped or the whole list refused. Curves also go from coarse ticks to frames and
 * back, once with blending between neighbours and once by sampling that must survive repeated
 * trips. A sentinel marks positions without an edit throughout, and resampling must not blend it
 * into real values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/document/singer_tags.h"
#include "app/document/tempo_track.h"
#include "app/wrapper/singer_parameter_formatter.h"

namespace {

// Marks a position that holds no edit. The tests compare whole vectors with ==, so the sentinel
// has to equal itself; a NaN would fail each of those comparisons.
constexpr double X = DW_DONT_OVERWRITE;

// Values are vars so that a case can store a wrong type, such as the string "1.0". A name left out
// is truly absent: the entry then continues at the current position and covers one step.
juce::ValueTree Data(std::initializer_list<std::pair<juce::Identifier, juce::var>> properties) {
  juce::ValueTree data(TAG_DATA);
  for (const auto& [name, value] : properties) data.setProperty(name, value, nullptr);
  return data;
}

// The length is a var as well, because the readers must tell the int 4 from "4" and 4.0. A
// ValueTree has a single parent, so pass freshly made children.
juce::ValueTree List(juce::var length, std::initializer_list<juce::ValueTree> children) {
  juce::ValueTree list(TAG_C0);
  list.setProperty(ATTRIBUTE_LENGTH, length, nullptr);
  for (const juce::ValueTree& child : children) list.appendChild(child, nullptr);
  return list;
}

// The children as text, with each property's var kind: "Index=1:int Repeat=3:int Value=0.5:double".
std::vector<std::string> Describe(const juce::ValueTree& list) {
  std::vector<std::string> lines;
  for (const juce::ValueTree& data : list) {
    std::string line;
    for (int i = 0; i < data.getNumProperties(); ++i) {
      const juce::Identifier name = data.getPropertyName(i);
      const juce::var& value = data[name];
      // The kind is spelled out because the string "1.0" and the double 1.0 look the same as text,
      // yet the reader skips the string.
      const char* kind = value.isInt() ? "int" : (value.isDouble() ? "double" : "other");
      if (!line.empty()) line += " ";
      line += name.toString().toStdString() + "=" + value.toString().toStdString() + ":" + kind;
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(SingerParameterFormatter, WritesStretchesOfEqualValuesAndReadsThemBack) {
  struct Case {
    const char* name;
    std::vector<double> curve;
    std::vector<std::string> expected;
  };
  // In the first case position 0 is untouched, so the run at 1 to 3 gets Index=1 and Repeat=3. The
  // 0.7 at 4 follows directly and is single, so it needs neither property. Position 5 is a gap, so
  // the value at 6 states its index again. The first entry carries an index even when it is 0.
  const Case cases[] = {
      {"runs with a gap", {X, 0.5, 0.5, 0.5, 0.7, X, 0.7},
       {"Index=1:int Repeat=3:int Value=0.5:double", "Value=0.7:double", "Index=6:int Value=0.7:double"}},
      {"two stretches", {1, 1, 2, 2, 2}, {"Index=0:int Repeat=2:int Value=1.0:double", "Repeat=3:int Value=2.0:double"}},
      {"untouched", {X, X, X}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const juce::ValueTree list = SingerParameterFormatter::CreateFrameParameterChanges(TAG_C0, c.curve);
    EXPECT_TRUE(list[ATTRIBUTE_LENGTH].isInt());
    // The length is what restores untouched positions at the end: three sentinels produce no
    // children, yet read back as three entries.
    EXPECT_EQ(static_cast<int>(list[ATTRIBUTE_LENGTH]), static_cast<int>(c.curve.size()));
    EXPECT_EQ(Describe(list), c.expected);
    std::vector<double> back;
    SingerParameterFormatter::LoadFrameParameterChanges(list, back);
    EXPECT_EQ(back, c.curve);
  }
  // An empty curve gives an invalid tree, unlike an untouched curve, which gives a valid list
  // without children.
  EXPECT_FALSE(SingerParameterFormatter::CreateFrameParameterChanges(TAG_C0, {}).isValid());
}

TEST(SingerParameterFormatter, ReadsCurveListsDefensively) {
  // The target starts with this odd content so that a refused list, which leaves it alone, can be
  // told from one that clears or fills it.
  const std::vector<double> untouched{42};
  struct Case {
    const char* name;
    juce::ValueTree list;
    std::vector<double> expected;
  };
  // The reader keeps a running position. An int index moves it, and an entry with a repeat of 1 or
  // no repeat advances it by one even if its value is skipped: after the string "1.0" at 0, the
  // 2.0 lands at 1. Index 2 with repeat 9 in a list of length 4 is cut to positions 2 and 3.
  const Case cases[] = {
      {"repeat past the length fills to the end",
       List(4, {Data({{ATTRIBUTE_INDEX, 2}, {ATTRIBUTE_REPEAT, 9}, {ATTRIBUTE_VALUE, 1.5}})}), {X, X, 1.5, 1.5}},
      {"repeat 0 writes nothing and keeps the position",
       List(3, {Data({{ATTRIBUTE_REPEAT, 0}, {ATTRIBUTE_VALUE, 1.0}}), Data({{ATTRIBUTE_VALUE, 2.0}})}), {2, X, X}},
      {"negative repeat writes nothing",
       List(2, {Data({{ATTRIBUTE_REPEAT, -3}, {ATTRIBUTE_VALUE, 1.0}})}), {X, X}},
      {"string-typed values are skipped but advance",
       List(3, {Data({{ATTRIBUTE_VALUE, "1.0"}}), Data({{ATTRIBUTE_VALUE, 2.0}})}), {X, 2, X}},
      {"string-typed index is ignored",
       List(3, {Data({{ATTRIBUTE_INDEX, "2"}, {ATTRIBUTE_VALUE, 2.0}})}), {2, X, X}},
      {"index outside the list writes nothing",
       List(2, {Data({{ATTRIBUTE_INDEX, 5}, {ATTRIBUTE_VALUE, 2.0}}), Data({{ATTRIBUTE_INDEX, -1}, {ATTRIBUTE_VALUE, 3.0}})}),
       {X, X}},
      {"negative length leaves the target", List(-1, {}), untouched},
      {"length beyond 2^22 leaves the target", List((1 << 22) + 1, {}), untouched},
      {"string length leaves the target", List("4", {}), untouched},
      {"double length leaves the target", List(4.0, {}), untouched},
      {"invalid list leaves the target", juce::ValueTree(), untouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> out = untouched;
    SingerParameterFormatter::LoadFrameParameterChanges(c.list, out);
    EXPECT_EQ(out, c.expected);
  }
  std::vector<double> largest;
  // 1 << 22, or 4194304, is the greatest length accepted; the table above shows that one more is
  // refused.
  SingerParameterFormatter::LoadFrameParameterChanges(List(1 << 22, {}), largest);
  EXPECT_EQ(largest.size(), size_t{1} << 22);
}

TEST(SingerParameterFormatter, APartialReadEndsOneEntryAfterTheLastValue) {
  struct Case {
    const char* name;
    juce::ValueTree list;
    std::vector<double> expected;
  };
  // The end follows the highest position written, not the last child: values at 5 and then 1 give
  // seven entries, 0 to 6. The list's length still caps it, so a run filling 2 and 3 of a list of
  // 4 gets no extra entry. Without values the old content is cleared and nothing is added.
  const Case cases[] = {
      {"a value inside a long list", List(1 << 22, {Data({{ATTRIBUTE_INDEX, 2}, {ATTRIBUTE_VALUE, 1.0}})}),
       {X, X, 1, X}},
      {"a repeat up to the length",
       List(4, {Data({{ATTRIBUTE_INDEX, 2}, {ATTRIBUTE_REPEAT, 9}, {ATTRIBUTE_VALUE, 1.5}})}), {X, X, 1.5, 1.5}},
      {"an earlier value after a later one",
       List(9, {Data({{ATTRIBUTE_INDEX, 5}, {ATTRIBUTE_VALUE, 1.0}}),
                Data({{ATTRIBUTE_INDEX, 1}, {ATTRIBUTE_VALUE, 2.0}})}),
       {X, 2, X, X, X, 1, X}},
      {"no values", List(1 << 22, {}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> out{42};
    SingerParameterFormatter::LoadFrameParameterChanges(c.list, out, false);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(SingerParameterFormatter, AppliesTimingListsOnlyOfTheReferenceLength) {
  const std::vector<double> reference{0.1, 0.2, 0.3, 0.4};
  const std::vector<double> untouched{9};
  juce::ValueTree timing(TAG_TIMING);
  timing.setProperty(ATTRIBUTE_LENGTH, 4, nullptr);
  // The result starts as the reference and is then overlaid. Index 1 becomes 0.25, the string at 2
  // leaves 0.3 but advances, 0.45 lands at 3, and index 7 lies outside the four entries.
  timing.appendChild(Data({{ATTRIBUTE_INDEX, 1}, {ATTRIBUTE_VALUE, 0.25}}), nullptr);
  timing.appendChild(Data({{ATTRIBUTE_VALUE, "x"}}), nullptr);
  timing.appendChild(Data({{ATTRIBUTE_VALUE, 0.45}}), nullptr);
  timing.appendChild(Data({{ATTRIBUTE_INDEX, 7}, {ATTRIBUTE_VALUE, 1.0}}), nullptr);
  std::vector<double> out = untouched;
  SingerParameterFormatter::LoadDurationChanges(timing, reference, out);
  EXPECT_EQ(out, (std::vector<double>{0.1, 0.25, 0.3, 0.45}));

  // On a mismatch not even the reference is copied. The string "4" and a void length count as
  // mismatches too.
  for (const juce::var& length : {juce::var(3), juce::var(5), juce::var("4"), juce::var()}) {
    SCOPED_TRACE(length.toString());
    // Assigning a ValueTree shares its data, so without createCopy the changed length would carry
    // over into timing.
    juce::ValueTree other = timing.createCopy();
    other.setProperty(ATTRIBUTE_LENGTH, length, nullptr);
    out = untouched;
    SingerParameterFormatter::LoadDurationChanges(other, reference, out);
    EXPECT_EQ(out, untouched);
  }
}

TEST(SingerParameterFormatter, MovesCurvesBetweenCoarseTicksAndFramesAt120Bpm) {
  TempoTrack tempo;  // 120 quarter notes per minute: 1920 ticks per second
  const double a = 1, b = 2, c = 4, d = 8;
  std::vector<double> frames;
  int firstFrame = -1;
  // A coarse tick is 10 ticks and a frame 5 ms, which is 9.6 ticks here. Frame 2 falls at 19.2,
  // rounded to 19, so it lies nine tenths of the way from b at 10 to c at 20.
  SingerParameterFormatter::ConvertFrameParameterFromCoarseTicksToTimes(tempo, {a, b, c, d}, 0, frames, firstFrame);
  EXPECT_EQ(firstFrame, 0);
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_DOUBLE_EQ(frames[0], a);
  EXPECT_DOUBLE_EQ(frames[1], b);
  EXPECT_DOUBLE_EQ(frames[2], 0.1 * b + 0.9 * c);
  EXPECT_DOUBLE_EQ(frames[3], 0.1 * c + 0.9 * d);

  std::vector<double> ticks;
  int firstTick = -1;
  SingerParameterFormatter::ConvertFrameParameterFromTimesToCoarseTicks(tempo, frames, 0, ticks, firstTick);
  EXPECT_EQ(firstTick, 0);
  // Frames at ticks 0, 10, 19 and 29: ticks 0 and 10 come back exactly, 20 lies between frames 2 and 3.
  ASSERT_EQ(ticks.size(), 3u);
  EXPECT_DOUBLE_EQ(ticks[0], a);
  EXPECT_DOUBLE_EQ(ticks[1], b);
  EXPECT_NEAR(ticks[2], frames[2] + (frames[3] - frames[2]) * 0.1, 1e-12);

  // From a later tick: the first frame is that tick's; an empty curve still reports it.
  SingerParameterFormatter::ConvertFrameParameterFromCoarseTicksToTimes(tempo, {}, 96, frames, firstFrame);
  EXPECT_TRUE(frames.empty());
  // Coarse tick 96 is tick 960, and 0.5 s at 5 ms a frame is frame 100.
  EXPECT_EQ(firstFrame, 100);  // tick 960 = 0.5 s
}

TEST(Resampling, TakesTheRealNeighbourNextToASentinel) {
  const std::vector<int> from{0, 10, 20, 30};
  struct Case {
    const char* name;
    std::vector<double> values;
    std::vector<int> to;
    std::vector<double> expected;
  };
  // Between two real values the result is linear, and outside the source range the end value
  // holds. If one neighbour is a sentinel the other is taken whole: 15 lies between X at 10 and 1
  // at 20 and gives 1, since an average with a sentinel would be a huge meaningless number. Two
  // sentinels give a sentinel.
  const Case cases[] = {
      {"linear inside, ends outside", {0, 10, 20, 30}, {-5, 5, 25, 40}, {0, 5, 25, 30}},
      {"edit next to an untouched stretch", {X, X, 1, 1}, {5, 15, 25}, {X, 1, 1}},
      {"edit followed by an untouched stretch", {1, 3, X, X}, {5, 15, 25}, {2, 3, X}},
      {"no-value sentinel", {-1e10, 2, -1e10, 4}, {5, 15, 25}, {2, 2, 4}},
      {"exact positions", {1, 2, 3, 4}, {0, 10, 20, 30}, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> out(c.to.size(), 0.0);
    Resampling(from, c.values, c.to, out);
    EXPECT_EQ(out, c.expected);
  }
  std::vector<double> out(1);
  Resampling({5, 5}, {1, 3}, {5}, out);
  EXPECT_EQ(out[0], 3);  // equal positions: the later one holds from there on
}

TEST(SingerParameterFormatter, SampledCurvesComeBackFromFramesAndNeverWearDown) {
  const double X = DW_DONT_OVERWRITE;
  // Two stretches with a corner each, and a gap between them.
  const std::vector<double> drawn{X, 5.5, 5.625, 5.75, X, X, 5.25, 5.5, 6.0};
  struct Case {
    const char* name;
    double bpm;
    bool exact;  // a coarse tick lasts a frame or longer
  };
  // With 960 ticks to the quarter, a coarse tick lasts about 6.9 ms at 90 bpm and 5.2 ms at 120,
  // but 4.2 ms at 150 and 2.6 ms at 240. Below the 5 ms frame there are fewer frames than ticks,
  // so not every tick can be recovered.
  const Case cases[] = {{"90 bpm", 90.0, true}, {"120 bpm", 120.0, true}, {"150 bpm", 150.0, false},
                        {"240 bpm", 240.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempoTrack tempo;
    tempo.events_.getChild(0).setProperty(ATTRIBUTE_TEMPO, c.bpm, nullptr);
    // Coarse tick 397 does not fall on a whole frame at these tempos; at 120 bpm it is at about
    // frame 413.5.
    for (const int firstTick : {0, 397}) {
      SCOPED_TRACE(firstTick);
      // One trip to frames and back. The first frame found on the way out has to be handed to the
      // way back, and the tick it reports through back is where the next trip must start.
      const auto trip = [&tempo](const std::vector<double>& ticks, int first, int& back) {
        std::vector<double> frames;
        int firstFrame = -1;
        SingerParameterFormatter::SampleFrameParameterFromCoarseTicksToTimes(tempo, ticks, first, frames, firstFrame);
        std::vector<double> out;
        SingerParameterFormatter::SampleFrameParameterFromTimesToCoarseTicks(tempo, frames, firstFrame, out, back);
        return out;
      };
      int once = -1;
      const std::vector<double> first = trip(drawn, firstTick, once);
      if (c.exact) {
        EXPECT_EQ(once, firstTick);
        EXPECT_EQ(first, drawn);
      }
      int twice = -1;
      // Also at the inexact tempos, whatever the first trip kept must come through a second one
      // unchanged in values and start, so repeated conversion does not erode a curve.
      EXPECT_EQ(trip(first, once, twice), first);
      EXPECT_EQ(twice, once);
    }
  }
}

}  // namespace
