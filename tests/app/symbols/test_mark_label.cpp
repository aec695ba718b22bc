#include "app/symbols/mark_label.h"

#include "app/symbols/sub_musical_symbol_panel.h"
#include "tests/app/symbols/symbol_lane_fixture_lanes.h"
#include "tests/support/dw_snapshot.h"

namespace {

using MarkLabelTest = LaneFixture;

bool Near(juce::Colour a, juce::Colour b, int tolerance = 2) {
  return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
         std::abs(a.getBlue() - b.getBlue()) <= tolerance && std::abs(a.getAlpha() - b.getAlpha()) <= tolerance;
}

juce::Image Paint(juce::Component& c) {
  juce::Image image(juce::Image::ARGB, std::max(1, c.getWidth()), std::max(1, c.getHeight()), true);
  juce::Graphics g(image);
  c.paint(g);
  return image;
}

TEST_F(MarkLabelTest, PaintsSelectionAsAGradientAndDisabledAtHalfOpacity) {
  juce::Component parent;
  MarkLabel label(Mark(track_.score_.dynamics_track_, 1), dynamics_setting.getText);
  parent.addAndMakeVisible(label);
  parent.setLookAndFeel(&look_and_feel_);
  label.setBounds(0, 0, 40, 100);
  EXPECT_EQ(label.getText(), "f");
  EXPECT_EQ(label.getFont().getTypefaceName(), "Arial");
  EXPECT_FALSE(label.isEditableOnSingleClick());

  juce::Image image = Paint(label);
  EXPECT_TRUE(Near(image.getPixelAt(20, 96), look_and_feel_.findColour(18)));
  EXPECT_EQ(image.getPixelAt(20, 1).getAlpha(), 0);
  parent.setEnabled(false);
  image = Paint(label);
  EXPECT_TRUE(Near(image.getPixelAt(20, 96), look_and_feel_.findColour(18).withAlpha(juce::uint8{0x80})));
  label.selected = true;
  image = Paint(label);
  // Colour 25 at the bottom rising to colour 26 at the top.
  EXPECT_TRUE(Near(image.getPixelAt(20, 96), look_and_feel_.findColour(25)));
  EXPECT_TRUE(Near(image.getPixelAt(20, 5), look_and_feel_.findColour(26)));
  parent.setLookAndFeel(nullptr);
}

TEST_F(MarkLabelTest, TinyLabelsPaintNoNegativeBox) {
  MarkLabel label(Mark(track_.score_.dynamics_track_, 1), dynamics_setting.getText);
  label.setLookAndFeel(&look_and_feel_);
  for (const juce::Rectangle<int> bounds : {juce::Rectangle<int>(0, 0, 1, 40), juce::Rectangle<int>(0, 0, 40, 5)}) {
    label.setBounds(bounds);
    juce::Image image(juce::Image::ARGB, 44, 44, true);
    {
      juce::Graphics g(image);
      g.setOrigin(2, 2);
      label.paint(g);
    }
    // Nothing reaches back past the label's left and top edges.
    for (int i = 0; i < 44; ++i) {
      EXPECT_EQ(image.getPixelAt(0, i).getAlpha(), 0);
      EXPECT_EQ(image.getPixelAt(i, 0).getAlpha(), 0);
    }
  }
  label.setLookAndFeel(nullptr);
}

TEST_F(MarkLabelTest, ShowsOnlyItsBackgroundWhileEditing) {
  auto lane = MakeLane(Lane::kTempo);
  Rebuild(*lane);
  MarkLabel& label = LabelOf(*lane, 1);
  const juce::Image shown = Paint(label);
  label.showEditor();
  ASSERT_TRUE(label.isBeingEdited());
  const juce::Image editing = Paint(label);
  const juce::Colour fill = editing.getPixelAt(20, kHeight / 2);
  EXPECT_TRUE(Near(fill, look_and_feel_.findColour(18)));
  int differing = 0;
  for (int x = 2; x < 38; ++x)
    for (int y = 4; y < kHeight - 4; ++y) {
      EXPECT_EQ(editing.getPixelAt(x, y), fill);
      differing += shown.getPixelAt(x, y) != fill ? 1 : 0;
    }
  EXPECT_GT(differing, 0);
  EXPECT_EQ(label.getMouseCursor(), lane->getMouseCursor());
}

TEST_F(MarkLabelTest, SnapshotOfTheFourLanes) {
  juce::Component panel;
  panel.setSize(kWidth / 2, kHeight * 4);
  std::vector<std::unique_ptr<SubMusicalSymbolPanel>> lanes;
  for (const Lane which : {Lane::kTempo, Lane::kBeat, Lane::kKey, Lane::kDynamics}) {
    lanes.push_back(MakeLane(which));
    panel.addAndMakeVisible(*lanes.back());
    lanes.back()->setBounds(0, kHeight * static_cast<int>(lanes.size() - 1), kWidth / 2, kHeight);
  }
  LabelOf(*lanes[2], 1).selected = true;
  juce::Image image(juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
  {
    juce::Graphics g(image);
    g.fillAll(look_and_feel_.findColour(19));
    panel.paintEntireComponent(g, true);
  }
  const juce::Image written = dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), "symbol_lanes.png");
  ASSERT_TRUE(written.isValid());
  // The selected key label at x 384 of the third lane.
  EXPECT_TRUE(Near(written.getPixelAt(386, kHeight * 2 + 19), look_and_feel_.findColour(25), 40));
  // The 3/4 label at x 768 of the second lane.
  EXPECT_TRUE(Near(written.getPixelAt(772, kHeight + 5), look_and_feel_.findColour(18)));
}

}  // namespace
