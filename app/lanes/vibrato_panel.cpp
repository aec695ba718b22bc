/*
 * Stacks a simple and a detailed vibrato view over the same bounds and keeps at most one of them
 * visible, chosen by edit_mode_. The mode is read from Config in the constructor, changed by the
 * two radio buttons and written back in the destructor. Clipboard, delete and select-all requests
 * go through ShownView, while editability and deselection reach both views.
 */
#include "app/lanes/vibrato_panel.h"

#include <algorithm>

#include "app/services/config.h"

namespace {

constexpr int kAccentColourId = 0;
constexpr int kBackgroundColourId = 15;
constexpr int kButtonWidth = 70;
constexpr int kButtonHeight = 25;
constexpr int kButtonInset = 3;
constexpr int kModeRadioGroup = 12345;

}  // namespace

VibratoEditModeButton::VibratoEditModeButton(const juce::String& name, const juce::String& tooltip)
    : juce::TextButton(name, tooltip) {
  // The button has no parent yet, so this reads the default look and feel; a later look and feel
  // change reads the colours again.
  ApplyColours();
}

void VibratoEditModeButton::lookAndFeelChanged() {
  juce::TextButton::lookAndFeelChanged();
  ApplyColours();
}

void VibratoEditModeButton::ApplyColours() {
  const juce::LookAndFeel& lookAndFeel = getLookAndFeel();
  const juce::Colour background = lookAndFeel.findColour(kBackgroundColourId);
  const juce::Colour accent = lookAndFeel.findColour(kAccentColourId);
  setColour(juce::TextButton::buttonColourId, background);
  // 0.15 keeps 85% of the background: for opaque colours, a channel of 40 against an accent of 240
  // becomes about 40 + 0.15 * 200 = 70.
  setColour(juce::TextButton::buttonOnColourId, background.interpolatedWith(accent, 0.15f));
  setColour(juce::TextButton::textColourOnId, accent);
}

VibratoPanel::VibratoPanel(IFrameParameter& frameParameter, IGlobalParameter& globalParameter, const Score& score,
                           bool editable, double horizontalScale, const ControlPanelStatus& controlStatus,
                           MainPanelStatus& mainStatus, double minLogF0, double maxLogF0)
    : BasePanel(score, editable, horizontalScale, controlStatus, mainStatus) {
  const int stored = Config::GetInstance().GetVibratoEditMode();
  // Anything but 0 or 1 becomes 0, because edit_mode_ also indexes mode_buttons_ below: a stored 7
  // would reach past its two elements.
  edit_mode_ = stored == 0 || stored == 1 ? stored : 0;
  detailed_panel_ = std::make_unique<DetailedVibratoPanel>(frameParameter, globalParameter, score, editable,
                                                           horizontalScale, controlStatus, mainStatus);
  addChildComponent(detailed_panel_.get());
  simple_panel_ = std::make_unique<SimplifiedVibratoPanel>(frameParameter, score, editable, horizontalScale,
                                                           controlStatus, mainStatus, minLogF0, maxLogF0);
  addChildComponent(simple_panel_.get());
  // While the lane itself is hidden both views stay hidden; visibilityChanged shows the right one
  // later.
  ApplyVisibility();

  mode_buttons_.push_back(
      std::make_unique<VibratoEditModeButton>("Simplified", juce::translate("Switch to Simple Edit View")));
  mode_buttons_.back()->setConnectedEdges(juce::Button::ConnectedOnRight);
  mode_buttons_.back()->onClick = [this] { ShowView(0); };
  mode_buttons_.push_back(
      std::make_unique<VibratoEditModeButton>("Detailed", juce::translate("Switch to Detailed Edit View")));
  mode_buttons_.back()->setConnectedEdges(juce::Button::ConnectedOnLeft);
  mode_buttons_.back()->onClick = [this] { ShowView(1); };
  // Without notification onClick does not run; ApplyVisibility has already set the views.
  mode_buttons_[static_cast<std::size_t>(edit_mode_)]->setToggleState(true, juce::dontSendNotification);
  // Added after the views, so the buttons lie above them although the views fill the lane.
  for (const auto& button : mode_buttons_) {
    button->setVisible(true);
    addAndMakeVisible(button.get());
    button->setClickingTogglesState(true);
    button->setRadioGroupId(kModeRadioGroup);
  }
  detailed_panel_->ClearParameter();
  simple_panel_->ClearParameter();
}

VibratoPanel::~VibratoPanel() {
  Config& config = Config::GetInstance();
  // Compares with the setting as it is now. A stored 7 was taken as 0, so it is replaced by 0 here
  // even if no button was clicked.
  if (edit_mode_ != config.GetVibratoEditMode()) config.SetVibratoEditMode(edit_mode_);
  detailed_panel_.reset();
  simple_panel_.reset();
  mode_buttons_.clear();
}

// Unlike ApplyVisibility this does not look at the lane's own visibility. The setting is left
// alone until the destructor.
void VibratoPanel::ShowView(int mode) {
  edit_mode_ = mode;
  detailed_panel_->setVisible(mode != 0);
  simple_panel_->setVisible(mode == 0);
}

void VibratoPanel::ApplyVisibility() {
  const bool shown = isVisible();
  simple_panel_->setVisible(shown && edit_mode_ == 0);
  detailed_panel_->setVisible(shown && edit_mode_ != 0);
}

void VibratoPanel::visibilityChanged() {
  if (simple_panel_ != nullptr && detailed_panel_ != nullptr) ApplyVisibility();
}

void VibratoPanel::lookAndFeelChanged() {
  if (mode_buttons_.size() < 2) return;
  mode_buttons_[1]->setTooltip(juce::translate("Switch to Detailed Edit View"));
  mode_buttons_[0]->setTooltip(juce::translate("Switch to Simple Edit View"));
}

void VibratoPanel::enablementChanged() {
  for (const auto& button : mode_buttons_) button->setVisible(isEnabled());
}

void VibratoPanel::resized() {
  for (juce::Component* view :
       {static_cast<juce::Component*>(simple_panel_.get()), static_cast<juce::Component*>(detailed_panel_.get())})
    if (view != nullptr) view->setBounds(getLocalBounds());
  if (mode_buttons_.size() < 2) return;
  // The buttons are right-aligned: width 206 gives w = 200, with the detailed button at x 133 and
  // the simple one at 63. The detailed one takes its room first: width 106 leaves it 70 and the
  // simple one 30.
  const int w = std::max(0, getWidth() - 2 * kButtonInset);
  const int detailedWidth = std::min(w, kButtonWidth);
  const int simpleWidth = std::min(w - detailedWidth, kButtonWidth);
  mode_buttons_[1]->setBounds(kButtonInset + w - detailedWidth, kButtonInset, detailedWidth, kButtonHeight);
  mode_buttons_[0]->setBounds(kButtonInset + w - detailedWidth - simpleWidth, kButtonInset, simpleWidth, kButtonHeight);
}

void VibratoPanel::SetEditable(bool editable) {
  // The hidden view is told as well, since ShowView only changes visibility and would otherwise
  // bring up a view with the old state.
  BasePanel::SetEditable(editable);
  simple_panel_->SetEditable(editable);
  detailed_panel_->SetEditable(editable);
}

void VibratoPanel::ClearSelectedState() {
  simple_panel_->ClearSelectedState();
  detailed_panel_->ClearSelectedState();
}

ClippedField& VibratoPanel::ShownView() {
  if (edit_mode_ != 0) return *detailed_panel_;
  return *simple_panel_;
}

void VibratoPanel::CutData(Clipboard& clipboard) {
  CopyData(clipboard);
  DeleteData();
}

void VibratoPanel::CopyData(Clipboard& clipboard) { ShownView().CopyData(clipboard); }

void VibratoPanel::PasteData(Clipboard& clipboard, double seconds) { ShownView().PasteData(clipboard, seconds); }

void VibratoPanel::DeleteData() { ShownView().DeleteData(); }

void VibratoPanel::SelectAllData() { ShownView().SelectAllData(); }
