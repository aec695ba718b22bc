/*
 * Displays values read from the singer at the current play position and passes the user's edits
 * back. Tempo and time signature work through a tick that the tempo track derives from that
 * position, and nothing happens to them while the position is unknown. Displayed text is set
 * without notification, so only typing by the user reaches ApplyTypedTempo(). resized() stacks the
 * blocks downwards in a full or a compact form, and paint() applies the same IsFullForm() test so
 * that its box follows the layout.
 */
#include "standalone/arrangement/singer_control_panel.h"

#include <algorithm>
#include <cmath>

#include "app/editor_foundation/zelbrook_styles.h"
#include "app/symbols/tool_bar_info_values.h"
#include "standalone/arrangement/singer_panel_controller.h"

namespace {

constexpr int kValueBoxColourId = 16;
constexpr int kSideInset = 4;
constexpr int kFullBlock = 46;
constexpr int kCompactBlock = 33;
constexpr int kCompactQuantizeBlock = 35;
constexpr int kMargin = 5;
// Within a full block the title covers 2 to 13 and the value starts right there at kValueTop, so
// these offsets change together.
constexpr int kTitleTop = 2;
constexpr int kTitleHeight = 11;
constexpr int kValueTop = 13;
constexpr int kValueHeight = 30;
// Each box height is three value blocks, 3 * 46 = 138 and 3 * 33 = 99; a changed block height must
// be carried over here.
constexpr int kFullBoxHeight = 138;
constexpr int kCompactBoxHeight = 99;
constexpr int kChangeTuningPitchCommand = 55;
constexpr double kConcertPitch = 440.0;

void SetUpLabel(juce::Component& parent, juce::Label& label, const juce::String& name, const juce::String& text,
                float height, juce::Justification justification) {
  label.setName(name);
  label.setText(text, juce::dontSendNotification);
  label.setFont(juce::Font(ZelbrookStyles::DEFAULT_LABEL_FONT, height, juce::Font::plain));
  label.setJustificationType(justification);
  label.setEditable(false, false, false);
  label.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
  parent.addAndMakeVisible(label);
}

}  // namespace

SingerControlPanel::SingerControlPanel(Singer& singer, PluginStatus& pluginStatus, ControlPanelStatus& controlStatus,
                                       juce::ApplicationCommandManager& commandManager,
                                       SingerPanelController& controller)
    : singer_(singer),
      plugin_status_(pluginStatus),
      control_panel_status_(controlStatus),
      command_manager_(commandManager),
      controller_(controller),
      quantize_combo_box_(controlStatus),
      edit_tool_bar_(commandManager) {
  quantize_combo_box_.setName("QuantizeComboBox");
  addAndMakeVisible(quantize_combo_box_);

  const juce::Justification titleJustification = juce::Justification::centredTop;
  SetUpLabel(*this, tempo_label_, "tempo label", "TEMPO", 11.0f, titleJustification);
  SetUpLabel(*this, beat_label_, "beat label", "BEAT", 11.0f, titleJustification);
  SetUpLabel(*this, tuning_label_, "tuning label", "TUNING", 11.0f, titleJustification);
  SetUpLabel(*this, quantization_label_, "quantization label", "QUANTIZE", 11.0f, titleJustification);
  for (juce::Label* title : {&tempo_label_, &beat_label_, &tuning_label_, &quantization_label_})
    ZelbrookStyles::FitCaptionToItsBox(*title);
  SetUpLabel(*this, tempo_text_, "tempo text", {}, 18.0f, juce::Justification::centred);
  SetUpLabel(*this, beat_text_, "beat text", {}, 18.0f, juce::Justification::centred);
  SetUpLabel(*this, tuning_text_, "tuning text", {}, 18.0f, juce::Justification::centred);

  // Must follow SetUpLabel(), which makes every label read-only.
  SetTempoEditable(PlayState() == PluginStatus::STOPPED);
  tempo_text_.onTextChange = [this] { ApplyTypedTempo(); };
  // Double-clicks land on the labels, not on the panel; listening to them brings the events to
  // mouseDoubleClick().
  beat_text_.addMouseListener(this, false);
  tuning_text_.addMouseListener(this, false);

  addAndMakeVisible(edit_tool_bar_);

  UpdateInfoPanelStatus();
  singer_.GetUndoManager().addChangeListener(this);
  UpdateTuningValue();
}

SingerControlPanel::~SingerControlPanel() {
  singer_.GetUndoManager().removeChangeListener(this);
  beat_text_.removeMouseListener(this);
  tuning_text_.removeMouseListener(this);
}

// Leaves `seconds` untouched when it returns false, so callers must leave before using it.
bool SingerControlPanel::PlayPosition(double& seconds) const {
  const std::optional<double> position = plugin_status_.GetPositionSeconds();
  if (!position.has_value()) return false;
  seconds = *position;
  return true;
}

int SingerControlPanel::PlayState() const { return static_cast<int>(plugin_status_.GetTransportState()); }

// The arguments are single click, double click and whether losing focus discards the text; with
// the last one false, clicking elsewhere commits the typed tempo.
void SingerControlPanel::SetTempoEditable(bool editable) { tempo_text_.setEditable(false, editable, false); }

void SingerControlPanel::UpdateInfoPanelStatus() {
  double seconds = 0.0;
  if (!PlayPosition(seconds)) return;
  const Score& score = singer_.GetScore();
  const int tick = score.tempo_track_->SecondsToTicks(seconds);
  tempo_text_.setText(ToolBarInfoValues::TempoText(score, tick), juce::dontSendNotification);
  beat_text_.setText(ToolBarInfoValues::TimeSignatureText(score, tick), juce::dontSendNotification);
}

void SingerControlPanel::UpdateTuningValue() {
  // The shift is a natural logarithm of a frequency ratio: 0 gives 440.0 Hz, and about 0.004535
  // gives 442.0 Hz.
  const double frequency = kConcertPitch * std::exp(singer_.GetVocoderLogF0Shift());
  const double rounded = std::round(frequency * 10.0) / 10.0;
  tuning_text_.setText(juce::String(rounded, 1) + " Hz", juce::dontSendNotification);
}

void SingerControlPanel::UpdateEditToolStatus(std::size_t tool) {
  edit_tool_bar_.UpdateEditToolStatus(static_cast<int>(tool));
}

void SingerControlPanel::ApplyTypedTempo() {
  double seconds = 0.0;
  if (!PlayPosition(seconds)) return;
  // The tick comes from the play position at the moment the edit is committed, not when typing
  // began. An invalid mark means there is no change to report, so the callback is skipped.
  const juce::ValueTree mark = ToolBarInfoValues::ApplyTypedTempo(
      singer_, singer_.GetScore().tempo_track_->SecondsToTicks(seconds), tempo_text_.getText());
  if (mark.isValid() && tempo_edit_callback_) tempo_edit_callback_(mark);
}

void SingerControlPanel::changeListenerCallback(juce::ChangeBroadcaster* source) {
  if (source == &singer_.GetScore())
    UpdateInfoPanelStatus();
  else if (source == &singer_.GetUndoManager())
    UpdateTuningValue();
}

void SingerControlPanel::QuantizationChanged(const SingerConstants::QuantizationInfo&) {
  repaint();
  controller_.UpdatePluginState();
}

void SingerControlPanel::mouseDoubleClick(const juce::MouseEvent& event) {
  if (event.eventComponent == &beat_text_) {
    double seconds = 0.0;
    // The time signature can be changed only while playback is stopped; the tuning command below
    // has no such condition.
    if (!PlayPosition(seconds) || PlayState() != PluginStatus::STOPPED) return;
    ToolBarInfoValues::ShowTimeSignatureChooser(singer_, singer_.GetScore().tempo_track_->SecondsToTicks(seconds),
                                                beat_text_);
  } else if (event.eventComponent == &tuning_text_) {
    // `true` invokes the command asynchronously, so this mouse handler returns before the command
    // runs.
    command_manager_.invokeDirectly(kChangeTuningPitchCommand, true);
  }
}

// At width 150 the full form starts at height 275 and the margin at 236. Heights from 236 to 274
// therefore give a compact panel with margins, and a full panel has them too.
bool SingerControlPanel::IsFullForm(int width, int height) { return height >= (2 * width) / 3 + 175; }

bool SingerControlPanel::HasMargin(int width, int height) { return height >= (2 * width) / 3 + 136; }

void SingerControlPanel::paint(juce::Graphics& g) {
  g.setColour(findColour(kValueBoxColourId));
  const int boxHeight = IsFullForm(getWidth(), getHeight()) ? kFullBoxHeight : kCompactBoxHeight;
  g.fillRect(kSideInset, 0, getWidth() - 2 * kSideInset, boxHeight);
}

void SingerControlPanel::resized() {
  const int width = getWidth();
  const int height = getHeight();
  const bool full = IsFullForm(width, height);
  const bool margin = HasMargin(width, height);
  const int childWidth = std::max(width - 2 * kSideInset, 0);
  int y = 0;
  // A block of up to `size` pixels below y, clamped to what is left.
  const auto take = [&y, height](int size) {
    const int taken = std::min(std::max(height - y, 0), size);
    const int top = y;
    y += taken;
    return std::pair<int, int>(top, taken);
  };
  // A child placed at `top` inside a block ending at `end`, at most `size` high.
  const auto place = [childWidth, height](juce::Component& child, int top, int end, int size) {
    // The child shrinks to whatever its block and the panel still offer, and never gets a negative
    // height.
    child.setBounds(kSideInset, top, childWidth, std::max(0, std::min({size, end - top, height - top})));
  };

  if (margin) take(kMargin);
  const std::pair<juce::Label*, juce::Label*> blocks[] = {
      {&tempo_label_, &tempo_text_}, {&beat_label_, &beat_text_}, {&tuning_label_, &tuning_text_}};
  for (const auto& [title, value] : blocks) {
    const auto [top, size] = take(full ? kFullBlock : kCompactBlock);
    title->setVisible(full);
    if (full) place(*title, top + kTitleTop, top + size, kTitleHeight);
    place(*value, full ? top + kValueTop : top, top + size, kValueHeight);
  }
  const auto [top, size] = take(full ? kFullBlock : kCompactQuantizeBlock);
  quantization_label_.setVisible(full);
  if (full) place(quantization_label_, top + kTitleTop, top + size, kTitleHeight);
  // In full form the chooser starts at 2 + 11 + 3 = 16, which leaves exactly its 30 pixels of the
  // 46 in the block.
  place(quantize_combo_box_, full ? top + kTitleTop + kTitleHeight + 3 : top + 3, top + size, kValueHeight);
  if (margin) take(kMargin);
  // The tool bar gets all remaining height. For 150 by 300, the margins and four full blocks end
  // at 5 + 4 * 46 + 5 = 194, leaving 106 pixels.
  place(edit_tool_bar_, y, height, height - y);
}
