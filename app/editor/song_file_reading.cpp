#include "app/editor/song_file_reading.h"

#include <algorithm>
#include <fstream>

#include "app/services/config.h"

namespace SongFileReading {

namespace {

constexpr unsigned long kSongTrack = 1;
constexpr double kUnquantizedGrid = 40.0;

}  // namespace

juce::String ReadQPX(const juce::String& path, dwsynthesisdata::DWSynthesisDataManager& project) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  if (!in || project.LoadFromQPX(in) != 0) return juce::translate("Failed to read QPX file.");
  for (std::size_t i = 0; i < project.Size(); ++i)
    if (project.GetTrackType(i) == kSongTrack) return {};
  return juce::translate("No singer track in QPX file.");
}

std::optional<std::size_t> ChosenSongTrack(int result, const dwsynthesisdata::DWSynthesisDataManager& project) {
  if (result < 1) return std::nullopt;
  const auto index = static_cast<std::size_t>(result - 1);
  if (project.Size() <= index || project.GetTrackType(index) != kSongTrack) return std::nullopt;
  return index;
}

juce::String ReadMidiFile(const juce::String& path, MidiSong& song) {
  juce::FileInputStream in{juce::File(path)};
  if (!in.openedOk()) return "Failed to open MIDI file.";
  int fileType = 0;
  // A file that cannot be parsed is left without tracks.
  song.file.readFrom(in, true, &fileType);
  if (fileType >= 2) return "Invalid midi file format.";
  song.file.findAllTempoEvents(song.tempo);
  song.file.findAllTimeSigEvents(song.time_signatures);
  return {};
}

juce::String ReadMidi(const juce::String& path, MidiSong& song) {
  const juce::String error = ReadMidiFile(path, song);
  if (error.isEmpty() && song.file.getNumTracks() == 0) return "Invalid midi file format.";
  return error;
}

std::optional<MidiChoice> TakeMidiChoice(const MidiImportSettingComponent& dialog, const juce::MidiFile& file) {
  const bool quantize = dialog.auto_quantize_toggle.getToggleState();
  Config::GetInstance().SetNeedingToQuantize(quantize);
  const std::vector<int> selected = dialog.GetSelectedTrackIndices();
  if (selected.empty()) return std::nullopt;
  return MidiChoice{std::min(selected.front(), file.getNumTracks() - 1),
                    quantize ? static_cast<double>(dialog.quantize_box.getSelectedId()) : kUnquantizedGrid,
                    !dialog.tempo_option_toggle.getToggleState()};
}

}  // namespace SongFileReading
