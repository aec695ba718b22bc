/*
 * Draws one note of the piano roll, chooses its cursor, hosts its lyric editor and keeps the set
 * of labels that are selected. A label works on the note tree it was given and on the control
 * panel status, which it holds by reference and which must therefore outlive it. The selection
 * stores labels as plain pointers beside their indices, sets and clears their selected_ flag and
 * reports through SendChanges. It has to be destroyed before its labels, because its destructor
 * still writes to them.
 */
#include "app/editor/note_label.h"

#include <algorithm>
#include <cmath>

#include "app/document/singer_tags.h"
#include "app/editor/piano_roll_geometry.h"

namespace {

bool IsNote(const juce::ValueTree& note) { return note.hasType(TAG_NOTE); }

}  // namespace

int NoteNumberOf(const juce::ValueTree& note) {
  return NoteNumberOf(static_cast<int>(note[ATTRIBUTE_PITCH_STEP]), static_cast<int>(note[ATTRIBUTE_PITCH_OCTAVE]));
}

int PitchIndexOf(const juce::ValueTree& note) {
  return static_cast<int>(note[ATTRIBUTE_PITCH_STEP]) + 12 * static_cast<int>(note[ATTRIBUTE_PITCH_OCTAVE]);
}

NoteLabel::NoteLabel(const juce::ValueTree& note, SingerConstants::VoiceLanguageID language,
                     const ControlPanelStatus& controlStatus, bool plainDisabledBackground)
    : plain_disabled_background_(plainDisabledBackground),
      note_(IsNote(note) ? note : juce::ValueTree()),
      control_panel_status_(controlStatus),
      voice_language_(language) {}

void NoteLabel::SetNote(const juce::ValueTree& note, SingerConstants::VoiceLanguageID language) {
  note_ = IsNote(note) ? note : juce::ValueTree();
  voice_language_ = language;
}

juce::MouseCursor NoteLabel::ChooseCursor(int x, bool command) const {
  const int tool = control_panel_status_.edit_tool_;
  const int width = getWidth();
  // The resize zones are a third of the width but at most 15 pixels: a width of 60 gives x < 15
  // and x > 45, a width of 30 gives x < 10 and x > 20, so a middle part stays for dragging.
  const int edge = std::min(width / 3, 15);
  const auto edgeTest = [&]() -> juce::MouseCursor {
    if (x < edge) return juce::MouseCursor::LeftRightResizeCursor;
    if ((command || tool != kBulkSelectionTool) && x > width - edge) return juce::MouseCursor::LeftRightResizeCursor;
    return juce::MouseCursor::DraggingHandCursor;
  };
  if (command) {
    // Leaves the choice to the parent; on the note lane that is NoteLabelSequence::getMouseCursor.
    if (tool == kDrawTool || tool == kLineTool) return juce::MouseCursor::ParentCursor;
    return edgeTest();
  }
  if (tool == kBulkSelectionTool) return juce::MouseCursor::DraggingHandCursor;
  if (tool == kEraserTool) return juce::MouseCursor::ParentCursor;
  if (tool != kSplitAndJoinTool) return edgeTest();

  // A split point strictly inside the note splits it; on or beyond an end the pointer joins.
  const double clock = note_[ATTRIBUTE_CLOCK];
  const double duration = note_[ATTRIBUTE_DURATION];
  const int length = control_panel_status_.quantization_.ticks;
  const double unit = length == 0 ? 1.0 : static_cast<double>(length);
  // With clock 480, duration 480, width 100 and a 120-tick grid, x = 30 gives 624, which rounds to
  // 600 and splits; x = 5 gives 504, which rounds to 480, the note's own start, and joins. A
  // length of 0 means a grid of one tick.
  const double at = width > 0 ? clock + duration * x / width : clock;
  const double point = std::trunc(unit * std::round(at / unit));
  return clock < point && point < clock + duration ? split_cursor_ : glue_cursor_;
}

void NoteLabel::mouseMove(const juce::MouseEvent& e) {
  if (!note_.isValid() || e.eventComponent != this || !isEnabled()) return;
  setMouseCursor(ChooseCursor(e.getPosition().x, e.mods.isCommandDown()));
  repaint();
}

void NoteLabel::enablementChanged() { repaint(); }

void NoteLabel::paint(juce::Graphics& g) {
  const float width = static_cast<float>(getWidth());
  const float height = static_cast<float>(getHeight());
  const bool enabled = isEnabled();
  if (!enabled) {
    g.fillAll(plain_disabled_background_ ? juce::Colours::white : findColour(27));
  } else {
    g.setGradientFill(juce::ColourGradient(findColour(selected_ ? 25 : 23), 0.0f, 0.95f * height,
                                           findColour(selected_ ? 26 : 24), 0.0f, 0.1f * height, false));
    g.fillAll();
  }
  g.setColour(findColour(21));
  g.drawRect(0.0f, 0.0f, width, height, 0.25f);
  // During an edit the text editor on top shows the lyric, so only the body and the frame are
  // painted.
  if (isBeingEdited()) return;

  const juce::BorderSize<int> border = getBorderSize();
  const int innerWidth = getWidth() - border.getLeftAndRight();
  // Lyrics may run up to 20 pixels past the right end of a short note.
  const int textWidth = innerWidth >= -20 ? innerWidth + 20 : 0;
  const juce::Colour text = findColour(juce::Label::textColourId);
  g.setColour(text.withMultipliedAlpha(enabled ? 1.0f : 0.8f));
  g.setFont(getFont());
  g.drawText(getText(), juce::Rectangle<int>(border.getLeft(), border.getTop(), textWidth,
                                             getHeight() - border.getTopAndBottom()),
             juce::Justification::centredLeft, false);
}

void NoteLabel::focusGained(FocusChangeType cause) {
  // Only focus by the Tab key opens the editor. The grabKeyboardFocus calls after Return and
  // Escape arrive with another cause, so they do not reopen it.
  if (!(isEditableOnSingleClick() || isEditableOnDoubleClick()) || !isEnabled() || cause != focusChangedByTabKey)
    return;
  // The listeners run first, so the lane can scroll the label into view before the editor opens.
  focus_listeners_.call([this](juce::FocusChangeListener& l) { l.globalFocusChanged(this); });
  showEditor();
}

void NoteLabel::editorShown(juce::TextEditor* editor) {
  if (editor != nullptr) editor->setBounds(0, 0, getWidth(), getHeight());
  juce::Label::editorShown(editor);
}

void NoteLabel::textEditorReturnKeyPressed(juce::TextEditor& editor) {
  juce::Label::textEditorReturnKeyPressed(editor);
  grabKeyboardFocus();
}

void NoteLabel::textEditorEscapeKeyPressed(juce::TextEditor&) {
  if (juce::TextEditor* editor = getCurrentTextEditor()) {
    editor->setText(getText(), false);
    hideEditor(true);
  }
  grabKeyboardFocus();
}

SelectedNoteLabel::SelectedNoteLabel(const Score* score, juce::ListenerList<Listener>* listeners)
    : score_(score), listeners_(listeners) {}

SelectedNoteLabel::~SelectedNoteLabel() {
  // The flags are cleared before SendChanges, which collects only flagged labels, so the final
  // call carries an empty note list while the indices are still passed.
  for (NoteLabel* label : labels_) {
    label->selected_ = false;
    label->repaint();
  }
  if (!labels_.empty()) SendChanges();
}

void SelectedNoteLabel::Add(int index, NoteLabel* label, juce::Time time, bool resetAnchor) {
  if (label == nullptr || std::find(labels_.begin(), labels_.end(), label) != labels_.end()) return;
  // Entry i of indices_ and entry i of labels_ belong to the same note, so the two lists must grow
  // together.
  indices_.push_back(index);
  labels_.push_back(label);
  label->selected_ = true;
  label->repaint();
  last_selection_time_ = time;
  if (resetAnchor) anchor_ = -1;
  SendChanges();
}

void SelectedNoteLabel::SendChanges() {
  std::vector<juce::ValueTree> notes;
  for (NoteLabel* label : labels_)
    if (label->selected_) notes.push_back(label->note_);
  std::vector<int> indices;
  int first = INT_MAX;
  for (std::int64_t index : indices_) {
    indices.push_back(static_cast<int>(index));
    first = std::min(first, static_cast<int>(index));
  }
  if (listeners_ != nullptr)
    listeners_->call([&](Listener& l) { l.SelectedNoteChanged(notes, indices, first); });
}

void SelectedNoteLabel::UpdateDelta(int clockDelta, int pitchDelta) {
  drag_kind_ = 0;
  bool any = false;
  for (const NoteLabel* label : labels_) any = any || label->note_.isValid();
  if (!any) return;
  // With the earliest note at 2000 and a first measure ending at 1920, a delta of -80 is taken and
  // -100 leaves the previous delta as it was. The sum is formed in 64 bits so that it cannot
  // overflow.
  const std::int64_t earliest = static_cast<std::int64_t>(GetMinClock()) + clockDelta;
  const int firstMeasureEnd = score_ != nullptr ? score_->time_signature_track_->GetMeasureClock(1) : 0;
  if (earliest >= firstMeasureEnd) delta_ = {clockDelta, pitchDelta};
}

// Gives INT_MAX when no label has a note, and GetMaxClock gives INT_MIN; UpdateDelta checks for a
// note before it uses the value.
int SelectedNoteLabel::GetMinClock() const {
  int clock = INT_MAX;
  for (const NoteLabel* label : labels_)
    if (label->note_.isValid()) clock = std::min(clock, static_cast<int>(label->note_[ATTRIBUTE_CLOCK]));
  return clock;
}

int SelectedNoteLabel::GetMaxClock() const {
  int clock = INT_MIN;
  for (const NoteLabel* label : labels_) {
    if (!label->note_.isValid()) continue;
    const int end = static_cast<int>(label->note_[ATTRIBUTE_CLOCK]) + static_cast<int>(label->note_[ATTRIBUTE_DURATION]);
    clock = std::max(clock, end);
  }
  return clock;
}

// The search starts from a limit, so the result never exceeds min_pitch_ceiling_, which is also
// the answer when no label has a note. GetMaxPitch mirrors this with max_pitch_floor_.
int SelectedNoteLabel::GetMinPitch() const {
  int pitch = min_pitch_ceiling_;
  for (const NoteLabel* label : labels_)
    if (label->note_.isValid()) pitch = std::min(pitch, NoteNumberOf(label->note_));
  return pitch;
}

int SelectedNoteLabel::GetMaxPitch() const {
  int pitch = max_pitch_floor_;
  for (const NoteLabel* label : labels_)
    if (label->note_.isValid()) pitch = std::max(pitch, NoteNumberOf(label->note_));
  return pitch;
}
