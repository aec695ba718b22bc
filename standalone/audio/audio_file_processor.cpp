#include "standalone/audio/audio_file_processor.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

namespace {

constexpr int kSamplesPerThumbnailSample = 512;
// The most an offline render waits for the feed in one block, in milliseconds.
constexpr int kOfflineWaitMilliseconds = 1000;
// File frames the worker decodes at a time.
constexpr int kChunkFrames = 4096;
// The interpolator's delay, in file frames, and the frames it takes in after a jump before it plays: its whole
// memory, so that the first sample it gives is the jump's own.
constexpr int kInterpolatorDelay = 2;
constexpr int kPrimingFrames = 5;

// Only regular files are opened: a FIFO or a device named by a project would block or never end.
bool IsRegularFile(const juce::String& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(path.toStdString()), error);
}

int RingFramesFor(const juce::AudioFormatReader& reader) {
  const double whole = AudioFileProcessor::WHOLE_FILE_SECONDS * reader.sampleRate;
  if (static_cast<double>(reader.lengthInSamples) <= whole) {
    return static_cast<int>(std::max<juce::int64>(reader.lengthInSamples, 1));
  }
  return std::max(kChunkFrames, static_cast<int>(AudioFileProcessor::RING_SECONDS * reader.sampleRate));
}

}  // namespace

AudioFileProcessor::AudioFileProcessor(juce::String path, double offsetSeconds)
    : PlainAudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      thumbnail_(kSamplesPerThumbnailSample, format_manager_, thumbnail_cache_),
      path_(std::move(path)) {
  format_manager_.registerBasicFormats();
  position_ = new juce::AudioParameterInt(juce::ParameterID{"Position", 0}, "Position", 0,
                                          std::numeric_limits<int>::max(), ToMilliseconds(offsetSeconds));
  addParameter(position_);

  if (IsRegularFile(path_)) {
    const juce::File file(path_);
    if (std::unique_ptr<juce::AudioFormatReader> reader{format_manager_.createReaderFor(file)}) {
      ReadAheadSampleFeed::Options options;
      options.channels = 2;
      options.ring_frames = RingFramesFor(*reader);
      options.chunk_frames = kChunkFrames;
      juce::Result result = juce::Result::ok();
      feed_ = ReadAheadSampleFeed::Open(std::move(reader), options, worker_->GetThread(), result);
      if (feed_ != nullptr) thumbnail_.setSource(new juce::FileInputSource(file));
    }
  }
  addListener(this);
}

AudioFileProcessor::~AudioFileProcessor() {
  removeListener(this);
  feed_.reset();
}

int AudioFileProcessor::ToMilliseconds(double offsetSeconds) {
  const double milliseconds = offsetSeconds * 1000.0;
  if (std::isnan(milliseconds) || milliseconds <= 0.0) return 0;
  // The parameter keeps its number as a float, and the framework's int conversion wraps at 2^31: the
  // largest float below it is the latest offset that reads back as itself.
  constexpr int top = 2147483520;
  if (milliseconds >= static_cast<double>(top)) return top;
  return static_cast<int>(milliseconds);
}

double AudioFileProcessor::GetOffsetSeconds() const {
  // Read through the normalised value, which stays inside the range even where the framework's int
  // conversion of the parameter would wrap.
  const juce::RangedAudioParameter& position = *position_;
  const float milliseconds = position.convertFrom0to1(position.getValue());
  return std::round(static_cast<double>(milliseconds)) / 1000.0;
}

void AudioFileProcessor::SetOffset(double offsetSeconds) {
  const int milliseconds = ToMilliseconds(offsetSeconds);
  if (static_cast<double>(milliseconds) == std::round(GetOffsetSeconds() * 1000.0)) return;
  position_->setValueNotifyingHost(position_->convertTo0to1(static_cast<float>(milliseconds)));
}

void AudioFileProcessor::GetEventInfo(ITrackControl::EventInfo& info) const {
  info.path = path_;
  info.offset = GetOffsetSeconds();
  info.length = thumbnail_.getTotalLength();
}

bool AudioFileProcessor::TakeFeedMiss() noexcept {
  if (feed_ == nullptr) return false;
  const bool missed = feed_->TakeMiss();
  const bool failed = feed_->TakeDecodeFailure();
  return missed || failed;
}

std::int64_t AudioFileProcessor::ReadPositionFor(std::int64_t playHeadSample, double sampleRate) const {
  return playHeadSample - static_cast<std::int64_t>(GetOffsetSeconds() * sampleRate);
}

void AudioFileProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) {
  const double fileRate = feed_ != nullptr ? feed_->GetSampleRate() : sampleRate;
  ratio_ = sampleRate > 0.0 && fileRate > 0.0 ? fileRate / sampleRate : 1.0;
  resampling_ = ratio_ != 1.0;
  low_pass_ = ratio_ > 1.0;
  const int block = std::max(1, maximumExpectedSamplesPerBlock);
  // What the interpolators take in for one block at most, with the frames after a jump.
  const int frames = resampling_ ? static_cast<int>(std::ceil(block * ratio_)) + 1 + kPrimingFrames : 0;
  source_block_.setSize(2, std::max(frames, 1), false, true);
  for (LowPass& lowPass : low_passes_) lowPass.Design(0.5 / ratio_);
  reposition_.store(true);
}

void AudioFileProcessor::releaseResources() { source_block_.setSize(2, 1); }

std::int64_t AudioFileProcessor::FirstFrameFor(std::int64_t readPosition) const noexcept {
  if (!resampling_) return readPosition;
  // The file frame that plays at the read position, as the graph's samples map onto the file's, less the frames
  // the interpolators take in before it.
  const auto frame = static_cast<std::int64_t>(std::floor(static_cast<double>(readPosition) * ratio_));
  return frame - (kPrimingFrames - kInterpolatorDelay);
}

void AudioFileProcessor::JumpTo(std::int64_t readPosition) noexcept {
  next_frame_ = FirstFrameFor(readPosition);
  if (resampling_) {
    for (juce::LagrangeInterpolator& interpolator : interpolators_) interpolator.reset();
    for (LowPass& lowPass : low_passes_) lowPass.Reset();
    sub_position_ = -1.0;  // the next block first takes in the priming frames
  }
  feed_->Seek(next_frame_);
}

void AudioFileProcessor::ReadFeed(std::int64_t position, int count, juce::AudioBuffer<float>& into,
                                  int offset) noexcept {
  if (isNonRealtime()) {
    feed_->ReadOrWait(position, count, into, offset, kOfflineWaitMilliseconds);
  } else {
    feed_->Read(position, count, into, offset);
  }
}

void AudioFileProcessor::PlayDirect(juce::AudioBuffer<float>& buffer) noexcept {
  ReadFeed(next_frame_, buffer.getNumSamples(), buffer, 0);
  next_frame_ += buffer.getNumSamples();
}

void AudioFileProcessor::PlayResampled(juce::AudioBuffer<float>& buffer) noexcept {
  const int channels = std::min(buffer.getNumChannels(), static_cast<int>(interpolators_.size()));
  const int capacity = source_block_.getNumSamples() - kPrimingFrames;
  if (capacity <= 0) return;
  for (int done = 0; done < buffer.getNumSamples();) {
    // The interpolators take in exactly what their own stepping asks for: the same steps, counted here first, so
    // that each file frame passes the low-pass once.
    int priming = 0;
    double position = sub_position_;
    if (position < 0.0) {
      priming = kPrimingFrames;
      position = 1.0;
    }
    int outputs = 0;
    int taken = 0;
    const int left = buffer.getNumSamples() - done;
    while (outputs < left) {
      int needs = 0;
      double next = position;
      while (next >= 1.0) {
        ++needs;
        next -= 1.0;
      }
      if (taken + needs > capacity) break;
      taken += needs;
      position = next + ratio_;
      ++outputs;
    }
    if (outputs == 0) return;
    ReadFeed(next_frame_, priming + taken, source_block_, 0);
    for (int channel = 0; channel < channels; ++channel) {
      float* source = source_block_.getWritePointer(channel);
      if (low_pass_) low_passes_[static_cast<std::size_t>(channel)].Process(source, priming + taken);
      juce::LagrangeInterpolator& interpolator = interpolators_[static_cast<std::size_t>(channel)];
      if (priming > 0) {
        float discarded[kPrimingFrames];
        interpolator.process(1.0, source, discarded, priming, priming, 0);
      }
      interpolator.process(ratio_, source + priming, buffer.getWritePointer(channel, done), outputs, taken, 0);
    }
    sub_position_ = position;
    next_frame_ += priming + taken;
    done += outputs;
  }
}

void AudioFileProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) noexcept {
  if (!buffer.hasBeenCleared()) buffer.clear();
  if (feed_ == nullptr) return;
  juce::AudioPlayHead* playHead = getPlayHead();
  if (playHead == nullptr) return;
  const auto position = playHead->getPosition();
  if (!position.hasValue()) return;
  if (!position->getIsPlaying()) {
    // A stopped play head takes nothing from the file, so playback resumes where it paused. Moved elsewhere, it
    // has the feed read ahead from there, so that playing from there starts with sound.
    const auto samples = position->getTimeInSamples();
    if (samples && *samples != expected_position_.load()) {
      feed_->Seek(FirstFrameFor(ReadPositionFor(*samples, getSampleRate())));
    }
    return;
  }

  const bool prepared = reposition_.exchange(false);
  const bool moved = offset_moved_.exchange(false);
  if (const auto samples = position->getTimeInSamples()) {
    if (*samples != expected_position_.load() || moved || prepared) {
      expected_position_.store(*samples);
      JumpTo(ReadPositionFor(*samples, getSampleRate()));
    }
  } else if (moved || prepared) {
    JumpTo(ReadPositionFor(expected_position_.load(), getSampleRate()));
  }

  if (resampling_) {
    PlayResampled(buffer);
  } else {
    PlayDirect(buffer);
  }
  expected_position_.fetch_add(buffer.getNumSamples());
}

void AudioFileProcessor::audioProcessorParameterChanged(juce::AudioProcessor* processor, int parameterIndex, float) {
  if (processor == this && parameterIndex == 0) offset_moved_.store(true);
}

void AudioFileProcessor::LowPass::Design(double cutoffPerSample) noexcept {
  // A Butterworth low-pass by the bilinear transform, with its corner at `cutoffPerSample` of the rate.
  const double n = 1.0 / std::tan(juce::MathConstants<double>::pi * std::clamp(cutoffPerSample, 0.001, 0.499));
  const double nSquared = n * n;
  const double c1 = 1.0 / (1.0 + juce::MathConstants<double>::sqrt2 * n + nSquared);
  b0 = c1;
  b1 = 2.0 * c1;
  b2 = c1;
  a1 = 2.0 * c1 * (1.0 - nSquared);
  a2 = c1 * (1.0 - juce::MathConstants<double>::sqrt2 * n + nSquared);
  Reset();
}

void AudioFileProcessor::LowPass::Process(float* samples, int count) noexcept {
  for (int i = 0; i < count; ++i) {
    const double x = samples[i];
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    samples[i] = static_cast<float>(y);
  }
}
