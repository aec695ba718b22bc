/*
 * Paints the backdrop of the note lane: one coloured band per visible note, then the vertical
 * grid, beat and measure lines over it. Rows and time axis are rebuilt from the shared status at
 * each paint, and nothing is drawn when either has no valid range. Key marks split the bands into
 * regions, while time signature marks drive the beat lines. Colours and display settings are
 * cached, and UpdateLookAndFeels refreshes them at construction and whenever the look changes.
 */
#include "app/editor/piano_roll_background.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/document/singer_tags.h"
#include "app/editor/look_and_feel_dw.h"
#include "app/editor/piano_roll_geometry.h"
#include "app/services/config.h"

namespace {

std::vector<juce::Colour> ToColours(const RowColourList& list) {
  std::vector<juce::Colour> colours;
  for (const juce::uint32 argb : list) colours.emplace_back(argb);
  return colours;
}

// Ticks per pixel beyond which the quantize grid would be too dense to show.
constexpr double kMaxTicksPerPixelForGrid = 40.0;

}  // namespace

// The dark lists are starting values that remain in use if the look and feel is not a
// LookAndFeel_DW. The score is held by reference and must outlive this component.
PianoRollBackground::PianoRollBackground(const Score& score, MainPanelStatus& status, int quantizationTicks)
    : score_(score),
      status_(status),
      grid_step_(quantizationTicks),
      major_rows_(ToColours(DARK_COLOUR_LIST_OF_MAJOR_WHEN_ACTIVE)),
      minor_rows_(ToColours(DARK_COLOUR_LIST_OF_MINOR_WHEN_ACTIVE)),
      major_first_measure_(ToColours(DARK_COLOUR_LIST_OF_MAJOR_1ST_MEASURE)),
      minor_first_measure_(ToColours(DARK_COLOUR_LIST_OF_MINOR_1ST_MEASURE)),
      inactive_rows_(ToColours(DARK_COLOUR_LIST_WHEN_INACTIVE)) {
  UpdateLookAndFeels();
}

void PianoRollBackground::UpdateLookAndFeels() {
  const Config& config = Config::GetInstance();
  const int scoreType = config.GetScoreEditScreenBackgroundType();
  const int adjustType = config.GetAdjustScreenBackgroundType();
  // During construction there is no parent yet, so the default look is seen here;
  // lookAndFeelChanged repeats the work for a later one.
  if (const auto* lf = dynamic_cast<const LookAndFeel_DW*>(&getLookAndFeel())) {
    const bool dark = lf->IsDark();
    major_first_measure_ = ToColours(dark ? DARK_COLOUR_LIST_OF_MAJOR_1ST_MEASURE : LIGHT_COLOUR_LIST_OF_MAJOR_1ST_MEASURE);
    minor_first_measure_ = ToColours(dark ? DARK_COLOUR_LIST_OF_MINOR_1ST_MEASURE : LIGHT_COLOUR_LIST_OF_MINOR_1ST_MEASURE);
    // Type 1 replaces just the rows painted in gray, whatever the theme; the first-measure colours
    // above still follow dark or light.
    if (scoreType == 1) {
      major_rows_ = ToColours(GRAY_LIST_OF_MAJOR_WHEN_ACTIVE);
      minor_rows_ = ToColours(GRAY_LIST_OF_MINOR_WHEN_ACTIVE);
    } else {
      major_rows_ = ToColours(dark ? DARK_COLOUR_LIST_OF_MAJOR_WHEN_ACTIVE : LIGHT_COLOUR_LIST_OF_MAJOR_WHEN_ACTIVE);
      minor_rows_ = ToColours(dark ? DARK_COLOUR_LIST_OF_MINOR_WHEN_ACTIVE : LIGHT_COLOUR_LIST_OF_MINOR_WHEN_ACTIVE);
    }
    if (adjustType == 1) {
      inactive_rows_ = ToColours(GRAY_LIST_WHEN_INACTIVE);
    } else {
      inactive_rows_ = ToColours(dark ? DARK_COLOUR_LIST_WHEN_INACTIVE : LIGHT_COLOUR_LIST_WHEN_INACTIVE);
    }
  }
  line_display_on_adjust_screen_ = config.GetLineDisplayOnAdjustScreen();
  key_relative_colouring_ = config.GetAdjustingBackgroundAndLyrics();
}

// Stores the range without a repaint, so it shows at the next paint.
void PianoRollBackground::SetRecommendedRange(int low, int high) {
  recommended_low_ = low;
  recommended_high_ = high;
}

// How far a row's colour moves towards the first-measure colour, about 1/15 per semitone outside
// the range: 3 notes out give 0.2, and from 12 notes out it stays at 0.8. Equal bounds mean no
// range.
float PianoRollBackground::OutOfRangeAmount(int note) const {
  if (recommended_low_ == recommended_high_) return 0.0f;
  constexpr float step = 0.06666667f;
  if (note < recommended_low_) return std::min(0.8f, static_cast<float>(recommended_low_ - note) * step);
  if (note > recommended_high_) return std::min(0.8f, static_cast<float>(note - recommended_high_) * step);
  return 0.0f;
}

// Index into the colour lists, counted from the major tonic. With one sharp the tonic is 7, so G
// (67) gives 0; with one flat it is 5, so F (65) gives 0. Minor keys use the tonic of their
// relative major, so A minor counts from C. The second modulo step handles notes below the tonic:
// note 0 with seven sharps is -49 and gives 11.
int PianoRollBackground::RowIndex(int note, unsigned long mode, int fifths) const {
  // The pitch class of the major tonic counted up from C, not reduced.
  int tonic = fifths >= 0 ? 7 * fifths : -5 * fifths;
  if (mode >= 2 || !key_relative_colouring_) tonic = 0;
  return (((note - tonic) % 12) + 12) % 12;
}

void PianoRollBackground::QuantizationChanged(const SingerConstants::QuantizationInfo& info) {
  grid_step_ = info.ticks;
  repaint();
}

void PianoRollBackground::lookAndFeelChanged() { UpdateLookAndFeels(); }

void PianoRollBackground::paint(juce::Graphics& g) {
  // Rows first, since they would otherwise cover the lines.
  PaintRows(g);
  PaintVerticalLines(g);
}

void PianoRollBackground::PaintRows(juce::Graphics& g) {
  const auto rows = PianoRollRows::Make(getHeight(), status_);
  const auto axis = PianoRollTimeAxis::Make(getWidth(), status_);
  if (!rows || !axis) return;
  const juce::LookAndFeel& lf = getLookAndFeel();
  const juce::Colour boundaryLine = lf.findColour(20);
  const juce::Colour rowLine = lf.findColour(21);
  const float rowHeight = static_cast<float>(rows->RowHeight());
  const int firstNote = rows->LowestVisibleNote();
  const int lastNote = rows->HighestVisibleNote();
  const int firstMeasureEnd = score_.time_signature_track_->GetMeasureClock(1);
  const bool enabled = isEnabled();
  const auto x = [&axis](int tick) { return static_cast<float>(axis->X(tick)); };

  // The line under a row while enabled: stronger between B and C and between E and F.
  const auto paintRowLine = [&](int note, float bottom, float left, float width) {
    // Taken from the note itself and not from the key, so the stronger lines stay at B/C and E/F
    // in every key.
    const int pitchClass = ((note % 12) + 12) % 12;
    if (pitchClass == 0 || pitchClass == 5) {
      g.setColour(boundaryLine);
      g.fillRect(left, bottom - 1.0f, width, 2.0f);
    } else {
      g.setColour(rowLine);
      g.fillRect(left, bottom - 0.5f, width, 1.0f);
    }
  };

  const KeyTrack& keys = *score_.key_track_;
  const int markCount = keys.events_.getNumChildren();
  for (int k = 0; k < markCount; ++k) {
    int regionStart = 0;
    unsigned long mode = 0;
    int fifths = 0;
    // Stopping at the first mark beyond the view relies on the marks being in time order.
    if (!keys.GetKeySignature(k, regionStart, mode, fifths) || regionStart >= axis->End()) break;
    int regionEnd = axis->End();
    if (k + 1 < markCount) {
      unsigned long nextMode = 0;
      int nextFifths = 0;
      // The region ends where the next key mark starts; the last one runs to the end of the view.
      keys.GetKeySignature(k + 1, regionEnd, nextMode, nextFifths);
    }
    if (regionEnd <= axis->Start()) continue;
    // With key-relative colouring off, minor regions take the major lists too, matching RowIndex,
    // which then counts from C.
    const bool major = mode == 0 || !key_relative_colouring_;
    const std::vector<juce::Colour>& active = major ? major_rows_ : minor_rows_;
    const std::vector<juce::Colour>& firstMeasure = major ? major_first_measure_ : minor_first_measure_;

    for (int n = firstNote; n <= lastNote; ++n) {
      const size_t i = static_cast<size_t>(RowIndex(n, mode, fifths));
      const float bottom = static_cast<float>(rows->RowBottom(n));
      const float top = bottom - rowHeight;
      // A disabled background has one colour per row for the whole region, with neither a separate
      // first measure nor the recommended range.
      if (!enabled) {
        const float left = x(regionStart);
        const float width = x(regionEnd) - left;
        g.setColour(inactive_rows_[i]);
        g.fillRect(left, top, width, rowHeight);
        // These are row indexes, not pitch classes, so with key-relative colouring the two lines
        // move with the tonic.
        if (i == 0 || i == 5) {
          g.setColour(inactive_rows_[1]);
          g.fillRect(left, bottom - 0.5f, width, 1.0f);
        }
        continue;
      }
      if (regionStart < firstMeasureEnd) {
        const float left = x(regionStart);
        const float width = x(firstMeasureEnd) - left;
        g.setColour(firstMeasure[i]);
        g.fillRect(left, top, width, rowHeight);
        paintRowLine(n, bottom, left, width);
      }
      const float left = x(std::max(regionStart, firstMeasureEnd));
      const float width = x(regionEnd) - left;
      // Inside the recommended range the amount is 0 and the active colour is unchanged. The first
      // measure needs no blend, being painted in the target colour already.
      g.setColour(active[i].interpolatedWith(firstMeasure[i], OutOfRangeAmount(n)));
      g.fillRect(left, top, width, rowHeight);
      paintRowLine(n, bottom, left, width);
    }
  }
}

void PianoRollBackground::PaintVerticalLines(juce::Graphics& g) {
  const auto rows = PianoRollRows::Make(getHeight(), status_);
  const auto axis = PianoRollTimeAxis::Make(getWidth(), status_);
  if (!rows || !axis) return;
  // While disabled, all vertical lines depend on the display setting.
  if (!isEnabled() && !line_display_on_adjust_screen_) return;
  const juce::LookAndFeel& lf = getLookAndFeel();
  const float height = static_cast<float>(getHeight());
  // 64-bit ticks keep the additions below from overflowing when the view ends near the top of the
  // int range.
  const std::int64_t start = axis->Start();
  const std::int64_t end = axis->End();

  // A step of 0 or less has no multiples to walk.
  if (axis->TicksPerPixel() <= kMaxTicksPerPixelForGrid && grid_step_ > 0) {
    g.setColour(lf.findColour(22));
    const std::int64_t step = grid_step_;
    // Begins at the first multiple of the step after the view's start: from 1000 with a step of
    // 480, 1480 - 40 = 1440.
    for (std::int64_t t = (start + step) - ((start + step) % step); t <= end; t += step)
      g.fillRect(static_cast<float>(axis->X(static_cast<double>(t))) - 0.5f, 0.0f, 1.0f, height);
  }

  const juce::Colour measureLine = lf.findColour(20);
  const juce::Colour beatLine = lf.findColour(21);
  const TimeSignatureTrack& times = *score_.time_signature_track_;
  const int markCount = times.events_.getNumChildren();
  for (int j = 0; j < markCount; ++j) {
    const juce::ValueTree mark = times.CreateCopyOfEvent(j);
    const std::int64_t s = static_cast<int>(mark[ATTRIBUTE_CLOCK]);
    const std::int64_t beats = static_cast<int>(mark[ATTRIBUTE_BEATS]);
    const std::int64_t beatType = static_cast<int>(mark[ATTRIBUTE_BEAT_TYPE]);
    if (s >= end) break;
    // A time signature holds until the next mark, or to the end of the view for the last one.
    const std::int64_t next = j + 1 < markCount ? ClockOf(times.events_.getChild(j + 1)) : end;
    if (next <= start) continue;
    // A beat shorter than a tick (BeatType above 3840) has no lines to draw.
    if (beatType <= 0 || beats <= 0) continue;
    // 3840 ticks make a whole note, so a beat type of 4 gives 960 and one of 8 gives 480.
    const std::int64_t beatLength = 3840 / beatType;
    if (beatLength <= 0) continue;
    const std::int64_t measureLength = beatLength * beats;
    // Rounded up to whole measures so that a partly visible last measure gets its beats: in 4/4,
    // 4000 ticks make 2 measures, hence 8 beats. If the next mark lies on a measure boundary, the
    // count stops just short of it and that mark draws the line itself.
    const std::int64_t count = (next - s + measureLength - 1) / measureLength * beats;
    // Beats before the view are skipped without walking them one by one.
    for (std::int64_t k = std::max<std::int64_t>(0, (start - s) / beatLength); k < count; ++k) {
      const std::int64_t u = s + k * beatLength;
      if (u > end) break;
      // The starting index is rounded down and can give a beat just left of the view: with the
      // view at 5000 and beats of 960, index 5 is tick 4800.
      if (u < start) continue;
      const float px = static_cast<float>(axis->X(static_cast<double>(u)));
      // Beats are counted from the mark, so each mark opens a measure; in 6/8 the measure lines
      // fall on k = 0, 6, 12.
      if (k % beats == 0) {
        g.setColour(measureLine);
        g.fillRect(px - 1.0f, 0.0f, 2.0f, height);
      } else {
        g.setColour(beatLine);
        g.fillRect(px - 0.75f, 0.0f, 1.5f, height);
      }
    }
  }
}
