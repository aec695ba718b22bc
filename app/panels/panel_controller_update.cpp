// The update check: the question about a newer version and the installer download it may start.
#include "app/document/host_tags.h"
#include "app/services/config.h"
#include "app/services/installer_download.h"
#include "app/panels/panel_controller.h"
#include "app/panels/progress_component.h"

namespace {

// Buttons of the update question, by position.
constexpr int kYesButton = 0;
constexpr int kIgnoreButton = 2;

juce::MessageBoxOptions UpdateBox(PanelController& owner, const juce::String& text) {
  return juce::MessageBoxOptions()
      .withIconType(juce::MessageBoxIconType::InfoIcon)
      .withTitle(HOST_APPLICATION_NAME)
      .withMessage(text)
      .withAssociatedComponent(&owner);
}

}  // namespace

void PanelController::CheckForUpdate(bool silent) {
  if (!newer_version_query_) return;
  juce::String version;
  if (!newer_version_query_(version)) {
    if (!silent)
      GetMessageBoxes().ShowNativeBox(
          UpdateBox(*this, TRANS("This application is up to date.")).withButton(TRANS("OK")), nullptr);
    return;
  }
  if (silent && IsIgnoredUpdate(Config::GetInstance().GetAppVersionIgnoringUpdate(), version)) return;

  juce::MessageBoxOptions question =
      UpdateBox(*this, TRANS("A new version of the application is available.\nWould you like to download it now?"))
          .withButton(TRANS("Yes"))
          .withButton(TRANS("No"));
  if (silent) question = question.withButton(TRANS("Ignore"));
  // The answer may come after the editor has closed.
  GetMessageBoxes().ShowNativeBox(question,
                                  [self = juce::Component::SafePointer<PanelController>(this), version](int button) {
                                    if (self != nullptr) self->AnswerUpdateQuestion(button, version);
                                  });
}

void PanelController::AnswerUpdateQuestion(int button, const juce::String& version) {
  if (button == kIgnoreButton) {
    Config::GetInstance().SetAppVersionIgnoringUpdate(version);
    return;
  }
  if (button != kYesButton || !installer_download_callback_) return;
  // A running download stops first: both would write the same installer file.
  installer_download_.reset();
  installer_download_ = installer_download_callback_(DEFAULT_INSTALLER_DOWNLOAD_DIR());
  if (installer_download_ == nullptr) return;
  const InstallerDownloadState download = ReadInstallerDownload(*installer_download_);
  if (download.total_length <= 0) return;
  progress_panel_->Initialize(static_cast<size_t>(download.total_length), CANCEL_INSTALLER_DOWNLOAD, "Downloading...");
  progress_panel_->setAlwaysOnTop(true);
  progress_panel_->setVisible(true);
  repaint();
  startTimer(DOWNLOAD_PROGRESS_TIMER, PROGRESS_INTERVAL_MS);
}
