#pragma once

// Which controls of the effect editor can be used, derived from nothing but the transport, the excitation mode
// and the host's tempo and editor view, so that every change of one of them re-derives everything.

#include <optional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/wrapper/control_panel_status.h"

struct EffectEditingMode {
  // What the rules read: the play state (0 stopped, 1 host playing, 3 editor playing), whether the host's audio
  // drives the voice, whether the tempo follows the host, whether the host gave an editor view, and the adjust
  // panels shown.
  struct Inputs {
    int play_state = 0;
    bool excitation = false;
    bool tempo_sync_active = false;
    bool has_editor_view = false;
    int main_panel = -1;
    // Adjust panel ids currently shown beside the main one.
    std::vector<int> shown_sub_panels;
  };

  bool tempo_text_editable = false;
  bool freeze_enabled = false;
  bool excitation_enabled = true;
  bool tuning_enabled = false;
  bool play_controls_enabled = false;
  bool voice_picker_enabled = true;
  // Adjust panels that stop being shown beside the main one, and whether the score becomes the main panel.
  std::vector<int> released_sub_panels;
  bool main_panel_to_score = false;
  // Per adjust tab in list order: its enabled state, or none where the tab is left as it is.
  std::vector<std::optional<bool>> adjust_tabs_enabled;
  // Per global-parameter row in list order.
  std::vector<bool> global_rows_enabled;

  static EffectEditingMode Derive(const Inputs& inputs);
  // Enables or disables the adjust tabs this mode decides, the tabs beyond either list left as they are.
  void ApplyToAdjustTabs(juce::TabbedButtonBar& tabs) const;
  // The adjust panels `status` shows beside its main one.
  static std::vector<int> ShownSubPanels(ControlPanelStatus& status);
};
