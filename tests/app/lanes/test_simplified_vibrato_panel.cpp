/*
 * Checks how the simplified vibrato view turns curves into blocks. Timer callbacks fetch the
 * curves, a scan joins neighbouring points with vibrato into regions, and a region that lies
 * wholly inside the display range becomes a block. User values and markers override the generated
 * curves before that decision. Tests change the shared track, control and main-panel state
 * directly, then run the timer or layout by hand, so results appear only after such a call. In the
 * default range one data point is 10 ticks and one pixel wide.
 */
#include "tests/app/lanes/simple_vibrato_fixture.h"
#include "tests/support/dw_snapshot.h"

namespace simplified_vibrato_view {

// In a user curve this leaves the generated value in force, whereas the constant below removes it;
// in a generated curve either one means there is no value.
constexpr double D = DW_DONT_OVERWRITE;
constexpr double R = DW_NO_VALUE;

// Start and length are in data points, in the order of the view's list, so comparisons also check
// the order of the blocks.
std::vector<std::pair<int, int>> Regions(const SimplifiedVibratoPanel& view) {
  std::vector<std::pair<int, int>> regions;
  for (const auto& block : view.vibrato_blocks()) regions.emplace_back(block->start(), block->length());
  return regions;
}

TEST(SimplifiedVibratoPresence, UserMarkersAndValuesDecide) {
  struct Case {
    const char* name;
    double ua, uf, ga, gf, pitch;
    bool vibrato;
  };
  // Amplitude and frequency must each have a value, the user's if set and otherwise the generated
  // one, and the pitch must exist too. A value not yet fetched is treated unevenly: for the
  // amplitude it means no vibrato, for the pitch it still counts.
  const Case cases[] = {
      {"generated vibrato", D, D, 50, 4, 5.4, true},
      {"user removed the amplitude", R, D, 50, 4, 5.4, false},
      {"user removed the frequency", D, R, 50, 4, 5.4, false},
      {"user values over none", 30, 5, D, R, 5.4, true},
      {"user values without pitch", 30, 5, D, D, D, false},
      {"removed pitch", 30, 5, 50, 4, R, false},
      {"amplitude not fetched", D, D, DONT_DATA_FILLED, 4, 5.4, false},
      {"no generated frequency", D, D, 50, D, 5.4, false},
      {"pitch not fetched counts", D, D, 50, 4, DONT_DATA_FILLED, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SimplifiedVibratoPanel::HasVibrato(c.ua, c.uf, c.ga, c.gf, c.pitch), c.vibrato) << c.name;
}

TEST_F(SimpleVibratoFixture, BlocksFrameTheRegionsInView) {
  auto view = MakeSimpleView();
  FetchAndFindRegions(*view);
  // With everything fetched and scanned, polling has ended by itself.
  EXPECT_FALSE(view->isTimerRunning());
  ASSERT_EQ(Regions(*view), (std::vector<std::pair<int, int>>{{20, 10}, {50, 15}}));
  // 4 px around the curve: the sine's stretch and the flat one, which still gets 8 px of height.
  const VibratoBlock& sine = *view->vibrato_blocks()[0];
  const CurveLaneView mapping = view->GetView();
  // Point 20 lies at 20 px and the region is 10 px wide: 20 - 4 = 16, and 10 + 2 * 4 = 18.
  EXPECT_EQ(sine.getX(), 16);
  EXPECT_EQ(sine.getWidth(), 18);
  EXPECT_EQ(sine.getY(), juce::roundToInt(mapping.YOfValue(sine.max_value())) - 4);
  EXPECT_EQ(sine.getBottom(), juce::roundToInt(mapping.YOfValue(sine.min_value())) + 4);
  const VibratoBlock& flat = *view->vibrato_blocks()[1];
  EXPECT_EQ(flat.getBounds(), juce::Rectangle<int>(46, juce::roundToInt(mapping.YOfValue(Pitch())) - 4, 23, 8));

  // A second scan makes no duplicate; a new layout follows the display range.
  view->UpdatePosition();
  EXPECT_EQ(view->vibrato_blocks().size(), 2u);
  main_.display_end_ = 2000;
  // Changing the range moves nothing until the layout is run. Twice the ticks on the same width
  // halve the curve but not the margin: 10 - 4 = 6, and 5 + 8 = 13.
  view->UpdatePosition();
  EXPECT_EQ(view->vibrato_blocks()[0]->getX(), 6);
  EXPECT_EQ(view->vibrato_blocks()[0]->getWidth(), 13);

  // Disabled: blocks hidden, and new ones are made hidden.
  view->setEnabled(false);
  EXPECT_FALSE(view->vibrato_blocks()[0]->isVisible());
  view->setEnabled(true);
  EXPECT_TRUE(view->vibrato_blocks()[1]->isVisible());
  view->ClearParameter();
  EXPECT_TRUE(view->vibrato_blocks().empty());
}

TEST_F(SimpleVibratoFixture, RegionsCutByTheViewOrNotFetchedGetNoBlock) {
  // The first region starts at the first visible tick, the second is open at the end of the view.
  main_.display_start_ = 200;
  // The regions cover ticks 200 to 300 and 500 to 650, so this range touches the start of one and
  // cuts the other.
  main_.display_end_ = 600;
  auto view = MakeSimpleView();
  FetchAndFindRegions(*view);
  EXPECT_TRUE(view->vibrato_blocks().empty());
  main_.display_start_ = 0;
  main_.display_end_ = 1000;
  FetchAndFindRegions(*view);
  EXPECT_EQ(Regions(*view), (std::vector<std::pair<int, int>>{{20, 10}, {50, 15}}));

  // While synthesis has not produced the pitch the timer keeps polling and makes nothing.
  track_.generated_empty_ = true;
  auto waiting = MakeSimpleView();
  FetchAndFindRegions(*waiting);
  EXPECT_TRUE(waiting->isTimerRunning());
  EXPECT_TRUE(waiting->vibrato_blocks().empty());
  // The pitch never arrives in this test, so the timer would not stop by itself.
  waiting->stopTimer();
}

TEST_F(SimpleVibratoFixture, UserMarkersShapeTheRegions) {
  // Removed in the middle of the first region: two regions; user values where nothing is generated: a third.
  std::fill(track_.UserCurve(9).begin() + 24, track_.UserCurve(9).begin() + 26, R);
  // Points 80 to 84 need both an amplitude and a frequency from the user; either one alone would
  // make no region.
  std::fill(track_.UserCurve(9).begin() + 80, track_.UserCurve(9).begin() + 85, 30.0);
  std::fill(track_.UserCurve(10).begin() + 80, track_.UserCurve(10).begin() + 85, 5.0);
  auto view = MakeSimpleView();
  FetchAndFindRegions(*view);
  // Removing points 24 and 25 splits 20 to 29 into 20 to 23 and 26 to 29, four points each.
  EXPECT_EQ(Regions(*view), (std::vector<std::pair<int, int>>{{20, 4}, {26, 4}, {50, 15}, {80, 5}}));
}

TEST_F(SimpleVibratoFixture, CollectiveRangeSelectsBlocksByOverlap) {
  auto view = MakeSimpleView();
  FetchAndFindRegions(*view);
  const auto selected = [&] {
    std::vector<bool> flags;
    for (const auto& block : view->vibrato_blocks()) flags.push_back(block->is_selected());
    return flags;
  };
  main_.SetCollectiveSelectedRangeX({250, 260});
  EXPECT_EQ(selected(), (std::vector<bool>{true, false}));
  EXPECT_TRUE(view->isTimerRunning());
  // Ranges that merely touch do not overlap: the blocks cover ticks 200 to 300 and 500 to 650, so
  // 300 to 500 selects neither, while one tick more on each side selects both.
  main_.SetCollectiveSelectedRangeX({300, 500});
  EXPECT_EQ(selected(), (std::vector<bool>{false, false}));
  main_.SetCollectiveSelectedRangeX({299, 501});
  EXPECT_EQ(selected(), (std::vector<bool>{true, true}));
  // A range of -1 to -1 stands for no selection and clears the flags.
  main_.SetCollectiveSelectedRangeX({-1, -1});
  EXPECT_EQ(selected(), (std::vector<bool>{false, false}));
  view->stopTimer();
}

TEST_F(SimpleVibratoFixture, AHiddenViewFetchesOnlyUnderTheBulkTool) {
  auto view = MakeSimpleView();
  view->setVisible(false);
  control_.edit_tool_ = 0;
  view->startTimer(100);
  view->timerCallback();
  // The first callback stops the timer without fetching, as the view is hidden and another tool is
  // active.
  EXPECT_FALSE(view->isTimerRunning());
  EXPECT_TRUE(view->vibrato_blocks().empty());
  control_.edit_tool_ = 1;
  view->startTimer(100);
  // Runs the callbacks by hand until the view stops polling; the limit of 20 keeps a view that
  // never finishes from hanging the test.
  for (int i = 0; i < 20 && view->isTimerRunning(); ++i) view->timerCallback();
  EXPECT_EQ(view->vibrato_blocks().size(), 2u);
  // With Command the bulk tool draws: a hidden view stays idle.
  view->ClearParameter();
  view->modifierKeysChanged(juce::ModifierKeys(juce::ModifierKeys::commandModifier));
  view->startTimer(100);
  view->timerCallback();
  EXPECT_TRUE(view->vibrato_blocks().empty());
}

TEST_F(SimpleVibratoFixture, PaintShowsThePitchOnlyWhereThereIsVibrato) {
  // Removes the frequency at points 52 to 55, which opens a gap inside the second region while its
  // pitch curve goes on.
  std::fill(track_.UserCurve(10).begin() + 52, track_.UserCurve(10).begin() + 56, R);
  auto view = MakeSimpleView();
  FetchAndFindRegions(*view);
  juce::Image image(juce::Image::ARGB, kWidth, kViewHeight, true);
  {
    juce::Graphics g(image);
    view->paint(g);
  }
  const int y = juce::roundToInt(view->GetView().YOfValue(Pitch()));
  const juce::Colour pitch = look_and_feel_.findColour(7);
  // Pixel and point numbers agree here: 60 is inside the region, 40 between the two regions and 54
  // in the gap.
  EXPECT_TRUE(IsNear(image.getPixelAt(60, y), pitch));
  EXPECT_EQ(image.getPixelAt(40, y).getAlpha(), 0);
  EXPECT_EQ(image.getPixelAt(54, y).getAlpha(), 0);
  // Past the data nothing is painted.
  main_.display_start_ = 1000;
  main_.display_end_ = 2000;
  juce::Image past(juce::Image::ARGB, kWidth, kViewHeight, true);
  {
    juce::Graphics g(past);
    view->paint(g);
  }
  for (int x = 0; x < kWidth; x += 10) EXPECT_EQ(past.getPixelAt(x, y).getAlpha(), 0);
  // No width: nothing laid out or painted, the mouse ignored.
  main_.display_start_ = 0;
  main_.display_end_ = 1000;
  view->setSize(0, kViewHeight);
  MouseGesture(*view).Press(0.0f, 10.0f).DragTo(0.0f, 20.0f).Release();
  // The block keeps the x of its last layout, since a view without width has no scale to place it
  // by.
  EXPECT_EQ(view->vibrato_blocks()[0]->getX(), 16);
}

// Both views of the fixture's song stacked; the PNG stays in the build folder for review.
TEST_F(SimpleVibratoFixture, SnapshotOfBothVibratoViews) {
  auto simple = MakeSimpleView();
  FetchAndFindRegions(*simple);
  simple->vibrato_blocks()[0]->set_selected(true);
  auto detailed = MakeDetailedLane(kWidth, kHeight);
  // Nothing runs the message loop here, so the lane's fetches are driven by hand.
  for (int i = 0; i < 5; ++i) detailed->timerCallback();
  juce::Image image(juce::Image::ARGB, kWidth, kViewHeight + kHeight, true);
  {
    juce::Graphics g(image);
    g.fillAll(look_and_feel_.findColour(19));
    simple->paintEntireComponent(g, true);
    // Shifts the origin so that the detailed lane is painted directly below the simple view.
    g.setOrigin(0, kViewHeight);
    detailed->paintEntireComponent(g, true);
  }
  const juce::Image read = dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), "vibrato_views.png");
  ASSERT_TRUE(read.isValid());
  // The sample is taken on the top edge of the selected block, where the image read back from disk
  // must match the one painted.
  EXPECT_EQ(read.getPixelAt(16, simple->vibrato_blocks()[0]->getY()).getARGB(),
            image.getPixelAt(16, simple->vibrato_blocks()[0]->getY()).getARGB());
}

}  // namespace simplified_vibrato_view
