#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>

#include "app/document/dynamics_track.h"
#include "app/document/key_track.h"
#include "app/document/note_track.h"
#include "app/document/tempo_track.h"
#include "app/document/time_signature_track.h"
#include "engine/synthesis/api/dw_score.h"

// Where a track lives: in the standalone editor's arrangement, or as the one track of a plug-in instance (an
// effect's track is a plug-in track too).
enum class TrackVariant { STANDALONE, PLUGIN, EFFECT };

// The song of one singer track: tempo, time-signature, key, dynamics and note tracks, and the moves between
// them, the song tree "Song" and the engine score. A host may share its tempo, time-signature and key tracks
// with every Score it makes; the Score then uses those and never its own three. A plug-in track's Score always
// uses its own three and always replaces the time-signature and key marks on load. Announces a loaded song to
// its change listeners. Message thread only.
class Score : public juce::ChangeBroadcaster {
 public:
  // Writes an engine score back into the tracks of a Score: a whole song. The tracks to fill are cleared by
  // the caller; tied pieces fold into the note that began the tie.
  class ScoreForDWScore : public dwsinger2::IDWScore {
   public:
    ScoreForDWScore(Score& score, juce::UndoManager* um, bool skipTempo, bool skipBeatAndKey);
    unsigned long AddKeyMark(unsigned long mode, int fifths) override;
    unsigned long AddBeatMark(unsigned long beats, unsigned long beatType) override;
    unsigned long AddTempoMark(double tempo) override;
    unsigned long AddSuddenDynamicsMark(unsigned long index) override;
    unsigned long AddGradualDynamicsMark(unsigned long index) override;
    unsigned long AddNote(unsigned long length, const std::string& lyric, unsigned long noteNumber, bool accent,
                          bool staccato, unsigned long tie, unsigned long slur, unsigned long syllabic, bool breath,
                          unsigned long language) override;
    unsigned long AddRest(unsigned long length) override;

   private:
    std::int64_t clock_ = 0;
    bool tie_ = false;  // the next note continues a tied note
    Score& score_;
    juce::UndoManager* um_;
    bool skip_tempo_;
    bool skip_beat_and_key_;
  };

  // Writes only the tempo, time-signature and key marks of an engine score into a Score's tracks.
  class ScoreForMusicalSymbol : public dwsinger2::IDWScore {
   public:
    ScoreForMusicalSymbol(Score& score, juce::UndoManager* um);
    unsigned long AddKeyMark(unsigned long mode, int fifths) override;
    unsigned long AddBeatMark(unsigned long beats, unsigned long beatType) override;
    unsigned long AddTempoMark(double tempo) override;
    unsigned long AddSuddenDynamicsMark(unsigned long index) override;
    unsigned long AddGradualDynamicsMark(unsigned long index) override;
    unsigned long AddNote(unsigned long length, const std::string& lyric, unsigned long noteNumber, bool accent,
                          bool staccato, unsigned long tie, unsigned long slur, unsigned long syllabic, bool breath,
                          unsigned long language) override;
    unsigned long AddRest(unsigned long length) override;

   private:
    std::int64_t clock_ = 0;
    Score& score_;
    juce::UndoManager* um_;
  };

  // A null track selects the Score's own one; a plug-in track's Score ignores the three.
  explicit Score(TempoTrack* tempoTrack = nullptr, TimeSignatureTrack* timeSignatureTrack = nullptr,
                 KeyTrack* keyTrack = nullptr, TrackVariant variant = TrackVariant::STANDALONE);
  ~Score() override;

  // Replaces the tracks' contents from a song tree; a part the tree lacks (or a skipped one) stays as it is.
  // Anything but a "Song" changes nothing. Refused marks and notes are dropped one by one; a "Note" marks the
  // note track edited even when refused, and so is a note ending past MAX_SONG_CLOCK. A plug-in track never skips
  // beat and key. Answers why each note past MAX_SONG_CLOCK was refused, in clock order.
  juce::StringArray LoadScore(const juce::ValueTree& song, juce::UndoManager* um, bool skipTempo,
                              bool skipBeatAndKey);

  // Writes the song into an empty engine score: marks, rests and the notes from the second measure on, each
  // note split where a mark falls inside it, then rests up to one whole measure past the next measure start
  // after the song's end, and on to `leastEnd` (a clock, at most MAX_SONG_CLOCK) when that is later.
  // `specialSymbols`: a voice's table of lyric endings per special-symbol flag. False when the engine refused
  // a mark, a note or a closing rest; what was written so far stays.
  bool CopyToDWScore(dwsinger2::DWScore& score, const juce::ValueTree& specialSymbols, bool normaliseCharacters,
                     bool lyricOnly, int leastEnd = -1) const;

  // Writes the analysed phonemes into the notes the engine was given ("Phoneme", or "DefaultPhoneme" when
  // `asDefault`). `boundaries` holds per phoneme 1 when it starts a note, 2 when it ends one. Vectors of
  // different lengths change nothing.
  void SetPhoneme(const std::vector<std::string>& phonemes, const std::vector<unsigned long>& boundaries,
                  bool asDefault);

  // The end of the song in ticks; -1 when every track is empty.
  int GetLastClock() const;
  // Where CopyToDWScore's closing rests end without a later `leastEnd`: one whole measure past the next
  // measure start after GetLastClock.
  std::int64_t GetClosedEnd() const;

  TrackVariant GetVariant() const { return variant_; }
  bool IsPluginTrack() const { return variant_ != TrackVariant::STANDALONE; }

  TempoTrack* tempo_track_;
  TempoTrack own_tempo_track_;
  TimeSignatureTrack* time_signature_track_;
  TimeSignatureTrack own_time_signature_track_;
  KeyTrack* key_track_;
  KeyTrack own_key_track_;
  DynamicsTrack dynamics_track_;
  NoteTrack note_track_;

  // Length of the first measure, which is never sung. A time signature with Beats or BeatType below 1 counts
  // as 4/4.
  int FirstMeasureEnd() const;

 private:
  TrackVariant variant_;
};
