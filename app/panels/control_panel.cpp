/*
 * Drives the vertical control bar of a singer: read-outs, play controls, quantize chooser, edit
 * tools and the freeze and transfer switches. ChangePluginMode turns the transport state into what
 * may be clicked, the Update methods refill labels and colours, and resized hands out the height
 * from both ends. Clicks arrive in buttonClicked and lead to methods acting on the singer, the
 * plugin status and the owning controller. Questions and menus are answered later, in callbacks
 * that first check through self_ that the bar still exists. With effect_ set there is no transfer
 * pair, and the mode is applied by ApplyEffectMode instead.
 */
#include "app/panels/control_panel.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/editor_foundation/zelbrook_styles.h"
#include "app/lanes/svg_data.h"
#include "app/lanes/tuning_pitch_content.h"
#include "app/services/config.h"
#include "app/symbols/tool_bar_info_values.h"
#include "app/panels/panel_controller.h"
#include "app/panels/progress_component.h"

namespace cantorel {

namespace {

constexpr int kInset = 4;
constexpr int kTallRow = 46;
constexpr int kShortRow = 30;
constexpr int kGap = 5;
// A labelled read-out uses 2 + 11 + 30 = 43 of these 46 pixels; the quantize section adds the
// chooser's gap of 3 and fills them exactly.
constexpr int kLabelledSection = 46;
constexpr int kCompactSection = 33;
constexpr int kCompactQuantizeSection = 35;
constexpr int kCaptionTop = 2;
constexpr int kCaptionHeight = 11;
constexpr int kValueHeight = 30;
constexpr int kChooserGap = 3;
constexpr int kTransferRow = 30;
constexpr int kRecordSettingsWidth = 20;
constexpr const char* kFreezeTitle = "Freezing now...";
constexpr const char* kQuestionTitle = "Arvelle Song Editor";
constexpr const char* kEffectQuestionTitle = "Arvelle Song Editor(Effect)";

// Labels start read-only. Of the labels set up here, ChangePluginMode later opens only
// tempo_value_ for typing.
void SetUpLabel(juce::Component& parent, juce::Label& label, const juce::String& name, const juce::String& text,
                float height, juce::Justification justification) {
  label.setName(name);
  label.setText(text, juce::dontSendNotification);
  label.setFont(juce::Font(ZelbrookStyles::DEFAULT_LABEL_FONT, height, juce::Font::plain));
  label.setJustificationType(justification);
  label.setEditable(false, false, false);
  label.setWantsKeyboardFocus(false);
  label.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
  parent.addAndMakeVisible(label);
}

// Parses the icon anew on each call, so there is white to replace even after an earlier tint.
// JUCE's setImages copies the drawable, so the local one may go; if none could be created, the
// button keeps its former image.
void SetIcon(juce::DrawableButton& button, const char* svg, juce::Colour colour) {
  if (std::unique_ptr<juce::Drawable> icon = SvgData::CreateDrawable(svg)) {
    icon->replaceColour(juce::Colours::white, colour);
    button.setImages(icon.get());
  }
}

// The three tests on the bar's height that decide how much room each part gets.
struct Density {
  Density(int width, int height) {
    // Both divisions round down, so k is the width or one less: 61 gives 20 + 40 = 60. A width of
    // 60 makes the bar roomy from 335, labelled from 390 and tall from 422. The limits rise in
    // that order, so a tall bar is also labelled and roomy.
    const int k = width / 3 + (2 * width) / 3;
    tall = height >= k + 362;
    roomy = height >= k + 275;
    labelled = height >= k + 330;
  }
  bool tall;
  bool roomy;
  bool labelled;
};

}  // namespace

ControlPanel::ControlPanel(dwara::ARAEditorView* view, Singer& singer, PluginStatus& pluginStatus,
                           ControlPanelStatus& controlStatus, juce::ApplicationCommandManager& commandManager,
                           PanelController& owner, bool effect)
    : singer_(singer),
      plugin_status_(pluginStatus),
      control_panel_status_(controlStatus),
      command_manager_(commandManager),
      owner_(owner),
      quantize_combo_box_(controlStatus),
      edit_tool_bar_(commandManager),
      has_ara_view_(view != nullptr),
      effect_(effect) {
  for (auto [button, command] : {std::pair{&undo_button_, UNDO_COMMAND}, std::pair{&redo_button_, REDO_COMMAND}}) {
    // These two have no listener here: a click runs the command. The `true` lets JUCE make the
    // tooltip from the command, which is why UpdateLookAndFeels sets none for them.
    button->setCommandToTrigger(&command_manager_, command, true);
    button->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    button->setWantsKeyboardFocus(false);
    addAndMakeVisible(*button);
  }

  if (effect_) {
    BuildExcitationButton();
  } else if (plugin_status_.is_plugin_) {
    transfer_button_ = std::make_unique<TransferButton>("tranfser button");
    transfer_button_->setButtonText("Transfer");
    transfer_button_->addListener(this);
    transfer_button_->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    transfer_button_->setClickingTogglesState(true);
    transfer_button_->setToggleState(false, juce::dontSendNotification);
    addAndMakeVisible(*transfer_button_);
    record_settings_button_ = std::make_unique<RecordSettingsButton>("record settings button");
    record_settings_button_->addListener(this);
    record_settings_button_->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    addAndMakeVisible(*record_settings_button_);
    // Has to follow the creation of both buttons, as it returns at once when either is missing.
    MainOrSubPanelChanged(control_panel_status_);
  }

  quantize_combo_box_.setName("QuantizeComboBox");
  addAndMakeVisible(quantize_combo_box_);

  const juce::Justification captionPlace = juce::Justification::centredTop;
  SetUpLabel(*this, time_caption_, "time caption", "SECONDS", 11.0f, captionPlace);
  SetUpLabel(*this, tempo_caption_, "tempo caption", "TEMPO", 11.0f, captionPlace);
  SetUpLabel(*this, beat_caption_, "beat caption", "BEAT", 11.0f, captionPlace);
  SetUpLabel(*this, tuning_caption_, "tuning caption", "TUNING", 11.0f, captionPlace);
  SetUpLabel(*this, quantize_caption_, "quantize caption", "QUANTIZE", 11.0f, captionPlace);
  for (juce::Label* caption : {&time_caption_, &tempo_caption_, &beat_caption_, &tuning_caption_, &quantize_caption_})
    ZelbrookStyles::FitCaptionToItsBox(*caption);
  SetUpLabel(*this, time_value_, "time value", {}, 18.0f, juce::Justification::centred);
  SetUpLabel(*this, tempo_value_, "tempo value", {}, 18.0f, juce::Justification::centred);
  SetUpLabel(*this, beat_value_, "beat value", {}, 18.0f, juce::Justification::centred);
  SetUpLabel(*this, tuning_value_, "tuning value", {}, 18.0f, juce::Justification::centred);
  // Fires for typed text only, because the read-outs are refilled with dontSendNotification. A
  // notifying refill would write the displayed tempo back into the score.
  tempo_value_.onTextChange = [this] { ApplyTypedTempo(); };
  // The label would keep its double-clicks to itself; as a listener the bar gets them in
  // mouseDoubleClick.
  beat_value_.addMouseListener(this, false);
  tuning_value_.addMouseListener(this, false);

  play_controls_ = std::make_unique<PlayControlPanel>(view, plugin_status_, command_manager_);
  addAndMakeVisible(*play_controls_);
  addAndMakeVisible(edit_tool_bar_);

  freeze_button_.addListener(this);
  freeze_button_.setClickingTogglesState(true);
  freeze_button_.setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
  addAndMakeVisible(freeze_button_);

  // Uses play_controls_ outside the effect, so it must come after the children are made.
  ChangePluginMode();
  UpdateInfoPanelStatus();
  UpdateLookAndFeels();
  singer_.GetUndoManager().addChangeListener(this);
  UpdateTuningValue();
}

ControlPanel::~ControlPanel() {
  // The undo manager belongs to the singer and would otherwise go on calling a destroyed bar.
  singer_.GetUndoManager().removeChangeListener(this);
  undo_button_.setCommandToTrigger(nullptr, 0, false);
  redo_button_.setCommandToTrigger(nullptr, 0, false);
  freeze_button_.removeListener(this);
  if (transfer_button_ != nullptr) transfer_button_->removeListener(this);
  if (record_settings_button_ != nullptr) record_settings_button_->removeListener(this);
  if (excitation_button_ != nullptr) excitation_button_->removeListener(this);
  beat_value_.removeMouseListener(this);
  tuning_value_.removeMouseListener(this);
}

int ControlPanel::PlayState() const { return static_cast<int>(plugin_status_.GetTransportState()); }

void ControlPanel::SetTempoSynced(bool synced) {
  tempo_synced_ = synced;
  // Whether the tempo can be typed depends on this flag, so the mode is applied again at once.
  ChangePluginMode();
}

// Reads the transport state once and applies it to the controls; it has to run again after a
// change of that state. The effect leaves early, so nothing below applies to it.
void ControlPanel::ChangePluginMode() {
  if (effect_) {
    ApplyEffectMode(EffectEditingMode::Derive(EffectModeInputs()));
    return;
  }
  const int state = PlayState();
  // The second argument allows editing by double-click, here only while stopped and not synced.
  // The last one keeps typed text when the label loses focus instead of discarding it.
  tempo_value_.setEditable(false, !tempo_synced_ && state == PluginStatus::STOPPED, false);
  freeze_button_.setEnabled(state == PluginStatus::STOPPED);
  // The switch follows the actual recording state, whatever the last click made of it. Without
  // notification this does not count as a click and starts no transfer.
  if (transfer_button_ != nullptr)
    transfer_button_->setToggleState(state == PluginStatus::HOST_RECORDING, juce::dontSendNotification);
  if (record_settings_button_ != nullptr) record_settings_button_->setEnabled(state != PluginStatus::HOST_RECORDING);
  // With an ARA view the play controls stay enabled in every state; otherwise only while stopped
  // or while the editor itself plays.
  play_controls_->setEnabled(has_ara_view_ || state == PluginStatus::STOPPED || state == PluginStatus::EDITOR_PLAYING);
  // Makes the command targets report again which commands are active, which also updates the undo
  // and redo buttons.
  command_manager_.commandStatusChanged();
}

// 75.25 seconds split into 1 minute, 15 whole seconds and a rest of 0.25, shown as 001:15.250. The
// milliseconds are cut, not rounded: 59.9996 shows 000:59.999, where rounding would give a
// four-digit 1000.
juce::String ControlPanel::FormatPosition(double seconds) {
  const double minutes = std::floor(seconds / 60.0);
  const double rest = seconds - 60.0 * minutes;
  const double whole = std::floor(rest);
  return juce::String::formatted("%03d:%02d.%03d", static_cast<int>(minutes), static_cast<int>(whole),
                                 static_cast<int>((rest - whole) * 1000.0));
}

void ControlPanel::UpdateInfoPanelStatus() {
  const std::optional<double> seconds = plugin_status_.GetPositionSeconds();
  // With no known position the labels keep their last text.
  if (!seconds.has_value()) return;
  const Score& score = singer_.GetScore();
  const int tick = score.tempo_track_->SecondsToTicks(*seconds);
  time_value_.setText(FormatPosition(*seconds), juce::dontSendNotification);
  tempo_value_.setText(ToolBarInfoValues::TempoText(score, tick), juce::dontSendNotification);
  beat_value_.setText(ToolBarInfoValues::TimeSignatureText(score, tick), juce::dontSendNotification);
}

void ControlPanel::UpdateTuningValue() {
  tuning_value_.setText(juce::String(TuningPitchContent::PitchOfShift(singer_.GetVocoderLogF0Shift()), 1) + " Hz",
                        juce::dontSendNotification);
}

void ControlPanel::UpdateEditToolStatus(std::size_t tool) { edit_tool_bar_.UpdateEditToolStatus(static_cast<int>(tool)); }

// Renews what was copied into the children: tinted icons, fill colour and translated tooltips. It
// runs at the end of the constructor and after each look and feel change.
void ControlPanel::UpdateLookAndFeels() {
  const juce::Colour icon = getLookAndFeel().findColour(ICON_COLOUR_ID);
  SetIcon(undo_button_, SvgData::undo_button_svg, icon);
  SetIcon(redo_button_, SvgData::redo_button_svg, icon);
  SetIcon(freeze_button_, SvgData::freeze_button_svg, icon);
  if (record_settings_button_ != nullptr) SetIcon(*record_settings_button_, SvgData::gear_svg, icon);
  if (excitation_button_ != nullptr) UpdateExcitationLook(icon);
  const juce::Colour fill = getLookAndFeel().findColour(BUTTON_COLOUR_ID);
  for (juce::Button* button : {static_cast<juce::Button*>(&undo_button_), static_cast<juce::Button*>(&redo_button_),
                               static_cast<juce::Button*>(transfer_button_.get()),
                               static_cast<juce::Button*>(record_settings_button_.get()),
                               static_cast<juce::Button*>(&freeze_button_)}) {
    if (button != nullptr) button->setColour(juce::TextButton::buttonColourId, fill);
  }
  if (transfer_button_ != nullptr)
    transfer_button_->setTooltip(juce::translate("Transfer MIDI") + "\n" +
                                 juce::translate("The MIDI of the section to be played is sent to the plugin."));
  if (record_settings_button_ != nullptr) record_settings_button_->setTooltip(juce::translate("Transfer Settings"));
  freeze_button_.setTooltip(juce::translate("Freeze track") + "\n" +
                            juce::translate("By fixing the process, CPU usage can be reduced."));
}

// The typed tempo goes to the position held when the edit is committed. With no position nothing
// is changed.
void ControlPanel::ApplyTypedTempo() {
  const std::optional<double> seconds = plugin_status_.GetPositionSeconds();
  if (!seconds.has_value()) return;
  const juce::ValueTree mark = ToolBarInfoValues::ApplyTypedTempo(
      singer_, singer_.GetScore().tempo_track_->SecondsToTicks(*seconds), tempo_value_.getText());
  // Without a tempo mark in force the typed text is dropped.
  if (mark.isValid() && tempo_changed_callback_) tempo_changed_callback_(mark);
}

// A change message says only who sent it, so the values are read afresh. Listening to the undo
// manager lets an undone tuning change show up in the label.
void ControlPanel::changeListenerCallback(juce::ChangeBroadcaster* source) {
  if (source == &singer_.GetScore())
    UpdateInfoPanelStatus();
  else if (source == &singer_.GetUndoManager())
    UpdateTuningValue();
}

void ControlPanel::QuantizationChanged(const SingerConstants::QuantizationInfo&) {
  repaint();
  owner_.UpdatePluginState();
}

void ControlPanel::MainOrSubPanelChanged(const ControlPanelStatus& status) {
  if (transfer_button_ == nullptr || record_settings_button_ == nullptr) return;
  // Transfer is offered only while the score panel is the main panel.
  const bool score = status.main_panel_ == PanelController::SCORE_PANEL;
  transfer_button_->setEnabled(score);
  record_settings_button_->setEnabled(score);
}

void ControlPanel::mouseDoubleClick(const juce::MouseEvent& event) {
  const int state = PlayState();
  // The effect never records, so it never refuses for it.
  if (state == PluginStatus::HOST_RECORDING && !effect_) return;
  if (event.eventComponent == &beat_value_) {
    const std::optional<double> seconds = plugin_status_.GetPositionSeconds();
    // The time signature can be changed only while stopped; the tuning branch below has no such
    // condition.
    if (!seconds.has_value() || state != PluginStatus::STOPPED) return;
    show_time_signature_chooser_(singer_, singer_.GetScore().tempo_track_->SecondsToTicks(*seconds), beat_value_);
  } else if (event.eventComponent == &tuning_value_) {
    // While the host's audio drives the voice the tuning pitch has no effect.
    if (effect_ && singer_.excitation_mode_) return;
    // `true` runs the command asynchronously, after this mouse callback has returned.
    command_manager_.invokeDirectly(CHANGE_TUNING_PITCH_COMMAND, true);
  }
}

void ControlPanel::lookAndFeelChanged() { UpdateLookAndFeels(); }

void ControlPanel::paint(juce::Graphics& g) {
  const Density density(getWidth(), getHeight());
  // Repeats the offset that resized reaches after the undo row: 51 when tall, 35 when roomy, 30
  // otherwise. Change both together, or the box no longer lies behind the read-outs.
  const int top = density.tall ? kTallRow + kGap : density.roomy ? kShortRow + kGap : kShortRow;
  g.setColour(findColour(INFO_BOX_COLOUR_ID));
  g.fillRect(kInset, top, getWidth() - 2 * kInset, 4 * (density.labelled ? kLabelledSection : kCompactSection));
}

// The order of the strips is their priority: the top parts come first, then transfer and freeze
// from the bottom, and the tool bar gets what is left. At 60 by 440 the top parts end at 308 and
// the bottom ones begin at 354, leaving 46 pixels. In a bar that is too low, later strips shrink
// to nothing instead of overlapping.
void ControlPanel::resized() {
  const int width = getWidth();
  const int height = getHeight();
  const Density density(width, height);
  const int inner = std::max(0, width - 2 * kInset);
  int top = 0;
  int bottom = height;
  // A strip of up to `size` pixels from the top (or the bottom) of what remains.
  const auto fromTop = [&](int size) {
    // With top at 290 and bottom at 300, a request for 46 returns {290, 10} and the next one {300,
    // 0}. A call whose result is ignored just leaves a gap.
    const int taken = std::min(size, std::max(0, bottom - top));
    top += taken;
    return std::pair<int, int>(top - taken, taken);
  };
  const auto fromBottom = [&](int size) {
    const int taken = std::min(size, std::max(0, bottom - top));
    bottom -= taken;
    return std::pair<int, int>(bottom, taken);
  };
  // A child at `y` inside a strip ending at `end`, at most `size` high.
  const auto place = [&](juce::Component& child, int x, int y, int w, int end, int size) {
    child.setBounds(x, y, w, std::max(0, std::min(size, end - y)));
  };

  const auto [rowTop, row] = fromTop(density.tall ? kTallRow : kShortRow);
  undo_button_.setBounds(kInset, rowTop, inner / 2, row);
  // Takes the remainder, so an odd width leaves no gap: 53 splits into 26 and 27.
  redo_button_.setBounds(kInset + inner / 2, rowTop, inner - inner / 2, row);
  if (density.roomy) fromTop(kGap);

  const std::pair<juce::Label*, juce::Label*> sections[] = {{&time_caption_, &time_value_},
                                                            {&tempo_caption_, &tempo_value_},
                                                            {&beat_caption_, &beat_value_},
                                                            {&tuning_caption_, &tuning_value_}};
  for (const auto& [caption, value] : sections) {
    const auto [y, size] = fromTop(density.labelled ? kLabelledSection : kCompactSection);
    caption->setVisible(density.labelled);
    int valueTop = y;
    if (density.labelled) {
      place(*caption, kInset, y + kCaptionTop, inner, y + size, kCaptionHeight);
      valueTop = y + kCaptionTop + kCaptionHeight;
    }
    // The min keeps the label inside a clipped strip: in a strip of 5 pixels the start y + 13 is
    // pulled back to y + 5 and the height becomes 0.
    place(*value, kInset, std::min(valueTop, y + size), inner, y + size, kValueHeight);
  }

  fromTop(2);
  // The same width / 3 is the first term of k in Density, so the two belong together.
  const auto [playTop, playSize] = fromTop(width / 3);
  play_controls_->setBounds(kInset, playTop, inner, playSize);

  const auto [quantizeTop, quantizeSize] = fromTop(density.labelled ? kLabelledSection : kCompactQuantizeSection);
  const int quantizeEnd = quantizeTop + quantizeSize;
  quantize_caption_.setVisible(density.labelled);
  int chooserTop = quantizeTop;
  if (density.labelled) {
    place(quantize_caption_, kInset, quantizeTop + kCaptionTop, inner, quantizeEnd, kCaptionHeight);
    chooserTop = quantizeTop + kCaptionTop + kCaptionHeight;
  }
  // Labelled, the chooser starts 2 + 11 + 3 = 16 pixels down and has 30 left; compact, it starts
  // at 3 and has 32, of which it uses 30.
  chooserTop = std::min(chooserTop + kChooserGap, quantizeEnd);
  place(quantize_combo_box_, kInset, chooserTop, inner, quantizeEnd, kValueHeight);
  if (density.roomy) fromTop(kGap);

  // Taken even if none of these buttons exists, so the freeze button sits at the same height in
  // every mode.
  const auto [transferTop, transferSize] = fromBottom(kTransferRow);
  if (excitation_button_ != nullptr) excitation_button_->setBounds(kInset, transferTop, inner, transferSize);
  if (transfer_button_ != nullptr && record_settings_button_ != nullptr) {
    const int settings = std::min(kRecordSettingsWidth, inner);
    record_settings_button_->setBounds(kInset + inner - settings, transferTop, settings, transferSize);
    transfer_button_->setBounds(kInset, transferTop, inner - settings, transferSize);
  }
  if (density.roomy) fromBottom(kGap);
  const auto [freezeTop, freezeSize] = fromBottom(density.tall ? kTallRow : kShortRow);
  // Centres the button on about half the width: an inner width of 52 gives an inset of 13 and a
  // width of 26.
  freeze_button_.setBounds(kInset + inner / 4, freezeTop, std::max(0, inner - 2 * (inner / 4)), freezeSize);
  if (density.roomy) fromBottom(kGap);
  edit_tool_bar_.setBounds(kInset, top, inner, bottom - top);
}

// A toggling button has already switched when this runs, so getToggleState gives the state the
// user asked for.
void ControlPanel::buttonClicked(juce::Button* button) {
  if (button == &freeze_button_) {
    if (freeze_button_.getToggleState())
      FreezeTurnedOn();
    else
      FreezeTurnedOff();
  } else if (excitation_button_ != nullptr && button == excitation_button_.get()) {
    ExcitationClicked();
  } else if (transfer_button_ != nullptr && button == transfer_button_.get()) {
    if (record_settings_button_ == nullptr) return;
    if (transfer_button_->getToggleState())
      TransferTurnedOn();
    else
      TransferTurnedOff();
  } else if (record_settings_button_ != nullptr && button == record_settings_button_.get()) {
    // Remembered from when the menu opens, so that picking the item inverts the tick the user saw,
    // even if the setting changes meanwhile.
    const bool shownQuantize = Config::GetInstance().GetNeedingToQuantize();
    CreateRecordSettingsMenu().showMenuAsync(
        juce::PopupMenu::Options()
            .withTargetComponent(record_settings_button_.get())
            .withParentComponent(findParentComponentOfClass<juce::AudioProcessorEditor>()),
        [self = self_, shownQuantize](int item) {
          if (self != nullptr) self->ApplyRecordSettingsItem(item, shownQuantize);
        });
  }
}

// The click has already put the switch on, so each failing path puts it back without notification.
// The total is the song's length in output samples: 3.5 seconds at 48000 Hz give 168000. A missing
// or non-positive end time leaves it at 0.
void ControlPanel::FreezeTurnedOn() {
  double seconds = 0.0;
  std::size_t total = 0;
  if (singer_.GetEndTime(seconds) && seconds > 0.0)
    total = static_cast<std::size_t>(seconds * singer_.GetOutputSampleRate());
  ProgressComponent& progress = *owner_.progress_panel_;
  progress.Initialize(total, PanelController::CANCEL_FREEZING, kFreezeTitle);
  if (total == 0) {
    // A song without length has nothing to render: the switch does not stay on.
    owner_.SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, juce::translate("Failed to Freeze."));
    freeze_button_.setToggleState(false, juce::dontSendNotification);
    owner_.UpdatePluginState();
    return;
  }
  // A running freeze or WAV export is shown rather than started again.
  if (singer_.GetFreezeState() != 1 && !singer_.IsRenderingToFile()) {
    singer_.StartFreezing();
    // State 1 counts as a running freeze. If StartFreezing does not reach it, no progress is
    // shown.
    if (singer_.GetFreezeState() != 1) {
      owner_.SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, juce::translate("Failed to Freeze."));
      freeze_button_.setToggleState(false, juce::dontSendNotification);
      owner_.UpdatePluginState();
      return;
    }
  }
  // Reached both by a new freeze and by work already running; the owner's timer then follows the
  // progress.
  progress.setAlwaysOnTop(true);
  progress.setVisible(true);
  owner_.repaint();
  owner_.startTimer(PanelController::RENDER_PROGRESS_TIMER, PanelController::PROGRESS_INTERVAL_MS);
  owner_.UpdatePluginState();
}

// The answer comes after this returns. It is passed on only while the bar exists, which is why
// callers may capture a plain `this`. Any answer but yes counts as no.
void ControlPanel::AskToUnlock(std::function<void(bool)> answered) {
  owner_.GetMessageBoxes().AskYesNo(effect_ ? kEffectQuestionTitle : kQuestionTitle, juce::translate("Unlock the track?"), nullptr,
                                    [self = self_, answered = std::move(answered)](int answer) {
                                      if (self != nullptr) answered(answer == MessageBoxes::kYes);
                                    });
}

void ControlPanel::FreezeTurnedOff() {
  AskToUnlock([this](bool yes) {
    if (yes) singer_.Unlock();
    // The click has already put the switch off, so a refusal puts it back on: the track is still
    // frozen. No notification, or the question would be asked again.
    freeze_button_.setToggleState(!yes, juce::dontSendNotification);
    owner_.UpdatePluginState();
  });
}

// Needs record_settings_button_, which buttonClicked has checked on the way here. The settings
// stay disabled until the transfer ends.
void ControlPanel::StartTransfer() {
  record_settings_button_->setEnabled(false);
  owner_.InitializeLoader();
}

void ControlPanel::TransferTurnedOn() {
  // The freeze switch stands for a locked track, which has to be unlocked before notes are taken
  // over.
  if (!freeze_button_.getToggleState()) {
    StartTransfer();
    return;
  }
  UnlockThen(*transfer_button_, [this] { StartTransfer(); });
}

// `asking` is held by reference until the answer comes, so it must be a button the bar owns. On a
// refusal it goes back off and the track stays frozen; `then` runs only after the unlocking.
void ControlPanel::UnlockThen(juce::Button& asking, std::function<void()> then) {
  AskToUnlock([this, &asking, then = std::move(then)](bool yes) {
    if (!yes) {
      asking.setToggleState(false, juce::dontSendNotification);
      return;
    }
    singer_.Unlock();
    freeze_button_.setToggleState(false, juce::dontSendNotification);
    then();
  });
}

// The score is fetched from the loader before recording is ended. ChangePluginMode and
// SetEditingEnabled must follow EndHostRecording, as both depend on the state it leaves behind.
void ControlPanel::TransferTurnedOff() {
  singer_.UpdateScoreFromScoreLoader();
  plugin_status_.EndHostRecording();
  ChangePluginMode();
  owner_.SetEditingEnabled(PlayState() != PluginStatus::HOST_RECORDING);
  record_settings_button_->setEnabled(true);
}

// Built anew for each click, so the ticks and the enabled state are current. During host recording
// the items can be seen but not chosen.
juce::PopupMenu ControlPanel::CreateRecordSettingsMenu() {
  const bool enabled = PlayState() != PluginStatus::HOST_RECORDING;
  juce::PopupMenu menu;
  menu.addItem(RECORD_NOTE_ITEM, juce::translate("Note"), enabled, control_panel_status_.record_note_);
  menu.addItem(RECORD_TEMPO_ITEM, juce::translate("Tempo & Time Signature"), enabled,
               control_panel_status_.record_tempo_);
  menu.addSeparator();
  menu.addSectionHeader(juce::translate("Option"));
  menu.addItem(AUTO_QUANTIZE_ITEM, juce::translate("Auto Quantize"), enabled,
               Config::GetInstance().GetNeedingToQuantize());
  return menu;
}

// The two record flags are inverted from their present value and reported to the owner, while the
// quantize choice goes to Config and is inverted from the value the menu showed.
void ControlPanel::ApplyRecordSettingsItem(int item, bool shownQuantize) {
  switch (item) {
    case RECORD_NOTE_ITEM:
      control_panel_status_.record_note_ = !control_panel_status_.record_note_;
      owner_.UpdatePluginState();
      break;
    case RECORD_TEMPO_ITEM:
      control_panel_status_.record_tempo_ = !control_panel_status_.record_tempo_;
      owner_.UpdatePluginState();
      break;
    case AUTO_QUANTIZE_ITEM: Config::GetInstance().SetNeedingToQuantize(!shownQuantize); break;
    default: break;
  }
}

}  // namespace cantorel
