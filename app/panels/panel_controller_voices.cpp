// The voice picker's operations on the track and the track's voice notices, and file drops.

#include "app/document/singer_tags.h"
#include "app/editor/voice_display.h"
#include "app/services/all_selected_voices_map.h"
#include "app/services/config.h"
#include "app/services/voice_folder_removal.h"
#include "app/panels/panel_controller.h"

void PanelController::StartDownloadingVoice(const VoiceInformation_V2& voice) {
  download_manager_.StartDownloadingVoice(voice, speakers_);
}

bool PanelController::ChangeVoice(const VoiceInformation_V2& voice) {
  for (const SpeakerInformation_V2& speaker : speakers_) {
    if (speaker.type != SINGING_SPEAKER_TYPE) continue;
    for (const VoiceInformation_V2& candidate : speaker.voices) {
      if (!candidate.Equals(voice)) continue;
      if (!candidate.IsSelectable(speaker.type)) {
        SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, juce::translate("Not Selectable: ") + speaker.name);
        return false;
      }
      const juce::ValueTree tree = candidate.ConvertToValueTree(speaker.name, speaker.language);
      if (tree.isValid() && singer_.LoadVoice(tree)) return true;
      SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, juce::translate("Failed to load voice: ") + speaker.name);
      return false;
    }
  }
  return false;
}

bool PanelController::IsVoiceDownloading(const VoiceInformation_V2& voice) const {
  return download_manager_.IsVoiceDownloading(voice);
}

int PanelController::GetVoiceDownloadProgress(const VoiceInformation_V2& voice) const {
  return download_manager_.GetVoiceDownloadProgress(voice);
}

void PanelController::StartDownloadingImage(const juce::URL& url, const SpeakerInformation_V2& speaker) {
  download_manager_.StartDownloadingImage(url, speaker);
}

void PanelController::DeleteVoiceFile(const VoiceInformation_V2& voice) {
  const std::optional<VoiceInformation_V2> current =
      VoiceInformation_V2::ConvertVoiceInfo(singer_.GetVoiceInformation().createCopy(), speakers_);
  // The picker refuses the voice in use itself.
  if (current && current->Equals(voice)) return;
  // The folder is named by catalogue texts, so only a checked voice-version folder goes.
  if (VoiceFolderRemoval::DeleteVoiceFolder(voice, DEFAULT_SONG_VOICE_DIR(), DEFAULT_SONG_VOCODER_DIR()))
    SendMessageToStatusBar(StatusBar::MESSAGE_INFORMATION, juce::translate("Voice files have been deleted."));
  else
    SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, juce::translate("Error in deleting voice files."));
  speaker_selection_box_->UpdateSpeakerList(speakers_);
}

std::map<juce::Uuid, juce::File> PanelController::GetAllSelectedVoicesMap() const {
  const juce::SharedResourcePointer<AllSelectedVoicesMap> voices;
  return voices->GetVoicesMap();
}

void PanelController::VoiceChanged(juce::ValueTree voice, juce::ValueTree styleRatios) {
  const VoiceDisplay::Shown shown = VoiceDisplay::ShowOnMainPanel(*main_panel_, voice, speakers_);
  recommended_tempo_range_ = juce::Range<int>(shown.lower_bpm, shown.upper_bpm);
  special_symbols_ = shown.special_symbols;
  if (!speaker_selection_box_->UpdateSelectedVoice(shown.voice)) {
    SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, juce::translate("Unavailable voice has been selected."));
    return;
  }
  lyric_editor_->ChangeVoiceLanguage(singer_.GetVoiceLanguageID());
  global_parameter_panel_->SetGlobalInterpolationRatio(styleRatios);
}

void PanelController::VoiceHashCheckStarted() {
  juce::MessageManager::callAsync([controller = voice_check_target_] {
    if (controller == nullptr) return;
    controller->loading_spinner_.setVisible(true);
    controller->repaint();
  });
}

void PanelController::VoiceHashCheckCompleted(bool ok) {
  juce::MessageManager::callAsync([controller = voice_check_target_, ok] {
    if (controller != nullptr) controller->ShowVoiceCheckResult(ok);
  });
}

void PanelController::ShowVoiceCheckResult(bool ok) {
  loading_spinner_.setVisible(false);
  if (ok) {
    // The remembered voice is the one state loading falls back to; its first special-symbol list is left out.
    juce::ValueTree remembered = singer_.GetVoiceInformation().createCopy();
    const juce::ValueTree symbols = remembered.getChildWithName(TAG_SPECIAL_SYMBOL);
    if (symbols.isValid()) remembered.removeChild(symbols, nullptr);
    Config::GetInstance().SetLastSelectedVoiceInformation(remembered);
  } else {
    speaker_selection_box_->UpdateSelectedVoice(std::nullopt);
    global_parameter_panel_->SetGlobalInterpolationRatio(juce::ValueTree());
    SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, juce::translate("Failed to load selected voice."));
  }
  repaint();
}

void PanelController::GlobalInterpolationRatioChanged(juce::ValueTree styleRatios) {
  global_parameter_panel_->SetGlobalInterpolationRatio(styleRatios);
}
