/*
 * Turns mouse gestures and clipboard commands on the note lane into changes to the notes, with a
 * short sound as preview. mouseDown latches the press position, the pressed note and the command
 * key, which together with the tool decide what the gesture means. mouseDrag then updates the
 * selection, a delta held in selected_notes_ or pending_note_, and mouseUp commits the last two;
 * erasing instead happens during the press and the sweep. Moved, resized and pasted notes are
 * prepared as detached copies and handed to singer_. Indices into note_labels_ also address the
 * events of the note track, so the two must stay in step.
 */
#include <algorithm>
#include <cmath>

#include "app/document/singer_tags.h"
#include "app/editor_foundation/clipboard.h"
#include "app/editor/note_label_sequence.h"
#include "app/editor_foundation/status_bar_container.h"
#include "app/wrapper/singer_utilities.h"

namespace {

// The lane's clips in the application clipboard.
constexpr int kNoteClipSource = 0;
// Pitch indices a bulk move keeps notes within.
constexpr int kLowestPitchIndex = 16;
// Inclusive; BulkMove adds one when it passes the bound on.
constexpr int kHighestPitchIndex = 114;
// LogF0 values a bulk move keeps curves within: e^3 to e^8.77 Hz.
constexpr double kLowestLogF0 = 2.995732273553991;
constexpr double kHighestLogF0 = 8.77271977008;
const juce::Identifier CLIPBOARD_VALUE{"ClipboardValue"};

// Splits a pitch index into octave and step: 61 becomes octave 5, step 1. The index must not be
// negative, because integer division truncates towards zero and -1 would give octave 0 with step
// -1; ChangeNotes clamps to 0 first. No undo manager is involved, so the note should be a detached
// copy.
void SetPitchIndex(juce::ValueTree& note, int index) {
  note.setProperty(ATTRIBUTE_PITCH_OCTAVE, index / 12, nullptr);
  note.setProperty(ATTRIBUTE_PITCH_STEP, index % 12, nullptr);
}

// A missing attribute counts as off.
bool IsOn(const juce::ValueTree& note, const juce::Identifier& attribute) {
  return note.hasProperty(attribute) && static_cast<bool>(note[attribute]);
}

}  // namespace

// Matches by address, so the lane itself gives -1. mouseDown relies on that to tell a press on
// empty space from a press on a note.
int NoteLabelSequence::NoteIndexOf(const juce::Component* component) const {
  for (size_t i = 0; i < note_labels_.size(); ++i)
    if (note_labels_[i].get() == component) return static_cast<int>(i);
  return -1;
}

// Snaps a tick to the nearest multiple of the quantization: with 240 ticks, 350 becomes 240 and
// 370 becomes 480. A quantization of 0 means no grid, and the unit of 1 then just rounds to a
// whole tick and avoids a division by zero.
int NoteLabelSequence::Grid(double tick) const {
  const int length = control_panel_status_.quantization_.ticks;
  const double unit = length == 0 ? 1.0 : static_cast<double>(length);
  return static_cast<int>(std::trunc(std::round(tick / unit) * unit));
}

// The earliest tick a drag can reach: UpdateDelta and UpdateInsertedNote clamp the pointer to it.
int NoteLabelSequence::MeasureClock() const { return score_.time_signature_track_->GetMeasureClock(1); }

// Length in ticks, at 3840 to the whole note: 3/4 gives 3 * 3840 / 4 = 2880. Multiplying before
// dividing keeps the integer result exact for such signatures. New notes may not start before this
// tick.
int NoteLabelSequence::FirstMeasureLength() const {
  int beats = 4;
  int beatType = 4;
  score_.time_signature_track_->GetTimeSignature(0, beats, beatType);
  return beatType > 0 ? beats * 3840 / beatType : 3840;
}

// The outputs are reset before the lookups, so a tick without a key event, or with an unreadable
// one, reports offset 0 and major. Callers need no separate failure case.
void NoteLabelSequence::KeyAt(int tick, int& offset, bool& major, int& mode, int& fifths) const {
  offset = 0;
  major = true;
  mode = 0;
  fifths = 0;
  int index = -1;
  if (!score_.key_track_->GetEvent(tick, index).isValid()) return;
  int clock = 0;
  unsigned long keyMode = 0;
  if (!score_.key_track_->GetKeySignature(index, clock, keyMode, fifths)) return;
  mode = static_cast<int>(keyMode);
  major = mode == 0;
  // Semitones to add so that the tonic lands on step 0. One sharp gives 5, and G (7) + 5 = 12,
  // which is step 0; mode 1 without accidentals gives 3, and A (9) + 3 = 12. The second modulo
  // lifts negative values: one flat gives -5, then 7.
  offset = ((fifths * 5 + (mode == 1 ? 3 : 0)) % 12 + 12) % 12;
}

// The initial lyric wins when there is one; otherwise the syllable is derived from the pitch and
// doremi tells the caller to mark the note, so that ChangeNotes can regenerate the lyric when the
// note moves. Without key adjustment the offset stays 0 and the syllable depends on the pitch
// alone. The pitch index is cast to unsigned, so callers clamp it to 0 first.
juce::String NoteLabelSequence::DefaultLyric(int pitchIndex, int tick, bool& doremi) const {
  doremi = initial_lyric_.isEmpty();
  if (!doremi) return initial_lyric_;
  int offset = 0, mode = 0, fifths = 0;
  bool major = true;
  if (adjust_background_and_lyrics_) KeyAt(tick, offset, major, mode, fifths);
  return SingerUtilities::GetMusicalScale(static_cast<std::uint64_t>(pitchIndex + offset), major,
                                          singer_.GetVoiceLanguageID());
}

// The command key swaps erasing and drawing. It is the key state latched at the press that counts,
// so letting go of the key during a drag doesn't change the gesture.
bool NoteLabelSequence::IsEraseGesture() const {
  const int tool = control_panel_status_.edit_tool_;
  return (tool == kEraserTool && !command_at_press_) ||
         ((tool == kDrawTool || tool == kLineTool) && command_at_press_);
}

// The eraser with the command key is neither a draw nor an erase gesture; mouseDrag treats it as a
// box selection.
bool NoteLabelSequence::IsDrawGesture() const {
  const int tool = control_panel_status_.edit_tool_;
  if (tool == kDrawTool || tool == kLineTool) return !command_at_press_;
  return command_at_press_ && (tool == kSelectionTool || tool == kBulkSelectionTool || tool == kSplitAndJoinTool);
}

void NoteLabelSequence::mouseDown(const juce::MouseEvent& e) {
  // Events also arrive from the note labels, with coordinates relative to the label, so they are
  // converted to the lane first.
  const juce::MouseEvent local = e.getEventRelativeTo(this);
  const juce::Point<double> at = GetScoreBasedPosition(local.position, false);
  sweep_point_ = std::make_unique<juce::Point<double>>(at);
  sendChangeMessage();
  DetachPhonemeEditor(true);
  command_at_press_ = e.mods.isCommandDown();
  press_modifiers_ = e.mods;
  last_press_position_ = at;
  press_on_lane_ = e.eventComponent == this;
  press_position_ = local.position;
  mouse_position_ = local.position;
  pending_note_ = juce::ValueTree();
  pressed_index_ = NoteIndexOf(e.eventComponent);
  // Clears what an earlier drag left behind; ChangeNotes takes a zero delta as nothing to do.
  if (selected_notes_ != nullptr) selected_notes_->delta_ = {};

  const int tool = control_panel_status_.edit_tool_;
  if (tool == kBulkSelectionTool && !command_at_press_) {
    const NoteLabel* label = LabelAt(pressed_index_);
    if (label != nullptr && !e.mods.isShiftDown() && label->note_.hasProperty(ATTRIBUTE_CLOCK) &&
        label->note_.hasProperty(ATTRIBUTE_DURATION)) {
      const int clock = label->note_[ATTRIBUTE_CLOCK];
      // The max keeps the end from falling before the start if the duration is negative.
      const juce::Range<int> span(clock, std::max(clock, clock + static_cast<int>(label->note_[ATTRIBUTE_DURATION])));
      // A range that already covers the note is kept, so pressing one note inside a wider range
      // doesn't shrink it to that note.
      if (!main_panel_status_.collective_selected_range_.contains(span))
        main_panel_status_.SetCollectiveSelectedRangeX(span);
    } else {
      UpdateCollectiveSelectedRangeWithMouseDown(e);
    }
    repaint();
    return;
  }
  // The other gestures don't work on the bulk range, so a leftover one is replaced by the empty
  // range {-1, -1}.
  if (!main_panel_status_.collective_selected_range_.isEmpty()) main_panel_status_.SetCollectiveSelectedRangeX({-1, -1});

  NoteLabel* label = LabelAt(pressed_index_);
  if (!editable_ || label == nullptr) {
    // Dropping the selection here is also what lets mouseUp add a note: it does so only while
    // selected_notes_ is null.
    selected_notes_.reset();
    repaint();
    return;
  }
  // A popup press (the right button, or control-click where that is the platform's menu gesture) opens the menu.
  const bool menuPress = e.mods.isPopupMenu();
  if (IsEraseGesture()) {
    if (!menuPress) EraseNoteWithMouseDown(e);
  } else if (tool == kSplitAndJoinTool && !command_at_press_) {
    SplitOrJoinNote(e);
  } else if (e.mods.isShiftDown() && !menuPress) {
    // Extends towards the nearest selected notes on either side.
    int below = -1;
    int above = -1;
    if (selected_notes_ != nullptr) {
      for (std::int64_t selected : selected_notes_->indices_) {
        const int index = static_cast<int>(selected);
        if (index < pressed_index_ && (below < 0 || index < below)) below = index;
        if (index > pressed_index_ && (above < 0 || index > above)) above = index;
      }
    }
    const juce::Time time = e.eventTime;
    for (int i = below >= 0 ? below : pressed_index_; i < pressed_index_; ++i) SetNoteSelected(i, true, time);
    for (int i = pressed_index_ + 1; above >= 0 && i <= above; ++i) SetNoteSelected(i, true, time);
    SetNoteSelected(pressed_index_, true, time);
  } else if (e.mods.isCommandDown() && !menuPress) {
    SetNoteSelected(pressed_index_, !label->selected_, e.eventTime);
  } else if (!label->selected_) {
    // Reached only for an unselected note. Pressing a selected one leaves the selection whole, so
    // that the drag that may follow moves all of it.
    selected_notes_.reset();
    SetNoteSelected(pressed_index_, true, e.eventTime);
    if (selected_notes_ != nullptr && selected_notes_->labels_.size() == 1) PlayNote(label->note_);
  }
  repaint();
}

void NoteLabelSequence::mouseDrag(const juce::MouseEvent& e) {
  const juce::MouseEvent local = e.getEventRelativeTo(this);
  mouse_position_ = local.position;
  // A press that opens the menu must not move, select or draw anything; mouseUp shows the menu.
  if (!editable_ || press_modifiers_.isPopupMenu()) return;
  const int tool = control_panel_status_.edit_tool_;
  if (IsEraseGesture()) {
    if (sweep_point_ != nullptr && e.mouseWasDraggedSinceMouseDown()) {
      const juce::Point<double> p = GetScoreBasedPosition(local.position, false);
      // Tests the segment since the previous drag event rather than the pointer alone, so a fast
      // sweep doesn't jump over notes between two events.
      const juce::Line<double> sweep(*sweep_point_, p);
      // Runs from the last note to the first, because deleting note i shifts the indices after it
      // but not those still to be visited.
      for (int i = static_cast<int>(note_labels_.size()) - 1; i >= 0; --i) {
        const juce::Rectangle<int> b = note_labels_[static_cast<size_t>(i)]->getBounds();
        const juce::Point<double> a = GetScoreBasedPosition(b.getTopLeft().toFloat(), false);
        const juce::Point<double> c = GetScoreBasedPosition(b.getBottomRight().toFloat(), false);
        // The rectangle is built from two opposite corners, which JUCE puts in order, so it
        // doesn't matter which way the score's vertical axis runs.
        if (juce::Rectangle<double>(a, c).intersects(sweep)) singer_.DeleteNote(i);
      }
      *sweep_point_ = p;
    }
    repaint();
    return;
  }
  if (pressed_index_ >= 0) {
    // The split and join tool has done its work at the press, so dragging on a note does nothing
    // further.
    if (!(tool == kSplitAndJoinTool && !command_at_press_)) UpdateDelta(e);
    repaint();
    return;
  }
  if ((tool == kSelectionTool && !command_at_press_) || (tool == kEraserTool && command_at_press_) ||
      (tool == kSplitAndJoinTool && !command_at_press_)) {
    // The box selection is rebuilt from nothing on each drag event, so notes drop out again when
    // the box shrinks.
    selected_notes_.reset();
    const juce::Point<double> now = GetScoreBasedPosition(local.position, false);
    const std::int64_t b = static_cast<std::int64_t>(now.x), c = static_cast<std::int64_t>(last_press_position_.x);
    const std::int64_t d = static_cast<std::int64_t>(now.y), f = static_cast<std::int64_t>(last_press_position_.y);
    const std::int64_t minX = std::min(b, c), maxX = minX + std::abs(b - c);
    const std::int64_t minY = std::min(d, f), maxY = minY + std::abs(d - f);
    // A box without width or height selects nothing; the test sits in the loop condition, so the
    // loop then never starts.
    for (size_t i = 0; b != c && d != f && i < note_labels_.size(); ++i) {
      const juce::ValueTree& note = note_labels_[i]->note_;
      const std::int64_t clock = static_cast<int>(note[ATTRIBUTE_CLOCK]);
      const int duration = note[ATTRIBUTE_DURATION];
      const int number = NoteNumberOf(note);
      // In time an overlap is enough, and merely touching doesn't count: a note from 480 to 720 is
      // missed by a box that starts at 720. In pitch the lower edge is exclusive and the upper
      // inclusive, so a box from 59 to 62 takes 60, 61 and 62.
      if (note.isValid() && duration > 0 && maxX > clock && minX < clock + duration && minY < number &&
          number <= maxY)
        SetNoteSelected(static_cast<int>(i), true, e.eventTime);
    }
  } else if (tool == kBulkSelectionTool && !command_at_press_) {
    UpdateCollectiveSelectedRangeWithMouseDrag(e);
  } else if (IsDrawGesture()) {
    UpdateInsertedNote(e);
  }
  repaint();
}

void NoteLabelSequence::mouseUp(const juce::MouseEvent& e) {
  // The press state is cleared before the early returns, so no path leaves it set.
  // command_at_press_, press_modifiers_ and last_press_position_ stay, because the commits below
  // still read them.
  sweep_point_.reset();
  const bool moved = e.mouseWasDraggedSinceMouseDown();
  press_position_.reset();
  press_on_lane_ = false;
  pressed_index_ = -1;
  if (!editable_) {
    repaint();
    return;
  }
  if (press_modifiers_.isPopupMenu()) {
    // Looks the note up from the event, as pressed_index_ has already been cleared.
    if (NoteIndexOf(e.eventComponent) >= 0) ShowPopupMenu(e);
    repaint();
    return;
  }
  if (!IsEraseGesture() && selected_notes_ != nullptr) {
    // The alt key is read at the release, unlike the command key, so the choice between moving and
    // copying stays open during the drag. A false result can only come from BulkMove.
    if (moved && !ChangeNotes(e.mods.isAltDown()))
      StatusBarContainer::Send(*this, StatusBar::MESSAGE_ERROR, TRANS("Failed to change the note."));
  } else if (IsDrawGesture() && selected_notes_ == nullptr) {
    // With a draw tool, pressing an existing note selects it, so the branch above moves or resizes
    // it and no new note is added.
    AddPendingNote();
  }
  repaint();
}

// Commits the note that UpdateInsertedNote built during the drag. If there is none, the gesture
// was a plain click, and with input_note_on_click_ set a note one grid unit long is created at the
// press point.
void NoteLabelSequence::AddPendingNote() {
  if (!pending_note_.isValid() && input_note_on_click_) {
    const int length = control_panel_status_.quantization_.ticks;
    const int unit = length == 0 ? 1 : length;
    // Taking off a quarter unit moves the rounding point from half to three quarters of a cell.
    // With a unit of 480, a click at 800 gives 680 and snaps to 480, while 850 gives 730 and snaps
    // to 960.
    const int start = Grid(static_cast<int>(last_press_position_.x) - (unit >> 2));
    if (start >= FirstMeasureLength()) {
      // The vertical score position is on the note number scale, 12 above the pitch index: 72
      // becomes 60.
      const int pitch = std::max(0, static_cast<int>(last_press_position_.y) - 12);
      bool doremi = false;
      const juce::String lyric = DefaultLyric(pitch, start, doremi);
      pending_note_ = NoteTrack::CreateNote(start, unit, lyric.toStdString(), static_cast<unsigned long>(pitch), 0, 0,
                                            false, false, false, doremi);
    }
  }
  // Also catches the case where no note was created, since an invalid tree has no type.
  if (!pending_note_.hasType(TAG_NOTE) || static_cast<int>(pending_note_[ATTRIBUTE_DURATION]) <= 0) {
    pending_note_ = juce::ValueTree();
    return;
  }
  const juce::ValueTree note = pending_note_;
  // Only the handle is dropped. The local one keeps the node alive, and pending_note_ is already
  // empty when the edit starts.
  pending_note_ = juce::ValueTree();
  singer_.EditNoteTrack("Add Note", "Failed to add note", [&note](NoteTrack& track, juce::UndoManager* um) {
    if (!track.IsValidEvent(note)) return false;
    ChangeOrInsertNote(track.events_, note, nullptr, {}, um);
    return true;
  });
  PlayNote(note);
  notes_to_reselect_ = {note};
}

// Works out the drag from the pressed note alone; ChangeNotes later applies the same delta to each
// selected note. Kind 0 moves, 1 drags the left edge and 2 the right edge.
void NoteLabelSequence::UpdateDelta(const juce::MouseEvent& e) {
  NoteLabel* label = LabelAt(pressed_index_);
  if (selected_notes_ == nullptr || label == nullptr || !label->selected_) return;
  const juce::Point<double> p = GetScoreBasedPosition(e.getEventRelativeTo(this).position, true);
  const int measure = MeasureClock();
  const int t = std::max(static_cast<int>(p.x), measure);
  const int clock = label->note_[ATTRIBUTE_CLOCK];
  const int duration = label->note_[ATTRIBUTE_DURATION];
  int kind = 0;
  if (label->getMouseCursor() == juce::MouseCursor::LeftRightResizeCursor) {
    // The resize cursor tells that an edge was grabbed, and the half of the label that was pressed
    // tells which: in a label 40 wide, 5 is the left edge and 37 the right.
    const int x = juce::roundToInt(e.getEventRelativeTo(label).getMouseDownPosition().x);
    kind = x < label->getWidth() / 2 ? 1 : 2;
  }
  const int earliest = selected_notes_->GetMinClock();
  juce::Point<int> delta;
  if (kind == 2) {
    int dx = t - (clock + duration);
    // A shrink that would leave the pressed note without length is dropped altogether: at duration
    // 480, -479 is accepted and -480 becomes 0.
    if (dx < 0 && -dx >= duration) dx = 0;
    delta = {dx, 0};
  } else if (kind == 1) {
    // Here a positive value means the left edge moves left. For a note at 960 with duration 480
    // and the pointer at 840, dx is 120, and ChangeNotes makes it start at 840 with duration 600,
    // so the end stays at 1440.
    int dx = clock - t;
    if (dx < 0 && -dx >= duration) dx = 0;
    if (earliest - dx < measure) dx = earliest - measure;
    delta = {dx, 0};
  } else {
    // Measured from the press point and not from the note's start, so a note grabbed in its middle
    // doesn't jump to the pointer.
    int dx = t - Grid(last_press_position_.x);
    const int dy = static_cast<int>(p.y) - static_cast<int>(last_press_position_.y);
    // The limit follows the earliest selected note, so the whole selection stops together and
    // keeps its spacing. With the limit at 3840 and the earliest note at 3960, a dx of -240
    // becomes -120.
    if (earliest + dx < measure) dx = measure - earliest;
    delta = {dx, dy};
  }
  selected_notes_->drag_kind_ = kind;
  selected_notes_->delta_ = delta;
}

void NoteLabelSequence::UpdateInsertedNote(const juce::MouseEvent& e) {
  const int s = Grid(last_press_position_.x);
  if (s < FirstMeasureLength()) return;
  const juce::Point<double> p = GetScoreBasedPosition(e.getEventRelativeTo(this).position, true);
  const int end = std::max(static_cast<int>(p.x), MeasureClock());
  // Ordering the two ends lets the user draw leftwards as well.
  const int start = std::min(s, end);
  const int last = std::max(s, end);
  // If the drag never leaves its starting grid point, pending_note_ stays invalid and
  // AddPendingNote handles the gesture as a click.
  if (start >= last) return;
  const int pitch = std::max(0, static_cast<int>(p.y) - 12);
  bool doremi = false;
  const juce::String lyric = DefaultLyric(pitch, start, doremi);
  pending_note_ = NoteTrack::CreateNote(start, last - start, lyric.toStdString(), static_cast<unsigned long>(pitch), 0,
                                        0, false, false, false, doremi);
}

void NoteLabelSequence::EraseNoteWithMouseDown(const juce::MouseEvent& e) {
  const int index = NoteIndexOf(e.eventComponent);
  if (index >= 0) singer_.DeleteNote(index);
}

// Applies the drag recorded by UpdateDelta. The notes are altered as copies without undo; the real
// change happens in a single call to singer_ at the end.
bool NoteLabelSequence::ChangeNotes(bool copy) {
  if (selected_notes_ == nullptr || selected_notes_->delta_ == juce::Point<int>()) return true;
  const juce::Point<int> delta = selected_notes_->delta_;
  if (control_panel_status_.edit_tool_ == kBulkSelectionTool && !command_at_press_) return BulkMove(copy, delta);

  const int kind = selected_notes_->drag_kind_;
  std::vector<int> indices;
  std::vector<juce::ValueTree> copies;
  std::vector<juce::ValueTree> sources;
  for (std::int64_t selected : selected_notes_->indices_) {
    const int index = static_cast<int>(selected);
    if (index < 0 || index >= score_.note_track_.events_.getNumChildren()) continue;
    juce::ValueTree note = score_.note_track_.CreateCopyOfEvent(index);
    // A ValueTree is a handle to shared data, so a plain assignment would let the edits below show
    // up in sources too.
    sources.push_back(note.createCopy());
    const int clock = note[ATTRIBUTE_CLOCK];
    const int duration = note[ATTRIBUTE_DURATION];
    if (kind == 0) {
      note.setProperty(ATTRIBUTE_CLOCK, clock + delta.x, nullptr);
      const int pitch = std::max(0, PitchIndexOf(note) + delta.y);
      SetPitchIndex(note, pitch);
      if (IsOn(note, ATTRIBUTE_DOREMI)) {
        int offset = 0, mode = 0, fifths = 0;
        bool major = true;
        // The key is looked up at the new position, as the note may have moved into another key.
        if (adjust_background_and_lyrics_) KeyAt(clock + delta.x, offset, major, mode, fifths);
        note.setProperty(ATTRIBUTE_LYRIC,
                         SingerUtilities::GetMusicalScale(static_cast<std::uint64_t>(static_cast<int>(note[ATTRIBUTE_PITCH_STEP]) + offset),
                                                          major, singer_.GetVoiceLanguageID()),
                         nullptr);
        // The stored analysis belongs to the previous lyric.
        note.removeProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, nullptr);
      }
    } else if (kind == 1) {
      // Start and length change by opposite amounts, which keeps the end of the note in place.
      note.setProperty(ATTRIBUTE_CLOCK, clock - delta.x, nullptr);
      note.setProperty(ATTRIBUTE_DURATION, duration + delta.x, nullptr);
    } else {
      note.setProperty(ATTRIBUTE_DURATION, duration + delta.x, nullptr);
    }
    indices.push_back(index);
    copies.push_back(note);
  }
  if (copy) {
    singer_.PasteNotes(copies);
    notes_to_reselect_ = sources;
  } else {
    singer_.ChangeNotes(indices, copies);
    notes_to_reselect_ = copies;
  }
  if (copies.size() == 1) PlayNote(copies.front());
  return true;
}

bool NoteLabelSequence::BulkMove(bool copy, juce::Point<int> delta) {
  const juce::Range<int> range = main_panel_status_.collective_selected_range_;
  juce::ValueTree clip(CLIPBOARD_VALUE);
  singer_.CopyCollectiveSelection(range, clip);
  // Both failure returns come before ChangeCollectiveSelection, and mouseUp reports them as an
  // error.
  if (clip.getNumChildren() == 0) return false;
  // Notes, their LogF0 curves and the keys follow the semitones; do-re-mi lyrics follow unless they track the key.
  if (!singer_.MoveCollectiveSelection(clip, delta, {kLowestPitchIndex, kHighestPitchIndex + 1},
                                       {kLowestLogF0, kHighestLogF0}, adjust_background_and_lyrics_))
    return false;
  // A copy passes an empty range in place of the selected one.
  singer_.ChangeCollectiveSelection({copy ? juce::Range<int>(-1, -1) : range}, clip, keep_tempo_);
  return true;
}

void NoteLabelSequence::PlayNote(const juce::ValueTree& note) {
  if (!singer_.GetVoiceInformation().isValid() || !play_sound_when_editing_) return;
  // Channel 0 silences all channels in JUCE. That is needed because the channel used below depends
  // on the sound type.
  keyboard_state_.allNotesOff(0);
  const int number = NoteNumberOf(note);
  if (piano_key_sound_type_ == 1) {
    keyboard_state_.noteOn(1, number, 0.1f);
    return;
  }
  // The sound type doubles as the MIDI channel, and the velocity carries the key instead of a
  // loudness.
  keyboard_state_.noteOn(piano_key_sound_type_, number, PreviewVelocity(note[ATTRIBUTE_CLOCK]));
}

// Mode 1 with two sharps gives 15 + 2 + 7 = 24, returned as 24 / 127. Where no key is found KeyAt
// leaves zeros, which gives the same 7 as without key tracking.
float NoteLabelSequence::PreviewVelocity(int tick) const {
  // The preview voice reads the key from the velocity: 15 x Mode + Fifths + 7, or 7 without key tracking.
  int velocity = 7;
  if (adjust_background_and_lyrics_) {
    int offset = 0, mode = 0, fifths = 0;
    bool major = true;
    KeyAt(tick, offset, major, mode, fifths);
    velocity = 15 * mode + fifths + 7;
  }
  return static_cast<float>(velocity) / 127.0f;
}

void NoteLabelSequence::CopyData(Clipboard& clipboard) {
  if (selected_notes_ == nullptr || selected_notes_->empty()) return;
  juce::ValueTree clip(CLIPBOARD_VALUE);
  // The clip holds copies in the order of labels_, which need not be the order in time; PasteData
  // and PasteOnlyLyrics therefore work from the clocks.
  for (const NoteLabel* label : selected_notes_->labels_)
    if (label != nullptr && label->note_.isValid()) clip.appendChild(label->note_.createCopy(), nullptr);
  // An empty result leaves the clipboard's present content alone.
  if (clip.getNumChildren() > 0) clipboard.Set(kNoteClipSource, clip, {});
}

void NoteLabelSequence::CutData(Clipboard& clipboard) {
  CopyData(clipboard);
  DeleteData();
}

void NoteLabelSequence::DeleteData() {
  if (selected_notes_ == nullptr || selected_notes_->empty()) return;
  std::vector<int> indices;
  for (std::int64_t index : selected_notes_->indices_) indices.push_back(static_cast<int>(index));
  // Removes from the highest index down. Taking 2 out before 5 would turn 5 into 4, and the wrong
  // note would go.
  std::sort(indices.begin(), indices.end(), std::greater<>());
  singer_.EditNoteTrack("Delete Note", "Failed to delete notes", [&indices](NoteTrack& track, juce::UndoManager* um) {
    bool all = true;
    // RemoveEvent stands to the left of the && so that it still runs after an earlier failure.
    for (int index : indices) all = track.RemoveEvent(index, um) && all;
    return all;
  });
}

void NoteLabelSequence::SelectAllData() {
  for (size_t i = 0; i < note_labels_.size(); ++i)
    if (!note_labels_[i]->selected_) SetNoteSelected(static_cast<int>(i), true, juce::Time::getCurrentTime());
  repaint();
}

void NoteLabelSequence::PasteData(Clipboard& clipboard, double seconds) {
  if (!editable_) return;
  int source = -1;
  juce::ValueTree clip;
  std::map<int, std::vector<double>> curves;
  clipboard.Get(source, clip, curves);
  if (source != kNoteClipSource || clip.getNumChildren() == 0) return;
  // Pasting snaps to steps of 40 ticks whatever the quantization is: 1010 becomes 1000.
  const int target = static_cast<int>(std::round(score_.tempo_track_->SecondsToTicks(seconds) / 40.0) * 40.0);
  int anchor = clip.getChild(0)[ATTRIBUTE_CLOCK];
  // The anchor is the earliest clock in the clip, so that note lands on the target and the others
  // keep their distance. Clocks 960 and 480 pasted at 3840 become 4320 and 3840.
  for (const juce::ValueTree& note : clip) anchor = std::min(anchor, static_cast<int>(note[ATTRIBUTE_CLOCK]));
  std::vector<juce::ValueTree> copies;
  for (const juce::ValueTree& note : clip) {
    juce::ValueTree copy = note.createCopy();
    copy.setProperty(ATTRIBUTE_CLOCK, static_cast<int>(note[ATTRIBUTE_CLOCK]) + target - anchor, nullptr);
    copies.push_back(copy);
  }
  singer_.PasteNotes(copies);
  notes_to_reselect_ = copies;
  if (copies.size() == 1) PlayNote(copies.front());
}

void NoteLabelSequence::PasteOnlyLyrics(Clipboard& clipboard) {
  if (!editable_ || selected_notes_ == nullptr || selected_notes_->empty()) return;
  int source = -1;
  juce::ValueTree clip;
  std::map<int, std::vector<double>> curves;
  clipboard.Get(source, clip, curves);
  if (source != kNoteClipSource || clip.getNumChildren() == 0) return;
  std::vector<juce::ValueTree> clipped(clip.begin(), clip.end());
  // Lyrics are handed out in time order; notes with equal clocks keep their order in the clip.
  std::stable_sort(clipped.begin(), clipped.end(), [](const juce::ValueTree& a, const juce::ValueTree& b) {
    return static_cast<int>(a[ATTRIBUTE_CLOCK]) < static_cast<int>(b[ATTRIBUTE_CLOCK]);
  });
  const auto lowest = std::min_element(selected_notes_->indices_.begin(), selected_notes_->indices_.end());
  // The lyrics go to consecutive notes from the lowest selected one, whether or not those are
  // selected: three clipped notes and a lowest index of 4 change notes 4, 5 and 6. Lyrics beyond
  // the last note are dropped.
  const int first = static_cast<int>(*lowest);
  std::vector<int> indices;
  std::vector<juce::ValueTree> copies;
  for (size_t k = 0; k < clipped.size() && first + static_cast<int>(k) < static_cast<int>(note_labels_.size()); ++k) {
    const int index = first + static_cast<int>(k);
    if (!note_labels_[static_cast<size_t>(index)]->note_.isValid()) continue;
    juce::ValueTree copy = score_.note_track_.CreateCopyOfEvent(index);
    copy.setProperty(ATTRIBUTE_LYRIC, clipped[k][ATTRIBUTE_LYRIC], nullptr);
    // The pasted lyric must not be regenerated from the pitch when the note is moved later.
    copy.removeProperty(ATTRIBUTE_DOREMI, nullptr);
    if (clipped[k].hasProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME))
      copy.setProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, clipped[k][ATTRIBUTE_PAST_ANALYZED_PHONEME], nullptr);
    indices.push_back(index);
    copies.push_back(copy);
  }
  singer_.ChangeNotes(indices, copies);
  notes_to_reselect_ = copies;
}

