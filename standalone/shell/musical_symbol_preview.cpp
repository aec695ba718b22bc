/*
 * Turns a song into a flat list of shapes with their areas and texts, ready to be drawn in list
 * order. LayOut passes one vector through AddGrid and AddMarks, which only append to it, so later
 * shapes lie over earlier ones. Grid and marks get their horizontal positions through XOfClock,
 * and EndOf gives the grid and WidthOf the same end of the song.
 */
#include "standalone/shell/musical_symbol_preview.h"

#include <cmath>
#include <cstdint>
#include <functional>

#include "app/document/musical_symbol_utilities.h"
#include "app/document/score.h"
#include "app/document/singer_tags.h"

namespace MusicalSymbolPreview {

namespace {

using Shape = MusicalSymbolPreviewShape;
using Kind = MusicalSymbolPreviewShape::Kind;

constexpr std::int64_t TICKS_PER_QUARTER = 960;
// Four quarters of 960 ticks; divided by a beat type it gives the beat's length, 480 ticks for an
// eighth.
constexpr std::int64_t TICKS_PER_WHOLE_NOTE = 3840;
// Room after the song's end: two measures of 4/4.
constexpr std::int64_t TAIL_TICKS = 1920;
constexpr float NUMBER_INDENT = 5.0f;
constexpr float NUMBER_HEIGHT = 18.0f;
// The four pieces of a beat tick, one in each row band: top and height.
constexpr float TICK_PIECES[4][2] = {{12.6f, 5.4f}, {34.8f, 7.2f}, {58.8f, 7.2f}, {82.8f, 7.2f}};
// The row tops from ROW_TOP on, ROW_HEIGHT apart, spelled out here: a change to either constant
// must be repeated in this list.
constexpr int SEPARATORS[] = {18, 42, 66, 90};
constexpr float BOX_OFFSET = 1.0f;
constexpr float BOX_WIDTH = 38.0f;
constexpr float TEXT_OFFSET = 3.0f;
constexpr float TEXT_WIDTH = 36.0f;
constexpr float MARK_TOP = 21.0f;
constexpr float MARK_HEIGHT = 18.0f;

// The end of the drawn stretch of a song.
std::int64_t EndOf(const Score& score) { return static_cast<std::int64_t>(score.GetLastClock()) + TAIL_TICKS; }

// Each time-signature mark rules the grid up to the next mark or, for the last one, the song's
// end; `counter` carries the measure numbering across them.
void AddGrid(const Score& score, float height, const juce::Font& font, std::vector<Shape>& shapes) {
  const std::int64_t end = EndOf(score);
  const juce::ValueTree& marks = score.time_signature_track_->events_;
  std::int64_t counter = 0;
  for (int i = 0; i < marks.getNumChildren(); ++i) {
    const juce::ValueTree mark = marks.getChild(i);
    const std::int64_t beats = static_cast<int>(mark[ATTRIBUTE_BEATS]);
    const std::int64_t beatType = static_cast<int>(mark[ATTRIBUTE_BEAT_TYPE]);
    // Without a whole tick per beat there is no measure to count.
    if (beats < 1 || beatType < 1 || beatType > TICKS_PER_WHOLE_NOTE) continue;
    const std::int64_t beatLength = TICKS_PER_WHOLE_NOTE / beatType;
    const std::int64_t start = ClockOf(mark);
    const std::int64_t stop = i + 1 < marks.getNumChildren() ? ClockOf(marks.getChild(i + 1)) : end;
    // Rounds up, so a stretch cut off inside a measure still counts it: 5000 ticks of 4/4 are 5000
    // / 3840 measures, hence 2.
    const auto measures =
        static_cast<std::int64_t>(std::ceil(static_cast<double>(stop - start) / static_cast<double>(beats * beatLength)));
    // A stretch wholly before clock 0 draws nothing but still counts its measures: 4/4 from -7680
    // to 0 makes the measure at 0 number 3.
    if (stop < 1) {
      counter += measures;
      continue;
    }
    // Leaving the loop here relies on the marks being sorted by clock.
    if (start >= end) break;
    for (std::int64_t k = 0; k < measures * beats; ++k) {
      const std::int64_t position = start + k * beatLength;
      const bool measureStart = k % beats == 0;
      if (position < 0) {
        if (measureStart) ++counter;
        continue;
      }
      const float x = XOfClock(static_cast<double>(position));
      if (measureStart) {
        shapes.push_back({Kind::MEASURE_LINE, {x - 0.5f, 0.0f, 1.0f, height}, {}});
        const juce::String number(counter + 1);
        shapes.push_back(
            {Kind::MEASURE_NUMBER, {x + NUMBER_INDENT, 0.0f, font.getStringWidthFloat(number), NUMBER_HEIGHT}, number});
        ++counter;
      } else {
        for (const auto& [top, length] : TICK_PIECES) shapes.push_back({Kind::BEAT_TICK, {x - 0.5f, top, 1.0f, length}, {}});
      }
    }
  }
}

// Appends each mark's box before its text, so that the text lands on top; `row` counts from 0 at
// the tempo band.
void AddMarks(const juce::ValueTree& marks, int row, const std::function<juce::String(const juce::ValueTree&)>& text,
              std::vector<Shape>& shapes) {
  const float top = MARK_TOP + static_cast<float>(row * ROW_HEIGHT);
  for (const juce::ValueTree& mark : marks) {
    const float x = XOfClock(ClockOf(mark));
    shapes.push_back({Kind::MARK_BOX, {x + BOX_OFFSET, top, BOX_WIDTH, MARK_HEIGHT}, {}});
    // Rounded to whole pixels: a mark at clock 50 has x 1.25, so its text starts at 4 instead of
    // 4.25.
    const juce::Rectangle<float> textArea =
        juce::Rectangle<float>(x + TEXT_OFFSET, top, TEXT_WIDTH, MARK_HEIGHT).toNearestInt().toFloat();
    shapes.push_back({Kind::MARK_TEXT, textArea, text(mark)});
  }
}

}  // namespace

// The integer division drops a started quarter: an end at 10000 ticks gives 10 quarters, 240
// pixels.
int WidthOf(const Score& score) { return static_cast<int>(EndOf(score) / TICKS_PER_QUARTER) * 24; }

std::vector<MusicalSymbolPreviewShape> LayOut(const Score& score, float width, float height, const juce::Font& font) {
  std::vector<Shape> shapes;
  AddGrid(score, height, font, shapes);
  for (const int y : SEPARATORS) shapes.push_back({Kind::SEPARATOR, {0.0f, static_cast<float>(y), width, 1.0f}, {}});
  AddMarks(score.tempo_track_->events_, 0, MusicalSymbolUtilities::GetTempoText, shapes);
  AddMarks(score.time_signature_track_->events_, 1, MusicalSymbolUtilities::GetTimeSignatureText, shapes);
  AddMarks(score.key_track_->events_, 2, MusicalSymbolUtilities::GetKeySignatureText, shapes);
  return shapes;
}

}  // namespace MusicalSymbolPreview
