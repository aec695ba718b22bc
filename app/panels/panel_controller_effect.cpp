// The effect editor's part of the panel controller: excitation mode and the transport decide what can be used.

#include "app/editor/editor_command_actions.h"
#include "app/lanes/adjust_tool_bar.h"
#include "app/lanes/global_parameter_panel.h"
#include "app/panels/control_panel.h"
#include "app/panels/effect_editing_mode.h"
#include "app/panels/panel_controller.h"

// Works out afresh which controls the effect editor may offer and applies the result to all of
// them in one pass. EffectEditingMode::Derive turns the control panel's inputs into one mode
// value, from which ChangePluginMode sets the control panel, voice picker, tabs, global rows and
// main panel. A changed play state takes the same path through handleCommandMessage, and the bool
// passed here is ignored because the mode is derived anew. IsRestricted and IsUsableWhenRestricted
// answer the matching question for single commands.
void PanelController::ExcitationChanged(bool) { ChangePluginMode(); }

void PanelController::ChangePluginMode() {
  const EffectEditingMode mode = EffectEditingMode::Derive(control_panel_->EffectModeInputs());
  control_panel_->ApplyEffectMode(mode);
  speaker_selection_box_->setEnabled(mode.voice_picker_enabled);
  for (const int panel : mode.released_sub_panels) control_panel_status_.ReleaseFromSubPanel(panel);
  if (mode.main_panel_to_score) control_panel_status_.SetAsMainPanel(SCORE_PANEL);
  mode.ApplyToAdjustTabs(*adjust_tool_bar_);

  // The panel as a whole is enabled first and the mode then sets the single rows, so the rows' own
  // settings have the last word.
  EditorCommandActions::SetGlobalParametersEnabled(*global_parameter_panel_, true);
  if (GlobalParameterPanel::Content* content = global_parameter_panel_->GetContent()) {
    // One index picks the flag, the slider and the label, so the mode's flags must follow the
    // order of the panel's rows.
    for (int row = 0; row < static_cast<int>(mode.global_rows_enabled.size()); ++row) {
      const bool enabled = mode.global_rows_enabled[static_cast<size_t>(row)];
      content->GetSlider(row).setEnabled(enabled);
      content->GetLabel(row).setEnabled(enabled);
    }
  }
  // The effect never records: the song is always editable.
  main_panel_->ChangePluginMode(true);
}

bool PanelController::IsRestricted() const { return effect_ && singer_.excitation_mode_; }

bool PanelController::IsUsableWhenRestricted(juce::CommandID id) {
  for (const AdjustToolBar::AdjustToolParts& part : adjust_tool_parts_list)
    if (part.command_id == id) return part.usable_when_restricted;
  // A command without an entry in the tool list counts as usable, so a new adjust tool needs its
  // entry there to be restricted.
  return true;
}

void PanelController::AddStateInformation(juce::ValueTree& tree) {
  if (!tree.isValid()) return;
  WriteEditorViewState(tree, ViewParts());
}
