#pragma once

#include <climits>

#include <juce_core/juce_core.h>

#include "app/document/score.h"

// Collects captured MIDI notes, tempo and time signatures on tracks of its own before they become score events;
// the bound score is only read. What it collects reaches a song when its caller copies it there.
class ScoreLoader {
 public:
  // Starts with no open note, an empty note track and cleared tempo and time-signature tracks, whatever `score`
  // holds.
  explicit ScoreLoader(const Score& score);
  ScoreLoader(const ScoreLoader&) = delete;
  ScoreLoader& operator=(const ScoreLoader&) = delete;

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
};
