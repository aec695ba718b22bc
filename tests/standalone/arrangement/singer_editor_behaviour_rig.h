#pragma once

// A singer editor controller over a real singer track node, its document on the fake engine: the command
// manager invokes the editor's commands, a recording parent takes the status-bar messages, a recorder answers
// questions and holds dialogs, and a translation set marks the texts it translates.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <mutex>

#include "standalone/arrangement/singer_panel_controller.h"
#include "tests/standalone/audio/singer_processor_rig.h"
#include "tests/support/dw_recording_message_boxes.h"
#include "tests/support/dw_recording_status_bar.h"

namespace dwtest {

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
    const std::lock_guard lock(status.lock_);
    status.transport_state_ = state;
    status.position_ = {};
    if (seconds >= 0.0) status.position_.setTimeInSeconds(seconds);
  }

  juce::ValueTree& Notes() { return wrapper_->score_.note_track_.events_; }
  // Clocks of the song's notes, in order.
  std::vector<int> NoteClocks() {
    std::vector<int> clocks;
    for (const juce::ValueTree& note : Notes()) clocks.push_back(ClockOf(note));
    return clocks;
  }
  void AddNotes(std::initializer_list<int> clocks) {
    for (int clock : clocks) ASSERT_TRUE(wrapper_->score_.note_track_.AddEvent(Note(clock, 240, "la"), nullptr));
  }

  // The messages sent to the status bar since the last call.
  std::vector<RecordingStatusBarParent::Message> TakeMessages() { return std::exchange(parent_.messages, {}); }

  juce::Component* ShownProperty() { return controller_->property_panel_->GetViewport().getViewedComponent(); }

  EditorCommandTarget command_target_{command_manager_};
  juce::SharedResourcePointer<Clipboard> clipboard_;
  RecordingMessageBoxes boxes_;
  RecordingStatusBarParent parent_;
  std::unique_ptr<SingerPanelController> controller_;
  int plugin_state_updates_ = 0;
};

}  // namespace dwtest
