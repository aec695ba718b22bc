#pragma once

// The MIDI import's last step: one new singer track per chosen MIDI track, all undone together.

#include <functional>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

#include "app/editor/song_file_reading.h"

class AudioController;
class MidiImportSettingComponent;
class SentryWrapper;

// What the MIDI import dialog asks for once "Import" is pressed.
struct MidiTracksChoice {
  std::vector<int> tracks;  // MIDI track indices, in the dialog's order
  double grid = 40.0;       // note grid in ticks: the chosen unit, or 40 without "Auto Quantize"
  bool load_marks = true;   // take the file's tempo and time signatures
};

// Reads the dialog and stores its "Auto Quantize" state as the setting "need_to_quantize".
MidiTracksChoice TakeMidiTracksChoice(const MidiImportSettingComponent& dialog);

// Adds a singer track under the controller's next default name for each chosen MIDI track of `song` (indices
// past its tracks are skipped) and fills it from that track, as one "Load MIDI" transaction. `perform` runs
// each track action in the controller's undo manager; a refused action leaves a warning breadcrumb with
// `reporter` (may be null) and skips that track only. A chosen track that holds no note (a conductor track,
// controllers only) adds nothing: the warning that names such tracks is returned, empty when there are none.
juce::String AddMidiTracks(AudioController& controller, const SongFileReading::MidiSong& song,
                           const MidiTracksChoice& choice, bool adjustBackgroundAndLyrics,
                           const juce::String& initialLyric, SentryWrapper* reporter,
                           const std::function<bool(juce::UndoableAction*)>& perform);
