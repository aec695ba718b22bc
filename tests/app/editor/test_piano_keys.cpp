/*
 * Tests the piano keyboard beside the note rows: row geometry, painted keys, labels, mouse reports
 * and the range hint. The keyboard and the tests both derive rows from the same status object, so
 * a test can move the view and still aim at a note through RowMiddle. Mouse handlers are called
 * directly with made-up events, and a recorder logs what the listeners hear. The middle C setting
 * lives in a process-wide Config, so its value carries over from one test to the next unless it is
 * set again.
 */
#include "app/editor/piano_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/editor/look_and_feel_dw.h"
#include "app/editor/piano_roll_geometry.h"
#include "app/services/config.h"
#include "tests/app/editor/painted_image.h"

namespace {

// Writes all callbacks into one list, so a comparison checks their order and also that nothing
// extra was sent.
struct KeyRecorder : PianoKeys::Listener {
  void PianoKeyDoubleClicked(int note) override { calls.push_back("double " + std::to_string(note)); }
  void PianoKeyDown(int note) override { calls.push_back("down " + std::to_string(note)); }
  void PianoKeyUp() override { calls.push_back("up"); }
  std::vector<std::string> calls;
};

// 600 px over the rows of [-0.15, 0.15]: 20 px rows, note 51 at the bottom, 80 at the top.
struct Keys : ::testing::Test {
  Keys() {
    // The keys member is built before this body runs and has already read the setting. Setting it
    // ahead of setLookAndFeel matters, because that call makes the keyboard read it again.
    Config::GetInstance().SetDisplayMiddleC(0);
    status.vertical_view_lo_ = -0.15;
    status.vertical_view_hi_ = 0.15;
    keys.setLookAndFeel(&lf);
    keys.setSize(60, 600);
    keys.AddListener(&recorder);
  }
  ~Keys() override {
    keys.RemoveListener(&recorder);
    keys.setLookAndFeel(nullptr);
  }
  // Uses the view range at the time of the call. The range must have some extent, since the result
  // of Make is used unchecked.
  float RowMiddle(int note) const {
    const auto rows = PianoRollRows::Make(600.0, status);
    return static_cast<float>(rows->RowTop(note) + rows->RowHeight() / 2.0);
  }

  LookAndFeel_DW lf;
  MainPanelStatus status;
  PianoKeys keys{status, true};
  KeyRecorder recorder;
};

TEST_F(Keys, RowsFollowTheVerticalViewRange) {
  const auto rows = PianoRollRows::Make(600.0, status);
  ASSERT_TRUE(rows);
  EXPECT_DOUBLE_EQ(rows->RowHeight(), 20.0);
  // The full view from -0.5 to 0.5 spans 100 rows starting at note 16, so 0.3 of it is 30 rows of
  // 20 px. The upper bound sets the bottom row: 16 + 100 * (0.5 - 0.15) = 51.
  EXPECT_DOUBLE_EQ(rows->LowestRow(), 51.0);
  EXPECT_EQ(rows->HighestVisibleNote(), 80);
  // Row 60 is the tenth from the bottom: 600 - 10 * 20 = 400. A y of 399 therefore belongs to 61
  // and 400.5 to 60.
  EXPECT_DOUBLE_EQ(rows->RowTop(60), 400.0);
  EXPECT_EQ(rows->NoteAt(399.0), 61);
  EXPECT_EQ(rows->NoteAt(400.5), 60);
  EXPECT_EQ(rows->NoteAt(420.5), 59);

  // Painted: the black key of 61 covers the left of its row, the white key of 60 the row below.
  const juce::Image image = PaintedImage(keys);
  EXPECT_EQ(image.getPixelAt(10, 390), juce::Colour(juce::Colours::black));
  EXPECT_EQ(image.getPixelAt(10, 410), juce::Colour(juce::Colours::white));
  EXPECT_EQ(image.getPixelAt(50, 390), juce::Colour(juce::Colours::white));
}

TEST_F(Keys, LabelsFollowTheMiddleCSetting) {
  EXPECT_EQ(keys.OctaveLabel(60), "C4");
  EXPECT_EQ(keys.NoteName(63), "Eb4");
  EXPECT_EQ(keys.NoteName(16), "E0");
  Config::GetInstance().SetDisplayMiddleC(1);
  EXPECT_EQ(keys.OctaveLabel(60), "C4") << "read only at construction and on a look-and-feel change";
  keys.sendLookAndFeelChange();
  EXPECT_EQ(keys.OctaveLabel(60), "C3");
  EXPECT_EQ(keys.NoteName(63), "Eb3");
  // The setting outlives this fixture, so it is put back for tests that run later in the same
  // process.
  Config::GetInstance().SetDisplayMiddleC(0);
}

TEST_F(Keys, HoverLabelFillsTheRowUnderY) {
  juce::Image image(juce::Image::ARGB, 60, 600, true);
  {
    // The inner scope ends the Graphics, and with it the drawing, before pixels are read.
    juce::Graphics g(image);
    keys.PaintHoverLabel(g, static_cast<int>(RowMiddle(63)));
  }
  // Label column from x 38 (0.633 of 60), rows of 63: y 340 to 360.
  EXPECT_EQ(image.getPixelAt(39, 341), juce::Colour(0xFFEFEFEF));
  EXPECT_EQ(image.getPixelAt(30, 341), juce::Colour());
  EXPECT_EQ(image.getPixelAt(39, 361), juce::Colour());

  juce::Image outside(juce::Image::ARGB, 60, 600, true);
  {
    juce::Graphics g(outside);
    // Valid y values run from 0 to 599, so these are the first ones past either edge.
    keys.PaintHoverLabel(g, 600);
    keys.PaintHoverLabel(g, -1);
  }
  EXPECT_TRUE(IsUniform(outside, juce::Colour()));
}

TEST_F(Keys, ReportsPressesOnVisibleRowsAndEveryRelease) {
  struct Case {
    const char* name;
    bool clicks_enabled;
    float y;
    std::vector<std::string> calls;
  };
  // A release is reported even off the rows or with clicks disabled, so a listener that holds a
  // note can always end it. Presses and double clicks need both a row and enabled clicks.
  const Case cases[] = {
      {"row of 60", true, RowMiddle(60), {"down 60", "double 60", "up"}},
      {"above the top row", true, -10.0f, {"up"}},
      {"below the bottom row", true, 610.0f, {"up"}},
      {"clicks off", false, RowMiddle(60), {"up"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder.calls.clear();
    keys.click_enable_ = c.clicks_enabled;
    keys.mouseDown(MouseAt(keys, {5.0f, c.y}));
    keys.mouseDoubleClick(MouseAt(keys, {5.0f, c.y}, 2));
    keys.mouseUp(MouseAt(keys, {5.0f, c.y}));
    EXPECT_EQ(recorder.calls, c.calls);
  }

  // Events of another component are not the keyboard's.
  recorder.calls.clear();
  keys.click_enable_ = true;
  juce::Component other;
  keys.mouseDown(MouseAt(other, {5.0f, RowMiddle(60)}));
  keys.mouseUp(MouseAt(other, {5.0f, RowMiddle(60)}));
  EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(Keys, HintsNotesOutsideTheRecommendedRange) {
  status.vertical_view_lo_ = 0.0;
  // Larger view values mean lower notes: the bottom row is 16 + 100 * (0.5 - 0.3) = 36, and 30
  // rows reach up to 65.
  status.vertical_view_hi_ = 0.3;  // notes 36 to 65
  keys.mouseMove(MouseAt(keys, {5.0f, RowMiddle(40)}));
  EXPECT_EQ(keys.getTooltip(), "") << "no range set";

  keys.SetRecommendedRange(48, 72);
  keys.mouseMove(MouseAt(keys, {5.0f, RowMiddle(40)}));
  EXPECT_EQ(keys.getTooltip(), "This note is outside the recommended range for the selected voice library.");
  // The bounds belong to the range, so 48 itself clears the hint left by note 40.
  keys.mouseMove(MouseAt(keys, {5.0f, RowMiddle(48)}));
  EXPECT_EQ(keys.getTooltip(), "");
}

TEST_F(Keys, WithoutRowsNothingIsPaintedOrReported) {
  MainPanelStatus fresh;
  PianoKeys empty(fresh, true);
  empty.setLookAndFeel(&lf);
  empty.setSize(60, 600);
  KeyRecorder seen;
  empty.AddListener(&seen);
  EXPECT_TRUE(IsUniform(PaintedImage(empty), lf.findColour(16)));
  // No mouseUp is sent here, as a release would be reported even without rows.
  empty.mouseDown(MouseAt(empty, {5.0f, 300.0f}));
  empty.mouseDoubleClick(MouseAt(empty, {5.0f, 300.0f}, 2));
  empty.mouseMove(MouseAt(empty, {5.0f, 300.0f}));
  EXPECT_TRUE(seen.calls.empty());
  empty.RemoveListener(&seen);
  empty.setLookAndFeel(nullptr);

  // No height, an empty range and a reversed range all yield no rows.
  EXPECT_FALSE(PianoRollRows::Make(0.0, -0.1, 0.1));
  EXPECT_FALSE(PianoRollRows::Make(600.0, 0.1, 0.1));
  EXPECT_FALSE(PianoRollRows::Make(600.0, 0.2, 0.1));
}

}  // namespace
