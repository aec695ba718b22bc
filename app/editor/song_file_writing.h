#pragma once

#include <juce_core/juce_core.h>

#include "app/services/midi_track_writer.h"
#include "app/wrapper/singer.h"

// The writing steps shared by the places that export one singer track's song: the standalone's exports and the
// plug-in's editor. Message thread only.
namespace SongFileWriting {

// The track's tempo marks, time signatures and notes for its MIDI track, ending where the song ends (tick 0 when
// the end is unknown).
MidiSongTrack MidiTrackOf(Singer& singer);

// Writes the track's score as MusicXML into `file`, through a temporary file beside it; the failure says why. On
// failure the track keeps "Failed to copy score." or "Failed to save score." as its last error, with a problem
// breadcrumb.
juce::Result WriteMusicXML(Singer& singer, const juce::File& file);

}  // namespace SongFileWriting
