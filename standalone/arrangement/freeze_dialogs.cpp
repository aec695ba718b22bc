/*
 * Shows freezing progress in an asynchronous JUCE alert window and asks the unlock question
 * through the system's yes/no box. The handle returned by ShowProgress() and the window have
 * separate lifetimes: the modal manager deletes the window, and the handle only watches it through
 * a safe pointer. Answers arrive through callbacks, after the opening call has returned.
 */
#include "standalone/arrangement/freeze_dialogs.h"

#include <utility>

#include "app/document/host_tags.h"

namespace {

class AlertProgressWindow : public FreezeDialogs::ProgressWindow {
 public:
  AlertProgressWindow(double& progress, std::function<void(int)> onClose) {
    auto* window = new juce::AlertWindow(HOST_APPLICATION_NAME, TRANS("Freezing now..."),
                                         juce::MessageBoxIconType::NoIcon, nullptr);
    // The bar keeps a reference to `progress` and polls it, so the caller's double must outlive
    // the window.
    window->addProgressBarComponent(progress);
    window->addButton(TRANS("Cancel"), 0);
    window_ = window;
    // The modal manager owns the window from here and deletes it when it is dismissed.
    window->enterModalState(false, juce::ModalCallbackFunction::create(std::move(onClose)), true);
  }
  ~AlertProgressWindow() override { Close(); }

  void Close() override {
    // The safe pointer is null once the window is deleted, so closing twice, or after Cancel, does
    // nothing.
    if (window_ != nullptr) window_->exitModalState(-1);
    window_ = nullptr;
  }
  bool IsOpen() const override { return window_ != nullptr; }

 private:
  juce::Component::SafePointer<juce::AlertWindow> window_;
};

}  // namespace

std::unique_ptr<FreezeDialogs::ProgressWindow> JuceFreezeDialogs::ShowProgress(double& progress,
                                                                                std::function<void(int)> onClose) {
  return std::make_unique<AlertProgressWindow>(progress, std::move(onClose));
}

void JuceFreezeDialogs::AskUnlock(juce::Component& associated, std::function<void(bool)> onAnswer) {
  juce::NativeMessageBox::showYesNoBox(
      juce::MessageBoxIconType::NoIcon, HOST_APPLICATION_NAME, TRANS("Unlock the track?"),
      associated.getTopLevelComponent(),
      juce::ModalCallbackFunction::create([answer = std::move(onAnswer)](int result) { answer(result == 1); }));
}
