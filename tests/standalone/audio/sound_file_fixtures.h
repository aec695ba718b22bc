#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "standalone/audio/audio_track_processor.h"
#include "standalone/audio/host_audio_play_head.h"
#include "tests/support/dw_temp_dir.h"

namespace dwtest {

// A stereo test signal in which every frame names its own index: left 1000 + i % 30000 and right
// 1000 + i / 30000, as 16-bit values.
std::int16_t IndexSignalLeft(std::int64_t frame);
std::int16_t IndexSignalRight(std::int64_t frame);
// The frame index two decoded samples name; -1 for silence.
std::int64_t FrameIndexOf(float left, float right);

// Writes `frames` frames of the index signal as raw 16-bit stereo PCM at `rate` and has sox convert them
// into `name` with the output options `soxOptions` (for example "-b 24"). Returns the file's path.
std::string WriteSoundFile(const TempDir& dir, const std::string& name, int rate, std::int64_t frames,
                           const std::string& soxOptions = "");
// Every sample of a WAV file as JUCE's reader gives it, with its rate and bits per sample when asked; an empty
// buffer when the file cannot be read.
juce::AudioBuffer<float> ReadWavFile(const juce::File& file, double* rate = nullptr, int* bits = nullptr);
// The number of frames sox's soxi reports for a file; -1 when it cannot tell.
std::int64_t SoxFrameCount(const std::string& path);

// Renders an audio track block by block the way the audio controller drives it: the play head advances by
// each block while it plays.
class TrackRenderer {
 public:
  static constexpr double kRate = 48000.0;
  static constexpr int kBlock = 512;

  explicit TrackRenderer(AudioTrackProcessor& track);

  // Renders `samples` samples (whole blocks) and appends them to left and right.
  void Render(std::int64_t samples);
  void SetPlaying(bool playing);
  void JumpTo(std::int64_t sample);

  std::vector<float> left;
  std::vector<float> right;
  HostAudioPlayHead play_head;

 private:
  AudioTrackProcessor& track_;
  juce::AudioBuffer<float> buffer_{2, kBlock};
  juce::MidiBuffer midi_;
};

// A 16-bit mono 48 kHz WAV of `frames` frames, with a LIST chunk before the sound when asked, whose data chunk
// announces `announced` bytes (its true size when negative), cut to `keep` bytes when that is not negative.
juce::MemoryBlock WavBytes(int frames, bool list, std::int64_t announced = -1, std::int64_t keep = -1);

}  // namespace dwtest
