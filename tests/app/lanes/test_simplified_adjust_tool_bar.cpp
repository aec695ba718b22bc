/*
 * Exercises the narrow tool chooser: two arrows around a button for the current panel, and the
 * call-out list which that button opens. Panel changes reach the chooser through the shared
 * status, while arrow and row clicks go out as commands that are recorded only when flushed.
 * Toggles in the rows act on the status directly, and the recording parent counts the requests to
 * store it. Layout and colours are checked on bounds and painted pixels.
 */
#include "app/lanes/simplified_adjust_tool_bar.h"

#include "tests/app/lanes/tool_bar_fixture.h"

namespace {

struct SimplifiedAdjustToolBarTest : ToolBarTest {
  SimplifiedAdjustToolBarTest() {
    controller.setSize(126, 26);
    controller.addAndMakeVisible(chooser);
    chooser.setBounds(controller.getLocalBounds());
  }

  // The call-out's content and its rows, laid out at the content's size.
  struct CallOut {
    // Owns the rows below; their raw pointers are valid only as long as this content lives.
    std::unique_ptr<juce::Component> content;
    std::vector<SimplifiedAdjustToolButton*> rows;
  };
  CallOut OpenContent() {
    CallOut callOut{chooser.CreateCallOutContent(), {}};
    callOut.content->setVisible(true);
    // The content hangs under the same parent as the chooser, but the CallOut keeps ownership and
    // its destruction detaches it.
    controller.addChildComponent(*callOut.content);
    for (juce::Component* child : callOut.content->getChildren())
      callOut.rows.push_back(dynamic_cast<SimplifiedAdjustToolButton*>(child));
    return callOut;
  }

  ControlPanelStatus status;
  RecordingController controller;
  SimplifiedAdjustToolBar chooser{status, commands.manager, adjust_tool_parts_list};
};

TEST_F(SimplifiedAdjustToolBarTest, ArrowsTakeTheirSquaresFirst) {
  struct Case {
    int w;
    juce::Rectangle<int> left, current, right;
  };
  // Left arrow first, then right arrow, then the middle gets the rest. At 126 the middle has 126 -
  // 2 * 26 = 74; at 40 the right arrow is cut to 40 - 26 = 14 and the middle is empty; at 10 even
  // the left arrow shrinks and nothing remains for the others.
  const Case cases[] = {
      {126, {0, 0, 26, 26}, {26, 0, 74, 26}, {100, 0, 26, 26}},
      {52, {0, 0, 26, 26}, {26, 0, 0, 26}, {26, 0, 26, 26}},
      {40, {0, 0, 26, 26}, {26, 0, 0, 26}, {26, 0, 14, 26}},
      {10, {0, 0, 10, 26}, {10, 0, 0, 26}, {10, 0, 0, 26}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    chooser.setSize(c.w, 26);
    EXPECT_EQ(chooser.GetLeftArrow().getBounds(), c.left);
    EXPECT_EQ(chooser.GetCurrentToolButton().getBounds(), c.current);
    EXPECT_EQ(chooser.GetRightArrow().getBounds(), c.right);
  }
  EXPECT_EQ(chooser.GetCurrentToolButton().getName(), "CurrentToolButton");
  EXPECT_EQ(chooser.GetLeftArrow().getName(), "ArrowButton");
}

TEST_F(SimplifiedAdjustToolBarTest, CurrentButtonFollowsTheMainPanel) {
  const auto shown = [this] { return chooser.GetCurrentToolButton().GetParts()->name; };
  EXPECT_EQ(shown(), "NOTE");
  status.SetAsMainPanel(12);
  EXPECT_EQ(shown(), "HUS");
  // A sub panel change must leave the button alone, as it follows the main panel only.
  status.SetAsSubPanel(1);
  EXPECT_EQ(shown(), "HUS");
  // A main panel without a row keeps the shown one.
  status.main_panel_ = 42;
  // Writing the field directly notifies nobody, so the listener call is made by hand.
  chooser.MainOrSubPanelChanged(status);
  EXPECT_EQ(shown(), "HUS");
  // Built while the main panel is still 42: with no earlier row to keep, the button has no parts
  // at all.
  SimplifiedAdjustToolBar unmatched(status, commands.manager, adjust_tool_parts_list);
  EXPECT_FALSE(unmatched.GetCurrentToolButton().GetParts().has_value());
}

TEST_F(SimplifiedAdjustToolBarTest, ArrowsStepThroughTheirCommands) {
  Click(chooser.GetLeftArrow());
  Click(chooser.GetRightArrow());
  // Clicks only queue their commands; nothing is invoked until the flush, which then returns them
  // in click order.
  EXPECT_TRUE(commands.invoked.empty());
  EXPECT_EQ(commands.Flush(), (std::vector<int>{41, 40}));
  EXPECT_TRUE(chooser.GetLeftArrow().getTooltip().startsWith("Show Previous Tab"));
  EXPECT_TRUE(chooser.GetRightArrow().getTooltip().startsWith("Show Next Tab"));
}

TEST_F(SimplifiedAdjustToolBarTest, CallOutListsEveryPanelInRowsOf26) {
  for (const bool restricted : {false, true}) {
    SCOPED_TRACE(restricted ? "restricted" : "free");
    chooser.SetRestricted(restricted);
    CallOut callOut = OpenContent();
    // Seven rows of 26 make the height of 182.
    EXPECT_EQ(callOut.content->getBounds(), juce::Rectangle<int>(0, 0, 104, 182));
    ASSERT_EQ(callOut.rows.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
      SimplifiedAdjustToolButton& row = *callOut.rows[i];
      SCOPED_TRACE(row.getName());
      EXPECT_EQ(row.getName(), adjust_tool_parts_list[i].name);
      EXPECT_EQ(row.getBounds(), juce::Rectangle<int>(0, 26 * static_cast<int>(i), 104, 26));
      const bool limited = row.getName() == "PIT" || row.getName() == "VIB" || row.getName() == "HUS";
      // A row is disabled only if both hold: the chooser is restricted and the row is one of the
      // three limited ones.
      EXPECT_EQ(row.isEnabled(), !(restricted && limited));
    }
  }
}

// Looks at direct children only and gives null when no call-out is open, which the test below uses
// to check both opening and closing.
juce::CallOutBox* FindCallOut(juce::Component& parent) {
  for (juce::Component* child : parent.getChildren())
    if (auto* box = dynamic_cast<juce::CallOutBox*>(child)) return box;
  return nullptr;
}

TEST_F(SimplifiedAdjustToolBarTest, CurrentButtonOpensTheCallOutBesideTheChooser) {
  Click(chooser.GetCurrentToolButton());
  juce::CallOutBox* box = FindCallOut(controller);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->getNumChildComponents(), 1);
  const juce::Component& content = *box->getChildComponent(0);
  EXPECT_EQ(content.getWidth(), 104);
  EXPECT_EQ(content.getHeight(), 182);
  EXPECT_EQ(content.getNumChildComponents(), 7);
  box->dismiss();
  // Dismissal is posted as a message, so the box goes away only once the queue has run; the box
  // pointer must not be used after this.
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(FindCallOut(controller), nullptr);
}

TEST_F(SimplifiedAdjustToolBarTest, RowsChangePanelsLikeTheTabs) {
  CallOut callOut = OpenContent();
  SimplifiedAdjustToolButton& volume = *callOut.rows[2];
  SimplifiedAdjustToolButton& timing = *callOut.rows[1];
  Click(volume.GetSubPanelButton());
  EXPECT_EQ(status.main_panel_, 7);

  // The main panel's toggle stays on; another toggle adds a sub panel and asks once to store the state.
  Click(volume.GetSubPanelButton());
  EXPECT_TRUE(volume.GetSubPanelButton().getToggleState());
  // Neither choosing the main panel nor clicking its toggle again asks for a store.
  EXPECT_EQ(controller.updates, 0);
  Click(timing.GetSubPanelButton());
  EXPECT_TRUE(status.is_timing_shown_);
  EXPECT_EQ(controller.updates, 1);

  // A click on the row itself, outside its toggle, goes out as a command instead of changing the
  // status here.
  Click(timing);
  EXPECT_EQ(commands.Flush(), std::vector<int>{28});
}

TEST_F(SimplifiedAdjustToolBarTest, MainRowIsWhollyInItsColourWithBlackText) {
  status.SetAsMainPanel(7);
  // Set before the content is made so that row 3 comes out disabled and can be painted beside the
  // enabled ones.
  chooser.SetRestricted(true);
  CallOut callOut = OpenContent();
  const juce::Colour grey = lf.findColour(18);
  const juce::Image main = Paint(*callOut.rows[2]);
  const juce::Image other = Paint(*callOut.rows[1]);
  const juce::Image disabled = Paint(*callOut.rows[3]);
  // x = 2 lies in the coloured band at the left edge and x = 28 beyond it. On the main row both
  // have the panel colour; on another row the second is grey.
  EXPECT_EQ(main.getPixelAt(2, 13), lf.findColour(3));
  EXPECT_EQ(main.getPixelAt(28, 13), lf.findColour(3));
  EXPECT_EQ(other.getPixelAt(2, 13), lf.findColour(2));
  EXPECT_EQ(other.getPixelAt(28, 13), grey);
  // The disabled row is painted at half opacity, which shows in the alpha because nothing lies
  // beneath it.
  EXPECT_NEAR(disabled.getPixelAt(28, 13).getFloatAlpha(), 0.5f, 0.01f);

  // The name: darkest pixel black on the main row, brightest white on another.
  float darkest = 1.0f, brightest = 0.0f;
  // Scans the area of the name for its extreme pixels, since smoothed glyph edges make any single
  // fixed pixel unreliable.
  for (int x = 32; x < 70; ++x)
    for (int y = 4; y < 22; ++y) {
      darkest = std::min(darkest, main.getPixelAt(x, y).getBrightness());
      brightest = std::max(brightest, other.getPixelAt(x, y).getBrightness());
    }
  EXPECT_LT(darkest, 0.2f);
  EXPECT_GT(brightest, 0.8f);
}

TEST_F(SimplifiedAdjustToolBarTest, CurrentButtonIsGreyWithTheRowBand) {
  // Even for the main panel this button stays grey: the band covers x = 2 but has ended by x = 6,
  // unlike the fully coloured main row in the call-out.
  status.SetAsMainPanel(8);
  const juce::Image image = Paint(chooser.GetCurrentToolButton());
  EXPECT_EQ(image.getPixelAt(2, 13), lf.findColour(4));
  EXPECT_EQ(image.getPixelAt(6, 13), lf.findColour(18));
}

}  // namespace
