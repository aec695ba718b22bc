/*
 * Shrinks the adjust tool bar to one button for the main panel's tool, with an arrow on each side,
 * and opens the whole list in a call-out on demand. Both the bar and each call-out row listen to
 * the status, so a panel change from elsewhere updates what is shown. The rows are built anew for
 * each call-out and live only as long as it does. The bar's button and the rows share
 * PaintRowFace, so their icon, band and name line up.
 */
#include "app/lanes/simplified_adjust_tool_bar.h"

#include <algorithm>

#include "app/editor_foundation/zelbrook_styles.h"
#include "app/lanes/command_tooltip.h"
#include "app/lanes/svg_data.h"

namespace {

constexpr int BUTTON_GREY_COLOUR = 18;
constexpr int CALL_OUT_WIDTH = 104;
constexpr int CALL_OUT_ROW_HEIGHT = 26;

// A row's face: either wholly in the row colour, or grey with a 4-pixel band of the row colour at the left;
// then the name, when `showName`, fitted beside the icon, and the icon.
void PaintRowFace(juce::Graphics& g, int w, int h, juce::Colour rowColour, juce::Colour grey, bool wholeInColour,
                  juce::Colour textColour, bool showName, const juce::String& name, const juce::Drawable* icon) {
  const float fw = static_cast<float>(w);
  const float fh = static_cast<float>(h);
  g.setColour(wholeInColour ? rowColour : grey);
  g.fillRect(0.5f, 0.5f, fw - 1.0f, fh - 1.0f);
  if (!wholeInColour) {
    g.setColour(rowColour);
    // The band narrows with the row so that it stays inside a face thinner than 4 pixels.
    g.fillRect(0.5f, 0.5f, std::min(4.0f, fw - 1.0f), fh - 1.0f);
  }
  if (showName) {
    g.setColour(textColour);
    g.setFont(juce::Font(ZelbrookStyles::DEFAULT_LABEL_FONT, 15.0f, juce::Font::plain));
    // The name starts past the icon's square: at height 26 the icon covers x from 6 to 26 and the
    // text begins at 32.
    g.drawFittedText(name, juce::Rectangle<int>(h + 6, 0, std::max(0, w - h - 6), h),
                     juce::Justification::centredLeft, 1);
  }
  if (icon != nullptr)
    icon->drawWithin(g, juce::Rectangle<int>(6, 4, std::max(0, h - 6), std::max(0, h - 6)).toFloat(),
                     juce::RectanglePlacement::centred, 1.0f);
}

}  // namespace

SimplifiedAdjustToolBar::CurrentToolButton::CurrentToolButton() : juce::Button("CurrentToolButton") {}

void SimplifiedAdjustToolBar::CurrentToolButton::SetParts(const AdjustToolBar::AdjustToolParts& row) {
  row_ = row;
  // When no drawable can be made, the earlier icon stays in place.
  if (std::unique_ptr<juce::Drawable> icon = SvgData::CreateDrawable(row.svg_data)) icon_ = std::move(icon);
  repaint();
}

void SimplifiedAdjustToolBar::CurrentToolButton::paintButton(juce::Graphics& g, bool highlighted, bool down) {
  PaintToolButtonFace(g, *this, highlighted, down, [this, &g](float amount) {
    const juce::Colour grey = getLookAndFeel().findColour(BUTTON_GREY_COLOUR).brighter(amount);
    // Until a row has been set, the band is grey like the rest of the face and the name is empty.
    const juce::Colour band = row_ ? findColour(row_->colour_id).brighter(amount) : grey;
    PaintRowFace(g, getWidth(), getHeight(), band, grey, false, juce::Colours::white, true,
                 row_ ? row_->name : juce::String(), icon_.get());
  });
}

SimplifiedAdjustToolBar::CustomArrowButton::CustomArrowButton(bool left) : juce::Button("ArrowButton"), left_(left) {
  // A chevron in unit coordinates, pointing left or right. Painting scales a copy, so the path
  // itself stays independent of the button's size.
  path_.startNewSubPath(left ? 0.9f : 0.1f, 1.0f);
  path_.lineTo(left ? 0.1f : 0.9f, 0.5f);
  path_.lineTo(left ? 0.9f : 0.1f, 0.0f);
}

void SimplifiedAdjustToolBar::CustomArrowButton::paintButton(juce::Graphics& g, bool highlighted, bool down) {
  getLookAndFeel().drawButtonBackground(g, *this, getLookAndFeel().findColour(BUTTON_GREY_COLOUR), highlighted,
                                        down);
  const juce::Rectangle<float> area(static_cast<float>(getWidth() / 4), static_cast<float>(getHeight() / 4),
                                    static_cast<float>(getWidth() / 2), static_cast<float>(getHeight() / 2));
  juce::Path arrow = path_;
  // Keeps the chevron's 0.8 to 1 proportions inside the middle half: a 40 x 40 button gives a 20 x
  // 20 area and an arrow 16 wide and 20 high.
  arrow.applyTransform(path_.getTransformToScaleToFit(area, true, juce::Justification::centred));
  g.setColour(juce::Colours::white);
  g.strokePath(arrow, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

SimplifiedAdjustToolBar::SimplifiedAdjustToolBar(ControlPanelStatus& status, juce::ApplicationCommandManager& commands,
                                                 const std::vector<AdjustToolBar::AdjustToolParts>& parts)
    : status_(status), commands_(commands), parts_(parts) {
  addAndMakeVisible(current_);
  addAndMakeVisible(right_);
  addAndMakeVisible(left_);
  // The arrows have no click handler here; they trigger commands 41 and 40, and `true` takes the
  // tooltip from the command.
  left_.setCommandToTrigger(&commands_, 41, true);
  right_.setCommandToTrigger(&commands_, 40, true);
  current_.onClick = [this] { LaunchCallOut(); };
  status_.display_panel_listeners_.add(this);
  // Listeners hear only of later changes, so the panel already chosen has to be shown by hand.
  ShowPanelOf(status_.main_panel_);
}

SimplifiedAdjustToolBar::~SimplifiedAdjustToolBar() { status_.display_panel_listeners_.remove(this); }

void SimplifiedAdjustToolBar::resized() {
  const int w = getWidth();
  const int h = getHeight();
  // The left arrow takes its square first, the right one what is left, and the current button the
  // rest: 120 x 30 splits into 30, 60 and 30, while 50 x 30 gives 30, 0 and 20.
  const int s = std::min(w, h);
  const int s2 = std::min(w - s, h);
  left_.setBounds(0, 0, s, h);
  right_.setBounds(w - s2, 0, s2, h);
  current_.setBounds(s, 0, w - s - s2, h);
}

void SimplifiedAdjustToolBar::MainOrSubPanelChanged(const ControlPanelStatus& status) {
  ShowPanelOf(status.main_panel_);
}

// Shows the first row with this panel id; without a match the button keeps the tool it had.
void SimplifiedAdjustToolBar::ShowPanelOf(int panel) {
  for (const AdjustToolBar::AdjustToolParts& row : parts_) {
    if (row.panel_id == panel) {
      current_.SetParts(row);
      return;
    }
  }
}

std::unique_ptr<juce::Component> SimplifiedAdjustToolBar::CreateCallOutContent() {
  auto content = std::make_unique<AdjustToolContent>();
  for (const AdjustToolBar::AdjustToolParts& row : parts_) {
    auto button = std::make_unique<SimplifiedAdjustToolButton>(row, status_, commands_);
    if (restricted_ && !row.usable_when_restricted) button->setEnabled(false);
    content->AddRow(std::move(button));
  }
  // Sized after the rows are added, because this triggers AdjustToolContent::resized, which places
  // only the rows it already has. The height is an exact multiple, so each row gets 26 pixels.
  content->setSize(CALL_OUT_WIDTH, CALL_OUT_ROW_HEIGHT * static_cast<int>(parts_.size()));
  return content;
}

void SimplifiedAdjustToolBar::LaunchCallOut() {
  juce::CallOutBox& box =
      juce::CallOutBox::launchAsynchronously(CreateCallOutContent(), getBoundsInParent(), getParentComponent());
  // The click that closes the box goes no further; otherwise a click on the current button would
  // close the list and open it again.
  box.setDismissalMouseClicksAreAlwaysConsumed(true);
}

void AdjustToolContent::AddRow(std::unique_ptr<juce::Component> row) {
  addAndMakeVisible(*row);
  rows_.push_back(std::move(row));
}

void AdjustToolContent::resized() {
  // Avoids dividing by zero when sized before a row is added.
  if (rows_.empty()) return;
  const int height = getHeight() / static_cast<int>(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) rows_[i]->setBounds(0, static_cast<int>(i) * height, getWidth(), height);
}

SimplifiedAdjustToolButton::SimplifiedAdjustToolButton(const AdjustToolBar::AdjustToolParts& row,
                                                       ControlPanelStatus& status,
                                                       juce::ApplicationCommandManager& commands)
    : juce::Button(row.name),
      colour_(findColour(row.colour_id)),
      toggle_(std::make_unique<AdjustToolButton::SubPanelButton>(row, status)),
      status_(status),
      commands_(commands),
      row_(row) {
  // Needs toggle_, which the initialiser list has already created.
  SetSvgData();
  UpdateTooltips();
  toggle_->Attach(*this, *this);
  status_.display_panel_listeners_.add(this);
}

SimplifiedAdjustToolButton::~SimplifiedAdjustToolButton() {
  status_.display_panel_listeners_.remove(this);
  toggle_->Detach(*this, *this);
}

bool SimplifiedAdjustToolButton::IsMain() const { return row_.panel_id == status_.main_panel_; }

void SimplifiedAdjustToolButton::SetSvgData() {
  // A new drawable each time, because turning white into black cannot be undone on the old one: a
  // row that stops being the main tool needs its white icon back.
  if (std::unique_ptr<juce::Drawable> icon = SvgData::CreateDrawable(row_.svg_data)) {
    icon_ = std::move(icon);
    if (IsMain()) icon_->replaceColour(juce::Colours::white, juce::Colours::black);
  }
  toggle_->SetImages(IsMain(), colour_);
}

void SimplifiedAdjustToolButton::UpdateTooltips() {
  setTooltip(CommandTooltip(commands_, row_.tooltip, row_.command_id));
}

void SimplifiedAdjustToolButton::resized() { toggle_->PlaceAtRightEnd(getWidth(), getHeight()); }

void SimplifiedAdjustToolButton::paintButton(juce::Graphics& g, bool highlighted, bool down) {
  PaintToolButtonFace(g, *this, highlighted, down, [this, &g](float amount) {
    const bool main = IsMain();
    const int w = getWidth();
    const int h = getHeight();
    // The name is left out of narrow rows: at height 26 it needs more than 2 * 26 + 4 = 56 pixels,
    // which the call-out's 104 meets.
    PaintRowFace(g, w, h, colour_.brighter(amount),
                 getLookAndFeel().findColour(BUTTON_GREY_COLOUR).brighter(amount), main,
                 main ? juce::Colours::black : juce::Colours::white, w > 2 * h + 4, getButtonText(), icon_.get());
  });
}

void SimplifiedAdjustToolButton::buttonClicked(juce::Button* button) {
  toggle_->RouteClick(button, *this, commands_);
}

// Runs in each row, since the tool that loses the main panel has to change its face as well as the
// one that gains it. The argument is not needed, as IsMain reads status_.
void SimplifiedAdjustToolButton::MainOrSubPanelChanged(const ControlPanelStatus&) {
  SetSvgData();
  UpdateTooltips();
  toggle_->Follow();
  repaint();
}
