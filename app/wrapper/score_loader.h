#pragma once

#include <climits>

#include <juce_core/juce_core.h>

#include "app/document/score.h"
#include "app/wrapper/singer_constants.h"

// The shift that makes the scale-degree syllables count from the tonic of the key in force at `clock`, and
// whether that key is major.
void KeySyllableShift(const KeyTrack& keys, int clock, int& shift, bool& major);

// Collects captured MIDI notes, tempo and time signatures on tracks of its own before they become score events;
// the bound score is only read (for its key and the marks in force where a capture starts). What it collects
// reaches a song when its caller copies it there.
class ScoreLoader {
 public:
  // Starts with no open note, an empty note track and cleared tempo and time-signature tracks, whatever `score`
  // holds.
  explicit ScoreLoader(const Score& score);
  ScoreLoader(const ScoreLoader&) = delete;
  ScoreLoader& operator=(const ScoreLoader&) = delete;

  // Starts a capture: no capture start, no open note, empty tracks; `grid` is the quantize step in ticks
  // (0 for none); the two switches say what a commit merges; every note gets `lyric`, or its scale-degree
  // syllable when it is empty.
  void Initialize(double grid, bool recordTempo, bool recordNotes, bool keyAwareDoReMi, const juce::String& lyric);
  // One host block at `tick` (on the 40-tick grid) playing `tempo` in `beats`/`beatType`. A block before the
  // capture start restarts the marks from the score's marks in force there; then the time signature is added
  // at the nearest measure start and the tempo when it differs from the captured one by more than 0.001.
  void CaptureBlock(int tick, double tempo, int beats, int beatType);
  // Opens a note, dropping one still open.
  void NoteOn(int clock, int noteNumber);
  // Closes the open note of that number into a note of the song (MIDI 60 is song note 48); notes outside MIDI 16
  // to 115 and notes without length are dropped.
  void NoteOff(double clock, int noteNumber, SingerConstants::VoiceLanguageID language);
  // A time signature from the nearest measure start on, when it changes what is in force there. Beats below 1
  // or a beat type outside 1 to 64 are not recorded.
  void AddBeat(int clock, int beats, int beatType);
  // Puts the notes on the grid; a note shorter than one grid is lengthened to it, or, starting within one grid
  // of its predecessor's end, joined to that predecessor.
  void QuantizeAndJoin();

  const Score& score_;
  // The earliest block tick of the current capture; INT_MAX before its first block.
  int capture_clock_ = INT_MAX;
  bool note_open_ = false;  // a note-on was seen and its note-off not yet
  int open_note_clock_ = 0;
  int open_note_key_ = 0;
  TempoTrack tempo_track_;
  TimeSignatureTrack time_signature_track_;
  NoteTrack note_track_;
  // The quantize step in ticks (0: none); captured notes shorter than it are lengthened or joined with the
  // previous one.
  double grid_ = 40.0;
  // What a commit merges into the song: tempo and time signatures, notes.
  bool record_tempo_ = true;
  bool record_notes_ = true;
  // Scale-degree syllables count from the key signature's tonic instead of C.
  bool lyric_follows_key_ = false;
  // The lyric of every captured note; empty gives each note its scale-degree syllable.
  juce::String lyric_;
};
