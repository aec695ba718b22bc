#pragma once

// Files for the import tests, written with the project's own writers or with csvmidi.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/document/tempo_track.h"
#include "datalib/dw_synthesis_data_manager.h"
#include "tests/support/dw_temp_dir.h"

namespace dwtest {

// A MIDI file written by csvmidi from `csv` (its text form); returns its path.
inline std::string WriteMidi(const TempDir& dir, const std::string& name, const std::string& csv) {
  const std::string text = dir.Write(name + ".csv", csv);
  const std::string mid = dir.File(name);
  EXPECT_EQ(std::system(("'" DW_CSVMIDI "' '" + text + "' '" + mid + "'").c_str()), 0);
  return mid;
}

// A type-1 file at 480 ticks a quarter: a conductor track at 100 bpm in 3/4, then one track per entry of
// `notes`, each with its one note of a quarter at 0.
inline std::string WriteSongMidi(const TempDir& dir, const std::string& name, const std::vector<int>& notes) {
  std::string csv = "0, 0, Header, 1, " + std::to_string(notes.size() + 1) +
                    ", 480\n1, 0, Start_track\n1, 0, Tempo, 600000\n1, 0, Time_signature, 3, 2, 24, 8\n"
                    "1, 0, End_track\n";
  for (size_t i = 0; i < notes.size(); ++i) {
    const std::string track = std::to_string(i + 2);
    const std::string note = std::to_string(notes[i]);
    csv += track + ", 0, Start_track\n" + track + ", 0, Note_on_c, 0, " + note + ", 100\n" + track +
           ", 480, Note_off_c, 0, " + note + ", 0\n" + track + ", 480, End_track\n";
  }
  return WriteMidi(dir, name, csv + "0, 0, End_of_file\n");
}

// A QPX project from the QPX writer: a song track named "Song <i>" at each given tempo, and for each empty
// entry a text-vocal track "Talk", which the writer leaves out and the text takes in at its place.
inline std::string WriteQpx(const TempDir& dir, const std::string& name, const std::vector<std::optional<double>>& tracks) {
  dwsynthesisdata::DWSynthesisDataManager data;
  size_t songs = 0;
  for (size_t i = 0; i < tracks.size(); ++i) {
    if (!tracks[i]) continue;
    dwsinger2::DWScore score;
    score.AddTempoMark(*tracks[i]);
    score.AddBeatMark(4, 4);
    score.AddKeyMark(0, 0);
    score.AddRest(3840);
    score.AddNote(960, "la", 60, false, false, 0, 0, 0, false, 2);
    dwsynthesisdata::DWSingerData song;
    song.SetScore(score);
    data.SetParameter(songs, song);
    data.SetTrackInfomation(songs, {"Song " + std::to_string(i), 0.0, 0.0, false, false});
    ++songs;
  }
  std::vector<unsigned char> bytes;
  EXPECT_EQ(data.SaveToQPX(bytes), 0u);
  std::string text(bytes.begin(), bytes.end());
  // Each talk track's group goes right after the groups of the song tracks before it.
  for (size_t i = tracks.size(); i-- > 0;) {
    if (tracks[i]) continue;
    size_t at = text.find("</Groups>");
    size_t before = 0;
    for (size_t j = 0; j < i; ++j) before += tracks[j] ? 1 : 0;
    size_t group = text.find("<Group ");
    for (size_t k = 0; k < before && group != std::string::npos; ++k) group = text.find("<Group ", group + 1);
    if (group != std::string::npos) at = group;
    text.insert(at, "<Group Id=\"talk" + std::to_string(i) + "\" Category=\"TextVocal\" Name=\"Talk\" />");
    text.insert(text.find("</Units>"), "<Unit Group=\"talk" + std::to_string(i) + "\" Text=\"hello\" />");
  }
  return dir.Write(name, text);
}

// The bytes of a singer track's state whose song sets the tempo to `bpm`, as a track-data file holds them.
inline juce::MemoryBlock TrackStateBytes(double bpm) {
  juce::ValueTree state(TAG_PLUGIN_ROOT);
  juce::ValueTree song(TAG_SONG);
  juce::ValueTree tempo(TAG_TEMPO);
  tempo.appendChild(TempoTrack::CreateTempoMark(0, bpm), nullptr);
  song.appendChild(tempo, nullptr);
  state.appendChild(song, nullptr);
  juce::MemoryOutputStream out;
  state.writeToStream(out);
  return out.getMemoryBlock();
}

// A mobile project singing at `bpm`, with a recording (sized Base64 of a sound file) when `recording` is not
// empty.
inline juce::ValueTree MobileProject(double bpm, const juce::String& recording = {}) {
  juce::ValueTree root(TAG_MOBILE_EDITOR);
  juce::ValueTree singer(TAG_MOBILE_SINGER_TRACK);
  singer.setProperty(ATTRIBUTE_MOBILE_SINGER_DATA, TrackStateBytes(bpm), nullptr);
  root.appendChild(singer, nullptr);
  if (recording.isNotEmpty()) {
    juce::ValueTree audio(TAG_MOBILE_AUDIO_TRACK);
    audio.setProperty(ATTRIBUTE_MOBILE_AUDIO_DATA, recording, nullptr);
    audio.setProperty(ATTRIBUTE_MOBILE_OFFSET, 0, nullptr);
    audio.setProperty(ATTRIBUTE_MOBILE_VOLUME, 1.0, nullptr);
    root.appendChild(audio, nullptr);
  }
  return root;
}

inline std::string WriteBytes(const TempDir& dir, const std::string& name, const juce::MemoryBlock& bytes) {
  return dir.Write(name, std::string(static_cast<const char*>(bytes.getData()), bytes.getSize()));
}

inline std::string WriteTree(const TempDir& dir, const std::string& name, const juce::ValueTree& tree) {
  juce::MemoryOutputStream out;
  tree.writeToStream(out);
  return WriteBytes(dir, name, out.getMemoryBlock());
}

// A one-part MusicXML score of one whole note in its second bar.
inline std::string WriteScore(const TempDir& dir, const std::string& name) {
  return dir.Write(name,
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>"
                   "<score-part id=\"P1\"><part-name>Voice</part-name></score-part></part-list><part id=\"P1\">"
                   "<measure number=\"1\"><attributes><divisions>1</divisions></attributes><note><rest/>"
                   "<duration>4</duration></note></measure><measure number=\"2\"><note><pitch><step>D</step>"
                   "<octave>4</octave></pitch><duration>4</duration></note></measure></part></score-partwise>\n");
}

}  // namespace dwtest
