/*
 * Places a track editor's controls in three passes, each using what the one before it left over.
 * The two button groups shrink `room` from both ends, the adjust tool bar is then centred in the
 * remainder, and the toggled side panels take a column at the right before the main panel gets the
 * rest. The toggle states of the buttons decide which side panels are shown.
 */
#include "app/editor/editor_panel_layout.h"

#include <algorithm>
#include <utility>

namespace EditorPanelLayout {

void LayOut(const Parts& parts, int left, int room, int rowTop, int rowBottom, int width, int bodyBottom,
            int buttonWidth, int barHeight, int simplifiedWidth, int sideWidth) {
  const int rowHeight = rowBottom - rowTop;
  const PanelButtons::Buttons& b = parts.buttons;
  // `room` shrinks from the right here, so the first entry gets the outermost place. With `left`
  // 0, `room` 500 and buttons of 60, they start at 440, 380 and 320, and 320 pixels remain.
  for (juce::Component* button : {&b.property, &b.lyric, &b.global_parameter}) {
    const int w = std::min(room, buttonWidth);
    room -= w;
    button->setBounds(left + room, rowTop, w, rowHeight);
  }
  int x = left;
  for (juce::Component* button : {&b.tempo, &b.beat, &b.key, &b.dynamics}) {
    const int w = std::min(room, buttonWidth);
    button->setBounds(x, rowTop, w, rowHeight);
    x += w;
    room = std::max(0, room - w);
  }

  const int tabs = parts.adjust_tool_bar->getNumTabs();
  // With 5 tabs the full bar needs more than 260 pixels. At 300 it gets min(500, 300) = 300, at
  // 260 the simplified bar is used.
  const bool full = room > tabs * 50 + 10;
  juce::Component& shown = full ? *parts.adjust_tool_bar : *parts.simplified_adjust_tool_bar;
  juce::Component& hidden = full ? *parts.simplified_adjust_tool_bar : *parts.adjust_tool_bar;
  const int barWidth = full ? std::min(tabs * 100, room) : std::min(room, simplifiedWidth);
  hidden.setVisible(false);
  hidden.setBounds({});
  shown.setVisible(true);
  shown.setBounds(x + (room - barWidth) / 2, rowTop + (rowHeight - barHeight) / 2, barWidth, barHeight);

  const std::pair<juce::Button*, juce::Component*> sides[] = {{&b.global_parameter, parts.global_parameter_panel},
                                                              {&b.lyric, parts.lyric_editor},
                                                              {&b.property, parts.property_panel}};
  const int toggled = static_cast<int>(std::count_if(std::begin(sides), std::end(sides),
                                                     [](const auto& side) { return side.first->getToggleState(); }));
  int mainWidth = width - left;
  const int bodyHeight = bodyBottom - rowBottom;
  if (toggled > 0) {
    const int columnWidth = std::min(mainWidth, sideWidth);
    int y = rowBottom;
    for (const auto& [button, panel] : sides) {
      if (!button->getToggleState()) {
        panel->setVisible(false);
        continue;
      }
      // Integer division may leave a few pixels free at the bottom: a height of 500 for three
      // panels gives 166 each and leaves 2.
      const int h = std::min(bodyHeight / toggled, bodyBottom - y);
      panel->setBounds(width - columnWidth, y, columnWidth, h);
      panel->setVisible(true);
      y += h;
    }
    mainWidth -= columnWidth;
  } else {
    for (const auto& side : sides) side.second->setVisible(false);
  }
  parts.main_panel->setBounds(left, rowBottom, mainWidth, bodyHeight);
}

}  // namespace EditorPanelLayout
