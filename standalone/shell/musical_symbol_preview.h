#pragma once

// What the tempo and key merge dialog draws for one song: the measure grid of its time signatures, the row
// separators, and a box with its text for each tempo, time-signature and key mark, at 24 pixels a quarter note.
// The rows are tempo (y 18), time signature (y 42) and key (y 66), 24 pixels each.

#include <vector>

#include <juce_graphics/juce_graphics.h>

class Score;

struct MusicalSymbolPreviewShape {
  enum class Kind {
    MEASURE_LINE,    // filled, measure-line colour
    MEASURE_NUMBER,  // text, left-justified
    BEAT_TICK,       // filled, one of the four pieces of a beat tick
    SEPARATOR,       // filled, row separator
    MARK_BOX,        // filled, mark box colour
    MARK_TEXT,       // text fitted on one line, left-justified and vertically centred; whole pixels
  };
  Kind kind;
  juce::Rectangle<float> area;
  juce::String text;  // empty for the filled shapes
};

namespace MusicalSymbolPreview {

inline constexpr int HEIGHT = 90;
inline constexpr int ROW_TOP = 18;
inline constexpr int ROW_HEIGHT = 24;

// The x of a clock in ticks.
inline float XOfClock(double clock) { return static_cast<float>(clock * 24.0 / 960.0); }

// Whole quarter notes from the start to two 4/4 measures past the song's last clock, 24 pixels each.
int WidthOf(const Score& score);

// The shapes for `score` in a preview of `width` by `height` pixels, in drawing order: grid, separators, marks.
// `font` measures the measure numbers. A time-signature mark whose Beats is below 1 or whose BeatType lies
// outside 1 to 3840 has no beat length, so it and its stretch of the grid are left out.
std::vector<MusicalSymbolPreviewShape> LayOut(const Score& score, float width, float height, const juce::Font& font);

}  // namespace MusicalSymbolPreview
