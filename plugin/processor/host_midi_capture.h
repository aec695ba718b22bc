#pragma once

// Host MIDI capture across threads: the audio thread turns each block into a few small records in a
// preallocated queue; the message thread's poll feeds them, in order, into the track's ScoreLoader.

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "app/wrapper/score_loader.h"
#include "app/wrapper/singer_constants.h"

// One step of a capture as the audio thread saw it.
struct CaptureRecord {
  enum Kind : std::uint8_t { BLOCK, NOTE_ON, NOTE_OFF };
  Kind kind = BLOCK;
  int tick = 0;         // block start on the 40-tick grid, or the event's tick
  double tempo = 0.0;   // BLOCK: quarter notes a minute
  int beats = 0;        // BLOCK
  int beat_type = 0;    // BLOCK
  int key = 0;          // NOTE_ON, NOTE_OFF: MIDI key number
};

// The start of a block at `quarters` on the 40-tick grid, rounded half away from zero; none beyond the int range.
std::optional<int> CaptureBlockTick(double quarters);
// The tick of an event `offset` samples into a block at `quarters`, played at `tempo` quarter notes a minute,
// rounded half away from zero; none at rate 0 or beyond the int range.
std::optional<int> CaptureEventTick(double quarters, int offset, double sampleRate, double tempo);

class HostMidiCapture {
 public:
  // Records the queue holds before the message thread drains it: far more than the blocks between two
  // message-thread polls bring.
  static constexpr int CAPACITY = 8192;

  HostMidiCapture();
  HostMidiCapture(const HostMidiCapture&) = delete;
  HostMidiCapture& operator=(const HostMidiCapture&) = delete;

  // Audio thread; neither locks, allocates nor posts. The block's tempo and time signature when the host gives
  // them, its tempo and a position in quarters, and a position at or after 0; its note-ons and note-offs (any
  // channel) when the host gives tempo and position in quarters and the rate is not 0.
  void CaptureBlock(const juce::AudioPlayHead::PositionInfo& position, double sampleRate, const juce::MidiBuffer& midi);
  // Message thread: whether records, or news of lost ones, wait for a feed or a discard.
  bool HasRecords() const { return fifo_.getNumReady() > 0 || dropped_ > 0; }

  // Message thread: the queued records, in order, into `loader`. Returns how many records were lost to a full
  // queue since the last feed or discard.
  std::size_t Feed(ScoreLoader& loader, SingerConstants::VoiceLanguageID language);
  // Message thread: drops the queued records.
  void Discard();

 private:
  void Push(const CaptureRecord& record);

  juce::AbstractFifo fifo_{CAPACITY};
  std::vector<CaptureRecord> records_;  // slots of fifo_: written by the audio thread, read by the message thread
  std::atomic<std::size_t> dropped_{0};
};
