/*
 * Assembles the editor content for one singer track and keeps it in step with that track. The
 * constructor fills the shared control_panel_status_, hands it to the panels and tool bars, then
 * subscribes to the song, undo history, voice and commands; the destructor cancels those
 * subscriptions while the children still exist. A voice change flows through ApplyVoice, which
 * stores the tempo bounds that WarnOfTempoOutsideRange reads when a tempo is edited. The transport
 * state flows through ApplyPlayState, which decides what may be edited. Size changes and panel
 * button clicks both end in UpdateLayout, which recomputes every position from the current size.
 */
#include "standalone/arrangement/singer_panel_controller.h"

#include <algorithm>
#include <utility>

#include "app/document/singer_tags.h"
#include "app/editor/editor_command_actions.h"
#include "app/editor/editor_panel_layout.h"
#include "app/editor/midi_import_setting_component.h"
#include "app/editor/qpx_import_setting_component.h"
#include "app/editor_foundation/status_bar_container.h"
#include "app/editor/voice_display.h"
#include "app/lanes/tuning_pitch_content.h"
#include "app/services/config.h"
#include "datalib/dw_synthesis_data_manager.h"
#include "standalone/audio/singer_processor.h"

namespace {

constexpr int kLeftColumnWidth = 100;
constexpr int kTopMargin = 8;
// A position measured from the top of the component, not a height: 34 - kTopMargin (8) leaves 26,
// the same value as kToolBarHeight. Change these three together.
constexpr int kToolRowBottom = 34;
constexpr int kRightMargin = 13;
constexpr int kPanelButtonWidth = 26;
constexpr int kToolBarHeight = 26;
constexpr int kSimplifiedBarWidth = 126;
constexpr int kSideColumnWidth = 270;

}  // namespace

SingerPanelController::SingerPanelController(SingerProcessor& processor, Singer& singer, PluginStatus& pluginStatus,
                                             juce::ApplicationCommandManager& commandManager,
                                             IPlayControl& playControl,
                                             const std::vector<SpeakerInformation_V2>& speakers,
                                             juce::SharedResourcePointer<Clipboard>& clipboard,
                                             juce::MidiKeyboardState& keyboardState)
    : processor_(processor),
      singer_(singer),
      command_manager_(commandManager),
      play_control_(playControl),
      plugin_status_(pluginStatus),
      speakers_(speakers) {
  // The status must hold its starting values before the panels below are made, because each of
  // them receives this same object in its constructor. It is declared ahead of them in the class,
  // so it is also destroyed after them.
  control_panel_status_.quantization_ = SingerConstants::QUANTIZATION_INFOS[7];
  control_panel_status_.main_panel_ = SCORE_PANEL;
  control_panel_status_.edit_tool_ = DRAW_TOOL;
  control_panel_status_.record_note_ = true;
  control_panel_status_.record_tempo_ = true;

  control_panel_ =
      std::make_unique<SingerControlPanel>(singer_, plugin_status_, control_panel_status_, command_manager_, *this);
  main_panel_ = std::make_unique<MainPanel>(singer_, plugin_status_, control_panel_status_, command_manager_, *this,
                                            clipboard, keyboardState, false, false);
  adjust_tool_bar_ =
      std::make_unique<AdjustToolBar>(control_panel_status_, command_manager_, adjust_tool_parts_list);
  simplified_adjust_tool_bar_ =
      std::make_unique<SimplifiedAdjustToolBar>(control_panel_status_, command_manager_, adjust_tool_parts_list);

  // The note count is only a starting value; CheckScore passes the new count on whenever the song
  // reports a change.
  lyric_editor_ = EditorCommandActions::CreateLyricEditor(singer_.GetScore().note_track_.events_.getNumChildren(),
                                                         singer_.GetVoiceLanguage());
  lyric_editor_->SetFromSelected(false);

  global_parameter_panel_ = std::make_unique<GlobalParameterPanel>(singer_, global_parameter_parts_list);
  global_parameter_panel_->GetViewport().setScrollBarThickness(12);
  property_panel_ = std::make_unique<ObjectPropertyPanel>();
  property_panel_->GetViewport().setName("Content of property panel");
  property_panel_->GetViewport().setScrollBarsShown(true, false);
  property_panel_->GetViewport().setScrollBarThickness(12);

  info_refresh_interval_ = 40;
  need_auto_scroll_ = true;

  addAndMakeVisible(*control_panel_);
  // Voice listeners hear only of later changes, so the voice already chosen is applied by hand. It
  // needs main_panel_, which shows the voice's ranges.
  ApplyVoice(singer_.GetVoiceInformation());
  addAndMakeVisible(*main_panel_);
  addChildComponent(loading_spinner_);
  loading_spinner_.setAlwaysOnTop(true);
  // A voice check may already be running when the editor opens, and its start notice would then
  // have been missed, so the initial visibility is asked for directly.
  loading_spinner_.setVisible(singer_.IsCheckingVoiceHash());

  // From here on callbacks can arrive, so the panels they use already exist. Each registration has
  // its matching removal in the destructor; add new ones in both places. The score gets two
  // listeners, the control panel and this controller.
  control_panel_status_.quantization_listeners_.add(control_panel_.get());
  singer_.voice_listeners_.add(this);
  singer_.GetScore().addChangeListener(control_panel_.get());
  control_panel_->tempo_edit_callback_ = [this](juce::ValueTree mark) { WarnOfTempoOutsideRange(mark); };
  command_manager_.addListener(this);
  singer_.GetScore().addChangeListener(this);
  singer_.GetUndoManager().addChangeListener(this);

  PanelButtons::SetUp(PanelButtonSet(), *this);
  // The handlers capture this, which holds because the buttons are members. A click can change
  // which side panels are shown, hence the new layout as well as the state update.
  PanelButtons::InstallClickHandlers(
      PanelButtonSet(), *main_panel_, command_manager_, [this] { UpdateLayout(); }, [this] { UpdatePluginState(); });

  addAndMakeVisible(*adjust_tool_bar_);
  addChildComponent(*simplified_adjust_tool_bar_);
  addAndMakeVisible(*lyric_editor_);
  lyric_editor_->callback_ = [this](const juce::StringArray& lyrics) { ApplyBatchLyrics(lyrics); };

  main_panel_->note_editor_.selected_note_listeners_.add(this);
  main_panel_->symbol_panel_.AddListener(this);

  addAndMakeVisible(*global_parameter_panel_);
  global_parameter_panel_->SetGlobalInterpolationRatio(singer_.GetGlobalInterpolationRatio());
  addAndMakeVisible(*property_panel_);

  // Runs last because it reaches into the control panel, the main panel and the global parameter
  // panel.
  ApplyPlayState();
  UpdateLookAndFeels();
}

SingerPanelController::~SingerPanelController() {
  // Comes first, while all members are alive. The measure and tuning dialogs treat result 0 as a
  // refusal, so their handlers change nothing.
  if (open_dialog_ != nullptr) open_dialog_->exitModalState(0);
  stopTimer();
  // The removals go through main_panel_ and control_panel_, so they belong here in the body:
  // members are destroyed only after it ends, and the broadcasters in the singer would otherwise
  // keep pointers to destroyed objects.
  main_panel_->note_editor_.selected_note_listeners_.remove(this);
  main_panel_->symbol_panel_.RemoveListener(this);
  singer_.GetUndoManager().removeChangeListener(this);
  singer_.GetScore().removeChangeListener(this);
  command_manager_.removeListener(this);
  singer_.GetScore().removeChangeListener(control_panel_.get());
  singer_.voice_listeners_.remove(this);
  control_panel_status_.quantization_listeners_.remove(control_panel_.get());
}

// Filled by position, so the order matters. ViewParts lists the same seven buttons in a different
// order; neither list can be pasted over the other.
PanelButtons::Buttons SingerPanelController::PanelButtonSet() {
  return {lyric_button_, global_parameter_button_, property_button_, tempo_button_,
          beat_button_,  key_button_,              dynamics_button_};
}

void SingerPanelController::UpdateLayout() {
  const int width = getWidth();
  const int height = getHeight();
  loading_spinner_.setBounds(0, 0, width, height);

  // The minimums keep sizes from going negative in a tiny window: at width 60 the left column
  // takes all 60, and at height 5 the control panel gets height 5 - 5 = 0.
  const int left = std::min(width, kLeftColumnWidth);
  const int top = std::min(height, kTopMargin);
  control_panel_->setBounds(0, top, left, height - top);

  const int bottom = std::min(height, kToolRowBottom);
  // Width between the left column and the right margin. At width 1024 it is 924 - 13 = 911; at
  // width 105 only 5 remain, the margin shrinks to 5 and the room is 0.
  const int room = (width - left) - std::min(width - left, kRightMargin);
  // Plain pointers for this one call; the unique_ptr members keep ownership.
  const EditorPanelLayout::Parts parts{PanelButtonSet(),          adjust_tool_bar_.get(), simplified_adjust_tool_bar_.get(),
                                       global_parameter_panel_.get(), lyric_editor_.get(),    property_panel_.get(),
                                       main_panel_.get()};
  EditorPanelLayout::LayOut(parts, left, room, top, bottom, width, height, kPanelButtonWidth, kToolBarHeight,
                            kSimplifiedBarWidth, kSideColumnWidth);
}

void SingerPanelController::UpdateLookAndFeels() {
  PanelButtons::UpdateTooltips(PanelButtonSet(), command_manager_);
  // Cached here and read by timerCallback, so a changed setting takes effect only once this method
  // runs again.
  need_auto_scroll_ = Config::GetInstance().GetNeedingAutoScroll();
}

void SingerPanelController::UpdateTooltips(juce::Button& button, juce::String name, int commandId) {
  PanelButtons::UpdateTooltip(button, name, commandId, command_manager_);
}

EditorViewParts SingerPanelController::ViewParts() {
  return EditorViewParts{control_panel_status_,
                         &control_panel_->edit_tool_bar_,
                         main_panel_->horizontal_zoom_,
                         main_panel_->vertical_zoom_,
                         main_panel_->horizontal_scroll_,
                         main_panel_->vertical_scroll_,
                         {&tempo_button_, &beat_button_, &key_button_, &dynamics_button_, &global_parameter_button_,
                          &lyric_button_, &property_button_}};
}

void SingerPanelController::LoadStateInformation(const juce::ValueTree& trackState) {
  ReadEditorViewState(trackState, ViewParts());
}

void SingerPanelController::WarnOfTempoOutsideRange(const juce::ValueTree& mark) {
  const juce::String text =
      EditorCommandActions::TempoOutsideRangeWarning(mark, juce::Range<int>(voice_tempo_min_, voice_tempo_max_));
  if (text.isNotEmpty()) SendStatusMessage(StatusBar::MESSAGE_WARNING, text);
}

void SingerPanelController::ApplyBatchLyrics(const juce::StringArray& lyrics) {
  EditorCommandActions::ApplyBatchLyrics(singer_, main_panel_->note_editor_, lyrics);
}

void SingerPanelController::ApplyVoice(const juce::ValueTree& voice) {
  // All three results replace the previous voice's values together, so a later tempo warning
  // cannot mix bounds of two voices.
  const VoiceDisplay::Shown shown = VoiceDisplay::ShowOnMainPanel(*main_panel_, voice, speakers_);
  voice_tempo_min_ = shown.lower_bpm;
  voice_tempo_max_ = shown.upper_bpm;
  voice_special_symbols_ = shown.special_symbols;
}

// Two separate locks. Stopped: tempo and song are both editable. Recording in the host: neither
// is. Any other state: notes and global parameters stay editable while the tempo is locked. Runs
// once at construction and again for each play state message.
void SingerPanelController::ApplyPlayState() {
  const std::int64_t state = plugin_status_.GetTransportState();
  control_panel_->SetTempoEditable(state == PluginStatus::STOPPED);
  const bool editable = state != PluginStatus::HOST_RECORDING;
  EditorCommandActions::SetGlobalParametersEnabled(*global_parameter_panel_, editable);
  main_panel_->ChangePluginMode(editable);
  repaint();
}

void SingerPanelController::SendStatusMessage(StatusBar::MessageType type, const juce::String& text) {
  StatusBarContainer::Send(*this, type, text);
}

void SingerPanelController::lookAndFeelChanged() { UpdateLookAndFeels(); }

void SingerPanelController::resized() { UpdateLayout(); }
