/*
 * Turns a stream of MIDI events into song notes, tempo marks and time signatures on scratch
 * tracks, leaving the bound score unchanged. Initialize must come first in a capture, as it
 * empties those tracks; CaptureBlock then seeds the marks from the score and records changes,
 * while a NoteOn and its matching NoteOff yield one note. A single note can be open at a time, so
 * the result is one melodic line. QuantizeAndJoin belongs after the last note, because it rewrites
 * the whole list in place.
 */
#include "app/wrapper/score_loader.h"

#include <algorithm>
#include <cmath>

#include "app/document/singer_tags.h"
#include "app/wrapper/singer_utilities.h"

namespace {

// MIDI numbers run 12 above the song's: MIDI 60 is octave 4, step 0.
constexpr int MIDI_TO_SONG = 12;
// With the bounds 16 and 115, song pitches run from 4 to 103, so adding a key shift cannot give a
// negative number before the unsigned cast in NoteOff.
constexpr int LOWEST_MIDI_NOTE = 16;
constexpr int HIGHEST_MIDI_NOTE = 115;
// Host beat types beyond this are no notation: a whole note of 960 × 4 ticks no longer splits into them.
constexpr int HIGHEST_BEAT_TYPE = 64;
// A captured tempo this close to the one in force is the same tempo.
constexpr double TEMPO_TOLERANCE = 0.001;

// Copies into `target` the marks of `source` in force at `tick` and before, in Clock order.
void CopyMarksUpTo(const EventTrack& source, EventTrack& target, int tick) {
  for (const juce::ValueTree& mark : source.events_) {
    // Stopping at the first later mark is right only while `source` is sorted by Clock.
    if (ClockOf(mark) > tick) break;
    target.AddEvent(mark, nullptr);
  }
}

}  // namespace

void KeySyllableShift(const KeyTrack& keys, int clock, int& shift, bool& major) {
  int index = -1;
  keys.GetEvent(clock, index);
  int keyClock = 0;
  unsigned long mode = 0;
  int fifths = 0;
  keys.GetKeySignature(index, keyClock, mode, fifths);
  // Moves the tonic onto a multiple of 12. G major has one fifth, so the shift is 5 and G (7)
  // becomes 12; A minor has none, so the shift is 3 and A (9) becomes 12. F major gives -5, raised
  // to 7 by the loop below. The shift ends up non-negative but may exceed 11.
  shift = 5 * fifths + (mode == 1 ? 3 : 0);
  while (shift < 0) shift += 12;
  major = mode == 0;
}

ScoreLoader::ScoreLoader(const Score& score) : score_(score) {
  tempo_track_.Clear(nullptr);
  time_signature_track_.Clear(nullptr);
  note_track_.Clear(nullptr);
}

void ScoreLoader::Initialize(double grid, bool recordTempo, bool recordNotes, bool keyAwareDoReMi,
                             const juce::String& lyric) {
  // INT_MAX lies above any real tick, so the first CaptureBlock takes its restart branch and seeds
  // the marks.
  capture_clock_ = INT_MAX;
  note_open_ = false;
  open_note_clock_ = 0;
  // Empty, not the default marks: a capture's marks start from the song's own at its first block.
  tempo_track_.events_.removeAllChildren(nullptr);
  time_signature_track_.events_.removeAllChildren(nullptr);
  note_track_.Clear(nullptr);
  grid_ = grid;
  record_tempo_ = recordTempo;
  record_notes_ = recordNotes;
  lyric_follows_key_ = keyAwareDoReMi;
  lyric_ = lyric;
}

void ScoreLoader::CaptureBlock(int tick, double tempo, int beats, int beatType) {
  if (capture_clock_ > tick) {
    // The first block, or the host jumped back before the start: the marks begin with the song's in force.
    capture_clock_ = tick;
    time_signature_track_.events_.removeAllChildren(nullptr);
    tempo_track_.events_.removeAllChildren(nullptr);
    CopyMarksUpTo(*score_.time_signature_track_, time_signature_track_, tick);
    CopyMarksUpTo(*score_.tempo_track_, tempo_track_, tick);
  }
  AddBeat(tick, beats, beatType);
  double inForce = 0.0;
  tempo_track_.GetTempo(tick, inForce);
  if (std::abs(inForce - tempo) > TEMPO_TOLERANCE) {
    tempo_track_.AddEvent(TempoTrack::CreateTempoMark(tick, tempo), nullptr);
  }
}

void ScoreLoader::NoteOn(int clock, int noteNumber) {
  note_open_ = true;
  open_note_clock_ = clock;
  open_note_key_ = noteNumber;
}

void ScoreLoader::NoteOff(double clock, int noteNumber, SingerConstants::VoiceLanguageID language) {
  // A note-off for another number leaves the open note sounding; a matching one closes it even if
  // the checks below then drop it.
  if (!note_open_ || open_note_key_ != noteNumber) return;
  note_open_ = false;
  if (noteNumber < LOWEST_MIDI_NOTE || noteNumber > HIGHEST_MIDI_NOTE) return;
  const int start = open_note_clock_;
  // Subtracting in 64 bits keeps an extreme pair of clocks from overflowing before the range
  // check.
  const long long length = static_cast<long long>(clock) - start;
  if (start < 0 || length <= 0 || length > INT_MAX) return;
  const int pitch = noteNumber - MIDI_TO_SONG;
  int shift = 0;
  bool major = true;
  // The key is looked up at the note's start, so a key change while it sounds does not alter its
  // syllable.
  if (lyric_follows_key_) KeySyllableShift(*score_.key_track_, start, shift, major);
  const bool doremi = lyric_.isEmpty();
  const std::string lyric =
      doremi ? SingerUtilities::GetMusicalScale(static_cast<std::uint64_t>(pitch + shift), major, language).toStdString()
             : lyric_.toStdString();
  note_track_.AddEvent(NoteTrack::CreateNote(start, static_cast<int>(length), lyric,
                                             static_cast<unsigned long>(pitch), 0, 0, false, false, false, doremi),
                       nullptr);
}

void ScoreLoader::AddBeat(int clock, int beats, int beatType) {
  // A measure without length would divide every later measure computation by zero.
  if (beats < 1 || beatType < 1 || beatType > HIGHEST_BEAT_TYPE) return;
  // Rounds to the nearer measure start: in 4/4 (3840 ticks a measure) a change 160 ticks after a
  // start goes back to it, and one 160 ticks before the next start goes forward.
  const int measure = static_cast<int>(std::round(time_signature_track_.GetMeasureIndex(clock)));
  const int start = time_signature_track_.GetMeasureClock(measure);
  int inForceBeats = 0;
  int inForceBeatType = 0;
  // Compared at the measure start, not at `clock`, because that is where the mark would go.
  time_signature_track_.GetTimeSignature(start, inForceBeats, inForceBeatType);
  if (inForceBeats == beats && inForceBeatType == beatType) return;
  time_signature_track_.AddEvent(
      TimeSignatureTrack::CreateBeatMark(start, static_cast<unsigned long>(beats), static_cast<unsigned long>(beatType)),
      nullptr);
}

void ScoreLoader::QuantizeAndJoin() {
  struct TemporaryNotePosition {
    int clock;
    int end;
    int quantized_start;
    int quantized_end;
    bool removed;
  };
  // A grid of 0 rounds to whole ticks and leaves `shortest` at 0, so no note counts as too short.
  const double grid = grid_ == 0 ? 1.0 : grid_;
  const int shortest = static_cast<int>(grid_);
  const auto snap = [grid](long long clock) {
    const double snapped = std::round(static_cast<double>(clock) / grid) * grid;
    // Clamped while still a double, since converting an out-of-range double to int is undefined.
    return static_cast<int>(std::clamp(snapped, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
  };
  juce::ValueTree& notes = note_track_.events_;
  std::vector<TemporaryNotePosition> records;
  for (const juce::ValueTree& note : notes) {
    const int clock = note[ATTRIBUTE_CLOCK];
    const long long end = std::max<long long>(clock, static_cast<long long>(clock) + static_cast<int>(note[ATTRIBUTE_DURATION]));
    const int quantizedEnd = snap(end);
    records.push_back({clock, static_cast<int>(std::min<long long>(end, INT_MAX)), std::min(snap(clock), quantizedEnd),
                       quantizedEnd, false});
  }
  // Runs backwards so that a joined note's end reaches its predecessor before that one is
  // measured. With a grid of 120, notes 0 to 400 and 420 to 460 snap to 0 to 360 and 480 to 480;
  // the gap of 20 is below 120, so the second goes and the first becomes 0 to 480. A note 600 to
  // 630 in its place would have a gap of 200 and become 600 to 720.
  for (size_t i = records.size(); i-- > 0;) {
    TemporaryNotePosition& record = records[i];
    if (record.quantized_end - record.quantized_start >= shortest) continue;
    if (i > 0 && static_cast<long long>(record.clock) - records[i - 1].end < shortest) {
      TemporaryNotePosition& previous = records[i - 1];
      record.removed = true;
      previous.quantized_end = record.quantized_end;
      previous.quantized_start = std::min(previous.quantized_start, record.quantized_end);
    } else {
      record.quantized_end = record.quantized_start + std::max(shortest, 0);
    }
  }
  // Removing from the back keeps the remaining child indexes equal to the record indexes.
  for (size_t i = records.size(); i-- > 0;) {
    if (records[i].removed) notes.removeChild(static_cast<int>(i), nullptr);
  }
  int index = 0;
  for (const TemporaryNotePosition& record : records) {
    if (record.removed) continue;
    juce::ValueTree note = notes.getChild(index++);
    note.setProperty(ATTRIBUTE_CLOCK, record.quantized_start, nullptr)
        .setProperty(ATTRIBUTE_DURATION, record.quantized_end - record.quantized_start, nullptr);
  }
}
