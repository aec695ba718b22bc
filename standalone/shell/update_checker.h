#pragma once

// The standalone's update check: asks the web service for a newer version, offers its installer and downloads it
// with a progress window, and lets the user ignore one offered version for the check at start-up.

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

class ZelbrookApiClient;

class UpdateChecker {
 public:
  // How often the window's owner calls PollDownload while a download shows its progress.
  static constexpr int kPollingIntervalMs = 150;

  // The dialogs, the file browser and the polling timer around the check.
  class Host {
   public:
    virtual ~Host() = default;
    // "This application is up to date.", one "OK" button.
    virtual void ShowUpToDate() = 0;
    // "The check for updates could not be made.", one "OK" button: no service address, no network or no
    // usable answer.
    virtual void ShowCheckFailed() = 0;
    // The offer of a new version; `answer` hears the button index: 0 Yes, 1 No, 2 Ignore (offered only when
    // `withIgnore`).
    virtual void OfferUpdate(bool withIgnore, std::function<void(int button)> answer) = 0;
    // A modal window "Downloading..." whose progress bar shows `progress` and whose Cancel button calls
    // `cancelled`; replaces any earlier one.
    virtual void ShowProgressWindow(double& progress, std::function<void()> cancelled) = 0;
    // Closes the progress window without calling its Cancel; nothing when none is open.
    virtual void CloseProgressWindow() = 0;
    virtual void RevealToUser(const juce::File& file) = 0;
    // A finished download that failed.
    virtual void ShowDownloadFailed() = 0;
    // Starts (every kPollingIntervalMs) or stops the timer that calls PollDownload.
    virtual void SetPolling(bool on) = 0;
  };

  // Downloads go into `installerFolder`.
  UpdateChecker(ZelbrookApiClient& client, Host& host, const juce::File& installerFolder);
  ~UpdateChecker();

  // Runs the version request on the calling (message) thread. A silent check says nothing unless a newer
  // version is offered that the user has not ignored (an ignored version also hides later ones up to the next
  // version part); a manual check says when the application is up to date, or that the check could not be made,
  // and never offers Ignore.
  void CheckForUpdate(bool silent);
  // Replaces any running download with a download of the installer; shows its progress when its length is
  // known.
  void ExecuteInstallerDownload();
  // The polling timer's tick: updates the progress until the download has ended, then closes the window and
  // reveals the installer, or deletes what was received and says so when the download failed.
  void PollDownload();

  bool IsDownloading() const { return task_ != nullptr; }
  double GetProgress() const { return progress_; }

 private:
  void CancelDownload();

  ZelbrookApiClient& client_;
  Host& host_;
  const juce::File installer_folder_;
  std::unique_ptr<juce::URL::DownloadTask> task_;
  double progress_ = 0.0;
  JUCE_DECLARE_WEAK_REFERENCEABLE(UpdateChecker)
};

// The host of the application window `owner`: JUCE alert windows attached to it, the system's file browser, and
// `setPolling` for the timer.
class JuceUpdateCheckerHost : public UpdateChecker::Host {
 public:
  JuceUpdateCheckerHost(juce::Component* owner, std::function<void(bool on)> setPolling);
  ~JuceUpdateCheckerHost() override;

  void ShowUpToDate() override;
  void ShowCheckFailed() override;
  void OfferUpdate(bool withIgnore, std::function<void(int button)> answer) override;
  void ShowProgressWindow(double& progress, std::function<void()> cancelled) override;
  void CloseProgressWindow() override;
  void RevealToUser(const juce::File& file) override;
  void ShowDownloadFailed() override;
  void SetPolling(bool on) override;

 private:
  // An alert box with `text` and one "OK" button over the owner.
  void ShowNotice(juce::MessageBoxIconType icon, const juce::String& text);

  juce::Component* const owner_;
  const std::function<void(bool on)> set_polling_;
  juce::Component::SafePointer<juce::AlertWindow> progress_window_;
};
