/*
 * Builds the instrument editor's component tree, links it to the singer track and takes those
 * links apart again. The constructor runs the build steps in a fixed order: the panels are created
 * first, then added and registered as listeners, then given buttons, and finally locked or
 * unlocked for the plug-in mode. Later steps dereference what earlier ones created, so they cannot
 * be reordered freely. The track may already be checking a voice, freezing or rendering when the
 * editor opens, so construction reads its present state as well as subscribing to changes. The
 * remaining methods show, hide or lock the finished panels.
 */
#include "app/panels/panel_controller.h"

#include <algorithm>

#include "app/editor/editor_command_actions.h"
#include "app/editor/midi_import_setting_component.h"
#include "app/editor/voice_display.h"
#include "app/editor_foundation/zelbrook_styles.h"
#include "app/services/config.h"
#include "datalib/dw_synthesis_data_manager.h"
#include "app/panels/control_panel.h"
#include "app/panels/dialog_base_panel.h"
#include "app/panels/progress_component.h"

namespace {

// Point size of the voice picker's speaker name.
constexpr float kPickerFontHeight = 15.0f;

}  // namespace

PanelController::PanelController(dwara::ARAEditorView* view, IAudioProcessor& editor,
                                 SpeakerDataDownloadManager& downloadManager, Singer& singer,
                                 PluginStatus& pluginStatus, juce::ApplicationCommandManager& commandManager,
                                 bool tempoSyncAvailable, bool tempoSyncOn,
                                 const std::vector<SpeakerInformation_V2>& speakers,
                                 juce::SharedResourcePointer<Clipboard>& clipboard,
                                 juce::MidiKeyboardState& keyboardState, bool effect)
    : ara_editor_view_(view),
      effect_(effect),
      editor_(editor),
      download_manager_(downloadManager),
      singer_(singer),
      command_manager_(commandManager),
      plugin_status_(&pluginStatus),
      speakers_(speakers),
      tempo_sync_available_(tempoSyncAvailable),
      tempo_sync_on_(tempoSyncOn) {
  BuildVoicePicker();
  // The status has to hold its defaults before BuildPanels, which hands it to the tool bars and
  // the main panel as they are constructed. Edit tool 2 is drawing.
  control_panel_status_.quantization_ = SingerConstants::QUANTIZATION_INFOS[7];
  control_panel_status_.main_panel_ = SCORE_PANEL;
  control_panel_status_.edit_tool_ = 2;
  control_panel_status_.record_note_ = true;
  control_panel_status_.record_tempo_ = true;
  BuildPanels(clipboard, keyboardState);
  AddPanelsAndListeners();
  BuildPanelButtons();
  BuildMenuButton();
  BuildNewsButton();
  AddSidePanels();
  ApplyPluginMode();
  UpdateLookAndFeels();
  // Added last, the progress panel covers every other child.
  addChildComponent(*progress_panel_);
  ShowRunningJob();
  // A track without a valid voice still gets a complete editor; the reason only goes to the status
  // bar.
  if (!singer_.GetVoiceInformation().isValid())
    SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, singer_.GetLastError());
  startTimer(FOCUS_TIMER, FOCUS_INTERVAL_MS);
}

// Uses the controller's own copy of the speaker list, which the initializer list has already
// filled.
void PanelController::BuildVoicePicker() {
  // Without a current voice the picker's own timer shows the download hint once it is on screen.
  speaker_selection_box_ = std::make_unique<SpeakerSelectionBox>(
      *this, SINGING_SPEAKER_TYPE, DEFAULT_SONG_VOICE_DIR(),
      juce::Font(ZelbrookStyles::DEFAULT_LABEL_FONT, kPickerFontHeight, juce::Font::plain), speakers_,
      VoiceInformation_V2::ConvertVoiceInfo(singer_.GetVoiceInformation(), speakers_));
}

// Only constructs the panels. None is a child or a listener until AddPanelsAndListeners and
// AddSidePanels run, and both of those dereference the pointers set here.
void PanelController::BuildPanels(juce::SharedResourcePointer<Clipboard>& clipboard,
                                  juce::MidiKeyboardState& keyboardState) {
  control_panel_ = std::make_unique<cantorel::ControlPanel>(ara_editor_view_, singer_, *plugin_status_, control_panel_status_,
                                                  command_manager_, *this, effect_);
  main_panel_ = std::make_unique<MainPanel>(singer_, *plugin_status_, control_panel_status_, command_manager_, *this,
                                            clipboard, keyboardState, tempo_sync_available_, tempo_sync_on_, effect_);
  dialog_panel_ = std::make_unique<DialogBasePanel>(nullptr, false);
  adjust_tool_bar_ = std::make_unique<AdjustToolBar>(control_panel_status_, command_manager_, adjust_tool_parts_list);
  simplified_adjust_tool_bar_ =
      std::make_unique<SimplifiedAdjustToolBar>(control_panel_status_, command_manager_, adjust_tool_parts_list);

  // The note count and language are read once, as they stand when the editor opens.
  lyric_editor_ = EditorCommandActions::CreateLyricEditor(singer_.GetScore().note_track_.events_.getNumChildren(),
                                                         singer_.GetVoiceLanguageID());

  global_parameter_panel_ = std::make_unique<GlobalParameterPanel>(singer_, global_parameter_parts_list);
  property_panel_ = std::make_unique<ObjectPropertyPanel>();
  property_panel_->GetViewport().setName("Content of property panel");
  progress_panel_ = std::make_unique<ProgressComponent>();
}

// The listener lists of the track, the status and the command manager get plain pointers, so each
// registration here needs its matching removal in the destructor.
void PanelController::AddPanelsAndListeners() {
  addAndMakeVisible(*control_panel_);
  addAndMakeVisible(*speaker_selection_box_);
  ShowVoiceRanges();
  addAndMakeVisible(*main_panel_);
  addAndMakeVisible(status_bar_);
  addChildComponent(loading_spinner_);
  loading_spinner_.setAlwaysOnTop(true);
  // A check that began before the editor existed sent its start notice to nobody here, so the
  // spinner takes its first state from the track.
  loading_spinner_.setVisible(singer_.IsCheckingVoiceHash());
  addChildComponent(*dialog_panel_);

  control_panel_status_.quantization_listeners_.add(control_panel_.get());
  control_panel_status_.display_panel_listeners_.add(control_panel_.get());
  singer_.voice_listeners_.add(this);
  // The destructor repeats this condition; effect_ is const, so the two cannot disagree.
  if (effect_) singer_.excitation_listeners_.add(this);
  singer_.GetScore().addChangeListener(control_panel_.get());
  // State 2 lights the button, while state 1, a freeze still running, leaves it off and is shown
  // by ShowRunningJob. No notification is sent, so this does not act like a user's click.
  control_panel_->freeze_button_.setToggleState(singer_.GetFreezeState() == 2, juce::dontSendNotification);
  // A sync setting that is on counts for nothing when sync is unavailable: on but not available
  // gives false.
  control_panel_->SetTempoSynced(tempo_sync_available_ && tempo_sync_on_);
  control_panel_->tempo_changed_callback_ = [this](juce::ValueTree mark) { WarnOfTempoOutsideRange(mark); };
  command_manager_.addListener(this);
  singer_.GetScore().addChangeListener(this);
  singer_.GetUndoManager().addChangeListener(this);
}

// Needs main_panel_ to exist. Besides updating the display, it stores the tempo range that
// WarnOfTempoOutsideRange later compares typed tempos with.
void PanelController::ShowVoiceRanges() {
  const VoiceDisplay::Shown shown = VoiceDisplay::ShowOnMainPanel(*main_panel_, singer_.GetVoiceInformation(), speakers_);
  recommended_tempo_range_ = juce::Range<int>(shown.lower_bpm, shown.upper_bpm);
  special_symbols_ = shown.special_symbols;
}

void PanelController::BuildPanelButtons() {
  // The click handlers installed next dereference main_panel_, so this step must follow
  // BuildPanels.
  PanelButtons::SetUp(PanelButtonSet(), *this);
  InstallPanelButtonCallbacks();
}

void PanelController::BuildMenuButton() {
  menu_button_.setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight |
                                 juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
  menu_button_.UpdateLookAndFeel();
  menu_button_.setClickingTogglesState(false);
  menu_button_.onClick = [this] { ShowMenu(); };
  addAndMakeVisible(menu_button_);
}

void PanelController::BuildNewsButton() {
  news_button_ = std::make_unique<NewsInfoButton>();
  addAndMakeVisible(*news_button_);
  // The request blocks, so opening the editor waits for it. The button must exist first because
  // its unread mark is set from the result.
  FetchNews();
}

void PanelController::AddSidePanels() {
  addAndMakeVisible(*adjust_tool_bar_);
  // UpdateLayout decides which of the two adjust tool bars shows.
  addChildComponent(*simplified_adjust_tool_bar_);
  addAndMakeVisible(*lyric_editor_);
  lyric_editor_->callback_ = [this](const juce::StringArray& lyrics) { ApplyBatchLyrics(lyrics); };

  main_panel_->note_editor_.selected_note_listeners_.add(this);
  main_panel_->symbol_panel_.AddListener(this);

  addAndMakeVisible(*global_parameter_panel_);
  // Later changes arrive through GlobalInterpolationRatioChanged, but the starting value has to be
  // fetched.
  global_parameter_panel_->SetGlobalInterpolationRatio(singer_.GetGlobalInterpolationRatio());
  addAndMakeVisible(*property_panel_);
}

// The effect derives all its locks in ChangePluginMode. Otherwise editing is locked only while the
// transport state is HOST_RECORDING. SetEditingEnabled touches the picker, the sliders and the
// main panel, so all of them must have been built.
void PanelController::ApplyPluginMode() {
  if (effect_) {
    ChangePluginMode();
    return;
  }
  control_panel_->ChangePluginMode();
  SetEditingEnabled(plugin_status_->GetTransportState() != PluginStatus::HOST_RECORDING);
}

// Picks up a freeze or file render that was started before this editor opened. If both are
// reported, the freeze decides the text and the cancel id.
void PanelController::ShowRunningJob() {
  const bool freezing = singer_.GetFreezeState() == 1;
  if (!freezing && !singer_.IsRenderingToFile()) {
    progress_panel_->setVisible(false);
    return;
  }
  // The total is in samples: 10.5 seconds at 48000 Hz gives 504000. It is 0 when the track reports
  // no end time.
  double endSeconds = 0.0;
  const size_t total =
      singer_.GetEndTime(endSeconds) ? static_cast<size_t>(endSeconds * singer_.GetOutputSampleRate()) : 0;
  progress_panel_->Initialize(total, freezing ? CANCEL_FREEZING : STOP_RENDERING,
                              freezing ? "Freezing now..." : "Synthesizing now....");
  // A negative count is raised to 0 before the cast, since -1 as size_t would be an enormous
  // progress value.
  progress_panel_->SetProgress(static_cast<size_t>(std::max<std::int64_t>(0, singer_.GetSynthesizedSampleCount())));
  // Over the spinner too, as when the tool bar starts a freeze.
  progress_panel_->setAlwaysOnTop(true);
  progress_panel_->setVisible(true);
  startTimer(RENDER_PROGRESS_TIMER, PROGRESS_INTERVAL_MS);
}

// Runs while the child panels still exist, because members are destroyed only after this body. The
// track and command manager outlive the controller and would otherwise keep pointers to it and to
// the control panel.
PanelController::~PanelController() {
  stopTimer(RENDER_PROGRESS_TIMER);
  stopTimer(FOCUS_TIMER);
  main_panel_->symbol_panel_.RemoveListener(this);
  main_panel_->note_editor_.selected_note_listeners_.remove(this);
  singer_.GetUndoManager().removeChangeListener(this);
  singer_.GetScore().removeChangeListener(this);
  command_manager_.removeListener(this);
  singer_.GetScore().removeChangeListener(control_panel_.get());
  if (effect_) singer_.excitation_listeners_.remove(this);
  singer_.voice_listeners_.remove(this);
  control_panel_status_.quantization_listeners_.remove(control_panel_.get());
  control_panel_status_.display_panel_listeners_.remove(control_panel_.get());
  installer_download_.reset();
}

// The bounds are taken anew at each showing, so the panel fits the controller's current size.
// Being always on top, toFront also lifts it over other always-on-top children such as the
// spinner; false leaves the keyboard focus alone.
void PanelController::ShowDialogPanel() {
  dialog_panel_->setBounds(getLocalBounds());
  dialog_panel_->setAlwaysOnTop(true);
  dialog_panel_->setVisible(true);
  dialog_panel_->toFront(false);
}

void PanelController::HideDialogPanel() {
  dialog_panel_->setVisible(false);
  dialog_panel_->setAlwaysOnTop(false);
}

void PanelController::HideProgressPanel() {
  // Cancel id 0 matches none of the CancelId values, so the hidden panel no longer refers to a
  // job.
  progress_panel_->Initialize(0, 0, {});
  progress_panel_->setAlwaysOnTop(false);
  progress_panel_->setVisible(false);
}

void PanelController::SetEditingEnabled(bool enabled) {
  speaker_selection_box_->setEnabled(enabled);
  EditorCommandActions::SetGlobalParametersEnabled(*global_parameter_panel_, enabled);
  main_panel_->ChangePluginMode(enabled);
  repaint();
}

// The parts refer to live members, so the result must not be used after the controller is gone.
// The buttons are listed tempo first, unlike PanelButtonSet, which starts with the lyric button;
// the two orders are not interchangeable.
EditorViewParts PanelController::ViewParts() {
  return EditorViewParts{control_panel_status_,
                         &control_panel_->edit_tool_bar_,
                         main_panel_->horizontal_zoom_,
                         main_panel_->vertical_zoom_,
                         main_panel_->horizontal_scroll_,
                         main_panel_->vertical_scroll_,
                         {&tempo_button_, &beat_button_, &key_button_, &dynamics_button_, &global_parameter_button_,
                          &lyric_button_, &property_button_}};
}
