#pragma once

// A singer editor controller over a real singer track node, its document on the fake engine: the command
// manager invokes the editor's commands, a recording parent takes the status-bar messages, a recorder answers
// questions and holds dialogs, and a translation set marks the texts it translates.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "standalone/arrangement/singer_panel_controller.h"
#include "tests/standalone/audio/singer_processor_rig.h"
#include "tests/support/dw_recording_message_boxes.h"
#include "tests/support/dw_recording_status_bar.h"
#include "tests/support/dw_plugin_status_fixtures.h"

namespace dwtest {

// Opens dialogs as real modal windows kept off the desktop, so that a content's buttons end them as on screen and
// the editor can end them itself; questions are answered in the order asked.
class WindowedMessageBoxes : public RecordingMessageBoxes {
 public:
  ~WindowedMessageBoxes() override {
    for (auto& window : windows)
      if (window != nullptr && window->isCurrentlyModal(false)) window->exitModalState(0);
    DispatchPendingMessages();
  }

  juce::DialogWindow* LaunchDialog(juce::DialogWindow::LaunchOptions& options,
                                   std::function<void(int)> finished) override {
    auto* window = new juce::DialogWindow(options.dialogTitle, options.dialogBackgroundColour,
                                          options.escapeKeyTriggersCloseButton, false);
    juce::Component* content = options.content.get();
    if (options.content.willDeleteObject())
      window->setContentOwned(options.content.release(), true);
    else
      window->setContentNonOwned(content, true);
    window->enterModalState(false, juce::ModalCallbackFunction::create(std::move(finished)), true);
    dialogs.push_back({options.dialogTitle, content, nullptr});
    windows.emplace_back(window);
    return window;
  }

  // Answers the oldest question still open with 1 (yes), 2 (no) or 0 (cancel); false when none is open.
  bool Answer(int answer) {
    for (Question& question : questions) {
      if (!question.answered) continue;
      std::exchange(question.answered, nullptr)(answer);
      return true;
    }
    return false;
  }
  // The last dialog opened, while its window exists.
  juce::DialogWindow* LastDialog() const { return windows.empty() ? nullptr : windows.back().getComponent(); }
  // Ends the last dialog with `result` and runs the messages that deliver its completion; false when it is closed.
  bool EndLastDialog(int result) {
    juce::DialogWindow* window = LastDialog();
    if (window == nullptr || !window->isCurrentlyModal(false)) return false;
    window->exitModalState(result);
    DispatchPendingMessages();
    return true;
  }

  std::vector<juce::Component::SafePointer<juce::DialogWindow>> windows;
};

// Claims the command ids of the singer editor, so that invoking one reaches the command manager's listeners.
class EditorCommandTarget : public juce::ApplicationCommandTarget {
 public:
  explicit EditorCommandTarget(juce::ApplicationCommandManager& manager) : manager_(manager) {
    manager_.registerAllCommandsForTarget(this);
    manager_.setFirstCommandTarget(this);
  }
  ~EditorCommandTarget() override { manager_.setFirstCommandTarget(nullptr); }

  juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
  void getAllCommands(juce::Array<juce::CommandID>& commands) override {
    for (juce::CommandID id = 10; id <= 56; ++id) commands.add(id);
  }
  void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override {
    info.setInfo("Command " + juce::String(id), {}, "Editor", 0);
  }
  bool perform(const InvocationInfo&) override { return true; }

 private:
  juce::ApplicationCommandManager& manager_;
};

// Counts the command manager's "command states changed" notices.
class CommandStatusCounter : public juce::ApplicationCommandManagerListener {
 public:
  void applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo&) override {}
  void applicationCommandListChanged() override { ++changes; }
  int changes = 0;
};

// Texts the editor translates; the test set maps each to itself behind "T:".
inline const char* const kTranslatedTexts[] = {
    "Failed to synthesize.",
    "Failed to insert measures.",
    "The notes in the first bar will not play. Please make changes.",
    "Failed to load selected voice.",
    "Failed to read QPX file.",
    "No singer track in QPX file.",
    "Failed to Load QPX.",
    "Failed to open MIDI file.",
    "Invalid midi file format.",
    "Failed to Load MIDI.",
    "This file is not a track-data file.",
    "This file is not an XML file, or it is cut short.",
    "Close the open dialog before loading another file.",
};

inline juce::String Translated(const juce::String& text) { return "T:" + text; }

class SingerEditorBehaviourTest : public SingerProcessorTest {
 protected:
  void SetUp() override {
    SingerProcessorTest::SetUp();
    juce::String mappings = "language: Test\n";
    for (const char* text : kTranslatedTexts) mappings << "\"" << text << "\" = \"" << Translated(text) << "\"\n";
    juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(mappings, false));
    MakeNode();
    LoadFakeVoice(*wrapper_);
    MakeController();
  }
  void TearDown() override {
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    controller_.reset();
    DispatchPendingMessages();
    juce::LocalisedStrings::setCurrentMappings(nullptr);
    SingerProcessorTest::TearDown();
  }

  // A new controller over the node, replacing the earlier one; it reads the catalogue's speakers as it is built.
  void MakeController() {
    controller_.reset();
    controller_ = std::make_unique<SingerPanelController>(*processor_, *wrapper_, processor_->GetPluginStatus(),
                                                          command_manager_, transport_, catalogue_.speakers,
                                                          clipboard_, processor_->GetKeyboardState());
    controller_->SetMessageBoxes(boxes_);
    controller_->plugin_state_callback_ = [this] { ++plugin_state_updates_; };
    parent_.setSize(1024, 576);
    parent_.addAndMakeVisible(*controller_);
    controller_->setBounds(parent_.getLocalBounds());
  }

  void Invoke(juce::CommandID id) { command_manager_.invokeDirectly(id, false); }

  // Transport state and play position as the node would set them; a negative position is unknown.
  void SetTransport(std::int64_t state, double seconds = -1.0) {
    PluginStatus& status = processor_->GetPluginStatus();
    SetTransportState(status, state);
    EditHostPosition(status, [seconds](juce::AudioPlayHead::PositionInfo& position) {
      position = {};
      if (seconds >= 0.0) position.setTimeInSeconds(seconds);
    });
  }

  juce::ValueTree& Notes() { return wrapper_->GetScore().note_track_.events_; }
  // Clocks of the song's notes, in order.
  std::vector<int> NoteClocks() {
    std::vector<int> clocks;
    for (const juce::ValueTree& note : Notes()) clocks.push_back(ClockOf(note));
    return clocks;
  }
  void AddNotes(std::initializer_list<int> clocks) {
    for (int clock : clocks) ASSERT_TRUE(wrapper_->GetScore().note_track_.AddEvent(Note(clock, 240, "la"), nullptr));
  }

  // The messages sent to the status bar since the last call.
  std::vector<RecordingStatusBarParent::Message> TakeMessages() { return std::exchange(parent_.messages, {}); }

  juce::Component* ShownProperty() { return controller_->property_panel_->GetViewport().getViewedComponent(); }

  EditorCommandTarget command_target_{command_manager_};
  juce::SharedResourcePointer<Clipboard> clipboard_;
  WindowedMessageBoxes boxes_;
  RecordingStatusBarParent parent_;
  std::unique_ptr<SingerPanelController> controller_;
  int plugin_state_updates_ = 0;
};

}  // namespace dwtest
