#include "app/editor/song_file_reading.h"

#include <algorithm>
#include <fstream>

#include "app/document/song_limits.h"
#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/services/checked_value_tree_reader.h"
#include "app/services/config.h"
#include "app/wrapper/song_lead_in.h"

namespace SongFileReading {

namespace {

// A track's state holds its song and per-frame curves: hours of music stay far below this.
constexpr juce::int64 kMaxTrackDataBytes = 256 * 1024 * 1024;
// A mobile project holds one singer track's state and one recording (Base64 text): half an hour of it stays below
// this.
constexpr juce::int64 kMaxMobileProjectBytes = 512 * 1024 * 1024;
constexpr unsigned long kSongTrack = 1;
constexpr double kUnquantizedGrid = 40.0;

// The length in ticks of the file's first bar, from its time signature at the start (4/4 without one).
double FirstBarTicks(const juce::MidiFile& file) {
  juce::MidiMessageSequence signatures;
  file.findAllTimeSigEvents(signatures);
  int numerator = 4;
  int denominator = 4;
  for (const juce::MidiMessageSequence::MidiEventHolder* event : signatures) {
    if (event->message.getTimeStamp() > 0) break;
    event->message.getTimeSignatureInfo(numerator, denominator);
  }
  if (numerator < 1 || denominator < 1) numerator = denominator = 4;
  return 4.0 * file.getTimeFormat() * numerator / denominator;
}

// The first bar of a song is never sung: a file whose notes begin inside it moves one bar later, all tracks
// together. Its notes and every event after the start move; the events at the start (tempo, time signature,
// names) stay. A file timed in SMPTE frames has no bars and stays as it is.
void MovePastFirstBar(juce::MidiFile& file) {
  if (file.getTimeFormat() < 1) return;
  const double bar = FirstBarTicks(file);
  bool inFirstBar = false;
  for (int t = 0; t < file.getNumTracks() && !inFirstBar; ++t) {
    for (const juce::MidiMessageSequence::MidiEventHolder* event : *file.getTrack(t)) {
      if (event->message.isNoteOn() && event->message.getTimeStamp() < bar) inFirstBar = true;
    }
  }
  if (!inFirstBar) return;
  juce::MidiFile moved;
  moved.setTicksPerQuarterNote(file.getTimeFormat());
  for (int t = 0; t < file.getNumTracks(); ++t) {
    juce::MidiMessageSequence track(*file.getTrack(t));
    for (juce::MidiMessageSequence::MidiEventHolder* event : track) {
      juce::MidiMessage& message = event->message;
      if (message.isNoteOnOrOff() || message.getTimeStamp() > 0) message.setTimeStamp(message.getTimeStamp() + bar);
    }
    track.sort();
    track.updateMatchedPairs();
    moved.addTrack(track);
  }
  file = std::move(moved);
}

}  // namespace

juce::String ReadQPX(const juce::String& path, dwsynthesisdata::DWSynthesisDataManager& project) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  if (!in || project.LoadFromQPX(in) != 0 || !SongLeadIn::MoveEachSongPastFirstBar(project))
    return juce::translate("Failed to read QPX file.");
  for (std::size_t i = 0; i < project.Size(); ++i)
    if (project.GetTrackType(i) == kSongTrack) return {};
  return juce::translate("No singer track in QPX file.");
}

juce::String PartsLeftOut(const std::vector<MusicXmlParts::Part>& parts) {
  if (parts.size() < 2) return {};
  juce::StringArray left;
  for (std::size_t i = 1; i < parts.size(); ++i) left.add(parts[i].name);
  return juce::translate("Loaded the first part (XXX). Not loaded: YYY.")
      .replace("XXX", parts.front().name)
      .replace("YYY", left.joinIntoString(", "));
}

juce::String ReadTrackData(const juce::String& path, juce::ValueTree& state) {
  state = {};
  if (!juce::File::isAbsolutePath(path)) return juce::translate("Failed to open file.");
  const juce::File file(path);
  juce::MemoryBlock bytes;
  if (!file.existsAsFile() || !juce::FileInputStream(file).openedOk()) return juce::translate("Failed to open file.");
  if (file.getSize() > kMaxTrackDataBytes) return juce::translate("This file is too large for a track-data file.");
  if (!file.loadFileAsData(bytes)) return juce::translate("Failed to open file.");
  const juce::ValueTree read = ReadCheckedValueTree(bytes);
  if (!read.hasType(TAG_PLUGIN_ROOT)) return juce::translate("This file is not a track-data file.");
  state = read;
  SongLeadIn::MoveTrackStatePastFirstBar(state);
  return {};
}

juce::ValueTree ReadTrackState(juce::InputStream& input) {
  if (input.getNumBytesRemaining() > kMaxTrackDataBytes) return {};
  // A stream of unknown length is read up to one byte past the limit, so that a longer one is refused too.
  juce::MemoryBlock bytes;
  const size_t read = input.readIntoMemoryBlock(bytes, static_cast<ssize_t>(kMaxTrackDataBytes + 1));
  if (read > static_cast<size_t>(kMaxTrackDataBytes)) return {};
  juce::ValueTree state = ReadCheckedValueTree(bytes);
  if (!state.hasType(TAG_PLUGIN_ROOT)) return {};
  return state;
}

juce::String ReadMobileProject(const juce::String& path, juce::ValueTree& project) {
  project = {};
  if (!juce::File::isAbsolutePath(path)) return juce::translate("Failed to open file.");
  const juce::File file(path);
  if (!file.existsAsFile() || !juce::FileInputStream(file).openedOk()) return juce::translate("Failed to open file.");
  if (file.getSize() > kMaxMobileProjectBytes) {
    return juce::translate("This file is too large for a mobile project file.");
  }
  juce::MemoryBlock bytes;
  if (!file.loadFileAsData(bytes)) return juce::translate("Failed to open file.");
  const juce::ValueTree read = ReadCheckedValueTree(bytes);
  const juce::var& singer = read.getChildWithName(TAG_MOBILE_SINGER_TRACK)[ATTRIBUTE_MOBILE_SINGER_DATA];
  if (!read.hasType(TAG_MOBILE_EDITOR) || !singer.isBinaryData() ||
      !ReadCheckedValueTree(*singer.getBinaryData()).hasType(TAG_PLUGIN_ROOT)) {
    return juce::translate("This file is not a mobile project file.");
  }
  project = read;
  return {};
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
  // A file cut short or of other content is refused whole: the tracks read before the fault are not the song.
  if (!song.file.readFrom(in, true, &fileType)) {
    song.file.clear();
    return "Invalid midi file format.";
  }
  if (fileType >= 2) return "Invalid midi file format.";
  MovePastFirstBar(song.file);
  // Song clocks count 960 ticks a quarter; a file without a tick rate counts ticks as clocks.
  const short ticksPerQuarter = song.file.getTimeFormat();
  const double scale = ticksPerQuarter < 1 ? 1.0 : 960.0 / ticksPerQuarter;
  if (song.file.getLastTimestamp() * scale > MAX_SONG_CLOCK) {
    song.file.clear();
    return "The MIDI file has events beyond the longest song.";
  }
  song.file.findAllTempoEvents(song.tempo);
  song.file.findAllTimeSigEvents(song.time_signatures);
  return {};
}

juce::String ReadMidi(const juce::String& path, MidiSong& song) {
  const juce::String error = ReadMidiFile(path, song);
  if (error.isEmpty() && song.file.getNumTracks() == 0) return "Invalid midi file format.";
  return error;
}

juce::String TracksWithoutNotes(const juce::MidiFile& file, const std::vector<int>& tracks) {
  juce::StringArray empty;
  for (const int track : tracks) {
    if (track < 0 || track >= file.getNumTracks()) continue;
    const juce::MidiMessageSequence& events = *file.getTrack(track);
    const auto isNote = [](const juce::MidiMessageSequence::MidiEventHolder* e) { return e->message.isNoteOn(); };
    // Named as the import dialog names it.
    if (std::none_of(events.begin(), events.end(), isNote)) {
      empty.add(juce::translate("Track") + juce::String(track + 1));
    }
  }
  if (empty.isEmpty()) return {};
  return juce::translate(empty.size() == 1 ? "This MIDI track holds no notes and was not imported: XXX."
                                           : "These MIDI tracks hold no notes and were not imported: XXX.")
      .replace("XXX", empty.joinIntoString(", "));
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
