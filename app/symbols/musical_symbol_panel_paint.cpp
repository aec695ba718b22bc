// The measure ruler, the grid, the lane headers and the hover line of the musical-symbol panel.

#include <cmath>

#include "app/editor_foundation/zelbrook_styles.h"
#include "app/symbols/musical_symbol_panel.h"

namespace {

// Ids rather than colours: Draw looks them up with findColour when the ops are painted.
constexpr int kBackgroundColourId = 15;
constexpr int kLaneAreaColourId = 16;
constexpr int kMeasureLineColourId = 20;
constexpr int kTickColourId = 21;
constexpr int kLetterColourId = 0;
constexpr int kHoverColourId = 26;
const juce::Identifier kClock{"Clock"};

juce::Font LabelFont(float height, bool bold) {
  return juce::Font(ZelbrookStyles::DEFAULT_LABEL_FONT, height, bold ? juce::Font::bold : juce::Font::plain);
}

// Walks one hidden lane's marks forward across the beats of one paint.
struct HiddenLaneCursor {
  const juce::ValueTree& events;
  const char* letter;
  int index = 0;

  // Whether the next mark at or after `start` lies before `end`; the cursor stays on it so that it is counted
  // in one cell only.
  bool HasMarkIn(juce::int64 start, juce::int64 end) {
    // The cursor only moves forward, so calls must come with rising `start` values. Marks without
    // an integer clock or before `start` are passed for good.
    const int count = events.getNumChildren();
    while (index < count) {
      const juce::var clock = events.getChild(index)[kClock];
      if (clock.isInt() && static_cast<int>(clock) >= start) break;
      ++index;
    }
    // With marks at 0 and 960, the cell 0 to 960 finds the first one and stays on it; the cell 960
    // to 1920 then steps past it and finds the second.
    return index < count && static_cast<int>(events.getChild(index)[kClock]) < end;
  }
};

}  // namespace

// Builds the picture as a list of ops and paints nothing itself. Order matters, as later ops cover
// earlier ones: backgrounds first, then ruler and grid beat by beat, and the lane headers last.
std::vector<MusicalSymbolPanel::DrawOp> MusicalSymbolPanel::PaintGrid() const {
  using Kind = DrawOp::Kind;
  const float width = static_cast<float>(getWidth());
  const float height = static_cast<float>(getHeight());
  std::vector<DrawOp> ops;
  ops.push_back({Kind::kFill, kBackgroundColourId, {0.0f, 0.0f, width, height}, {}});
  ops.push_back({Kind::kFill, kLaneAreaColourId,
                 {static_cast<float>(header_width_), 0.0f, std::max(0.0f, width - header_width_), height}, {}});

  // Top edge of each visible lane, in the order of Lanes(). The header loop at the end counts
  // through the same order with the same visibility test, so the two must stay in step.
  std::vector<int> visibleRows;
  {
    int y = ruler_height_;
    for (SubMusicalSymbolPanel* lane : Lanes())
      if (lane->isVisible()) {
        visibleRows.push_back(y);
        y += lane_height_;
      }
  }

  // Without geometry the ruler and the grid are left out, but the lane headers are still drawn.
  if (HasGeometry()) {
    const juce::int64 s = main_panel_status_.display_start_;
    const juce::int64 e = main_panel_status_.display_end_;
    // Pixels per clock in the area right of the headers. A width of 1100 with headers of 100 and a
    // range of 0 to 10000 gives 0.1, so clock 5000 lands at x = 600.
    const double scale = (static_cast<double>(getWidth()) - header_width_) / static_cast<double>(e - s);
    const auto X = [&](juce::int64 k) {
      return static_cast<float>(header_width_ + static_cast<double>(k - s) * scale);
    };
    const juce::Font numberFont = LabelFont(15.0f, false);
    const juce::Font letterFont = LabelFont(13.0f, true);
    std::vector<HiddenLaneCursor> hidden;
    // Paired with Lanes() by position, so a change in the order of the lanes has to be made here
    // too.
    const char* letters[] = {"T", "B", "K", "D"};
    for (size_t i = 0; i < 4; ++i)
      if (!Lanes()[i]->isVisible()) hidden.push_back({Lanes()[i]->GetTrackEvents(), letters[i]});

    const juce::ValueTree& beats = score_.time_signature_track_->events_;
    // Number of measures begun so far; the measure starting at the current beat is shown as n + 1.
    juce::int64 n = 0;
    for (int i = 0; i < beats.getNumChildren(); ++i) {
      const juce::ValueTree mark = beats.getChild(i);
      const juce::int64 c = static_cast<int>(mark[kClock]);
      const juce::int64 b = static_cast<int>(mark["Beats"]);
      const juce::int64 t = static_cast<int>(mark["BeatType"]);
      // A beat type above 3840 leaves beats of no length: nothing to divide the segment into.
      const juce::int64 L = t > 0 ? 3840 / t : 0;
      if (L <= 0 || b <= 0) continue;
      const juce::int64 end = i + 1 < beats.getNumChildren() ? static_cast<int>(beats.getChild(i + 1)[kClock]) : e;
      // Rounded up, so an incomplete last measure counts as a whole one: 4000 clocks of 3840-clock
      // measures give (4000 + 3839) / 3840 = 2.
      const juce::int64 measures = (end - c + L * b - 1) / (L * b);
      // A segment wholly left of the view adds only its measure count, which keeps the numbers
      // right further on.
      if (end <= s) {
        n += measures;
        continue;
      }
      if (e <= c) break;
      for (juce::int64 j = 0; j < measures * b; ++j) {
        const juce::int64 k = c + j * L;
        if (k >= e) break;
        const bool measureStart = j % b == 0;
        // Beats left of the view draw nothing, but their measure starts still count. With
        // 3840-clock measures from 0 and a view starting at 3840, the first visible measure is
        // number 2.
        if (k < s) {
          if (measureStart) ++n;
          continue;
        }
        const float x = X(k);
        const float w = X(k + L) - x;
        // Every measure has its number while a beat is wider than 20 pixels; below that only every
        // fifth does, counted from the current time signature mark. With four beats that means j =
        // 0, 20, 40.
        const bool numbered = measureStart && (w > 20.0f || j % (5 * b) == 0);
        const juce::String number(n + 1);

        // Letters of the hidden lanes that have a mark within this beat, so that such marks still
        // show in the ruler.
        juce::String text;
        for (HiddenLaneCursor& lane : hidden)
          if (lane.HasMarkIn(k, k + L)) text << lane.letter;
        if (text.isNotEmpty()) {
          float tx = x + 5.0f;
          // True in the same cases as `numbered`, because a multiple of 5 * b is also a measure
          // start. The letters then move right by the number's width and a gap.
          if ((w > 20.0f && measureStart) || j % (5 * b) == 0) tx += numberFont.getStringWidthFloat(number) + 5.0f;
          const float textWidth = letterFont.getStringWidthFloat(text);
          // Letters that would run past the beat's cell give way to a dot: in a 30-pixel beat, 40
          // pixels of text starting 5 pixels in would need 45.
          if (tx + textWidth - x > w) {
            ops.push_back({Kind::kDot, kLetterColourId,
                           {tx - 5.0f, static_cast<float>(ruler_height_ - 5) / 2.0f, 5.0f, 5.0f}, {}});
          } else {
            const float f = letterFont.getHeight();
            ops.push_back({Kind::kText, kLetterColourId,
                           {tx, (static_cast<float>(ruler_height_) - f) / 2.0f, textWidth, f}, text, 13.0f, true,
                           juce::Justification::left});
          }
        }

        // Beats inside a measure get ticks in the lowest 30 percent of the ruler and of each
        // visible lane, then skip the line, the number and the count below.
        if (!measureStart) {
          ops.push_back({Kind::kFill, kTickColourId,
                         {x - 0.5f, 0.7f * static_cast<float>(ruler_height_), 1.0f,
                          0.3f * static_cast<float>(ruler_height_)}, {}});
          for (const int y : visibleRows)
            ops.push_back({Kind::kFill, kTickColourId,
                           {x - 0.5f, static_cast<float>(y) + 0.7f * static_cast<float>(lane_height_), 1.0f,
                            0.3f * static_cast<float>(lane_height_)}, {}});
          continue;
        }
        // Half a pixel to the left, so that the one-pixel line is centred on its clock.
        ops.push_back({Kind::kFill, kMeasureLineColourId, {x - 0.5f, 0.0f, 1.0f, height}, {}});
        if (numbered)
          ops.push_back({Kind::kText, juce::Label::textColourId,
                         {x + 5.0f, 2.0f, std::max(0.0f, numberFont.getStringWidthFloat(number)),
                          static_cast<float>(std::max(0, ruler_height_ - 4))},
                         number, 15.0f, false, juce::Justification::bottomLeft});
        ++n;
      }
    }
  }

  // Drawn after the grid, so the header cells cover the half pixel by which a line at the very
  // start of the view reaches into them.
  size_t row = 0;
  for (SubMusicalSymbolPanel* lane : Lanes()) {
    if (!lane->isVisible()) continue;
    const float y = static_cast<float>(visibleRows[row++]);
    const juce::Rectangle<float> cell(0.0f, y, static_cast<float>(header_width_), static_cast<float>(lane_height_));
    ops.push_back({Kind::kFill, kBackgroundColourId, cell, {}});
    ops.push_back({Kind::kOutline, kTickColourId, cell, {}});
    ops.push_back({Kind::kText, juce::Label::textColourId,
                   {6.0f, y + 2.0f, static_cast<float>(std::max(0, header_width_ - 12)),
                    static_cast<float>(std::max(0, lane_height_ - 4))},
                   lane->getName(), 15.0f, false, juce::Justification::centredRight});
  }
  return ops;
}

// Turns the mouse position into a clock with LocatedClock and that clock back into pixels, so the
// line stands where the located clock is, not necessarily under the pointer.
std::vector<MusicalSymbolPanel::DrawOp> MusicalSymbolPanel::HoverLine(int mouseX) const {
  if (!HasGeometry()) return {};
  const double s = main_panel_status_.display_start_;
  const double e = main_panel_status_.display_end_;
  const double scale = (static_cast<double>(getWidth()) - header_width_) / (e - s);
  const double x = (LocatedClock(static_cast<float>(mouseX)) - s) * scale + header_width_;
  // The located clock can fall outside the lane area; then there is no line.
  if (x < header_width_ || x >= getWidth()) return {};
  return {{DrawOp::Kind::kFill, kHoverColourId,
           {static_cast<float>(x) - 0.5f, 0.0f, 1.0f, static_cast<float>(getHeight())}, {}}};
}

void MusicalSymbolPanel::Draw(juce::Graphics& g, const juce::Component& colours, const std::vector<DrawOp>& ops) {
  for (const DrawOp& op : ops) {
    g.setColour(colours.findColour(op.colourId));
    switch (op.kind) {
      case DrawOp::Kind::kFill:
        g.fillRect(op.area);
        break;
      case DrawOp::Kind::kOutline:
        g.drawRect(op.area, 1.0f);
        break;
      case DrawOp::Kind::kDot:
        g.fillEllipse(op.area);
        break;
      case DrawOp::Kind::kText:
        g.setFont(LabelFont(op.fontHeight, op.bold));
        g.drawText(op.text, op.area, op.justification, false);
        break;
    }
  }
}

void MusicalSymbolPanel::paint(juce::Graphics& g) { Draw(g, *this, PaintGrid()); }

void MusicalSymbolPanel::paintOverChildren(juce::Graphics& g) {
  // Nothing is drawn during a press or drag, with the pointer away from the panel and its
  // children, or while the panel is disabled.
  if (isMouseButtonDown(true) || !isMouseOver(true) || !isEnabled()) return;
  Draw(g, *this, HoverLine(getMouseXYRelative().x));
}

void MusicalSymbolPanel::TempoSyncButton::paintButton(juce::Graphics& g, bool highlighted, bool down) {
  const float w = static_cast<float>(getWidth());
  const float h = static_cast<float>(getHeight());
  g.setColour(findColour(juce::ToggleButton::tickDisabledColourId));
  g.drawRoundedRectangle(0.0f, 0.0f, w, h, 1.0f, 1.0f);
  juce::Colour fill =
      findColour(getToggleState() ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
  // A pressed button contrasts more strongly than a hovered one, and pressing wins when both
  // apply.
  if (highlighted || down) fill = fill.contrasting(down ? 0.2f : 0.05f);
  g.setColour(fill);
  g.fillRect(juce::Rectangle<float>(2.0f, 2.0f, std::max(0.0f, w - 4.0f), std::max(0.0f, h - 4.0f)));
}
