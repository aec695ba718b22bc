// Where the panel controller places its children, and the panel buttons' tooltips.

#include <algorithm>

#include "app/editor/editor_panel_layout.h"
#include "app/panels/control_panel.h"
#include "app/panels/dialog_base_panel.h"
#include "app/panels/panel_controller.h"
#include "app/panels/progress_component.h"

namespace {

constexpr int kSimplifiedAdjustToolBarWidth = 126;

}  // namespace

// Carves the area up from the outside in: overlays over everything, the status bar at the bottom,
// the left column, then the top row from its right end. Each size is capped by the room still
// left, so a tiny window yields empty areas rather than negative ones.
void PanelController::UpdateLayout() {
  const int width = getWidth();
  const int height = getHeight();
  progress_panel_->setBounds(0, 0, width, height);
  loading_spinner_.setBounds(0, 0, width, height);
  dialog_panel_->setBounds(0, 0, width, height);

  const int statusHeight = std::min(height, StatusBar::PreferredHeight());
  // If the window is 10 high and the status bar would like 24, the bar gets 10 and the body 0, so
  // every height capped by bodyBottom becomes 0 too.
  const int bodyBottom = height - statusHeight;
  status_bar_.setBounds(0, bodyBottom, width, statusHeight);

  const int left = std::min(width, LEFT_COLUMN_WIDTH);
  const int pickerHeight = std::min(bodyBottom, VOICE_PICKER_HEIGHT);
  speaker_selection_box_->setBounds(0, 0, left, pickerHeight);
  control_panel_->setBounds(0, pickerHeight, left, bodyBottom - pickerHeight);

  // The top row right of the left column: menu and news buttons at its right end.
  int room = width - left;
  const int rowBottom = std::min(bodyBottom, TOP_ROW_HEIGHT);
  const int menuWidth = std::min(room, TOP_ROW_HEIGHT);
  menu_button_.setBounds(width - menuWidth, 0, menuWidth, rowBottom);
  room -= menuWidth;
  // Without a news button its width stays with the panel buttons.
  if (news_button_ != nullptr) {
    const int newsWidth = std::min(room, TOP_ROW_HEIGHT);
    // left + room is the right edge of what remains. With a width of 1000, a left column of 200
    // and buttons 40 wide, the menu button leaves 760, so the news button runs from 920 to 960,
    // right beside it.
    news_button_->setBounds(left + room - newsWidth, 0, newsWidth, rowBottom);
    room -= newsWidth;
  }
  room -= std::min(room, NEWS_BUTTON_GAP);

  // Filled by position, so the order must match the fields of Parts. The pointers are only lent;
  // the controller keeps the ownership.
  const EditorPanelLayout::Parts parts{PanelButtonSet(),          adjust_tool_bar_.get(), simplified_adjust_tool_bar_.get(),
                                       global_parameter_panel_.get(), lyric_editor_.get(),    property_panel_.get(),
                                       main_panel_.get()};
  EditorPanelLayout::LayOut(parts, left, room, std::min(bodyBottom, PANEL_BUTTON_TOP), rowBottom, width, bodyBottom,
                            PANEL_BUTTON_WIDTH, ADJUST_TOOL_BAR_HEIGHT, kSimplifiedAdjustToolBarWidth,
                            SIDE_PANEL_WIDTH);
}

// Touches nothing but the panel buttons' tooltips, so it can be called again at any time without
// moving a component.
void PanelController::UpdateLookAndFeels() { PanelButtons::UpdateTooltips(PanelButtonSet(), command_manager_); }

void PanelController::UpdateTooltips(juce::Button& button, juce::String subject, int commandId) {
  PanelButtons::UpdateTooltip(button, subject, commandId, command_manager_);
}

void PanelController::lookAndFeelChanged() { UpdateLookAndFeels(); }

void PanelController::resized() { UpdateLayout(); }
