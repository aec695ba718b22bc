#pragma once

// Standard MIDI files of songs: one MIDI track per song with its tempo and time-signature marks and its notes,
// on the song's own clock of 960 ticks per quarter note.

#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

// Ticks per quarter note of the files written here; the song clock counts the same, so ticks are kept as they are.
inline constexpr short MIDI_EXPORT_TICKS_PER_QUARTER = 960;

// What one song gives its MIDI track: the event lists of its tempo marks ("Sound"), time-signature marks ("Time")
// and notes ("Note"), each invalid for none, and the song's end in ticks.
struct MidiSongTrack {
  juce::ValueTree tempo_marks;
  juce::ValueTree time_signature_marks;
  juce::ValueTree notes;
  int end_tick = 0;
};

// The events of one song, each after those already at its tick: a tempo event per mark with an integer "Clock"
// and a real "Tempo" whose microseconds per quarter fit the event's 24 bits; a time signature per mark with
// integer "Clock", "Beats" and "BeatType"; a note-on (channel 1, velocity 127) and a note-off per note with
// integer "Clock", "Duration", "PitchStep" and "PitchOctave"; then the end of track at the end tick rounded to
// the nearest multiple of 40, never before the track's last event. Other marks and notes are left out.
juce::MidiMessageSequence CreateSongMidiTrack(const MidiSongTrack& song);

// Writes a format-1 file with one track per song into `out`; false when the stream refused it.
bool WriteSongMidiFile(const std::vector<MidiSongTrack>& songs, juce::OutputStream& out);
