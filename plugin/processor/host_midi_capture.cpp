#include "plugin/processor/host_midi_capture.h"

#include <climits>
#include <cmath>

namespace {

constexpr double TICKS_PER_QUARTER = 960.0;
constexpr double BLOCK_GRID = 40.0;
// Ticks a second at one quarter note a minute.
constexpr double TICKS_PER_SECOND_AT_ONE_BPM = 16.0;

std::optional<int> ToTick(double ticks) {
  if (!(ticks >= static_cast<double>(INT_MIN) && ticks <= static_cast<double>(INT_MAX))) return std::nullopt;
  return static_cast<int>(ticks);
}

}  // namespace

std::optional<int> CaptureBlockTick(double quarters) {
  return ToTick(BLOCK_GRID * std::round(quarters * TICKS_PER_QUARTER / BLOCK_GRID));
}

std::optional<int> CaptureEventTick(double quarters, int offset, double sampleRate, double tempo) {
  if (sampleRate == 0.0) return std::nullopt;
  return ToTick(std::round(quarters * TICKS_PER_QUARTER + offset / sampleRate * tempo * TICKS_PER_SECOND_AT_ONE_BPM));
}

HostMidiCapture::HostMidiCapture() : records_(static_cast<size_t>(CAPACITY)) {}

void HostMidiCapture::Push(const CaptureRecord& record) {
  const juce::AbstractFifo::ScopedWrite write(fifo_, 1);
  if (write.blockSize1 == 0) {
    ++dropped_;
    return;
  }
  records_[static_cast<size_t>(write.startIndex1)] = record;
}

void HostMidiCapture::CaptureBlock(const juce::AudioPlayHead::PositionInfo& position, double sampleRate,
                                   const juce::MidiBuffer& midi) {
  const auto quarters = position.getPpqPosition();
  const auto tempo = position.getBpm();
  if (!quarters || !tempo) return;
  if (const auto signature = position.getTimeSignature(); signature && *quarters >= 0.0) {
    if (const auto tick = CaptureBlockTick(*quarters)) {
      Push({CaptureRecord::BLOCK, *tick, *tempo, signature->numerator, signature->denominator, 0});
    }
  }
  if (sampleRate != 0.0) {
    for (const juce::MidiMessageMetadata event : midi) {
      if (event.numBytes < 3) continue;
      const int status = event.data[0] & 0xf0;
      const int key = event.data[1];
      const bool on = status == 0x90 && event.data[2] > 0;
      const bool off = status == 0x80 || (status == 0x90 && event.data[2] == 0);
      if (!on && !off) continue;
      const auto tick = CaptureEventTick(*quarters, event.samplePosition, sampleRate, *tempo);
      if (!tick) continue;
      Push({on ? CaptureRecord::NOTE_ON : CaptureRecord::NOTE_OFF, *tick, 0.0, 0, 0, key});
    }
  }
}

std::size_t HostMidiCapture::Feed(ScoreLoader& loader, SingerConstants::VoiceLanguageID language) {
  const juce::AbstractFifo::ScopedRead read(fifo_, fifo_.getNumReady());
  read.forEach([&](int index) {
    const CaptureRecord& record = records_[static_cast<size_t>(index)];
    switch (record.kind) {
      case CaptureRecord::BLOCK:
        loader.CaptureBlock(record.tick, record.tempo, record.beats, record.beat_type);
        break;
      case CaptureRecord::NOTE_ON:
        loader.NoteOn(record.tick, record.key);
        break;
      case CaptureRecord::NOTE_OFF:
        loader.NoteOff(record.tick, record.key, language);
        break;
    }
  });
  return dropped_.exchange(0);
}

void HostMidiCapture::Discard() {
  fifo_.finishedRead(fifo_.getNumReady());
  dropped_ = 0;
}
