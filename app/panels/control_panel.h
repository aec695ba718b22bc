#pragma once

// The plug-in editor's tool bar: the narrow vertical strip with undo and redo, the host-MIDI transfer switch and
// its options, the info values (play position, tempo, time signature, tuning pitch), the play controls, the
// quantization chooser, the edit tools and the freeze switch. It edits nothing itself: undo and redo are
// commands, the transfer and the freeze go through the owner and the track. Message thread only.

#include <cstddef>
#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/lanes/edit_tool_bar.h"
#include "app/lanes/quantize_combo_box.h"
#include "app/symbols/tool_bar_info_values.h"
#include "app/wrapper/control_panel_status.h"
#include "app/wrapper/plugin_status.h"
#include "app/wrapper/singer.h"
#include "app/ara/ara_instance_roles.h"
#include "app/panels/effect_editing_mode.h"
#include "app/panels/excitation_button.h"
#include "app/panels/play_control_panel.h"
#include "app/panels/record_settings_button.h"
#include "app/panels/transfer_button.h"

class PanelController;

// The plug-ins's classes whose names another deliverable uses too live in namespace cantorel.
namespace cantorel {

class ControlPanel : public juce::Component,
                     public juce::ChangeListener,
                     public ControlPanelStatus::QuantizationListener,
                     public ControlPanelStatus::DisplayPanelListener,
                     public juce::Button::Listener {
 public:
  // Look-and-feel colours: button fill, info box fill, icon colour.
  static constexpr int BUTTON_COLOUR_ID = 15;
  static constexpr int INFO_BOX_COLOUR_ID = 16;
  static constexpr int ICON_COLOUR_ID = 33;
  // Commands of the undo and redo buttons, of the tuning value's double click.
  static constexpr int UNDO_COMMAND = 4104;
  static constexpr int REDO_COMMAND = 4105;
  static constexpr int CHANGE_TUNING_PITCH_COMMAND = 55;
  // Record-settings menu items.
  enum RecordMenuItem : int { RECORD_NOTE_ITEM = 1, RECORD_TEMPO_ITEM = 2, AUTO_QUANTIZE_ITEM = 3 };

  // `view` may be null. The effect's bar (`effect`) has the excitation switch instead of the MIDI transfer and
  // its options.
  ControlPanel(dwara::ARAEditorView* view, Singer& singer, PluginStatus& pluginStatus,
               ControlPanelStatus& controlStatus, juce::ApplicationCommandManager& commandManager,
               PanelController& owner, bool effect = false);
  ~ControlPanel() override;

  // Re-derives which controls are usable from the transport state (and in the effect from the excitation mode),
  // then has the command states re-read.
  void ChangePluginMode();
  // The effect's rules for the bar's controls, then the command states re-read.
  void ApplyEffectMode(const EffectEditingMode& mode);
  // What the effect's rules read, as this bar and its track see it.
  EffectEditingMode::Inputs EffectModeInputs();
  // Play position, tempo and time signature at the play position; nothing while the position is unknown.
  void UpdateInfoPanelStatus();
  // The vocoder's tuning pitch, "440.0 Hz" without a shift.
  void UpdateTuningValue();
  // Ticks the button of edit tool `tool` (0 to 5) and clears the others, without notification.
  void UpdateEditToolStatus(std::size_t tool);
  void UpdateLookAndFeels();
  // Set by the owner: the tempo follows the host's and cannot be typed.
  void SetTempoSynced(bool synced);
  // The record-settings menu as it would open now.
  juce::PopupMenu CreateRecordSettingsMenu();
  // Carries out a chosen record-settings item (0: none); `shownQuantize` is the automatic quantization the menu
  // showed when it opened.
  void ApplyRecordSettingsItem(int item, bool shownQuantize);

  // The text of a position in seconds, "001:15.500" for 75.5.
  static juce::String FormatPosition(double seconds);

  void changeListenerCallback(juce::ChangeBroadcaster* source) override;
  void QuantizationChanged(const SingerConstants::QuantizationInfo& quantization) override;
  void MainOrSubPanelChanged(const ControlPanelStatus& status) override;
  void buttonClicked(juce::Button* button) override;
  void mouseDoubleClick(const juce::MouseEvent& event) override;
  void lookAndFeelChanged() override;
  void paint(juce::Graphics& g) override;
  void resized() override;

  // Called with the changed tempo mark after the user typed a tempo.
  std::function<void(juce::ValueTree)> tempo_changed_callback_;
  // Opens the chooser of the time signature in force at a tick, under a target component.
  std::function<void(Singer&, int, juce::Component&)> show_time_signature_chooser_ =
      ToolBarInfoValues::ShowTimeSignatureChooser;

  Singer& singer_;
  PluginStatus& plugin_status_;
  ControlPanelStatus& control_panel_status_;
  juce::ApplicationCommandManager& command_manager_;
  PanelController& owner_;
  juce::DrawableButton undo_button_{"undo button", juce::DrawableButton::ImageOnButtonBackground};
  juce::DrawableButton redo_button_{"redo button", juce::DrawableButton::ImageOnButtonBackground};
  // Only when the plug-in status may record host MIDI.
  std::unique_ptr<TransferButton> transfer_button_;
  std::unique_ptr<RecordSettingsButton> record_settings_button_;
  // Only in the effect.
  std::unique_ptr<ExcitationButton> excitation_button_;
  QuantizeComboBox quantize_combo_box_;
  juce::Label time_caption_;
  juce::Label tempo_caption_;
  juce::Label beat_caption_;
  juce::Label tuning_caption_;
  juce::Label quantize_caption_;
  juce::Label time_value_;
  juce::Label tempo_value_;
  juce::Label beat_value_;
  juce::Label tuning_value_;
  std::unique_ptr<PlayControlPanel> play_controls_;
  EditToolBar edit_tool_bar_;
  juce::DrawableButton freeze_button_{"freeze button", juce::DrawableButton::ImageOnButtonBackground};
  bool tempo_synced_ = false;
  const bool has_ara_view_;
  const bool effect_;

 private:
  void ApplyTypedTempo();
  void FreezeTurnedOn();
  void FreezeTurnedOff();
  void TransferTurnedOn();
  void TransferTurnedOff();
  void StartTransfer();
  void BuildExcitationButton();
  void ExcitationClicked();
  void UpdateExcitationLook(juce::Colour icon);
  // Asks "Unlock the track?"; `answered` gets true for Yes, unless the bar is gone by then.
  void AskToUnlock(std::function<void(bool)> answered);
  // Asks to unlock for the switch `asking` just turned on: Yes unlocks, turns the freeze switch off and runs
  // `then`; No turns `asking` back off.
  void UnlockThen(juce::Button& asking, std::function<void()> then);
  void OpenTimeSignaturePopup();
  int PlayState() const;

  juce::Component::SafePointer<ControlPanel> self_{this};
};

}  // namespace cantorel
