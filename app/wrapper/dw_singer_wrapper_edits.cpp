/*
 * Applies edits to a singer's score and parameter curves as undoable transactions. A score edit
 * typically creates a TrackEdit, drops the cached end time, begins a named transaction and hands a
 * lambda to PerformAroundScoreChange, inside which the tracks are changed through the shared undo
 * manager. Mark edits pass through EditMarks as well, which can re-derive solfège lyrics after a
 * key change. Curve and timing edits instead go to the undo manager as action objects. The lambdas
 * capture locals by reference, so they must run before the method that made them returns.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "app/document/common_utilities.h"
#include "app/document/singer_tags.h"
#include "app/document/song_limits.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "app/wrapper/parameter_change_actions.h"
#include "app/wrapper/score_loader.h"
#include "app/wrapper/singer_utilities.h"
#include "app/wrapper/edit_names.h"
#include "app/wrapper/snapshot_actions.h"

namespace {

// The first coarse tick of a curve edit; a negative start lies before the curve, where nothing is written.
std::uint64_t CoarseStart(int first) {
  // The test comes before the cast because a cast alone would turn -5 into the maximum minus 4,
  // whereas here each negative start gives the same value.
  return first < 0 ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(first);
}

// Adds each note through the track's check; a refused note is skipped with a breadcrumb.
template <typename Report>
void AddNotes(NoteTrack& track, const std::vector<juce::ValueTree>& notes, juce::UndoManager* um, Report report) {
  for (const juce::ValueTree& note : notes) {
    if (!track.AddEvent(note, um)) report();
  }
}

// Score clocks covered by one curve entry: clock 3840 falls on entry 384.
constexpr int COARSE_TICK = 10;

// Moves every event at or after `from` by `length`, in place; a mark at clock 0 stays the track's first mark.
void MoveEventsFrom(EventTrack& track, int from, int length, bool keepClockZero, juce::UndoManager* um) {
  // A ValueTree is a handle to shared data, so the loop's copy still changes the live event. With
  // from 3840 and length 3840, an event at 3840 goes to 7680 and one at 1920 stays; later events
  // all move by the same amount, so their order is kept.
  for (juce::ValueTree event : track.events_) {
    const int clock = ClockOf(event);
    if (clock < from || (keepClockZero && clock == 0)) continue;
    event.setProperty(ATTRIBUTE_CLOCK, clock + length, um);
  }
}

// The tempo marks move through the track's own edit, which keeps its time conversions consistent meanwhile.
void MoveTempoMarksFrom(TempoTrack& track, int from, int length, juce::UndoManager* um) {
  std::vector<int> indices;
  std::vector<juce::ValueTree> marks;
  for (int i = 0; i < track.events_.getNumChildren(); ++i) {
    // The new clock is set on a detached copy, hence no undo manager there; the live marks change
    // only in the single ChangeEvents call below, which receives the undo manager.
    juce::ValueTree mark = track.CreateCopyOfEvent(i);
    const int clock = ClockOf(mark);
    // The mark at clock 0 stays even when from is 0, so the song keeps a tempo at its start.
    if (clock < from || clock == 0) continue;
    mark.setProperty(ATTRIBUTE_CLOCK, clock + length, nullptr);
    indices.push_back(i);
    marks.push_back(mark);
  }
  if (!indices.empty()) track.ChangeEvents(indices, marks, um);
}

}  // namespace

// Maps a mark's type to the track that holds it, or null for other types, notes included, so
// callers must test the result. The dynamics track is a direct member of the score, hence the
// address; the other three are already pointers.
EventTrack* DWSingerWrapper::TrackOfMark(const juce::Identifier& type) {
  if (type == TAG_SOUND) return score_.tempo_track_;
  if (type == TAG_TIME) return score_.time_signature_track_;
  if (type == TAG_KEY) return score_.key_track_;
  if (type == TAG_DYNAMICS) return &score_.dynamics_track_;
  return nullptr;
}

bool DWSingerWrapper::ChangeElapsedTimeParameter(const std::vector<double>& values, size_t first) {
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  undo_manager_->beginNewTransaction("Change Timing");
  // The undo manager takes ownership of the action and deletes it if it is refused, so nothing
  // needs freeing on failure.
  const bool result = undo_manager_->perform(new DurationParameterChange(*this, values, first, true));
  if (!result) NoteRefusedEdit("Failed to change timing.");
  return result;
}

bool DWSingerWrapper::ChangeFrameParameterInCoarseTicks(size_t kind, const std::vector<double>& values, int first) {
  const juce::String name = GetCurveEditName(kind);
  // An empty name means the kind has no editable curve, and the call ends before a transaction is
  // begun.
  if (name.isEmpty()) return false;
  const TrackEdit tracked(*this);
  undo_manager_->beginNewTransaction("Change " + name);
  const bool result = undo_manager_->perform(new FrameParameterChange(*this, kind, values, CoarseStart(first)));
  if (!result) NoteRefusedEdit("Failed to change " + name + ".");
  return result;
}

bool DWSingerWrapper::ChangeFrameVibratoParameterInCoarseTicks(size_t kind1, const std::vector<double>& values1,
                                                               int first1, size_t kind2,
                                                               const std::vector<double>& values2, int first2) {
  const TrackEdit tracked(*this);
  undo_manager_->beginNewTransaction("Change Vibrato");
  // Both actions are tried even if the first is refused. The undo below reaches only the current
  // transaction, so when both are refused the user's previous edit is left alone.
  const bool firstAccepted =
      PerformAction(new FrameParameterChange(*this, kind1, values1, CoarseStart(first1)), "Failed to change vibrato.");
  const bool secondAccepted =
      PerformAction(new FrameParameterChange(*this, kind2, values2, CoarseStart(first2)), "Failed to change vibrato.");
  // Half a vibrato change is none: the accepted half is taken back too.
  if (!(firstAccepted && secondAccepted)) undo_manager_->undoCurrentTransactionOnly();
  return firstAccepted && secondAccepted;
}

void DWSingerWrapper::ChangeGlobalInterpolationRatio(const std::vector<double>& ratios) {
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  undo_manager_->beginNewTransaction("Change Emotion Parameters");
  const juce::String failure = "Failed to change global interpolaion ratio";
  PerformAroundScoreChange(failure, false,
                           [&] { return PerformAction(new GlobalInterpolationRatioChange(*this, ratios), failure); });
}

void DWSingerWrapper::ChangeGlobalParameter(DWGlobalParameterID id, double value) {
  // The range test must precede the name lookup, which indexes a table with the id.
  if (id < GLOBAL_TUNE || id > GLOBAL_HUSKINESS) return;
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  const juce::String name = global_param_text_list[id];
  undo_manager_->beginNewTransaction("Change " + name);
  // Without an available current value, the new value also serves as the old one, so the action
  // holds two equal values.
  const double old = IsGlobalParameterAvailable() ? GetGlobalParameter(id) : value;
  PerformAroundScoreChange("Failed to change " + name, false, [&] {
    return PerformAction(new GlobalParameterChange(*this, id, old, value), "Failed to change " + name);
  });
}

void DWSingerWrapper::ChangeVocoderLogF0Shift(double shift) {
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  undo_manager_->beginNewTransaction("Change Tuning Pitch");
  const juce::String failure = "Failed to change tuning pitch";
  PerformAroundScoreChange(failure, false, [&] {
    // The old shift is read when the lambda runs, just before the action is built.
    return PerformAction(new VocoderLogF0ShiftChange(*this, GetVocoderLogF0Shift(), shift), failure);
  });
}

void DWSingerWrapper::EditMarks(bool dynamicsOnly, bool rederive, const std::function<void()>& edit) {
  // This object lives until the method returns, so both the edit and the lyric update happen
  // within its lifetime. Dynamics edits pass a null listener.
  const TrackChange marks(dynamicsOnly ? nullptr : GetTrackListener(), TrackChange::MARKS);
  edit();
  // Must follow the edit, because the syllables are worked out from the key track as it stands
  // after the change.
  if (rederive) UpdateDoremiLyrics();
}

bool DWSingerWrapper::AddMark(const juce::ValueTree& mark, bool doremi) {
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  const juce::Identifier type = mark.getType();
  const juce::String failure = "Failed to add " + GetMusicalMarkName(type);
  undo_manager_->beginNewTransaction("Add " + GetMusicalMarkName(type));
  // A refused mark leaves a breadcrumb, yet the lambda still returns true; the result therefore
  // doesn't say whether the track took the mark.
  const bool result = PerformAroundScoreChange(failure, false, [&] {
    EditMarks(type == TAG_DYNAMICS, doremi && type == TAG_KEY, [&] {
      EventTrack* track = TrackOfMark(type);
      if (track != nullptr && !track->AddEvent(mark, undo_manager_)) AddBreadcrumb(true, failure);
    });
    return true;
  });
  return result;
}

bool DWSingerWrapper::AddMarks(const std::vector<juce::ValueTree>& marks, bool doremi) {
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  const juce::String failure = "Failed to add marks";
  undo_manager_->beginNewTransaction("Add Mark");
  // The first mark alone decides whether lyrics are re-derived: a list of a time signature
  // followed by a key leaves them as they are. Testing for an empty list first keeps front()
  // valid.
  const bool keyFirst = !marks.empty() && marks.front().hasType(TAG_KEY);
  const bool result = PerformAroundScoreChange(failure, false, [&] {
    EditMarks(false, doremi && keyFirst, [&] {
      for (const juce::ValueTree& mark : marks) {
        EventTrack* track = TrackOfMark(mark.getType());
        if (track != nullptr && !track->AddEvent(mark, undo_manager_)) AddBreadcrumb(true, failure);
      }
    });
    return true;
  });
  return result;
}

bool DWSingerWrapper::ChangeMark(int index, const juce::ValueTree& mark, bool doremi) {
  const juce::Identifier type = mark.getType();
  EventTrack* track = TrackOfMark(type);
  if (track == nullptr) {
    AddBreadcrumb(true, "Invalid input");
    return false;
  }
  // An identical mark counts as success and returns before the end time is dropped or a
  // transaction is begun.
  if (track->CreateCopyOfEvent(index).isEquivalentTo(mark)) return true;
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  const juce::String failure = "Failed to change " + GetMusicalMarkName(type);
  undo_manager_->beginNewTransaction("Change " + GetMusicalMarkName(type));
  PerformAroundScoreChange(failure, true, [&] {
    EditMarks(type == TAG_DYNAMICS, doremi && type == TAG_KEY, [&] {
      if (!track->ChangeEvent(index, mark, undo_manager_)) AddBreadcrumb(true, failure);
    });
    return true;
  });
  return true;
}

bool DWSingerWrapper::ChangeMarks(const std::vector<int>& indices, const std::vector<juce::ValueTree>& marks,
                                  bool doremi) {
  // Each index is paired with the mark at the same position, so the lists must be equally long.
  if (indices.empty() || indices.size() != marks.size()) return false;
  const juce::Identifier type = marks.front().getType();
  // One track, chosen from the first mark's type, receives the whole list, so mixed types are
  // turned away before anything changes.
  if (std::any_of(marks.begin(), marks.end(), [&](const juce::ValueTree& mark) { return !mark.hasType(type); })) {
    AddBreadcrumb(true, "More than one type of TAG is included.");
    return false;
  }
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  const juce::String failure = "Failed to change marks";
  undo_manager_->beginNewTransaction("Change Mark");
  PerformAroundScoreChange(failure, true, [&] {
    EditMarks(type == TAG_DYNAMICS, doremi && type == TAG_KEY, [&] {
      EventTrack* track = TrackOfMark(type);
      if (track != nullptr && !track->ChangeEvents(indices, marks, undo_manager_)) AddBreadcrumb(true, failure);
    });
    return true;
  });
  return true;
}

bool DWSingerWrapper::DeleteMark(int index, const juce::Identifier& type, bool doremi) {
  return DeleteMarks({index}, type, doremi);
}

bool DWSingerWrapper::DeleteMarks(const std::vector<int>& indices, const juce::Identifier& type, bool doremi) {
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  const juce::String failure = "Failed to delete " + GetMusicalMarkName(type);
  undo_manager_->beginNewTransaction("Delete " + GetMusicalMarkName(type));
  // Removal runs from the highest index down so the remaining indices stay valid. For 1 and 3,
  // removing 1 first would shift the event at 3 to 2, and the second removal would hit the wrong
  // one.
  const std::vector<int> order = DistinctIndicesDescending(indices);
  PerformAroundScoreChange(failure, true, [&] {
    EditMarks(type == TAG_DYNAMICS, doremi && type == TAG_KEY, [&] {
      EventTrack* track = TrackOfMark(type);
      if (track == nullptr) return;
      for (int index : order) {
        if (!track->RemoveEvent(index, undo_manager_)) AddBreadcrumb(true, failure);
      }
    });
    return true;
  });
  return true;
}

// Rewrites the lyric of each note that carries a boolean doremi property, whether true or false,
// from its pitch and the key at its clock. Other notes keep their lyrics.
void DWSingerWrapper::UpdateDoremiLyrics() {
  juce::ValueTree notes = score_.note_track_.events_;
  for (int i = 0; i < notes.getNumChildren(); ++i) {
    juce::ValueTree note = notes.getChild(i);
    if (!note[ATTRIBUTE_DOREMI].isBool()) continue;
    int degree = 0;
    bool major = true;
    // Supplies the key's shift and mode at this note's clock; the initial 0 and major stand if it
    // leaves them untouched.
    KeySyllableShift(*score_.key_track_, static_cast<int>(note[ATTRIBUTE_CLOCK]), degree, major);
    // Semitone number with the key shift added: shift 2, step 4 and octave 5 give 2 + 4 + 60 = 66.
    // A negative sum is raised to 0 below, since the unsigned cast would make it huge.
    const int number =
        degree + static_cast<int>(note[ATTRIBUTE_PITCH_STEP]) + 12 * static_cast<int>(note[ATTRIBUTE_PITCH_OCTAVE]);
    const juce::String syllable = SingerUtilities::GetMusicalScale(static_cast<std::uint64_t>(std::max(number, 0)),
                                                                   major, voice_language_id_);
    // An unchanged syllable adds nothing to the undo history and keeps the note's analyzed
    // phoneme.
    if (note[ATTRIBUTE_LYRIC].toString() == syllable) continue;
    note.setProperty(ATTRIBUTE_LYRIC, syllable, undo_manager_);
    // The stored phoneme belonged to the old lyric. It is removed without the undo manager, so
    // undoing the lyric change doesn't bring it back.
    note.removeProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, nullptr);
  }
}

// Takes effect only while none of the five tracks has been edited, so a tempo the user or a loaded
// edit has set is not replaced. The change bypasses the undo manager and can't be undone.
void DWSingerWrapper::SetInitialTempo(double tempo) {
  const EventTrack* const tracks[] = {score_.tempo_track_, score_.time_signature_track_, score_.key_track_,
                                      &score_.dynamics_track_, &score_.note_track_};
  for (const EventTrack* track : tracks) {
    if (track->IsEdited()) return;
  }
  juce::ValueTree first = score_.tempo_track_->CreateCopyOfEvent(0);
  if (!first.isValid()) return;
  first.setProperty(ATTRIBUTE_TEMPO, tempo, nullptr);
  // Marks the tempo track edited: the host's tempo is taken once per song.
  score_.tempo_track_->ChangeEvent(0, first, nullptr);
  score_.sendChangeMessage();
}

void DWSingerWrapper::ChangeNotes(const std::vector<int>& indices, const std::vector<juce::ValueTree>& notes) {
  if (indices.empty()) return;
  // Compares pairs up to the end of the shorter list and stops at the first difference; if none
  // differs, no transaction is begun.
  bool differs = false;
  for (size_t i = 0; i < indices.size() && i < notes.size() && !differs; ++i) {
    differs = !score_.note_track_.CreateCopyOfEvent(indices[i]).isEquivalentTo(notes[i]);
  }
  if (!differs) return;
  const juce::String failure = "Failed to change notes";
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  undo_manager_->beginNewTransaction("Change Note");
  PerformAroundScoreChange(failure, true, [&] {
    if (!score_.note_track_.ChangeEvents(indices, notes, undo_manager_)) AddBreadcrumb(true, failure);
    return true;
  });
}

void DWSingerWrapper::DeleteNote(int index) {
  const juce::String failure = "Failed to delete note";
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  undo_manager_->beginNewTransaction("Delete Note");
  PerformAroundScoreChange(failure, true, [&] {
    if (!score_.note_track_.RemoveEvent(index, undo_manager_)) AddBreadcrumb(true, failure);
    return true;
  });
}

void DWSingerWrapper::PasteNotes(const std::vector<juce::ValueTree>& notes) {
  const juce::String failure = "Failed to paste notes";
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  undo_manager_->beginNewTransaction("Paste Note");
  PerformAroundScoreChange(failure, true, [&] {
    AddNotes(score_.note_track_, notes, undo_manager_, [&] { AddBreadcrumb(true, failure); });
    return true;
  });
}

void DWSingerWrapper::JoinNote(const std::vector<int>& indices, const juce::ValueTree& note) {
  if (indices.empty()) return;
  const juce::String failure = "Failed to join note";
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  undo_manager_->beginNewTransaction("Join Note");
  PerformAroundScoreChange(failure, true, [&] {
    // The old notes go before the joined one is added, because an insertion could shift the
    // indices still to be removed.
    for (int index : DistinctIndicesDescending(indices)) {
      if (!score_.note_track_.RemoveEvent(index, undo_manager_)) AddBreadcrumb(true, failure);
    }
    AddNotes(score_.note_track_, {note}, undo_manager_, [&] { AddBreadcrumb(true, failure); });
    return true;
  });
}

// Runs a caller's edit of the note track as one named transaction. The callback must make its
// changes with the undo manager it is given, or undo won't cover them; returning false only leaves
// a breadcrumb.
void DWSingerWrapper::EditNoteTrack(const juce::String& name, const juce::String& failure,
                                    const std::function<bool(NoteTrack&, juce::UndoManager*)>& edit) {
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  undo_manager_->beginNewTransaction(name);
  PerformAroundScoreChange(failure, true, [&] {
    if (!edit(score_.note_track_, undo_manager_)) AddBreadcrumb(true, failure);
    return true;
  });
}

// Opens a gap of count measures at the start of the measure containing clock, shifting the score
// first and then the curves. Returns true without a change when that point is at or past the
// song's end.
bool DWSingerWrapper::InsertMeasures(int clock, unsigned long count, bool keepTempo) {
  AddBreadcrumb(false, "InsertMeasures");
  const juce::String failure = "Failed to insert measure.";
  if (clock < 0) {
    AddBreadcrumb(true, failure);
    return false;
  }
  const TimeSignatureTrack& measures = *score_.time_signature_track_;
  // Rounds down to a measure start: in 4/4 from the beginning, clock 5000 has index 1.3, so the
  // gap opens at 3840.
  const int insertAt = measures.GetMeasureClock(static_cast<int>(std::floor(measures.GetMeasureIndex(clock))));
  // Reuses the cached end time if valid, otherwise recomputes it. If that fails the end counts as
  // 0, and the call returns without inserting.
  const int songEnd = (is_end_time_valid_ || UpdateEndTimeCache()) ? score_.tempo_track_->SecondsToTicks(end_time_) : 0;
  if (insertAt >= songEnd) return true;

  int beats = 4;
  int beatType = 4;
  measures.GetTimeSignature(clock, beats, beatType);
  // A whole note is 3840 clocks, so 4/4 gives 3840, while 3/4 and 6/8 both give 2880.
  const std::int64_t measureLength = static_cast<std::int64_t>(beats) * 3840 / beatType;
  // An insertion that would push the song's last event past the latest clock of a song is refused whole.
  const std::int64_t room = MAX_SONG_CLOCK - std::max(score_.GetLastClock(), 0);
  // Dividing the room, instead of multiplying by count, keeps a huge count from overflowing the
  // test.
  if (measureLength > 0 && count > static_cast<std::uint64_t>(room / measureLength)) {
    AddBreadcrumb(true, failure);
    return false;
  }
  const int length = static_cast<int>(measureLength * static_cast<std::int64_t>(count));

  // Copied before the score changes, so the gap is spliced into the curves as they were, whatever
  // the move does to the member.
  std::array<std::vector<double>, FRAME_PARAM_ATTRIBUTE_TABLE.size()> curves = frame_parameter_changes_;
  undo_manager_->beginNewTransaction(count > 1 ? "Insert Measures" : "Insert Measure");
  const bool moved = PerformAroundScoreChange(
      failure, true,
      [&] {
        const TrackChange marks(GetTrackListener(), TrackChange::MARKS);
        // Notes at clock 0 move too when the gap opens there, unlike the marks, whose first entry
        // must stay at the start. With keepTempo, the tempo marks keep their clocks while the
        // music shifts beneath them.
        MoveEventsFrom(score_.note_track_, insertAt, length, false, undo_manager_);
        if (!keepTempo) MoveTempoMarksFrom(*score_.tempo_track_, insertAt, length, undo_manager_);
        MoveEventsFrom(*score_.time_signature_track_, insertAt, length, true, undo_manager_);
        MoveEventsFrom(*score_.key_track_, insertAt, length, true, undo_manager_);
        MoveEventsFrom(score_.dynamics_track_, insertAt, length, true, undo_manager_);
        return true;
      },
      1);
  if (!moved) return false;

  const size_t gapStart = static_cast<size_t>(insertAt / COARSE_TICK);
  for (size_t row = 0; row < curves.size(); ++row) {
    std::vector<double>& curve = curves[row];
    // A curve that ends before the gap needs no filler and is submitted as it was. For a gap at
    // 3840 of length 3840, 384 filler entries go in at entry 384, and the value at 400 moves to
    // 784.
    if (curve.size() >= gapStart) {
      curve.insert(curve.begin() + static_cast<std::ptrdiff_t>(gapStart), static_cast<size_t>(length / COARSE_TICK),
                   DW_DONT_OVERWRITE);
    }
    // Rewrites the row from entry 0. No new transaction is begun here, so the curves are meant to
    // be undone together with the moved score.
    PerformAction(new FrameParameterChange(*this, FRAME_PARAM_ATTRIBUTE_TABLE[row].id, curve, 0), failure);
  }
  return true;
}

// Moves special symbols out of the lyrics into flags on the notes. In the voice's symbol node,
// each property name is the flag to set and its value is an array of texts that trigger it.
void DWSingerWrapper::ConvertSpecialSymbols(juce::UndoManager* undo, bool) {
  const juce::ValueTree symbols = voice_information_.getChildWithName(TAG_SPECIAL_SYMBOL);
  for (juce::ValueTree note : score_.note_track_.events_) {
    juce::String lyric = note[ATTRIBUTE_LYRIC].toString();
    if (lyric.isEmpty()) continue;
    for (int p = 0; p < symbols.getNumProperties(); ++p) {
      const juce::Identifier flag = symbols.getPropertyName(p);
      const juce::Array<juce::var>* texts = symbols[flag].getArray();
      // A property that isn't an array yields null and is passed over.
      if (texts == nullptr) continue;
      for (const juce::var& text : *texts) {
        const juce::String symbol = text.toString();
        if (symbol.isEmpty() || !lyric.contains(symbol)) continue;
        // The shortened lyric is kept in the local variable, so later flags are matched against
        // what is left. The break ends only this flag's texts; one note can still collect several
        // flags.
        lyric = lyric.removeCharacters(symbol);
        note.setProperty(ATTRIBUTE_LYRIC, lyric, undo);
        note.setProperty(flag, true, undo);
        break;
      }
    }
    juce::String removed;
    // Runs for each note with a lyric, even if no symbol matched; the characters reported as
    // removed are not used.
    note.setProperty(ATTRIBUTE_LYRIC, CommonUtilities::RemoveSpecialCharactors(lyric, removed), undo);
  }
}
