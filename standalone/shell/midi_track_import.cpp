/*
 * Turns the answers of the MIDI import dialog into new singer tracks. TakeMidiTracksChoice copies
 * the controls into a plain struct, and AddMidiTracks goes through the chosen tracks, adding each
 * by undoable actions before it loads the notes. A track that cannot be added does not stop those
 * after it.
 */
#include "standalone/shell/midi_track_import.h"

#include "app/editor/midi_import_setting_component.h"
#include "app/services/config.h"
#include "app/services/sentry_wrapper.h"
#include "app/wrapper/singer.h"
#include "standalone/audio/audio_actions.h"
#include "standalone/audio/singer_processor.h"

namespace {

constexpr double UNQUANTIZED_GRID = 40.0;

}  // namespace

MidiTracksChoice TakeMidiTracksChoice(const MidiImportSettingComponent& dialog) {
  const bool quantize = dialog.auto_quantize_toggle.getToggleState();
  Config::GetInstance().SetNeedingToQuantize(quantize);
  MidiTracksChoice choice;
  choice.tracks = dialog.GetSelectedTrackIndices();
  // The item's id is itself the grid, so an item with id 120 gives 120.0.
  choice.grid = quantize ? static_cast<double>(dialog.quantize_box.getSelectedId()) : UNQUANTIZED_GRID;
  // A dialog without the option always loads the marks.
  choice.load_marks = !dialog.tempo_option_toggle.isVisible() || dialog.tempo_option_toggle.getToggleState();
  return choice;
}

juce::String AddMidiTracks(AudioController& controller, const SongFileReading::MidiSong& song,
                           const MidiTracksChoice& choice, bool adjustBackgroundAndLyrics,
                           const juce::String& initialLyric, SentryWrapper* reporter,
                           const std::function<bool(juce::UndoableAction*)>& perform) {
  const auto warn = [reporter](const char* text) {
    if (reporter != nullptr) reporter->AddBreadcrumb(true, text);
  };
  if (reporter != nullptr) reporter->AddBreadcrumb(false, "ImportMIDIData");
  // Opened once before the loop; one transaction per track would need one undo step per track.
  controller.GetUndoManager().beginNewTransaction("Load MIDI");
  for (const int track : choice.tracks) {
    if (track < 0 || track >= song.file.getNumTracks() ||
        SongFileReading::TracksWithoutNotes(song.file, {track}).isNotEmpty()) {
      continue;
    }
    ITrackControl::TrackInfo info;
    info.type = ITrackControl::SINGER;
    info.name = controller.GetTrackName(ITrackControl::SINGER);
    // The new track goes to the end: with three tracks present it gets index 3. The count is read
    // on each pass because earlier passes may have added tracks.
    const int index = controller.GetNumTracks();
    if (!perform(new AddTrackAction(controller, index, info))) {
      warn("Failed to add track.");
      continue;
    }
    // Works on the track at `index`, so it can only follow a successful AddTrackAction.
    if (!perform(new PostActionOfAddTrack(controller, index))) {
      warn("Failed post action of add track.");
      continue;
    }
    SingerProcessor* processor = controller.GetSingerProcessor(index);
    Singer* singer = processor != nullptr ? processor->GetSinger() : nullptr;
    if (singer == nullptr) continue;
    // The notes are loaded straight into the new singer and not through `perform`.
    singer->LoadFromMIDI(song.file.getTrack(track), song.tempo, song.time_signatures, song.file.getTimeFormat(),
                         choice.grid, !choice.load_marks, !choice.load_marks, adjustBackgroundAndLyrics, initialLyric,
                         false);
  }
  return SongFileReading::TracksWithoutNotes(song.file, choice.tracks);
}
