/*
 * Tests a bar of six tool buttons that asks for tool changes through application commands numbered
 * from 34 in button order. Wheel steps and clicks queue a command, which shows up only when the
 * test flushes the command recorder. The bar is told the current tool through
 * UpdateEditToolStatus, which sends no command itself. Button layout, tooltips and theme colours
 * are checked as well.
 */
#include "app/lanes/edit_tool_bar.h"

#include "tests/app/lanes/tool_bar_fixture.h"

namespace {

constexpr int SELECTION = 0, DRAW = 2, ERASER = 4, SPLIT = 5;

struct EditToolBarTest : ToolBarTest {
  EditToolBarTest() {
    // The bar member is built from the command manager of the base class, which is complete by
    // then.
    bar.setVisible(true);
    bar.setSize(90, 60);
  }
  void Wheel(int tool, float deltaY, bool reversed) {
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = deltaY;
    wheel.isReversed = reversed;
    juce::DrawableButton& button = bar.GetButton(tool);
    // Wheel events over a button reach the bar.
    button.mouseWheelMove(MouseAt(button, {2.0f, 2.0f}), wheel);
  }
  // Gives the index of the lit button, -1 if none is lit and -2 if several are, so that a broken
  // radio group cannot pass for a valid tool.
  int OnTool() {
    int on = -1;
    for (int i = 0; i < EditToolBar::NUM_TOOLS; ++i)
      if (bar.GetButton(i).getToggleState()) on = on == -1 ? i : -2;
    return on;
  }

  EditToolBar bar{commands.manager};
};

TEST_F(EditToolBarTest, StartsWithDrawInOneRadioGroup) {
  EXPECT_EQ(bar.getName(), "edit tool bar");
  EXPECT_EQ(OnTool(), DRAW);
  const char* names[] = {"selection tool button", "bulk selection tool button", "draw tool button",
                         "line tool button",      "eraser tool button",         "split tool button"};
  const char* tooltips[] = {"Selection Tool", "Bulk Selection Tool", "Draw Tool",
                            "Line Tool",      "Eraser Tool",         "Split and Join Tool"};
  for (int i = 0; i < EditToolBar::NUM_TOOLS; ++i) {
    SCOPED_TRACE(names[i]);
    juce::DrawableButton& button = bar.GetButton(i);
    EXPECT_EQ(button.getName(), names[i]);
    EXPECT_EQ(button.getTooltip(), tooltips[i]);
    EXPECT_EQ(button.getRadioGroupId(), 1);
    EXPECT_EQ(button.getConnectedEdgeFlags(), juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    EXPECT_EQ(button.findColour(juce::TextButton::buttonColourId), lf.findColour(15));
  }
}

// Wheel down means the next tool and wheel up the previous one, wrapping at both ends. Down from
// split, 5, gives tool 0 and command 34; up from tool 0 gives tool 5 and command 39. A zero delta
// counts as down, and a reversed wheel swaps the directions.
TEST_F(EditToolBarTest, WheelStepsThroughTheToolsByCommand) {
  struct Case {
    const char* name;
    int from;
    float deltaY;
    bool reversed;
    int command;
  };
  const Case cases[] = {
      {"down from eraser", ERASER, -0.5f, false, 39},
      {"down from split wraps to selection", SPLIT, -0.5f, false, 34},
      {"up from selection wraps to split", SELECTION, 0.5f, false, 39},
      {"zero delta moves on", DRAW, 0.0f, false, 37},
      {"reversed wheel up moves on", ERASER, 0.5f, true, 39},
      {"reversed wheel down moves back", SELECTION, -0.5f, true, 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bar.UpdateEditToolStatus(c.from);
    Wheel(c.from, c.deltaY, c.reversed);
    // Nothing may be invoked before the flush, since the command is sent asynchronously.
    EXPECT_TRUE(commands.invoked.empty());
    EXPECT_EQ(commands.Flush(), std::vector<int>{c.command});
    // Only the command handler changes the tool.
    EXPECT_EQ(OnTool(), c.from);
  }
  // With no tool lit there is nothing to step from, so the wheel sends no command.
  bar.UpdateEditToolStatus(-1);
  Wheel(DRAW, -0.5f, false);
  EXPECT_TRUE(commands.Flush().empty());
}

// The squares are as large as the six buttons allow. At 30 x 45, two columns of 15 px need three
// rows, exactly 45 px. One pixel less in height no longer holds them, so the bar goes to three
// columns of 10 px.
TEST_F(EditToolBarTest, LaysTheButtonsOutInSquares) {
  struct Case {
    int w, h, side;
    std::vector<juce::Point<int>> origins;
  };
  const Case cases[] = {
      {30, 45, 15, {{0, 0}, {15, 0}, {0, 15}, {15, 15}, {0, 30}, {15, 30}}},
      {30, 44, 10, {{0, 0}, {10, 0}, {20, 0}, {0, 10}, {10, 10}, {20, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    bar.setSize(c.w, c.h);
    for (int i = 0; i < EditToolBar::NUM_TOOLS; ++i)
      EXPECT_EQ(bar.GetButton(i).getBounds(), juce::Rectangle<int>(c.side, c.side).withPosition(c.origins[i]));
  }
}

TEST_F(EditToolBarTest, StatusUpdateSetsTheButtonsQuietly) {
  bar.UpdateEditToolStatus(ERASER);
  EXPECT_EQ(OnTool(), ERASER);
  EXPECT_TRUE(commands.Flush().empty());
}

TEST_F(EditToolBarTest, ClicksInvokeTheToolCommands) {
  std::vector<int> expected;
  for (int i = 0; i < EditToolBar::NUM_TOOLS; ++i) {
    Click(bar.GetButton(i));
    // A click lights its button at once, unlike the wheel, while the command still waits for the
    // flush.
    EXPECT_EQ(OnTool(), i);
    expected.push_back(34 + i);
  }
  EXPECT_TRUE(commands.invoked.empty());
  EXPECT_EQ(commands.Flush(), expected);
}

TEST_F(EditToolBarTest, ThemeChangeRecoloursAndRebuildsTooltips) {
  const juce::KeyPress key('e', juce::ModifierKeys::noModifiers, 0);
  // Command 38 is 34 plus the eraser's index 4. The key is added before the look-and-feel change
  // because that change is what the test relies on to rebuild the tooltip.
  commands.manager.getKeyMappings()->addKeyPress(38, key);
  lf.ChangeColourTheme(false);
  bar.sendLookAndFeelChange();
  EXPECT_EQ(bar.GetButton(ERASER).getTooltip(), "Eraser Tool [" + key.getTextDescription() + "]");
  EXPECT_EQ(bar.GetButton(ERASER).findColour(juce::TextButton::buttonColourId), lf.findColour(15));
  // The icons' white is drawn in the light theme's icon colour.
  juce::Drawable* icon = bar.GetButton(DRAW).getNormalImage();
  ASSERT_NE(icon, nullptr);
  // replaceColour reports whether it found the colour, so this call proves that the theme's icon
  // colour is present and the next one that no white is left.
  EXPECT_TRUE(icon->replaceColour(lf.findColour(33), juce::Colours::red));
  EXPECT_FALSE(icon->replaceColour(juce::Colours::white, juce::Colours::red));
}

}  // namespace
