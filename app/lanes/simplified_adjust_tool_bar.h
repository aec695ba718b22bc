#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/lanes/adjust_tool_bar.h"
#include "app/wrapper/control_panel_status.h"

// The compact stand-in of the adjust tool bar for a narrow tool row: the main panel's button between two arrows
// that step through the panels; the button opens a call-out listing every panel with its sub-panel toggle.
// Message thread only.
class SimplifiedAdjustToolBar : public juce::Component, public ControlPanelStatus::DisplayPanelListener {
 public:
  // Shows the main panel's row.
  class CurrentToolButton : public juce::Button {
   public:
    CurrentToolButton();
    void SetParts(const AdjustToolBar::AdjustToolParts& row);
    const std::optional<AdjustToolBar::AdjustToolParts>& GetParts() const { return row_; }
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

   private:
    std::unique_ptr<juce::Drawable> icon_;
    std::optional<AdjustToolBar::AdjustToolParts> row_;
  };

  // A white chevron on a grey button.
  class CustomArrowButton : public juce::Button {
   public:
    explicit CustomArrowButton(bool left);
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

   private:
    const bool left_;
    juce::Path path_;
  };

  SimplifiedAdjustToolBar(ControlPanelStatus& status, juce::ApplicationCommandManager& commands,
                          const std::vector<AdjustToolBar::AdjustToolParts>& parts);
  ~SimplifiedAdjustToolBar() override;

  void resized() override;
  void MainOrSubPanelChanged(const ControlPanelStatus& status) override;

  // Rows not usable when restricted are disabled in the call-out while this is set.
  void SetRestricted(bool restricted) { restricted_ = restricted; }
  // The call-out's content: one row per panel, 104 wide and 26 high per row.
  std::unique_ptr<juce::Component> CreateCallOutContent();

  CurrentToolButton& GetCurrentToolButton() { return current_; }
  CustomArrowButton& GetLeftArrow() { return left_; }
  CustomArrowButton& GetRightArrow() { return right_; }

 private:
  void ShowPanelOf(int panel);
  void LaunchCallOut();

  CurrentToolButton current_;
  CustomArrowButton right_{false};
  CustomArrowButton left_{true};
  ControlPanelStatus& status_;
  juce::ApplicationCommandManager& commands_;
  const std::vector<AdjustToolBar::AdjustToolParts> parts_;
  bool restricted_ = false;
};

// The call-out's list of rows, stacked top to bottom.
class AdjustToolContent : public juce::Component {
 public:
  void AddRow(std::unique_ptr<juce::Component> row);
  void resized() override;

 private:
  std::vector<std::unique_ptr<juce::Component>> rows_;
};

// One row of the call-out: a panel's button with its sub-panel toggle.
class SimplifiedAdjustToolButton : public juce::Button,
                                   public juce::Button::Listener,
                                   public ControlPanelStatus::DisplayPanelListener {
 public:
  SimplifiedAdjustToolButton(const AdjustToolBar::AdjustToolParts& row, ControlPanelStatus& status,
                             juce::ApplicationCommandManager& commands);
  ~SimplifiedAdjustToolButton() override;

  void resized() override;
  void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
  void buttonClicked(juce::Button* button) override;
  void MainOrSubPanelChanged(const ControlPanelStatus& status) override;

  void SetSvgData();
  void UpdateTooltips();

  AdjustToolButton::SubPanelButton& GetSubPanelButton() { return *toggle_; }

 private:
  bool IsMain() const;

  std::unique_ptr<juce::Drawable> icon_;
  const juce::Colour colour_;
  std::unique_ptr<AdjustToolButton::SubPanelButton> toggle_;
  ControlPanelStatus& status_;
  juce::ApplicationCommandManager& commands_;
  const AdjustToolBar::AdjustToolParts row_;
};
