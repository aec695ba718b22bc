#pragma once

// What the arrangement view's ruler and track lanes draw, laid out as plain rectangles and texts so that the
// layout can be checked without pixels. Every layout is empty for an area without width or height or a view
// range that is empty or reversed: the scale divides by both.

#include <vector>

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

class TempoTrack;
class TimeSignatureTrack;

// A filled rectangle, or with a text that text drawn left-justified in the rectangle.
struct TimelineMark {
  juce::Rectangle<float> box;
  juce::String text;
};

// True when a view of `width` x `height` pixels over [startSeconds, endSeconds] can be scaled.
bool IsDrawableView(float width, float height, double startSeconds, double endSeconds);

// The measure and beat grid. The ruler form has thin lines, measure numbers measured with `font` and sixteenth
// ticks when zoomed in far; the content-area form has full-height lines and no text. Lines thin out as the view
// zooms out. x is measured from 0, not from the area's x.
std::vector<TimelineMark> LayOutMeasureGrid(const TempoTrack& tempo, const TimeSignatureTrack& timeSignatures,
                                            const juce::Rectangle<float>& area, double startSeconds,
                                            double endSeconds, bool onContentArea, const juce::Font& font);

// One line of height 1 per note of `notes` that reaches into the view, 100 semitones over the lane's height
// (pitch 103 at the top), measured from the origin.
std::vector<juce::Rectangle<float>> LayOutNotePreview(const TempoTrack& tempo, const juce::ValueTree& notes,
                                                      const juce::Rectangle<int>& area, double startSeconds,
                                                      double endSeconds);

// Draws the marks in the context's colour and font.
void PaintTimelineMarks(juce::Graphics& g, const std::vector<TimelineMark>& marks);
