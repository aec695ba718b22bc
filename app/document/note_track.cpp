/*
 * Keeps a song's notes in clock order and lets a new or moved note win over those it overlaps.
 * AddEvent and ChangeEvents validate first and then go through ChangeOrInsertNote, which shortens,
 * shifts or deletes neighbours and puts the note in its place. ChangeEvents also hands over the
 * notes still waiting for their own change, so that they are not cut at positions they are about
 * to leave. Unlike a mark track, a cleared note track stays empty.
 */
#include "app/document/note_track.h"

#include <algorithm>
#include <cstdint>

#include "app/document/singer_tags.h"
#include "app/document/song_limits.h"

namespace {

constexpr int MIN_NOTE_PROPERTIES = 6;
constexpr int64_t HIGHEST_NOTE_NUMBER = 127;

int64_t EndOf(const juce::ValueTree& note) {
  // Summed in 64 bits because a clock and a duration that each fit an int may not fit one
  // together.
  return static_cast<int64_t>(ClockOf(note)) + static_cast<int>(note[ATTRIBUTE_DURATION]);
}

bool IsAmong(const juce::ValueTree& note, const std::vector<juce::ValueTree>& notes) {
  // ValueTree's == asks whether both refer to the same node, so an equal copy does not count.
  return std::find(notes.begin(), notes.end(), note) != notes.end();
}

}  // namespace

void ChangeOrInsertNote(juce::ValueTree& list, const juce::ValueTree& note, juce::ValueTree* old,
                        const std::vector<juce::ValueTree>& pending, juce::UndoManager* um) {
  if (old != nullptr && (!old->isValid() || list.indexOf(*old) < 0)) return;
  if (old == nullptr && list.getNumChildren() == 0) {
    list.appendChild(note.createCopy(), um);
    return;
  }

  const int64_t clock = ClockOf(note);
  const int64_t end = EndOf(note);
  // Nothing ends after the new note's start, so it belongs at the end and no neighbour needs
  // trimming. Past this branch the last note ends after clock, which guarantees that the loop
  // finds a place.
  if (clock >= EndOf(list.getChild(list.getNumChildren() - 1))) {
    if (old == nullptr) {
      list.appendChild(note.createCopy(), um);
      return;
    }
    old->copyPropertiesFrom(note, um);
    const int at = list.indexOf(*old);
    if (at != list.getNumChildren() - 1) list.moveChild(at, list.getNumChildren() - 1, um);
    return;
  }

  bool placed = false;
  // The first note ending after clock marks the place; the notes behind it are then trimmed until
  // one begins after the new end. Inserting 240-720 into 0-480, 480-960, 960-1440 gives 0-240,
  // 240-720, 720-960, 960-1440.
  for (int t = 0; t < list.getNumChildren();) {
    juce::ValueTree other = list.getChild(t);
    const int64_t begin = ClockOf(other);
    const int64_t otherEnd = EndOf(other);
    if (otherEnd <= clock) {
      ++t;
      continue;
    }
    if (placed && end < begin) break;

    int at = t;
    bool removed = false;
    if (IsAmong(other, pending) || (old != nullptr && other == *old)) {
      // Left alone.
    } else if (begin >= clock && otherEnd <= end) {
      list.removeChild(t, um);
      removed = true;
    } else if (begin < clock) {
      // Ends where the new note begins; any part beyond the new note is lost.
      other.setProperty(ATTRIBUTE_DURATION, static_cast<int>(clock - begin), um);
      at = t + 1;
    } else if (begin < end && end < otherEnd) {
      other.setProperty(ATTRIBUTE_CLOCK, static_cast<int>(end), um);
      other.setProperty(ATTRIBUTE_DURATION, static_cast<int>(otherEnd - end), um);
    }

    if (placed) {
      t = removed ? t : t + 1;
      continue;
    }
    placed = true;
    if (old == nullptr) {
      list.addChild(note.createCopy(), at, um);
    } else {
      // The node itself is kept and only its properties change, so handles to the moved note stay
      // valid.
      old->copyPropertiesFrom(note, um);
      if (other != *old) {
        const int from = list.indexOf(*old);
        // moveChild takes the node out before putting it back, so a node coming from in front of
        // the target shifts the target down by one: from 1 to 4 becomes 3.
        at = from < at ? at - 1 : at;
        list.moveChild(from, at, um);
      } else {
        at = list.indexOf(*old);
      }
    }
    // Resumes behind the placed note, which therefore never trims itself.
    t = at + 1;
  }
}

NoteTrack::NoteTrack() : EventTrack(TAG_SCORE) {}

juce::ValueTree NoteTrack::CreateNote(int clock, int duration, const std::string& lyric, unsigned long noteNumber,
                                      unsigned long slur, unsigned long syllabic, bool accent, bool staccato,
                                      bool breath, bool doremi) {
  const int number = static_cast<int>(noteNumber);
  const int syllable = static_cast<int>(syllabic);
  juce::String text = juce::String::fromUTF8(lyric.data(), static_cast<int>(lyric.size()));
  if (syllable == 2 || syllable == 3) text = "-" + text;

  juce::ValueTree note(TAG_NOTE);
  note.setProperty(ATTRIBUTE_CLOCK, std::max(clock, 0), nullptr);
  note.setProperty(ATTRIBUTE_DURATION, std::max(duration, 0), nullptr);
  note.setProperty(ATTRIBUTE_PITCH_STEP, number % 12, nullptr);
  // Note number 61 is stored as step 1 and octave 5; IsValidEvent rebuilds it as 5 * 12 + 1.
  note.setProperty(ATTRIBUTE_PITCH_OCTAVE, number / 12, nullptr);
  note.setProperty(ATTRIBUTE_LYRIC, text, nullptr);
  note.setProperty(ATTRIBUTE_SYLLABIC, syllable, nullptr);
  // Flags are written only when set, so a missing property stands for false.
  if (accent) note.setProperty(ATTRIBUTE_ACCENT, true, nullptr);
  if (staccato) note.setProperty(ATTRIBUTE_STACCATO, true, nullptr);
  if (breath) note.setProperty(ATTRIBUTE_BREATH, true, nullptr);
  if (slur == 2) {
    note.setProperty(ATTRIBUTE_SLUR_STOP, true, nullptr);
  } else if (slur == 1) {
    note.setProperty(ATTRIBUTE_SLUR_START, true, nullptr);
  }
  if (doremi) note.setProperty(ATTRIBUTE_DOREMI, true, nullptr);
  return note;
}

bool NoteTrack::IsValidEvent(const juce::ValueTree& event) const {
  if (!event.isValid() || !event.hasType(TAG_NOTE) || event.getNumProperties() < MIN_NOTE_PROPERTIES) return false;
  for (const juce::Identifier& name :
       {ATTRIBUTE_CLOCK, ATTRIBUTE_DURATION, ATTRIBUTE_PITCH_STEP, ATTRIBUTE_PITCH_OCTAVE, ATTRIBUTE_SYLLABIC}) {
    if (!event[name].isInt()) return false;
  }
  if (!event[ATTRIBUTE_LYRIC].isString() || static_cast<int>(event[ATTRIBUTE_DURATION]) <= 0) return false;
  // A later end would push the notes after it past the clocks an int holds.
  if (EndOf(event) > MAX_SONG_CLOCK) return false;
  // The engine takes the note number unsigned: a negative one would reach it as a huge pitch.
  const int64_t number = static_cast<int64_t>(static_cast<int>(event[ATTRIBUTE_PITCH_OCTAVE])) * 12 +
                         static_cast<int>(event[ATTRIBUTE_PITCH_STEP]);
  return number >= 0 && number <= HIGHEST_NOTE_NUMBER;
}

juce::String NoteTrack::DescribeClockProblem(const juce::ValueTree& note) {
  const int clock = note[ATTRIBUTE_CLOCK];
  const int duration = note[ATTRIBUTE_DURATION];
  if (static_cast<std::int64_t>(clock) + duration <= MAX_SONG_CLOCK) return {};
  return "Note at clock " + juce::String(clock) + " lasting " + juce::String(duration) +
         " ends past the latest clock " + juce::String(MAX_SONG_CLOCK);
}

void NoteTrack::Clear(juce::UndoManager* um) {
  for (int i = events_.getNumChildren() - 1; i >= 0; --i) events_.removeChild(i, um);
}

// A single change is refused here; ChangeEvents does that work with one index and one event.
bool NoteTrack::ChangeEvent(int, const juce::ValueTree&, juce::UndoManager*) {
  MarkEdited();
  return false;
}

bool NoteTrack::ChangeEvents(const std::vector<int>& indices, const std::vector<juce::ValueTree>& events,
                             juce::UndoManager* um) {
  MarkEdited();
  if (indices.empty() || indices.size() != events.size() || HasRepeatedIndex(indices)) return false;
  const std::vector<size_t> order = OrderByIndexDescending(indices);
  // Holds nodes instead of indices, because placing one note can move or delete others and make
  // the indices stale. The loop below changes nothing, so an invalid entry refuses the whole call
  // with the notes intact.
  std::vector<juce::ValueTree> pending;
  for (size_t position : order) {
    if (!IsValidEvent(events[position]) || !IsIndexInRange(indices[position])) return false;
    pending.push_back(events_.getChild(indices[position]));
  }
  for (size_t position : order) {
    juce::ValueTree old = pending.front();
    ChangeOrInsertNote(events_, events[position], &old, pending, um);
    // A finished note loses its protection, so a later one in the same call may trim it where they
    // overlap. The front entry always matches the current position, as both follow the same order.
    pending.erase(pending.begin());
  }
  return true;
}

bool NoteTrack::AddEvent(const juce::ValueTree& event, juce::UndoManager* um) {
  MarkEdited();
  if (!IsValidEvent(event)) return false;
  ChangeOrInsertNote(events_, event, nullptr, {}, um);
  return true;
}

bool NoteTrack::RemoveEvent(int index, juce::UndoManager* um) {
  MarkEdited();
  return RemoveAt(index, um);
}
