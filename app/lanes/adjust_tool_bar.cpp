/*
 * Builds the row of adjustment tabs and keeps it in step with the shared ControlPanelStatus. A
 * click on a tab runs its row's command, while a click on the toggle inside it edits the status
 * directly. The bar and its tabs each listen to that status: the bar moves the front tab to the
 * main panel, and each tab refreshes its toggle. Both must unregister before they die, and the
 * status must outlive them.
 */
#include "app/lanes/adjust_tool_bar.h"

#include <algorithm>

#include "app/editor_foundation/abstract_panel_controller.h"
#include "app/editor_foundation/zelbrook_styles.h"
#include "app/lanes/command_tooltip.h"
#include "app/lanes/svg_data.h"

namespace {

constexpr int SCORE_PANEL = -1;
constexpr int BUTTON_GREY_COLOUR = 18;

}  // namespace

// A row's position is its tab index. A new row that can be a sub panel also needs a case in
// IsAdjustToolShown, or its toggle falls back to off beside another main panel.
const std::vector<AdjustToolBar::AdjustToolParts> adjust_tool_parts_list = {
    {"NOTE", 1, SvgData::piano_roll_tab_svg, SCORE_PANEL, 27, "Edit Score", false, true},
    {"TMG", 2, SvgData::timing_tab_svg, 1, 28, "Edit Timing", true, true},
    {"VOL", 3, SvgData::volume_tab_svg, 7, 29, "Edit Volume", true, true},
    {"PIT", 4, SvgData::pitch_tab_svg, 8, 30, "Edit Pitch", true, false},
    {"VIB", 7, SvgData::vib_tab_svg, 9, 31, "Edit Vibrato", true, false},
    {"ALP", 8, SvgData::alpha_tab_svg, 6, 32, "Edit Alpha Details", true, true},
    {"HUS", 9, SvgData::husky_tab_svg, 12, 33, "Edit Huskiness", true, false},
};

bool IsAdjustToolShown(const AdjustToolBar::AdjustToolParts& row, const ControlPanelStatus& status) {
  if (row.panel_id == status.main_panel_) return true;
  // Sub-panel flags may still be set while the score is the main panel, so they are ignored here.
  // With is_c0_shown_ set, row 7 is shown beside main panel 8 but not beside -1.
  if (status.main_panel_ == SCORE_PANEL) return false;
  switch (row.panel_id) {
    case 1: return status.is_timing_shown_;
    case 7: return status.is_c0_shown_;
    case 8: return status.is_logf0_shown_;
    case 9: return status.is_vibrato_shown_;
    case 6: return status.is_alpha_shown_;
    case 12: return status.is_husky_shown_;
    default: return false;
  }
}

AdjustToolBar::AdjustToolBar(ControlPanelStatus& status, juce::ApplicationCommandManager& commands,
                             const std::vector<AdjustToolParts>& parts)
    : juce::TabbedButtonBar(TabsAtTop), status_(status), commands_(commands), parts_(parts) {
  // Tabs may shrink to half their best length of 100 before the bar moves some into its overflow
  // menu.
  setMinimumTabScaleFactor(0.5);
  status_.display_panel_listeners_.add(this);
  setColour(tabOutlineColourId, juce::Colours::transparentBlack);
  // addTab calls back into createTabButton, so parts_ and status_ must already be set.
  for (size_t i = 0; i < parts_.size(); ++i)
    addTab(parts_[i].name, findColour(parts_[i].colour_id), static_cast<int>(i));
}

// The base class deletes the tab buttons after parts_ is gone; they survive that because each
// holds its own copy of its row.
AdjustToolBar::~AdjustToolBar() { status_.display_panel_listeners_.remove(this); }

// The look-and-feel change reaches the child tabs, which reload their icons in the colours for
// front or back.
void AdjustToolBar::currentTabChanged(int, const juce::String&) { sendLookAndFeelChange(); }

juce::TabBarButton* AdjustToolBar::createTabButton(const juce::String& name, int index) {
  if (index < 0 || static_cast<size_t>(index) >= parts_.size()) return nullptr;
  // The bar takes ownership of the returned button.
  return new AdjustToolButton(name, *this, parts_[static_cast<size_t>(index)], status_, commands_);
}

// Main panel 8 selects tab 3 of the standard list. An id without a row leaves the current tab
// alone, and a tab already in front causes no plugin state update.
void AdjustToolBar::MainOrSubPanelChanged(const ControlPanelStatus& status) {
  for (int i = 0; i < std::min(getNumTabs(), static_cast<int>(parts_.size())); ++i) {
    if (parts_[static_cast<size_t>(i)].panel_id != status.main_panel_) continue;
    if (i != getCurrentTabIndex()) {
      setCurrentTabIndex(i);
      AbstractPanelController::UpdatePluginStateAbove(*this);
    }
    return;
  }
}

AdjustToolButton::SubPanelButton::SubPanelButton(const AdjustToolBar::AdjustToolParts& row,
                                                 ControlPanelStatus& status)
    : juce::DrawableButton("", ImageOnButtonBackground), row_(row), status_(status) {
  // A row that cannot be a sub panel lets clicks on its eye fall through to the tab beneath.
  if (row_.can_be_sub_panel)
    setClickingTogglesState(true);
  else
    setInterceptsMouseClicks(false, false);
  setToggleState(IsAdjustToolShown(row_, status_), juce::dontSendNotification);
  setColour(juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
  setColour(juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
}

juce::Rectangle<float> AdjustToolButton::SubPanelButton::getImageBounds() const {
  return getLocalBounds().reduced(2).toFloat();
}

void AdjustToolButton::SubPanelButton::SetImages(bool mainLook, juce::Colour colour) {
  std::unique_ptr<juce::Drawable> eye = SvgData::CreateDrawable(SvgData::eye_svg);
  std::unique_ptr<juce::Drawable> checkbox = SvgData::CreateDrawable(SvgData::checkbox_svg);
  if (eye == nullptr || checkbox == nullptr) return;
  // Recolouring must come before setImages, which copies the drawables.
  if (!mainLook) eye->replaceColour(juce::Colours::black, colour);
  if (row_.can_be_sub_panel)
    setImages(checkbox.get(), nullptr, eye.get());
  else
    setImages(eye.get());
}

// JUCE has already flipped the toggle when the click arrives, so getToggleState() is the state the
// user wants.
void AdjustToolButton::SubPanelButton::ApplyClick() {
  if (row_.panel_id == status_.main_panel_) {
    // The main panel cannot be hidden, so the flip is undone.
    setToggleState(true, juce::dontSendNotification);
    return;
  }
  if (status_.main_panel_ == SCORE_PANEL) {
    status_.SetAsMainPanel(row_.panel_id);
    return;
  }
  if (getToggleState())
    status_.SetAsSubPanel(row_.panel_id);
  else
    status_.ReleaseFromSubPanel(row_.panel_id);
  AbstractPanelController::UpdatePluginStateAbove(*this);
}

void AdjustToolButton::SubPanelButton::RouteClick(juce::Button* clicked, juce::Button& owner,
                                                  juce::ApplicationCommandManager& commands) {
  if (clicked == this)
    ApplyClick();
  else if (clicked == &owner)
    commands.invokeDirectly(row_.command_id, true);
}

void AdjustToolButton::SubPanelButton::Follow() {
  // A notification here would count as a click and feed back into ApplyClick.
  setToggleState(IsAdjustToolShown(row_, status_), juce::dontSendNotification);
}

void AdjustToolButton::SubPanelButton::Attach(juce::Button& owner, juce::Button::Listener& listener) {
  owner.addAndMakeVisible(*this);
  addListener(&listener);
  owner.addListener(&listener);
}

void AdjustToolButton::SubPanelButton::Detach(juce::Button& owner, juce::Button::Listener& listener) {
  removeListener(&listener);
  owner.removeListener(&listener);
}

void AdjustToolButton::SubPanelButton::PlaceAtRightEnd(int w, int h) {
  // A 100 by 30 owner gives a toggle of 28 at x = 72; one narrower than h - 2 limits the toggle to
  // its own width.
  const int m = std::min(w, std::max(0, h - 2));
  setBounds(w - m, 2, m, std::max(0, h - 2));
}

// The checkbox and the eye look the same on and off; a filled square inside the checkbox marks a shown panel.
void AdjustToolButton::SubPanelButton::paintOverChildren(juce::Graphics& g) {
  if (!row_.can_be_sub_panel || !getToggleState()) return;
  const juce::Rectangle<float> image = getImageBounds();
  const float side = std::min(image.getWidth(), image.getHeight());
  g.setColour(juce::Colours::black);
  g.fillRect(juce::Rectangle<float>(side * 0.3f, side * 0.3f).withCentre(image.getCentre()));
}

AdjustToolButton::AdjustToolButton(const juce::String& name, juce::TabbedButtonBar& bar,
                                   const AdjustToolBar::AdjustToolParts& row, ControlPanelStatus& status,
                                   juce::ApplicationCommandManager& commands)
    : juce::TabBarButton(name, bar),
      colour_(findColour(row.colour_id)),
      toggle_(std::make_unique<SubPanelButton>(row, status)),
      status_(status),
      commands_(commands),
      row_(row) {
  SetSvgData();
  UpdateTooltips();
  toggle_->Attach(*this, *this);
  status_.display_panel_listeners_.add(this);
}

// Both deregistrations run while toggle_ still exists, since the callbacks dereference it.
AdjustToolButton::~AdjustToolButton() {
  status_.display_panel_listeners_.remove(this);
  toggle_->Detach(*this, *this);
}

// The icon is parsed afresh because replaceColour cannot be reversed once white has merged into
// black. If parsing fails, the previous icon stays.
void AdjustToolButton::SetSvgData() {
  if (std::unique_ptr<juce::Drawable> icon = SvgData::CreateDrawable(row_.svg_data)) {
    icon_ = std::move(icon);
    if (isFrontTab()) icon_->replaceColour(juce::Colours::white, juce::Colours::black);
  }
  toggle_->SetImages(isFrontTab(), colour_);
}

void AdjustToolButton::UpdateTooltips() { setTooltip(CommandTooltip(commands_, row_.tooltip, row_.command_id)); }

void AdjustToolButton::lookAndFeelChanged() {
  SetSvgData();
  UpdateTooltips();
}

void AdjustToolButton::resized() { toggle_->PlaceAtRightEnd(getWidth(), getHeight()); }

void PaintToolButtonFace(juce::Graphics& g, const juce::Button& button, bool highlighted, bool down,
                         const std::function<void(float amount)>& paint) {
  const bool disabled = !button.isEnabled();
  if (disabled) g.beginTransparencyLayer(0.5f);
  paint(highlighted || down ? 0.2f : 0.0f);
  // Must match the layer begun above, or later drawing would stay inside it.
  if (disabled) g.endTransparencyLayer();
}

void AdjustToolButton::paintButton(juce::Graphics& g, bool highlighted, bool down) {
  PaintToolButtonFace(g, *this, highlighted, down, [this, &g](float amount) {
    const int w = getWidth();
    const int h = getHeight();
    g.setColour(colour_.brighter(amount));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);
    if (!isFrontTab()) {
      g.setColour(getLookAndFeel().findColour(BUTTON_GREY_COLOUR).brighter(amount));
      // Covers all but the top 4 pixels, leaving a strip of the tab's colour on tabs that are not
      // in front.
      g.fillRect(0, 4, w, h - 4);
    }
    // The label needs room between icon and toggle. At 100 by 30 it gets 38 pixels from x = 32; at
    // 50 by 30 it is dropped.
    if (w > 2 * h + 4) {
      g.setColour(isFrontTab() ? juce::Colours::black : juce::Colours::white);
      g.setFont(juce::Font(ZelbrookStyles::DEFAULT_LABEL_FONT, 15.0f, juce::Font::plain));
      g.drawText(getButtonText(), juce::Rectangle<int>(h + 2, 4, w - 2 * h - 2, h - 4),
                 juce::Justification::centredLeft, false);
    }
    const int side = std::max(0, h - 6);
    if (icon_ != nullptr)
      icon_->drawWithin(g, juce::Rectangle<int>(4, 4, side, side).toFloat(), juce::RectanglePlacement::centred, 1.0f);
  });
}

int AdjustToolButton::getBestTabLength(int) { return 100; }

void AdjustToolButton::buttonClicked(juce::Button* button) { toggle_->RouteClick(button, *this, commands_); }

void AdjustToolButton::MainOrSubPanelChanged(const ControlPanelStatus&) { toggle_->Follow(); }
