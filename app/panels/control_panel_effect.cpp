// The effect's part of the tool bar: the excitation switch and the rules for which controls can be used.

#include "app/panels/control_panel.h"

#include "app/panels/panel_controller.h"

namespace cantorel {

// The switch takes the singer's current mode without notification and before the bar listens to
// it, so building the bar never counts as a click.
void ControlPanel::BuildExcitationButton() {
  excitation_button_ = std::make_unique<ExcitationButton>("Excitation");
  excitation_button_->setClickingTogglesState(true);
  excitation_button_->setToggleState(singer_.excitation_mode_, juce::dontSendNotification);
  excitation_button_->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
  excitation_button_->addListener(this);
  addAndMakeVisible(*excitation_button_);
}

EffectEditingMode::Inputs ControlPanel::EffectModeInputs() {
  EffectEditingMode::Inputs inputs;
  inputs.play_state = PlayState();
  inputs.excitation = singer_.excitation_mode_;
  inputs.tempo_sync_active = tempo_synced_;
  inputs.has_editor_view = has_ara_view_;
  inputs.main_panel = control_panel_status_.main_panel_;
  inputs.shown_sub_panels = EffectEditingMode::ShownSubPanels(control_panel_status_);
  return inputs;
}

// The tempo opens for typing on a double click, never on a single one, and losing the focus keeps
// what was typed.
void ControlPanel::ApplyEffectMode(const EffectEditingMode& mode) {
  tempo_value_.setEditable(false, mode.tempo_text_editable, false);
  freeze_button_.setEnabled(mode.freeze_enabled);
  if (excitation_button_ != nullptr) excitation_button_->setEnabled(mode.excitation_enabled);
  tuning_value_.setEnabled(mode.tuning_enabled);
  play_controls_->setEnabled(mode.play_controls_enabled);
  command_manager_.commandStatusChanged();
}

void ControlPanel::UpdateExcitationLook(juce::Colour icon) {
  // setImages copies the drawable, so the icon may die with this statement; when there is none,
  // the button keeps its previous image.
  if (std::unique_ptr<juce::Drawable> image = ExcitationButton::CreateIcon(icon))
    excitation_button_->setImages(image.get());
  excitation_button_->setTooltip(juce::translate("Audio input") + ": ON/OFF");
}

// The click has already toggled the button, so its state is the wanted mode. Switching off needs
// no question. On a frozen track the singer's mode stays as it is until the unlock question is
// answered with Yes.
void ControlPanel::ExcitationClicked() {
  if (!excitation_button_->getToggleState()) {
    singer_.SetExcitationMode(false);
    return;
  }
  if (!freeze_button_.getToggleState()) {
    singer_.SetExcitationMode(true);
    return;
  }
  // A frozen track plays its file and ignores the host's audio: it has to be unlocked first.
  UnlockThen(*excitation_button_, [this] { singer_.SetExcitationMode(true); });
}

}  // namespace cantorel
