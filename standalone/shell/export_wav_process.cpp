#include "standalone/shell/export_wav_process.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "app/services/replace_file_contents.h"
#include "standalone/audio/audio_controller.h"
#include "standalone/audio/host_audio_play_head.h"

namespace {

constexpr int kStreamBufferBytes = 32768;
constexpr int kResamplerQuality = 10;
constexpr int kCancelTimeoutMs = 10000;
// How often a job waiting for its routing looks whether it was told to stop.
constexpr int kRouteWaitMs = 10;

}  // namespace

double ExportProgress(size_t entry, size_t entries, double total, double rendered) {
  if (entries == 0) return 1.0;
  if (total <= 0.0) return static_cast<double>(entry + 1) / static_cast<double>(entries);
  // The last block of an entry runs past the range's end.
  return std::min(1.0, (static_cast<double>(entry) * total + rendered) / (static_cast<double>(entries) * total));
}

bool ResampleAll(dwsinger2::Resampler& resampler, const float* input, int count, double ratio,
                 std::vector<float>& output) {
  unsigned long consumed = 0;
  const auto all = static_cast<unsigned long>(std::max(count, 0));
  while (consumed < all) {
    const unsigned long left = all - consumed;
    // The filter may hold back a few samples at any step; room beyond the ratio keeps each step from stalling.
    const auto room = static_cast<unsigned long>(std::ceil(static_cast<double>(left) * ratio)) + 64;
    const size_t start = output.size();
    output.resize(start + room);
    unsigned long used = 0;
    unsigned long written = 0;
    if (!resampler.Process(input + consumed, left, output.data() + start, room, &used, &written)) {
      output.resize(start);
      return false;
    }
    output.resize(start + written);
    consumed += used;
    if (used == 0 && written == 0) break;
  }
  return true;
}

ExportWAVProcess::ExportWAVProcess(std::unique_ptr<AudioController>& controller, HostAudioPlayHead& playHead,
                                   const Settings& settings)
    : juce::ThreadWithProgressWindow(TRANS("Exporting") + "...", true, true, kCancelTimeoutMs, TRANS("Cancel")),
      renderer_(controller, playHead, settings) {}

ExportWAVProcess::~ExportWAVProcess() = default;

void ExportWAVProcess::run() {
  failure_ = renderer_.Render([this] { return threadShouldExit(); }, [this](double progress) { setProgress(progress); });
}

void ExportWAVProcess::threadComplete(bool userPressedCancel) {
  if (on_complete_) on_complete_(userPressedCancel, userPressedCancel ? juce::String() : failure_);
}

ExportWAVRenderer::ExportWAVRenderer(std::unique_ptr<AudioController>& controller, HostAudioPlayHead& playHead,
                                     const ExportWAVSettings& settings)
    : controller_(controller), play_head_(playHead), settings_(settings) {}

bool ExportWAVRenderer::WriteBlock(juce::AudioFormatWriter& writer, const juce::AudioBuffer<float>& block,
                                  int count) {
  std::vector<float> left;
  std::vector<float> right;
  if (settings_.sample_rate != render_rate_) {
    const double ratio = settings_.sample_rate / render_rate_;
    if (!ResampleAll(left_resampler_, block.getReadPointer(0), count, ratio, left) ||
        !ResampleAll(right_resampler_, block.getReadPointer(1), count, ratio, right)) {
      return false;
    }
  } else {
    left.assign(block.getReadPointer(0), block.getReadPointer(0) + count);
    right.assign(block.getReadPointer(1), block.getReadPointer(1) + count);
  }
  const size_t written = std::min(left.size(), right.size());
  if (written == 0) return true;
  if (writer.getNumChannels() == 1) {
    std::vector<float> mono(written);
    for (size_t i = 0; i < written; ++i) mono[i] = (left[i] + right[i]) * 0.5f;
    const float* channels[] = {mono.data()};
    return writer.writeFromFloatArrays(channels, 1, static_cast<int>(written));
  }
  const float* channels[] = {left.data(), right.data()};
  return writer.writeFromFloatArrays(channels, 2, static_cast<int>(written));
}

// One routing asked of the message thread by the job. The job gives up waiting when it is told to stop; a request
// it gave up on is dropped unrun, so that a late message never routes the graph behind the next owner's back.
struct ExportWAVRenderer::RouteRequest {
  std::mutex mutex;
  bool abandoned = false;  // guarded by `mutex`
  juce::WaitableEvent done;
};

bool ExportWAVRenderer::Route(int trackIndex, const std::function<bool()>& shouldStop) {
  const auto route = [this, trackIndex] {
    AudioController* controller = controller_.get();
    if (controller == nullptr) return;
    if (trackIndex < 0) {
      for (int track = 0; track < controller->GetNumTracks(); ++track) controller->ConnectAudioNodes(track, false);
    } else {
      controller->ConnectAudioNodes(trackIndex, true);
    }
  };
  // On the message thread the graph takes the new connections at once.
  if (juce::MessageManager::getInstance()->isThisTheMessageThread()) {
    route();
    return true;
  }
  auto request = std::make_shared<RouteRequest>();
  juce::MessageManager::callAsync([request, route] {
    const std::lock_guard<std::mutex> lock(request->mutex);
    if (request->abandoned) return;
    route();
    request->done.signal();
  });
  while (!request->done.wait(kRouteWaitMs)) {
    if (!shouldStop()) continue;
    const std::lock_guard<std::mutex> lock(request->mutex);
    request->abandoned = true;
    return false;
  }
  return true;
}

juce::String ExportWAVRenderer::Render(const std::function<bool()>& shouldStop,
                                       const std::function<void(double)>& showProgress) {
  AudioController* controller = controller_.get();
  if (controller == nullptr) return TRANS("Failed to export WAV file.");
  juce::AudioProcessorGraph& graph = controller->GetGraph();

  const int channels = settings_.is_mono ? 1 : 2;
  {
    const std::lock_guard<PluginStatus::Mutex> lock(play_head_.mutex_);
    render_rate_ = play_head_.sample_rate_;
  }
  const double total = (settings_.end_seconds - settings_.start_seconds) * render_rate_;
  const bool resampling = settings_.sample_rate != render_rate_;
  // A rate the resampler refuses could only write silence or a file of the wrong length.
  if (resampling && (!left_resampler_.Initialize(static_cast<unsigned long>(render_rate_),
                                                 static_cast<unsigned long>(settings_.sample_rate),
                                                 kResamplerQuality) ||
                     !right_resampler_.Initialize(static_cast<unsigned long>(render_rate_),
                                                  static_cast<unsigned long>(settings_.sample_rate),
                                                  kResamplerQuality))) {
    return TRANS("The sample rate cannot be converted.");
  }

  juce::StringArray failed;
  const int blockSize = controller->GetBlockSize();
  for (size_t entry = 0; entry < settings_.output_files.size() && !shouldStop(); ++entry) {
    const auto& [target, trackIndex] = settings_.output_files[entry];
    // The proposed folder may not exist yet (a new user's Documents folder).
    target.getParentDirectory().createDirectory();
    // The target is replaced only by a whole file; a full disk or a stop leaves it as it was.
    WholeFileWrite file(target);
    std::unique_ptr<juce::OutputStream> stream = file.OpenStream(kStreamBufferBytes);
    if (stream == nullptr) {
      failed.add(target.getFullPathName());
      break;
    }
    std::unique_ptr<juce::AudioFormatWriter> writer(juce::WavAudioFormat().createWriterFor(
        stream.get(), settings_.sample_rate, juce::AudioChannelSet::canonicalChannelSet(channels),
        settings_.bits_per_sample, {}, 0));
    if (writer == nullptr) {
      stream.reset();
      file.Abandon();
      failed.add(target.getFullPathName());
      continue;
    }
    stream.release();  // the writer owns it now

    if (!Route(trackIndex, shouldStop)) break;
    {
      const std::lock_guard<PluginStatus::Mutex> lock(play_head_.mutex_);
      play_head_.position_ = static_cast<std::int64_t>(settings_.start_seconds * render_rate_);
    }

    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    if (resampling) {
      left_resampler_.Reset();
      right_resampler_.Reset();
    }

    bool written = true;
    for (double rendered = 0.0; rendered <= total && !shouldStop();) {
      if (!buffer.hasBeenCleared()) buffer.clear();
      {
        const std::lock_guard<PluginStatus::Mutex> lock(controller->GetGraphMutex());
        graph.processBlock(buffer, midi);
      }
      midi.clear();
      if (!WriteBlock(*writer, buffer, blockSize)) {
        written = false;
        break;
      }
      {
        const std::lock_guard<PluginStatus::Mutex> lock(play_head_.mutex_);
        play_head_.position_ += blockSize;
      }
      rendered += blockSize;
      showProgress(ExportProgress(entry, settings_.output_files.size(), total, rendered));
    }
    if (total < 0.0) showProgress(ExportProgress(entry, settings_.output_files.size(), total, 0.0));

    if (resampling && written) {
      // Zeros push out what the filter still holds.
      const int latency = static_cast<int>(left_resampler_.GetInputLatency());
      if (latency > 0) {
        juce::AudioBuffer<float> tail(2, latency);
        tail.clear();
        written = WriteBlock(*writer, tail, latency);
      }
    }

    writer.reset();  // completes the header and lets the stream go
    if (shouldStop()) {
      file.Abandon();
    } else if (!(written && file.Finish().wasOk())) {
      failed.add(target.getFullPathName());
    }
  }

  left_resampler_.Finalize();
  right_resampler_.Finalize();
  Route(-1, shouldStop);
  if (failed.isEmpty()) return {};
  return TRANS("Failed to write the WAV file:") + "\n" + failed.joinIntoString("\n");
}
