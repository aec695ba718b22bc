#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include "app/editor/midi_import_setting_component.h"
#include "app/wrapper/music_xml_parts.h"
#include "datalib/dw_synthesis_data_manager.h"

// The reading and checking steps shared by the places that load a song file into one singer track: the
// standalone's singer lanes and singer editor, and the plug-in's editor. Message thread only.
namespace SongFileReading {

// Reads the QPX project or template at `path` into `project`. The translated error to show, or an empty text
// when the project holds a song track. For the loaders that take one song track on its own marks: a project whose
// notes begin in the first bar comes with each song track one bar of its own later (SongLeadIn).
juce::String ReadQPX(const juce::String& path, dwsynthesisdata::DWSynthesisDataManager& project);
// The project index of the song track that a QPX import dialog's result (index + 1, or 0) names; none for a
// cancelled dialog, an index past the tracks or a track of another kind.
std::optional<std::size_t> ChosenSongTrack(int result, const dwsynthesisdata::DWSynthesisDataManager& project);

// Reads the track-data file (".dwsprj", one singer track's "StateInformation" tree) at `path` into `state`. The
// translated error to show, or an empty text when the file holds such a tree. A song whose notes begin in the
// first bar comes one bar later (SongLeadIn).
juce::String ReadTrackData(const juce::String& path, juce::ValueTree& state);

// The track state (a "StateInformation" tree) that the rest of `input` holds; an invalid tree when the rest is
// more than a track-data file may hold (then nothing is read), holds no tree or a tree of another type.
juce::ValueTree ReadTrackState(juce::InputStream& input);

// Reads the mobile project file (".dwmsln") at `path` into `project`. The translated error to show, or an empty
// text when the file is such a project and its first singer track holds one singer track's state.
juce::String ReadMobileProject(const juce::String& path, juce::ValueTree& project);

// What a one-track editor tells after loading the first of `parts`: which parts it left out; empty for one part.
juce::String PartsLeftOut(const std::vector<MusicXmlParts::Part>& parts);

// A MIDI file read for import, with its tempo and time-signature events.
struct MidiSong {
  juce::MidiFile file;
  juce::MidiMessageSequence tempo;
  juce::MidiMessageSequence time_signatures;
};
// Reads the MIDI file at `path`. The error to show as it stands, or an empty text when the file opened, read whole
// and is of type 0 or 1 with no event past the longest song (MAX_SONG_CLOCK); a refused file leaves `song`
// without tracks. A file whose notes begin in its first bar, which a song never sings, comes one bar later.
juce::String ReadMidiFile(const juce::String& path, MidiSong& song);
// As ReadMidiFile, and a file without tracks is refused too.
juce::String ReadMidi(const juce::String& path, MidiSong& song);

// The error that names the MIDI tracks of `tracks` (indices into `file`, those past its tracks left out) that hold
// no note, such as a conductor track or one of controllers only: loading one would leave a song without notes, so
// it is not imported. Empty when every track holds notes.
juce::String TracksWithoutNotes(const juce::MidiFile& file, const std::vector<int>& tracks);

// What the MIDI import dialog asks to load once "Import" is pressed.
struct MidiChoice {
  int track;
  // The note grid in ticks: the chosen quantisation, or 40 without one.
  double grid;
  bool keep_marks;
};
// Stores the dialog's "Auto Quantize" choice as the setting and reads its choice for `file`; none when no track
// is chosen.
std::optional<MidiChoice> TakeMidiChoice(const MidiImportSettingComponent& dialog, const juce::MidiFile& file);

}  // namespace SongFileReading
