/*
 * Drives the property panel through resizing, painting and replacing its content, then checks
 * viewport bounds, individual pixels and editor sizes. Editors are handed over as raw pointers,
 * and the panel deletes the old one when another replaces it. The panel fits each editor's width
 * to its viewport, keeps the editor's own height, and carries the scroll position from one editor
 * to the next. Expected colours are looked up in the same look and feel that is installed as the
 * JUCE default for the length of a test.
 */
#include "app/symbols/object_property_panel.h"

#include "app/symbols/mark_property_contents.h"
#include "tests/app/editor/painted_image.h"
#include "tests/app/symbols/symbol_lane_fixture.h"
#include "tests/support/dw_snapshot.h"

namespace {

struct ObjectPropertyPanelTest : SymbolFixture {
  ObjectPropertyPanelTest() { juce::LookAndFeel::setDefaultLookAndFeel(&look_and_feel_); }
  // The default is process-wide, so it is cleared before the inherited look and feel goes away and
  // the next test installs its own.
  ~ObjectPropertyPanelTest() override { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }

  ObjectPropertyPanel panel_;
};

TEST_F(ObjectPropertyPanelTest, HeaderOnlyAboveOneHundredThirtyPixels) {
  // The two heights sit on either side of the limit: 131 gives a 40 pixel header and a viewport 91
  // high, while 130 gives the viewport the full height.
  for (const int height : {131, 130}) {
    panel_.setSize(300, height);
    const bool header = height > 130;
    EXPECT_EQ(panel_.GetViewport().getBounds(),
              juce::Rectangle<int>(0, header ? 40 : 0, 300, height - (header ? 40 : 0)));
    juce::Image image(juce::Image::ARGB, 300, height, true);
    {
      // The inner scope ends the Graphics before any pixel is read, so pending drawing has reached
      // the image.
      juce::Graphics g(image);
      panel_.paint(g);
    }
    // Row 39 is the last row of the header, where its dividing line is expected; the line must be
    // absent when there is no header.
    EXPECT_EQ(image.getPixelAt(150, 39) == look_and_feel_.findColour(21), header) << height;
    EXPECT_EQ(image.getPixelAt(299, 60), look_and_feel_.findColour(21));
    // Rather than match glyphs, the scan looks for a single pixel that differs from the background
    // in the title area.
    bool text = false;
    for (int x = 5; x < 100; ++x)
      for (int y = 5; y < 35; ++y) text |= image.getPixelAt(x, y) != look_and_feel_.findColour(15);
    EXPECT_EQ(text, header) << height;
  }
}

TEST_F(ObjectPropertyPanelTest, EditorTakesThePanelWidthLessTheScrollBarWhenItDoesNotFit) {
  panel_.setSize(320, 200);
  auto* fits = new juce::Component();
  fits->setSize(100, 120);
  panel_.SetPropertyContent(fits, true);
  EXPECT_EQ(fits->getWidth(), 320);
  EXPECT_EQ(fits->getHeight(), 120);

  auto* tall = new juce::Component();
  // With the header taken off, a 200 pixel panel leaves 160 for the viewport, so 400 pixels of
  // content need a vertical scroll bar.
  tall->setSize(100, 400);
  panel_.SetPropertyContent(tall, true);
  EXPECT_EQ(tall->getWidth(), 320 - panel_.GetViewport().getScrollBarThickness());
  // At 500 the viewport is 460 high and the 400 pixel editor fits, so a resize alone must give
  // back the scroll bar's width.
  panel_.setSize(340, 500);
  EXPECT_EQ(tall->getWidth(), 340);
}

TEST_F(ObjectPropertyPanelTest, ReplacingDeletesTheOldEditorAndKeepsTheScrollPosition) {
  panel_.setSize(300, 200);
  auto* first = new juce::Component();
  first->setSize(100, 600);
  // A SafePointer turns null when its component is deleted, which lets the test observe the
  // deletion without touching freed memory.
  juce::Component::SafePointer<juce::Component> watch(first);
  panel_.SetPropertyContent(first, true);
  panel_.GetViewport().setViewPosition(0, 120);

  auto* second = new juce::Component();
  second->setSize(100, 600);
  panel_.SetPropertyContent(second, true);
  EXPECT_EQ(watch.getComponent(), nullptr);
  EXPECT_EQ(panel_.GetViewport().getViewPositionY(), 120);

  // Through an empty panel the position waits for the next editor.
  panel_.GetViewport().setViewPosition(0, 80);
  panel_.SetPropertyContent(nullptr, true);
  EXPECT_EQ(panel_.GetViewport().getViewedComponent(), nullptr);
  auto* third = new juce::Component();
  third->setSize(100, 600);
  // The position is now 80, not the earlier 120, so a stale saved value would be noticed.
  panel_.SetPropertyContent(third, true);
  EXPECT_EQ(panel_.GetViewport().getViewPositionY(), 80);
}

TEST_F(ObjectPropertyPanelTest, SnapshotWithEachMarkEditor) {
  struct Shown {
    const char* name;
    // Editors are built on demand, because the panel takes ownership of each one and deletes it at
    // the next replacement.
    std::function<juce::Component*()> make;
  };
  const Shown shown[] = {
      {"property_panel_tempo.png",
       [&] {
         return new TempoPropertyContent(track_, Mark(*track_.score_.tempo_track_, 0), 0, {100, 180});
       }},
      {"property_panel_time_signature.png",
       [&] { return new TimeSignaturePropertyContent(track_, Mark(*track_.score_.time_signature_track_, 1), 1); }},
      {"property_panel_key_signature.png",
       [&] { return new KeySignaturePropertyContent(track_, Mark(*track_.score_.key_track_, 1), 1); }},
      {"property_panel_dynamics.png",
       [&] { return new DynamicsPropertyContent(track_, Mark(track_.score_.dynamics_track_, 1), 1); }},
  };
  // A height of 160 is above the header limit, so the snapshots include the header.
  panel_.setSize(280, 160);
  for (const Shown& s : shown) {
    panel_.SetPropertyContent(s.make(), true);
    const juce::Image image = PaintedImage(panel_);
    const juce::Image read = dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), s.name);
    ASSERT_TRUE(read.isValid()) << s.name;
    EXPECT_EQ(read.getPixelAt(0, 80).getARGB(), look_and_feel_.findColour(21).getARGB());
  }
}

}  // namespace
