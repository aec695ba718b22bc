#pragma once

// The content of the standalone program's main window: it owns the audio controller, the transport bar, the
// arrangement view, the editor panel and the status bar, drives the audio device and keeps them in step.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include "app/editor/look_and_feel_dw.h"
#include "app/editor_foundation/status_bar_container.h"
#include "app/editor_foundation/status_bar.h"
#include "app/services/help_pages.h"
#include "app/services/message_boxes.h"
#include "app/services/sentry_wrapper.h"
#include "app/services/speaker_data_download_manager.h"
#include "app/services/voice_catalogue.h"
#include "app/services/zelbrook_api_client.h"
#include "standalone/arrangement/control_panel.h"
#include "standalone/arrangement/file_import_target.h"
#include "standalone/audio/audio_controller.h"
#include "standalone/shell/export_wav_process.h"
#include "standalone/shell/project_information.h"
#include "standalone/shell/update_checker.h"
#include "standalone/shell/wav_export_setting_component.h"

class EditorPanel;
class SingerPanelController;
class TrackDataExportSettingComponent;
class TrackPanel;

class MainComponent : public juce::AudioAppComponent,
                      public AudioController::PlayControlListener,
                      public StatusBarContainer,
                      public juce::ChangeListener,
                      public SpeakerDataDownloadManager::Listener,
                      public juce::MultiTimer,
                      public FileImportTarget {
 public:
  // Timer ids: fast-forward and rewind while their key is held (never both, never during an export), the
  // installer download's progress, and the poll of the position the audio thread played to.
  static constexpr int FAST_FORWARD_TIMER = 1;
  static constexpr int REWIND_TIMER = 2;
  static constexpr int INSTALLER_DOWNLOAD_TIMER = 3;
  static constexpr int PLAY_POSITION_TIMER = 4;
  static constexpr int PLAY_POSITION_POLL_MS = 20;
  // The play position moves by this many seconds on each fast-forward or rewind tick.
  static constexpr double WIND_STEP_SECONDS = 0.02;
  static constexpr int MAX_RECENT_FILES = 10;

  // Builds the whole component, opens the audio device and, when `createInitialTracks`, one singer track and
  // one audio track. `openAudioDevice` false leaves the device closed (headless runs without sound hardware).
  MainComponent(juce::ApplicationCommandManager& commandManager, bool createInitialTracks,
                bool openAudioDevice = true);
  // Saves the recent files and the device settings, closes the device, then releases everything.
  ~MainComponent() override;
  MainComponent(const MainComponent&) = delete;
  MainComponent& operator=(const MainComponent&) = delete;

  // Installs the translations of `code` ("ja", "zh"; anything else English) as the program's current ones.
  static void ChangeLanguage(const juce::String& code);

  // "(New Project)" or the project file's name, then " - Arvelle", as the enclosing window's title.
  void UpdateTitleBarText();

  void lookAndFeelChanged() override;
  void paint(juce::Graphics& g) override;
  void resized() override;
  // Message 9 (a frozen track was unlocked) refreshes the track headers and says so.
  void handleCommandMessage(int id) override;

  // Audio device callbacks, forwarded to the audio controller.
  void prepareToPlay(int samplesPerBlockExpected, double sampleRate) override;
  void releaseResources() override;
  void getNextAudioBlock(const juce::AudioSourceChannelInfo& info) override;

  // Transport notifications, on the message thread: the position is shown at once, the button states at the next
  // message.
  void PlayPositionChanged(double seconds) override;
  void LoopStateChanged(bool looping) override;
  void PlayStateChanged(bool playing) override;

  void SendMessageToStatusBar(StatusBar::MessageType type, const juce::String& text) override;
  // A change of the graph, the undo history, the controller or the device: the editor panel follows the
  // selected track and the track headers are refreshed.
  void changeListenerCallback(juce::ChangeBroadcaster* source) override;
  void timerCallback(int id) override;
  void VoiceDownloadCompleted() override;
  void ImageDownloadCompleted() override;

  // The extra items of the application menu: "About Arvelle" and "Preference".
  const juce::PopupMenu& GetAppMenu() const { return app_menu_; }
  AudioController& GetAudioController() { return *audio_controller_; }
  arvelle::ControlPanel* GetControlPanel() const { return control_panel_.get(); }
  TrackPanel* GetTrackPanel() const { return track_panel_.get(); }
  EditorPanel* GetEditorPanel() const { return editor_panel_.get(); }
  StatusBar* GetStatusBar() const { return status_bar_.get(); }
  SentryWrapper* GetCrashReporter() const { return crash_reporter_.get(); }
  VoiceCatalogue& GetVoiceCatalogue() { return voice_catalogue_; }
  SpeakerDataDownloadManager& GetDownloadManager() { return download_manager_; }
  const juce::RecentlyOpenedFilesList& GetRecentFiles() const { return recent_files_; }
  const juce::ValueTree& GetLastEditorState() const { return last_editor_state_; }
  const juce::String& GetProjectPath() const { return project_path_; }
  LookAndFeel_DW& GetLookAndFeel() { return look_and_feel_; }

 private:
  // The editor panel's singer editor saves its view state into last_editor_state_; nothing for another editor.
  void SaveShownEditorState();
  // Shows the editor of the first selected track (none for an audio track or no selection); a newly shown
  // singer editor takes the last editor's view state.
  void FollowSelectedTrack();
  // Moves the timeline with the play position: the scroll range grows near its end, then the view follows.
  void ShowPlayPosition(double seconds);
  void PollInstallerDownload();
  // Whether the transport may start: only with an open audio output. Without one the user is told so and asked
  // whether to open the audio settings.
  bool CanStartPlaying();
  // Calls `act` with this component, unless it has gone by then.
  std::function<void()> Action(std::function<void(MainComponent&)> act);

  // The four panels, absent until the constructor builds them.
  std::unique_ptr<arvelle::ControlPanel> control_panel_;
  std::unique_ptr<TrackPanel> track_panel_;
  std::unique_ptr<EditorPanel> editor_panel_;
  std::unique_ptr<StatusBar> status_bar_;
  juce::StretchableLayoutManager layout_;
  juce::StretchableLayoutResizerBar layout_bar_{&layout_, 1, false};
  std::unique_ptr<AudioController> audio_controller_;
  juce::ApplicationCommandManager& command_manager_;
  juce::String project_path_;
  std::int64_t last_saved_time_ = 0;  // ms since 1970 of the last save; 0: not saved since created or loaded
  juce::ValueTree project_tree_;
  LookAndFeel_DW look_and_feel_;
  int last_command_id_ = 0;
  std::int64_t last_command_time_ = 0;  // ms since 1970
  juce::ValueTree last_editor_state_;
  juce::SharedResourcePointer<juce::TooltipWindow> tooltip_window_;
  std::unique_ptr<SentryWrapper> crash_reporter_;
  // Dialog contents, each owned here while its dialog is open.
  std::unique_ptr<juce::Component> track_data_export_settings_;
  std::unique_ptr<juce::Component> mobile_export_settings_;
  std::unique_ptr<juce::Component> preferences_content_;
  juce::Component::SafePointer<juce::DialogWindow> about_window_;
  // The dialog last launched by the import and merge commands; empty once it is gone.
  juce::Component::SafePointer<juce::DialogWindow> open_dialog_window_;
  juce::PopupMenu app_menu_;
  VoiceCatalogue voice_catalogue_;
  std::unique_ptr<ZelbrookApiClient> api_client_;
  SpeakerDataDownloadManager download_manager_;
  juce::RecentlyOpenedFilesList recent_files_;


  // ---- Commands and project files: main_component_commands.cpp, main_component_project_files.cpp ----
 public:
  // Executes an application command: files, transport, measure jumps, undo and redo. Editor commands reach the
  // singer editor through the command manager instead. The same command again within 10 ms of the last is
  // ignored, except a key release of a command that follows its key, so a held key always ends.
  void perform(const juce::ApplicationCommandTarget::InvocationInfo& info);
  // Whether the shown singer editor's main panel is `panel` (-1 the score, 1 timing, 7 volume, 8 pitch, 9 vibrato,
  // 6 alpha, 12 huskiness), or its edit tool is `tool` (0 to 5); false without a singer editor.
  bool IsMainPanel(int panel) const;
  bool IsSelectedEditingTool(size_t tool) const;
  // The "About Arvelle" item: the version window, centred on this component; the window is remembered.
  void ShowVersionInformation();

  // `proceed` hears whether the open project may be discarded: true at once when it is unchanged; otherwise
  // after the user answered "Save the current project?": Yes gives true once the project is saved, and false when
  // the save was cancelled or failed (a failure is shown); No gives true, Cancel false.
  void ConfirmToExecute(std::function<void(bool)> proceed);
  // A new project: one singer and one audio track, no file, nothing to save.
  void ResetProject();
  // Asks for a project file and opens it.
  void LoadProjectFile();
  // Opens the project file at `path`; an empty path, a missing file, a folder or another extension does nothing.
  // The file becomes the open project only once it has loaded; a file that is not a project is reported and
  // leaves the open project as it was.
  void LoadProjectFile(const juce::String& path);
  // Saves the project into its file, asking for one first when it has none or `saveAs` is set. An unchanged
  // project with a file is not written again. A failed write is shown, naming the file and why. `done` (may be
  // empty) runs once the save has ended and hears whether the project is saved: false when the chooser was
  // cancelled or the write failed.
  void SaveProjectFile(bool saveAs, std::function<void(bool saved)> done = {});
  // Whether the project matches what was last saved, loaded or reset, judged by the undo history's times.
  bool IsUnchangedSinceSaved() const;

  // The open project as a "DWSolution" tree; changes nothing.
  juce::ValueTree CreateProjectInformation() const;
  // Replaces the open project by `tree`, audio paths relative to the folder of `projectPath`; `done` (may be
  // empty) hears whether it was loaded. A tree that is not a project loads nothing.
  void LoadStateInformation(const juce::ValueTree& tree, const juce::String& projectPath,
                            std::function<void(bool loaded)> done);

  const juce::ValueTree& GetProjectSnapshot() const { return project_tree_; }
  std::int64_t GetSavedStateStamp() const { return last_saved_time_; }
  // Where the component's and its audio controller's boxes, questions, choosers and dialogs go; `boxes` must
  // outlive the component.
  void SetMessageBoxes(MessageBoxes& boxes) {
    message_boxes_ = &boxes;
    audio_controller_->SetMessageBoxes(boxes);
  }
  // The wall clock in milliseconds, for the repeat filter and the save stamp; tests drive their own.
  void SetClock(std::function<std::int64_t()> clock) { clock_ = std::move(clock); }
  // Whether a key is held on the keyboard, which each fast-forward and rewind tick asks; tests drive their own.
  void SetKeyState(std::function<bool(const juce::KeyPress&)> keyState) { key_state_ = std::move(keyState); }

 private:
  std::int64_t Now() const { return clock_(); }
  // Undo or redo one transaction with the graph's processing suspended.
  void UndoOrRedo(bool redo);
  // The measure jumps: one measure at the play position in the bars grid, else one second; forward or back.
  void MoveOneMeasure(bool forward);
  // A tick of the fast-forward or rewind timer: one step while the wind may go on, else the timer stops.
  void Wind(int timer);
  // Whether the key of the fast-forward or rewind `command` is seen held: a key mapped to it reads as down and no
  // key of the other direction does.
  bool IsWindKeyHeld(juce::CommandID command) const;
  bool IsExporting() const { return export_play_head_ != nullptr; }
  // The four timeline zoom commands, through the arrangement view's zoom sliders.
  void ZoomTimeline(juce::CommandID command);
  // The controller of the singer editor the editor panel shows; null for none.
  const SingerPanelController* ShownSingerController() const;
  // Makes `file` the project file, in the recent-files lists too.
  void AdoptProjectFile(const juce::File& file);
  // Empties the view state the next singer editor takes over, for a project that starts over or is opened.
  void ForgetEditorView();
  // A project opened with no track selected shows its first singer track's editor.
  void SelectATrackIfNone();
  // The project file's name without its extension; "New Project" before the project has a file.
  juce::String ProjectName() const;
  // Writes the project into its file, unless `force` is false and the project is unchanged; a failure is shown.
  void WriteProject(bool force, const std::function<void(bool saved)>& done);

  JuceMessageBoxes juce_message_boxes_;
  MessageBoxes* message_boxes_ = &juce_message_boxes_;
  std::function<std::int64_t()> clock_ = [] { return juce::Time::currentTimeMillis(); };
  std::function<bool(const juce::KeyPress&)> key_state_ = [](const juce::KeyPress& key) {
    return juce::KeyPress::isKeyCurrentlyDown(key.getKeyCode());
  };
  std::unique_ptr<juce::FileChooser> file_chooser_;  // the open or save chooser while it is shown

  // ---- Project tree and update check: main_component_project_state.cpp, main_component_update.cpp ----
 public:
  // Asks the web service for a newer version: silently at start-up (only an offer that was not ignored is
  // shown), and from the menu (an up-to-date answer is shown too, and Ignore is not offered).
  void CheckForUpdate(bool silent);
  // Downloads the installer of the newest version into the installer folder, with a progress window.
  void ExecuteInstallerDownload();

 private:
  ProjectStateLoader& ProjectLoader();
  UpdateChecker& Updates();

  std::unique_ptr<ProjectStateLoader::Host> project_loader_host_;
  std::unique_ptr<ProjectStateLoader> project_loader_;
  std::unique_ptr<JuceUpdateCheckerHost> update_host_;
  std::unique_ptr<UpdateChecker> update_checker_;

  // ---- Menus, preference window and system information: main_component_menus.cpp ----
 public:
  // The menu bar's items of recent projects: 257 for the first entry of the list, up to 266.
  static constexpr int FIRST_RECENT_FILE_ITEM = 257;
  // The web pages the Help menu opens; an empty address opens nothing.
  using HelpPages = ::HelpPages;

  // File (0), Edit (1), Transport (2) and Help (3) as they stand now: ticks, enabled states, the undo and redo
  // texts and the recent projects; an empty menu for any other index.
  juce::PopupMenu getMenuForIndex(int topLevelMenuIndex);
  // Opens the recent project of a menu item; an entry whose file has gone is taken off the list instead, with
  // "File does not exist." in the status bar. Other items are left to their commands and actions.
  void menuItemSelected(int menuItemID);
  void SetHelpPages(HelpPages pages) { help_pages_ = std::move(pages); }
  // The "Preference" item: a new preference window, launched asynchronously, showing the tab `tab` (0 for
  // "General"); the content stays here until the next window or the component's end.
  void ShowPreference(int tab = 0);
  // The "System information" item: the report window, remembered until it closes or the next one opens.
  void ShowSystemInformation();
  juce::DialogWindow* GetSystemInfoWindow() const { return system_info_window_.getComponent(); }
  juce::Component* GetPreferenceComponent() const { return preferences_content_.get(); }

 private:
  // A command's item, named `text`, or the command's translated short name with "..." when `ellipsis`; nothing
  // for a command the command manager does not know.
  void AddCommandItem(juce::PopupMenu& menu, juce::CommandID id, bool ellipsis, const juce::String& text = {});
  // A command's item ticked exactly when `ticked`, whatever the command's own tick says.
  void AddTickedCommandItem(juce::PopupMenu& menu, juce::CommandID id, bool ticked);
  juce::PopupMenu FileMenu();
  juce::PopupMenu EditMenu();
  juce::PopupMenu TransportMenu();
  juce::PopupMenu HelpMenu();

  HelpPages help_pages_ = HelpPages::Default();
  juce::Component::SafePointer<juce::DialogWindow> system_info_window_;

  // ---- Imports and the tempo and key merge dialog: main_component_imports.cpp ----
 public:
  // The File menu's import: asks for a QPX project or template, MusicXML, MIDI, track-data or mobile project file
  // and imports it by its extension, compared case-sensitively; a file of any other extension is ignored.
  void ImportFile();
  // Each adds the tracks of the file at `path` to the project. Those with a question ask, when the project has
  // tracks, whether the file's tempo, time-signature and key marks replace the project's; Cancel imports nothing.
  // Each reads and checks its file first: a file that does not read is refused with a warning that gives the
  // reader's reason and the path, before any question, and the project stays as it was.
  void ImportQPX(const juce::String& path) override;
  void ImportMIDI(const juce::String& path) override;
  void ImportMusicXML(const juce::String& path) override;
  void ImportDwsprj(const juce::String& path) override;
  // A mobile project with a recording needs a project folder for it: a project never saved is saved first.
  void ImportMobileProject(const juce::String& path);
  // A file of no song kind chosen in the import chooser (typed in, since its patterns offer none): an audio file
  // goes into a new audio track as a dropped one does; anything else is refused with a message.
  void ImportOtherFile(const juce::File& file);
  // The merge dialog over the candidate tracks' names and songs; `chosen` receives the 1-based position picked,
  // or 0 for Cancel or when the component goes first.
  void ChooseMarkTrack(const std::vector<juce::String>& names, std::vector<std::unique_ptr<Score>> scores,
                       std::function<void(int position)> chosen);

 private:
  // Runs `import` with the keep-marks flag: false at once without tracks, else after the question in a box
  // titled `title` (Yes false, No true, Cancel no import).
  void AskKeepMarks(const juce::String& title, std::function<void(bool keepMarks)> import);
  // The warning of an import refused for `reason`.
  void ShowImportFailure(const juce::String& reason, const juce::String& path);
  // Imports the QPX data with the marks of one of its song tracks, asking which when they differ.
  void ImportQPXWithChosenMarks(std::shared_ptr<const dwsynthesisdata::DWSynthesisDataManager> data,
                                const juce::File& folder);

  // ---- Track and project exports: main_component_exports.cpp ----
 public:
  // The one-track exports of the Export menu: a settings dialog over the singer tracks; the chosen track is
  // written when it ends with OK. Nothing happens without a singer track. Every file is written beside its
  // destination first and replaces it only when complete.
  void ExportDwsprj();
  void ExportQPXT();
  void ExportMusicXML();
  // One singer track and one audio clip or none as a mobile project file.
  void ExportDwmsln();
  // The whole arrangement as a QPX project, or its singer tracks as a MIDI file, at a file the user picks.
  void ExportQPX();
  void ExportMIDI();

 private:
  // An export's writers tell why they failed; the callers show it.
  using TrackExportWriter = juce::Result (MainComponent::*)(int track, const juce::File& destination);
  // The singer tracks' names and indices, in arrangement order.
  void CollectSingerTracks(std::vector<juce::String>& names, std::vector<int>& indices) const;
  // Shows the one-track export dialog for `extensions`; OK hands the chosen track and path to `write`, and a
  // failure is shown under `failureText`.
  void OpenTrackExportDialog(const juce::StringArray& extensions, TrackExportWriter write,
                             const juce::String& failureText);
  // Shows a failed export: `failureText`, then the file and why.
  void ReportExport(const juce::String& failureText, const juce::File& destination, const juce::Result& written);
  using ExportSettingsChosen =
      std::function<void(TrackDataExportSettingComponent& dialog, int track, const juce::File& destination)>;
  // Keeps `dialog` in `holder` and shows it; OK with a row of `indices` and an absolute path hands the dialog, the
  // row's track index and the path to `chosen`.
  void ShowExportSettings(std::unique_ptr<juce::Component>& holder,
                          std::unique_ptr<TrackDataExportSettingComponent> dialog, const std::vector<int>& indices,
                          ExportSettingsChosen chosen);
  juce::Result WriteTrackData(int track, const juce::File& destination);
  juce::Result WriteQPXTemplate(int track, const juce::File& destination);
  juce::Result WriteMusicXML(int track, const juce::File& destination);
  // The mobile project of singer track `track` and clip `clip` of track `clipTrack` (negative: no clip).
  juce::Result WriteMobileProject(int track, int clipTrack, int clip, const juce::File& destination);
  // Asks for the destination of a whole-project export and hands it to `write`; a failure is shown under
  // `failureText`.
  void ChooseProjectExportFile(const juce::String& title, const juce::String& filter,
                               std::function<juce::File(const juce::File&)> destinationOf,
                               std::function<juce::Result(const juce::File&)> write, const juce::String& failureText);
  juce::Result WriteQPXProject(const juce::File& destination);
  juce::Result WriteMidiFile(const juce::File& destination);

  std::unique_ptr<juce::FileChooser> export_chooser_;  // the QPX or MIDI chooser while it is shown

  // ---- WAV export: main_component_wav_export.cpp ----
 public:
  // The mixdown: asks for format, range and file, then renders every track as playback would sound into one
  // WAV file. Nothing without a track or with a project that ends at 0 s; a playing transport stops first.
  void ExportWAVFile();
  // One WAV file per chosen track in one folder, each track rendered alone, with a phoneme timing label file
  // beside each singer track's when asked. Nothing under the same conditions as the mixdown.
  void ExportWAVFilePerTrack();
  // The dialogs' completions: with result 1, the export the dialog describes, over `loopRange` (seconds, as it
  // was when the dialog opened) when "Between Loop" is on.
  void CompleteWAVExport(int result, juce::Range<double> loopRange);
  void CompleteWAVExportPerTrack(int result, juce::Range<double> loopRange);
  WavExportSettingComponent* GetWavExportSettingComponent() const { return wav_export_setting_component_.get(); }
  WavPerTrackExportSettingComponent* GetWavPerTrackExportSettingComponent() const {
    return wav_per_track_export_setting_component_.get();
  }
  // Runs an export's rendering for `settings` from `head`, then calls `ended` on the message thread with whether
  // it was cancelled and the renderer's failure. Unset, the export job renders on its own thread behind its
  // progress window; tests render in place.
  using ExportRunner =
      std::function<void(std::unique_ptr<AudioController>& controller, HostAudioPlayHead& head,
                         const ExportWAVSettings& settings, std::function<void(bool, const juce::String&)> ended)>;
  void SetExportRunner(ExportRunner runner) { export_runner_ = std::move(runner); }

 private:
  // The end of the latest-ending track in seconds; 0 without tracks.
  double ProjectLength() const;
  // Clears the playing flag of the transport's play head, leaving its position and listeners alone.
  void StopPlayHead();
  // Takes the graph offline with a play head of its own at the transport's rate from 0 s.
  void BeginOfflineRendering();
  // Fills the format and range of `settings` from a dialog's controls, and keeps the format for the next dialog.
  template <typename Dialog>
  void ReadFormatAndRange(const Dialog& dialog, juce::Range<double> loopRange, ExportWAVSettings& settings);
  // Sets a new dialog's format boxes to the format the last export took.
  template <typename Dialog>
  void ShowLastFormat(Dialog& dialog) const;
  // Runs the job for `settings`; when it has ended, the graph gets the transport's play head and realtime back.
  void RunExportJob(const ExportWAVSettings& settings);
  void EndOfflineRendering();

  std::unique_ptr<WavExportSettingComponent> wav_export_setting_component_;
  std::unique_ptr<WavPerTrackExportSettingComponent> wav_per_track_export_setting_component_;
  // The format boxes' ids the last export took: bits per sample, rate in Hz, channels.
  struct ExportFormat {
    int bits = 16;
    int rate = 48000;
    int channels = 2;
  };
  ExportFormat export_format_;
  // The running or last export's play head and job; both go once the job has been told it ended.
  std::unique_ptr<HostAudioPlayHead> export_play_head_;
  std::unique_ptr<ExportWAVProcess> export_job_;
  ExportRunner export_runner_;
};
