// The WAV export: its settings dialog, the phoneme label file beside the WAV and the render into a temporary
// file that replaces the target only once the whole song is in it.

#include "app/services/config.h"
#include "app/services/lab_file_creator.h"
#include "app/panels/dialog_base_panel.h"
#include "app/panels/export_setting_component.h"
#include "app/panels/panel_controller.h"
#include "app/panels/progress_component.h"

namespace {

constexpr const char* RENDER_MESSAGE = "Synthesizing now....";
constexpr const char* WAV_FAILURE = "Failed to export wav";

}  // namespace

size_t PanelController::WavSampleType(int bitDepth) {
  switch (bitDepth) {
    case 24: return 1;
    case 32: return 2;
    default: return 0;
  }
}

void PanelController::OpenWavExportDialog() {
  auto* dialog = new ExportSettingComponent("Export", true, true);
  dialog->SetMessageBoxes(*message_boxes_);
  dialog->result_callback_ = [this](const juce::String& path, bool createLabFile, int bitDepth) {
    ExportWav(path, createLabFile, bitDepth);
  };
  dialog->close_callback_ = [this] { HideDialogPanel(); };
  dialog_panel_->SetContent(dialog, true);
  ShowDialogPanel();
}

void PanelController::ExportWav(const juce::String& path, bool createLabFile, int bitDepth) {
  HideDialogPanel();
  Config::GetInstance().SetNeedingToCreateLabFile(createLabFile);
  if (path.isEmpty()) return;
  // A relative path would land wherever the host runs; a folder cannot take the file.
  if (!juce::File::isAbsolutePath(path) || juce::File(path).isDirectory()) {
    SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, WAV_FAILURE);
    return;
  }
  const juce::File target(path);
  if (createLabFile && !WriteLabFile(target))
    SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, "Failed to export lab file");
  RenderWav(target, bitDepth);
}

bool PanelController::WriteLabFile(const juce::File& target) {
  std::vector<double> times;
  std::vector<std::string> phonemes;
  singer_.GetElapsedTimeParameter(times, false);
  singer_.GetPhonemeSequence(phonemes);
  return LabFileCreator::CreateLabFile(times, phonemes, target.withFileExtension("lab"));
}

void PanelController::RenderWav(const juce::File& target, int bitDepth) {
  double seconds = 0.0;
  size_t total = 0;
  if (singer_.GetEndTime(seconds) && seconds > 0.0)
    total = static_cast<size_t>(singer_.GetOutputSampleRate() * seconds);
  progress_panel_->Initialize(total, STOP_RENDERING, RENDER_MESSAGE);
  if (total == 0) {
    SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, WAV_FAILURE);
    return;
  }
  // A running freeze or export is followed rather than started again.
  if (singer_.GetFreezeState() != 1 && !singer_.IsRenderingToFile() &&
      !singer_.StartRenderingToFile(target, WavSampleType(bitDepth))) {
    SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, juce::translate("Failed to Export."));
    SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, WAV_FAILURE);
    return;
  }
  ShowRenderProgress();
}

void PanelController::ShowRenderProgress() {
  progress_panel_->setAlwaysOnTop(true);
  progress_panel_->setVisible(true);
  repaint();
  startTimer(RENDER_PROGRESS_TIMER, PROGRESS_INTERVAL_MS);
}
