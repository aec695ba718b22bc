#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/wrapper/control_panel_status.h"
#include "app/wrapper/singer_constants.h"

// The drop-down box of the note grid. It shows the status's current grid and writes the chosen one back
// through ControlPanelStatus::SetQuantization. Message thread only.
class QuantizeComboBox : public juce::Component {
 public:
  explicit QuantizeComboBox(ControlPanelStatus& status);

  // "1/8(Triplet)" style, before translation.
  static juce::String MenuText(const SingerConstants::QuantizationInfo& row);
  // "1/8 T " style.
  static juce::String BoxText(const SingerConstants::QuantizationInfo& row);

  // One item per grid, the current one ticked; each item's action chooses its grid.
  juce::PopupMenu CreateMenu() const;
  juce::PopupMenu::Options CreateMenuOptions();

  void mouseDown(const juce::MouseEvent& event) override;
  void mouseMove(const juce::MouseEvent&) override { repaint(); }
  void mouseEnter(const juce::MouseEvent&) override { repaint(); }
  void mouseExit(const juce::MouseEvent&) override { repaint(); }
  void paint(juce::Graphics& g) override;

 protected:
  // Shows the menu asynchronously; its item actions do the work.
  virtual void ShowMenu(juce::PopupMenu menu, const juce::PopupMenu::Options& options);

 private:
  ControlPanelStatus& status_;
};
