#pragma once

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
#include "app/lanes/adjust_tool_bar.h"
#include "app/lanes/global_parameter_panel.h"
#include "app/lanes/simplified_adjust_tool_bar.h"
#include "app/editor_foundation/status_bar.h"
#include "app/services/message_boxes.h"
#include "app/services/special_symbol_information.h"
#include "app/services/voice_catalogue.h"
#include "app/symbols/musical_symbol_panel.h"
#include "app/symbols/object_property_panel.h"
#include "app/wrapper/control_panel_status.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "app/wrapper/plugin_status.h"
#include "app/wrapper/singer.h"
#include "standalone/arrangement/singer_control_panel.h"
#include "app/editor/song_file_reading.h"
#include "standalone/audio/play_control.h"

class MidiImportSettingComponent;
class QPXImportSettingComponent;
class SingerProcessor;
class TuningPitchContent;
namespace dwsynthesisdata {
class DWSynthesisDataManager;
}

// The whole content of one singer track's editor: the control panel on the left, the tool row with the four
// lane buttons, the adjust tool bar and the three side-panel buttons, the main panel below it, the side column
// (global parameters, batch lyric entry, properties) on the right and the loading spinner over everything.
// Wires them to the track's song, the editor status and the application's command manager. Message thread
// only; the voice-check notices are posted to it.
class SingerPanelController : public juce::Component,
                              public AbstractPanelController,
                              public juce::ApplicationCommandManagerListener,
                              public juce::ChangeListener,
                              public juce::FileDragAndDropTarget,
                              public juce::Timer,
                              public DWSingerWrapper::VoiceListener,
                              public SelectedNoteLabel::Listener,
                              public MusicalSymbolPanel::Listener {
 public:
  // Adjust panel ids.
  static constexpr int SCORE_PANEL = -1;
  // Edit tools: 0 selection, 1 bulk selection, 2 draw, 3 line, 4 eraser, 5 split and join.
  static constexpr int DRAW_TOOL = 2;
  static constexpr int BULK_SELECTION_TOOL = 1;

  // The clipboard and the keyboard state are only handed to the main panel.
  SingerPanelController(SingerProcessor& processor, Singer& singer, PluginStatus& pluginStatus,
                        juce::ApplicationCommandManager& commandManager, IPlayControl& playControl,
                        const std::vector<SpeakerInformation_V2>& speakers,
                        juce::SharedResourcePointer<Clipboard>& clipboard, juce::MidiKeyboardState& keyboardState);
  // Ends an open dialog with result 0, unregisters every listener and destroys the children.
  ~SingerPanelController() override;

  // Places and shows or hides the children.
  void UpdateLayout();
  // Refreshes the seven panel buttons' tooltips and the auto-scroll setting.
  void UpdateLookAndFeels();
  // "Hide <name>" while `button` is on, else "Show <name>", translated, then " [key]" for every key mapped
  // to `commandId`.
  void UpdateTooltips(juce::Button& button, juce::String name, int commandId);
  // Applies the editor settings kept in a track state tree.
  void LoadStateInformation(const juce::ValueTree& trackState);
  // The tools, zoom and scroll bars and panel buttons whose settings are kept with the track.
  EditorViewParts ViewParts();

  // Warns through the status bar when the tempo of `mark` lies outside the voice's recommended range.
  void WarnOfTempoOutsideRange(const juce::ValueTree& mark);
  // Writes one lyric per note from the first selected note (or the first note) on, as one change.
  void ApplyBatchLyrics(const juce::StringArray& lyrics);

  // juce::Component
  void lookAndFeelChanged() override;
  void resized() override;
  // Reacts to the messages the track's node posts (play position, play state, synthesis failure).
  void handleCommandMessage(int commandId) override;

  // juce::ApplicationCommandManagerListener: reacts to the editor's own commands, whoever invoked them.
  void applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo& info) override;
  void applicationCommandListChanged() override;
  // juce::Timer: the info panels' refresh.
  void timerCallback() override;
  // PlayPositionListener
  void PlayPositionChanged(double seconds) override;
  void UpdatePluginState() override;
  // SelectedNoteLabel::Listener and MusicalSymbolPanel::Listener: the property editor of the selection.
  void SelectedNoteChanged(std::vector<juce::ValueTree> notes, std::vector<int> indices, int firstIndex) override;
  void SelectedSymbolChanged(std::vector<juce::ValueTree> marks, std::vector<int> indices) override;
  // The song's and the undo history's changes.
  void changeListenerCallback(juce::ChangeBroadcaster* source) override;
  // juce::FileDragAndDropTarget: project, track-data, MIDI and MusicXML files loaded into this track.
  bool isInterestedInFileDrag(const juce::StringArray& files) override;
  void filesDropped(const juce::StringArray& files, int x, int y) override;
  // DWSingerWrapper::VoiceListener
  void VoiceChanged(juce::ValueTree voice, juce::ValueTree styleRatios) override;
  void VoiceHashCheckStarted() override;
  void VoiceHashCheckCompleted(bool ok) override;
  void GlobalInterpolationRatioChanged(juce::ValueTree styleRatios) override;

  // The three file roads of a drop.
  void LoadFromQPX(const juce::String& path);
  void LoadFromDwsprj(const juce::String& path);
  void LoadFromMIDI(const juce::String& path);

  // Called by UpdatePluginState when set.
  std::function<void()> plugin_state_callback_;

  SingerProcessor& processor_;
  Singer& singer_;
  juce::ApplicationCommandManager& command_manager_;
  IPlayControl& play_control_;
  PluginStatus& plugin_status_;
  ControlPanelStatus control_panel_status_;
  const std::vector<SpeakerInformation_V2> speakers_;
  // The current voice's recommended tempo range in bpm; equal bounds: none.
  int voice_tempo_min_ = 0;
  int voice_tempo_max_ = 0;
  std::vector<SpecialSymbolInformation> voice_special_symbols_;

  std::unique_ptr<SingerControlPanel> control_panel_;
  std::unique_ptr<MainPanel> main_panel_;
  LoadingSpinnerComponent loading_spinner_;
  std::unique_ptr<AdjustToolBar> adjust_tool_bar_;
  std::unique_ptr<SimplifiedAdjustToolBar> simplified_adjust_tool_bar_;
  IconButton lyric_button_{"lyric button"};
  IconButton global_parameter_button_{"global parameter button"};
  IconButton property_button_{"property button"};
  IconButton tempo_button_{"tempo button"};
  IconButton beat_button_{"beat button"};
  IconButton key_button_{"key button"};
  IconButton dynamics_button_{"dynamics button"};

  // The dialog the controller opened last; cleared by its completion callback.
  juce::Component::SafePointer<juce::DialogWindow> open_dialog_;
  std::unique_ptr<MidiImportSettingComponent> midi_dialog_content_;
  std::unique_ptr<QPXImportSettingComponent> qpx_dialog_content_;
  std::unique_ptr<TuningPitchContent> tuning_pitch_content_;
  // The QPX project of the last drop, read again when its dialog completes.
  std::unique_ptr<dwsynthesisdata::DWSynthesisDataManager> held_data_manager_;

  std::unique_ptr<LyricEditorComponent> lyric_editor_;
  std::unique_ptr<GlobalParameterPanel> global_parameter_panel_;
  std::unique_ptr<ObjectPropertyPanel> property_panel_;
  // Milliseconds between a play-position message and the info panels' refresh.
  int info_refresh_interval_ = 40;
  // The setting "need_auto_scroll".
  bool need_auto_scroll_ = true;

 private:
  // Shows the voice's note range, tempo range and expressions when a catalogue speaker offers it; clears them
  // first.
  void ApplyVoice(const juce::ValueTree& voice);
  // Editing follows the transport: the tempo is typed only while stopped, and recording locks the song.
  void ApplyPlayState();
  // Sends a message to the nearest status bar above the controller; nothing without one. Not translated here.
  void SendStatusMessage(StatusBar::MessageType type, const juce::String& text);
  // The seven panel buttons.
  PanelButtons::Buttons PanelButtonSet();

  // Command reactions.
  // Sets the opposite toggle state, with the click and state notifications a mouse click sends.
  static void TogglePanelButton(juce::Button& button);
  void SelectEditTool(int tool);
  // Moves the main panel `step` rows along the adjust tab list, wrapping.
  void ShowNeighbourTab(int step);
  void InsertMeasureAtPlayPosition();
  void OpenInsertMeasuresDialog();
  void OpenTuningPitchDialog();
  // The play position as a tick of the song; 0 when the position is not known.
  int PlayPositionTick() const;
  // Shows the first-bar warning when a note starts inside the first measure; refreshes the lyric count.
  void CheckScore();

  // Commands, selection and file loads.
 public:
  // Where questions, information boxes and dialogs go; JUCE's windows unless replaced.
  void SetMessageBoxes(MessageBoxes& boxes) { message_boxes_ = &boxes; }

 private:
  // Opens a dialog through the message boxes and keeps it as the open dialog; `onEnd` gets its result once it
  // ends, unless the controller is gone by then.
  void LaunchDialog(juce::DialogWindow::LaunchOptions& options, std::function<void(int)> onEnd);
  // The second halves of the file roads, after the user's answer.
  void LoadChosenQPXTrack(int result);
  void ImportTrackData(const juce::ValueTree& state, bool keepMarks);
  void LoadChosenMidiTrack(int result, const SongFileReading::MidiSong& song);
  void LoadFromMusicXML(const juce::String& path);

  JuceMessageBoxes juce_message_boxes_;
  MessageBoxes* message_boxes_ = &juce_message_boxes_;
  // Made on the message thread with the controller, so that other threads can post with a copy.
  const juce::Component::SafePointer<SingerPanelController> self_{this};
};
