/*
 * Transfers what the score loader has captured into the song as one undoable change. Tempo and
 * time signature marks are merged by MergeMarks, notes by MergeCapturedNotes, each only if the
 * loader recorded that kind. Both merges walk the captured and the song events side by side in
 * clock order, so both tracks must be sorted. A single refused event leaves a breadcrumb and the
 * transfer goes on.
 */
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "app/document/singer_tags.h"
#include "app/wrapper/singer.h"
#include "app/wrapper/singer_utilities.h"
#include "app/wrapper/snapshot_actions.h"

namespace {

// The end is exclusive: clock 480 with duration 480 ends at 960, and a note starting at 960
// touches it without overlapping.
int EndOf(const juce::ValueTree& note) {
  return static_cast<int>(note[ATTRIBUTE_CLOCK]) + static_cast<int>(note[ATTRIBUTE_DURATION]);
}

// Marks of `captured` replace those of `target` from the first captured mark to the last; target marks between
// two captured marks go, those after the last stay. A mark without an int Clock is removed.
void MergeMarks(const EventTrack& captured, EventTrack& target, juce::UndoManager* um,
                const std::function<void()>& refused) {
  int i = 0;
  int j = 0;
  const int count = captured.events_.getNumChildren();
  // Captured clocks 0 and 960 over target clocks 0, 480 and 1920: 0 is placed, 480 is removed
  // because 960 is later, 960 is placed, and 1920 stays. The target's count is read anew each
  // round because the merge changes it.
  while (i < count && j < target.events_.getNumChildren()) {
    const juce::ValueTree mark = captured.events_.getChild(i);
    const juce::var& capturedClock = mark[ATTRIBUTE_CLOCK];
    const juce::var& songClock = target.events_.getChild(j)[ATTRIBUTE_CLOCK];
    if (!capturedClock.isInt() || !songClock.isInt() || static_cast<int>(capturedClock) > static_cast<int>(songClock)) {
      // After a removal the next mark slides into index j, so j stays. After a refusal j must
      // advance, or the same mark would be tried forever.
      if (!target.RemoveEvent(j, um)) {
        refused();
        ++j;
      }
      continue;
    }
    if (!target.AddEvent(mark, um)) refused();
    ++i;
    // Steps past the mark just placed, which is expected at index j whether it took the place of
    // one with the same clock or went in before a later one.
    ++j;
  }
  for (; i < count; ++i) {
    if (!target.AddEvent(captured.events_.getChild(i), um)) refused();
  }
}

}  // namespace

void Singer::UpdateScoreFromScoreLoader() {
  is_end_time_valid_ = false;
  if (!is_analyzer_valid_ || !voice_information_.isValid()) {
    SetError("Analyzer or voice is not valid.", true);
    return;
  }
  ScoreLoader& loader = score_loader_;
  // With neither kind recorded it leaves before a transaction is begun, so no empty undo step
  // arises.
  if (!loader.record_tempo_ && !loader.record_notes_) return;
  const juce::String kind = !loader.record_notes_  ? "tempo and time signature events"
                            : !loader.record_tempo_ ? "note events"
                                                    : "tempo, time signature, and note events";
  const juce::String failure = "Failed to scan " + kind;
  const auto refused = [&] { AddBreadcrumb(true, failure); };

  const TrackChange tracked(GetTrackListener());
  undo_manager_->beginNewTransaction("Transfer MIDI");
  PerformAroundScoreChange(failure, true, [&] {
    if (loader.record_tempo_) {
      MergeMarks(loader.tempo_track_, *score_.tempo_track_, undo_manager_, refused);
      MergeMarks(loader.time_signature_track_, *score_.time_signature_track_, undo_manager_, refused);
    }
    if (loader.record_notes_) MergeCapturedNotes();
    // Returns true even if single events were refused; those refusals are only logged.
    return true;
  });
}

void Singer::MergeCapturedNotes() {
  // Has to run before the captured notes are read, because the walk below compares their starts
  // and ends exactly with those of the song.
  score_loader_.QuantizeAndJoin();
  const juce::ValueTree& captured = score_loader_.note_track_.events_;
  if (captured.getNumChildren() == 0) return;
  const juce::ValueTree& song = score_.note_track_.events_;
  const int first = captured.getChild(0)[ATTRIBUTE_CLOCK];
  int k = 0;
  while (k < song.getNumChildren() && EndOf(song.getChild(k)) <= first) ++k;

  // The walk only collects its decisions. Changing the song meanwhile would shift the notes under
  // index k.
  std::vector<juce::ValueTree> removals;
  std::vector<std::pair<juce::ValueTree, juce::ValueTree>> changes;  // a song note and its repitched copy
  std::vector<juce::ValueTree> additions;
  for (const juce::ValueTree& note : captured) {
    const int start = note[ATTRIBUTE_CLOCK];
    const int end = EndOf(note);
    while (true) {
      if (k >= song.getNumChildren()) {
        additions.push_back(note);
        break;
      }
      const juce::ValueTree existing = song.getChild(k);
      const int existingStart = existing[ATTRIBUTE_CLOCK];
      if (EndOf(existing) <= start) {
        // A song note lying between two captured notes goes: with captured notes at 0-480 and
        // 1920-2400, a song note at 480-960 is kept back by the first and removed by the second.
        removals.push_back(existing);
        ++k;
        continue;
      }
      if (existingStart >= end) {
        additions.push_back(note);  // the next captured note meets the same song note
        break;
      }
      // With an identical span the song note survives and takes over just the pitch, so its other
      // properties are kept. An equal pitch needs no change at all.
      if (existingStart == start && EndOf(existing) == end) {
        if (existing[ATTRIBUTE_PITCH_OCTAVE] != note[ATTRIBUTE_PITCH_OCTAVE] ||
            existing[ATTRIBUTE_PITCH_STEP] != note[ATTRIBUTE_PITCH_STEP]) {
          juce::ValueTree copy = existing.createCopy();
          // The copy is not part of the song yet, so it is edited without the undo manager;
          // ChangeEvents records the step later.
          copy.setProperty(ATTRIBUTE_PITCH_OCTAVE, note[ATTRIBUTE_PITCH_OCTAVE], nullptr);
          copy.setProperty(ATTRIBUTE_PITCH_STEP, note[ATTRIBUTE_PITCH_STEP], nullptr);
          if (copy[ATTRIBUTE_DOREMI].isBool()) {
            int shift = 0;
            bool major = true;
            if (score_loader_.lyric_follows_key_) KeySyllableShift(*score_.key_track_, start, shift, major);
            // Step 2 in octave 4 with shift 0 gives 50, semitone 2, which is sung as re. A
            // negative sum is raised to 0 because it would wrap around in the unsigned argument.
            const int number = static_cast<int>(copy[ATTRIBUTE_PITCH_STEP]) +
                               12 * static_cast<int>(copy[ATTRIBUTE_PITCH_OCTAVE]) + shift;
            copy.setProperty(ATTRIBUTE_LYRIC,
                             SingerUtilities::GetMusicalScale(static_cast<std::uint64_t>(std::max(number, 0)), major,
                                                              voice_language_id_),
                             nullptr);
          }
          changes.emplace_back(existing, copy);
        }
      } else {
        // A partial overlap replaces the song note as a whole: song note 1000-1400 under captured
        // note 960-1440 is removed and the captured one added.
        removals.push_back(existing);
        additions.push_back(note);
      }
      ++k;
      break;
    }
  }

  NoteTrack& notes = score_.note_track_;
  for (const juce::ValueTree& note : removals) {
    // Each index is looked up just before use, since earlier removals have shifted it. Removals
    // come first so that the ticks they free are empty when notes are added.
    if (!notes.RemoveEvent(notes.events_.indexOf(note), undo_manager_)) AddBreadcrumb(true, "Failed to remove note");
  }
  for (const auto& [note, copy] : changes) {
    if (!notes.ChangeEvents({notes.events_.indexOf(note)}, {copy}, undo_manager_)) {
      AddBreadcrumb(true, "Failed to change note");
    }
  }
  for (const juce::ValueTree& note : additions) {
    if (!notes.AddEvent(note, undo_manager_)) AddBreadcrumb(true, "Failed to add note");
  }
}
