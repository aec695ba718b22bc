#include "app/services/midi_track_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/document/singer_tags.h"

namespace {

constexpr double MICROSECONDS_PER_MINUTE = 60000000.0;
constexpr std::int64_t MAX_TEMPO_VALUE = 0xFFFFFF;
constexpr int END_GRID_TICKS = 40;
constexpr int HIGHEST_KEY = 127;
constexpr std::int64_t HIGHEST_MAPPED_PITCH = 115;

bool AreInts(const juce::ValueTree& event, std::initializer_list<juce::Identifier> names) {
  return std::all_of(names.begin(), names.end(), [&event](const juce::Identifier& name) { return event[name].isInt(); });
}

// Microseconds per quarter note, or -1 for a tempo that does not fit the tempo event: 0, negative, not finite,
// or so slow that the value needs more than 24 bits.
std::int64_t MicrosecondsPerQuarter(double bpm) {
  if (!std::isfinite(bpm) || bpm <= 0.0) return -1;
  const double value = std::trunc(MICROSECONDS_PER_MINUTE / bpm);
  if (!(value >= 1.0 && value <= static_cast<double>(MAX_TEMPO_VALUE))) return -1;
  return static_cast<std::int64_t>(value);
}

// FF 58 04: the beats, the exponent of the smallest power of two not below the beat type, 24 clocks per click,
// 8 thirty-seconds per quarter.
juce::MidiMessage TimeSignatureEvent(int beats, int beatType) {
  int exponent = 0;
  while ((std::int64_t{1} << exponent) < beatType) ++exponent;
  return juce::MidiMessage(0xFF, 0x58, 0x04, beats, exponent, 0x01, 0x60);
}

int KeyOf(int step, int octave) {
  const std::int64_t n = step + std::int64_t{12} * octave;
  return n >= 0 && n <= HIGHEST_MAPPED_PITCH ? static_cast<int>(n + 12) : HIGHEST_KEY;
}

}  // namespace

juce::MidiMessageSequence CreateSongMidiTrack(const MidiSongTrack& song) {
  juce::MidiMessageSequence track;
  for (const juce::ValueTree& mark : song.tempo_marks) {
    if (!mark[ATTRIBUTE_CLOCK].isInt() || !mark[ATTRIBUTE_TEMPO].isDouble()) continue;
    const std::int64_t microseconds = MicrosecondsPerQuarter(mark[ATTRIBUTE_TEMPO]);
    if (microseconds < 0) continue;
    track.addEvent(juce::MidiMessage::tempoMetaEvent(static_cast<int>(microseconds)),
                   static_cast<int>(mark[ATTRIBUTE_CLOCK]));
  }
  for (const juce::ValueTree& mark : song.time_signature_marks) {
    if (!AreInts(mark, {ATTRIBUTE_CLOCK, ATTRIBUTE_BEATS, ATTRIBUTE_BEAT_TYPE})) continue;
    track.addEvent(TimeSignatureEvent(mark[ATTRIBUTE_BEATS], mark[ATTRIBUTE_BEAT_TYPE]),
                   static_cast<int>(mark[ATTRIBUTE_CLOCK]));
  }
  for (const juce::ValueTree& note : song.notes) {
    if (!AreInts(note, {ATTRIBUTE_CLOCK, ATTRIBUTE_DURATION, ATTRIBUTE_PITCH_STEP, ATTRIBUTE_PITCH_OCTAVE})) continue;
    const int key = KeyOf(note[ATTRIBUTE_PITCH_STEP], note[ATTRIBUTE_PITCH_OCTAVE]);
    const double on = static_cast<int>(note[ATTRIBUTE_CLOCK]);
    track.addEvent(juce::MidiMessage::noteOn(1, key, static_cast<juce::uint8>(127)), on);
    track.addEvent(juce::MidiMessage::noteOff(1, key, static_cast<juce::uint8>(0)),
                   on + static_cast<int>(note[ATTRIBUTE_DURATION]));
  }
  // A reader stops at the end of track, so it never goes before an event.
  const double end = std::round(static_cast<double>(song.end_tick) / END_GRID_TICKS) * END_GRID_TICKS;
  track.addEvent(juce::MidiMessage::endOfTrack(), std::max(end, track.getEndTime()));
  return track;
}

bool WriteSongMidiFile(const std::vector<MidiSongTrack>& songs, juce::OutputStream& out) {
  juce::MidiFile file;
  file.setTicksPerQuarterNote(MIDI_EXPORT_TICKS_PER_QUARTER);
  for (const MidiSongTrack& song : songs) file.addTrack(CreateSongMidiTrack(song));
  return file.writeTo(out, 1);
}
