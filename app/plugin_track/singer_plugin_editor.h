#pragma once

// The editor window of a plug-in that holds one singer track: one panel controller over the whole area, the
// plug-in's command table, the relay of processor commands to the message thread and the host-side operations
// the controller calls.

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/editor/editor_state.h"
#include "app/editor/look_and_feel_dw.h"
#include "app/track/processor_command_ids.h"
#include "app/panels/i_audio_processor.h"
#include "app/wrapper/plugin_status.h"

class PanelController;
class PluginTrackProcessor;

// Message thread only, except CommandRecieved, which any thread may call. The tooltip window and the look and
// feel are shared by every editor of the process and live while one exists.
class SingerPluginEditor : public juce::AudioProcessorEditor,
                           public IAudioProcessor,
                           public juce::ApplicationCommandTarget,
                           public ProcessorCommandIDListener,
                           public juce::ChangeListener,
                           public IEditorState {
 public:
  static constexpr int INITIAL_WIDTH = 1024;
  static constexpr int INITIAL_HEIGHT = 576;
  static constexpr int MIN_WIDTH = 720;
  static constexpr int MIN_HEIGHT = 430;
  static constexpr int MAX_SIZE = 32768;

  explicit SingerPluginEditor(PluginTrackProcessor& processor);
  ~SingerPluginEditor() override;
  SingerPluginEditor(const SingerPluginEditor&) = delete;
  SingerPluginEditor& operator=(const SingerPluginEditor&) = delete;

  // IAudioProcessor: each forwards to the processor on the message thread.
  bool GetStateInformation(const juce::String& path) override;
  void SetStateInformation(const juce::String& path) override;
  void GetStateInformation(juce::MemoryBlock& destination) override;
  void SetStateInformation(juce::InputStream& input) override;
  void SetTempoSyncEnable(bool enable) override;

  // Makes the panel controller, replacing any earlier one, and installs its callbacks.
  void InitializeContent();
  // Installs the translations of `language` ("ja", "zh"; English for any other code) process-wide.
  static void ChangeLanguage(const juce::String& language);

  // Writes the view state (size, then the controller's switches, panels, zoom and scroll) into the processor's
  // state tree, replacing earlier elements.
  void AddStateInformation() const;
  // The same into `state`; the processor passes its own tree while it saves.
  void AddStateInformation(juce::ValueTree& state) const override;
  // Applies the view state held in the processor's state tree; types that do not match are ignored.
  void LoadStateInformation();

  // Command target: the plug-in's command table; the panel controller performs the commands.
  juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
  void getAllCommands(juce::Array<juce::CommandID>& commands) override;
  void getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
  bool perform(const InvocationInfo& info) override;

  // From any thread: carries `id` to the message thread, where it is dropped if this editor is gone by then.
  void CommandRecieved(ProcessorCommandIDs::CommandID id) override;
  // Message thread, from the track's poll: handled at once.
  void NoticeReceived(const ProcessorNotice& notice) override;
  // On the message thread: state loaded, musical context and tempo sync are handled here, the rest goes to the
  // panel controller.
  void handleCommandMessage(int commandId) override;

  // Rewrites the key-map file when the key mappings change.
  void changeListenerCallback(juce::ChangeBroadcaster* source) override;

  void lookAndFeelChanged() override;
  void paint(juce::Graphics& g) override;
  // Shades the editor while stopped and the keyboard focus is elsewhere: key commands do not reach it then.
  void paintOverChildren(juce::Graphics& g) override;
  void focusOfChildComponentChanged(FocusChangeType cause) override;
  void resized() override;

  PanelController* GetPanelController() const { return panel_controller_.get(); }
  juce::ApplicationCommandManager& GetCommandManager() { return command_manager_; }
  PluginTrackProcessor& GetProcessor() const { return processor_; }

 private:
  // Builds the controller for the processor's track, status and tempo-sync flags (none when it cannot be made).
  std::unique_ptr<PanelController> MakePanelController();
  // The three callbacks through which the controller reaches the host and the web service.
  void InstallControllerCallbacks();
  // Musical context or tempo sync changed: the controller's flags and tempo-sync displays follow.
  void UpdateTempoSyncAvailability();
  void UpdateTempoSyncSwitch();

  PluginTrackProcessor& processor_;
  PluginStatus& plugin_status_;
  std::unique_ptr<PanelController> panel_controller_;
  juce::ApplicationCommandManager command_manager_;
  juce::SharedResourcePointer<juce::TooltipWindow> tooltip_window_;
  juce::SharedResourcePointer<LookAndFeel_DW> look_and_feel_;
  // Made at construction on the message thread; the relay copies it on any thread.
  const juce::Component::SafePointer<juce::Component> self_{this};
};
