/*
 * Runs an update check as a chain: request a version, compare it with the running one, offer the
 * installer, download it and report how that ended. UpdateChecker makes the decisions and owns the
 * one running download, while its host shows the windows and switches the timer that ticks
 * PollDownload. The progress bar reads the checker's own value by reference, so the checker must
 * outlive that window. Dialog answers arrive later and are dropped when the checker no longer
 * exists.
 */
#include "standalone/shell/update_checker.h"

#include "app/document/host_tags.h"
#include "app/services/application_version.h"
#include "app/document/common_utilities.h"
#include "app/services/config.h"
#include "app/services/installer_download.h"
#include "app/services/zelbrook_api_client.h"

namespace {

// These match the indices Host::OfferUpdate promises; 1, for No, needs no constant because it
// leads to no action.
constexpr int kYes = 0;
constexpr int kIgnore = 2;

}  // namespace

UpdateChecker::UpdateChecker(ZelbrookApiClient& client, Host& host, const juce::File& installerFolder)
    : client_(client), host_(host), installer_folder_(installerFolder) {}

UpdateChecker::~UpdateChecker() = default;

void UpdateChecker::CheckForUpdate(bool silent) {
  juce::String offered;
  const int status = client_.GetAvailableNewerAppVersion(offered);
  if (status != ZelbrookApiClient::kAnswerRead) {
    if (!silent) host_.ShowCheckFailed();
    return;
  }
  if (CommonUtilities::CompareVersionNumber(offered, APPLICATION_VERSION) <= 0) {
    if (!silent) host_.ShowUpToDate();
    return;
  }
  if (silent) {
    if (IsIgnoredUpdate(Config::GetInstance().GetAppVersionIgnoringUpdate(), offered)) return;
  }
  juce::WeakReference<UpdateChecker> self(this);
  // `offered` is copied into the closure, since the answer can come after this method has
  // returned. No stores nothing, so a later silent check can offer the same version again.
  host_.OfferUpdate(silent, [self, offered](int button) {
    if (self == nullptr) return;
    if (button == kYes) {
      self->ExecuteInstallerDownload();
    } else if (button == kIgnore) {
      Config::GetInstance().SetAppVersionIgnoringUpdate(offered);
    }
  });
}

void UpdateChecker::ExecuteInstallerDownload() {
  host_.CloseProgressWindow();
  // The running download stops first: both would write the same installer file.
  task_.reset();
  // The leading :: picks the free function; without it the name would resolve to this method.
  task_ = ::ExecuteInstallerDownload(client_, installer_folder_);
  if (task_ == nullptr) return;
  const InstallerDownloadState state = ReadInstallerDownload(*task_);
  if (state.total_length > 0) {
    // Reset before the window opens, or its bar would start at the previous download's value.
    progress_ = 0.0;
    juce::WeakReference<UpdateChecker> self(this);
    host_.ShowProgressWindow(progress_, [self]() {
      if (self != nullptr && self->task_ != nullptr) self->CancelDownload();
    });
    host_.SetPolling(true);
  } else if (state.finished) {
    // This path starts no timer, so a download that is already over has its outcome handled by a
    // direct call.
    PollDownload();
  }
}

void UpdateChecker::CancelDownload() {
  // Needs a running task, which the Cancel callback checks. The location is read while the task
  // still exists, and the file is deleted after the transfer has stopped writing to it.
  const juce::File target = task_->getTargetLocation();
  task_.reset();  // stops the transfer
  target.deleteFile();
  host_.SetPolling(false);
}

void UpdateChecker::PollDownload() {
  // One snapshot serves the whole tick, so progress and outcome agree even if the transfer moves
  // on meanwhile.
  const InstallerDownloadState state = task_ != nullptr ? ReadInstallerDownload(*task_) : InstallerDownloadState();
  if (task_ != nullptr && !state.finished) {
    // Without a known length the bar keeps its value and no division by zero occurs; 30 of 120
    // bytes gives 0.25.
    if (state.total_length > 0) {
      progress_ = static_cast<double>(state.downloaded) / static_cast<double>(state.total_length);
    }
    return;
  }
  // The last poll may have seen only part of the transfer: a finished download fills the bar.
  if (state.succeeded) progress_ = 1.0;
  host_.SetPolling(false);
  host_.CloseProgressWindow();
  // A tick that finds no task ends here, after stopping the timer and closing the window.
  if (task_ == nullptr) return;
  const juce::File target = task_->getTargetLocation();
  task_.reset();
  if (state.succeeded) {
    host_.RevealToUser(target);
  } else {
    // What arrived is an error page or a piece of the installer: neither may be run.
    target.deleteFile();
    host_.ShowDownloadFailed();
  }
}

JuceUpdateCheckerHost::JuceUpdateCheckerHost(juce::Component* owner, std::function<void(bool on)> setPolling)
    : owner_(owner), set_polling_(std::move(setPolling)) {}

JuceUpdateCheckerHost::~JuceUpdateCheckerHost() { CloseProgressWindow(); }

void JuceUpdateCheckerHost::ShowUpToDate() {
  ShowNotice(juce::MessageBoxIconType::InfoIcon, TRANS("This application is up to date."));
}

void JuceUpdateCheckerHost::ShowCheckFailed() {
  ShowNotice(juce::MessageBoxIconType::WarningIcon, TRANS("The check for updates could not be made."));
}

void JuceUpdateCheckerHost::ShowNotice(juce::MessageBoxIconType icon, const juce::String& text) {
  juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                   .withIconType(icon)
                                   .withTitle(HOST_APPLICATION_NAME)
                                   .withMessage(text)
                                   .withButton(TRANS("OK"))
                                   .withAssociatedComponent(owner_),
                               nullptr);
}

void JuceUpdateCheckerHost::OfferUpdate(bool withIgnore, std::function<void(int button)> answer) {
  juce::MessageBoxOptions options = juce::MessageBoxOptions()
                                        .withIconType(juce::MessageBoxIconType::InfoIcon)
                                        .withTitle(HOST_APPLICATION_NAME)
                                        .withMessage(TRANS("A new version of the application is available.\nWould "
                                                           "you like to download it now?"))
                                        .withButton(TRANS("Yes"))
                                        .withButton(TRANS("No"))
                                        .withAssociatedComponent(owner_);
  if (withIgnore) options = options.withButton(TRANS("Ignore"));
  // The alert window returns 1 for its first button and 0 for its last.
  juce::AlertWindow::showAsync(options, [withIgnore, answer = std::move(answer)](int result) {
    // With Yes, No and Ignore the results are 1, 2 and 0; with just Yes and No they are 1 and 0.
    // So 0 means Ignore only if that button was added, and otherwise counts as No.
    if (result == 1) {
      answer(kYes);
    } else if (withIgnore && result == 0) {
      answer(kIgnore);
    } else {
      answer(1);
    }
  });
}

void JuceUpdateCheckerHost::ShowProgressWindow(double& progress, std::function<void()> cancelled) {
  CloseProgressWindow();
  auto* window = new juce::AlertWindow(HOST_APPLICATION_NAME, "Downloading...", juce::MessageBoxIconType::NoIcon);
  window->addProgressBarComponent(progress);
  window->addButton(TRANS("Cancel"), 0);
  progress_window_ = window;
  // The final true makes the window delete itself when dismissed; the safe pointer then turns
  // null, so no code here deletes it.
  window->enterModalState(true, juce::ModalCallbackFunction::create([cancelled = std::move(cancelled)](int result) {
                            if (result == 0) cancelled();
                          }),
                          true);
}

void JuceUpdateCheckerHost::CloseProgressWindow() {
  if (progress_window_ == nullptr) return;
  juce::AlertWindow* window = progress_window_.getComponent();
  // Cleared first so that a second call finds no window. The result -1 differs from Cancel's 0, so
  // closing from code does not cancel the download.
  progress_window_ = nullptr;
  window->exitModalState(-1);
}

void JuceUpdateCheckerHost::RevealToUser(const juce::File& file) { file.revealToUser(); }

void JuceUpdateCheckerHost::ShowDownloadFailed() {
  juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                   .withIconType(juce::MessageBoxIconType::WarningIcon)
                                   .withTitle(HOST_APPLICATION_NAME)
                                   .withMessage(TRANS("Failed to download the installer."))
                                   .withButton(TRANS("OK"))
                                   .withAssociatedComponent(owner_),
                               nullptr);
}

void JuceUpdateCheckerHost::SetPolling(bool on) {
  if (set_polling_) set_polling_(on);
}
