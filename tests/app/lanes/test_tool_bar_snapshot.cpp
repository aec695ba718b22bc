/*
 * Paints the four tool bars together on one strip, writes the picture as a PNG and compares what
 * is read back with the image in memory. All but the edit tool bar share one status object, which
 * is set before painting.
 */
#include "app/lanes/adjust_tool_bar.h"
#include "app/lanes/edit_tool_bar.h"
#include "app/lanes/quantize_combo_box.h"
#include "app/lanes/simplified_adjust_tool_bar.h"
#include "tests/app/lanes/tool_bar_fixture.h"
#include "tests/support/dw_snapshot.h"

namespace {

using ToolBarSnapshot = ToolBarTest;

// The four bars as the editor's tool row shows them, written as a PNG for review.
TEST_F(ToolBarSnapshot, FourBarsRoundTripThroughPng) {
  ControlPanelStatus status;

  RecordingController strip;
  strip.setSize(760, 80);
  AdjustToolBar tabs(status, commands.manager, adjust_tool_parts_list);
  SimplifiedAdjustToolBar chooser(status, commands.manager, adjust_tool_parts_list);
  EditToolBar tools(commands.manager);
  QuantizeComboBox quantize(status);
  // Set after the bars are built, so the picture shows that they follow later changes of the
  // status. Main panel 8 is what brings tab 3 to the front for the pixel check below.
  status.SetAsMainPanel(8);
  status.SetAsSubPanel(1);
  status.SetQuantization(6);
  tabs.setBounds(0, 0, 700, 26);
  chooser.setBounds(0, 40, 126, 26);
  tools.setBounds(140, 36, 90, 30);
  quantize.setBounds(250, 40, 80, 24);
  for (juce::Component* bar : std::initializer_list<juce::Component*>{&tabs, &chooser, &tools, &quantize})
    strip.addAndMakeVisible(bar);

  juce::Image image(juce::Image::ARGB, strip.getWidth(), strip.getHeight(), true);
  {
    juce::Graphics g(image);
    g.fillAll(lf.findColour(19));
    strip.paintEntireComponent(g, true);
  }
  // The pitch tab is in front, wholly in its colour.
  EXPECT_EQ(image.getPixelAt(tabs.getTabButton(3)->getX() + 2, 13), lf.findColour(4));

  const juce::Image read = dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), "tool_bars_dark.png");
  ASSERT_TRUE(read.isValid());
  // One point inside each bar, in the order tabs, chooser, tools, quantize.
  for (const juce::Point<int> p : {juce::Point<int>{310, 2}, {2, 50}, {160, 50}, {270, 52}})
    EXPECT_EQ(read.getPixelAt(p.x, p.y).getARGB(), image.getPixelAt(p.x, p.y).getARGB());
}

}  // namespace
