#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/wrapper/control_panel_status.h"

// The row of coloured tabs that chooses the main adjustment panel; each tab's toggle shows or hides its panel
// as a sub panel. The bar keeps no state of its own: it follows and changes the editor's ControlPanelStatus.
// Message thread only.
class AdjustToolBar : public juce::TabbedButtonBar, public ControlPanelStatus::DisplayPanelListener {
 public:
  // One tab of the list.
  struct AdjustToolParts {
    juce::String name;
    int colour_id;
    const char* svg_data;
    int panel_id;
    int command_id;
    juce::String tooltip;
    bool can_be_sub_panel;
    bool usable_when_restricted;
  };

  AdjustToolBar(ControlPanelStatus& status, juce::ApplicationCommandManager& commands,
                const std::vector<AdjustToolParts>& parts);
  ~AdjustToolBar() override;

  void currentTabChanged(int index, const juce::String& name) override;
  // A tab for row `index`; null for an index outside the list.
  juce::TabBarButton* createTabButton(const juce::String& name, int index) override;
  void MainOrSubPanelChanged(const ControlPanelStatus& status) override;

 private:
  ControlPanelStatus& status_;
  juce::ApplicationCommandManager& commands_;
  const std::vector<AdjustToolParts> parts_;
};

// The tabs in tab order: the score and the six adjustment panels.
extern const std::vector<AdjustToolBar::AdjustToolParts> adjust_tool_parts_list;

// Shown while the row's panel is the main panel or, beside an adjustment main panel, a shown sub panel.
bool IsAdjustToolShown(const AdjustToolBar::AdjustToolParts& row, const ControlPanelStatus& status);

// Paints a tool button's face through `paint`, given the brightness amount (0.2 when highlighted or down,
// else 0); a disabled button is drawn at half opacity.
void PaintToolButtonFace(juce::Graphics& g, const juce::Button& button, bool highlighted, bool down,
                         const std::function<void(float amount)>& paint);

// One tab of the adjust tool bar.
class AdjustToolButton : public juce::TabBarButton,
                         public juce::Button::Listener,
                         public ControlPanelStatus::DisplayPanelListener {
 public:
  // The sub-panel toggle at a tab's or a row's right end. It carries the toggle rules shared by the tabs and
  // the compact chooser's rows.
  class SubPanelButton : public juce::DrawableButton {
   public:
    SubPanelButton(const AdjustToolBar::AdjustToolParts& row, ControlPanelStatus& status);

    juce::Rectangle<float> getImageBounds() const override;

    // Checkbox (normal) and eye (pressed) for a row that can be a sub panel, else only the eye; the eye turns
    // from black to `colour` unless `mainLook`. Unchanged when an image does not parse.
    void SetImages(bool mainLook, juce::Colour colour);
    // Applies a click on the toggle to the status.
    void ApplyClick();
    // Routes a click heard by the row button `owner`: on this toggle it changes the panels, on the owner it
    // invokes the row's command asynchronously.
    void RouteClick(juce::Button* clicked, juce::Button& owner, juce::ApplicationCommandManager& commands);
    // Brings the toggle in line with the row's shown state, without notification.
    void Follow();
    // Adds the toggle to the row button `owner` and lets `listener` hear the clicks of both; Detach stops that.
    void Attach(juce::Button& owner, juce::Button::Listener& listener);
    void Detach(juce::Button& owner, juce::Button::Listener& listener);
    // Places the toggle as a square (height less 2) at the right end of a w by h owner, 2 from the top.
    void PlaceAtRightEnd(int w, int h);

   private:
    void paintOverChildren(juce::Graphics& g) override;

    const AdjustToolBar::AdjustToolParts row_;
    ControlPanelStatus& status_;
  };

  AdjustToolButton(const juce::String& name, juce::TabbedButtonBar& bar, const AdjustToolBar::AdjustToolParts& row,
                   ControlPanelStatus& status, juce::ApplicationCommandManager& commands);
  ~AdjustToolButton() override;

  void lookAndFeelChanged() override;
  void resized() override;
  void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
  int getBestTabLength(int depth) override;
  void buttonClicked(juce::Button* button) override;
  void MainOrSubPanelChanged(const ControlPanelStatus& status) override;

  void SetSvgData();
  void UpdateTooltips();

  SubPanelButton& GetSubPanelButton() { return *toggle_; }

 private:
  std::unique_ptr<juce::Drawable> icon_;
  const juce::Colour colour_;
  std::unique_ptr<SubPanelButton> toggle_;
  ControlPanelStatus& status_;
  juce::ApplicationCommandManager& commands_;
  const AdjustToolBar::AdjustToolParts row_;
};
