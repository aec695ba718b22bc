/*
 * Carries a stretch of a song (notes, tempo, key and dynamics marks, phoneme timing and frame
 * curves) as one clip tree. Copying fills the clip from the score. Moving shifts the clip in
 * place, while pasting shifts a copy of it and hands that on to be written. Writing first empties
 * the affected ranges and inserts marks and notes, and only when that score change succeeds does
 * it write timing and then curves, because timing is looked up by the notes just inserted. Timing
 * is held in the wrapper as running end times in seconds, five per phoneme, but in the clip as
 * separate lengths.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>

#include "app/document/singer_tags.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "app/wrapper/parameter_change_actions.h"
#include "app/wrapper/singer_utilities.h"

namespace {

// Ticks per curve entry: clock 480 is entry 48 of a curve.
constexpr int COARSE_TICK = 10;
constexpr int PASTE_GRID = 40;
// While a paste is assembled: a coarse tick that no pasted curve covers.
constexpr double MISSING_DATA = 9.9e10;
// Gaps shorter than this many coarse ticks between pasted curve pieces are bridged.
constexpr size_t BRIDGED_GAP = 10;
// In seconds. The float literal makes the limit slightly smaller than a double 0.005.
constexpr double SNAP_DISTANCE = static_cast<double>(0.005f);

using Curves = std::array<std::vector<double>, FRAME_PARAM_ATTRIBUTE_TABLE.size()>;

// Covers both empty ranges and ranges with a negative end, so the coarse tick indices later
// derived from the remaining ranges can be cast to size_t.
bool IsAbsent(const juce::Range<int>& range) {
  return range.getStart() == range.getEnd() || range.getStart() < 0 || range.getEnd() < 0;
}

// The ticks an element covers: [Clock, max(Clock, Clock + Duration)), the end held within the int range.
juce::Range<int> SpanOf(const juce::ValueTree& element) {
  const int clock = element[ATTRIBUTE_CLOCK];
  // The sum is made in 64 bits so that it cannot wrap before it is clamped: clock 2147483000 with
  // duration 960 ends at 2147483647. A negative duration gives an empty range.
  const std::int64_t end = static_cast<std::int64_t>(clock) + static_cast<int>(element[ATTRIBUTE_DURATION]);
  return {clock, static_cast<int>(std::clamp<std::int64_t>(end, clock, INT_MAX))};
}

void DropAbsentAndJoin(std::vector<juce::Range<int>>& ranges) {
  ranges.erase(std::remove_if(ranges.begin(), ranges.end(), IsAbsent), ranges.end());
  SingerUtilities::JoinMultipleRanges(ranges);
}

// A missing property would read as 0, so SpanOf needs this test first on elements that may lack
// one.
bool HasClockAndDuration(const juce::ValueTree& element) {
  return element.hasProperty(ATTRIBUTE_CLOCK) && element.hasProperty(ATTRIBUTE_DURATION);
}

// The mark types a collective selection carries, with their tracks.
struct MarkKind {
  juce::Identifier type;
  // Not owned. The TAG_SOUND entry must hold the tempo track, since DiffersFromMarkInForce casts
  // to TempoTrack on the strength of the type alone.
  EventTrack* track;
};

// Whether `mark` would change what is in force at its clock.
bool DiffersFromMarkInForce(const MarkKind& kind, const juce::ValueTree& mark) {
  const int clock = mark[ATTRIBUTE_CLOCK];
  if (kind.type == TAG_SOUND) {
    double tempo = 0;
    static_cast<TempoTrack*>(kind.track)->GetTempo(clock, tempo);
    return tempo != static_cast<double>(mark[ATTRIBUTE_TEMPO]);
  }
  int index = -1;
  const juce::ValueTree inForce = kind.track->GetEvent(clock, index);
  if (kind.type == TAG_KEY) {
    // With no key in force, a key mark counts as a change.
    return !inForce.isValid() || inForce[ATTRIBUTE_FIFTHS] != mark[ATTRIBUTE_FIFTHS] ||
           inForce[ATTRIBUTE_MODE] != mark[ATTRIBUTE_MODE];
  }
  return inForce.isValid() && inForce[ATTRIBUTE_VALUE] != mark[ATTRIBUTE_VALUE];
}

// Moves an element and its descendants, children first, by `offset` ticks: `accept` sets each new clock, or
// refuses it and so stops the move.
bool ShiftClocks(juce::ValueTree element, std::int64_t offset,
                 const std::function<bool(juce::ValueTree&, std::int64_t)>& accept) {
  // A ValueTree is a handle, so the copied `child` still edits the node in the tree. After a
  // refusal the elements already visited keep their new clocks, so a tree for which this returned
  // false must not be used further.
  for (juce::ValueTree child : element) {
    if (!ShiftClocks(child, offset, accept)) return false;
  }
  if (!element.hasProperty(ATTRIBUTE_CLOCK)) return true;
  // Added in 64 bits so that `accept` sees the true value, below 0 or above INT_MAX, and can
  // refuse it.
  const std::int64_t clock = static_cast<std::int64_t>(static_cast<int>(element[ATTRIBUTE_CLOCK])) + offset;
  return accept(element, clock);
}

}  // namespace

// Appends to `clip` one TAG_SCORE child, the notes lying wholly in the range, then timing and
// curve elements in time order. Clocks stay as they are in the score. An empty range or one with a
// negative start leaves the clip untouched.
void DWSingerWrapper::CopyCollectiveSelection(const juce::Range<int>& range, juce::ValueTree& clip) {
  if (range.isEmpty() || range.getStart() < 0) return;
  const int first = range.getStart();
  const int end = range.getEnd();
  const TempoTrack& tempo = *score_.tempo_track_;
  std::vector<double> timing;
  GetElapsedTimeParameter(timing, false);

  juce::ValueTree governing(TAG_SCORE);
  // These two properties keep the copied range itself: pasting measures from its start, so a
  // leading rest is kept, and writing clears marks over its whole span.
  governing.setProperty(ATTRIBUTE_CLOCK, first, nullptr).setProperty(ATTRIBUTE_DURATION, end - first, nullptr);
  for (const EventTrack* track : {static_cast<const EventTrack*>(score_.tempo_track_),
                                  static_cast<const EventTrack*>(score_.key_track_),
                                  static_cast<const EventTrack*>(&score_.dynamics_track_)}) {
    int index = -1;
    juce::ValueTree inForce = track->GetEvent(first, index);
    // The mark in force may lie well before the range. It is written at the range start so that
    // the clip is complete without what came earlier.
    if (inForce.isValid()) governing.appendChild(inForce.setProperty(ATTRIBUTE_CLOCK, first, nullptr), nullptr);
    for (int i = index + 1; i < track->events_.getNumChildren(); ++i) {
      const juce::ValueTree mark = track->events_.getChild(i);
      // Stopping here relies on the track's marks being in clock order. A mark exactly at the
      // range end is left out.
      if (ClockOf(mark) >= end) break;
      governing.appendChild(mark.createCopy(), nullptr);
    }
  }
  clip.appendChild(governing, nullptr);

  // A selected note brings its leading consonants; phonemes of notes outside the selection are cut off.
  struct Remembered {
    int index;
    int start;
    int stop;
  };
  std::vector<Remembered> remembered;
  int regionStart = first;
  int regionEnd = end;
  const juce::ValueTree& notes = score_.note_track_.events_;
  for (int i = 0; i < notes.getNumChildren(); ++i) {
    const juce::ValueTree note = notes.getChild(i);
    const juce::Range<int> span = SpanOf(note);
    const bool selected = span.getStart() >= first && span.getEnd() <= end;
    if (selected) clip.appendChild(note.createCopy(), nullptr);
    int p = 0;
    int n = 0;
    if (!GetPhonemeIndex(score_, i, phoneme_sequence_, p, n) || n <= 0) continue;
    // Index of the last end time of the note's last phoneme. With p = 2 and n = 3 the sound runs
    // from timing[9] to timing[24].
    const size_t last = static_cast<size_t>(5 * (p + n) - 1);
    if (last >= timing.size()) continue;
    const int soundStart = p == 0 ? 0 : tempo.SecondsToTicks(timing[static_cast<size_t>(5 * p - 1)]);
    const int soundEnd = tempo.SecondsToTicks(timing[last]);
    // Sounds that shrink to nothing in ticks are dropped, so each remembered note moves the walk
    // below forward.
    if (soundStart >= soundEnd) continue;
    if (selected) {
      remembered.push_back({i, soundStart, soundEnd});
      regionStart = std::min(regionStart, soundStart);
      regionEnd = std::max(regionEnd, soundEnd);
      continue;
    }
    // A note begun before the range still sounds into it, so the region starts only after that
    // sound. Raising the end along with it keeps the region from turning inside out.
    if (span.getStart() < first && soundEnd > regionStart) {
      regionStart = soundEnd;
      regionEnd = std::max(regionEnd, soundEnd);
    }
    // A note running past the range ends the region where its sound starts. If one note covers the
    // whole range, both cases apply: range 480 to 960 with a sound from 0 to 1900 gives first 1900
    // to 1900, then 0 to 0, and no curves are copied.
    if (span.getEnd() > end && soundStart < regionEnd) {
      regionStart = std::min(regionStart, soundStart);
      regionEnd = soundStart;
    }
  }
  if (regionStart == regionEnd) return;

  // Reads the curves twice: once to find the first and last coarse tick that any curve covers,
  // then again over just that stretch, so that all lists in one TAG_PARAMETER share a clock and
  // duration.
  const auto appendCurves = [&](int from, int to) {
    const int a = from / COARSE_TICK;
    // Both ends round down, so neighbouring pieces meet without sharing a coarse tick: 1234 to
    // 1987 gives a = 123 and length 75.
    const int length = std::max(a, to / COARSE_TICK) - a;
    Curves read;
    int lowest = INT_MAX;
    int highest = -1;
    for (size_t row = 0; row < read.size(); ++row) {
      GetFrameParameterInCoarseTicks(FRAME_PARAM_ATTRIBUTE_TABLE[row].id, read[row], false, a, length, false);
      for (int k = 0; k < static_cast<int>(read[row].size()); ++k) {
        if (read[row][static_cast<size_t>(k)] == DW_DONT_OVERWRITE) continue;
        lowest = std::min(lowest, k);
        highest = std::max(highest, k);
      }
    }
    if (highest < 0) return;
    juce::ValueTree parameter(TAG_PARAMETER);
    // With a = 123, lowest = 2 and highest = 40 the element gets clock 1250 and duration 390.
    parameter.setProperty(ATTRIBUTE_CLOCK, (a + lowest) * COARSE_TICK, nullptr)
        .setProperty(ATTRIBUTE_DURATION, (highest - lowest + 1) * COARSE_TICK, nullptr);
    for (const FrameParamAttribute& kind : FRAME_PARAM_ATTRIBUTE_TABLE) {
      std::vector<double> values;
      GetFrameParameterInCoarseTicks(kind.id, values, false, a + lowest, highest - lowest + 1, false);
      const juce::ValueTree list = SingerParameterFormatter::CreateFrameParameterChanges(kind.frame_tag, values);
      if (list.isValid() && (list.getNumProperties() > 0 || list.getNumChildren() > 0)) {
        parameter.appendChild(list, nullptr);
      }
    }
    clip.appendChild(parameter, nullptr);
  };
  const auto appendTiming = [&](int index) {
    int p = 0;
    int n = 0;
    if (!GetPhonemeIndex(score_, index, phoneme_sequence_, p, n) || n <= 0) return;
    const juce::ValueTree note = notes.getChild(index);
    const int clock = ClockOf(note);
    // Seconds from the note's clock to the start of its first phoneme, negative for a leading
    // consonant: a note at 2.0 s whose sound starts at 1.92 s gives -0.08.
    const double offset =
        p == 0 ? 0.0 : timing[static_cast<size_t>(5 * p - 1)] - tempo.TicksToSeconds(clock);
    juce::ValueTree element(TAG_TIMING);
    element.setProperty(ATTRIBUTE_CLOCK, clock, nullptr)
        .setProperty(ATTRIBUTE_DURATION, note[ATTRIBUTE_DURATION], nullptr)
        .setProperty(ATTRIBUTE_OFFSET, offset, nullptr);
    for (size_t j = static_cast<size_t>(5 * p); j < static_cast<size_t>(5 * (p + n)) && j < timing.size(); ++j) {
      // Storing lengths instead of end times lets WriteClipTiming add them up again from any new
      // start.
      const double state = j == 0 ? timing[0] : timing[j] - timing[j - 1];
      element.appendChild(juce::ValueTree(TAG_DATA).setProperty(ATTRIBUTE_VALUE, state, nullptr), nullptr);
    }
    clip.appendChild(element, nullptr);
  };

  if (remembered.empty()) {
    appendCurves(regionStart, regionEnd);
    return;
  }
  size_t waiting = 0;
  // Alternates between the gap before a note and the note itself. For sounds at 460 to 950 and
  // 1000 to 1900 it writes timing, curves 460 to 950, curves 950 to 1000, timing, curves 1000 to
  // 1900.
  for (int position = regionStart; position < regionEnd;) {
    int next = regionEnd;
    if (waiting < remembered.size()) {
      const Remembered& note = remembered[waiting];
      // A sound that starts before the point already reached overlaps the previous one, and the
      // walk ends there.
      if (note.start < position) break;
      if (note.start == position) {
        appendTiming(note.index);
        ++waiting;
        next = note.stop;
      } else {
        next = note.start;
      }
    }
    if (next == position) break;
    appendCurves(position, next);
    position = next;
  }
}

// Works on a copy, so the same clip can be pasted again. Returns false, with the score untouched,
// if the clip has no note or an element cannot be placed. True means only that the clip was handed
// on for writing, which reports no result.
bool DWSingerWrapper::PasteCollectiveSelection(const juce::ValueTree& clip, int clock, bool keepTempo) {
  juce::ValueTree copy = clip.createCopy();
  std::int64_t rangeStart = INT64_MAX;
  std::int64_t firstNote = INT64_MAX;
  for (const juce::ValueTree& child : copy) {
    if (!child.hasProperty(ATTRIBUTE_CLOCK)) continue;
    const int childClock = child[ATTRIBUTE_CLOCK];
    if (child.hasType(TAG_NOTE)) firstNote = std::min<std::int64_t>(firstNote, childClock);
    // Timing and curve elements are not counted, so a consonant sounding before the range does not
    // shift the landing point.
    if (child.hasType(TAG_NOTE) || child.hasType(TAG_SCORE)) rangeStart = std::min<std::int64_t>(rangeStart, childClock);
  }
  if (firstNote == INT64_MAX) return false;
  // The first note lands on the grid point nearest to where it would be with the range put at `clock`.
  const double landing = static_cast<double>(clock + firstNote - rangeStart) / PASTE_GRID;
  // With the range at 960, its first note at 1090 and a paste at 2000, landing is 2130 / 40 =
  // 53.25, which rounds to 53. The note goes to 2120 and everything shifts by 1030.
  const std::int64_t offset = static_cast<std::int64_t>(std::round(landing)) * PASTE_GRID - firstNote;
  const int secondMeasure = score_.time_signature_track_->GetMeasureClock(1);
  const bool placed = ShiftClocks(copy, offset, [&](juce::ValueTree& element, std::int64_t moved) {
    if (moved < 0 || moved > INT_MAX) return false;
    // Notes may not start in the first measure, here or when moving.
    if (element.hasType(TAG_NOTE) && moved < secondMeasure) return false;
    element.setProperty(ATTRIBUTE_CLOCK, static_cast<int>(moved), nullptr);
    return true;
  });
  if (!placed) return false;
  // No ranges are given, so only the spans of the clip's own score element and notes are cleared.
  ChangeCollectiveSelection({}, copy, keepTempo);
  return true;
}

// Changes the clip in place and writes nothing to the score. delta.x is in ticks and delta.y in
// semitones. On false the clip may be partly moved, so the caller should discard it.
bool DWSingerWrapper::MoveCollectiveSelection(juce::ValueTree& clip, const juce::Point<int>& delta,
                                              const juce::Range<int>& noteRange,
                                              const juce::Range<double>& logF0Range, bool keepLyrics) const {
  const TrackChange tracked(GetTrackListener(), TrackChange::EDIT);
  const int secondMeasure = score_.time_signature_track_->GetMeasureClock(1);
  // Curve values are natural logarithms of frequency, so a semitone adds ln 2 / 12, about 0.0578,
  // and twelve of them double the frequency.
  const double raise = delta.y * std::log(2.0) / 12.0;
  const auto moveInTime = [&](juce::ValueTree& element, std::int64_t moved) {
    if (moved > INT_MAX) return false;
    if (moved < 0) {
      const bool mark = element.hasType(TAG_SCORE) || element.hasType(TAG_SOUND) || element.hasType(TAG_TIME) ||
                        element.hasType(TAG_KEY) || element.hasType(TAG_DYNAMICS);
      if (!mark) return false;
      // Marks pushed before the start are held at 0 instead of stopping the move, because notes
      // later in the clip may still fit. Notes, timing and curves are refused below 0.
      moved = 0;
    }
    if (element.hasType(TAG_NOTE) && moved < secondMeasure) return false;
    element.setProperty(ATTRIBUTE_CLOCK, static_cast<int>(moved), nullptr);
    return true;
  };
  const auto moveChild = [&](juce::ValueTree child) {
    if (child.hasType(TAG_NOTE)) {
      const int pitch = static_cast<int>(child[ATTRIBUTE_PITCH_STEP]) +
                        12 * static_cast<int>(child[ATTRIBUTE_PITCH_OCTAVE]) + delta.y;
      // Negative pitches are refused even if `noteRange` allows them, since the division and
      // remainder below would give a negative step. Step 11 in octave 4 raised by 2 is 61, which
      // becomes octave 5, step 1.
      if (!noteRange.contains(pitch) || pitch < 0) return false;
      child.setProperty(ATTRIBUTE_PITCH_OCTAVE, pitch / 12, nullptr).setProperty(ATTRIBUTE_PITCH_STEP, pitch % 12, nullptr);
      // A lyric that names the pitch must follow it, and the phonemes analysed from the old lyric
      // are then dropped.
      if (static_cast<bool>(child[ATTRIBUTE_DOREMI]) && !keepLyrics) {
        child.setProperty(ATTRIBUTE_LYRIC,
                          SingerUtilities::GetMusicalScale(static_cast<std::uint64_t>(pitch), true, voice_language_id_),
                          nullptr);
        child.removeProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, nullptr);
      }
    } else if (child.hasType(TAG_PARAMETER) && delta.y != 0) {
      juce::ValueTree logF0 = child.getChildWithName(TAG_LOGF0);
      std::vector<double> values;
      SingerParameterFormatter::LoadFrameParameterChanges(logF0, values);
      for (double& value : values) {
        // This value marks a coarse tick without data. Raising it would turn the gap into a pitch.
        if (value == DW_DONT_OVERWRITE) continue;
        value += raise;
        if (!logF0Range.contains(value)) return false;
      }
      if (!values.empty()) logF0.copyPropertiesAndChildrenFrom(
          SingerParameterFormatter::CreateFrameParameterChanges(TAG_LOGF0, values), nullptr);
    } else if (child.hasType(TAG_SCORE) && delta.y != 0) {
      for (juce::ValueTree key : child) {
        if (!key.hasType(TAG_KEY)) continue;
        // A semitone is seven steps on the circle of fifths, and twelve steps come back to the
        // same key. C major (0) raised by 2 gives 14, which is folded to 2, D major.
        int fifths = static_cast<int>(key[ATTRIBUTE_FIFTHS]) + 7 * delta.y;
        while (fifths > 7) fifths -= 12;
        while (fifths < -7) fifths += 12;
        key.setProperty(ATTRIBUTE_FIFTHS, fifths, nullptr);
      }
    }
    return ShiftClocks(child, delta.x, moveInTime);
  };
  bool moved = true;
  for (int i = 0; i < clip.getNumChildren() && moved; ++i) moved = moveChild(clip.getChild(i));
  return moved;
}

// Empties `ranges` and the clip's own spans, then writes the clip. An invalid or empty clip
// therefore deletes, and empty `ranges` paste.
void DWSingerWrapper::ChangeCollectiveSelection(const std::vector<juce::Range<int>>& ranges, const juce::ValueTree& clip,
                                                bool keepTempo) {
  if (ranges.empty() && !clip.isValid()) return;
  const juce::String failure = "Failed to change notes and frame parameters";
  // The three lists grow differently: marks are cleared under the clip's score element, notes
  // under its notes, and curves only under the given ranges, as pasted curves overwrite what they
  // cover.
  std::vector<juce::Range<int>> markRanges = ranges;
  std::vector<juce::Range<int>> noteRanges = ranges;
  std::vector<juce::Range<int>> curveRanges = ranges;
  for (const juce::ValueTree& child : clip) {
    if (!HasClockAndDuration(child)) continue;
    if (child.hasType(TAG_SCORE)) markRanges.push_back(SpanOf(child));
    if (child.hasType(TAG_NOTE)) noteRanges.push_back(SpanOf(child));
  }
  DropAbsentAndJoin(markRanges);
  DropAbsentAndJoin(noteRanges);
  DropAbsentAndJoin(curveRanges);

  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  std::vector<double> unused;
  GetElapsedTimeParameter(unused, false);

  const std::vector<MarkKind> kinds = {{TAG_SOUND, score_.tempo_track_},
                                       {TAG_KEY, score_.key_track_},
                                       {TAG_DYNAMICS, &score_.dynamics_track_}};
  // The marks in force at each range end, to be in force there again after the range is emptied.
  std::vector<juce::ValueTree> endMarks;
  const int lastClock = score_.GetLastClock();
  for (const juce::Range<int>& range : markRanges) {
    if (range.getEnd() >= lastClock) continue;
    for (const MarkKind& kind : kinds) {
      int index = -1;
      // Must be read before the edit, which may remove the source mark. If tempo 90 begins at 1000
      // and 960 to 1920 is emptied, that mark goes and 90 is written again at 1920.
      juce::ValueTree mark = kind.track->GetEvent(range.getEnd(), index);
      if (mark.isValid()) endMarks.push_back(mark.setProperty(ATTRIBUTE_CLOCK, range.getEnd(), nullptr));
    }
  }
  // Edited as a separate copy and put back by the FrameParameterChange actions at the end.
  Curves curves = frame_parameter_changes_;

  const juce::String verb = ranges.empty() ? "Paste"
                            : (!clip.isValid() || clip.getNumChildren() == 0) ? "Delete"
                                                                                : "Change";
  undo_manager_->beginNewTransaction(verb + " Notes and Adjustment Values");
  const bool changed = PerformAroundScoreChange(
      failure, true,
      [&] {
        const TrackChange marks(GetTrackListener(), TrackChange::MARKS);
        for (const juce::Range<int>& range : curveRanges) {
          const size_t from = static_cast<size_t>(range.getStart() / COARSE_TICK);
          const size_t to = std::max(from, static_cast<size_t>(range.getEnd() / COARSE_TICK));
          for (std::vector<double>& curve : curves) {
            for (size_t k = from; k < to && k < curve.size(); ++k) curve[k] = DW_DONT_OVERWRITE;
          }
        }
        CutNotes(noteRanges, failure);
        // Old marks go before new ones are added, because DiffersFromMarkInForce compares with
        // whatever the track holds at that moment.
        RemoveMarks(markRanges, keepTempo, failure);
        for (const MarkKind& kind : kinds) {
          if (keepTempo && kind.type == TAG_SOUND) continue;
          std::vector<juce::ValueTree> marks;
          for (const juce::ValueTree& governing : clip) {
            if (!governing.hasType(TAG_SCORE)) continue;
            for (const juce::ValueTree& mark : governing) {
              if (mark.hasType(kind.type)) marks.push_back(mark);
            }
          }
          // End marks come after the clip's marks, so each is compared with the pasted ones: if
          // the clip ends at tempo 100 and 100 was in force at the range end, nothing is added.
          for (const juce::ValueTree& mark : endMarks) {
            if (mark.hasType(kind.type)) marks.push_back(mark);
          }
          for (const juce::ValueTree& mark : marks) {
            if (DiffersFromMarkInForce(kind, mark) && !kind.track->AddEvent(mark, undo_manager_)) {
              AddBreadcrumb(true, failure);
            }
          }
        }
        for (const juce::ValueTree& note : clip) {
          if (note.hasType(TAG_NOTE) && !score_.note_track_.AddEvent(note, undo_manager_)) AddBreadcrumb(true, failure);
        }
        return true;
      },
      1);
  if (!changed) {
    return;
  }

  std::vector<double> timing;
  // Needs the new notes in the track and their phonemes in the sequence, so it cannot run before
  // the score change.
  WriteClipTiming(clip, timing);
  WriteClipCurves(clip, curves);
  PerformAction(new DurationParameterChange(*this, timing, 0, false), failure);
  for (size_t row = 0; row < curves.size(); ++row) {
    PerformAction(new FrameParameterChange(*this, FRAME_PARAM_ATTRIBUTE_TABLE[row].id, curves[row], 0), failure);
  }
}

// Clears each range of notes: those inside are removed, those crossing an edge are shortened. A
// failed step is logged and the loop goes on.
void DWSingerWrapper::CutNotes(const std::vector<juce::Range<int>>& ranges, const juce::String& failure) {
  NoteTrack& track = score_.note_track_;
  for (const juce::Range<int>& range : ranges) {
    int index = -1;
    track.GetEvent(range.getStart(), index);
    // Starts at the note found for the range start, which may begin earlier and reach in. An index
    // of -1 becomes 0.
    for (int i = std::max(index, 0); i < track.events_.getNumChildren();) {
      juce::ValueTree note = track.CreateCopyOfEvent(i);
      const juce::Range<int> span = SpanOf(note);
      if (span.getStart() >= range.getEnd()) break;
      if (span.getEnd() <= range.getStart()) {
        ++i;
        continue;
      }
      if (span.getStart() >= range.getStart() && span.getEnd() <= range.getEnd()) {
        // After a removal the next note slides into position i, so i advances only on failure,
        // where staying put would loop forever.
        if (!track.RemoveEvent(i, undo_manager_)) {
          AddBreadcrumb(true, failure);
          ++i;
        }
        continue;
      }
      if (span.getStart() >= range.getStart()) {
        // The note starts inside the range, so its head is cut: for range 960 to 1920, a note from
        // 1440 to 2400 becomes clock 1920, duration 480.
        note.setProperty(ATTRIBUTE_CLOCK, range.getEnd(), nullptr)
            .setProperty(ATTRIBUTE_DURATION, span.getEnd() - range.getEnd(), nullptr);
      } else {
        // Only the part before the range stays, even if the note also ran past its end: 480 to
        // 2400 becomes 480 to 960.
        note.setProperty(ATTRIBUTE_DURATION, range.getStart() - span.getStart(), nullptr);
      }
      if (!track.ChangeEvents({i}, {note}, undo_manager_)) AddBreadcrumb(true, failure);
      ++i;
    }
  }
}

void DWSingerWrapper::RemoveMarks(const std::vector<juce::Range<int>>& ranges, bool keepTempo,
                                  const juce::String& failure) {
  std::vector<EventTrack*> tracks = {&score_.dynamics_track_, score_.key_track_};
  if (!keepTempo) tracks.push_back(score_.tempo_track_);
  for (EventTrack* track : tracks) {
    for (const juce::Range<int>& range : ranges) {
      int index = -1;
      track->GetEvent(range.getStart(), index);
      std::vector<int> inside;
      // A track's first mark is never removed.
      for (int i = std::max(index, 1); i < track->events_.getNumChildren(); ++i) {
        if (range.contains(ClockOf(track->events_.getChild(i)))) inside.push_back(i);
      }
      // Removing from the back keeps the collected indices valid. Taking 3 out of {3, 4} first
      // would leave 4 pointing at a different mark.
      for (auto i = inside.rbegin(); i != inside.rend(); ++i) {
        if (!track->RemoveEvent(*i, undo_manager_)) AddBreadcrumb(true, failure);
      }
    }
  }
}

// Fills `timing` with the current end times, then replaces those of each clip note, found by its
// clock. `reference` holds the default end times used for snapping.
void DWSingerWrapper::WriteClipTiming(const juce::ValueTree& clip, std::vector<double>& timing) {
  std::vector<double> reference;
  GetElapsedTimeParameter(reference, true);
  GetElapsedTimeParameter(timing, false);
  const TempoTrack& tempo = *score_.tempo_track_;
  for (const juce::ValueTree& element : clip) {
    if (!element.hasType(TAG_TIMING) || !element.hasProperty(ATTRIBUTE_CLOCK) || !element.hasProperty(ATTRIBUTE_OFFSET)) {
      continue;
    }
    const int clock = element[ATTRIBUTE_CLOCK];
    int index = -1;
    score_.note_track_.GetEvent(clock, index);
    int p = 0;
    int n = 0;
    if (index < 0 || !GetPhonemeIndex(score_, index, phoneme_sequence_, p, n) || n <= 0) continue;
    // The note's clock is converted with the tempo now in the score, while offset and lengths stay
    // in seconds. The result is held at 0 or later.
    double t = std::max(0.0, tempo.TicksToSeconds(clock) + static_cast<double>(element[ATTRIBUTE_OFFSET]));
    // A boundary near its default takes the default exactly; later ones continue from it.
    const auto store = [&](size_t j) {
      if (j >= timing.size()) return;
      // Changes t itself, so the snap carries on: 1.497 near a default of 1.500 becomes 1.500, and
      // a following length of 0.1 ends at 1.600, not 1.597.
      if (std::abs(t - reference[j]) < SNAP_DISTANCE) t = reference[j];
      timing[j] = t;
    };
    // The boundary before the first phoneme, which is also the end of the previous one, so storing
    // it moves both together. It is -1 when p is 0, hence the signed type.
    std::int64_t j = 5 * static_cast<std::int64_t>(p) - 1;
    if (p > 0) store(static_cast<size_t>(j));
    for (const juce::ValueTree& data : element) {
      if (++j >= static_cast<std::int64_t>(reference.size())) break;
      t += static_cast<double>(data[ATTRIBUTE_VALUE]);
      store(static_cast<size_t>(j));
    }
  }
}

// Assembles all pasted pieces first and lays them over `curves` afterwards, so that gaps between
// pieces can be told apart from ticks the pieces cover.
void DWSingerWrapper::WriteClipCurves(const juce::ValueTree& clip, Curves& curves) {
  Curves pasted;
  for (const juce::ValueTree& parameter : clip) {
    if (!parameter.hasType(TAG_PARAMETER) || !parameter.hasProperty(ATTRIBUTE_CLOCK)) continue;
    const int clock = parameter[ATTRIBUTE_CLOCK];
    if (clock < 0) continue;
    const size_t start = static_cast<size_t>(clock / COARSE_TICK);
    for (size_t row = 0; row < pasted.size(); ++row) {
      std::vector<double> values;
      SingerParameterFormatter::LoadFrameParameterChanges(
          parameter.getChildWithName(FRAME_PARAM_ATTRIBUTE_TABLE[row].frame_tag), values);
      if (values.empty()) continue;
      std::vector<double>& target = pasted[row];
      if (target.size() < start + values.size()) target.resize(start + values.size(), MISSING_DATA);
      std::copy(values.begin(), values.end(), target.begin() + static_cast<std::ptrdiff_t>(start));
    }
  }
  for (size_t row = 0; row < pasted.size(); ++row) {
    std::vector<double>& target = pasted[row];
    // Short gaps between pasted pieces take the value after the gap.
    for (size_t k = 0; k < target.size();) {
      if (target[k] != MISSING_DATA) {
        ++k;
        continue;
      }
      size_t gapEnd = k;
      while (gapEnd < target.size() && target[gapEnd] == MISSING_DATA) ++gapEnd;
      // A gap of 6 coarse ticks from 20 to 25 takes the value at 26, while a gap of 10 stays open
      // and keeps the existing curve.
      if (gapEnd < target.size() && gapEnd - k < BRIDGED_GAP) std::fill(target.begin() + k, target.begin() + gapEnd, target[gapEnd]);
      k = gapEnd;
    }
    std::vector<double>& curve = curves[row];
    if (curve.size() < target.size()) curve.resize(target.size(), DW_DONT_OVERWRITE);
    for (size_t k = 0; k < target.size(); ++k) {
      // Pasted DW_DONT_OVERWRITE entries count as data and clear the old value, so a piece
      // replaces its whole stretch.
      if (target[k] != MISSING_DATA) curve[k] = target[k];
    }
  }
}
