/*
 * Builds the update checker on first use and forwards both update commands to that one instance,
 * whose host switches the polling timer on and off.
 */
#include "app/services/config.h"
#include "standalone/shell/main_component.h"

// The update check and the installer download, polled by the installer download timer.

UpdateChecker& MainComponent::Updates() {
  if (update_checker_ == nullptr) {
    // Made before the checker, whose constructor is handed a reference to it.
    update_host_ = std::make_unique<JuceUpdateCheckerHost>(this, [this](bool on) {
      if (on) {
        startTimer(INSTALLER_DOWNLOAD_TIMER, UpdateChecker::kPollingIntervalMs);
      } else {
        stopTimer(INSTALLER_DOWNLOAD_TIMER);
      }
    });
    update_checker_ = std::make_unique<UpdateChecker>(*api_client_, *update_host_, DEFAULT_INSTALLER_DOWNLOAD_DIR());
  }
  return *update_checker_;
}

void MainComponent::CheckForUpdate(bool silent) { Updates().CheckForUpdate(silent); }

void MainComponent::ExecuteInstallerDownload() { Updates().ExecuteInstallerDownload(); }
