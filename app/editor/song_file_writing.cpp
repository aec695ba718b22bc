#include "app/editor/song_file_writing.h"

#include <vector>

#include "app/document/singer_tags.h"
#include "app/services/replace_file_contents.h"
#include "engine/synthesis/api/dw_score.h"

namespace SongFileWriting {

MidiSongTrack MidiTrackOf(Singer& singer) {
  const Score& score = singer.GetScore();
  MidiSongTrack song;
  song.tempo_marks = score.tempo_track_->events_;
  song.time_signature_marks = score.time_signature_track_->events_;
  song.notes = score.note_track_.events_;
  double seconds = 0.0;
  if (singer.GetEndTime(seconds)) song.end_tick = score.tempo_track_->SecondsToTicks(seconds);
  return song;
}

juce::Result WriteMusicXML(Singer& singer, const juce::File& file) {
  const juce::ValueTree specialSymbols = singer.GetVoiceInformation().getChildWithName(TAG_SPECIAL_SYMBOL);
  dwsinger2::DWScore score;
  if (!singer.GetScore().CopyToDWScore(score, specialSymbols, false, false)) {
    singer.SetError("Failed to copy score.", true);
    return juce::Result::fail("the score cannot be copied for MusicXML");
  }
  std::vector<unsigned char> bytes;
  juce::Result written = juce::Result::fail("the score cannot be written as MusicXML");
  if (score.SaveToMusicXML(bytes) == 0) written = ReplaceFileContents(file, juce::MemoryBlock(bytes.data(), bytes.size()));
  if (written.failed()) singer.SetError("Failed to save score.", true);
  return written;
}

}  // namespace SongFileWriting
