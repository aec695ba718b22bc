/*
 * Draws a vertical keyboard and turns pointer positions on it into note numbers for its listeners.
 * Painting and hit testing build the row geometry anew from the component's height and the shared
 * status, so both follow a scroll or zoom without any cached layout. White keys are painted first,
 * black keys over them, and the name of the row under the pointer last. The pointer handlers
 * repaint so that this name keeps up.
 */
#include "app/editor/piano_keys.h"

#include "app/document/singer_editor_tags.h"
#include "app/editor/piano_roll_geometry.h"
#include "app/editor_foundation/zelbrook_styles.h"
#include "app/services/config.h"

namespace {

// The label column: the right part of the keyboard, beside the black keys.
constexpr float kBlackKeyShare = 0.6333333f;
constexpr float kLabelShare = 0.36666667f;

bool IsBlackKey(int pitchClass) {
  return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

// Where a white key starts above its own row and how many rows it spans, by pitch class; the seven keys of an
// octave tile its twelve rows.
struct WhiteKeyShape {
  float offset;
  float height;
};

WhiteKeyShape WhiteKeyShapeOf(int pitchClass) {
  switch (pitchClass) {
    case 0: return {-0.75f, 1.75f};
    case 2: return {-0.25f, 1.5f};
    case 5: return {-0.75f, 1.75f};
    case 7: return {-0.5f, 1.75f};
    case 9: return {-0.25f, 1.75f};
    default: return {0.0f, 1.75f};  // E and B
  }
}

juce::Font LabelFont() { return juce::Font(ZelbrookStyles::DEFAULT_LABEL_FONT, 14.0f, juce::Font::plain); }

// The second step keeps the result in 0 to 11 for negative notes too: -1 gives 11.
int PitchClass(int note) { return ((note % 12) + 12) % 12; }

}  // namespace

PianoKeys::PianoKeys(const MainPanelStatus& status, bool clickEnable)
    : click_enable_(clickEnable), status_(status), middle_c_offset_(Config::GetInstance().GetDisplayMiddleC()) {}

void PianoKeys::SetRecommendedRange(int low, int high) {
  recommended_low_ = low;
  recommended_high_ = high;
}

// With an offset of 0, note 60 gives 60 / 12 - 1 = 4, hence "C4"; an offset of 1 makes it "C3".
juce::String PianoKeys::OctaveLabel(int noteNumber) const {
  return "C" + juce::String(noteNumber / 12 - 1 - middle_c_offset_);
}

juce::String PianoKeys::NoteName(int noteNumber) const {
  const int pitchClass = PitchClass(noteNumber);
  const juce::String name = pitchClass < MUSICAL_SCALE_LIST.size() ? MUSICAL_SCALE_LIST[pitchClass] : juce::String();
  return name + juce::String(noteNumber / 12 - 1 - middle_c_offset_);
}

// `note` is also written when its row is not visible, so callers may use it only after a true
// result.
bool PianoKeys::VisibleNoteAt(float y, int& note) const {
  const auto rows = PianoRollRows::Make(getHeight(), status_);
  if (!rows) return false;
  note = rows->NoteAt(y);
  return rows->IsVisible(note);
}

void PianoKeys::paint(juce::Graphics& g) {
  g.fillAll(getLookAndFeel().findColour(16));
  const auto rows = PianoRollRows::Make(getHeight(), status_);
  if (!rows || getWidth() <= 0) return;
  const float width = static_cast<float>(getWidth());
  const float rowHeight = static_cast<float>(rows->RowHeight());
  // White keys reach into the rows next to them, so the white loop goes one note beyond the
  // visible range at both ends; otherwise a black key's row at the edge would be left partly
  // unpainted.
  const int first = rows->LowestVisibleNote() - 1;
  const int last = rows->HighestVisibleNote();

  for (int n = first; n <= last + 1; ++n) {
    const int pitchClass = PitchClass(n);
    if (IsBlackKey(pitchClass)) continue;
    const WhiteKeyShape shape = WhiteKeyShapeOf(pitchClass);
    const float top = static_cast<float>(rows->RowTop(n));
    g.setColour(juce::Colours::white);
    // Starting left of the component pushes the rounded left corners out of view, and the pixel
    // taken off at top and bottom leaves a gap of two between neighbouring keys.
    g.fillRoundedRectangle(-2.0f, top + shape.offset * rowHeight + 1.0f, width + 2.0f,
                           shape.height * rowHeight - 2.0f, 3.0f);
    if (pitchClass == 0) {
      g.setColour(juce::Colours::black);
      g.setFont(LabelFont());
      g.drawText(OctaveLabel(n), juce::Rectangle<float>(kBlackKeyShare * width, top, kLabelShare * width, rowHeight),
                 juce::Justification::centred, true);
    }
  }
  // Black keys come second because the white keys extend beneath their rows. Each fills just its
  // own row, so no extra note above is needed.
  g.setColour(juce::Colours::black);
  for (int n = first; n <= last; ++n) {
    if (!IsBlackKey(PitchClass(n))) continue;
    g.fillRoundedRectangle(-3.0f, static_cast<float>(rows->RowTop(n)), kBlackKeyShare * width + 3.0f, rowHeight,
                           3.0f);
  }
}

void PianoKeys::PaintHoverLabel(juce::Graphics& g, int y) {
  if (y < 0 || y >= getHeight()) return;
  int note = 0;
  if (!VisibleNoteAt(static_cast<float>(y), note)) return;
  // Not tested again: VisibleNoteAt has just built rows from the same height and status.
  const auto rows = PianoRollRows::Make(getHeight(), status_);
  const float width = static_cast<float>(getWidth());
  const juce::Rectangle<float> area(kBlackKeyShare * width, static_cast<float>(rows->RowTop(note)),
                                    kLabelShare * width, static_cast<float>(rows->RowHeight()));
  g.setColour(juce::Colour(0xFFEFEFEF));
  g.fillRect(area);
  g.setColour(juce::Colours::black);
  g.setFont(LabelFont());
  g.drawText(NoteName(note), area, juce::Justification::centred, true);
}

// Just the y coordinate is used, so the row level with the pointer is named even when the pointer
// is beside the keyboard.
void PianoKeys::paintOverChildren(juce::Graphics& g) {
  const juce::Point<float> screen = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
  PaintHoverLabel(g, juce::roundToInt(getLocalPoint(nullptr, screen).y));
}

void PianoKeys::mouseMove(const juce::MouseEvent& e) {
  // Cleared first, so the hint goes away when the pointer returns to a note inside the range.
  setTooltip({});
  if (recommended_low_ != recommended_high_) {
    const auto rows = PianoRollRows::Make(getHeight(), status_);
    if (rows) {
      const int note = rows->NoteAt(e.position.y);
      if (note < recommended_low_ || note > recommended_high_)
        setTooltip(TRANS("This note is outside the recommended range for the selected voice library."));
    }
  }
  repaint();
}

// Moves with a button held arrive here and not in mouseMove, and the hover label has to follow
// them too.
void PianoKeys::mouseDrag(const juce::MouseEvent&) { repaint(); }

void PianoKeys::mouseDown(const juce::MouseEvent& e) {
  int note = 0;
  if (e.eventComponent != this || !click_enable_ || !VisibleNoteAt(e.position.y, note)) return;
  listeners_.call([note](Listener& l) { l.PianoKeyDown(note); });
}

void PianoKeys::mouseDoubleClick(const juce::MouseEvent& e) {
  int note = 0;
  if (e.eventComponent != this || !click_enable_ || !VisibleNoteAt(e.position.y, note)) return;
  listeners_.call([note](Listener& l) { l.PianoKeyDoubleClicked(note); });
}

// Neither click_enable_ nor the row is checked, so a press still gets its release when the pointer
// has left the visible rows or clicks were disabled meanwhile.
void PianoKeys::mouseUp(const juce::MouseEvent& e) {
  if (e.eventComponent != this) return;
  listeners_.call([](Listener& l) { l.PianoKeyUp(); });
}

// The offset is a copy of the setting taken at construction; this is where it is read again.
void PianoKeys::lookAndFeelChanged() { middle_c_offset_ = Config::GetInstance().GetDisplayMiddleC(); }
