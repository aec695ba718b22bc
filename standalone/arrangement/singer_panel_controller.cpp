#include "standalone/arrangement/singer_panel_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/document/singer_tags.h"
#include "app/editor/editor_command_actions.h"
#include "app/editor/midi_import_setting_component.h"
#include "app/editor/qpx_import_setting_component.h"
#include "app/editor/status_bar_container.h"
#include "app/editor/voice_display.h"
#include "app/lanes/command_tooltip.h"
#include "app/lanes/tuning_pitch_content.h"
#include "app/services/config.h"
#include "app/wrapper/singer_utilities.h"
#include "datalib/dw_synthesis_data_manager.h"
#include "standalone/audio/singer_processor.h"

namespace {

constexpr int kLeftColumnWidth = 100;
constexpr int kTopMargin = 8;
constexpr int kToolRowBottom = 34;
constexpr int kRightMargin = 13;
constexpr int kPanelButtonWidth = 26;
constexpr int kToolBarHeight = 26;
constexpr int kSimplifiedBarWidth = 126;
constexpr int kSideColumnWidth = 270;

// Commands whose key presses the panel buttons' tooltips list.
constexpr int kLyricCommand = 10;
constexpr int kGlobalParameterCommand = 13;
constexpr int kTempoCommand = 14;
constexpr int kBeatCommand = 15;
constexpr int kKeyCommand = 16;
constexpr int kDynamicsCommand = 54;
constexpr int kPropertyCommand = 56;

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

  const Score& score = singer_.GetScore();
  lyric_editor_ = std::make_unique<LyricEditorComponent>(score.note_track_.events_.getNumChildren(),
                                                         singer_.GetVoiceLanguage());
  lyric_editor_->SetFromSelected(false);
  juce::ToggleButton& splitChoice = Config::GetInstance().GetLyricEditSplitMode() == 0
                                        ? lyric_editor_->GetSpaceButton()
                                        : lyric_editor_->GetPerSyllableButton();
  splitChoice.setToggleState(true, juce::sendNotification);
  lyric_editor_->ChangeVoiceLanguage(singer_.GetVoiceLanguage());
  lyric_editor_->UpdateLookAndFeels();

  global_parameter_panel_ = std::make_unique<GlobalParameterPanel>(singer_, global_parameter_parts_list);
  global_parameter_panel_->GetViewport().setScrollBarThickness(12);
  property_panel_ = std::make_unique<ObjectPropertyPanel>();
  property_panel_->GetViewport().setName("Content of property panel");
  property_panel_->GetViewport().setScrollBarsShown(true, false);
  property_panel_->GetViewport().setScrollBarThickness(12);

  info_refresh_interval_ = 40;
  need_auto_scroll_ = true;

  addAndMakeVisible(*control_panel_);
  ApplyVoice(singer_.GetVoiceInformation());
  addAndMakeVisible(*main_panel_);
  addChildComponent(loading_spinner_);
  loading_spinner_.setAlwaysOnTop(true);
  loading_spinner_.setVisible(singer_.IsCheckingVoiceHash());

  control_panel_status_.quantization_listeners_.add(control_panel_.get());
  singer_.voice_listeners_.add(this);
  singer_.GetScore().addChangeListener(control_panel_.get());
  control_panel_->tempo_edit_callback_ = [this](juce::ValueTree mark) { WarnOfTempoOutsideRange(mark); };
  command_manager_.addListener(this);
  singer_.GetScore().addChangeListener(this);
  singer_.GetUndoManager().addChangeListener(this);

  SetUpIconButton(lyric_button_, lyric_svg_, *this);
  SetUpIconButton(global_parameter_button_, fader_svg_, *this);
  SetUpIconButton(property_button_, property_svg_, *this);
  SetUpIconButton(tempo_button_, tempo_svg_, *this);
  SetUpIconButton(beat_button_, beat_svg_, *this);
  SetUpIconButton(key_button_, key_svg_, *this);
  SetUpIconButton(dynamics_button_, dynamics_svg_, *this);
  InstallButtonHandlers();

  tempo_button_.setToggleState(true, juce::dontSendNotification);
  key_button_.setToggleState(true, juce::dontSendNotification);
  dynamics_button_.setToggleState(true, juce::dontSendNotification);
  tempo_button_.setConnectedEdges(juce::Button::ConnectedOnRight);
  beat_button_.setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
  key_button_.setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
  dynamics_button_.setConnectedEdges(juce::Button::ConnectedOnLeft);

  addAndMakeVisible(*adjust_tool_bar_);
  addChildComponent(*simplified_adjust_tool_bar_);
  addAndMakeVisible(*lyric_editor_);
  lyric_editor_->callback_ = [this](const juce::StringArray& lyrics) { ApplyBatchLyrics(lyrics); };

  main_panel_->note_editor_.selected_note_listeners_.add(this);
  main_panel_->symbol_panel_.AddListener(this);

  addAndMakeVisible(*global_parameter_panel_);
  global_parameter_panel_->SetGlobalInterpolationRatio(singer_.GetGlobalInterpolationRatio());
  addAndMakeVisible(*property_panel_);

  ApplyPlayState();
  UpdateLookAndFeels();
}

SingerPanelController::~SingerPanelController() {
  if (open_dialog_ != nullptr) open_dialog_->exitModalState(0);
  stopTimer();
  main_panel_->note_editor_.selected_note_listeners_.remove(this);
  main_panel_->symbol_panel_.RemoveListener(this);
  singer_.GetUndoManager().removeChangeListener(this);
  singer_.GetScore().removeChangeListener(this);
  command_manager_.removeListener(this);
  singer_.GetScore().removeChangeListener(control_panel_.get());
  singer_.voice_listeners_.remove(this);
  control_panel_status_.quantization_listeners_.remove(control_panel_.get());
}

void SingerPanelController::InstallButtonHandlers() {
  const auto sidePanel = [this](juce::Button& button, const juce::String& name, int command) {
    button.onClick = [this, &button, name, command] {
      UpdateTooltips(button, name, command);
      UpdateLayout();
    };
  };
  sidePanel(lyric_button_, "Batch lyric entry", kLyricCommand);
  sidePanel(global_parameter_button_, "Global Parameter", kGlobalParameterCommand);
  sidePanel(property_button_, "Property", kPropertyCommand);

  MusicalSymbolPanel& symbols = main_panel_->symbol_panel_;
  const auto lane = [this](juce::Button& button, juce::Component& laneComponent, const juce::String& name,
                           int command) {
    button.onClick = [this, &button, &laneComponent, name, command] {
      ShowLane(laneComponent, button, name, command);
    };
  };
  lane(tempo_button_, symbols.GetTempoLane(), "Tempo", kTempoCommand);
  lane(beat_button_, symbols.GetBeatLane(), "Time Signature", kBeatCommand);
  lane(key_button_, symbols.GetKeyLane(), "Key Signature", kKeyCommand);
  lane(dynamics_button_, symbols.GetDynamicsLane(), "Dynamics", kDynamicsCommand);
}

void SingerPanelController::ShowLane(juce::Component& lane, juce::Button& button, const juce::String& name,
                                     int commandId) {
  lane.setVisible(button.getToggleState());
  main_panel_->symbol_panel_.UpdateLayout();
  main_panel_->UpdateLayout();
  UpdateTooltips(button, name, commandId);
  UpdateLayout();
  UpdatePluginState();
}

void SingerPanelController::UpdateLayout() {
  const int width = getWidth();
  const int height = getHeight();
  loading_spinner_.setBounds(0, 0, width, height);

  const int left = std::min(width, kLeftColumnWidth);
  const int top = std::min(height, kTopMargin);
  control_panel_->setBounds(0, top, left, height - top);

  const int bottom = std::min(height, kToolRowBottom);
  const int rowHeight = bottom - top;
  int remaining = (width - left) - std::min(width - left, kRightMargin);
  int rightEdge = left + remaining;
  juce::Button* const fromRight[] = {&property_button_, &lyric_button_, &global_parameter_button_};
  for (juce::Button* button : fromRight) {
    const int w = std::min(remaining, kPanelButtonWidth);
    rightEdge -= w;
    remaining -= w;
    button->setBounds(rightEdge, top, w, rowHeight);
  }
  int leftEdge = left;
  juce::Button* const fromLeft[] = {&tempo_button_, &beat_button_, &key_button_, &dynamics_button_};
  for (juce::Button* button : fromLeft) {
    const int w = std::min(remaining, kPanelButtonWidth);
    button->setBounds(leftEdge, top, w, rowHeight);
    leftEdge += w;
    remaining -= w;
  }

  const int gap = remaining;
  const int tabs = adjust_tool_bar_->getNumTabs();
  const bool full = gap > tabs * 50 + 10;
  juce::Component& shown = full ? static_cast<juce::Component&>(*adjust_tool_bar_) : *simplified_adjust_tool_bar_;
  juce::Component& hidden = full ? static_cast<juce::Component&>(*simplified_adjust_tool_bar_) : *adjust_tool_bar_;
  const int barWidth = full ? std::min(tabs * 100, gap) : std::min(gap, kSimplifiedBarWidth);
  hidden.setVisible(false);
  hidden.setBounds({});
  shown.setVisible(true);
  shown.setBounds(leftEdge + (gap - barWidth) / 2, top + (rowHeight - kToolBarHeight) / 2, barWidth, kToolBarHeight);

  const std::pair<juce::Button*, juce::Component*> sides[] = {
      {&global_parameter_button_, global_parameter_panel_.get()},
      {&lyric_button_, lyric_editor_.get()},
      {&property_button_, property_panel_.get()},
  };
  const int count = static_cast<int>(
      std::count_if(std::begin(sides), std::end(sides), [](const auto& side) { return side.first->getToggleState(); }));
  int sideWidth = 0;
  if (count > 0) {
    sideWidth = std::min(width - left, kSideColumnWidth);
    const int available = height - bottom;
    int y = bottom;
    for (const auto& [button, panel] : sides) {
      if (!button->getToggleState()) {
        panel->setVisible(false);
        continue;
      }
      const int h = std::min(available / count, height - y);
      panel->setBounds(width - sideWidth, y, sideWidth, h);
      panel->setVisible(true);
      y += h;
    }
  } else {
    for (const auto& side : sides) side.second->setVisible(false);
  }
  main_panel_->setBounds(left, bottom, width - left - sideWidth, height - bottom);
}

void SingerPanelController::UpdateLookAndFeels() {
  UpdateTooltips(lyric_button_, "Batch lyric entry", kLyricCommand);
  UpdateTooltips(global_parameter_button_, "Global Parameter", kGlobalParameterCommand);
  UpdateTooltips(property_button_, "Property", kPropertyCommand);
  UpdateTooltips(tempo_button_, "Tempo", kTempoCommand);
  UpdateTooltips(beat_button_, "Time Signature", kBeatCommand);
  UpdateTooltips(key_button_, "Key Signature", kKeyCommand);
  UpdateTooltips(dynamics_button_, "Dynamics", kDynamicsCommand);
  need_auto_scroll_ = Config::GetInstance().GetNeedingAutoScroll();
}

void SingerPanelController::UpdateTooltips(juce::Button& button, juce::String name, int commandId) {
  const juce::String text = (button.getToggleState() ? "Hide " : "Show ") + name;
  button.setTooltip(CommandTooltip(command_manager_, text, commandId));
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
  if (!mark.isValid() || voice_tempo_min_ == voice_tempo_max_) return;
  // The default rounding mode rounds halves to even.
  const double tempo = std::nearbyint(static_cast<double>(mark[ATTRIBUTE_TEMPO]));
  if (tempo >= voice_tempo_min_ && tempo <= voice_tempo_max_) return;
  const juce::String text =
      juce::translate(
          "The tempo changed is outside the recommended tempo range for the currently selected voice library. "
          "(XXX - YYY BPM)")
          .replace("XXX", juce::String(voice_tempo_min_))
          .replace("YYY", juce::String(voice_tempo_max_));
  SendStatusMessage(StatusBar::MESSAGE_WARNING, text);
}

void SingerPanelController::ApplyBatchLyrics(const juce::StringArray& lyrics) {
  if (lyrics.isEmpty()) return;
  int first = 0;
  const std::unique_ptr<SelectedNoteLabel>& selection = main_panel_->note_editor_.selected_notes_;
  if (selection != nullptr && !selection->indices_.empty())
    first = static_cast<int>(*std::min_element(selection->indices_.begin(), selection->indices_.end()));

  const NoteTrack& notes = singer_.GetScore().note_track_;
  const int count = notes.events_.getNumChildren();
  std::vector<int> indices;
  std::vector<juce::ValueTree> changed;
  for (int i = 0; i < lyrics.size() && first + i < count; ++i) {
    juce::ValueTree note = notes.CreateCopyOfEvent(first + i);
    note.setProperty(ATTRIBUTE_LYRIC, SingerUtilities::ReplaceLyric(note[ATTRIBUTE_LYRIC].toString(), lyrics[i]),
                     nullptr);
    if (note[ATTRIBUTE_DOREMI].isBool()) note.removeProperty(ATTRIBUTE_DOREMI, nullptr);
    note.removeProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, nullptr);
    indices.push_back(first + i);
    changed.push_back(note);
  }
  singer_.ChangeNotes(indices, changed);
  main_panel_->note_editor_.notes_to_reselect_ = changed;
}

void SingerPanelController::ApplyVoice(const juce::ValueTree& voice) {
  const VoiceDisplay::Shown shown = VoiceDisplay::ShowOnMainPanel(*main_panel_, voice, speakers_);
  voice_tempo_min_ = shown.lower_bpm;
  voice_tempo_max_ = shown.upper_bpm;
  voice_special_symbols_ = shown.special_symbols;
}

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
