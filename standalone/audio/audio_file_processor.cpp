#include "standalone/audio/audio_file_processor.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

namespace {

constexpr int kSamplesPerThumbnailSample = 512;

// Only regular files are opened: a FIFO or a device named by a project would block or never end.
bool IsRegularFile(const juce::String& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(path.toStdString()), error);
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
    if (juce::AudioFormatReader* reader = format_manager_.createReaderFor(file)) {
      const double fileRate = reader->sampleRate;
      reader_source_ = std::make_unique<juce::AudioFormatReaderSource>(reader, true);
      transport_.setSource(reader_source_.get(), 0, nullptr, fileRate);
      thumbnail_.setSource(new juce::FileInputSource(file));
    }
  }
  addListener(this);
}

AudioFileProcessor::~AudioFileProcessor() {
  removeListener(this);
  transport_.setSource(nullptr);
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

std::int64_t AudioFileProcessor::ReadPositionFor(std::int64_t playHeadSample, double sampleRate) const {
  return playHeadSample - static_cast<std::int64_t>(GetOffsetSeconds() * sampleRate);
}

void AudioFileProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) {
  transport_.prepareToPlay(maximumExpectedSamplesPerBlock, sampleRate);
  transport_.setNextReadPosition(ReadPositionFor(expected_position_.load(), sampleRate));
}

void AudioFileProcessor::releaseResources() { transport_.releaseResources(); }

void AudioFileProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) {
  if (!buffer.hasBeenCleared()) buffer.clear();
  if (reader_source_ == nullptr) return;
  juce::AudioPlayHead* playHead = getPlayHead();
  if (playHead == nullptr) return;
  const auto position = playHead->getPosition();
  if (!position.hasValue()) return;

  if (position->getIsPlaying() && !transport_.isPlaying()) transport_.start();
  // The transport stays started while the play head stops, so playback resumes where it paused.
  if (!position->getIsPlaying()) return;

  if (const auto samples = position->getTimeInSamples()) {
    const bool moved = offset_moved_.exchange(false);
    if (*samples != expected_position_.load() || moved) {
      transport_.setNextReadPosition(ReadPositionFor(*samples, getSampleRate()));
      expected_position_.store(*samples);
    }
  }

  transport_.getNextAudioBlock(juce::AudioSourceChannelInfo(buffer));
  expected_position_.fetch_add(buffer.getNumSamples());
}

void AudioFileProcessor::audioProcessorParameterChanged(juce::AudioProcessor* processor, int parameterIndex, float) {
  if (processor == this && parameterIndex == 0) offset_moved_.store(true);
}
