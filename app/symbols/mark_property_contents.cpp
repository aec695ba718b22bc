/*
 * Builds the small panels that edit one mark's tempo, time signature, key or dynamics. Each
 * constructor fills in starting values when the index is negative, sets its controls up silently,
 * calls Show to lay them out and only then connects the handlers. A handler passes its value to
 * Change, which stores it in the panel's private copy, calls onBeforeChange and hands the copy to
 * ChangeMark, reporting a failure in the status bar. An invalid mark leaves a panel empty and
 * inactive.
 */
#include "app/symbols/mark_property_contents.h"

#include <algorithm>
#include <cmath>

#include "app/document/musical_symbol_utilities.h"
#include "app/document/singer_tags.h"
#include "app/editor_foundation/status_bar_container.h"
#include "app/services/config.h"

namespace {

using MusicalSymbolUtilities::BEAT_TYPE_LIST;
using MusicalSymbolUtilities::KEY_MAJOR;
using MusicalSymbolUtilities::KEY_MINOR;
using MusicalSymbolUtilities::SUDDEN_DYNAMICS_TYPE_LIST;

// Fifths runs from -7 to 7, so major keys take ids 1 to 15 and minor keys 16 to 30. An id minus
// its mode's zero id below is the Fifths value.
constexpr int KEYS_PER_MODE = 15;
// Item ids of C major and A minor, Fifths 0.
constexpr int MAJOR_ID_OF_NO_ACCIDENTALS = 8;
constexpr int MINOR_ID_OF_NO_ACCIDENTALS = 23;

// The height left of `wanted` below `used`, never negative.
int Room(int total, int used, int wanted) { return std::clamp(total - used, 0, wanted); }

}  // namespace

// The mark is a detached copy, so edits reach the track only through ChangeMark. `title_text_`
// keeps the untranslated title so that lookAndFeelChanged can translate it afresh.
MarkPropertyContent::MarkPropertyContent(IMusicalMark& marks, const juce::ValueTree& mark, int index, const char* title)
    : marks_(marks),
      index_(index),
      mark_(mark.createCopy()),
      title_("Label", juce::translate(title)),
      title_text_(title) {}

void MarkPropertyContent::Show(std::initializer_list<juce::Component*> controls) {
  if (!mark_.isValid()) return;
  addAndMakeVisible(title_);
  for (juce::Component* control : controls) addAndMakeVisible(control);
  // Runs in the subclass constructor, where setBounds already reaches that subclass's resized; the
  // size comes last so the controls are placed once they are children.
  setBounds(getX(), getY(), 270, 90);
}

void MarkPropertyContent::lookAndFeelChanged() {
  title_.setText(juce::translate(title_text_), juce::dontSendNotification);
}

// Returns false without a message for an invalid mark, and with one when ChangeMark refuses. The
// value goes into the copy without undo, because ChangeMark makes the real change.
bool MarkPropertyContent::Change(const juce::Identifier& property, const juce::var& value, const char* failure,
                                 bool doremi) {
  if (!mark_.isValid()) return false;
  mark_.setProperty(property, value, nullptr);
  if (onBeforeChange) onBeforeChange();
  if (marks_.ChangeMark(index_, mark_, doremi)) return true;
  StatusBarContainer::Send(*this, StatusBar::MESSAGE_ERROR, juce::translate(failure));
  return false;
}

// Ten pixels are kept for margins; at the full height of 90 the title gets its 20, and below 10 it
// gets 0.
int MarkPropertyContent::TitleHeight() const { return Room(getHeight() - 10, 0, 20); }

void MarkPropertyContent::LayOutTitle() { title_.setBounds(5, 5, std::max(getWidth() - 10, 0), TitleHeight()); }

double TempoPropertyContent::TempoSlider::snapValue(double attemptedValue, juce::Slider::DragMode dragMode) {
  // Dragging lands on whole numbers, 121.437 becoming 121, while a typed value keeps its decimals.
  return dragMode == juce::Slider::notDragging ? attemptedValue : std::round(attemptedValue);
}

TempoPropertyContent::TempoPropertyContent(IMusicalMark& marks, const juce::ValueTree& mark, int index,
                                           juce::Range<int> recommendedTempo)
    : MarkPropertyContent(marks, mark, index, "Tempo"), recommended_(recommendedTempo) {
  if (!mark_.isValid()) return;
  if (index_ < 0) mark_.setProperty(ATTRIBUTE_TEMPO, 120.0, nullptr);
  slider_.setSliderStyle(juce::Slider::LinearHorizontal);
  slider_.setTextBoxStyle(juce::Slider::TextBoxAbove, false, slider_.getTextBoxWidth(), slider_.getTextBoxHeight());
  // The range must be set before the value: a slider starts with 0 to 10 and would clip 120.
  slider_.setRange(20.0, 400.0, 0.001);
  slider_.setNumDecimalPlacesToDisplay(3);
  slider_.setValue(static_cast<double>(mark_[ATTRIBUTE_TEMPO]), juce::dontSendNotification);
  Show({&slider_});
  // Written when a drag ends, so one drag makes one change rather than one for each movement.
  slider_.onDragEnd = [this] { Commit(); };
}

void TempoPropertyContent::Commit() {
  if (!Change(ATTRIBUTE_TEMPO, slider_.getValue(), "Failed to change tempo mark.")) return;
  // The tempo is rounded before the comparison, so 120.4 still fits a range ending at 120. Both
  // ends count as inside, and a tempo outside stays written; it only brings a warning.
  const int tempo = static_cast<int>(std::nearbyint(static_cast<double>(mark_[ATTRIBUTE_TEMPO])));
  if (recommended_.getStart() <= tempo && tempo <= recommended_.getEnd()) return;
  StatusBarContainer::Send(*this, StatusBar::MESSAGE_WARNING,
                           juce::translate("The tempo changed is outside the recommended tempo range for the "
                                           "currently selected voice library. (XXX - YYY BPM)")
                               .replace("XXX", juce::String(recommended_.getStart()))
                               .replace("YYY", juce::String(recommended_.getEnd())));
}

void TempoPropertyContent::paint(juce::Graphics& g) {
  if (!mark_.isValid()) return;
  g.setColour(findColour(juce::Label::textColourId));
  juce::Font font = title_.getFont();
  g.setFont(font.withHeight(font.getHeight() - 2.0f));
  // At the full height this line fills 25 to 45, in the gap that resized leaves between the title
  // and the slider at 50.
  const int top = TitleHeight() + 5;
  g.drawFittedText(" (" + juce::translate("Recommended Tempo: ") + juce::String(recommended_.getStart()) + " - " +
                       juce::String(recommended_.getEnd()) + " BPM)",
                   10, top, getWidth() - 20, Room(getHeight() - 5, top, 20), juce::Justification::centredLeft, 1);
}

void TempoPropertyContent::resized() {
  LayOutTitle();
  const int top = 5 + TitleHeight() + 25;
  slider_.setBounds(10, top, std::max(getWidth() - 20, 0), Room(getHeight() - 5, top, 50));
}

TimeSignaturePropertyContent::TimeSignaturePropertyContent(IMusicalMark& marks, const juce::ValueTree& mark, int index)
    : MarkPropertyContent(marks, mark, index, "Time signature"), fraction_("Fraction bar", "/") {
  if (!mark_.isValid()) return;
  if (index_ < 0) {
    mark_.setProperty(ATTRIBUTE_BEATS, 4, nullptr);
    mark_.setProperty(ATTRIBUTE_BEAT_TYPE, 4, nullptr);
  }
  beats_.setSliderStyle(juce::Slider::IncDecButtons);
  beats_.setTextBoxStyle(juce::Slider::TextBoxAbove, false, beats_.getTextBoxWidth(), beats_.getTextBoxHeight());
  beats_.setIncDecButtonsMode(juce::Slider::incDecButtonsDraggable_Horizontal);
  beats_.setRange(1.0, 99.0, 1.0);
  beats_.setValue(static_cast<int>(mark_[ATTRIBUTE_BEATS]), juce::dontSendNotification);

  beat_type_.setEditableText(false);
  beat_type_.setJustificationType(juce::Justification::centred);
  // Ids start at 1 because a combo box uses 0 for no selection.
  for (int i = 0; i < BEAT_TYPE_LIST.size(); ++i) beat_type_.addItem(BEAT_TYPE_LIST[i], i + 1);
  const int beat_type = BEAT_TYPE_LIST.indexOf(mark_[ATTRIBUTE_BEAT_TYPE].toString());
  // A beat type missing from the list shows the first entry, silently, so the mark stays as it is
  // until the user picks one.
  beat_type_.setSelectedId(beat_type < 0 ? 1 : beat_type + 1, juce::dontSendNotification);
  fraction_.setJustificationType(juce::Justification::centredTop);

  Show({&beats_, &fraction_, &beat_type_});
  // Each step of the value is written at once, where the tempo slider waits for the drag to end.
  beats_.onValueChange = [this] {
    Change(ATTRIBUTE_BEATS, static_cast<int>(beats_.getValue()), "Failed to change beat mark.");
  };
  beat_type_.onChange = [this] {
    Change(ATTRIBUTE_BEAT_TYPE, beat_type_.getText().getIntValue(), "Failed to change beat mark.");
  };
}

void TimeSignaturePropertyContent::resized() {
  LayOutTitle();
  const int y = 5 + TitleHeight();
  const int row = std::max(getWidth() - 20, 0);
  const int fifth = row / 5;
  const int height = Room(getHeight() - 5, y, 50);
  beats_.setBounds(10, y, 2 * fifth, height);
  fraction_.setBounds(10 + 2 * fifth, y, fifth, height);
  // A width of 270 leaves a row of 250 and fifths of 50. The last control takes what the division
  // leaves over, so the row ends flush.
  beat_type_.setBounds(10 + 3 * fifth, y, row - 3 * fifth, Room(getHeight() - 5, y, 20));
}

juce::String KeySignaturePropertyContent::ItemText(bool minor, int fifths) {
  // The name lists start at seven flats, so Fifths -3 reads index 4 and gets the suffix "(b x 3)".
  const int i = fifths + 7;
  const juce::String name = (minor ? KEY_MINOR : KEY_MAJOR)[i] + (minor ? " minor" : " Major");
  if (fifths < 0) return name + " (b x " + juce::String(-fifths) + ")";
  if (fifths > 0) return name + " (# x " + juce::String(fifths) + ")";
  return name;
}

KeySignaturePropertyContent::KeySignaturePropertyContent(IMusicalMark& marks, const juce::ValueTree& mark, int index)
    : MarkPropertyContent(marks, mark, index, "Key signature") {
  if (!mark_.isValid()) return;
  if (index_ < 0) {
    mark_.setProperty(ATTRIBUTE_MODE, 0, nullptr);
    mark_.setProperty(ATTRIBUTE_FIFTHS, 0, nullptr);
  }
  key_.setEditableText(false);
  key_.setJustificationType(juce::Justification::centred);
  for (int i = 0; i < KEYS_PER_MODE; ++i) key_.addItem(ItemText(false, i - 7), i + 1);
  key_.getRootMenu()->addColumnBreak();
  for (int i = 0; i < KEYS_PER_MODE; ++i) key_.addItem(ItemText(true, i - 7), KEYS_PER_MODE + i + 1);
  const int fifths = mark_[ATTRIBUTE_FIFTHS];
  const bool minor = static_cast<int>(mark_[ATTRIBUTE_MODE]) == 1;
  key_.setSelectedId(fifths + (minor ? MINOR_ID_OF_NO_ACCIDENTALS : MAJOR_ID_OF_NO_ACCIDENTALS),
                     juce::dontSendNotification);

  Show({&key_});
  key_.onChange = [this] {
    const int id = key_.getSelectedId();
    if (!mark_.isValid() || id <= 0) return;
    const bool minor_key = id > KEYS_PER_MODE;
    // Mode goes straight into the copy so that the Change after it sends both values in one
    // ChangeMark. Id 25 gives Mode 1 and Fifths 2.
    mark_.setProperty(ATTRIBUTE_MODE, minor_key ? 1 : 0, nullptr);
    Change(ATTRIBUTE_FIFTHS, id - (minor_key ? MINOR_ID_OF_NO_ACCIDENTALS : MAJOR_ID_OF_NO_ACCIDENTALS),
           "Failed to change key mark.", Config::GetInstance().GetAdjustingBackgroundAndLyrics());
  };
}

void KeySignaturePropertyContent::resized() {
  LayOutTitle();
  const int y = 5 + TitleHeight();
  key_.setBounds(10, y, std::max(getWidth() - 20, 0), Room(getHeight() - 5, y, 25));
}

void DynamicsPropertyContent::DynamicsSlider::paint(juce::Graphics& g) {
  juce::LookAndFeel& lf = getLookAndFeel();
  const juce::Rectangle<int> area = lf.getSliderLayout(*this).sliderBounds;
  const float r = static_cast<float>(lf.getSliderThumbRadius(*this));
  const float x = static_cast<float>(area.getX());
  const float w = static_cast<float>(area.getWidth());
  const float cy = static_cast<float>(area.getY()) + static_cast<float>(area.getHeight()) / 2.0f;
  const double maximum = getMaximum();
  g.setColour(findColour(juce::Slider::backgroundColourId));
  // Dividing by the maximum alone places the ticks rightly only because the range starts at 0.
  // Subtracting 1 centres the two-pixel tick.
  for (int v = static_cast<int>(getMinimum()); v <= static_cast<int>(maximum); ++v)
    g.fillRect(x + static_cast<float>(v / maximum) * w - 1.0f, cy - 0.75f * r, 2.0f, 1.5f * r);
  juce::Path line;
  line.startNewSubPath(x, cy);
  line.lineTo(x + w, cy);
  g.strokePath(line, juce::PathStrokeType(6.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
  g.setColour(findColour(juce::Slider::thumbColourId));
  const float p = getPositionOfValue(getValue());
  g.fillEllipse(p - r / 2.0f, cy - r / 2.0f, r, r);
}

DynamicsPropertyContent::DynamicsPropertyContent(IMusicalMark& marks, const juce::ValueTree& mark, int index)
    : MarkPropertyContent(marks, mark, index, "Dynamics") {
  if (!mark_.isValid()) return;
  const int count = SUDDEN_DYNAMICS_TYPE_LIST.size();
  // The value is an index into the list; a new mark starts in the middle, 5 if there are eleven
  // entries.
  if (index_ < 0) mark_.setProperty(ATTRIBUTE_VALUE, count / 2, nullptr);
  slider_.setSliderStyle(juce::Slider::LinearHorizontal);
  slider_.setTextBoxStyle(juce::Slider::TextBoxAbove, true, slider_.getTextBoxWidth(), slider_.getTextBoxHeight());
  // Set before the range and the value, so the text box is first filled with these names.
  slider_.textFromValueFunction = [count](double value) {
    return value >= 0.0 && value < count ? SUDDEN_DYNAMICS_TYPE_LIST[static_cast<int>(value)] : juce::String("N");
  };
  slider_.valueFromTextFunction = [count](const juce::String& text) {
    const int found = SUDDEN_DYNAMICS_TYPE_LIST.indexOf(text, true);
    return static_cast<double>(found < 0 ? count / 2 : found);
  };
  slider_.setRange(0.0, count - 1, 1.0);
  // A double click, or a click with Alt held, returns to the middle entry.
  slider_.setDoubleClickReturnValue(true, count / 2, juce::ModifierKeys::altModifier);
  slider_.setValue(static_cast<int>(mark_[ATTRIBUTE_VALUE]), juce::dontSendNotification);
  Show({&slider_});
  slider_.onDragEnd = [this] {
    Change(ATTRIBUTE_VALUE, static_cast<int>(slider_.getValue()), "Failed to change dynamics mark.");
  };
}

void DynamicsPropertyContent::resized() {
  LayOutTitle();
  const int y = 5 + TitleHeight();
  slider_.setBounds(10, y, std::max(getWidth() - 20, 0), Room(getHeight() - 5, y, 50));
}
