/*
 * Produces sound files and WAV bytes with known content and plays an audio track block by block,
 * so that a test can tell which source frame lies behind an output sample. The index signal is
 * written as raw PCM, converted by the sox command and decoded again from floats, so sox and soxi
 * have to be installed. The renderer owns the play head that its track reads, and moves it under
 * the play head's mutex.
 */
#include "tests/standalone/audio/sound_file_fixtures.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <juce_audio_formats/juce_audio_formats.h>

#include "tests/support/dw_command_output.h"

namespace dwtest {

namespace {

// The left sample runs up to 1000 + 29999 = 30999, which still fits 16 bits. The base keeps frame
// 0 apart from silence.
constexpr std::int64_t kPeriod = 30000;
constexpr int kBase = 1000;

}  // namespace

std::int16_t IndexSignalLeft(std::int64_t frame) { return static_cast<std::int16_t>(kBase + frame % kPeriod); }

std::int16_t IndexSignalRight(std::int64_t frame) { return static_cast<std::int16_t>(kBase + frame / kPeriod); }

// Rounding to 16-bit steps absorbs small conversion errors. Left 6000 and right 1002 give low 5000
// and high 2, hence frame 65000.
std::int64_t FrameIndexOf(float left, float right) {
  const auto low = std::lround(left * 32768.0f) - kBase;
  const auto high = std::lround(right * 32768.0f) - kBase;
  if (low < 0 || high < 0) return -1;
  return high * kPeriod + low;
}

std::string WriteSoundFile(const TempDir& dir, const std::string& name, int rate, std::int64_t frames,
                           const std::string& soxOptions) {
  std::string raw;
  raw.reserve(static_cast<std::size_t>(frames) * 4);
  for (std::int64_t frame = 0; frame < frames; ++frame) {
    for (const std::int16_t value : {IndexSignalLeft(frame), IndexSignalRight(frame)}) {
      // The low byte goes first, to match -L in the sox command.
      const auto bits = static_cast<std::uint16_t>(value);
      raw.push_back(static_cast<char>(bits & 0xff));
      raw.push_back(static_cast<char>(bits >> 8));
    }
  }
  const std::string rawPath = dir.Write(name + ".raw", raw);
  const std::string path = dir.File(name);
  const std::string rateText = std::to_string(rate);
  // -D turns off dither, which could alter the sample values that carry the index.
  CommandOutput("sox -D -t raw -r " + rateText + " -e signed-integer -b 16 -c 2 -L '" + rawPath + "' " + soxOptions +
                " '" + path + "' 2>&1");
  if (!std::filesystem::exists(path)) throw std::runtime_error("sox did not write " + path);
  return path;
}

juce::AudioBuffer<float> ReadWavFile(const juce::File& file, double* rate, int* bits) {
  // The reader takes over the released stream, and true has the stream deleted if opening fails.
  std::unique_ptr<juce::AudioFormatReader> reader(
      juce::WavAudioFormat().createReaderFor(file.createInputStream().release(), true));
  if (reader == nullptr) return {};
  juce::AudioBuffer<float> samples(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples));
  reader->read(&samples, 0, samples.getNumSamples(), 0, true, true);
  if (rate != nullptr) *rate = reader->sampleRate;
  if (bits != nullptr) *bits = static_cast<int>(reader->bitsPerSample);
  return samples;
}

std::int64_t SoxFrameCount(const std::string& path) {
  // Error text is dropped, so a failure leaves the output empty instead of reaching stoll.
  const std::string out = CommandOutput("soxi -s '" + path + "' 2>/dev/null");
  if (out.empty()) return -1;
  return std::stoll(out);
}

// The track keeps a plain pointer to this object's play head, so it must not be processed once the
// renderer is gone.
TrackRenderer::TrackRenderer(AudioTrackProcessor& track) : track_(track) {
  track_.setPlayHead(&play_head);
  track_.prepareToPlay(kRate, kBlock);
  SetPlaying(true);
}

// Rounds up to whole blocks: 1000 samples render as two blocks, 1024 samples.
void TrackRenderer::Render(std::int64_t samples) {
  for (std::int64_t done = 0; done < samples; done += kBlock) {
    buffer_.clear();
    track_.processBlock(buffer_, midi_);
    left.insert(left.end(), buffer_.getReadPointer(0), buffer_.getReadPointer(0) + kBlock);
    right.insert(right.end(), buffer_.getReadPointer(1), buffer_.getReadPointer(1) + kBlock);
    // The position moves only after the block, so the track sees the position of the block's first
    // sample.
    std::lock_guard<PluginStatus::Mutex> guard(play_head.mutex_);
    if (play_head.playing_) play_head.position_ += kBlock;
  }
}

void TrackRenderer::SetPlaying(bool playing) { play_head.transportPlay(playing); }

void TrackRenderer::JumpTo(std::int64_t sample) {
  std::lock_guard<PluginStatus::Mutex> guard(play_head.mutex_);
  play_head.position_ = sample;
}

juce::MemoryBlock WavBytes(int frames, bool list, std::int64_t announced, std::int64_t keep) {
  juce::MemoryOutputStream out;
  const int data = frames * 2;
  out.write("RIFF", 4);
  // Counts everything after this field: 100 frames without the list give 4 + 24 + 8 + 200 = 236.
  // It keeps the true size even when the data chunk announces another.
  out.writeInt(4 + 8 + 16 + (list ? 8 + 18 : 0) + 8 + data);
  out.write("WAVEfmt ", 8);
  out.writeInt(16);
  out.writeShort(1);
  out.writeShort(1);
  out.writeInt(48000);
  out.writeInt(96000);
  out.writeShort(2);
  out.writeShort(16);
  if (list) {
    out.write("LIST", 4);
    // INFO, ISFT and the length field take 4 bytes each and the text 6, 18 in all.
    out.writeInt(18);
    out.write("INFOISFT", 8);
    out.writeInt(6);
    out.write("sox\0\0\0", 6);
  }
  out.write("data", 4);
  out.writeInt(static_cast<int>(announced < 0 ? data : announced));
  for (int i = 0; i < frames; ++i) out.writeShort(static_cast<short>(1000 * (i % 7)));
  juce::MemoryBlock bytes = out.getMemoryBlock();
  if (keep >= 0) bytes.setSize(static_cast<size_t>(keep));
  return bytes;
}

}  // namespace dwtest
