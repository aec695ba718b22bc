#pragma once

// Where the application's message boxes, questions, menus, file choosers and dialogs go. The application shows
// them through JUCE, asynchronously; tests install a recorder and answer them by calling the callbacks.

#include <functional>
#include <memory>
#include <utility>

#include <juce_gui_basics/juce_gui_basics.h>

class MessageBoxes {
 public:
  // Answers of a yes/no/cancel question, numbered as JUCE numbers them.
  enum Answer { kCancel = 0, kYes = 1, kNo = 2 };

  // An open progress window; closing it, or destroying the handle, ends it with result -1.
  class ProgressWindow {
   public:
    virtual ~ProgressWindow() = default;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
  };

  virtual ~MessageBoxes() = default;
  // An asynchronous information box with one "OK" button; its answer is ignored.
  virtual void ShowInformation(const juce::String& title, const juce::String& text) = 0;
  // A warning box with one "OK" button, returning once the user has closed it.
  virtual void ShowWarning(const juce::String& title, const juce::String& text) = 0;
  // An asynchronous warning box with one "OK" button over `associated` (may be null); `dismissed` runs once the
  // user has closed it.
  virtual void ShowWarningThen(const juce::String& title, const juce::String& text, juce::Component* associated,
                               std::function<void()> dismissed) = 0;
  // A warning with "OK" and "Cancel" buttons; `answered` receives 1 for OK and 0 otherwise. Boxes that do not
  // tell the two apart take it as a yes/no question.
  virtual void AskOkCancel(const juce::String& title, const juce::String& text, juce::Component* associated,
                           std::function<void(int)> answered) {
    AskYesNo(title, text, associated, std::move(answered));
  }
  // A question with "Yes", "No" and "Cancel" buttons; `answered` receives an Answer.
  virtual void AskYesNoCancel(const juce::String& title, const juce::String& text, juce::Component* associated,
                              std::function<void(int)> answered) = 0;
  // The system's question with "Yes" and "No" buttons; `answered` receives 1 for yes and 0 for no.
  virtual void AskYesNo(const juce::String& title, const juce::String& text, juce::Component* associated,
                        std::function<void(int)> answered) = 0;
  // A window with `text`, a progress bar reading `progress` (0 to 1, owned by the caller while the window is
  // open) and one "Cancel" button; `closed` receives 0 when the user cancels and -1 when the handle closed it.
  virtual std::unique_ptr<ProgressWindow> ShowProgress(const juce::String& title, const juce::String& text,
                                                       double& progress, std::function<void(int)> closed) = 0;
  // Shows `menu`; `chosen` receives the chosen item's id, 0 when the menu was dismissed.
  virtual void ShowMenu(const juce::PopupMenu& menu, std::function<void(int)> chosen) = 0;
  // The same, placed by `options` (parent, target component, position); without its own form the options are
  // left to the implementation.
  virtual void ShowMenu(const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                        std::function<void(int)> chosen) {
    (void)options;
    ShowMenu(menu, std::move(chosen));
  }
  // A chooser for one existing file; `chosen` receives the file, or a default File when cancelled. The caller
  // keeps the returned chooser until the next one (none when no chooser window was made).
  virtual std::unique_ptr<juce::FileChooser> ChooseFileToOpen(const juce::String& title, const juce::String& patterns,
                                                              std::function<void(const juce::File&)> chosen) = 0;
  // The same chooser for one existing file, starting in the folder `start`; without its own form, where the
  // chooser starts is left to the implementation.
  virtual std::unique_ptr<juce::FileChooser> ChooseFileToOpen(const juce::String& title, const juce::File& start,
                                                              const juce::String& patterns,
                                                              std::function<void(const juce::File&)> chosen) {
    (void)start;
    return ChooseFileToOpen(title, patterns, std::move(chosen));
  }
  // A chooser for a file to write, starting at `start` and asking before an existing file is replaced; `chosen`
  // and the returned chooser as above.
  virtual std::unique_ptr<juce::FileChooser> ChooseFileToSave(const juce::String& title, const juce::File& start,
                                                              const juce::String& patterns,
                                                              std::function<void(const juce::File&)> chosen) = 0;
  // A modal dialog made from `options`; `finished` receives its modal result. The window, or none when no window
  // was made.
  virtual juce::DialogWindow* LaunchDialog(juce::DialogWindow::LaunchOptions& options,
                                           std::function<void(int)> finished) = 0;
  // A chooser for one folder, starting at `start`; `chosen` receives the folder, or a default File when cancelled.
  // The returned chooser as above.
  virtual std::unique_ptr<juce::FileChooser> ChooseFolder(const juce::String& title, const juce::File& start,
                                                          std::function<void(const juce::File&)> chosen) = 0;
  // The system's own box made from `options` (icon, title, text, buttons, associated component), shown
  // asynchronously; `answered` receives the index of the button pressed, the first being 0.
  virtual void ShowNativeBox(const juce::MessageBoxOptions& options, std::function<void(int)> answered) = 0;
};

// Shows each box, menu, chooser and dialog through JUCE, asynchronously.
class JuceMessageBoxes : public MessageBoxes {
 public:
  void ShowInformation(const juce::String& title, const juce::String& text) override;
  // Modal where JUCE allows modal loops; otherwise shown asynchronously.
  void ShowWarning(const juce::String& title, const juce::String& text) override;
  void ShowWarningThen(const juce::String& title, const juce::String& text, juce::Component* associated,
                       std::function<void()> dismissed) override;
  void AskYesNoCancel(const juce::String& title, const juce::String& text, juce::Component* associated,
                      std::function<void(int)> answered) override;
  void AskYesNo(const juce::String& title, const juce::String& text, juce::Component* associated,
                std::function<void(int)> answered) override;
  void AskOkCancel(const juce::String& title, const juce::String& text, juce::Component* associated,
                   std::function<void(int)> answered) override;
  std::unique_ptr<ProgressWindow> ShowProgress(const juce::String& title, const juce::String& text, double& progress,
                                               std::function<void(int)> closed) override;
  void ShowMenu(const juce::PopupMenu& menu, std::function<void(int)> chosen) override;
  void ShowMenu(const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                std::function<void(int)> chosen) override;
  std::unique_ptr<juce::FileChooser> ChooseFileToOpen(const juce::String& title, const juce::String& patterns,
                                                      std::function<void(const juce::File&)> chosen) override;
  std::unique_ptr<juce::FileChooser> ChooseFileToOpen(const juce::String& title, const juce::File& start,
                                                      const juce::String& patterns,
                                                      std::function<void(const juce::File&)> chosen) override;
  std::unique_ptr<juce::FileChooser> ChooseFileToSave(const juce::String& title, const juce::File& start,
                                                      const juce::String& patterns,
                                                      std::function<void(const juce::File&)> chosen) override;
  juce::DialogWindow* LaunchDialog(juce::DialogWindow::LaunchOptions& options,
                                   std::function<void(int)> finished) override;
  std::unique_ptr<juce::FileChooser> ChooseFolder(const juce::String& title, const juce::File& start,
                                                  std::function<void(const juce::File&)> chosen) override;
  void ShowNativeBox(const juce::MessageBoxOptions& options, std::function<void(int)> answered) override;
};
