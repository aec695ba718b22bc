#include "plugin/panels/panel_controller.h"

#include <algorithm>

#include "app/editor/editor_command_actions.h"
#include "app/editor/midi_import_setting_component.h"
#include "app/editor/zelbrook_styles.h"
#include "app/services/config.h"
#include "datalib/dw_synthesis_data_manager.h"
#include "plugin/panels/control_panel.h"
#include "plugin/panels/dialog_base_panel.h"
#include "plugin/panels/progress_component.h"

namespace {

constexpr int kSingingSpeakerType = 1;
constexpr int kToolBarWidth = 60;
constexpr int kStatusBarHeight = 20;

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
  control_panel_status_.quantization_ = SingerConstants::QUANTIZATION_INFOS[7];
  control_panel_status_.main_panel_ = SCORE_PANEL;
  control_panel_status_.edit_tool_ = 2;
  control_panel_status_.record_note_ = true;
  control_panel_status_.record_tempo_ = true;

  speaker_selection_box_ = std::make_unique<SpeakerSelectionBox>(
      *this, kSingingSpeakerType, DEFAULT_SONG_VOICE_DIR(),
      juce::Font(ZelbrookStyles::DEFAULT_LABEL_FONT, 16.0f, juce::Font::plain), speakers_,
      VoiceInformation_V2::ConvertVoiceInfo(singer_.GetVoiceInformation(), speakers_));
  addAndMakeVisible(*speaker_selection_box_);

  control_panel_ = std::make_unique<ControlPanel>(view, singer_, pluginStatus, control_panel_status_, command_manager_,
                                                  *this, effect_);
  addAndMakeVisible(*control_panel_);
  main_panel_ = std::make_unique<MainPanel>(singer_, pluginStatus, control_panel_status_, command_manager_, *this,
                                            clipboard, keyboardState, tempoSyncAvailable, tempoSyncOn,
                                            effect_);
  addAndMakeVisible(*main_panel_);
  addAndMakeVisible(status_bar_);
  addChildComponent(loading_spinner_);
  loading_spinner_.setAlwaysOnTop(true);
  loading_spinner_.setVisible(singer_.IsCheckingVoiceHash());

  SetUpIconButton(lyric_button_, lyric_svg_, *this);
  SetUpIconButton(global_parameter_button_, fader_svg_, *this);
  SetUpIconButton(property_button_, property_svg_, *this);
  SetUpIconButton(tempo_button_, tempo_svg_, *this);
  SetUpIconButton(beat_button_, beat_svg_, *this);
  SetUpIconButton(key_button_, key_svg_, *this);
  SetUpIconButton(dynamics_button_, dynamics_svg_, *this);

  lyric_editor_ = std::make_unique<LyricEditorComponent>(singer_.GetScore().note_track_.events_.getNumChildren(),
                                                         singer_.GetVoiceLanguageID());
  addChildComponent(*lyric_editor_);
  global_parameter_panel_ = std::make_unique<GlobalParameterPanel>(singer_, global_parameter_parts_list);
  addChildComponent(*global_parameter_panel_);
  property_panel_ = std::make_unique<ObjectPropertyPanel>();
  addChildComponent(*property_panel_);

  dialog_panel_ = std::make_unique<DialogBasePanel>(nullptr, false);
  addChildComponent(*dialog_panel_);
  progress_panel_ = std::make_unique<ProgressComponent>();
  addChildComponent(*progress_panel_);

  singer_.GetScore().addChangeListener(control_panel_.get());
  control_panel_status_.quantization_listeners_.add(control_panel_.get());
  control_panel_status_.display_panel_listeners_.add(control_panel_.get());
  control_panel_->freeze_button_.setToggleState(singer_.GetFreezeState() == 2, juce::dontSendNotification);
  control_panel_->SetTempoSynced(tempo_sync_available_ && tempo_sync_on_);

  main_panel_->note_editor_.selected_note_listeners_.add(this);
  main_panel_->symbol_panel_.AddListener(this);
  singer_.GetUndoManager().addChangeListener(this);
  singer_.GetScore().addChangeListener(this);
  command_manager_.addListener(this);
  singer_.voice_listeners_.add(this);
  if (effect_) singer_.excitation_listeners_.add(this);

  if (effect_)
    ChangePluginMode();
  else
    ApplyPlayState();
  startTimer(FOCUS_TIMER, FOCUS_INTERVAL_MS);
  if (singer_.GetFreezeState() == 1 || singer_.IsRenderingToFile())
    startTimer(RENDER_PROGRESS_TIMER, PROGRESS_INTERVAL_MS);
}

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

void PanelController::UpdateLayout() {
  const juce::Rectangle<int> area = getLocalBounds();
  loading_spinner_.setBounds(area);
  dialog_panel_->setBounds(area);
  progress_panel_->setBounds(area);
  juce::Rectangle<int> rest = area;
  status_bar_.setBounds(rest.removeFromBottom(std::min(kStatusBarHeight, rest.getHeight())));
  control_panel_->setBounds(rest.removeFromLeft(std::min(kToolBarWidth, rest.getWidth())));
  main_panel_->setBounds(rest);
}

void PanelController::UpdateLookAndFeels() { control_panel_->UpdateLookAndFeels(); }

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

void PanelController::lookAndFeelChanged() { UpdateLookAndFeels(); }

void PanelController::resized() { UpdateLayout(); }
