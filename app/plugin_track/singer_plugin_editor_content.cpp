// The plug-in editor's content: the panel controller and the callbacks through which it reaches the host.
#include "app/panels/panel_controller.h"
#include "app/plugin_track/plugin_editor_callbacks.h"
#include "app/plugin_track/plugin_track_processor.h"
#include "app/plugin_track/singer_plugin_editor.h"
#include "app/services/config.h"
#include "app/services/installer_download.h"

void SingerPluginEditor::InitializeContent() {
  // Destroys the old controller before the new one is built; assignment alone would let both exist
  // at once over the same singer and command manager.
  panel_controller_.reset();
  panel_controller_ = MakePanelController();
  // Without a singer the editor stays empty, and the other methods check for the null controller.
  if (panel_controller_ == nullptr) return;
  addAndMakeVisible(*panel_controller_);
  panel_controller_->setBounds(getLocalBounds());
  // Done before the update check, so that the callbacks are already in place when it starts.
  InstallControllerCallbacks();
  panel_controller_->CheckForUpdate(true);
}

std::unique_ptr<PanelController> SingerPluginEditor::MakePanelController() {
  Singer* singer = processor_.GetSinger();
  if (singer == nullptr) return nullptr;
  return std::make_unique<PanelController>(
      processor_.getEditorView(), *this, processor_.GetDownloadManager(), *singer, plugin_status_, command_manager_,
      processor_.GetMusicalContext() != nullptr, processor_.GetTempoSync(), processor_.GetVoiceCatalogue().speakers,
      processor_.GetSharedClipboard(), processor_.GetKeyboardState(),
      singer->GetScore().GetVariant() == TrackVariant::EFFECT);
}

void SingerPluginEditor::InstallControllerCallbacks() {
  PanelController& controller = *panel_controller_;
  // The callbacks capture this reference and not `this`, so they depend on the processor's
  // lifetime and not on the editor's members.
  PluginTrackProcessor& processor = processor_;
  controller.plugin_type_ = juce::AudioProcessor::getWrapperTypeDescription(processor.wrapperType);
  controller.plugin_state_changed_callback_ = [&processor] { SignalPluginStateChanged(processor); };
  controller.newer_version_query_ = [&processor](juce::String& version) {
    // The query gets the shared service client and the running version, with `version` passed by
    // reference.
    return IsNewerVersionAvailable(processor.GetServiceClient(), version, PluginTrackProcessor::VERSION);
  };
  controller.installer_download_callback_ = [&processor](const juce::File& folder) {
    return ExecuteInstallerDownload(processor.GetServiceClient(), folder);
  };
}
