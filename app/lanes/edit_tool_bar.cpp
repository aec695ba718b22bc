/*
 * Drives six buttons from one table, where a row's index is at once the tool number, the place in
 * buttons_ and the key to the command. User input goes out as an asynchronous command; the answer
 * comes back through UpdateEditToolStatus, which sets the buttons without notification so that
 * showing a tool does not invoke its command again. Colours are copied into the buttons, so a
 * look-and-feel change has to style each one anew.
 */
#include "app/lanes/edit_tool_bar.h"

#include "app/lanes/command_tooltip.h"
#include "app/lanes/svg_data.h"

namespace {

constexpr int BASE_BACKGROUND_COLOUR = 15;
constexpr int ICON_COLOUR = 33;
// An index into `tools`, so it has to move with the draw row if the table is reordered.
constexpr int DRAW_TOOL = 2;

struct Tool {
  const char* button_name;
  const char* tooltip;
  const char* const* svg;
  juce::CommandID command;
};

// In tool order: the index is the edit tool number.
const Tool tools[EditToolBar::NUM_TOOLS] = {
    {"selection tool button", "Selection Tool", &SvgData::selection_button_svg, 34},
    {"bulk selection tool button", "Bulk Selection Tool", &SvgData::collectively_selection_button_svg, 35},
    {"draw tool button", "Draw Tool", &SvgData::draw_button_svg, 36},
    {"line tool button", "Line Tool", &SvgData::line_button_svg, 37},
    {"eraser tool button", "Eraser Tool", &SvgData::eraser_button_svg, 38},
    {"split tool button", "Split and Join Tool", &SvgData::split_button_svg, 39},
};

}  // namespace

EditToolBar::EditToolBar(juce::ApplicationCommandManager& commands) : commands_(commands) {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i] = std::make_unique<juce::DrawableButton>(tools[i].button_name,
                                                         juce::DrawableButton::ImageOnButtonBackground);
    juce::DrawableButton& button = *buttons_[i];
    addAndMakeVisible(button);
    button.setRadioGroupId(1);
    button.addListener(this);
    // In a radio group a click turns a button on but not off, so clicking the tool that is already
    // on still reaches buttonClicked and invokes its command again.
    button.setClickingTogglesState(true);
    UpdateLookAndFeels(button, tools[i].tooltip, *tools[i].svg, tools[i].command);
  }
  for (auto& button : buttons_)
    button->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
  buttons_[DRAW_TOOL]->setToggleState(true, juce::dontSendNotification);
  setName("edit tool bar");
}

EditToolBar::~EditToolBar() {
  for (auto& button : buttons_) button->removeListener(this);
}

void EditToolBar::UpdateLookAndFeels(juce::DrawableButton& button, const juce::String& tooltip, const char* svg,
                                     juce::CommandID command) {
  button.setTooltip(CommandTooltip(commands_, tooltip, command));
  button.setColour(juce::TextButton::buttonColourId, getLookAndFeel().findColour(BASE_BACKGROUND_COLOUR));
  // The icon is parsed afresh on each call because replaceColour needs the original white to find;
  // setImages keeps its own copy. Without a drawable the button keeps its earlier image.
  if (std::unique_ptr<juce::Drawable> icon = SvgData::CreateDrawable(svg)) {
    icon->replaceColour(juce::Colours::white, getLookAndFeel().findColour(ICON_COLOUR));
    button.setImages(icon.get());
  }
}

void EditToolBar::UpdateEditToolStatus(int tool) {
  for (size_t i = 0; i < buttons_.size(); ++i)
    buttons_[i]->setToggleState(static_cast<int>(i) == tool, juce::dontSendNotification);
}

void EditToolBar::lookAndFeelChanged() {
  for (size_t i = 0; i < buttons_.size(); ++i)
    UpdateLookAndFeels(*buttons_[i], tools[i].tooltip, *tools[i].svg, tools[i].command);
}

void EditToolBar::resized() {
  // Picks two columns by three rows once the height is at least 1.5 times the width: 60 x 90 gives
  // 2 columns of 30-pixel squares, 90 x 60 gives 3 columns of the same size.
  const bool tall = getHeight() * 2 >= getWidth() * 3;
  const int columns = tall ? 2 : 3;
  const int side = getWidth() / columns;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const int index = static_cast<int>(i);
    buttons_[i]->setBounds(index % columns * side, index / columns * side, side, side);
  }
}

// The radio group also reports the button it turns off; only the button turned on stands for the chosen tool.
void EditToolBar::buttonClicked(juce::Button* button) {
  if (!button->getToggleState()) return;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i].get() == button) {
      commands_.invokeDirectly(tools[i].command, true);
      return;
    }
  }
}

void EditToolBar::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) {
  const float delta = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
  for (int i = 0; i < NUM_TOOLS; ++i) {
    if (!buttons_[static_cast<size_t>(i)]->getToggleState()) continue;
    // Wheel up steps back and wheel down steps forward, wrapping at both ends: up from tool 0
    // gives (0 + 5) % 6 = 5, down from tool 5 gives 0.
    const int next = delta > 0.0f ? (i + NUM_TOOLS - 1) % NUM_TOOLS : (i + 1) % NUM_TOOLS;
    commands_.invokeDirectly(tools[next].command, true);
    return;
  }
}
