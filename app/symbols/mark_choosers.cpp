/*
 * Fills popup menus with choosers for time signature, dynamics and key signature, and writes the
 * picked value back to the mark. An Add function wraps a chooser as a custom menu item; its
 * buttons, or the ring segment under a released mouse, lead to WriteChoice, which hands a changed
 * copy of the mark to IMusicalMark, calls `onChosen` and closes the menu. The mark's present value
 * is dimmed and cannot be picked again. Choosers keep a reference to the IMusicalMark, so it has
 * to outlive the open menu.
 */
#include "app/symbols/mark_choosers.h"

#include <cmath>

#include "app/editor_foundation/zelbrook_styles.h"
#include "app/services/config.h"

namespace {

constexpr int kGreyColourId = 18;
constexpr int kAccentColourId = 0;

// The look of the current, unchoosable value in every chooser.
juce::Colour CurrentValueColour(const juce::Component& c) {
  return c.findColour(kGreyColourId).overlaidWith(c.findColour(juce::PopupMenu::backgroundColourId).withAlpha(
      static_cast<juce::uint8>(0x99)));
}

template <typename Chooser>
void AddChooser(juce::PopupMenu& menu, IMusicalMark& marks, const juce::ValueTree& mark, int markIndex,
                std::function<void()> onChosen) {
  // The item needs a nonzero id, since a menu result of 0 means nothing was picked. The three
  // choosers share the id, so the result cannot tell them apart; the choice itself travels through
  // WriteChoice and `onChosen`.
  menu.addCustomItem(1, std::make_unique<Chooser>(marks, mark, markIndex, std::move(onChosen)), nullptr, {});
}

}  // namespace

MusicalSymbolPopupButton::MusicalSymbolPopupButton() {
  setConnectedEdges(ConnectedOnLeft | ConnectedOnRight | ConnectedOnTop | ConnectedOnBottom);
}

void MusicalSymbolPopupButton::paint(juce::Graphics& g) {
  juce::Colour fill = findColour(kGreyColourId);
  if (!isEnabled())
    fill = CurrentValueColour(*this);
  else if (isOver() || isDown())
    fill = findColour(kAccentColourId);
  g.setColour(fill);
  g.fillRect(1, 1, std::max(0, getWidth() - 2), std::max(0, getHeight() - 2));
  getLookAndFeel().drawButtonText(g, *this, false, false);
}

// Passing false to CustomComponent stops a click from closing the menu by itself; WriteChoice
// triggers the item instead. `mark_` is another handle on the same tree node, not a snapshot.
MarkPopupComponent::MarkPopupComponent(IMusicalMark& marks, const juce::ValueTree& mark, int markIndex,
                                       std::function<void()> onChosenCallback)
    : juce::PopupMenu::CustomComponent(false),
      onChosen(std::move(onChosenCallback)),
      marks_(marks),
      mark_(mark),
      mark_index_(markIndex) {}

void MarkPopupComponent::WriteChoice(const std::function<void(juce::ValueTree&)>& change, bool doremi) {
  // Only the type and the properties are copied, not child nodes. The copy belongs to no document,
  // so its edits need no undo manager, and nothing listening to the real mark sees a half-made
  // change.
  juce::ValueTree copy(mark_.getType());
  copy.copyPropertiesFrom(mark_, nullptr);
  change(copy);
  marks_.ChangeMark(mark_index_, copy, doremi);
  // The callback comes before triggerMenuItem because that call starts dismissing the menu, which
  // owns this component.
  if (onChosen) onChosen();
  // Outside a menu (a chooser shown on its own) there is nothing to close.
  if (getParentComponent() != nullptr) triggerMenuItem();
}

const std::array<TimeSignaturePopupComponent::Choice, 12> TimeSignaturePopupComponent::CHOICES{{
    {"2/4", 2, 4},
    {"3/4", 3, 4},
    {"4/4", 4, 4},
    {"5/4", 5, 4},
    {"6/4", 6, 4},
    {"3/8", 3, 8},
    {"6/8", 6, 8},
    {"9/8", 9, 8},
    {"12/8", 12, 8},
    {"2/2", 2, 2},
    {"3/2", 3, 2},
    {"4/2", 4, 2},
}};

TimeSignaturePopupComponent::TimeSignaturePopupComponent(IMusicalMark& marks, const juce::ValueTree& mark,
                                                         int markIndex, std::function<void()> onChosenCallback)
    : MarkPopupComponent(marks, mark, markIndex, std::move(onChosenCallback)) {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const Choice choice = CHOICES[i];
    MusicalSymbolPopupButton& button = buttons_[i];
    button.setVisible(true);
    addAndMakeVisible(button);
    button.setButtonText(choice.text);
    button.onClick = [this, choice] {
      WriteChoice(
          [choice](juce::ValueTree& copy) {
            copy.setProperty("Beats", choice.beats, nullptr);
            copy.setProperty("BeatType", choice.beatType, nullptr);
          },
          false);
    };
    // Both numbers must agree, so 2/2 is not taken for 4/4. A missing property reads as 0, which
    // matches no entry and leaves the twelve buttons enabled.
    const bool current = static_cast<int>(mark["Beats"]) == choice.beats &&
                         static_cast<int>(mark["BeatType"]) == choice.beatType;
    button.setEnabled(!current);
  }
}

void TimeSignaturePopupComponent::resized() {
  // At the ideal 240 by 80 a cell is 40 by 40; index 7, "9/8", lands in column 1 of row 1, at (40,
  // 40).
  const int c = getWidth() / 6;
  const int r = getHeight() / 2;
  for (int i = 0; i < 12; ++i) buttons_[static_cast<size_t>(i)].setBounds((i % 6) * c, (i / 6) * r, c, r);
}

void TimeSignaturePopupComponent::getIdealSize(int& width, int& height) {
  width = 240;
  height = 80;
}

// The numbers rise with loudness, from 0 for pppp to 10 for ffff, while the order here serves the
// layout, so index and value must not be mixed up.
const std::array<DynamicsPopupComponent::Choice, 11> DynamicsPopupComponent::CHOICES{{
    {"N", 5},
    {"mf", 6},
    {"f", 7},
    {"ff", 8},
    {"fff", 9},
    {"ffff", 10},
    {"mp", 4},
    {"p", 3},
    {"pp", 2},
    {"ppp", 1},
    {"pppp", 0},
}};

DynamicsPopupComponent::DynamicsPopupComponent(IMusicalMark& marks, const juce::ValueTree& mark, int markIndex,
                                               std::function<void()> onChosenCallback)
    : MarkPopupComponent(marks, mark, markIndex, std::move(onChosenCallback)) {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const Choice choice = CHOICES[i];
    MusicalSymbolPopupButton& button = buttons_[i];
    addAndMakeVisible(button);
    button.setButtonText(choice.text);
    button.onClick = [this, choice] {
      WriteChoice([choice](juce::ValueTree& copy) { copy.setProperty("Value", choice.value, nullptr); }, false);
    };
    button.setEnabled(static_cast<int>(mark["Value"]) != choice.value);
  }
}

void DynamicsPopupComponent::resized() {
  const int c = getWidth() / 6;
  const int r = getHeight() / 2;
  buttons_[0].setBounds(0, 0, c, 2 * r);
  // Index 1 + i is the loud cell and 6 + i the soft one beneath it: i = 2 puts "ff" over "pp" at x
  // = 120 when the width is 240.
  for (int i = 0; i < 5; ++i) {
    buttons_[static_cast<size_t>(1 + i)].setBounds((1 + i) * c, 0, c, r);
    buttons_[static_cast<size_t>(6 + i)].setBounds((1 + i) * c, r, c, r);
  }
}

void DynamicsPopupComponent::getIdealSize(int& width, int& height) {
  width = 240;
  height = 80;
}

const std::array<const char*, 12> KeySignaturePopupComponent::MAJOR_NAMES{
    "C", "G", "D", "A", "E", "B", "F#", "Db", "Ab", "Eb", "Bb", "F"};
const std::array<const char*, 12> KeySignaturePopupComponent::MINOR_NAMES{
    "Am", "Em", "Bm", "F#m", "C#m", "G#m", "D#m", "Bbm", "Fm", "Cm", "Gm", "Dm"};

KeySignaturePopupComponent::KeySignaturePopupComponent(IMusicalMark& marks, const juce::ValueTree& mark,
                                                       int markIndex, std::function<void()> onChosenCallback)
    : MarkPopupComponent(marks, mark, markIndex, std::move(onChosenCallback)) {
  if (mark.isValid()) {
    currentMode = static_cast<juce::int64>(mark["Mode"]);
    // C++ keeps the sign of a remainder, hence the added 12: Fifths -3 gives -3, then 9, the
    // position of Eb. Fifths 7 and -5 both end at 7, Db.
    currentKeyIndex = ((static_cast<int>(mark["Fifths"]) % 12) + 12) % 12;
  }
}

KeySignaturePopupComponent::Geometry KeySignaturePopupComponent::GetGeometry() const {
  const float w = static_cast<float>(getWidth());
  const float h = static_cast<float>(getHeight());
  const float r = std::min(w, h) * 0.5f;
  // At 240 by 240, r is 120, the radii are 100 and 60 and the thickness is 38. The rings then
  // cover 81 to 119 and 41 to 79, with two pixels between them.
  return {{w * 0.5f, h * 0.5f}, r * 5.0f / 6.0f, r * 0.5f, r / 3.0f - 2.0f};
}

juce::Path KeySignaturePopupComponent::SegmentShape(int position, bool minor) const {
  const Geometry geometry = GetGeometry();
  const float radius = minor ? geometry.inner_radius : geometry.outer_radius;
  const float step = juce::MathConstants<float>::pi / 6.0f;
  // JUCE arc angles start at the top and run clockwise. Turning back by half a step centres each
  // segment on its position: 0 spans -15 to 15 degrees, 3 spans 75 to 105.
  const float turn = -juce::MathConstants<float>::pi / 12.0f;
  juce::Path arc;
  arc.addCentredArc(geometry.centre.x, geometry.centre.y, radius, radius, 0.0f,
                    static_cast<float>(position) * step + turn, static_cast<float>(position + 1) * step + turn, true);
  juce::Path outline;
  juce::PathStrokeType(geometry.thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
      .createStrokedPath(outline, arc);
  return outline;
}

// Tests the same outlines that paint fills, so the lit segment is the one a release picks.
std::optional<std::pair<int, bool>> KeySignaturePopupComponent::HitTest(juce::Point<float> point) const {
  for (int p = 0; p < 12; ++p) {
    if (SegmentShape(p, false).contains(point)) return std::make_pair(p, false);
    if (SegmentShape(p, true).contains(point)) return std::make_pair(p, true);
  }
  return std::nullopt;
}

void KeySignaturePopupComponent::Hover(const juce::MouseEvent& e) {
  hoverPosition = e.getPosition();
  repaint();
}

void KeySignaturePopupComponent::mouseMove(const juce::MouseEvent& e) { Hover(e); }
void KeySignaturePopupComponent::mouseEnter(const juce::MouseEvent& e) { Hover(e); }
void KeySignaturePopupComponent::mouseDrag(const juce::MouseEvent& e) { Hover(e); }

void KeySignaturePopupComponent::mouseExit(const juce::MouseEvent&) {
  hoverPosition.reset();
  repaint();
}

void KeySignaturePopupComponent::mouseUp(const juce::MouseEvent& e) {
  const bool doremi = Config::GetInstance().GetAdjustingBackgroundAndLyrics();
  const std::optional<std::pair<int, bool>> hit = HitTest(e.position);
  // A release off the rings, or on the current key below, writes nothing and does not trigger the
  // menu item.
  if (!hit) return;
  const int position = hit->first;
  const juce::int64 mode = hit->second ? 1 : 0;
  if (position == currentKeyIndex && mode == currentMode) return;
  WriteChoice(
      [position, mode](juce::ValueTree& copy) {
        // Positions 0 to 6 stay as sharps and 7 to 11 become flats: 8, Ab, is written as -4, which
        // the constructor maps back to 8.
        copy.setProperty("Fifths", position < 7 ? position : position - 12, nullptr);
        copy.setProperty("Mode", static_cast<int>(mode), nullptr);
      },
      doremi);
}

void KeySignaturePopupComponent::paint(juce::Graphics& g) {
  const Geometry geometry = GetGeometry();
  const juce::PathStrokeType stroke(geometry.thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
  const juce::Colour grey = findColour(kGreyColourId);
  for (const bool minor : {false, true}) {
    const float radius = minor ? geometry.inner_radius : geometry.outer_radius;
    juce::Path ring;
    // The end angle lies slightly past a full turn of about 6.2832, so the ends overlap and leave
    // no seam at the top.
    ring.addCentredArc(geometry.centre.x, geometry.centre.y, radius, radius, 0.0f, 0.0f, 6.3146014f, true);
    g.setColour(minor ? grey.overlaidWith(findColour(juce::PopupMenu::backgroundColourId)
                                              .withAlpha(static_cast<juce::uint8>(0x26)))
                      : grey);
    g.strokePath(ring, stroke);
  }
  for (int p = 0; p < 12; ++p) {
    for (const bool minor : {false, true}) {
      const juce::Path shape = SegmentShape(p, minor);
      // The current key is tested before the pointer, so hovering over it changes nothing. The
      // name is drawn after the fill, which would otherwise cover it.
      if (p == currentKeyIndex && (minor ? 1 : 0) == currentMode) {
        g.setColour(CurrentValueColour(*this));
        g.fillPath(shape);
      } else if (hoverPosition && shape.contains(hoverPosition->toFloat())) {
        g.setColour(findColour(kAccentColourId));
        g.fillPath(shape);
      }
      g.setColour(findColour(juce::TextButton::textColourOffId));
      g.setFont(juce::Font(ZelbrookStyles::DEFAULT_LABEL_FONT, minor ? 13.0f : 15.0f, juce::Font::plain));
      g.drawFittedText(minor ? MINOR_NAMES[static_cast<size_t>(p)] : MAJOR_NAMES[static_cast<size_t>(p)],
                       shape.getBounds().getSmallestIntegerContainer(), juce::Justification::centred, 1);
    }
  }
}

void KeySignaturePopupComponent::getIdealSize(int& width, int& height) {
  width = 240;
  height = 240;
}

void AddTimeSignatureItem(juce::PopupMenu& menu, IMusicalMark& marks, const juce::ValueTree& mark, int markIndex,
                          std::function<void()> onChosen) {
  AddChooser<TimeSignaturePopupComponent>(menu, marks, mark, markIndex, std::move(onChosen));
}

void AddKeySignatureItem(juce::PopupMenu& menu, IMusicalMark& marks, const juce::ValueTree& mark, int markIndex,
                         std::function<void()> onChosen) {
  AddChooser<KeySignaturePopupComponent>(menu, marks, mark, markIndex, std::move(onChosen));
}

void AddDynamicsItem(juce::PopupMenu& menu, IMusicalMark& marks, const juce::ValueTree& mark, int markIndex,
                     std::function<void()> onChosen) {
  AddChooser<DynamicsPopupComponent>(menu, marks, mark, markIndex, std::move(onChosen));
}
