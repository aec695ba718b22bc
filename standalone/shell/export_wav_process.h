#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/synthesis/dw_resampler.h"

class AudioController;
class HostAudioPlayHead;

// What a WAV export writes.
struct ExportWAVSettings {
  int bits_per_sample = 16;  // the WAV writer takes 8, 16, 24 and 32 (IEEE float)
  double start_seconds = 0.0;
  double end_seconds = 0.0;
  // One file per entry: the target and the track it holds, -1 for the mixdown of every track.
  std::vector<std::pair<juce::File, int>> output_files;
  double sample_rate = 48000.0;  // of the written files
  bool is_mono = false;          // one channel holding the average of left and right
};

// Renders the processing graph offline from `playHead` into the settings' WAV files, block by block, converting
// to the file's rate where it differs from the play head's. A target's missing folder is made. Each entry goes
// through a temporary file that replaces the target only when the entry was completed without a stop; routing
// is normal again afterwards. The graph is routed for each entry on the message thread, where JUCE changes it:
// called from another thread, the job waits for the message thread (or until it is told to stop).
class ExportWAVRenderer {
 public:
  ExportWAVRenderer(std::unique_ptr<AudioController>& controller, HostAudioPlayHead& playHead,
                    const ExportWAVSettings& settings);

  // `shouldStop` is asked before each block; `showProgress` hears the share done, 0 to 1. The translated
  // failure to show, naming each file that could not be written, or an empty text when every entry was written
  // or the job was stopped.
  juce::String Render(const std::function<bool()>& shouldStop, const std::function<void(double)>& showProgress);

 private:
  struct RouteRequest;
  // Connects track `trackIndex` alone to the output, or every track for -1, on the message thread; false when
  // the job was told to stop before that happened.
  bool Route(int trackIndex, const std::function<bool()>& shouldStop);

  // Writes `count` samples of both channels of `block`, converted to the file's rate; false when the writer
  // refused them or the conversion failed.
  bool WriteBlock(juce::AudioFormatWriter& writer, const juce::AudioBuffer<float>& block, int count);

  std::unique_ptr<AudioController>& controller_;
  HostAudioPlayHead& play_head_;
  const ExportWAVSettings settings_;
  double render_rate_ = 0.0;
  dwsinger2::Resampler left_resampler_;
  dwsinger2::Resampler right_resampler_;
};

// The export job behind a modal progress window with a Cancel button. The caller puts the graph in non-realtime
// mode and hands the controller `playHead` before the job starts, and restores both once it has ended.
class ExportWAVProcess : public juce::ThreadWithProgressWindow {
 public:
  using Settings = ExportWAVSettings;

  ExportWAVProcess(std::unique_ptr<AudioController>& controller, HostAudioPlayHead& playHead,
                   const Settings& settings);
  ~ExportWAVProcess() override;

  void run() override;
  void threadComplete(bool userPressedCancel) override;

  // Told on the message thread once the thread has ended (started with launchThread), with whether the user
  // cancelled and the renderer's failure (empty after a cancel); the export commands restore the controller and
  // show the failure here.
  std::function<void(bool cancelled, const juce::String& failure)> on_complete_;

 private:
  ExportWAVRenderer renderer_;
  // Written by the job thread, read by threadComplete once that thread has ended.
  juce::String failure_;
};

// The share of the whole job done after `rendered` of `total` samples of entry `entry` of `entries`. An empty
// range counts each entry as done once it has started.
double ExportProgress(size_t entry, size_t entries, double total, double rendered);

// Converts all `count` samples of `input` with `resampler`, calling it again on whatever it left, and appends
// the result to `output`. False when the resampler fails.
bool ResampleAll(dwsinger2::Resampler& resampler, const float* input, int count, double ratio,
                 std::vector<float>& output);
