// The small callbacks the panel controller gives its children: the panel buttons' clicks, the tool bar's
// tempo-range warning and the batch lyric entry.

#include "app/editor/editor_command_actions.h"
#include "app/panels/panel_controller.h"

PanelButtons::Buttons PanelController::PanelButtonSet() {
  return {lyric_button_, global_parameter_button_, property_button_, tempo_button_,
          beat_button_,  key_button_,              dynamics_button_};
}

void PanelController::InstallPanelButtonCallbacks() {
  PanelButtons::InstallClickHandlers(
      PanelButtonSet(), *main_panel_, command_manager_, [this] { UpdateLayout(); },
      // The shown lanes are saved with the plug-in state.
      [this] { UpdatePluginState(); });
}

void PanelController::WarnOfTempoOutsideRange(const juce::ValueTree& tempoMark) {
  const juce::String text = EditorCommandActions::TempoOutsideRangeWarning(tempoMark, recommended_tempo_range_);
  if (text.isNotEmpty()) SendMessageToStatusBar(StatusBar::MESSAGE_WARNING, text);
}

void PanelController::ApplyBatchLyrics(const juce::StringArray& lyrics) {
  EditorCommandActions::ApplyBatchLyrics(singer_, main_panel_->note_editor_, lyrics);
}
