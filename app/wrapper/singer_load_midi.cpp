#include <climits>
#include <cmath>
#include <optional>

#include "app/wrapper/singer.h"
#include "app/wrapper/snapshot_actions.h"

namespace {

// Song clocks run at 960 ticks a quarter, on a grid of 5. Empty for a time beyond the int clocks: a time stamp
// from a file may be anything.
std::optional<int> ClockOfEvent(double timeStamp, double scale) {
  const double clock = 5.0 * std::round(timeStamp * scale / 5.0);
  if (!(clock >= INT_MIN && clock <= INT_MAX)) return std::nullopt;
  return static_cast<int>(clock);
}

}  // namespace

bool Singer::LoadFromMIDI(const juce::MidiMessageSequence* notes, const juce::MidiMessageSequence& tempo,
                          const juce::MidiMessageSequence& timeSignature, short ticksPerQuarter, double quantize,
                          bool keepTempo, bool keepTimeAndKey, bool keyAwareDoReMi, const juce::String& lyric,
                          bool newTransaction) {
  AddBreadcrumb(false, "LoadFromMIDI");
  if (notes == nullptr || notes->getNumEvents() == 0) {
    AddBreadcrumb(true, "midi_track is no data.");
    return false;
  }
  if (!CanLoad("Analyzer or voice is not valid")) return false;

  const double scale = ticksPerQuarter < 1 ? 1.0 : 960.0 / ticksPerQuarter;
  Score captured(nullptr, nullptr, nullptr);
  ScoreLoader loader(captured);
  loader.Initialize(quantize, true, true, keyAwareDoReMi, lyric);
  // The file's marks count from the default tempo and time signature.
  loader.tempo_track_.Clear(nullptr);
  loader.time_signature_track_.Clear(nullptr);
  for (const juce::MidiMessageSequence::MidiEventHolder* event : *notes) {
    const juce::MidiMessage& message = event->message;
    const std::optional<int> clock = ClockOfEvent(message.getTimeStamp(), scale);
    if (!clock) continue;
    if (message.isNoteOn()) {
      // A track sings one line: a note still open when the next begins (legato, as keyboards and notation
      // programs write it) ends there.
      if (loader.note_open_) loader.NoteOff(*clock, loader.open_note_key_, voice_language_id_);
      loader.NoteOn(*clock, message.getNoteNumber());
    } else if (message.isNoteOff()) {
      loader.NoteOff(*clock, message.getNoteNumber(), voice_language_id_);
    }
  }
  loader.QuantizeAndJoin();
  // A track of marks or controllers only would leave the track without a song.
  if (loader.note_track_.events_.getNumChildren() == 0) {
    AddBreadcrumb(true, "midi_track has no note.");
    return false;
  }
  is_end_time_valid_ = false;
  const TrackChange tracked(GetTrackListener());
  for (const juce::MidiMessageSequence::MidiEventHolder* event : tempo) {
    const juce::MidiMessage& message = event->message;
    const std::optional<int> clock = ClockOfEvent(message.getTimeStamp(), scale);
    if (!clock || !message.isTempoMetaEvent()) continue;
    const double secondsPerQuarter = message.getTempoSecondsPerQuarterNote();
    const double bpm = secondsPerQuarter == 0 ? 120.0 : std::round(6000.0 / secondsPerQuarter) / 100.0;
    double inForce = 0;
    loader.tempo_track_.GetTempo(*clock, inForce);
    if (std::abs(inForce - bpm) > 0.001) loader.tempo_track_.AddEvent(TempoTrack::CreateTempoMark(*clock, bpm), nullptr);
  }
  for (const juce::MidiMessageSequence::MidiEventHolder* event : timeSignature) {
    const juce::MidiMessage& message = event->message;
    const std::optional<int> clock = ClockOfEvent(message.getTimeStamp(), scale);
    if (!clock || !message.isTimeSignatureMetaEvent()) continue;
    // Numerator, then the power of two of the denominator; a power that no int holds names no signature.
    const juce::uint8* data = message.getMetaEventData();
    if (message.getMetaEventLength() < 2 || data[1] > 30) continue;
    loader.AddBeat(*clock, data[0], 1 << data[1]);
  }

  const juce::String failure = "Failed to load MIDI event.";
  BufferForParameterSaveAction::Ptr buffer = new BufferForParameterSaveAction(*this, 1, 1);
  if (newTransaction) undo_manager_->beginNewTransaction("Load MIDI");
  PerformAction(new ParameterSaveActionBeforeScoreChange(*this, buffer), failure);
  {
    const TrackChange marks(GetTrackListener(), TrackChange::MARKS);
    score_.note_track_.Clear(undo_manager_);
    if (!keepTempo) score_.tempo_track_->Clear(undo_manager_);
    if (!keepTimeAndKey) {
      score_.time_signature_track_->Clear(undo_manager_);
      score_.key_track_->Clear(undo_manager_);
    }
    score_.dynamics_track_.Clear(undo_manager_);
    for (const juce::ValueTree& note : loader.note_track_.events_) score_.note_track_.AddEvent(note, undo_manager_);
    if (!keepTempo) {
      for (const juce::ValueTree& mark : loader.tempo_track_.events_) {
        score_.tempo_track_->AddEvent(mark, undo_manager_);
      }
    }
    if (!keepTimeAndKey) {
      for (const juce::ValueTree& mark : loader.time_signature_track_.events_) {
        score_.time_signature_track_->AddEvent(mark, undo_manager_);
      }
    }
  }
  PerformAction(new ParameterSaveActionAfterScoreChange(*this, buffer), failure);
  return true;
}
