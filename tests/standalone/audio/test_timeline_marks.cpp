/*
 * Turns a time range and a pixel area into ruler lines, measure numbers and note preview lines,
 * and checks each against positions worked out by hand. The fixture clears the tempo and signature
 * tracks before each test, and the expected numbers rest on 4/4 at 120 bpm from then on, so a
 * measure lasts 2 s and a beat 0.5 s. Grid tests go through Ruler and, where only amounts matter,
 * through Classify; the last test paints the marks and reads pixels back.
 */
#include <gtest/gtest.h>

#include "app/document/tempo_track.h"
#include "app/document/time_signature_track.h"
#include "app/document/note_track.h"
#include "standalone/audio/timeline_marks.h"

namespace dwtest {
namespace {

class TimelineMarksTest : public testing::Test {
 protected:
  void SetUp() override {
    tempo_.Clear(nullptr);
    signatures_.Clear(nullptr);
  }

  // The mark goes to position 0, so it governs the song from its start, also when a test calls
  // this twice. ASSERT_TRUE leaves only this helper: after a failed add the calling test still
  // runs on.
  void SetSignature(int beats, int beatType) {
    ASSERT_TRUE(signatures_.AddEvent(TimeSignatureTrack::CreateBeatMark(0, static_cast<unsigned long>(beats),
                                                                        static_cast<unsigned long>(beatType)),
                                     nullptr));
  }

  // The area starts at x 50 and y 10, so a mark measured from the context's origin can be told
  // from one measured from the area's left edge.
  std::vector<TimelineMark> Ruler(float width, double start, double end, bool content = false) {
    return LayOutMeasureGrid(tempo_, signatures_, {50.0f, 10.0f, width, 20.0f}, start, end, content, font_);
  }

  struct Counts {
    std::vector<juce::String> numbers;
    int measureLines = 0;
    int beatLines = 0;
    int sixteenths = 0;
  };

  // Ruler marks sorted by kind; heights tell them apart in an area of height 20 at y 10.
  static Counts Classify(const std::vector<TimelineMark>& marks) {
    Counts counts;
    for (const TimelineMark& mark : marks) {
      // Text has to be tested first: a number's box is also 20 high and would otherwise count as a
      // measure line.
      if (mark.text.isNotEmpty()) {
        counts.numbers.push_back(mark.text);
      } else if (mark.box.getHeight() == 20.0f) {
        ++counts.measureLines;
      } else if (mark.box.getY() == 10.0f + 0.7f * 20.0f) {
        ++counts.beatLines;
      } else {
        // Beat lines start at y 24 and sixteenth ticks at y 27. A mark of another shape fails here
        // but is still counted.
        EXPECT_FLOAT_EQ(mark.box.getY(), 10.0f + 0.85f * 20.0f);
        ++counts.sixteenths;
      }
    }
    return counts;
  }

  TempoTrack tempo_;
  TimeSignatureTrack signatures_;
  juce::Font font_{12.0f};
};

TEST_F(TimelineMarksTest, FourFourRulerNumbersEveryMeasureAndDrawsEveryBeat) {
  // At 0.01 s per pixel a measure is 200 px wide. Each of the five measures gives a line, a number
  // and three inner beats, so measure 1 takes marks 0 to 4 and measure 2 begins at mark 5.
  const std::vector<TimelineMark> marks = Ruler(1000.0f, 0.0, 10.0);
  const Counts counts = Classify(marks);
  EXPECT_EQ(counts.numbers, (std::vector<juce::String>{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(counts.measureLines, 5);
  EXPECT_EQ(counts.beatLines, 15);
  EXPECT_EQ(counts.sixteenths, 0);
  // Measure 2 starts at 2 s: x 200 from the context's origin, not from the area's x; its number follows it.
  EXPECT_EQ(marks[5].box, juce::Rectangle<float>(199.5f, 10.0f, 1.0f, 20.0f));
  EXPECT_EQ(marks[6].text, "2");
  EXPECT_EQ(marks[6].box, juce::Rectangle<float>(205.0f, 10.0f, font_.getStringWidthFloat("2"), 20.0f));
}

TEST_F(TimelineMarksTest, ZoomingOutThinsMeasureLinesAndDropsBeats) {
  // Seconds per pixel 0.1, 0.6 and 0.08: of five measures only the first keeps its line and number.
  for (const float width : {100.0f, 10.0f / 0.6f, 125.0f}) {
    SCOPED_TRACE(width);
    // A measure is now only 20, about 3.3 or 25 px wide, against 200 px in the test above.
    const Counts counts = Classify(Ruler(width, 0.0, 10.0));
    EXPECT_EQ(counts.numbers, std::vector<juce::String>{"1"});
    EXPECT_EQ(counts.measureLines, 1);
    EXPECT_EQ(counts.beatLines, 0);
  }
}

TEST_F(TimelineMarksTest, ViewFromThirtySecondsCountsTheMeasuresLeftOfIt) {
  const Counts counts = Classify(Ruler(1000.0f, 30.0, 40.0));
  // front() and back() on an empty vector are undefined, so the test must stop here if there are
  // no numbers.
  ASSERT_FALSE(counts.numbers.empty());
  // Fifteen measures of 2 s end at 30 s, so the view opens with number 16, and its 10 s hold five
  // measures.
  EXPECT_EQ(counts.numbers.front(), "16");
  EXPECT_EQ(counts.numbers.back(), "20");
}

TEST_F(TimelineMarksTest, SixteenthTicksOnlyInsideBeatsLongerThanASixteenth) {
  struct Case {
    int beats;
    int beatType;
    int sixteenths;
  };
  // One second at 120 bpm in 250 pixels (0.004 s per pixel): the one measure walked has six or seven beats.
  for (const Case& c : {Case{6, 8, 6}, Case{7, 16, 0}}) {
    SCOPED_TRACE(c.beatType);
    SetSignature(c.beats, c.beatType);
    // An eighth holds two sixteenths, so each of the six beats gets one tick in its middle; a beat
    // of one sixteenth has no room for any. The 6/8 measure lasts 1.5 s, longer than the view, yet
    // all six ticks are expected.
    EXPECT_EQ(Classify(Ruler(250.0f, 0.0, 1.0)).sixteenths, c.sixteenths);
  }
}

TEST_F(TimelineMarksTest, ContentAreaFormHasFullHeightLinesAndNoText) {
  const std::vector<TimelineMark> marks = Ruler(1000.0f, 0.0, 10.0, true);
  // Five measures with one measure line and three beats each. Both kinds are centred on their
  // time: 2 px around x 0 start at -1, 1 px around x 50 starts at 49.5.
  ASSERT_EQ(marks.size(), 20u);
  EXPECT_EQ(marks[0].box, juce::Rectangle<float>(-1.0f, 10.0f, 2.0f, 20.0f));
  EXPECT_EQ(marks[1].box, juce::Rectangle<float>(49.5f, 10.0f, 1.0f, 20.0f));
  for (const TimelineMark& mark : marks) EXPECT_TRUE(mark.text.isEmpty());
}

TEST_F(TimelineMarksTest, UnscalableViewsLayOutNothing) {
  juce::ValueTree notes("Notes");
  notes.appendChild(NoteTrack::CreateNote(0, 960, "a", 60, 0, 0, false, false, false, false), nullptr);
  struct Case {
    float width;
    float height;
    double start;
    double end;
  };
  // In order: no width, negative width, no height, an empty range and a reversed one. The note
  // sounds from 0 to 0.5 s, inside the 0 to 10 s views, so there the area alone makes the preview
  // empty.
  for (const Case& c : {Case{0, 20, 0, 10}, Case{-5, 20, 0, 10}, Case{100, 0, 0, 10}, Case{100, 20, 3, 3},
                        Case{100, 20, 5, 1}}) {
    EXPECT_TRUE(LayOutMeasureGrid(tempo_, signatures_, {0, 0, c.width, c.height}, c.start, c.end, false, font_).empty());
    EXPECT_TRUE(LayOutNotePreview(tempo_, notes, juce::Rectangle<float>(0, 0, c.width, c.height).toNearestInt(),
                                  c.start, c.end)
                    .empty());
  }
}

TEST_F(TimelineMarksTest, NotePreviewPlacesPitchesAndClipsAtTheViewEdges) {
  juce::ValueTree notes("Notes");
  // At 120 bpm: 0-0.5 s, 1-1.5 s, 2-2.5 s.
  notes.appendChild(NoteTrack::CreateNote(0, 960, "a", 60, 0, 0, false, false, false, false), nullptr);
  notes.appendChild(NoteTrack::CreateNote(1920, 960, "b", 72, 0, 0, false, false, false, false), nullptr);
  notes.appendChild(NoteTrack::CreateNote(3840, 960, "c", 64, 0, 0, false, false, false, false), nullptr);
  // The first note ends exactly at the view start, the third starts exactly at its end.
  const auto lines = LayOutNotePreview(tempo_, notes, {7, 9, 100, 50}, 0.5, 2.0);
  // The 1.5 s view spreads over 100 px. The first note touches the view start and keeps its whole
  // line, from -33.3 to 0; the third, starting at the view end, gets none.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FLOAT_EQ(lines[0].getX(), -100.0f / 3.0f);
  EXPECT_FLOAT_EQ(lines[0].getRight(), 0.0f);
  // Twelve semitones lie 6 px apart, half a pixel each, with higher pitches further up. The area's
  // own x 7 and y 9 do not shift the lines.
  EXPECT_FLOAT_EQ(lines[0].getY(), 21.5f);
  EXPECT_FLOAT_EQ(lines[1].getX(), 100.0f / 3.0f);
  EXPECT_FLOAT_EQ(lines[1].getY(), 15.5f);
  EXPECT_FLOAT_EQ(lines[1].getWidth(), 100.0f / 3.0f);
}

TEST_F(TimelineMarksTest, PaintingFillsTheLinesInTheContextColour) {
  juce::Image image(juce::Image::RGB, 200, 40, true);
  {
    // The inner scope ends the Graphics before the pixels are read, so that everything drawn has
    // reached the image.
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    PaintTimelineMarks(g, Ruler(200.0f, 0.0, 2.0, true));
  }
  // 4/4 at 120 bpm over 2 s in 200 px: the measure line at x 0 (2 px wide, half of it clipped), beats every 50 px.
  EXPECT_EQ(image.getPixelAt(0, 20).getBrightness(), 1.0f);
  // The beat line covers 49.5 to 50.5, only half of this pixel, hence a brightness above zero
  // instead of full white.
  EXPECT_GT(image.getPixelAt(50, 20).getBrightness(), 0.0f);
  EXPECT_EQ(image.getPixelAt(25, 20).getBrightness(), 0.0f);
}

}  // namespace
}  // namespace dwtest
