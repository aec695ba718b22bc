/*
 * Takes a WAV export from its settings dialog to the finished message, either as one file or as
 * one file per ticked track. The two entry points stop the transport, open a dialog and return; a
 * completion callback later switches the graph offline, gathers the settings and starts the job.
 * When the job ends, its callback puts the graph back into real time and reports the outcome.
 * BeginOfflineRendering must therefore be followed by a job whose end reaches EndOfflineRendering.
 * The format last used is kept in export_format_ and shown again by the next dialog.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "app/document/host_tags.h"
#include "app/editor/dialog_content.h"
#include "app/services/config.h"
#include "app/services/lab_file_creator.h"
#include "app/wrapper/singer.h"
#include "standalone/audio/singer_processor.h"
#include "standalone/shell/main_component.h"

namespace {

constexpr int DEFAULT_BITS = 16;
constexpr double DEFAULT_RATE = 48000.0;

// A track name as part of a file name: path separators would put the file somewhere else.
juce::String FileNamePart(const juce::String& trackName) { return trackName.removeCharacters("/\\"); }

// Switches the graph to offline rendering and back under the lock that device blocks render with: switching
// offline waits for a block already inside the graph, and a later block finds the graph offline and leaves it
// alone.
void SetNonRealtime(AudioController& controller, bool nonRealtime) {
  const std::lock_guard<PluginStatus::Mutex> lock(controller.GetGraphMutex());
  controller.GetGraph().setNonRealtime(nonRealtime);
}

// Shows `content` as the modal "Export Settings" dialog centred on `centre`; `finished` hears its result.
void LaunchExportSettings(MessageBoxes& boxes, juce::Component& content, juce::Component* centre,
                          std::function<void(int)> finished) {
  juce::DialogWindow::LaunchOptions options;
  DialogContent::InitializeLaunchOptions(options, juce::translate("Export Settings"), &content, centre);
  boxes.LaunchDialog(options, std::move(finished));
}

}  // namespace

// The longest track decides: tracks of 12.5, 40 and 31 seconds give 40, and a project without
// tracks gives 0.
double MainComponent::ProjectLength() const {
  double length = 0.0;
  for (int track = 0; track < audio_controller_->GetNumTracks(); ++track) {
    length = std::max(length, audio_controller_->GetTrackTime(track));
  }
  return length;
}

void MainComponent::StopPlayHead() {
  HostAudioPlayHead& head = audio_controller_->GetPlayHead();
  const std::lock_guard<PluginStatus::Mutex> lock(head.mutex_);
  head.playing_ = false;
}

// Serves both dialogs, which name their boxes alike. The item ids are the values themselves, so a
// rate of 48000 selects the item with id 48000. Nothing is notified, so restoring the choice does
// not look like a user's change.
template <typename Dialog>
void MainComponent::ShowLastFormat(Dialog& dialog) const {
  dialog.bit_depth_box_.setSelectedId(export_format_.bits, juce::dontSendNotification);
  dialog.sample_rate_box_.setSelectedId(export_format_.rate, juce::dontSendNotification);
  dialog.channel_box_.setSelectedId(export_format_.channels, juce::dontSendNotification);
}

void MainComponent::ExportWAVFile() {
  // Checked before StopPlayHead, so a request with nothing to export leaves a running transport
  // playing.
  if (audio_controller_ == nullptr || audio_controller_->GetNumTracks() == 0 || !(ProjectLength() > 0.0)) return;
  StopPlayHead();
  const juce::Range<double> loopRange = audio_controller_->GetLoopRange();
  // The member keeps the dialog's content alive after this function returns; CompleteWAVExport
  // reads the controls from it.
  wav_export_setting_component_ = std::make_unique<WavExportSettingComponent>(loopRange, *message_boxes_);
  ShowLastFormat(*wav_export_setting_component_);
  // The dialog answers later, when this component may be gone; the pointer is null by then. The
  // loop range is copied into the callback, so the export uses the range the dialog was built with
  // even if the loop has moved since.
  const juce::Component::SafePointer<MainComponent> self(this);
  LaunchExportSettings(*message_boxes_, *wav_export_setting_component_, getTopLevelComponent(),
                       [self, loopRange](int result) {
                         if (self != nullptr) self->CompleteWAVExport(result, loopRange);
                       });
}

void MainComponent::ExportWAVFilePerTrack() {
  if (audio_controller_ == nullptr || audio_controller_->GetNumTracks() == 0 || !(ProjectLength() > 0.0)) return;
  StopPlayHead();
  const juce::Range<double> loopRange = audio_controller_->GetLoopRange();
  // Names are collected in track order because CompleteWAVExportPerTrack takes a button's position
  // as the track index.
  std::vector<juce::String> names;
  for (int track = 0; track < audio_controller_->GetNumTracks(); ++track) {
    ITrackControl::TrackInfo info;
    audio_controller_->GetTrackInfo(track, info);
    names.push_back(info.name);
  }
  wav_per_track_export_setting_component_ =
      std::make_unique<WavPerTrackExportSettingComponent>(loopRange, names, *message_boxes_);
  ShowLastFormat(*wav_per_track_export_setting_component_);
  const juce::Component::SafePointer<MainComponent> self(this);
  LaunchExportSettings(*message_boxes_, *wav_per_track_export_setting_component_, getTopLevelComponent(),
                       [self, loopRange](int result) {
                         if (self != nullptr) self->CompleteWAVExportPerTrack(result, loopRange);
                       });
}

// Fills the format and the time range of `settings`; the output files are left to the caller. It
// also remembers the format in export_format_ for ShowLastFormat.
template <typename Dialog>
void MainComponent::ReadFormatAndRange(const Dialog& dialog, juce::Range<double> loopRange,
                                       ExportWAVSettings& settings) {
  // JUCE reports id 0 for a box without a selection, which falls back to 16 bits here and to 48000
  // Hz below.
  const int bits = dialog.bit_depth_box_.getSelectedId();
  settings.bits_per_sample = bits > 0 ? bits : DEFAULT_BITS;
  // The project's end is taken now: the tracks may have changed while the dialog was open.
  const juce::Range<double> range =
      dialog.between_loop_button_.getToggleState() ? loopRange : juce::Range<double>(0.0, ProjectLength());
  settings.start_seconds = range.getStart();
  settings.end_seconds = range.getEnd();
  const int rate = dialog.sample_rate_box_.getSelectedId();
  settings.sample_rate = rate > 0 ? static_cast<double>(rate) : DEFAULT_RATE;
  // Only id 1 gives mono. Id 2 and an empty box both give stereo, remembered as 2 channels.
  settings.is_mono = dialog.channel_box_.getSelectedId() == 1;
  export_format_ = {settings.bits_per_sample, static_cast<int>(settings.sample_rate), settings.is_mono ? 1 : 2};
}

// The checks come before BeginOfflineRendering, because past that call only the end of a job
// brings the graph back to real time.
void MainComponent::CompleteWAVExport(int result, juce::Range<double> loopRange) {
  if (result != 1 || wav_export_setting_component_ == nullptr || audio_controller_ == nullptr) return;
  const WavExportSettingComponent& dialog = *wav_export_setting_component_;
  BeginOfflineRendering();

  const juce::String path = dialog.file_path_label_->getText();
  ExportWAVSettings settings;
  // Per-track files carry an index from 0 up; -1 marks the one file that belongs to no single
  // track.
  settings.output_files = {{WithWavExtension(juce::File(path)), -1}};
  ReadFormatAndRange(dialog, loopRange, settings);
  RunExportJob(settings);
}

void MainComponent::CompleteWAVExportPerTrack(int result, juce::Range<double> loopRange) {
  if (result != 1 || wav_per_track_export_setting_component_ == nullptr || audio_controller_ == nullptr) return;
  const WavPerTrackExportSettingComponent& dialog = *wav_per_track_export_setting_component_;
  const bool labels = dialog.export_timing_data_button_->getToggleState();
  // Stored before the buttons are looked at, so the choice is kept even when no track is ticked.
  Config::GetInstance().SetNeedingToCreateLabFile(labels);
  BeginOfflineRendering();

  const juce::File folder(dialog.file_path_label_->getText());
  ExportWAVSettings settings;
  for (size_t button = 0; button < dialog.track_buttons_.size(); ++button) {
    if (!dialog.track_buttons_[button]->getToggleState()) continue;
    const int track = static_cast<int>(button);
    ITrackControl::TrackInfo info;
    audio_controller_->GetTrackInfo(track, info);
    // The index keeps tracks of the same name apart. Track 2 named "Alto/1" is written to
    // "2_Alto1.wav".
    const juce::File wav = folder.getChildFile(juce::String(track) + "_" + FileNamePart(info.name) + ".wav");
    settings.output_files.emplace_back(wav, track);
    if (!labels || info.type != ITrackControl::SINGER) continue;
    // The timing as the user edited it; the label file is complete before the job renders anything.
    const SingerProcessor* processor = audio_controller_->GetSingerProcessor(track);
    Singer* singer = processor != nullptr ? processor->GetSinger() : nullptr;
    if (singer == nullptr) continue;
    std::vector<double> times;
    std::vector<std::string> phonemes;
    singer->GetElapsedTimeParameter(times, false);
    singer->GetPhonemeSequence(phonemes);
    // The labels go beside the sound under the same name: "2_Alto1.wav" gets "2_Alto1.lab".
    LabFileCreator::CreateLabFile(times, phonemes, wav.withFileExtension(".lab"));
  }
  ReadFormatAndRange(dialog, loopRange, settings);
  RunExportJob(settings);
}

// Gives the export a play head of its own, already playing and at the transport's sample rate, so
// that the stopped live head is not used for rendering. The graph goes offline before the heads
// are swapped; otherwise a device block could run with the export's head.
void MainComponent::BeginOfflineRendering() {
  // From here the device callback plays silence and stays out of the graph.
  SetNonRealtime(*audio_controller_, true);
  double rate = 0.0;
  {
    HostAudioPlayHead& transport = audio_controller_->GetPlayHead();
    // Held just long enough to copy the rate and released before the new head's mutex is taken, so
    // this function never holds both.
    const std::lock_guard<PluginStatus::Mutex> lock(transport.mutex_);
    rate = transport.sample_rate_;
  }
  export_play_head_ = std::make_unique<HostAudioPlayHead>();
  export_play_head_->SetSampleRate(rate);
  {
    const std::lock_guard<PluginStatus::Mutex> lock(export_play_head_->mutex_);
    export_play_head_->playing_ = true;
  }
  audio_controller_->SetPlayHead(*export_play_head_);
}

// Hands the job to export_runner_ when one is set and otherwise runs it on the thread of
// export_job_. Either way `ended` is what takes the graph out of offline mode, so it has to be
// called however the job finishes.
void MainComponent::RunExportJob(const ExportWAVSettings& settings) {
  const juce::Component::SafePointer<MainComponent> self(this);
  // Where the sound went, for the message once the job is through: the file, or the folder of per-track files.
  const juce::String written = settings.output_files.size() == 1
                                   ? settings.output_files[0].first.getFullPathName()
                                   : settings.output_files.empty()
                                         ? juce::String()
                                         : settings.output_files[0].first.getParentDirectory().getFullPathName();
  // The graph is restored before a message is shown. A failure text is reported even for a
  // cancelled job, while a cancellation without one stays silent.
  auto ended = [self, written](bool cancelled, const juce::String& failure) {
    if (self == nullptr) return;
    self->EndOfflineRendering();
    if (failure.isNotEmpty()) {
      self->message_boxes_->ShowWarning(HOST_APPLICATION_NAME, failure);
    } else if (!cancelled) {
      self->SendMessageToStatusBar(StatusBar::MESSAGE_INFORMATION, TRANS("Exported to") + " " + written);
    }
  };
  if (export_runner_) {
    export_runner_(audio_controller_, *export_play_head_, settings, std::move(ended));
    return;
  }
  export_job_ = std::make_unique<ExportWAVProcess>(audio_controller_, *export_play_head_, settings);
  // Set before the thread starts, so that a job which ends at once still finds its callback.
  export_job_->on_complete_ = std::move(ended);
  export_job_->launchThread();
}

// Undoes BeginOfflineRendering in the opposite order. Real time comes back last, so the device
// callback enters the graph again only when the connections and the live play head are in place.
void MainComponent::EndOfflineRendering() {
  if (audio_controller_ != nullptr) {
    // A stopped job may have left one track alone on the output.
    for (int track = 0; track < audio_controller_->GetNumTracks(); ++track) {
      audio_controller_->ConnectAudioNodes(track, false);
    }
    // Must happen before export_play_head_ is given up below, or the controller would be left with
    // a head that is about to be deleted.
    audio_controller_->SetPlayHead(audio_controller_->GetPlayHead());
    SetNonRealtime(*audio_controller_, false);
  }
  // The job is still on the stack that told it ended; it and its play head go with the next message.
  std::shared_ptr<ExportWAVProcess> job(std::move(export_job_));
  std::shared_ptr<HostAudioPlayHead> head(std::move(export_play_head_));
  // The lambda does nothing but hold the last references; both objects are deleted when the
  // message has been handled. They are shared pointers because callAsync takes a std::function,
  // whose captures must be copyable.
  juce::MessageManager::callAsync([job, head] {});
}
