/*
 * Carries out note commands, arrow-key moves, split and join, and piano-key input on the current
 * selection. Most edits follow one path: indices are read from selected_notes_, detached copies of
 * the notes are changed, and the copies go to singer_, while notes_to_reselect_ keeps what the
 * next rebuild has to select again. Quantize and split run inside singer_.EditNoteTrack instead,
 * because they also remove or insert notes. MoveNote only checks limits and sets a delta, which
 * ChangeNotes then applies. Extending the selection and matching a piano key change
 * selected_notes_ and leave the song alone.
 */
#include <algorithm>
#include <cmath>
#include <map>

#include "app/document/singer_tags.h"
#include "app/editor/note_label_sequence.h"

namespace {

// Pitch indices the arrow keys keep notes within.
constexpr int kLowestMovablePitch = 4;
// Inclusive limit on the pitch index, not on the MIDI note number; PianoKeyDoubleClicked subtracts
// 12 to get from the latter to the former.
constexpr int kHighestMovablePitch = 103;

// The "Note" commands the lane carries out itself, with the attribute they switch and whether they set it.
struct AttributeCommand {
  int id;
  // Points at a shared attribute constant, which has to outlive the table.
  const juce::Identifier* attribute;
  bool on;
};

// The table is built on the first call and reused. Ids come in pairs, one that sets an attribute
// and the next that clears it, so 2 sets the accent and 3 removes it.
const std::vector<AttributeCommand>& AttributeCommands() {
  static const std::vector<AttributeCommand> commands = {
      {2, &ATTRIBUTE_ACCENT, true},
      {3, &ATTRIBUTE_ACCENT, false},
      {4, &ATTRIBUTE_STACCATO, true},
      {5, &ATTRIBUTE_STACCATO, false},
      {6, &ATTRIBUTE_BREATH, true},
      {7, &ATTRIBUTE_BREATH, false},
      {8, &ATTRIBUTE_SPECIAL_SYMBOL_FALSETTO, true},
      {9, &ATTRIBUTE_SPECIAL_SYMBOL_FALSETTO, false},
      {61, &ATTRIBUTE_SPECIAL_SYMBOL_BREATHY, true},
      {62, &ATTRIBUTE_SPECIAL_SYMBOL_BREATHY, false},
      {63, &ATTRIBUTE_SPECIAL_SYMBOL_EDGE_VOICE, true},
      {64, &ATTRIBUTE_SPECIAL_SYMBOL_EDGE_VOICE, false},
      {65, &ATTRIBUTE_SPECIAL_SYMBOL_EXHALE, true},
      {66, &ATTRIBUTE_SPECIAL_SYMBOL_EXHALE, false},
      {67, &ATTRIBUTE_SPECIAL_SYMBOL_HEAD_FALL, true},
      {68, &ATTRIBUTE_SPECIAL_SYMBOL_HEAD_FALL, false},
      {69, &ATTRIBUTE_SPECIAL_SYMBOL_PITCH_FLIP_UP, true},
      {70, &ATTRIBUTE_SPECIAL_SYMBOL_PITCH_FLIP_UP, false},
      {71, &ATTRIBUTE_SPECIAL_SYMBOL_RASPY, true},
      {72, &ATTRIBUTE_SPECIAL_SYMBOL_RASPY, false},
      {73, &ATTRIBUTE_SPECIAL_SYMBOL_ROLLED_RS, true},
      {74, &ATTRIBUTE_SPECIAL_SYMBOL_ROLLED_RS, false},
      {75, &ATTRIBUTE_SPECIAL_SYMBOL_SHAKEY, true},
      {76, &ATTRIBUTE_SPECIAL_SYMBOL_SHAKEY, false},
      {77, &ATTRIBUTE_SPECIAL_SYMBOL_SOFT, true},
      {78, &ATTRIBUTE_SPECIAL_SYMBOL_SOFT, false},
      {79, &ATTRIBUTE_SPECIAL_SYMBOL_STRAINED, true},
      {80, &ATTRIBUTE_SPECIAL_SYMBOL_STRAINED, false},
      {81, &ATTRIBUTE_SPECIAL_SYMBOL_TAIL_FALL, true},
      {82, &ATTRIBUTE_SPECIAL_SYMBOL_TAIL_FALL, false},
      {83, &ATTRIBUTE_SPECIAL_SYMBOL_WEARY, true},
      {84, &ATTRIBUTE_SPECIAL_SYMBOL_WEARY, false},
      {85, &ATTRIBUTE_SPECIAL_SYMBOL_WHISPER, true},
      {86, &ATTRIBUTE_SPECIAL_SYMBOL_WHISPER, false},
  };
  return commands;
}

// These ids must stay clear of the ones in AttributeCommands(), because that table is searched
// first and a shared id would never reach the switch.
constexpr int kSetSlurCommand = 1;
constexpr int kQuantizeCommand = 11;
constexpr int kUnsetSlurCommand = 52;
constexpr int kSelectFirstCommand = 57;
constexpr int kSelectLastCommand = 58;
constexpr int kSelectBeforeCommand = 59;
constexpr int kSelectAfterCommand = 60;
constexpr int kEnterPhonemeEditCommand = 88;

}  // namespace

// Appends to both vectors without clearing them, so callers pass empty ones. Entry i of one
// belongs to entry i of the other. Indices outside the track are skipped, and the result is false
// if none is left or if the selection's indices and labels have different lengths.
bool NoteLabelSequence::SelectedCopies(std::vector<int>& indices, std::vector<juce::ValueTree>& copies) const {
  if (selected_notes_ == nullptr || selected_notes_->indices_.size() != selected_notes_->labels_.size()) return false;
  for (std::int64_t selected : selected_notes_->indices_) {
    const int index = static_cast<int>(selected);
    if (index < 0 || index >= score_.note_track_.events_.getNumChildren()) continue;
    indices.push_back(index);
    copies.push_back(score_.note_track_.CreateCopyOfEvent(index));
  }
  return !indices.empty();
}

// Drops the old selection first, so the given notes are added to an empty one. An empty list
// therefore just clears the selection.
void NoteLabelSequence::SelectOnly(const std::vector<int>& indices) {
  selected_notes_.reset();
  for (int index : indices) SetNoteSelected(index, true, juce::Time::getCurrentTime());
  repaint();
}

void NoteLabelSequence::applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo& info) {
  if (!isEnabled()) return;
  const int id = info.commandID;
  for (const AttributeCommand& command : AttributeCommands()) {
    if (command.id == id) {
      UpdateAttribute(*command.attribute, command.on);
      return;
    }
  }
  // Taken from the labels rather than the score, since the cases below use it to bound access to
  // the label vectors.
  const int count = static_cast<int>(note_labels_.size());
  switch (id) {
    case kSetSlurCommand: SetSlur(); break;
    case kUnsetSlurCommand: UnsetSlur(); break;
    case kQuantizeCommand: QuantizeNote(); break;
    case kSelectFirstCommand:
    case kSelectLastCommand:
    case kSelectBeforeCommand:
    case kSelectAfterCommand: {
      if (count == 0) break;
      // JUCE delivers this message asynchronously, so listeners hear of it after the selection
      // below has been made.
      sendChangeMessage();
      const bool towardsStart = id == kSelectFirstCommand || id == kSelectBeforeCommand;
      const int edge = towardsStart ? 0 : count - 1;
      const bool extend = (id == kSelectBeforeCommand || id == kSelectAfterCommand) && selected_notes_ != nullptr &&
                          !selected_notes_->empty();
      if (!extend) {
        SelectOnly({edge});
      } else {
        // Walks inwards from the end of the song and stops at the first label already selected.
        // With six notes and only note 3 selected, kSelectBeforeCommand adds 0, 1 and 2, and
        // kSelectAfterCommand adds 5 and 4.
        for (int i = edge; i >= 0 && i < count && !note_labels_[static_cast<size_t>(i)]->selected_;
             i += towardsStart ? 1 : -1)
          SetNoteSelected(i, true, juce::Time::getCurrentTime());
      }
      note_labels_[static_cast<size_t>(edge)]->grabKeyboardFocus();
      break;
    }
    case kEnterPhonemeEditCommand: {
      if (selected_notes_ == nullptr || selected_notes_->empty()) break;
      // Read before the selection is reset, which discards the indices. The selection may be in
      // any order, hence the search for the minimum.
      const int lowest = static_cast<int>(
          *std::min_element(selected_notes_->indices_.begin(), selected_notes_->indices_.end()));
      selected_notes_.reset();
      sendChangeMessage();
      // Indexes phoneme_labels_ with a bound taken from note_labels_, so the two vectors must stay
      // parallel.
      if (lowest >= 0 && lowest < count) AttachPhonemeEditor(phoneme_labels_[static_cast<size_t>(lowest)].get());
      break;
    }
    default: break;
  }
}

// The copies are detached from the song, so they are changed without an undo manager; the song
// itself is changed through singer_.
void NoteLabelSequence::UpdateAttribute(const juce::Identifier& attribute, bool on) {
  std::vector<int> indices;
  std::vector<juce::ValueTree> copies;
  if (!SelectedCopies(indices, copies)) return;
  for (juce::ValueTree& copy : copies) {
    if (on)
      copy.setProperty(attribute, true, nullptr);
    else
      copy.removeProperty(attribute, nullptr);
  }
  singer_.ChangeNotes(indices, copies);
  notes_to_reselect_ = copies;
}

// Clears old slur marks on the selected notes, then marks the first and last by index. If one note
// is selected, front and back are the same copy, which ends up with both marks.
void NoteLabelSequence::SetSlur() {
  std::vector<int> indices;
  std::vector<juce::ValueTree> copies;
  if (!SelectedCopies(indices, copies)) return;
  std::vector<size_t> order(indices.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorts positions rather than the indices themselves, so that indices and copies stay paired.
  // Selection order 5, 2, 3 gives positions 1, 2, 0 and thus notes 2, 3, 5: the slur starts on 2
  // and stops on 5.
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return indices[a] < indices[b]; });
  std::vector<int> sortedIndices;
  std::vector<juce::ValueTree> sortedCopies;
  for (size_t i : order) {
    sortedIndices.push_back(indices[i]);
    copies[i].removeProperty(ATTRIBUTE_SLUR_START, nullptr);
    copies[i].removeProperty(ATTRIBUTE_SLUR_STOP, nullptr);
    sortedCopies.push_back(copies[i]);
  }
  sortedCopies.front().setProperty(ATTRIBUTE_SLUR_START, true, nullptr);
  sortedCopies.back().setProperty(ATTRIBUTE_SLUR_STOP, true, nullptr);
  singer_.ChangeNotes(sortedIndices, sortedCopies);
  notes_to_reselect_ = sortedCopies;
}

// Clears both marks on the selected notes only; marks on notes outside the selection are not
// touched here.
void NoteLabelSequence::UnsetSlur() {
  std::vector<int> indices;
  std::vector<juce::ValueTree> copies;
  if (!SelectedCopies(indices, copies)) return;
  for (juce::ValueTree& copy : copies) {
    copy.removeProperty(ATTRIBUTE_SLUR_START, nullptr);
    copy.removeProperty(ATTRIBUTE_SLUR_STOP, nullptr);
  }
  singer_.ChangeNotes(indices, copies);
  notes_to_reselect_ = copies;
}

void NoteLabelSequence::SetSlur(int index, bool start) {
  if (index < 0 || index >= score_.note_track_.events_.getNumChildren()) return;
  juce::ValueTree copy = score_.note_track_.CreateCopyOfEvent(index);
  const juce::Identifier& attribute = start ? ATTRIBUTE_SLUR_START : ATTRIBUTE_SLUR_STOP;
  if (copy.hasProperty(attribute))
    copy.removeProperty(attribute, nullptr);
  else
    copy.setProperty(attribute, true, nullptr);
  // The toggled note need not be selected, so the present selection is stored for the rebuild
  // instead of the edited copy. Clearing first keeps notes left from an earlier edit out of it.
  notes_to_reselect_.clear();
  if (selected_notes_ != nullptr)
    for (const NoteLabel* label : selected_notes_->labels_) notes_to_reselect_.push_back(label->note_);
  singer_.ChangeNotes({index}, {copy});
}

void NoteLabelSequence::QuantizeNote() {
  if (selected_notes_ == nullptr || selected_notes_->empty() ||
      selected_notes_->indices_.size() != selected_notes_->labels_.size())
    return;
  const int length = control_panel_status_.quantization_.ticks;
  // With no grid the unit is one tick, which avoids a division by zero and leaves whole tick
  // values as they are.
  const double unit = length == 0 ? 1.0 : static_cast<double>(length);
  std::vector<int> order;
  for (std::int64_t index : selected_notes_->indices_) order.push_back(static_cast<int>(index));
  // Ascending order is needed by the offset below: a removal shifts only the notes after it, so
  // positions already stored in indices stay right.
  std::sort(order.begin(), order.end());
  std::vector<juce::ValueTree> kept;
  singer_.EditNoteTrack("Quantize Notes", "Failed to quantize notes", [&](NoteTrack& track, juce::UndoManager* um) {
    bool all = true;
    int offset = 0;
    std::vector<int> indices;
    std::vector<juce::ValueTree> copies;
    for (int index : order) {
      // The offset counts removals so far. If notes 2, 3 and 4 are selected and 2 is removed, the
      // old 3 is now found at 2 and the old 4 at 3.
      const int at = index + offset;
      if (at < 0 || at >= track.events_.getNumChildren()) continue;
      juce::ValueTree copy = track.CreateCopyOfEvent(at);
      const double clock = static_cast<int>(copy[ATTRIBUTE_CLOCK]);
      const double end = clock + static_cast<int>(copy[ATTRIBUTE_DURATION]);
      // Start and end are rounded separately, so the length can change. On a grid of 120, a note
      // from 490 to 620 becomes 480 to 600, while one from 470 to 520 has both ends at 480 and is
      // removed.
      const int s = static_cast<int>(std::round(clock / unit) * unit);
      const int e = static_cast<int>(std::round(end / unit) * unit);
      if (s == e) {
        // The call stands before && so that it still runs after an earlier failure; the other way
        // round, short-circuiting would skip it.
        all = track.RemoveEvent(at, um) && all;
        --offset;
        continue;
      }
      copy.setProperty(ATTRIBUTE_CLOCK, s, nullptr);
      copy.setProperty(ATTRIBUTE_DURATION, e - s, nullptr);
      indices.push_back(at);
      copies.push_back(copy);
    }
    if (!indices.empty()) all = track.ChangeEvents(indices, copies, um) && all;
    kept = copies;
    return all;
  });
  notes_to_reselect_ = kept;
}

// The snapped pointer tick m picks the case. For a note from 480 to 960, m = 720 splits it into
// two of 240 ticks, m = 960 or more joins it with the next note, and m = 480 or less with the
// previous one. Without a neighbour on that side nothing happens.
void NoteLabelSequence::SplitOrJoinNote(const juce::MouseEvent& e) {
  const int j = NoteIndexOf(e.eventComponent);
  const int count = score_.note_track_.events_.getNumChildren();
  if (j < 0 || j >= count) return;
  const juce::ValueTree note = score_.note_track_.CreateCopyOfEvent(j);
  const int m = static_cast<int>(GetScoreBasedPosition(e.getEventRelativeTo(this).position, true).x);
  const int c = note[ATTRIBUTE_CLOCK];
  const int d = note[ATTRIBUTE_DURATION];
  if (c < m && m < c + d) {
    juce::ValueTree first = note.createCopy();
    first.setProperty(ATTRIBUTE_DURATION, m - c, nullptr);
    juce::ValueTree second = note.createCopy();
    second.setProperty(ATTRIBUTE_CLOCK, m, nullptr);
    second.setProperty(ATTRIBUTE_DURATION, c + d - m, nullptr);
    // The second part does not repeat the lyric but gets a fixed sign chosen by the voice's
    // language. Its analysed phonemes belonged to the old lyric, so they are dropped as well.
    second.setProperty(ATTRIBUTE_LYRIC,
                       singer_.GetVoiceLanguageID() == SingerConstants::JAPANESE
                           ? juce::String(juce::CharPointer_UTF8("\xe3\x83\xbc"))
                           : juce::String("-"),
                       nullptr);
    second.removeProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, nullptr);
    singer_.EditNoteTrack("Split Note", "Failed to split note", [&](NoteTrack& track, juce::UndoManager* um) {
      // Index j is valid only until the parts are inserted, so the original goes first.
      bool all = track.RemoveEvent(j, um);
      for (const juce::ValueTree& part : {first, second}) {
        if (track.IsValidEvent(part))
          ChangeOrInsertNote(track.events_, part, nullptr, {}, um);
        else
          all = false;
      }
      return all;
    });
    notes_to_reselect_ = {first, second};
    return;
  }
  const auto join = [&](int left, int right, const juce::ValueTree& joined) {
    singer_.JoinNote({left, right}, joined);
    notes_to_reselect_ = {joined};
  };
  if (m >= c + d && j + 1 < count) {
    const juce::ValueTree next = score_.note_track_.events_.getChild(j + 1);
    juce::ValueTree joined = note.createCopy();
    // Reaches to the end of the next note, so a gap between the two is filled: 480 to 960 joined
    // with 1080 to 1320 lasts 840 ticks. Other attributes come from the pressed note, and the
    // lyrics are joined in time order.
    joined.setProperty(ATTRIBUTE_DURATION,
                       static_cast<int>(next[ATTRIBUTE_CLOCK]) + static_cast<int>(next[ATTRIBUTE_DURATION]) - c, nullptr);
    joined.setProperty(ATTRIBUTE_LYRIC, note[ATTRIBUTE_LYRIC].toString() + next[ATTRIBUTE_LYRIC].toString(), nullptr);
    joined.removeProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, nullptr);
    join(j, j + 1, joined);
  } else if (m <= c && j > 0) {
    const juce::ValueTree previous = score_.note_track_.events_.getChild(j - 1);
    const int start = previous[ATTRIBUTE_CLOCK];
    juce::ValueTree joined = note.createCopy();
    joined.setProperty(ATTRIBUTE_CLOCK, start, nullptr);
    joined.setProperty(ATTRIBUTE_DURATION, c + d - start, nullptr);
    joined.setProperty(ATTRIBUTE_LYRIC, previous[ATTRIBUTE_LYRIC].toString() + note[ATTRIBUTE_LYRIC].toString(),
                       nullptr);
    joined.removeProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, nullptr);
    join(j - 1, j, joined);
  }
}

// Limits are checked for the whole selection before any delta is set, so a refused move leaves the
// selection's delta and the view as they were.
void NoteLabelSequence::MoveNote(MoveDirection direction) {
  if (!editable_ || selected_notes_ == nullptr || selected_notes_->empty()) return;
  std::vector<int> selected;
  for (std::int64_t index : selected_notes_->indices_) selected.push_back(static_cast<int>(index));
  std::sort(selected.begin(), selected.end());
  const juce::ValueTree& notes = score_.note_track_.events_;
  const int count = notes.getNumChildren();
  // The two start at opposite ends of the allowed range, so that notes within it replace them.
  int highest = 4;
  int lowest = 103;
  for (int index : selected) {
    if (index < 0 || index >= count) continue;
    highest = std::max(highest, PitchIndexOf(notes.getChild(index)));
    lowest = std::min(lowest, PitchIndexOf(notes.getChild(index)));
  }
  const double lo = main_panel_status_.vertical_view_lo_;
  const double hi = main_panel_status_.vertical_view_hi_;
  // An empty std::function throws when called, so scrolling is skipped until the main panel has
  // set the callback.
  const auto scroll = [this](int ticks, double vertical) {
    if (move_display_area_) move_display_area_(ticks, vertical);
  };
  if (direction == kMoveUp || direction == kMoveUpOctave) {
    const int k = direction == kMoveUp ? 1 : 12;
    if (highest + k > kHighestMovablePitch) return;
    selected_notes_->UpdateDelta(0, k);
    // Higher pitches give smaller view values. With a top pitch of 60 and k = 1 the edge is 0.5 -
    // 47 / 100 = 0.03; if the view begins at 0.10, it scrolls by -0.07.
    const double edge = 0.5 - (selected_notes_->GetMaxPitch() + k - 14) / 100.0;
    if (lo > edge) scroll(0, edge - lo);
  } else if (direction == kMoveDown || direction == kMoveDownOctave) {
    const int k = direction == kMoveDown ? -1 : -12;
    if (lowest + k < kLowestMovablePitch) return;
    selected_notes_->UpdateDelta(0, k);
    const double edge = 0.5 - (selected_notes_->GetMinPitch() + k - 16) / 100.0;
    if (hi < edge) scroll(0, edge - hi);
  } else {
    const int length = control_panel_status_.quantization_.ticks;
    const int unit = length == 0 ? 1 : length;
    const int dx = direction == kMoveLeft ? -unit : unit;
    const auto isSelected = [&](int index) { return std::binary_search(selected.begin(), selected.end(), index); };
    // Widened to 64 bits so that adding a duration or a grid step to a large clock cannot
    // overflow.
    const auto clockOf = [&](int index) { return static_cast<std::int64_t>(static_cast<int>(notes.getChild(index)[ATTRIBUTE_CLOCK])); };
    const auto endOf = [&](int index) { return clockOf(index) + static_cast<int>(notes.getChild(index)[ATTRIBUTE_DURATION]); };
    for (int index : selected) {
      if (index < 0 || index >= count) continue;
      // Only unselected neighbours block, since selected ones move along. On a grid of 120, a note
      // ending at 960 cannot move right if the next starts at 1000, but can if it starts at 1080,
      // as touching is allowed.
      if (dx > 0 && index + 1 < count && !isSelected(index + 1) && endOf(index) + dx > clockOf(index + 1)) return;
      if (dx < 0 && index == 0 && clockOf(0) + dx < MeasureClock()) return;
      if (dx < 0 && index > 0 && !isSelected(index - 1) && clockOf(index) + dx < endOf(index - 1)) return;
    }
    selected_notes_->drag_kind_ = 0;
    selected_notes_->delta_ = {dx, 0};
    if (dx < 0 && main_panel_status_.display_start_ >= selected_notes_->GetMinClock() - unit) scroll(-unit, 0.0);
    if (dx > 0 && static_cast<std::int64_t>(selected_notes_->GetMaxClock()) + unit >= main_panel_status_.display_end_)
      scroll(unit, 0.0);
  }
  ChangeNotes(false);
}

void NoteLabelSequence::SelectMultipleNotes(bool right) {
  if (selected_notes_ == nullptr || selected_notes_->empty()) return;
  std::vector<int> selected;
  for (std::int64_t index : selected_notes_->indices_) selected.push_back(static_cast<int>(index));
  std::sort(selected.begin(), selected.end());
  // The anchor is the end that stays put. From note 4 alone, right adds 5, left takes 5 back, and
  // another left adds 3.
  if (selected_notes_->anchor_ < 0) selected_notes_->anchor_ = right ? selected.front() : selected.back();
  const int anchor = selected_notes_->anchor_;
  // Labels and indices are parallel, so both lose the entry at the same position; otherwise
  // SelectedCopies and QuantizeNote would refuse the selection.
  const auto remove = [this](int index) {
    auto& indices = selected_notes_->indices_;
    auto& labels = selected_notes_->labels_;
    const auto found = std::find(indices.begin(), indices.end(), index);
    if (found == indices.end()) return;
    const auto at = found - indices.begin();
    labels[static_cast<size_t>(at)]->selected_ = false;
    labels[static_cast<size_t>(at)]->repaint();
    labels.erase(labels.begin() + at);
    indices.erase(found);
    selected_notes_->SendChanges();
  };
  const auto add = [this](int index) {
    NoteLabel* label = LabelAt(index);
    if (label == nullptr) return;
    selected_notes_->Add(index, label, juce::Time::getCurrentTime(), false);
    ScrollToLabel(*label);
  };
  if (right) {
    if (anchor == selected.front()) {
      // Past the last note LabelAt returns null and add does nothing, so no upper bound is checked
      // here.
      add(selected.back() + 1);
    } else {
      remove(selected.front());
      // The vector was filled before the removal, so its second entry is the new first note of the
      // selection.
      if (selected.size() > 1 && LabelAt(selected[1]) != nullptr) ScrollToLabel(*LabelAt(selected[1]));
    }
  } else {
    if (anchor == selected.back()) {
      if (selected.front() > 0) add(selected.front() - 1);
    } else {
      remove(selected.back());
      if (selected.size() > 1 && LabelAt(selected[selected.size() - 2]) != nullptr)
        ScrollToLabel(*LabelAt(selected[selected.size() - 2]));
    }
  }
  repaint();
}

void NoteLabelSequence::PianoKeyDown(int noteNumber) {
  // The sound type doubles as the MIDI channel. Type 1 plays at full velocity; others take the
  // preview velocity for the tick at the play position.
  if (piano_key_sound_type_ == 1) {
    keyboard_state_.noteOn(1, noteNumber, 1.0f);
    return;
  }
  keyboard_state_.noteOn(piano_key_sound_type_, noteNumber,
                         PreviewVelocity(score_.tempo_track_->SecondsToTicks(play_position_seconds_)));
}

// In JUCE, channel 0 here means all channels, so the key is released whichever sound type started
// it, along with other notes sounding on this state.
void NoteLabelSequence::PianoKeyUp() { keyboard_state_.allNotesOff(0); }

void NoteLabelSequence::PianoKeyDoubleClicked(int noteNumber) {
  // Turns a MIDI note number into a pitch index: key 60 looks for index 48, and keys below 12 are
  // clamped to 0. If no note matches, the selection stays as it is.
  const int pitch = std::max(0, noteNumber - 12);
  std::vector<int> matching;
  for (size_t i = 0; i < note_labels_.size(); ++i)
    if (note_labels_[i]->note_.isValid() && PitchIndexOf(note_labels_[i]->note_) == pitch)
      matching.push_back(static_cast<int>(i));
  if (!matching.empty()) SelectOnly(matching);
}
