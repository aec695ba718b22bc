// The voice picker's operations, the track's voice notices, the selection listeners and file drops.

#include "app/services/all_selected_voices_map.h"
#include "app/services/config.h"
#include "app/services/voice_folder_removal.h"
#include "plugin/panels/panel_controller.h"

namespace {

constexpr int kSingingSpeakerType = 1;

}  // namespace

bool PanelController::ChangeVoice(const VoiceInformation_V2& voice) {
  for (const SpeakerInformation_V2& speaker : speakers_) {
    if (speaker.type != kSingingSpeakerType) continue;
    for (const VoiceInformation_V2& candidate : speaker.voices) {
      if (!candidate.Equals(voice) || !candidate.IsSelectable(kSingingSpeakerType)) continue;
      const juce::ValueTree tree = candidate.ConvertToValueTree(speaker.name, speaker.language);
      return tree.isValid() && singer_.LoadVoice(tree);
    }
  }
  return false;
}

void PanelController::StartDownloadingImage(const juce::URL& url, const SpeakerInformation_V2& speaker) {
  download_manager_.StartDownloadingImage(url, speaker);
}

bool PanelController::IsVoiceDownloading(const VoiceInformation_V2& voice) const {
  return download_manager_.IsVoiceDownloading(voice);
}

int PanelController::GetVoiceDownloadProgress(const VoiceInformation_V2& voice) const {
  return download_manager_.GetVoiceDownloadProgress(voice);
}

void PanelController::StartDownloadingVoice(const VoiceInformation_V2& voice) {
  download_manager_.StartDownloadingVoice(voice, speakers_);
}

void PanelController::DeleteVoiceFile(const VoiceInformation_V2& voice) {
  const std::optional<VoiceInformation_V2> current =
      VoiceInformation_V2::ConvertVoiceInfo(singer_.GetVoiceInformation(), speakers_);
  // The voice the track sings with stays.
  if (current && current->Equals(voice)) return;
  if (VoiceFolderRemoval::DeleteVoiceFolder(voice, DEFAULT_SONG_VOICE_DIR(), DEFAULT_SONG_VOCODER_DIR()))
    SendMessageToStatusBar(StatusBar::MESSAGE_INFORMATION, juce::translate("Voice files have been deleted."));
  else
    SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, "Error in deleting voice files.");
  speaker_selection_box_->InitializeSpeakerList(speakers_);
}

std::map<juce::Uuid, juce::File> PanelController::GetAllSelectedVoicesMap() const {
  const juce::SharedResourcePointer<AllSelectedVoicesMap> voices;
  return voices->GetVoicesMap();
}

void PanelController::SelectedNoteChanged(std::vector<juce::ValueTree>, std::vector<int>, int) {}

void PanelController::SelectedSymbolChanged(std::vector<juce::ValueTree>, std::vector<int>) {}

void PanelController::VoiceChanged(juce::ValueTree, juce::ValueTree styleRatios) {
  lyric_editor_->ChangeVoiceLanguage(singer_.GetVoiceLanguageID());
  global_parameter_panel_->SetGlobalInterpolationRatio(styleRatios);
}

void PanelController::VoiceHashCheckStarted() {
  loading_spinner_.setVisible(true);
  repaint();
}

void PanelController::VoiceHashCheckCompleted(bool ok) {
  loading_spinner_.setVisible(false);
  if (!ok) SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, juce::translate("Failed to load selected voice."));
  repaint();
}

void PanelController::GlobalInterpolationRatioChanged(juce::ValueTree styleRatios) {
  global_parameter_panel_->SetGlobalInterpolationRatio(styleRatios);
}
