#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/editor_foundation/clipboard.h"
#include "app/editor/editor_state.h"
#include "app/track/processor_command_ids.h"
#include "app/wrapper/plugin_status.h"
#include "app/wrapper/singer.h"
#include "standalone/arrangement/singer_panel_controller.h"
#include "standalone/audio/play_control.h"

class SingerProcessor;

// The editor window of a singer track's node: the track's controller filling it, the node's messages moved to
// the message thread, and the editor settings saved into the track's state tree when it closes and restored
// when it opens.
class SingerEditor : public juce::AudioProcessorEditor, public ProcessorCommandIDListener, public IEditorState {
 public:
  static constexpr int DEFAULT_WIDTH = 1024;
  static constexpr int DEFAULT_HEIGHT = 576;
  static constexpr int MIN_WIDTH = 720;
  static constexpr int MIN_HEIGHT = 400;
  static constexpr int MAX_SIZE = 32768;

  SingerEditor(SingerProcessor& processor, juce::ApplicationCommandManager& commandManager,
               IPlayControl& playControl);
  // Writes the editor state into the track's state tree.
  ~SingerEditor() override;

  // Makes the editor of every singer track a SingerEditor over the track's command manager and transport.
  static void InstallEditorFactory();

  void AddStateInformation(juce::ValueTree& trackState) const override;
  // Applies the editor state held in `state` (the track's tree, or one carried from another editor); nothing
  // unless the tree has a "SongEditor" child.
  void LoadStateInformation(const juce::ValueTree& state);
  // Any thread: the message reaches handleCommandMessage on the message thread while the editor lives.
  void CommandRecieved(ProcessorCommandIDs::CommandID id) override;
  // Message thread, from the track's poll: handled at once.
  void NoticeReceived(const ProcessorNotice& notice) override;

  SingerPanelController* GetController() const { return controller_.get(); }

  void paint(juce::Graphics& g) override;
  void focusOfChildComponentChanged(FocusChangeType cause) override;
  void resized() override;
  void handleCommandMessage(int commandId) override;

 private:
  SingerProcessor& processor_;
  Singer* singer_;
  PluginStatus* plugin_status_;
  juce::SharedResourcePointer<Clipboard> clipboard_;
  std::unique_ptr<SingerPanelController> controller_;
  juce::ApplicationCommandManager& command_manager_;
  IPlayControl& play_control_;
  // Taken on the message thread; copies of it carry the node's messages there.
  juce::Component::SafePointer<SingerEditor> self_;
  // Whether its parent has given the editor a non-empty size since it was made.
  bool fitted_ = false;
};
