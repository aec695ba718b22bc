/*
 * Turns a snapshot of transport, excitation and panels into the set of usable controls. Derive
 * reads only that snapshot and the two tool lists, and changes nothing outside its result.
 * ApplyToAdjustTabs matches tabs to decisions by index, so the tab bar has to follow the order of
 * the adjust tool list.
 */
#include "app/panels/effect_editing_mode.h"

#include <algorithm>

#include "app/lanes/adjust_tool_bar.h"
#include "app/lanes/global_parameter_panel.h"
#include "app/wrapper/plugin_status.h"

namespace {

constexpr int kScorePanel = -1;

}  // namespace

EffectEditingMode EffectEditingMode::Derive(const Inputs& in) {
  const bool stopped = in.play_state == PluginStatus::STOPPED;
  // The excitation switch and the voice picker are not decided here and keep their default of
  // true.
  EffectEditingMode mode;
  mode.tempo_text_editable = !in.tempo_sync_active && stopped;
  mode.freeze_enabled = !in.excitation && stopped;
  mode.tuning_enabled = !in.excitation;
  // An editor view keeps the play controls usable in every state; without one, a playing host or
  // excitation alone disables them.
  mode.play_controls_enabled = (in.play_state != PluginStatus::HOST_PLAYING && !in.excitation) || in.has_editor_view;

  for (const AdjustToolBar::AdjustToolParts& part : adjust_tool_parts_list) {
    if (part.usable_when_restricted) {
      // The empty entry holds the tab's place, so later entries keep their index.
      mode.adjust_tabs_enabled.emplace_back();
      continue;
    }
    mode.adjust_tabs_enabled.emplace_back(!in.excitation);
    // Panels the host's audio leaves without meaning are taken off the screen, the main one last.
    if (!in.excitation || in.main_panel == kScorePanel) continue;
    const bool shown = std::find(in.shown_sub_panels.begin(), in.shown_sub_panels.end(), part.panel_id) !=
                       in.shown_sub_panels.end();
    // The main panel is never listed as released. If panels 2 and 3 are both shown and restricted
    // and 2 is the main one, 3 is released and 2 only sets the flag below.
    if (shown && part.panel_id != in.main_panel) mode.released_sub_panels.push_back(part.panel_id);
    if (part.panel_id == in.main_panel) mode.main_panel_to_score = true;
  }
  for (const GlobalParameterPanel::GlobalParameterParts& part : global_parameter_parts_list)
    mode.global_rows_enabled.push_back(!in.excitation || part.usable_when_restricted);
  return mode;
}

void EffectEditingMode::ApplyToAdjustTabs(juce::TabbedButtonBar& tabs) const {
  const int count = std::min(tabs.getNumTabs(), static_cast<int>(adjust_tabs_enabled.size()));
  for (int i = 0; i < count; ++i) {
    const std::optional<bool>& enabled = adjust_tabs_enabled[static_cast<size_t>(i)];
    if (!enabled.has_value()) continue;
    if (juce::TabBarButton* tab = tabs.getTabButton(i)) tab->setEnabled(*enabled);
  }
}

std::vector<int> EffectEditingMode::ShownSubPanels(ControlPanelStatus& status) {
  std::vector<int> shown;
  for (const AdjustToolBar::AdjustToolParts& part : adjust_tool_parts_list) {
    const bool* flag = status.ShownFlag(part.panel_id);
    // A panel for which the status has no flag counts as not shown.
    if (flag != nullptr && *flag) shown.push_back(part.panel_id);
  }
  return shown;
}
