/*
 * Tests a panel with five global parameter sliders and a varying number of style sliders whose
 * ratios share a total of 1. The sliders take their values from the track or a style tree, and a
 * change goes back to the track only when a gesture ends and the track has its global parameters
 * available. Changes in the other direction, such as an undo, move the slider without creating a
 * new edit. Layout depends on the panel's height: the title, the side-by-side form and the stacked
 * form each have their own tests.
 */
#include "app/lanes/global_parameter_panel.h"

#include <cmath>
#include <numeric>
#include <vector>

#include "tests/app/lanes/tool_bar_fixture.h"
#include "tests/support/dw_fake_track.h"
#include "tests/support/dw_mouse_events.h"
#include "tests/support/dw_snapshot.h"

namespace {

// A style tree of labels, ratios and optional colours.
juce::ValueTree Styles(const std::vector<std::pair<juce::String, double>>& styles, const juce::String& colour = {}) {
  juce::ValueTree tree("EmotionList");
  for (const auto& [label, ratio] : styles) {
    juce::ValueTree style("Emotion");
    style.setProperty("Label", label, nullptr);
    style.setProperty("Ratio", ratio, nullptr);
    // The colour property is left out altogether when no colour is given, so the panel also meets
    // styles without one.
    if (colour.isNotEmpty()) style.setProperty("Color", colour, nullptr);
    tree.appendChild(style, nullptr);
  }
  return tree;
}

class GlobalParameterPanelTest : public ToolBarTest {
 protected:
  // The values are stored before a panel exists, and apart from the defaults, so a slider that
  // ignored the track would be noticed.
  GlobalParameterPanelTest() {
    const double values[] = {0.25, 3.0, 1.5, -0.5, 2.0};
    for (int id = 0; id < 5; ++id)
      track.global_parameters_.setProperty(global_param_attributes[id], values[id], nullptr);
  }

  // The panel at the given size, its content laid out.
  GlobalParameterPanel& Panel(int width, int height) {
    // The panel is built on the first call, which lets a test install a translation or alter the
    // track beforehand. Later calls only resize it, and Content() may be used only after the
    // first.
    if (panel == nullptr) panel = std::make_unique<GlobalParameterPanel>(track, global_parameter_parts_list);
    panel->setSize(width, height);
    return *panel;
  }
  GlobalParameterPanel::Content& Content() { return *panel->GetContent(); }

  std::vector<double> Ratios() {
    std::vector<double> ratios;
    for (int i = 0; i < Content().GetNumStyles(); ++i) ratios.push_back(Content().GetStyleSlider(i).getValue());
    return ratios;
  }

  FakeTrack track;
  // Declared after the track, so it is destroyed first and the panel never outlives the track it
  // was given.
  std::unique_ptr<GlobalParameterPanel> panel;
};

TEST_F(GlobalParameterPanelTest, RowsInDisplayOrder) {
  struct Row {
    int id;
    const char* label;
    const char* tooltip;
    const char* attribute;
    double start, end, interval, default_value;
    int colour_id;
  };
  const Row rows[] = {
      {0, "TUNE", "Edit Pitch Variation", "GlobalTune", -1, 1, 0, 0, 10},
      {1, "VIA", "Edit Vibrato Amplitude", "GlobalVibAmp", 0, 10, 0, 1, 11},
      {2, "VIF", "Edit Vibrato Frequency", "GlobalVibFrq", 0, 2, 0, 1, 12},
      {3, "ALP", "Edit Alpha Details", "GlobalAlpha", -1, 1, 0.05, 0, 13},
      {4, "HUS", "Edit Huskiness", "GlobalHusky", -10, 10, 0, 0, 14},
  };
  ASSERT_EQ(global_parameter_parts_list.size(), 5u);
  Panel(300, 200);
  for (int i = 0; i < 5; ++i) {
    const GlobalParameterPanel::GlobalParameterParts& part = global_parameter_parts_list[static_cast<size_t>(i)];
    const Row& row = rows[i];
    SCOPED_TRACE(row.label);
    EXPECT_EQ(part.id, row.id);
    EXPECT_EQ(part.label, row.label);
    EXPECT_EQ(part.tooltip, row.tooltip);
    EXPECT_EQ(part.attribute, juce::Identifier(row.attribute));
    EXPECT_EQ(part.attribute, global_param_attributes[i]);
    EXPECT_EQ(part.start, row.start);
    EXPECT_EQ(part.end, row.end);
    EXPECT_EQ(part.interval, row.interval);
    EXPECT_EQ(part.default_value, row.default_value);
    EXPECT_EQ(part.colour_id, row.colour_id);
    // Only the last row carries the flag, yet the second slider is skewed too: its skew follows
    // from where its default lies in the range.
    EXPECT_EQ(part.has_skew, i == 4);

    GlobalParameterPanel::GlobalParamSlider& slider = Content().GetSlider(i);
    EXPECT_EQ(slider.getMinimum(), row.start);
    EXPECT_EQ(slider.getMaximum(), row.end);
    EXPECT_EQ(slider.getInterval(), row.interval);
    EXPECT_EQ(slider.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ(slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_EQ(slider.getTextBoxWidth(), 50);
    EXPECT_EQ(slider.getTextBoxHeight(), 20);
    EXPECT_EQ(slider.getNumDecimalPlacesToDisplay(), 2);
    EXPECT_EQ(slider.findColour(juce::Slider::trackColourId), lf.findColour(row.colour_id));
    // The default sits at the slider's middle.
    EXPECT_NEAR(slider.valueToProportionOfLength(row.default_value), 0.5, 1e-9);
    EXPECT_EQ(Content().GetLabel(i).getText(), row.label);
    EXPECT_EQ(Content().GetLabel(i).getTooltip(), row.tooltip);
    EXPECT_FALSE(Content().GetLabel(i).isEditableOnSingleClick());
    EXPECT_EQ(Content().GetLabel(i).getFont().getHeight(), 15.0f);
  }
  GlobalParameterPanel::GlobalParamSlider& via = Content().GetSlider(1);
  // The default 1 lies at a tenth of the range 0 to 10. The skew is the power that turns 0.1 into
  // 0.5, which is log 0.5 / log 0.1, about 0.301.
  EXPECT_NEAR(via.getSkewFactor(), std::log(0.5) / std::log(0.1), 1e-12);
  EXPECT_NEAR(via.getSkewFactor(), 0.301, 0.001);
  EXPECT_FALSE(via.isSymmetricSkew());
  EXPECT_LT(via.valueToProportionOfLength(0.5), 0.5);
  EXPECT_GT(via.valueToProportionOfLength(5.0), 0.5);
  GlobalParameterPanel::GlobalParamSlider& hus = Content().GetSlider(4);
  // The symmetric skew works outward from the centre. For 5, halfway from 0 to 10, the square root
  // of 0.5 is about 0.707, so the slider stands near 0.854, and -5 mirrors it near 0.146.
  EXPECT_EQ(hus.getSkewFactor(), 0.5);
  EXPECT_TRUE(hus.isSymmetricSkew());
  EXPECT_NEAR(hus.valueToProportionOfLength(5.0) - 0.5, 0.5 - hus.valueToProportionOfLength(-5.0), 1e-12);
}

TEST_F(GlobalParameterPanelTest, TooltipsFollowTheTranslation) {
  // The translation is in place before the panel is built. Only the tooltip goes through it; the
  // short label stays as it is.
  Translate("\"Edit Huskiness\" = \"Rauheit\"");
  Panel(300, 200);
  EXPECT_EQ(Content().GetLabel(4).getTooltip(), "Rauheit");
  EXPECT_EQ(Content().GetLabel(4).getText(), "HUS");
}

TEST_F(GlobalParameterPanelTest, SlidersStartAtTheTrackOrTheDefaultsSilently) {
  Panel(300, 200);
  const double values[] = {0.25, 3.0, 1.5, -0.5, 2.0};
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(Content().GetSlider(i).getValue(), values[i]);

  track.global_available_ = false;
  // The stored properties are still in the track, so the defaults seen here come from the track
  // being unavailable, not from missing values.
  GlobalParameterPanel without(track, global_parameter_parts_list);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(without.GetContent()->GetSlider(i).getValue(),
              global_parameter_parts_list[static_cast<size_t>(i)].default_value);
  // Slider notifications can arrive asynchronously. Running the message queue gives a stray one
  // the chance to reach the track before the log is checked.
  dwtest::DispatchPendingMessages();
  EXPECT_TRUE(track.calls_.empty());
}

TEST_F(GlobalParameterPanelTest, GestureEndCommitsOnlyAChangedValueWhenAvailable) {
  Panel(300, 200);
  GlobalParameterPanel::GlobalParamSlider& vif = Content().GetSlider(2);
  {
    // The scoped object starts a drag when built and ends it when destroyed. The closing brace is
    // therefore the end of the gesture, and the commit can be checked only after it.
    juce::Slider::ScopedDragNotification drag(vif);
    vif.setValue(1.25);
  }
  ASSERT_EQ(track.CallsNamed("ChangeGlobalParameter").size(), 1u);
  EXPECT_EQ(track.CallsNamed("ChangeGlobalParameter")[0].kind, 2u);
  EXPECT_EQ(track.CallsNamed("ChangeGlobalParameter")[0].values, std::vector<double>{1.25});
  EXPECT_DOUBLE_EQ(track.GetGlobalParameter(GLOBAL_VIBRATO_FREQUENCY), 1.25);

  // Ending a gesture on the stored value commits nothing.
  { juce::Slider::ScopedDragNotification drag(vif); }
  EXPECT_EQ(track.CallsNamed("ChangeGlobalParameter").size(), 1u);

  // Without a voice nothing reaches the track.
  track.global_available_ = false;
  {
    juce::Slider::ScopedDragNotification drag(vif);
    vif.setValue(0.5);
  }
  EXPECT_EQ(track.CallsNamed("ChangeGlobalParameter").size(), 1u);
}

// Each way of resetting counts as a complete gesture: the first slider goes from 0.25 to 0 and the
// second from 3 to 1, with one track change apiece.
TEST_F(GlobalParameterPanelTest, DoubleClickAndCommandClickRestoreTheDefault) {
  Panel(300, 200);
  GlobalParameterPanel::GlobalParamSlider& tune = Content().GetSlider(0);
  tune.mouseDoubleClick(MakeMouseEvent(tune, {20, 40}, {}, {20, 40}, juce::Time(), false));
  EXPECT_EQ(tune.getValue(), 0.0);
  EXPECT_DOUBLE_EQ(track.GetGlobalParameter(GLOBAL_TUNE), 0.0);

  GlobalParameterPanel::GlobalParamSlider& via = Content().GetSlider(1);
  MouseGesture(via, juce::ModifierKeys::commandModifier).Press(20, 40).Release();
  EXPECT_EQ(via.getValue(), 1.0);
  EXPECT_DOUBLE_EQ(track.GetGlobalParameter(GLOBAL_VIBRATO_AMPLITUDE), 1.0);
  EXPECT_EQ(track.CallsNamed("ChangeGlobalParameter").size(), 2u);
}

TEST_F(GlobalParameterPanelTest, UndoMovesTheSliderWithoutANewChange) {
  Panel(300, 200);
  GlobalParameterPanel::GlobalParamSlider& alpha = Content().GetSlider(3);
  {
    juce::Slider::ScopedDragNotification drag(alpha);
    alpha.setValue(0.3);
  }
  ASSERT_EQ(track.CallsNamed("ChangeGlobalParameter").size(), 1u);
  // Undo puts the old property value back in the track, and the slider has to follow from that
  // alone.
  ASSERT_TRUE(track.undo_manager_.undo());
  EXPECT_DOUBLE_EQ(alpha.getValue(), -0.5);
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(track.CallsNamed("ChangeGlobalParameter").size(), 1u);
  // If moving the slider had been taken for an edit, a new undo step would stand here.
  EXPECT_FALSE(track.undo_manager_.canUndo());
  // An unrelated property moves nothing.
  track.global_parameters_.setProperty("Other", 9.0, nullptr);
  EXPECT_DOUBLE_EQ(alpha.getValue(), -0.5);
}

// When one ratio is set, the others share the rest in proportion to what they had. Setting the
// middle of three equal styles to 0.6 leaves 0.4, so its neighbours get 0.2 each.
TEST_F(GlobalParameterPanelTest, StyleRatiosStaySummingToOne) {
  Panel(600, 200).SetGlobalInterpolationRatio(Styles({{"Normal", 1.0 / 3}, {"Soft", 1.0 / 3}, {"Strong", 1.0 / 3}}));
  ASSERT_EQ(Content().GetNumStyles(), 3);
  EXPECT_EQ(Content().GetStyleSlider(1).getName(), "Soft");
  EXPECT_EQ(Content().GetStyleLabel(2).getText(), "Strong");

  juce::Slider& soft = Content().GetStyleSlider(1);
  // The synchronous notification makes the other sliders move before the ratios are read in the
  // next step.
  soft.setValue(0.6, juce::sendNotificationSync);
  std::vector<double> ratios = Ratios();
  EXPECT_NEAR(ratios[0], 0.2, 1e-12);
  EXPECT_NEAR(ratios[1], 0.6, 1e-12);
  EXPECT_NEAR(ratios[2], 0.2, 1e-12);

  // The order matters. After 1.0 the other two stand at 0, so the step to 0.0 must hand out the
  // whole share with no proportions to go by, and the sum must still be 1 with nothing negative.
  for (const double value : {1.0, 0.0, 0.85, 0.1}) {
    Content().GetStyleSlider(2).setValue(value, juce::sendNotificationSync);
    ratios = Ratios();
    EXPECT_NEAR(std::accumulate(ratios.begin(), ratios.end(), 0.0), 1.0, 1e-12) << value;
    for (const double ratio : ratios) EXPECT_GE(ratio, 0.0);
  }
  // Moving the sliders only updates the panel; the track hears of it when a gesture ends, and then
  // gets the full list of ratios and not just the one that was dragged.
  EXPECT_TRUE(track.CallsNamed("ChangeGlobalInterpolationRatio").empty());

  { juce::Slider::ScopedDragNotification drag(soft); }
  ASSERT_EQ(track.CallsNamed("ChangeGlobalInterpolationRatio").size(), 1u);
  EXPECT_EQ(track.CallsNamed("ChangeGlobalInterpolationRatio")[0].values, Ratios());

  track.global_available_ = false;
  { juce::Slider::ScopedDragNotification drag(soft); }
  EXPECT_EQ(track.CallsNamed("ChangeGlobalInterpolationRatio").size(), 1u);

  // Ctrl-click sets a style to 0, the others take its share.
  MouseGesture(soft, juce::ModifierKeys::ctrlModifier).Press(20, 40).Release();
  ratios = Ratios();
  EXPECT_NEAR(ratios[1], 0.0, 1e-12);
  EXPECT_NEAR(std::accumulate(ratios.begin(), ratios.end(), 0.0), 1.0, 1e-12);
}

TEST_F(GlobalParameterPanelTest, StyleTreesRefreshRebuildOrRemove) {
  Panel(600, 200).SetGlobalInterpolationRatio(Styles({{"A", 0.5}, {"B", 0.5}}, "80ff0000"));
  juce::Slider* first = &Content().GetStyleSlider(0);
  // The style's colour has alpha 80 in the tree, but the slider's track is drawn opaque.
  EXPECT_EQ(first->findColour(juce::Slider::trackColourId), juce::Colour(0xffff0000));

  // The same count refreshes in place, keeping the sliders and their bindings.
  panel->SetGlobalInterpolationRatio(Styles({{"C", 0.25}, {"D", 0.75}}, "ff00ff00"));
  dwtest::DispatchPendingMessages();
  ASSERT_EQ(&Content().GetStyleSlider(0), first);
  EXPECT_EQ(Content().GetStyleLabel(0).getText(), "C");
  EXPECT_DOUBLE_EQ(first->getValue(), 0.25);
  EXPECT_EQ(first->findColour(juce::Slider::trackColourId), juce::Colour(0xff00ff00));
  // Moving the kept slider must still move its neighbour, from 0.75 to 0.5, which shows that the
  // refresh did not lose the link between them.
  first->setValue(0.5, juce::sendNotificationSync);
  EXPECT_NEAR(Content().GetStyleSlider(1).getValue(), 0.5, 1e-12);

  // One style: its slider and label are hidden and the content is five columns wide.
  panel->SetGlobalInterpolationRatio(Styles({{"Only", 1.0}}));
  ASSERT_EQ(Content().GetNumStyles(), 1);
  EXPECT_FALSE(Content().GetStyleSlider(0).isVisible());
  EXPECT_FALSE(Content().GetStyleLabel(0).isVisible());
  EXPECT_EQ(Content().getWidth(), 270);

  panel->SetGlobalInterpolationRatio(juce::ValueTree());
  EXPECT_EQ(Content().GetNumStyles(), 0);
  EXPECT_EQ(Content().getWidth(), 270);
  // Five sliders and five labels remain, so no style component is left behind in the content.
  EXPECT_EQ(Content().getNumChildComponents(), 10);
}

// A column is 54 px wide and its boxes are inset by 2 px, so column i starts at 54 * i + 2: 56 for
// the second parameter, and 272 and 380 for columns 5 and 7, where the first and third styles
// stand.
TEST_F(GlobalParameterPanelTest, LayoutSideBySideOrStacked) {
  const juce::ValueTree three = Styles({{"A", 0.2}, {"B", 0.3}, {"C", 0.5}});
  Panel(400, 200).SetGlobalInterpolationRatio(three);
  // 200 - 40 for the title - the scroll bar.
  const int low = 160 - panel->GetViewport().getScrollBarThickness();
  EXPECT_EQ(panel->GetViewport().getBounds(), juce::Rectangle<int>(0, 40, 400, 160));
  EXPECT_EQ(Content().getHeight(), low);
  // Five parameters and three styles make eight columns, 432 px, which is wider than the 400 px
  // view and has to scroll.
  EXPECT_EQ(Content().getWidth(), 54 * 8);
  EXPECT_EQ(Content().GetLabel(1).getBounds(), juce::Rectangle<int>(56, 2, 50, 24));
  // The height loses 2 px at the top and bottom and 24 px for the label.
  EXPECT_EQ(Content().GetSlider(1).getBounds(), juce::Rectangle<int>(56, 26, 50, low - 4 - 24));
  EXPECT_EQ(Content().GetStyleLabel(0).getBounds(), juce::Rectangle<int>(272, 2, 50, 24));
  EXPECT_EQ(Content().GetStyleSlider(2).getBounds(), juce::Rectangle<int>(380, 26, 50, low - 4 - 24));

  // Tall: globals above, styles below, max(n, 5) columns.
  panel->setSize(400, 400);
  const int tall = 360 - panel->GetViewport().getScrollBarThickness();
  EXPECT_EQ(Content().getHeight(), tall);
  EXPECT_EQ(Content().getWidth(), 270);
  // Each half repeats the layout within tall / 2, so the slider loses the same 28 px there.
  EXPECT_EQ(Content().GetSlider(4).getBounds(), juce::Rectangle<int>(218, 26, 50, tall / 2 - 28));
  // The styles start again at column 0 in the lower half, which puts the second one at x 56.
  EXPECT_EQ(Content().GetStyleLabel(1).getBounds(), juce::Rectangle<int>(56, tall / 2 + 2, 50, 24));

  // Low: no title, the viewport from the top.
  panel->setSize(400, 150);
  EXPECT_EQ(panel->GetViewport().getY(), 0);
  EXPECT_EQ(Content().getHeight(), 150 - panel->GetViewport().getScrollBarThickness());
  // A tiny content keeps every box non-negative.
  Content().setSize(Content().getWidth(), 10);
  EXPECT_EQ(Content().GetLabel(0).getHeight(), 6);
  EXPECT_EQ(Content().GetSlider(0).getHeight(), 0);
}

TEST_F(GlobalParameterPanelTest, TitleAndSeparatorOnlyAboveOneHundredSixtyPixels) {
  // The two heights lie on either side of the limit: at 161 the title is drawn, at 160 it is not.
  for (const int height : {161, 160}) {
    GlobalParameterPanel& shown = Panel(300, height);
    juce::Image image(juce::Image::ARGB, 300, height, true);
    {
      juce::Graphics g(image);
      // Only the panel's own painting is wanted. Its children are left out, because at 160 px the
      // viewport starts at the top and its sliders would show up in the area searched for text.
      shown.paint(g);
    }
    const bool title = height > 160;
    EXPECT_EQ(image.getPixelAt(150, 39) == lf.findColour(21), title) << height;
    // The line down the left edge belongs to both forms, unlike the separator under the title at y
    // 39.
    EXPECT_EQ(image.getPixelAt(0, 50), lf.findColour(21));
    EXPECT_EQ(image.getPixelAt(150, 20), lf.findColour(15));
    bool text = false;
    // The title's glyphs depend on the font, so a pixel that differs from the background within
    // its area is enough.
    for (int x = 5; x < 150; ++x)
      for (int y = 5; y < 35; ++y) text |= image.getPixelAt(x, y) != lf.findColour(15);
    EXPECT_EQ(text, title) << height;
  }
}

TEST_F(GlobalParameterPanelTest, SliderMarkAtTheDefaultAndSnapshot) {
  Panel(460, 320).SetGlobalInterpolationRatio(Styles({{"Normal", 0.5}, {"Soft", 0.3}, {"Strong", 0.2}}, "ffd06030"));
  // Away from the default, so the thumb does not hide the mark.
  track.global_parameters_.setProperty("GlobalVibAmp", 9.0, nullptr);
  dwtest::DispatchPendingMessages();
  juce::Image image(juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
  {
    juce::Graphics g(image);
    panel->paintEntireComponent(g, true);
  }
  GlobalParameterPanel::GlobalParamSlider& via = Content().GetSlider(1);
  // Adds up the offsets from the slider to the content and from the viewport to the panel, as the
  // image has the panel's coordinates. This holds while the content is not scrolled.
  const juce::Rectangle<int> track_area =
      lf.getSliderLayout(via).sliderBounds + via.getPosition() + panel->GetViewport().getPosition();
  const int radius = lf.getSliderThumbRadius(via);
  // The mark reaches out sideways beyond the slider's track, so the pixel is taken near its left
  // end, where the track cannot cover it.
  EXPECT_EQ(image.getPixelAt(track_area.getCentreX() - radius + 1, track_area.getCentreY()), lf.findColour(21));
  // The 40 is the viewport's top below the title, and the default must fall on the middle of the
  // track to within a pixel.
  EXPECT_NEAR(via.getPositionOfValue(1.0) + via.getY() + 40, track_area.getCentreY(), 1.0);

  // Disabled: the mark at half opacity.
  via.setEnabled(false);
  juce::Image faded(juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
  {
    juce::Graphics g(faded);
    g.fillAll(juce::Colours::black);
    panel->paintEntireComponent(g, true);
  }
  // At half opacity the mark mixes with what lies under it, so its pixel can no longer have the
  // full colour.
  EXPECT_NE(faded.getPixelAt(track_area.getCentreX() - radius + 1, track_area.getCentreY()), lf.findColour(21));
  via.setEnabled(true);

  const juce::Image read = dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), "global_parameter_panel.png");
  ASSERT_TRUE(read.isValid());
  // The left edge line is checked in the image read back, which shows that the file was written
  // with the panel's content.
  EXPECT_EQ(read.getPixelAt(0, 100).getARGB(), lf.findColour(21).getARGB());
}

}  // namespace
