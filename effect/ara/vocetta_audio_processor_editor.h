#pragma once

// The effect's editor window: a frame around the song editor of the one host track the user has selected in the
// host. It rebinds when the host selection moves to another track, keeps each track's editor state (tools,
// panels, zoom and scroll) in that track's state tree, and relays the track's processor commands to the message
// thread. Outside an ARA host it shows only a notice that the plug-in works only in ARA mode.

#include <atomic>
#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/editor_foundation/clipboard.h"
#include "app/editor/look_and_feel_dw.h"
#include "app/track/processor_command_ids.h"
#include "app/services/speaker_data_download_manager.h"
#include "app/ara/ara_editor_extension.h"
#include "app/ara/ara_editor_view.h"
#include "app/ara/ara_region_objects.h"
#include "app/panels/i_audio_processor.h"

class PanelController;
class VocettaAudioProcessor;
class VocettaDocumentController;
class VocettaRegionSequence;

// Message thread only, except CommandRecieved, which any thread may call. The tooltip window and the look and
// feel are shared by every editor of the process and live while one exists. The panel controller exists exactly
// while a track is bound; while bound, the window listens to that track's commands and to its end.
class VocettaAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    public dwara::AudioProcessorEditorARAExtension,
                                    public juce::ApplicationCommandTarget,
                                    public juce::ChangeListener,
                                    public SpeakerDataDownloadManager::Listener,
                                    public ProcessorCommandIDListener,
                                    public dwara::ARAEditorView::Listener,
                                    public IAudioProcessor,
                                    public dwara::ARARegionSequenceListener {
 public:
  static constexpr int MINIMUM_WIDTH = 720;
  static constexpr int MINIMUM_HEIGHT = 430;
  static constexpr int MAXIMUM_SIZE = 32768;
  static constexpr const char* NO_ARA_NOTICE = "ARA host isn't detected. This plugin only supports ARA mode";

  explicit VocettaAudioProcessorEditor(VocettaAudioProcessor& processor);
  // Saves the bound track's editor state before the content goes.
  ~VocettaAudioProcessorEditor() override;
  VocettaAudioProcessorEditor(const VocettaAudioProcessorEditor&) = delete;
  VocettaAudioProcessorEditor& operator=(const VocettaAudioProcessorEditor&) = delete;

  // juce::Component
  void lookAndFeelChanged() override;
  // The background; without an ARA host also the notice.
  void paint(juce::Graphics& g) override;
  // Shades a bound, stopped window while the keyboard focus is elsewhere: key commands do not reach it then.
  void paintOverChildren(juce::Graphics& g) override;
  void focusOfChildComponentChanged(FocusChangeType cause) override;
  void resized() override;
  // On the message thread: state loaded, musical context and tempo sync are handled here, the rest goes to the
  // panel controller; dropped while no track is bound.
  void handleCommandMessage(int commandId) override;

  // Command target: the effect's command table, with the bound track's state; the command manager's listeners
  // carry the commands out.
  juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
  void getAllCommands(juce::Array<juce::CommandID>& commands) override;
  void getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
  bool perform(const InvocationInfo& info) override;

  // Rewrites the key-map file when the key mappings change.
  void changeListenerCallback(juce::ChangeBroadcaster* source) override;
  // From any thread: carries `id` to the message thread, where it is dropped if this window is gone by then.
  void CommandRecieved(ProcessorCommandIDs::CommandID id) override;
  // Message thread, from the track's poll: handled at once.
  void NoticeReceived(const ProcessorNotice& notice) override;

  // IAudioProcessor: each reaches the bound track; nothing without one or without an ARA host. Writing to a path
  // reports whether the track replaced the file.
  bool GetStateInformation(const juce::String& path) override;
  void SetStateInformation(const juce::String& path) override;
  void GetStateInformation(juce::MemoryBlock& destination) override;
  void SetStateInformation(juce::InputStream& input) override;
  // Switches the bound track's tempo following; switched on, the host's tempo map is read again. Every editor of
  // the track then hears command 11.
  void SetTempoSyncEnable(bool enable) override;

  // The host's selection changed, or it hides tracks: the window shows the track the selection now names.
  void onNewSelection(const dwara::ViewSelection& selection) override;
  void onHideRegionSequences(const std::vector<dwara::ARARegionSequence*>& sequences) override;

  // The voice download manager finished a voice (command 7) or a speaker's picture (command 8).
  void VoiceDownloadCompleted() override;
  void ImageDownloadCompleted() override;

  // The bound track is going away: the window empties without saving.
  void willDestroyRegionSequence(dwara::ARARegionSequence* sequence) override;

  // While no panel controller exists: binds the track the host selection names, if any, and builds its content.
  void InitializeContent();
  // Applies the bound track's editor state to the content, without saving it back while doing so.
  void LoadStateInformation();
  // Installs the translations of `languageCode` ("ja", "zh"; English for any other code) process-wide.
  static void ChangeLanguage(const juce::String& languageCode);

  // The track a selection names: the effect track of its first playback region that lies on one, else its first
  // effect track; null when neither exists.
  static VocettaRegionSequence* ChooseRegionSequence(const dwara::ViewSelection& selection);

  PanelController* GetPanelController() const { return panel_controller_.get(); }
  VocettaRegionSequence* GetRegionSequence() const { return region_sequence_.load(); }
  juce::ApplicationCommandManager& GetCommandManager() { return command_manager_; }

 private:
  // The effect's document controller behind the host's editor view; null without either.
  VocettaDocumentController* GetDocumentController() const;
  // The track the host's current selection names; null without an editor view.
  VocettaRegionSequence* ChooseFromHostSelection() const;
  // The three callbacks through which the controller saves the editor state and reaches the web service.
  void InstallControllerCallbacks();
  // Writes the content's editor state into the bound track's state tree, dropping the instrument's size element;
  // nothing while a loaded state waits to be applied.
  void SaveEditorState();
  // Shows the track the host selection names, when that is another than the bound one.
  void Rebind();
  // Deletes the content and leaves the bound track's listener lists; nothing is saved.
  void Unbind();
  // Musical context or tempo sync of the bound track changed: the controller's flags follow.
  void UpdateMusicalContext();
  void UpdateTempoSync();

  VocettaAudioProcessor& processor_;
  std::unique_ptr<PanelController> panel_controller_;
  // Written on the message thread only.
  std::atomic<VocettaRegionSequence*> region_sequence_{nullptr};
  // Set when the bound track reports a loaded state, cleared when the window applies it: until then the track's
  // tree holds the loaded editor state, which saving the shown one would overwrite.
  std::atomic<bool> state_load_pending_{false};
  juce::ApplicationCommandManager command_manager_;
  juce::SharedResourcePointer<juce::TooltipWindow> tooltip_window_;
  juce::SharedResourcePointer<LookAndFeel_DW> look_and_feel_;
  // The process-wide clipboard, the one the document controller holds, kept while any content may use it.
  juce::SharedResourcePointer<Clipboard> clipboard_;
  // The download manager this window listens to, so that it leaves the same one.
  SpeakerDataDownloadManager* download_manager_ = nullptr;
  // Made at construction on the message thread; the relay copies it on any thread.
  const juce::Component::SafePointer<juce::Component> self_{this};
};
