#pragma once

// The content of the instrument plug-in's editor window: the whole editing surface of its one singer track,
// where the track document, the host-side processor and the user interface meet. Message thread only.

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor_foundation/abstract_panel_controller.h"
#include "app/editor_foundation/clipboard.h"
#include "app/editor/editor_view_state.h"
#include "app/editor/loading_spinner_component.h"
#include "app/editor/lyric_editor_component.h"
#include "app/editor/main_panel.h"
#include "app/editor/note_label.h"
#include "app/editor/panel_buttons.h"
#include "app/editor/song_file_reading.h"
#include "app/editor_foundation/status_bar_container.h"
#include "app/lanes/adjust_tool_bar.h"
#include "app/lanes/global_parameter_panel.h"
#include "app/lanes/simplified_adjust_tool_bar.h"
#include "app/editor_foundation/status_bar.h"
#include "app/editor/system_info_component.h"
#include "app/services/help_pages.h"
#include "app/services/message_boxes.h"
#include "app/services/news_component.h"
#include "app/services/news_info_button.h"
#include "app/services/news_list.h"
#include "app/services/special_symbol_information.h"
#include "app/services/speaker_control.h"
#include "app/services/speaker_data_download_manager.h"
#include "app/services/speaker_selection_box.h"
#include "app/services/voice_catalogue.h"
#include "app/symbols/musical_symbol_panel.h"
#include "app/symbols/object_property_panel.h"
#include "app/wrapper/control_panel_status.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "app/wrapper/plugin_status.h"
#include "app/wrapper/singer.h"
#include "app/ara/ara_instance_roles.h"
#include "app/panels/menu_button.h"

namespace cantorel {
class ControlPanel;
}  // namespace cantorel
class DialogBasePanel;
class IAudioProcessor;
class MidiImportSettingComponent;
class ProgressComponent;
namespace dwsynthesisdata {
class DWSynthesisDataManager;
}

class PanelController : public juce::Component,
                        public juce::ChangeListener,
                        public juce::FileDragAndDropTarget,
                        public juce::ApplicationCommandManagerListener,
                        public DWSingerWrapper::VoiceListener,
                        public DWSingerWrapper::ExcitationListener,
                        public juce::MultiTimer,
                        public AbstractPanelController,
                        public StatusBarContainer,
                        public SelectedNoteLabel::Listener,
                        public MusicalSymbolPanel::Listener,
                        public ISpeakerControl {
 public:
  // The controller's timers.
  enum TimerId : int { RENDER_PROGRESS_TIMER = 1, FOCUS_TIMER = 2, DOWNLOAD_PROGRESS_TIMER = 3, INFO_REFRESH_TIMER = 4 };
  static constexpr int PROGRESS_INTERVAL_MS = 150;
  static constexpr int FOCUS_INTERVAL_MS = 3;
  // Cancel ids of the progress panel: a file-export render, a freeze, an installer download.
  enum CancelId : int { STOP_RENDERING = 65536, CANCEL_FREEZING = 65537, CANCEL_INSTALLER_DOWNLOAD = 65538 };
  // Adjust panel id of the score.
  static constexpr int SCORE_PANEL = -1;
  // The speaker type of singing voices in the catalogue.
  static constexpr int SINGING_SPEAKER_TYPE = 1;
  // Layout in pixels: the left column (voice picker over the tool bar), the top row with the menu and news
  // buttons, the panel buttons inset from its top, the gap left of the news button, the side column.
  static constexpr int LEFT_COLUMN_WIDTH = 100;
  static constexpr int VOICE_PICKER_HEIGHT = 58;
  static constexpr int TOP_ROW_HEIGHT = 34;
  static constexpr int PANEL_BUTTON_WIDTH = 26;
  static constexpr int PANEL_BUTTON_TOP = 8;
  static constexpr int NEWS_BUTTON_GAP = 13;
  static constexpr int ADJUST_TOOL_BAR_HEIGHT = 26;
  static constexpr int SIDE_PANEL_WIDTH = 270;

  // `view` is the host's ARA editor view, null when the host has none. The track, status, command manager,
  // download manager and processor outlive the controller. The effect's editor (`effect`) hears the track's
  // excitation mode and lets the mode and the transport decide what can be used.
  PanelController(dwara::ARAEditorView* view, IAudioProcessor& editor, SpeakerDataDownloadManager& downloadManager,
                  Singer& singer, PluginStatus& pluginStatus, juce::ApplicationCommandManager& commandManager,
                  bool tempoSyncAvailable, bool tempoSyncOn, const std::vector<SpeakerInformation_V2>& speakers,
                  juce::SharedResourcePointer<Clipboard>& clipboard, juce::MidiKeyboardState& keyboardState,
                  bool effect = false);
  // Stops the timers, leaves every listener list, cancels an installer download; saves nothing.
  ~PanelController() override;

  // Places the children.
  void UpdateLayout();
  // Applies the seven panel buttons' tooltips again.
  void UpdateLookAndFeels();
  // "Hide <subject>" while `button` is on, else "Show <subject>", translated as one phrase, then " [key]" for
  // every key mapped to `commandId`.
  void UpdateTooltips(juce::Button& button, juce::String subject, int commandId);
  // Arms the capture of host MIDI: recording state, the track's score loader prepared with the grid and the
  // tool bar's options, editing locked.
  void InitializeLoader();
  // Shows the dialog panel always on top over the whole controller.
  void ShowDialogPanel();
  // Not visible, not always on top.
  void HideDialogPanel();
  // Hides the progress panel after resetting it.
  void HideProgressPanel();
  // Enables or disables the voice picker, the global-parameter sliders and the score's lanes.
  void SetEditingEnabled(bool enabled);
  // The tools, zoom and scroll bars and panel buttons whose settings are kept with the editor state.
  EditorViewParts ViewParts();
  // Where questions go; JUCE's boxes unless replaced.
  void SetMessageBoxes(MessageBoxes& boxes) { message_boxes_ = &boxes; }
  MessageBoxes& GetMessageBoxes() const { return *message_boxes_; }

  // juce::Component
  void lookAndFeelChanged() override;
  void resized() override;
  // Processor commands and the controller's own command messages.
  void handleCommandMessage(int commandId) override;

  // juce::ApplicationCommandManagerListener
  void applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo& info) override;
  void applicationCommandListChanged() override;
  // AbstractPanelController: the main panel asks to move the play position.
  void PlayPositionChanged(double seconds) override;
  // ISpeakerControl
  bool ChangeVoice(const VoiceInformation_V2& voice) override;
  void StartDownloadingImage(const juce::URL& url, const SpeakerInformation_V2& speaker) override;
  bool IsVoiceDownloading(const VoiceInformation_V2& voice) const override;
  int GetVoiceDownloadProgress(const VoiceInformation_V2& voice) const override;
  void StartDownloadingVoice(const VoiceInformation_V2& voice) override;
  void DeleteVoiceFile(const VoiceInformation_V2& voice) override;
  std::map<juce::Uuid, juce::File> GetAllSelectedVoicesMap() const override;
  // StatusBarContainer
  void SendMessageToStatusBar(StatusBar::MessageType type, const juce::String& text) override;
  // Tells the editor that the saved plug-in state changed; nothing until it set its callback.
  void UpdatePluginState() override;
  void SelectedNoteChanged(std::vector<juce::ValueTree> notes, std::vector<int> indices, int firstIndex) override;
  void SelectedSymbolChanged(std::vector<juce::ValueTree> marks, std::vector<int> indices) override;
  // juce::MultiTimer: render progress, focus, download progress, info refresh.
  void timerCallback(int timerId) override;
  // The track's score and the track's undo history.
  void changeListenerCallback(juce::ChangeBroadcaster* source) override;
  bool isInterestedInFileDrag(const juce::StringArray& files) override;
  void filesDropped(const juce::StringArray& files, int x, int y) override;
  // DWSingerWrapper::VoiceListener
  void VoiceChanged(juce::ValueTree voice, juce::ValueTree styleRatios) override;
  void VoiceHashCheckStarted() override;
  void VoiceHashCheckCompleted(bool ok) override;
  void GlobalInterpolationRatioChanged(juce::ValueTree styleRatios) override;
  // DWSingerWrapper::ExcitationListener: the effect re-derives what can be used.
  void ExcitationChanged(bool excitation) override;
  // The effect's editing mode: every enabled and editable state from the transport, the excitation mode and the
  // host's tempo and view; adjust panels that the host's audio leaves without meaning go off the screen.
  void ChangePluginMode();
  // The effect keeps its editor's view state in the track's state tree: replaces the four view-state elements
  // of `tree` by the current settings, appended last. Nothing for an invalid tree.
  void AddStateInformation(juce::ValueTree& tree);

  // File drops and loading.
  // The kinds of file the editor loads, told by their extension (any case).
  enum class FileKind { QPX, PLUGIN_STATE, MIDI, MUSIC_XML, MOBILE_PROJECT, NONE };
  static FileKind KindOfFile(const juce::String& path);
  // A QPX project or template: its one singer track loads at once, several open the choice dialog. False, with
  // a status message, when nothing was loaded and no dialog opened.
  bool LoadFromQPX(const juce::String& path);
  // Opens the MIDI import dialog; the track loads on its Import. False, with a status message, for a file that
  // cannot be opened or is of type 2.
  bool LoadFromMIDI(const juce::String& path);
  // Imports the first singer track of a mobile project file; false when it holds none.
  bool LoadFromDwmsln(const juce::String& path);

  // The menu and its file commands.
  // The extensions of the editor's imports and exports, without the dot, in order of preference.
  static const juce::StringArray qpx_extensions;
  static const juce::StringArray qpxt_extensions;
  static const juce::StringArray qpx_and_qpxt_extensions;
  static const juce::StringArray xml_extensions;
  static const juce::StringArray midi_extensions;
  static const juce::StringArray dwsprj_extensions;
  static const juce::StringArray dwmsln_extensions;
  // Builds the menu for the track as it is now and shows it at the mouse; a choice runs its entry's action.
  void ShowMenu();
  // The menu: "Import...", the "Export" submenu, "Preference", "Check for Update" and the help entries, each
  // enabled for the current recording state, voice and voice-file check.
  juce::PopupMenu CreateMenu();
  // Shows a file chooser starting in `initialFolder` for the extensions given (any file without), to open an
  // existing file or name one to write. A confirmed choice becomes the remembered chooser folder; a name to
  // write without one of the extensions gets the first; then `action` runs with the file, and `failureText`
  // goes to the status bar as an error when it returns false. A file to open that is gone runs nothing.
  void CreateFileChooserAndRunAction(const juce::StringArray& extensions, bool openMode,
                                     std::function<bool(const juce::File&)> action, const std::string& failureText,
                                     juce::File initialFolder);
  // Loads a chosen file into the track by its extension (compared with case); false when nothing took it.
  bool ImportChosenFile(const juce::File& file);
  // The menu's commands: each opens a chooser in the remembered folder and runs its import or writer.
  void ImportFile();
  void ExportTrackData();
  void ExportQPX(bool asTemplate);
  void ExportMusicXML();
  void ExportMIDI();
  void ExportDwmsln();
  // The writers of the export commands; false when the file was not written.
  bool WriteMusicXML(const juce::File& file);
  bool WriteMidiFile(const juce::File& file);
  bool WriteDwmsln(const juce::File& file);
  // Shows the WAV export settings in the dialog panel.
  void OpenWavExportDialog();
  // The WAV dialog's Export: remembers the label-file choice, writes the label file when asked and starts the
  // render of the whole song into `path` with samples of `bitDepth` bits (16, 24, 32 float).
  void ExportWav(const juce::String& path, bool createLabFile, int bitDepth);
  // The engine's WAV sample type of a bit depth: 16-bit 0, 24-bit 1, 32-bit float 2, anything else 0.
  static size_t WavSampleType(int bitDepth);

  // Set by the editor after construction: the plug-in state changed; is a newer version out (its text by
  // reference); download the installer into a folder.
  std::function<void()> plugin_state_changed_callback_;
  std::function<bool(juce::String&)> newer_version_query_;
  std::function<std::unique_ptr<juce::URL::DownloadTask>(const juce::File&)> installer_download_callback_;
  // Shows a finished installer to the user.
  std::function<void(const juce::File&)> reveal_file_ = [](const juce::File& file) { file.revealToUser(); };

  // News, the update check and the information commands.
  // Fetches the news, sets the news button's unread mark and lets the button open the list. Blocks until the
  // request ends; any failure leaves the list empty and the mark off.
  void FetchNews();
  // The news list as the news button opens it: 400 wide below the top bar, pointing at the button. Needs the
  // news button.
  NewsPanel MakeNewsPanel();
  // Opens the news list in a call-out over the controller, when there is a news button; the read marks are
  // saved when it closes.
  void ShowNews();
  // Asks whether a newer version is out. Silent: only a newer version the user has not ignored brings up a
  // question, which offers "Ignore" too. Otherwise "This application is up to date." when there is none.
  void CheckForUpdate(bool silent);
  // The update question's answer by button: 0 downloads the installer, 1 does nothing, 2 ignores `version`.
  void AnswerUpdateQuestion(int button, const juce::String& version);
  // The dialogs shown in the dialog panel, each made anew: preferences, the system report, the version.
  void ShowPreference();
  void ShowSystemInformation();
  void ShowVersionInformation();
  // Open the manual and the terms of use (Japanese for a Japanese display language) in the browser.
  void OpenManual();
  void OpenTermsOfUse();

  // Null when the editor shows no news.
  std::unique_ptr<NewsInfoButton> news_button_;
  NewsList news_list_;
  // What the system report says about the plug-in: its format (set by the editor) and the host's file name.
  juce::String plugin_type_;
  juce::String host_name_ =
      juce::File::getSpecialLocation(juce::File::hostApplicationPath).getFileNameWithoutExtension();
  SystemInfoComponent::MachineInformationProvider machine_information_ = SystemInfoComponent::ReadMachineInformation;
  HelpPages help_pages_ = HelpPages::Default();

  dwara::ARAEditorView* const ara_editor_view_;
  const bool effect_;
  IAudioProcessor& editor_;
  SpeakerDataDownloadManager& download_manager_;
  Singer& singer_;
  juce::ApplicationCommandManager& command_manager_;
  std::unique_ptr<SpeakerSelectionBox> speaker_selection_box_;
  PluginStatus* const plugin_status_;
  // Quantization, adjust panels, recording options and the edit tool (0 selection, 1 bulk selection, 2 draw,
  // 3 line, 4 eraser, 5 split and join).
  ControlPanelStatus control_panel_status_;
  const std::vector<SpeakerInformation_V2> speakers_;
  // The current voice's recommended tempo in bpm; (0, 0) when unknown.
  juce::Range<int> recommended_tempo_range_;
  std::vector<SpecialSymbolInformation> special_symbols_;
  std::unique_ptr<cantorel::ControlPanel> control_panel_;
  std::unique_ptr<MainPanel> main_panel_;
  StatusBar status_bar_;
  LoadingSpinnerComponent loading_spinner_;
  std::unique_ptr<DialogBasePanel> dialog_panel_;
  IconButton lyric_button_{"lyric button"};
  IconButton global_parameter_button_{"global parameter button"};
  IconButton property_button_{"property button"};
  IconButton tempo_button_{"tempo button"};
  IconButton beat_button_{"beat button"};
  IconButton key_button_{"key button"};
  IconButton dynamics_button_{"dynamics button"};
  MenuButton menu_button_;
  std::unique_ptr<MidiImportSettingComponent> midi_import_dialog_;
  std::unique_ptr<dwsynthesisdata::DWSynthesisDataManager> qpx_data_manager_;
  std::unique_ptr<LyricEditorComponent> lyric_editor_;
  std::unique_ptr<AdjustToolBar> adjust_tool_bar_;
  std::unique_ptr<SimplifiedAdjustToolBar> simplified_adjust_tool_bar_;
  std::unique_ptr<GlobalParameterPanel> global_parameter_panel_;
  std::unique_ptr<ObjectPropertyPanel> property_panel_;
  bool tempo_sync_available_;
  bool tempo_sync_on_;
  std::unique_ptr<ProgressComponent> progress_panel_;
  std::unique_ptr<juce::URL::DownloadTask> installer_download_;
  int info_refresh_interval_ms_ = 40;

 private:
  // Construction, in order: the voice picker; the tool bar, main panel, side panels, dialog and progress
  // panels; the children with their listeners; the panel, menu and news buttons; the side panels; then the
  // editing locks, a job already running and a track without a voice.
  void BuildVoicePicker();
  void BuildPanels(juce::SharedResourcePointer<Clipboard>& clipboard, juce::MidiKeyboardState& keyboardState);
  void AddPanelsAndListeners();
  void ShowVoiceRanges();
  void BuildPanelButtons();
  void BuildMenuButton();
  // The news button with its unread mark and its list.
  void BuildNewsButton();
  void AddSidePanels();
  void ShowRunningJob();
  // The tool bar's controls and the editing locks follow the plug-in status.
  void ApplyPluginMode();

  // Callbacks of the children.
  // The seven panel buttons.
  PanelButtons::Buttons PanelButtonSet();
  // The panel buttons' clicks: a side-panel button lays out again, a lane button also saves the shown lanes.
  void InstallPanelButtonCallbacks();
  // A typed tempo outside the voice's recommended range is warned of.
  void WarnOfTempoOutsideRange(const juce::ValueTree& tempoMark);
  // The batch lyric entry's texts, one per note from the first selected note on.
  void ApplyBatchLyrics(const juce::StringArray& lyrics);

  // Command reactions.
  void SelectEditTool(int tool);
  // The effect while the host's audio drives the voice: pitch, vibrato and huskiness cannot be edited.
  bool IsRestricted() const;
  // Whether the edit-mode command `id` (27 to 33) stays usable while restricted.
  static bool IsUsableWhenRestricted(juce::CommandID id);
  // Whether the host's tempo is followed, so that edits leave the tempo marks where they are.
  bool HostOwnsTempo() const;
  // The tick of the status's play position; 0 without one.
  int PlayPositionTick();
  void InsertMeasureAtPlayPosition();
  void OpenInsertMeasuresDialog();
  void OpenTuningPitchDialog();
  void UndoOrRedo(bool undo);
  // The first-bar warning and the lyric editor's target after a score change.
  void CheckScore();
  // Re-derives the editing locks from the transport state.
  void ApplyPlayState();
  void CancelInstallerDownload();
  void RefreshInfoPanels(bool bringPositionIntoView);
  // File drops and loading: the choice dialogs' Import actions.
  void ImportQPXTrack(int result);
  void ImportMidiTrack(const SongFileReading::MidiSong& song);

  // The file commands.
  // The remembered chooser folder; none when the setting holds no absolute path.
  static juce::File DefaultChooserFolder();
  void ExportThroughChooser(const juce::StringArray& extensions, std::function<bool(const juce::File&)> writer,
                            const std::string& failureText);
  // What a closed chooser does with its choice (none when cancelled).
  void RunChosenFileAction(const juce::File& chosen, bool openMode, const juce::StringArray& extensions,
                           const std::function<bool(const juce::File&)>& action, const std::string& failureText);
  // A MusicXML file into the track, following the host tempo lock and the lyric settings of the moment.
  bool LoadMusicXML(const juce::String& path);
  // The phoneme label file beside the WAV `target`; false when it was not written.
  bool WriteLabFile(const juce::File& target);
  // Starts the render into `target` or, while a render or freeze runs, follows that one.
  void RenderWav(const juce::File& target, int bitDepth);
  // Shows the progress panel over the editor and polls the running render.
  void ShowRenderProgress();
  // The open chooser; replaced by the next. A choice reaches its action only while its chooser is the latest.
  std::unique_ptr<juce::FileChooser> file_chooser_;
  int chooser_serial_ = 0;

  JuceMessageBoxes juce_message_boxes_;
  MessageBoxes* message_boxes_ = &juce_message_boxes_;

  // Voices and selection.
  // Hides the spinner after a voice-file check; remembers a voice that passed, empties the picker otherwise.
  void ShowVoiceCheckResult(bool ok);
  // Made on the message thread with the controller, so that the voice-check thread can post with a copy.
  const juce::Component::SafePointer<PanelController> voice_check_target_{this};

  JUCE_DECLARE_NON_COPYABLE(PanelController)
};
