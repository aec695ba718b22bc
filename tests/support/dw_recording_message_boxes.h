/*
 * Stands in for the application's message boxes: a request is appended to the public list for its
 * kind, with its callback, and control returns to the caller at once. A test then reads the record
 * and calls the callback to play the user's answer. Choosers and dialogs return null because no
 * window exists. Progress windows differ: the caller gets a live handle that shares its record
 * with the test, so either side can close it and both see the result.
 */
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/services/message_boxes.h"

namespace dwtest {

// Records every box, question, menu, file chooser and dialog instead of showing it; a test answers one by calling
// its stored callback.
class RecordingMessageBoxes : public MessageBoxes {
 public:
  // Answering doesn't remove the record or clear its callback, so the list keeps the full history
  // and a second call of `answered` runs it again. `associated` is a plain pointer and doesn't
  // keep the component alive.
  struct Question {
    juce::String title;
    juce::String text;
    juce::Component* associated;
    std::function<void(int)> answered;
  };
  // A progress window as its owner sees it; Close(0) is the user pressing "Cancel".
  struct Progress {
    Progress(const juce::String& t, const juce::String& x, double& p, std::function<void(int)> c)
        : title(t), text(x), value(p), closed(std::move(c)) {}
    // The first close wins. State is set before the callback runs, because the callback may
    // destroy the handle, whose destructor closes again. After Close(0), the handle's Close(-1)
    // returns early: `result` stays 0 and `closed` has run once.
    void Close(int closingResult) {
      if (!open) return;
      open = false;
      result = closingResult;
      closed(closingResult);
    }
    juce::String title;
    juce::String text;
    // Refers to the owner's own variable, so a test sees progress as it advances. The record can
    // outlive that owner, and the value must not be read after the variable is gone.
    double& value;
    std::function<void(int)> closed;
    bool open = true;
    int result = 1;  // none yet
  };
  // Holds a copy of the menu, so its items can be examined after the caller's menu has gone.
  struct Menu {
    juce::PopupMenu menu;
    std::function<void(int)> chosen;
  };
  // Filled by brace initialization in member order, which differs from SaveRequest's; reordering
  // members here means changing both ChooseFileToOpen overloads too.
  struct FileRequest {
    juce::String title;
    juce::String patterns;
    std::function<void(const juce::File&)> chosen;
    juce::File start;  // none when the chooser was not given one
  };
  struct SaveRequest {
    juce::String title;
    juce::File start;
    juce::String patterns;
    std::function<void(const juce::File&)> chosen;
  };
  // `content` is a plain pointer: it stays valid through owned_contents_ if the launch options
  // owned the component, and otherwise for as long as the caller keeps it.
  struct Dialog {
    juce::String title;
    juce::Component* content;
    std::function<void(int)> finished;
  };
  struct NativeBox {
    juce::MessageBoxOptions options;
    std::function<void(int)> answered;
  };
  struct FolderRequest {
    juce::String title;
    juce::File start;
    std::function<void(const juce::File&)> chosen;
  };

  // Title and text are joined with a bar, so "Saved" and "Done" become "Saved|Done". Warnings go
  // to the same list in the same form, so it shows the order across both kinds but not which kind
  // each was.
  void ShowInformation(const juce::String& title, const juce::String& text) override { shown.add(title + "|" + text); }
  void ShowWarning(const juce::String& title, const juce::String& text) override { shown.add(title + "|" + text); }
  // Recorded as a question too; any answer dismisses it.
  void ShowWarningThen(const juce::String& title, const juce::String& text, juce::Component* associated,
                       std::function<void()> dismissed) override {
    shown.add(title + "|" + text);
    // Wraps the callback to fit Question's signature, ignoring the answer's number. The check is
    // needed because calling an empty std::function throws.
    questions.push_back({title, text, associated, [dismissed = std::move(dismissed)](int) {
                           if (dismissed) dismissed();
                         }});
  }
  void AskYesNoCancel(const juce::String& title, const juce::String& text, juce::Component* associated,
                      std::function<void(int)> answered) override {
    questions.push_back({title, text, associated, std::move(answered)});
  }
  void AskYesNo(const juce::String& title, const juce::String& text, juce::Component* associated,
                std::function<void(int)> answered) override {
    questions.push_back({title, text, associated, std::move(answered)});
  }
  std::unique_ptr<ProgressWindow> ShowProgress(const juce::String& title, const juce::String& text, double& progress,
                                               std::function<void(int)> closed) override {
    // Shared ownership keeps the record at one address when the list grows, and lets a test read
    // `result` after the handle is destroyed.
    progress_windows.push_back(std::make_shared<Progress>(title, text, progress, std::move(closed)));
    return std::make_unique<ProgressHandle>(progress_windows.back());
  }
  void ShowMenu(const juce::PopupMenu& menu, std::function<void(int)> chosen) override {
    menus.push_back({menu, std::move(chosen)});
  }
  std::unique_ptr<juce::FileChooser> ChooseFileToOpen(const juce::String& title, const juce::String& patterns,
                                                      std::function<void(const juce::File&)> chosen) override {
    file_requests.push_back({title, patterns, std::move(chosen), juce::File()});
    return nullptr;
  }
  std::unique_ptr<juce::FileChooser> ChooseFileToOpen(const juce::String& title, const juce::File& start,
                                                      const juce::String& patterns,
                                                      std::function<void(const juce::File&)> chosen) override {
    file_requests.push_back({title, patterns, std::move(chosen), start});
    return nullptr;
  }
  std::unique_ptr<juce::FileChooser> ChooseFileToSave(const juce::String& title, const juce::File& start,
                                                      const juce::String& patterns,
                                                      std::function<void(const juce::File&)> chosen) override {
    save_requests.push_back({title, start, patterns, std::move(chosen)});
    return nullptr;
  }
  juce::DialogWindow* LaunchDialog(juce::DialogWindow::LaunchOptions& options,
                                   std::function<void(int)> finished) override {
    // The pointer must be read before release(), which empties options.content; otherwise the
    // record would hold null.
    juce::Component* content = options.content.get();
    // Content the options owned is kept until this object is destroyed, even after `finished` has
    // been called, so a test can still inspect it.
    if (options.content.willDeleteObject()) owned_contents_.emplace_back(options.content.release());
    dialogs.push_back({options.dialogTitle, content, std::move(finished)});
    return nullptr;
  }
  std::unique_ptr<juce::FileChooser> ChooseFolder(const juce::String& title, const juce::File& start,
                                                  std::function<void(const juce::File&)> chosen) override {
    folder_requests.push_back({title, start, std::move(chosen)});
    return nullptr;
  }

  void ShowNativeBox(const juce::MessageBoxOptions& options, std::function<void(int)> answered) override {
    native_boxes.push_back({options, std::move(answered)});
  }

  // Texts of the menu's items in order, separators and headers left out.
  static juce::StringArray ItemTexts(const juce::PopupMenu& menu) {
    juce::StringArray texts;
    // Visits the top level only: a submenu appears by its own text, without its items. next() has
    // to succeed before getItem() is valid, so it serves as the loop condition.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
      if (!it.getItem().isSeparator) texts.add(it.getItem().text);
    return texts;
  }

  juce::StringArray shown;
  std::vector<Question> questions;
  std::vector<std::shared_ptr<Progress>> progress_windows;
  std::vector<Menu> menus;
  std::vector<FileRequest> file_requests;
  std::vector<SaveRequest> save_requests;
  std::vector<Dialog> dialogs;
  std::vector<FolderRequest> folder_requests;
  std::vector<NativeBox> native_boxes;

 private:
  class ProgressHandle : public ProgressWindow {
   public:
    explicit ProgressHandle(std::shared_ptr<Progress> record) : record_(std::move(record)) {}
    // An owner that just drops its handle closes the window with -1, unless it was already closed.
    ~ProgressHandle() override { Close(); }
    void Close() override { record_->Close(-1); }
    bool IsOpen() const override { return record_->open; }

   private:
    std::shared_ptr<Progress> record_;
  };

  std::vector<std::unique_ptr<juce::Component>> owned_contents_;
};

}  // namespace dwtest
