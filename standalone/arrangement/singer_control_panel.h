#pragma once

#include <cstddef>
#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/lanes/edit_tool_bar.h"
#include "app/lanes/quantize_combo_box.h"
#include "app/wrapper/control_panel_status.h"
#include "app/wrapper/plugin_status.h"
#include "app/wrapper/singer.h"

class SingerPanelController;

// The left column of a singer track's editor: tempo, time signature and tuning pitch at the play position over
// a box, the note grid chooser and the edit tools. The tempo is typed into its value, the time signature opens
// a chooser on a double-click and the tuning value opens the tuning dialog. Message thread only.
class SingerControlPanel : public juce::Component,
                           public juce::ChangeListener,
                           public ControlPanelStatus::QuantizationListener {
 public:
  SingerControlPanel(Singer& singer, PluginStatus& pluginStatus, ControlPanelStatus& controlStatus,
                     juce::ApplicationCommandManager& commandManager, SingerPanelController& controller);
  ~SingerControlPanel() override;

  // Shows the tempo and the time signature in force at the play position; nothing while it is unknown.
  void UpdateInfoPanelStatus();
  // Shows the vocoder's tuning pitch, "440.0 Hz" without a shift.
  void UpdateTuningValue();
  // Switches on the button of edit tool `tool` (0 to 5) and off the others, without notification.
  void UpdateEditToolStatus(std::size_t tool);
  // The tempo value is typed (after a double-click) only when `editable`.
  void SetTempoEditable(bool editable);

  // Whether a panel of this size shows the titles and the taller blocks, and whether it keeps the top margin.
  static bool IsFullForm(int width, int height);
  static bool HasMargin(int width, int height);

  void changeListenerCallback(juce::ChangeBroadcaster* source) override;
  void QuantizationChanged(const SingerConstants::QuantizationInfo& quantization) override;
  void mouseDoubleClick(const juce::MouseEvent& event) override;
  void paint(juce::Graphics& g) override;
  void resized() override;

  // Called with the changed tempo mark after the user typed a tempo.
  std::function<void(juce::ValueTree)> tempo_edit_callback_;

  Singer& singer_;
  PluginStatus& plugin_status_;
  ControlPanelStatus& control_panel_status_;
  juce::ApplicationCommandManager& command_manager_;
  SingerPanelController& controller_;
  QuantizeComboBox quantize_combo_box_;
  juce::Label tempo_label_;
  juce::Label beat_label_;
  juce::Label tuning_label_;
  juce::Label quantization_label_;
  juce::Label tempo_text_;
  juce::Label beat_text_;
  juce::Label tuning_text_;
  EditToolBar edit_tool_bar_;

 private:
  // Writes the typed tempo into the mark in force at the play position.
  void ApplyTypedTempo();
  // The play position when it is known.
  bool PlayPosition(double& seconds) const;
  int PlayState() const;
};
