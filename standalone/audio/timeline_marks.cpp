/*
 * Turns musical positions into pixel geometry for the timeline and paints the result. The grid
 * layout walks the time-signature marks in order, converts ticks to seconds through the tempo
 * track and scales seconds to pixels; a running measure count carries across marks, so numbers
 * stay right when the view starts mid-song. Note lines use the same conversion. Painting works
 * from the finished marks alone.
 */
#include "standalone/audio/timeline_marks.h"

#include <cmath>

#include "app/document/singer_tags.h"
#include "app/document/tempo_track.h"
#include "app/document/time_signature_track.h"

namespace {

constexpr int kTicksPerWhole = 3840;
constexpr int kSixteenthTicks = 240;

}  // namespace

bool IsDrawableView(float width, float height, double startSeconds, double endSeconds) {
  return width > 0.0f && height > 0.0f && endSeconds > startSeconds;
}

std::vector<TimelineMark> LayOutMeasureGrid(const TempoTrack& tempo, const TimeSignatureTrack& timeSignatures,
                                            const juce::Rectangle<float>& area, double startSeconds,
                                            double endSeconds, bool onContentArea, const juce::Font& font) {
  std::vector<TimelineMark> marks;
  const float width = area.getWidth();
  const float height = area.getHeight();
  const float y = area.getY();
  if (!IsDrawableView(width, height, startSeconds, endSeconds)) return marks;
  // Seconds per pixel, the zoom figure behind the thresholds below: 10 s over 1000 pixels gives
  // 0.01, and a smaller value means zoomed in further.
  const double spp = (endSeconds - startSeconds) / width;
  const auto xAt = [&](int tick) {
    return static_cast<float>(width / (endSeconds - startSeconds) * (tempo.TicksToSeconds(tick) - startSeconds));
  };
  const auto addSixteenths = [&](int beatTick, int beatLength) {
    // Starts one step after the beat, which has a line of its own, and stops before the next: a
    // 960-tick quarter gets ticks at 240, 480 and 720.
    for (int u = beatTick + kSixteenthTicks; u < beatTick + beatLength; u += kSixteenthTicks) {
      marks.push_back({{xAt(u) - 0.5f, y + 0.85f * height, 1.0f, 0.15f * height}, {}});
    }
  };
  const int startTick = tempo.SecondsToTicks(startSeconds);
  const int endTick = tempo.SecondsToTicks(endSeconds);
  const juce::ValueTree& events = timeSignatures.events_;
  long long measureCounter = 0;
  for (int k = 0; k < events.getNumChildren(); ++k) {
    const juce::ValueTree event = events.getChild(k);
    const int k0 = event[ATTRIBUTE_CLOCK];
    const int beats = event[ATTRIBUTE_BEATS];
    const int beatType = event[ATTRIBUTE_BEAT_TYPE];
    const int beatLength = beatType > 0 ? kTicksPerWhole / beatType : 0;
    // A mark without beats would make a segment of endless measures of no length.
    if (beats <= 0 || beatLength <= 0) continue;
    const int segmentEnd = k + 1 < events.getNumChildren() ? static_cast<int>(events.getChild(k + 1)[ATTRIBUTE_CLOCK])
                                                           : endTick;
    // Rounds up so that a measure cut short by the next mark still counts: 4/4 over 5000 ticks is
    // 5000 / 3840, so 2 measures.
    const double measures =
        std::ceil(static_cast<double>(segmentEnd - k0) / (static_cast<double>(beatLength) * beats));
    // A segment wholly left of the view draws nothing but still advances the measure number.
    if (startTick >= segmentEnd) {
      measureCounter += static_cast<long long>(measures);
      continue;
    }
    if (endTick <= k0) break;
    const bool sixteenths = !onContentArea && spp < 0.005 && beatLength > kSixteenthTicks;
    const long long beatCount = static_cast<long long>(measures) * beats;
    for (long long j = 0; j < beatCount; ++j) {
      const int t = static_cast<int>(k0 + j * beatLength);
      const bool measureStart = j % beats == 0;
      // Beats before the view are only counted, yet their sixteenths are laid out, since a beat
      // that starts off-screen can reach into view. Such ticks may get a negative x.
      if (t < startTick) {
        if (measureStart) ++measureCounter;
        if (sixteenths && t <= segmentEnd) addSixteenths(t, beatLength);
        continue;
      }
      const float x = xAt(t);
      if (measureStart) {
        // Measure lines thin out to every 5th, 10th and 50th from 0.075, 0.1 and 0.5 seconds per
        // pixel. At 0.2, the 1st, 11th and 21st measures of the segment pass; j restarts at each
        // time-signature mark.
        const bool shown = (j % (5LL * beats) == 0 || spp < 0.075) && (j % (10LL * beats) == 0 || spp < 0.1) &&
                           (j % (50LL * beats) == 0 || spp < 0.5);
        if (shown && onContentArea) {
          marks.push_back({{x - 1.0f, y, 2.0f, height}, {}});
        } else if (shown) {
          const juce::String number(measureCounter + 1);
          marks.push_back({{x - 0.5f, y, 1.0f, height}, {}});
          marks.push_back({{x + 5.0f, y, font.getStringWidthFloat(number), height}, number});
        }
        // Counts hidden measures too, and only after the label has used the old value plus one.
        ++measureCounter;
      } else if (spp < 0.05) {
        marks.push_back(onContentArea ? TimelineMark{{x - 0.5f, y, 1.0f, height}, {}}
                                      : TimelineMark{{x - 0.5f, y + 0.7f * height, 1.0f, 0.3f * height}, {}});
      }
      if (sixteenths) addSixteenths(t, beatLength);
    }
  }
  return marks;
}

std::vector<juce::Rectangle<float>> LayOutNotePreview(const TempoTrack& tempo, const juce::ValueTree& notes,
                                                      const juce::Rectangle<int>& area, double startSeconds,
                                                      double endSeconds) {
  std::vector<juce::Rectangle<float>> lines;
  const int width = area.getWidth();
  const int height = area.getHeight();
  if (!IsDrawableView(static_cast<float>(width), static_cast<float>(height), startSeconds, endSeconds)) return lines;
  const double scale = width / (endSeconds - startSeconds);
  for (const juce::ValueTree& note : notes) {
    const int clock = note[ATTRIBUTE_CLOCK];
    const int duration = note[ATTRIBUTE_DURATION];
    const double start = tempo.TicksToSeconds(clock);
    // Converts the end tick rather than the duration, so a tempo change inside the note shows in
    // its length.
    const double end = tempo.TicksToSeconds(clock + duration);
    if (start >= endSeconds || end < startSeconds) continue;
    const int pitch = static_cast<int>(note[ATTRIBUTE_PITCH_STEP]) + 12 * static_cast<int>(note[ATTRIBUTE_PITCH_OCTAVE]);
    // Pitch 60 in a lane 200 high lies at (103 - 60) * 200 / 100 = 86. The float division keeps
    // fractions in low lanes. A note that begins before the view keeps its negative x and full
    // length.
    lines.emplace_back(static_cast<float>((start - startSeconds) * scale),
                       static_cast<float>((103 - pitch) * height) / 100.0f, static_cast<float>((end - start) * scale),
                       1.0f);
  }
  return lines;
}

void PaintTimelineMarks(juce::Graphics& g, const std::vector<TimelineMark>& marks) {
  for (const TimelineMark& mark : marks) {
    if (mark.text.isEmpty()) {
      g.fillRect(mark.box);
    } else {
      g.drawText(mark.text, mark.box, juce::Justification::centredLeft, false);
    }
  }
}
