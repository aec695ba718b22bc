#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

// The two windows of freezing a track: the progress window while the engine renders and the question before
// a frozen track is unlocked. The application shows JUCE windows; tests install a recorder and answer.
class FreezeDialogs {
 public:
  // An open progress window; closing it, or destroying the handle, ends it with result -1.
  class ProgressWindow {
   public:
    virtual ~ProgressWindow() = default;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
  };

  virtual ~FreezeDialogs() = default;

  // Opens "Freezing now..." with a progress bar reading `progress` (0 to 1) and one "Cancel" button. `onClose`
  // hears 0 when the user cancels and -1 when the window was closed by its handle.
  virtual std::unique_ptr<ProgressWindow> ShowProgress(double& progress, std::function<void(int)> onClose) = 0;
  // Asks "Unlock the track?" beside `associated`; `onAnswer` hears true for yes.
  virtual void AskUnlock(juce::Component& associated, std::function<void(bool)> onAnswer) = 0;
};

// Shows an asynchronous alert window and the system's yes/no box.
class JuceFreezeDialogs : public FreezeDialogs {
 public:
  std::unique_ptr<ProgressWindow> ShowProgress(double& progress, std::function<void(int)> onClose) override;
  void AskUnlock(juce::Component& associated, std::function<void(bool)> onAnswer) override;
};
