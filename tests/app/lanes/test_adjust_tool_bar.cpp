/*
 * Tests a bar of tabs, each with a small toggle, against the panel status that both display and
 * change. Clicking a tab selects it at once and sends its command later, while clicking a toggle
 * changes the status directly. The status in turn moves the current tab and the toggles, and the
 * controller is asked for an update when the current tab moves or a sub panel is switched by its
 * toggle. The remaining tests cover the table behind the tabs, their tooltips, layout and
 * painting, and the SVG icons.
 */
#include "app/lanes/adjust_tool_bar.h"

#include "app/lanes/svg_data.h"
#include "tests/app/lanes/tool_bar_fixture.h"

namespace {

// These are positions in the bar and in adjust_tool_parts_list, not panel ids or command ids: PIT
// is tab 3, but its panel is 8 and its command is 30.
constexpr int NOTE = 0, TMG = 1, VOL = 2, PIT = 3, VIB = 4, ALP = 5;

// The bar inside a recording controller, 700 by 26.
struct AdjustToolBarTest : ToolBarTest {
  AdjustToolBarTest() {
    controller.setSize(700, 26);
    controller.addAndMakeVisible(bar);
    bar.setBounds(controller.getLocalBounds());
  }
  // The index must be one of the bar's tabs, because getTabButton gives null outside them and the
  // result is dereferenced. The reference cast throws if the button has another type.
  AdjustToolButton& Tab(int index) { return dynamic_cast<AdjustToolButton&>(*bar.getTabButton(index)); }
  AdjustToolButton::SubPanelButton& Toggle(int index) { return Tab(index).GetSubPanelButton(); }

  ControlPanelStatus status;
  RecordingController controller;
  // The bar is declared last because it is built from the status and the command manager. It is
  // also destroyed first, while the controller that is its parent still exists.
  AdjustToolBar bar{status, commands.manager, adjust_tool_parts_list};
};

TEST(AdjustToolParts, ShownStateFollowsMainPanelAndSubFlags) {
  struct Case {
    const char* name;
    int main;
    bool timing_flag;
    int row_panel;
    bool shown;
  };
  // A row is shown if it is the main panel, or if its own flag is set beside a main panel other
  // than the score. With the score as main (-1), flags are ignored, and the score row is never
  // shown beside another main panel.
  const Case cases[] = {
      {"the main panel's row", 8, false, 8, true},
      {"score main shows only the score row", -1, false, -1, true},
      {"score main hides a flagged panel", -1, true, 1, false},
      {"a flagged sub panel", 8, true, 1, true},
      {"an unflagged sub panel", 8, false, 1, false},
      {"the score row beside a main panel", 8, true, -1, false},
      {"an unknown panel id", 8, true, 99, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlPanelStatus status;
    status.main_panel_ = c.main;
    status.is_timing_shown_ = c.timing_flag;
    // The row is copied, so replacing its panel id leaves the shared list untouched.
    AdjustToolBar::AdjustToolParts row = adjust_tool_parts_list[1];
    row.panel_id = c.row_panel;
    EXPECT_EQ(IsAdjustToolShown(row, status), c.shown);
  }
}

TEST(AdjustToolParts, ListHoldsTheSevenTabsInOrder) {
  // The size is asserted first because the loop reads seven rows by index.
  ASSERT_EQ(adjust_tool_parts_list.size(), 7u);
  const char* names[] = {"NOTE", "TMG", "VOL", "PIT", "VIB", "ALP", "HUS"};
  const int panels[] = {-1, 1, 7, 8, 9, 6, 12};
  const int colours[] = {1, 2, 3, 4, 7, 8, 9};
  for (size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(names[i]);
    const AdjustToolBar::AdjustToolParts& row = adjust_tool_parts_list[i];
    EXPECT_EQ(row.name, names[i]);
    EXPECT_EQ(row.panel_id, panels[i]);
    EXPECT_EQ(row.colour_id, colours[i]);
    // Command ids follow the row order from 27 to 33, so moving a row would attach its tab to
    // another command.
    EXPECT_EQ(row.command_id, 27 + static_cast<int>(i));
    EXPECT_EQ(row.can_be_sub_panel, i != 0);
    // Rows 3, 4 and 6 (PIT, VIB and HUS) are the ones not usable when restricted.
    EXPECT_EQ(row.usable_when_restricted, i != 3 && i != 4 && i != 6);
  }
}

TEST_F(AdjustToolBarTest, ToggleOfTheMainPanelStaysOnAndChangesNothing) {
  status.SetAsMainPanel(8);
  // Making panel 8 main already asks for an update, so the count is taken afterwards and the click
  // is measured alone.
  const int updates = controller.updates;
  ASSERT_TRUE(Toggle(PIT).getToggleState());
  // A click would normally switch the toggle off. The main panel cannot be hidden this way, so the
  // toggle must return to on with the status unchanged and no command waiting.
  Click(Toggle(PIT));
  EXPECT_TRUE(Toggle(PIT).getToggleState());
  EXPECT_EQ(status.main_panel_, 8);
  EXPECT_TRUE(status.is_logf0_shown_);
  EXPECT_EQ(controller.updates, updates);
  EXPECT_TRUE(commands.Flush().empty());
}

TEST_F(AdjustToolBarTest, ToggleWithTheScoreMainMakesItsPanelMain) {
  ASSERT_EQ(status.main_panel_, -1);
  Click(Toggle(VOL));
  EXPECT_EQ(status.main_panel_, 7);
  EXPECT_TRUE(Toggle(VOL).getToggleState());
  EXPECT_FALSE(Toggle(NOTE).getToggleState());
  // The bar follows the new main panel and asks once for the state to be stored.
  EXPECT_EQ(bar.getCurrentTabIndex(), VOL);
  EXPECT_EQ(controller.updates, 1);
}

TEST_F(AdjustToolBarTest, ToggleBesideAnAdjustmentPanelShowsAndHidesItsSubPanel) {
  status.SetAsMainPanel(8);
  const int updates = controller.updates;
  Click(Toggle(TMG));
  EXPECT_TRUE(status.is_timing_shown_);
  EXPECT_TRUE(Toggle(TMG).getToggleState());
  // Each switch of a sub panel asks for exactly one update, on and off alike, and the main panel
  // stays 8.
  EXPECT_EQ(controller.updates, updates + 1);
  Click(Toggle(TMG));
  EXPECT_FALSE(status.is_timing_shown_);
  EXPECT_FALSE(Toggle(TMG).getToggleState());
  EXPECT_EQ(status.main_panel_, 8);
  EXPECT_EQ(controller.updates, updates + 2);
}

// The drawable's width over its height: the eye is wider than high, the checkbox square.
float Aspect(const juce::Drawable* drawable) {
  const juce::Rectangle<float> bounds = drawable->getDrawableBounds();
  return bounds.getWidth() / bounds.getHeight();
}

TEST_F(AdjustToolBarTest, ScoreToggleShowsTheEyeAndLetsClicksThrough) {
  AdjustToolButton& note = Tab(NOTE);
  AdjustToolButton::SubPanelButton& toggle = Toggle(NOTE);
  EXPECT_TRUE(toggle.getToggleState());
  EXPECT_GT(Aspect(toggle.getNormalImage()), 1.2f);
  // The toggle's bounds are relative to the tab, so its centre can be passed straight to the tab's
  // getComponentAt. The score toggle lets the hit through to the tab, which makes a click there an
  // ordinary tab click.
  EXPECT_EQ(note.getComponentAt(toggle.getBounds().getCentre()), &note);
  EXPECT_FALSE(toggle.getClickingTogglesState());

  // A panel's toggle is a checkbox that shows the eye while pressed.
  AdjustToolButton::SubPanelButton& pitch = Toggle(PIT);
  EXPECT_NEAR(Aspect(pitch.getNormalImage()), 1.0f, 0.01f);
  EXPECT_GT(Aspect(pitch.getDownImage()), 1.2f);
  EXPECT_EQ(Tab(PIT).getComponentAt(pitch.getBounds().getCentre()), &pitch);

  // No click takes place here: the toggle follows the status by itself in both directions.
  status.SetAsMainPanel(8);
  EXPECT_FALSE(toggle.getToggleState());
  status.SetAsMainPanel(-1);
  EXPECT_TRUE(toggle.getToggleState());
}

TEST_F(AdjustToolBarTest, ShownSubPanelIsMarkedInsideTheCheckbox) {
  status.SetAsMainPanel(8);
  const auto centre = [](juce::Component& toggle) {
    const juce::Image image = Paint(toggle);
    return image.getPixelAt(image.getWidth() / 2, image.getHeight() / 2);
  };
  // Pitch is the main panel, so its mark fills the middle of the box. Volume is hidden, and the
  // middle of its box stays transparent.
  EXPECT_EQ(centre(Toggle(PIT)), juce::Colour(juce::Colours::black));
  EXPECT_EQ(centre(Toggle(VOL)).getAlpha(), 0);
}

TEST_F(AdjustToolBarTest, TabClicksInvokeTheirCommandsAsynchronously) {
  for (int tab = 0; tab < bar.getNumTabs(); ++tab) {
    SCOPED_TRACE(tab);
    Click(Tab(tab));
    // The tab has already changed at this point, but the command is still queued until Flush. On
    // later passes this also requires that Flush left the list empty.
    EXPECT_TRUE(commands.invoked.empty());
    EXPECT_EQ(bar.getCurrentTabIndex(), tab);
    EXPECT_EQ(commands.Flush(), std::vector<int>{27 + tab});
  }
}

TEST_F(AdjustToolBarTest, MainPanelChangesMoveTheCurrentTab) {
  ASSERT_EQ(bar.getCurrentTabIndex(), NOTE);
  status.SetAsMainPanel(8);
  EXPECT_EQ(bar.getCurrentTabIndex(), PIT);
  // The updates are counted through the whole test: one for each change of the current tab caused
  // by the status, here NOTE to PIT.
  EXPECT_EQ(controller.updates, 1);

  // A sub panel leaves the current tab and asks nothing.
  status.SetAsSubPanel(7);
  EXPECT_EQ(controller.updates, 1);
  EXPECT_TRUE(Toggle(VOL).getToggleState());

  // Vibrato made main shows pitch with it.
  status.SetAsMainPanel(9);
  EXPECT_EQ(bar.getCurrentTabIndex(), VIB);
  EXPECT_TRUE(Toggle(PIT).getToggleState());
  EXPECT_TRUE(Toggle(VIB).getToggleState());
  EXPECT_EQ(controller.updates, 2);

  // The tab already current (for example after a click on it) is left alone.
  bar.setCurrentTabIndex(ALP);
  status.SetAsMainPanel(6);
  EXPECT_EQ(controller.updates, 2);

  status.SetAsMainPanel(-1);
  EXPECT_EQ(bar.getCurrentTabIndex(), NOTE);
  EXPECT_EQ(controller.updates, 3);
}

TEST_F(AdjustToolBarTest, RowIndexOutsideTheListMakesNoTab) {
  EXPECT_EQ(bar.createTabButton("X", -1), nullptr);
  EXPECT_EQ(bar.createTabButton("X", 7), nullptr);
  // The caller owns the button that createTabButton returns, so it is held in a unique_ptr and
  // freed here.
  std::unique_ptr<juce::TabBarButton> made(bar.createTabButton("TMG", TMG));
  EXPECT_NE(made, nullptr);
}

TEST_F(AdjustToolBarTest, TooltipsCarryTranslatedTextAndEveryKeyAndFollowTheLookAndFeel) {
  EXPECT_EQ(Tab(PIT).getTooltip(), "Edit Pitch");
  Translate("\"Edit Pitch\" = \"PITCH EDIT\"");
  const juce::KeyPress first('p', juce::ModifierKeys::commandModifier, 0);
  const juce::KeyPress second(juce::KeyPress::F5Key);
  // Command 30 is 27 + PIT. Two keys are added because the tooltip must list each of them in its
  // own brackets.
  commands.manager.getKeyMappings()->addKeyPress(30, first);
  commands.manager.getKeyMappings()->addKeyPress(30, second);
  // The tooltip text is stored in the tab, so neither the translation nor the new keys appear
  // before the look and feel change.
  EXPECT_EQ(Tab(PIT).getTooltip(), "Edit Pitch");

  bar.sendLookAndFeelChange();
  EXPECT_EQ(Tab(PIT).getTooltip(),
            "PITCH EDIT [" + first.getTextDescription() + "] [" + second.getTextDescription() + "]");
  // Volume has no entry in the translation and no key, so its text stays as it was, without
  // brackets.
  EXPECT_EQ(Tab(VOL).getTooltip(), "Edit Volume");
}

TEST_F(AdjustToolBarTest, TabGeometry) {
  AdjustToolButton& tab = Tab(VOL);
  EXPECT_EQ(tab.getBestTabLength(26), 100);
  struct Case {
    int w, h;
    juce::Rectangle<int> toggle;
  };
  // The toggle is a square at the right edge, 2 px from the top, with side height - 2: for 100 by
  // 26 the side is 24 and x is 100 - 24 = 76. A tab 10 px wide cuts its width to 10, and a height
  // of 1 gives side 0 instead of a negative size.
  const Case cases[] = {
      {100, 26, {76, 2, 24, 24}},
      {10, 26, {0, 2, 10, 24}},
      {40, 1, {40, 2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    tab.setSize(c.w, c.h);
    EXPECT_EQ(tab.GetSubPanelButton().getBounds(), c.toggle);
  }
}

// The tab's own face, without its toggle.
juce::Image PaintFace(AdjustToolButton& tab, int w, int h) {
  tab.setSize(w, h);
  juce::Image image(juce::Image::ARGB, w, h, true);
  juce::Graphics g(image);
  // Calling paintButton directly leaves out child components, so the toggle cannot add pixels to
  // the image. The tab keeps the new size afterwards.
  tab.paintButton(g, false, false);
  return image;
}

// Whether any pixel of the area differs from `colour`.
bool AnyOtherThan(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour) {
  for (int y = area.getY(); y < area.getBottom(); ++y)
    for (int x = area.getX(); x < area.getRight(); ++x)
      if (image.getPixelAt(x, y) != colour) return true;
  return false;
}

TEST_F(AdjustToolBarTest, FrontTabIsWhollyInItsColourOthersGreyBelowABand) {
  const juce::Colour grey = lf.findColour(18);
  const juce::Image front = PaintFace(Tab(NOTE), 100, 26);
  ASSERT_TRUE(Tab(NOTE).isFrontTab());
  const juce::Image other = PaintFace(Tab(VOL), 100, 26);
  for (const int y : {2, 5, 13, 22}) {
    SCOPED_TRACE(y);
    EXPECT_EQ(front.getPixelAt(2, y), lf.findColour(1));
    // On a tab that is not in front, rows 0 to 3 show the tab's own colour and the rest is grey.
    EXPECT_EQ(other.getPixelAt(2, y), y < 4 ? lf.findColour(3) : grey);
  }
  // The name sits right of the icon: black on the front tab, white on the others.
  const juce::Rectangle<int> name(28, 4, 46, 22);
  EXPECT_TRUE(AnyOtherThan(front, name, lf.findColour(1)));
  EXPECT_TRUE(AnyOtherThan(other, name, grey));

  // At twice the height plus 4 only the icon is drawn.
  const juce::Image narrow = PaintFace(Tab(VOL), 56, 26);
  EXPECT_FALSE(AnyOtherThan(narrow, {26, 5, 30, 17}, grey));
  EXPECT_TRUE(AnyOtherThan(narrow, {4, 5, 20, 17}, grey));
}

TEST(SvgData, EveryIconParsesAndUsesItsRecolouredColour) {
  struct Icon {
    const char* name;
    const char* svg;
    juce::Colour drawn_in;
  };
  const juce::Colour white = juce::Colours::white;
  const Icon icons[] = {
      {"piano roll", SvgData::piano_roll_tab_svg, white},
      {"timing", SvgData::timing_tab_svg, white},
      {"volume", SvgData::volume_tab_svg, white},
      {"pitch", SvgData::pitch_tab_svg, white},
      {"vibrato", SvgData::vib_tab_svg, white},
      {"alpha", SvgData::alpha_tab_svg, white},
      {"husky", SvgData::husky_tab_svg, white},
      {"eye", SvgData::eye_svg, juce::Colours::black},
      {"checkbox", SvgData::checkbox_svg, juce::Colours::black},
      {"selection", SvgData::selection_button_svg, white},
      {"bulk selection", SvgData::collectively_selection_button_svg, white},
      {"draw", SvgData::draw_button_svg, white},
      {"line", SvgData::line_button_svg, white},
      {"eraser", SvgData::eraser_button_svg, white},
      {"split", SvgData::split_button_svg, white},
  };
  for (const Icon& icon : icons) {
    SCOPED_TRACE(icon.name);
    const std::unique_ptr<juce::XmlElement> xml = juce::parseXML(icon.svg);
    ASSERT_NE(xml, nullptr);
    const std::unique_ptr<juce::Drawable> drawable = juce::Drawable::createFromSVG(*xml);
    ASSERT_NE(drawable, nullptr);
    // replaceColour returns true only if it found the given colour. An icon drawn in a different
    // shade would keep its look when recoloured, with no error, so the exact colour matters.
    EXPECT_TRUE(drawable->replaceColour(icon.drawn_in, juce::Colours::red));
  }
  EXPECT_EQ(SvgData::CreateDrawable("not an image"), nullptr);
  const std::unique_ptr<juce::Drawable> checkbox = SvgData::CreateDrawable(SvgData::checkbox_svg);
  // The square 100 by 100 bounds are what give the checkbox its aspect of 1.
  EXPECT_EQ(checkbox->getDrawableBounds(), juce::Rectangle<float>(0, 0, 100, 100));
}

}  // namespace
