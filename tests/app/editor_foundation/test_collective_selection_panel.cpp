/*
 * Tests the range selection that spans all lanes. A lane receives the mouse event and passes it to
 * the CollectiveSelectionPanel, which snaps the position to notes or grid and writes the range to
 * MainPanelStatus, which in turn informs its listeners. The tests press and drag on the lane and
 * then read the range from the status. Nothing happens unless the tool is selected, the panel is
 * editable and the lane knows its panel.
 */
#include "app/editor_foundation/collective_selection_panel.h"

#include <gtest/gtest.h>

#include "app/document/singer_editor_tags.h"
#include "tests/app/editor_foundation/range_recorder.h"
#include "tests/app/editor_foundation/test_lane.h"

namespace {

const juce::ModifierKeys kPlain;
const juce::ModifierKeys kShift(juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys kAlt(juce::ModifierKeys::altModifier);
const juce::ModifierKeys kCommand(juce::ModifierKeys::commandModifier);
const juce::ModifierKeys kRightButton(juce::ModifierKeys::rightButtonModifier);

// One pixel per tick over [0, 10000): a lane and the bulk panel laid over it, the lane shifted so that events
// must be converted into the panel's coordinates.
struct BulkSelection : ::testing::Test {
  std::unique_ptr<SentryWrapper> reporter;
  // The members are declared in the order of their dependencies: the wrapper takes the reporter,
  // and the lane and panel take the score and status objects above them.
  DWSingerWrapper wrapper{nullptr, nullptr, nullptr, nullptr, reporter, TAG_SINGER_CONFIG};
  Score score;
  ControlPanelStatus control;
  MainPanelStatus status;
  juce::Component editor;
  TestLane lane{score, true, 0.0, control, status};
  CollectiveSelectionPanel panel{wrapper, score, control, status, true};
  RangeRecorder recorder;

  BulkSelection() {
    status.display_start_ = 0;
    status.display_end_ = 10000;
    control.edit_tool_ = 1;
    control.quantization_.ticks = 240;
    editor.setSize(10100, 40);
    editor.addAndMakeVisible(panel);
    editor.addAndMakeVisible(lane);
    panel.setBounds(100, 0, 10000, 40);
    lane.setBounds(100, 20, 10000, 20);
    // The lane forwards mouse events through this pointer; with null the presses are ignored, as a
    // later test checks.
    lane.collective_selection_panel_ = &panel;
    status.collective_selected_range_listeners_.add(&recorder);
  }

  // ASSERT needs a function returning void, and a failure leaves only this helper, not the calling
  // test.
  void AddNote(int clock, int duration) {
    ASSERT_TRUE(score.note_track_.AddEvent(NoteTrack::CreateNote(clock, duration, "a", 60, 0, 0, false, false,
                                                                 false, false),
                                           nullptr));
  }

  // The position is relative to the lane, and x can be given directly in ticks because one pixel
  // equals one tick.
  juce::MouseEvent At(float tick, juce::ModifierKeys mods) {
    const juce::Point<float> p(tick, 5.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                            0.0f, &lane, &lane, juce::Time(), p, juce::Time(), 1, false);
  }
  void Press(float tick, juce::ModifierKeys mods = kPlain) {
    lane.UpdateCollectiveSelectedRangeWithMouseDown(At(tick, mods));
  }
  void Drag(float tick, juce::ModifierKeys mods = kPlain) {
    lane.UpdateCollectiveSelectedRangeWithMouseDrag(At(tick, mods));
  }
  juce::Range<int> Range() const { return status.collective_selected_range_; }
};

TEST_F(BulkSelection, SnapsToTheGridAndToTheNearerEndOfTheNotesAround) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> notes;
    int grid;
    float x;
    bool quantise;
    double tick;
  };
  // Inside a note from 1920 to 2880 the middle is 2400: at or before it the start wins, after it
  // the end. In a gap the nearest candidate wins: 3000 is 120 from the note end at 2880 but 840
  // from the grid point 3840. Without notes 2500 rounds to 10 * 240 = 2400.
  const Case cases[] = {
      {"middle of a note takes its start", {{1920, 960}}, 240, 2400, true, 1920},
      {"second half of a note takes its end", {{1920, 960}}, 240, 2500, true, 2880},
      {"end of the earlier note beats the grid", {{1920, 960}, {3840, 960}}, 1920, 3000, true, 2880},
      {"start of the later note beats the grid", {{1920, 960}, {3700, 960}}, 1920, 3600, true, 3700},
      {"no notes: the grid", {}, 240, 2500, true, 2400},
      {"unquantised: the raw tick", {}, 240, 2500, false, 2500},
      {"before the first note: its start when nearer", {{1000, 500}}, 1920, 970, true, 1000},
      {"left of the panel: the view start", {}, 240, -50, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture lives for the whole test, so notes from the previous case have to go first.
    score.note_track_.Clear(nullptr);
    for (const auto& [clock, duration] : c.notes) AddNote(clock, duration);
    control.quantization_.ticks = c.grid;
    EXPECT_DOUBLE_EQ(panel.GetScoreBasedPosition({c.x, 1.0f}, c.quantise), c.tick);
  }
}

TEST_F(BulkSelection, SnapsToTheViewStartWhileTheViewHasNoExtent) {
  // A zero tick range, and below a zero panel width, leave no scale for x = 300; both must give
  // the view start.
  status.display_start_ = status.display_end_ = 480;
  EXPECT_EQ(panel.GetScoreBasedPosition({300.0f, 1.0f}, true), 480.0);
  status.display_start_ = 0;
  status.display_end_ = 10000;
  panel.setSize(0, 40);
  EXPECT_EQ(panel.GetScoreBasedPosition({300.0f, 1.0f}, true), 0.0);
}

TEST_F(BulkSelection, PressStartsAnEmptyRangeAndShiftExtendsFromTheAnchor) {
  AddNote(1920, 960);
  AddNote(3840, 960);
  // 2000 is in the first half of the first note, so the anchor becomes 1920. The Shift press at
  // 4500 takes the end of the second note, 4800. The one at 1000 snaps to the grid at 960 and
  // turns the range round, with 1920 kept as the anchor. Alt takes 3310 as it is.
  Press(2000);
  EXPECT_EQ(Range(), juce::Range<int>(1920, 1920));
  Press(4500, kShift);
  EXPECT_EQ(Range(), juce::Range<int>(1920, 4800));
  Press(1000, kShift);
  EXPECT_EQ(Range(), juce::Range<int>(960, 1920));
  Press(3310, kAlt);
  EXPECT_EQ(Range(), juce::Range<int>(3310, 3310));
  // One announcement for each press, including those that only extend the range.
  EXPECT_EQ(recorder.seen.size(), 4u);
}

TEST_F(BulkSelection, DragCoversWholeNotesAtBothEnds) {
  AddNote(1920, 960);
  AddNote(3840, 960);
  Press(2300);
  Drag(4500);
  EXPECT_EQ(Range(), juce::Range<int>(1920, 4800));

  // A grid point inside an earlier note pulls the range out to that note's start or end.
  score.note_track_.Clear(nullptr);
  AddNote(0, 1000);
  AddNote(1100, 1900);
  control.quantization_.ticks = 960;
  // Alt puts the anchor at exactly 3500. On the 960 grid, 1400 rounds to 960, which lies in the
  // note from 0 to 1000. Dragging left of the anchor takes that note's start, 0; dragging right
  // from 0 takes its end, 1000.
  Press(3500, kAlt);
  Drag(1400);
  EXPECT_EQ(Range(), juce::Range<int>(0, 3500));
  Press(0);
  Drag(1400);
  EXPECT_EQ(Range(), juce::Range<int>(0, 1000));
}

TEST_F(BulkSelection, IgnoresPressesOutsideTheToolAndCommandPressesHideTheBand) {
  Press(2400);
  ASSERT_EQ(Range(), juce::Range<int>(2400, 2400));
  Drag(4800);
  ASSERT_EQ(Range(), juce::Range<int>(2400, 4800));

  Press(7200, kRightButton);
  Press(7200, kCommand);
  // A drag continues only a press that was accepted, so after the Command press this one must
  // leave the range alone even though it carries no modifier itself.
  Drag(9600);
  EXPECT_EQ(Range(), juce::Range<int>(2400, 4800));

  control.edit_tool_ = 2;
  Press(7200);
  // The tool is restored before the next condition is switched off, so each refusal is tested on
  // its own.
  control.edit_tool_ = 1;
  panel.editable_ = false;
  Press(7200);
  EXPECT_EQ(Range(), juce::Range<int>(2400, 4800));

  panel.editable_ = true;
  lane.collective_selection_panel_ = nullptr;
  Press(7200);
  EXPECT_EQ(Range(), juce::Range<int>(2400, 4800));
}

juce::Image Paint(CollectiveSelectionPanel& panel) {
  juce::Image image(juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
  juce::Graphics g(image);
  g.fillAll(juce::Colours::white);
  panel.paint(g);
  return image;
}

TEST_F(BulkSelection, PaintsTheBandWithCyanEndsOnlyForTheBulkTool) {
  // With 100 px for 1000 ticks, the range 200 to 500 covers pixels 20 to 50, and the end lines are
  // sampled at 20 and 49.
  panel.setSize(100, 10);
  status.display_end_ = 1000;
  status.SetCollectiveSelectedRangeX({200, 500});
  juce::Image image = Paint(panel);
  const juce::Colour white(juce::Colours::white);
  EXPECT_EQ(image.getPixelAt(10, 5), white);
  EXPECT_NE(image.getPixelAt(35, 5), white);
  // White and grey have equal channels, so green or blue above red shows the cyan tint without
  // fixing an exact colour.
  EXPECT_GT(image.getPixelAt(20, 5).getGreen(), image.getPixelAt(20, 5).getRed());
  EXPECT_GT(image.getPixelAt(49, 5).getBlue(), image.getPixelAt(49, 5).getRed());

  const auto isBlank = [&](const juce::Image& painted) {
    for (int x = 0; x < 100; ++x)
      if (painted.getPixelAt(x, 5) != white) return false;
    return true;
  };
  control.edit_tool_ = 0;
  EXPECT_TRUE(isBlank(Paint(panel)));
  control.edit_tool_ = 1;
  Press(50, kCommand);
  EXPECT_TRUE(isBlank(Paint(panel)));
  // Command hides the band but keeps the stored range, so other users of the status still see the
  // selection.
  EXPECT_EQ(Range(), juce::Range<int>(200, 500));
  // The view now runs from 0 to 0, so no tick can be placed on a pixel and the panel must stay
  // blank.
  status.display_end_ = 0;
  Press(50, kAlt);
  EXPECT_TRUE(isBlank(Paint(panel)));
}

}  // namespace
