/*
 * Carries a user's timing edits across a change of the song. The constructor takes a snapshot of
 * timing, default timing and event layout, while a listener on the note tree keeps an index map up
 * to date as notes come, go and move. The first perform uses that map to pair today's notes and
 * pauses with the saved ones, turns the saved deviations into tick offsets on the new default
 * timing and hands the sum to the engine. The result is kept, so a later perform replays it, and
 * undo hands back the snapshot.
 */
#include "app/wrapper/duration_parameter_save.h"

#include <algorithm>
#include <cmath>

#include "app/document/singer_tags.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "app/wrapper/singer_utilities.h"

namespace {

// Phoneme p owns timing entries 5p to 5p + 4, so phoneme 2 covers 10 to 14.
constexpr int STATES = 5;
// Widened from single precision, this is about 0.00499999989, slightly below the double literal
// 0.005.
constexpr double NEAR_REFERENCE = static_cast<double>(0.005f);

// The value at `index`; index -1 reads as 0.
double At(const std::vector<double>& values, int index) { return index < 0 ? 0.0 : values[static_cast<size_t>(index)]; }

}  // namespace

// The copied tree handle refers to the same notes as the caller's. The listener is registered on
// this member handle, so the handle has to live as long as the tracker. The map starts as the
// identity: note i comes from note i.
DurationParameterSave::NoteChangeTracker::NoteChangeTracker(juce::ValueTree notes, int count) : notes_(notes) {
  for (int i = 0; i < count; ++i) origins_.push_back(i);
  notes_.addListener(this);
}

DurationParameterSave::NoteChangeTracker::~NoteChangeTracker() { notes_.removeListener(this); }

// The tree also reports changes below a note, hence the test of the parent. Adding a note at index
// 1 turns {0, 1, 2} into {0, -1, 1, 2}, so later notes keep their origins.
void DurationParameterSave::NoteChangeTracker::valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child) {
  if (parent != notes_) return;
  const int index = parent.indexOf(child);
  if (index < 0 || index > static_cast<int>(origins_.size())) return;
  origins_.insert(origins_.begin() + index, -1);
}

void DurationParameterSave::NoteChangeTracker::valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree&,
                                                                     int index) {
  if (parent != notes_ || index < 0 || index >= static_cast<int>(origins_.size())) return;
  origins_.erase(origins_.begin() + index);
}

// The new index counts positions after the note has been taken out, so the erase must come before
// the insert. Moving 0 to 2 in {0, 1, 2} gives {1, 2} and then {1, 2, 0}.
void DurationParameterSave::NoteChangeTracker::valueTreeChildOrderChanged(juce::ValueTree& parent, int oldIndex,
                                                                          int newIndex) {
  const int size = static_cast<int>(origins_.size());
  if (parent != notes_ || oldIndex < 0 || oldIndex >= size || newIndex < 0 || newIndex >= size) return;
  const int moved = origins_[static_cast<size_t>(oldIndex)];
  origins_.erase(origins_.begin() + oldIndex);
  origins_.insert(origins_.begin() + newIndex, moved);
}

DurationParameterSave::DurationParameterSave(DWSingerWrapper& wrapper, unsigned long mode)
    : wrapper_(wrapper), mode_(mode) {
  // A track without a usable voice has no timing to keep.
  if (!wrapper.IsVoiceLoaded()) return;
  std::vector<double> reference;
  wrapper.GetElapsedTimeParameter(reference, true);
  wrapper.GetElapsedTimeParameter(saved_timing_, false);
  const TempoTrack& tempo = *wrapper.score_.tempo_track_;
  for (double seconds : saved_timing_) saved_ticks_.push_back(tempo.SecondsToTicks(seconds));
  // Without a default for each saved entry there are no offsets to form. No tracker is made then,
  // so perform finds an empty result and succeeds without touching the engine.
  if (saved_timing_.size() != reference.size()) return;
  // Deviations are kept in ticks, so they hold their musical length when the tempo differs at the
  // new place.
  for (size_t i = 0; i < reference.size(); ++i) saved_offsets_.push_back(saved_ticks_[i] - tempo.SecondsToTicks(reference[i]));
  std::vector<std::string> phonemes;
  wrapper.GetPhonemeSequence(phonemes);
  // A layout that fails halfway is dropped whole; perform then carries nothing over.
  if (!GetEventSequence(phonemes, wrapper.score_, saved_events_)) saved_events_.clear();
  const juce::ValueTree& notes = wrapper.score_.note_track_.events_;
  tracker_ = std::make_unique<NoteChangeTracker>(notes, notes.getNumChildren());
}

bool DurationParameterSave::perform() {
  if (mode_ == 1) {
    tracker_.reset();
    return true;
  }
  // Reached on a redo, or when the constructor stopped early. An empty result means nothing was
  // carried, which counts as success.
  if (tracker_ == nullptr) return result_.empty() || wrapper_.SetElapsedTimeParameterToDWSinger(result_);
  // The map is copied out before the tracker goes. From here on the notes are no longer followed,
  // and the next perform takes the replay path above.
  const std::vector<int> origins = tracker_->origins_;
  tracker_.reset();
  if (saved_events_.empty() || origins.empty()) return true;
  return CarryOver(origins);
}

// The snapshot fits the phoneme sequence it was read from, so the song has to be analysed in its
// old form before this runs.
bool DurationParameterSave::undo() { return wrapper_.SetElapsedTimeParameterToDWSinger(saved_timing_); }

bool DurationParameterSave::CarryOver(const std::vector<int>& origins) {
  const Score& score = wrapper_.score_;
  // Origins are looked up by note index, so a map of another length would pair the wrong notes.
  if (score.note_track_.events_.getNumChildren() != static_cast<int>(origins.size())) return false;
  std::vector<std::string> phonemes;
  wrapper_.GetPhonemeSequence(phonemes);
  std::vector<Event> events;
  if (!GetEventSequence(phonemes, score, events)) return false;

  // The pointers refer into events and saved_events_, so neither vector may change while the pairs
  // are in use.
  std::vector<std::pair<const Event*, const Event*>> pairs;  // (new, saved)
  for (const Event& event : events) {
    const Event* saved = nullptr;
    // A pause has no origin and is matched by clock and duration alone; its phonemes may differ.
    // The scan stops at the first later clock, which counts on saved events in clock order.
    if (event.is_pause) {
      for (const Event& candidate : saved_events_) {
        if (candidate.clock < event.clock) continue;
        if (candidate.clock > event.clock) break;
        if (candidate.is_pause && candidate.duration == event.duration) {
          saved = &candidate;
          break;
        }
      }
    } else if (event.note_index >= 0 && event.note_index < static_cast<int>(origins.size()) &&
               origins[static_cast<size_t>(event.note_index)] != -1) {
      // Origin -1 has been ruled out above, since it would match a saved pause, whose note_index
      // is also -1. A note whose length or phonemes changed finds no partner and keeps the default
      // timing.
      const int origin = origins[static_cast<size_t>(event.note_index)];
      for (const Event& candidate : saved_events_) {
        if (candidate.note_index != origin) continue;
        if (candidate.duration == event.duration && candidate.phonemes == event.phonemes) saved = &candidate;
        break;
      }
    }
    if (saved != nullptr) pairs.emplace_back(&event, saved);
  }

  std::vector<double> reference;
  wrapper_.GetElapsedTimeParameter(reference, true);
  if (reference.empty()) return true;
  const TempoTrack& tempo = *score.tempo_track_;
  std::vector<double> referenceTicks;
  for (double seconds : reference) referenceTicks.push_back(tempo.SecondsToTicks(seconds));
  std::vector<double> offsets(reference.size(), 0.0);
  for (const auto& [now, saved] : pairs) {
    const juce::Range<int> to = now->states;
    const juce::Range<int> from = saved->states;
    if (to.getStart() < 0 || from.getStart() < 0 || to.isEmpty() || from.isEmpty()) continue;
    if (from.getEnd() > static_cast<int>(saved_offsets_.size()) || to.getEnd() > static_cast<int>(offsets.size())) {
      continue;
    }
    if (saved_ticks_.size() != saved_offsets_.size() || referenceTicks.size() != offsets.size()) continue;
    if (to.getLength() == from.getLength()) {
      for (int i = 0; i < to.getLength(); ++i) {
        const double savedOffset = saved_offsets_[static_cast<size_t>(from.getStart() + i)];
        // A state that sat on its old default keeps offset 0 and follows the new default.
        if (std::abs(savedOffset) < 0.005) continue;
        // An event at its old clock keeps its absolute ticks, a moved one its distance from the
        // default. With saved tick 1000, old default 990 and new default 985, the offset is 15 in
        // the first case, landing on 1000 again, and 10 in the second.
        offsets[static_cast<size_t>(to.getStart() + i)] =
            now->clock == saved->clock
                ? saved_ticks_[static_cast<size_t>(from.getStart() + i)] - referenceTicks[static_cast<size_t>(to.getStart() + i)]
                : savedOffset;
      }
      continue;
    }
    // Another number of states: each new state is stretched like the whole stretch was.
    const double savedSpan = At(saved_ticks_, from.getEnd() - 1) - At(saved_ticks_, from.getStart() - 1);
    // A span runs from the end of the state before the stretch to the end of its last state;
    // states 10 to 14 give entry 14 minus entry 9.
    const double referenceSpan = At(referenceTicks, to.getEnd() - 1) - At(referenceTicks, to.getStart() - 1);
    // A stretch of no length has no ratio to scale by, so its offsets stay 0.
    if (referenceSpan == 0) continue;
    const double factor = savedSpan / referenceSpan - 1;
    for (int i = to.getStart(); i < to.getEnd(); ++i) {
      offsets[static_cast<size_t>(i)] = (referenceTicks[static_cast<size_t>(i)] - At(referenceTicks, i - 1)) * factor;
    }
  }

  // No saved state lies off its default: the engine's own timing of the new analysis is already in force, and a
  // default too tight for a user timing stays usable.
  if (std::all_of(offsets.begin(), offsets.end(), [](double offset) { return offset == 0.0; })) return true;
  result_.assign(reference.size(), 0.0);
  for (size_t i = 0; i < reference.size(); ++i) {
    // The clamp keeps the cast to int defined for values beyond its range.
    const double ticks = std::round(referenceTicks[i] + offsets[i]);
    result_[i] = tempo.TicksToSeconds(static_cast<int>(std::clamp(ticks, -2147483648.0, 2147483647.0)));
    // Rounding to whole ticks can nudge even an untouched state, so anything this close returns to
    // the exact default.
    if (std::abs(result_[i] - reference[i]) < NEAR_REFERENCE) result_[i] = reference[i];
  }
  return wrapper_.SetElapsedTimeParameterToDWSinger(result_);
}

// Walks the notes in track order with p as the first phoneme not yet claimed. For phonemes {sil,
// k, a} and a note "k,a", the search finds k at 1, so a pause gets states 0 to 4 and the note 5 to
// 14.
bool DurationParameterSave::GetEventSequence(const std::vector<std::string>& phonemes, const Score& score,
                                             std::vector<Event>& events) {
  events.clear();
  if (phonemes.empty()) return true;
  const int threshold = score.time_signature_track_->GetMeasureClock(1);
  size_t p = 0;
  const juce::ValueTree& notes = score.note_track_.events_;
  for (int index = 0; index < notes.getNumChildren(); ++index) {
    const juce::ValueTree note = notes.getChild(index);
    const int clock = ClockOf(note);
    if (clock < threshold) continue;
    const juce::String text = note[ATTRIBUTE_PHONEME].toString();
    // Skipped notes claim no phonemes but still count in index, which keeps note_index equal to
    // the position in the track.
    if (text.isEmpty()) continue;
    juce::StringArray names;
    if (!SingerUtilities::SplitPhonemeNames(text, names)) return false;
    size_t s = p;
    for (int k = 0; k < names.size(); ++k) {
      // Searching from p onward lets repeated names match in order, each phoneme being used once.
      const auto found = std::find(phonemes.begin() + static_cast<std::ptrdiff_t>(p), phonemes.end(),
                                   names[k].toStdString());
      if (found == phonemes.end()) return false;
      const size_t f = static_cast<size_t>(found - phonemes.begin());
      // Only phonemes ahead of a note's first one become a pause; those passed over between its
      // own phonemes fall into the note's range.
      if (k == 0 && f > s) {
        Event pause;
        pause.clock = events.empty() ? 0 : events.back().clock + events.back().duration;
        pause.duration = std::max(0, clock - pause.clock);
        for (size_t i = s; i < f; ++i) pause.phonemes.add(juce::String::fromUTF8(phonemes[i].c_str()));
        pause.states = {STATES * static_cast<int>(s), STATES * static_cast<int>(f)};
        pause.is_pause = true;
        events.push_back(pause);
        s = f;
      }
      p = f + 1;
    }
    Event event;
    event.clock = clock;
    event.duration = static_cast<int>(note[ATTRIBUTE_DURATION]);
    event.phonemes = names;
    event.states = {STATES * static_cast<int>(s), STATES * static_cast<int>(p)};
    event.note_index = index;
    events.push_back(event);
  }
  // Phonemes after the last note's run belong to no event, so their states stay on the default
  // timing.
  return true;
}
