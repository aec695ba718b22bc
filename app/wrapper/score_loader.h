#pragma once

#include <climits>

#include <juce_core/juce_core.h>

#include "app/document/score.h"
#include "app/wrapper/singer_constants.h"

// The shift that makes the scale-degree syllables count from the tonic of the key in force at `clock`, and
// whether that key is major.
void KeySyllableShift(const KeyTrack& keys, int clock, int& shift, bool& major);

// Collects captured MIDI notes, tempo and time signatures on tracks of its own before they become score events;
// the bound score is only read (for its key). What it collects reaches a song when its caller copies it there.
class ScoreLoader {
 public:
  // Starts with no open note, an empty note track and cleared tempo and time-signature tracks, whatever `score`
  // holds.
  explicit ScoreLoader(const Score& score);
  ScoreLoader(const ScoreLoader&) = delete;
  ScoreLoader& operator=(const ScoreLoader&) = delete;

  // Starts a capture: no open note, the default tempo and time signature, no notes; `quantize` is the grid in
  // ticks (0 for none); every note gets `lyric`, or its scale-degree syllable when it is empty.
  void Initialize(double quantize, bool optionFirst, bool optionSecond, bool keyAwareDoReMi, const juce::String& lyric);
  // Opens a note, dropping one still open.
  void NoteOn(int clock, int noteNumber);
  // Closes the open note of that number into a note of the song (MIDI 60 is song note 48); notes outside MIDI 16
  // to 115 and notes without length are dropped.
  void NoteOff(double clock, int noteNumber, SingerConstants::VoiceLanguageID language);
  // A time signature from the nearest measure start on, when it changes what is in force there.
  void AddBeat(int clock, int beats, int beatType);
  // Puts the notes on the grid; a note shorter than one grid is lengthened to it, or, starting within one grid
  // of its predecessor's end, joined to that predecessor.
  void QuantizeAndJoin();

  const Score& score_;
  // Kept for live MIDI capture; no capture reads it.
  int capture_clock_ = INT_MAX;
  bool note_open_ = false;  // a note-on was seen and its note-off not yet
  int open_note_clock_ = 0;
  int open_note_key_ = 0;
  TempoTrack tempo_track_;
  TimeSignatureTrack time_signature_track_;
  NoteTrack note_track_;
  // Captured notes shorter than this many ticks are lengthened or joined with the previous one.
  double join_threshold_ = 40.0;
  // Two options of live MIDI capture; no capture reads them.
  bool capture_option_first_ = true;
  bool capture_option_second_ = true;
  // Scale-degree syllables count from the key signature's tonic instead of C.
  bool lyric_follows_key_ = false;
  // The lyric of every captured note; empty gives each note its scale-degree syllable.
  juce::String lyric_;
  // The quantize grid in ticks; 0 for none.
  double quantize_ = 0.0;
};
