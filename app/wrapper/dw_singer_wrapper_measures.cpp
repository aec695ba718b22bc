/*
 * Inserts empty measures into the song and turns symbols in lyrics into flags on their notes. An
 * insertion finds the start of the measure, checks that the song has room, then shifts notes and
 * marks inside PerformAroundScoreChange() and opens a matching gap in the frame curves. All of it
 * joins one undo transaction, so a single undo takes it back.
 */
#include <climits>
#include <cmath>
#include <cstdint>

#include "app/document/common_utilities.h"
#include "app/document/singer_tags.h"
#include "app/document/song_limits.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "app/wrapper/parameter_change_actions.h"

namespace {

// Clocks per curve point: clock 3840 falls on point 384.
constexpr int COARSE_TICK = 10;

// Moves every event at or after `from` by `length`, in place; a mark at clock 0 stays the track's first mark.
void MoveEventsFrom(EventTrack& track, int from, int length, bool keepClockZero, juce::UndoManager* um) {
  // A ValueTree is a handle to shared data, so setting a property on the loop variable edits the
  // track's own event. Shifting all later events by the same length keeps their order.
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
    juce::ValueTree mark = track.CreateCopyOfEvent(i);
    const int clock = ClockOf(mark);
    if (clock < from || clock == 0) continue;
    // The mark is a detached copy, so no undo is recorded here; ChangeEvents() gets the undo
    // manager.
    mark.setProperty(ATTRIBUTE_CLOCK, clock + length, nullptr);
    indices.push_back(i);
    marks.push_back(mark);
  }
  if (!indices.empty()) track.ChangeEvents(indices, marks, um);
}

}  // namespace

bool DWSingerWrapper::InsertMeasures(int clock, unsigned long count, bool keepTempo) {
  AddBreadcrumb(false, "InsertMeasures");
  const juce::String failure = "Failed to insert measure.";
  if (clock < 0) {
    AddBreadcrumb(true, failure);
    return false;
  }
  const TimeSignatureTrack& measures = *score_.time_signature_track_;
  // Rounds down to the start of the measure that holds the clock.
  const int insertAt = measures.GetMeasureClock(static_cast<int>(std::floor(measures.GetMeasureIndex(clock))));
  const int songEnd = (is_end_time_valid_ || UpdateEndTimeCache()) ? score_.tempo_track_->SecondsToTicks(end_time_) : 0;
  // At or past the song's end there is nothing to shift, which counts as success. An end time that
  // cannot be worked out gives 0 and ends here too.
  if (insertAt >= songEnd) return true;

  int beats = 4;
  int beatType = 4;
  measures.GetTimeSignature(clock, beats, beatType);
  // A whole note is 3840 clocks, so 3/4 gives 3 * 3840 / 4 = 2880.
  const std::int64_t measureLength = static_cast<std::int64_t>(beats) * 3840 / beatType;
  // An insertion that would push the song's last event past the latest clock of a song is refused whole.
  const std::int64_t room = MAX_SONG_CLOCK - std::max(score_.GetLastClock(), 0);
  // Dividing the room avoids a product that could overflow: with 10000 clocks left and measures of
  // 3840, two fit and a count of 3 is refused.
  if (measureLength > 0 && count > static_cast<std::uint64_t>(room / measureLength)) {
    AddBreadcrumb(true, failure);
    return false;
  }
  const int length = static_cast<int>(measureLength * static_cast<std::int64_t>(count));

  std::array<std::vector<double>, FRAME_PARAM_ATTRIBUTE_TABLE.size()> curves = frame_parameter_changes_;
  undo_manager_->beginNewTransaction(count > 1 ? "Insert Measures" : "Insert Measure");
  const bool moved = PerformAroundScoreChange(
      failure, true,
      [&] {
        const TrackChange marks(GetTrackListener(), TrackChange::MARKS);
        // Notes at clock 0 move as well when the insertion is at the start, while the marks there
        // stay.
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
    // A curve that ends before the gap has no points to shift and keeps its length.
    if (curve.size() >= gapStart) {
      curve.insert(curve.begin() + static_cast<std::ptrdiff_t>(gapStart), static_cast<size_t>(length / COARSE_TICK),
                   DW_DONT_OVERWRITE);
    }
    PerformAction(new FrameParameterChange(*this, FRAME_PARAM_ATTRIBUTE_TABLE[row].id, curve, 0), failure);
  }
  return true;
}

// For each flag the voice lists, the first of its symbols found in a lyric is taken out and the
// flag is set on the note. Later flags search the lyric already shortened. Notes with an empty
// lyric are left untouched.
void DWSingerWrapper::ConvertSpecialSymbols(juce::UndoManager* undo, bool) {
  const juce::ValueTree symbols = voice_information_.getChildWithName(TAG_SPECIAL_SYMBOL);
  for (juce::ValueTree note : score_.note_track_.events_) {
    juce::String lyric = note[ATTRIBUTE_LYRIC].toString();
    if (lyric.isEmpty()) continue;
    for (int p = 0; p < symbols.getNumProperties(); ++p) {
      const juce::Identifier flag = symbols.getPropertyName(p);
      const juce::Array<juce::var>* texts = symbols[flag].getArray();
      if (texts == nullptr) continue;
      for (const juce::var& text : *texts) {
        const juce::String symbol = text.toString();
        if (symbol.isEmpty() || !lyric.contains(symbol)) continue;
        lyric = lyric.removeCharacters(symbol);
        note.setProperty(ATTRIBUTE_LYRIC, lyric, undo);
        note.setProperty(flag, true, undo);
        break;
      }
    }
    juce::String removed;
    note.setProperty(ATTRIBUTE_LYRIC, CommonUtilities::RemoveSpecialCharactors(lyric, removed), undo);
  }
}
