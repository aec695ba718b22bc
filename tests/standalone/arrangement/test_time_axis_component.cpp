#include <string>
#include <vector>

#include "standalone/arrangement/time_axis_component.h"
#include "tests/app/editor/painted_image.h"
#include "tests/standalone/arrangement/arrangement_fixture.h"
#include "tests/support/dw_mouse_events.h"

namespace dwtest {
namespace {

// Members are built in the order they are declared, so grid_mode_ has to stay above ruler_, which
// is given its address.
class TimeAxisTest : public ArrangementTest {
 protected:
  TimeAxisTest() {
    ruler_.setSize(400, 30);
    // Drops whatever was recorded while the ruler was built and sized, so that each test sees only
    // its own calls.
    play_.calls.clear();
  }

  // A press, an optional drag and a release on `marker`, delivered to the ruler as its mouse listener.
  void DragMarker(TimeAxisComponent::LoopMarker& marker, float toRulerX) {
    const juce::Point<float> press(2.0f, 2.0f);
    // Events on a marker use the marker's own coordinates. A marker at x = 290 dragged to ruler x
    // = 50 therefore gets an event at -240.
    const juce::Point<float> to(toRulerX - static_cast<float>(marker.getX()), 2.0f);
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    const juce::Time time(1700000000000);
    ruler_.mouseDown(MakeMouseEvent(marker, press, left, press, time, false));
    ruler_.mouseDrag(MakeMouseEvent(marker, to, left, press, time, true));
    ruler_.mouseUp(MakeMouseEvent(marker, to, {}, press, time, true));
  }

  int grid_mode_ = TimeAxisComponent::kSecondsMode;
  TimeAxisComponent ruler_{play_, tracks_, &grid_mode_, boxes_};
};

TEST_F(TimeAxisTest, IntervalTableChangesAtItsEdges) {
  // Pairs of pixels per second and seconds between ticks. Each step starts at its lower edge: 1.99
  // still gives 60 s, and 2.0 already gives 30 s.
  const std::pair<double, double> cases[] = {{1.0, 60.0},   {1.99, 60.0}, {2.0, 30.0},  {4.99, 30.0},  {5.0, 10.0},
                                             {14.99, 10.0}, {15.0, 5.0},  {49.99, 5.0}, {50.0, 1.0},   {199.9, 1.0},
                                             {200.0, 0.5},  {499.9, 0.5}, {500.0, 0.1}, {10000.0, 0.1}};
  for (const auto& [rate, interval] : cases) {
    SCOPED_TRACE(rate);
    EXPECT_DOUBLE_EQ(TimeAxisComponent::GridInterval(rate), interval);
  }
}

TEST_F(TimeAxisTest, EachLabelNamesItsOwnTick) {
  struct Case {
    const char* name;
    double start;
    double rate;
    int width;
    std::vector<std::pair<int, const char*>> ticks;
  };
  // Tenths appear in the label when ticks are less than a second apart. A tick on the right edge
  // is left out: 300 pixels at 100 px/s end with the one at 200. Minutes run on past an hour, as
  // in "60:00.0". A view from 0.5 s starts with the tick before it, at -50.
  const Case cases[] = {
      {"100 px/s", 0.0, 100.0, 300, {{0, "0:00"}, {100, "0:01"}, {200, "0:02"}}},
      {"300 px/s", 0.0, 300.0, 400, {{0, "0:00.0"}, {150, "0:00.5"}, {300, "0:01.0"}}},
      {"1 px/s", 0.0, 1.0, 150, {{0, "0:00"}, {60, "1:00"}, {120, "2:00"}}},
      {"600 px/s from 4 s",
       4.0,
       600.0,
       650,
       {{0, "0:04.0"},
        {60, "0:04.1"},
        {120, "0:04.2"},
        {180, "0:04.3"},
        {240, "0:04.4"},
        {300, "0:04.5"},
        {360, "0:04.6"},
        {420, "0:04.7"},
        {480, "0:04.8"},
        {540, "0:04.9"},
        {600, "0:05.0"}}},
      {"an hour in", 3599.8, 600.0, 130, {{0, "59:59.8"}, {60, "59:59.9"}, {120, "60:00.0"}}},
      {"a view starting between ticks", 0.5, 100.0, 200, {{-50, "0:00"}, {50, "0:01"}, {150, "0:02"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TimeAxisComponent::Tick> ticks = TimeAxisComponent::SecondsTicks(c.start, c.rate, c.width);
    ASSERT_EQ(ticks.size(), c.ticks.size());
    for (size_t i = 0; i < ticks.size(); ++i) {
      // One pixel of leeway absorbs rounding, since a start such as 3599.8 has no exact binary
      // form.
      EXPECT_NEAR(ticks[i].x, c.ticks[i].first, 1);
      EXPECT_EQ(ticks[i].label, c.ticks[i].second);
    }
  }
}

TEST_F(TimeAxisTest, PaintsGreyStripTicksOrTheEnginesBars) {
  const juce::Image seconds = PaintedImage(ruler_);
  const juce::Colour text = ruler_.findColour(juce::Label::textColourId);
  // x = 37 lies between the ticks, which stand 10 pixels apart, so it shows the strip and the
  // background alone. The strip covers rows 0 to 4.
  EXPECT_EQ(seconds.getPixelAt(37, 0), juce::Colours::grey);
  EXPECT_EQ(seconds.getPixelAt(37, 4), juce::Colours::grey);
  EXPECT_EQ(seconds.getPixelAt(37, 5), look_and_feel_.findColour(16));
  EXPECT_EQ(seconds.getPixelAt(100, 29), text) << "major tick";
  // In a ruler 30 high, a major tick 8 high covers rows 22 to 29, and a minor one 4 high covers
  // rows 26 to 29. Rows 27 and 25 are thus just inside and just outside a minor tick.
  EXPECT_EQ(seconds.getPixelAt(100, 22), text) << "major tick is 8 high";
  EXPECT_EQ(seconds.getPixelAt(110, 27), text) << "minor tick";
  EXPECT_NE(seconds.getPixelAt(110, 25), text) << "minor tick is 4 high";
  EXPECT_TRUE(tracks_.CallsOf("DrawMeasureGrid").empty());

  grid_mode_ = TimeAxisComponent::kBarsMode;
  // 400 pixels show 4 seconds, so the engine is asked for the bars from 2 to 6. x = 100 is then 3
  // s, where seconds mode would draw a major tick.
  ruler_.SetStartTime(2.0);
  const juce::Image bars = PaintedImage(ruler_);
  EXPECT_EQ(tracks_.CallsOf("DrawMeasureGrid"), std::vector<std::string>{"DrawMeasureGrid(2, 6)"});
  EXPECT_NE(bars.getPixelAt(100, 29), text) << "no seconds tick in bars mode";
}

TEST_F(TimeAxisTest, DragInStripDefinesLoopAndMovesPlayPositionToItsStart) {
  ruler_.SetStartTime(10.0);
  // The press sets an empty loop at 10 + 1.5 = 11.5 s, and dragging left makes that point the end,
  // so the range stays in order. The pointer leaves the strip at y = 12, but the press has already
  // decided that this is a loop drag. The play position moves only on release.
  MouseGesture(ruler_).Press(150, 2).DragTo(50, 12).Release();
  EXPECT_EQ(play_.calls, (std::vector<std::string>{"SetLoopRange(11.5, 11.5)", "SetLoopRange(10.5, 11.5)",
                                                   "SetPlayPosition(10.5)"}));
  EXPECT_EQ(ruler_.GetLoopStartMarker().getX(), 50);
  EXPECT_EQ(ruler_.GetLoopEndMarker().getRight(), 150);
}

TEST_F(TimeAxisTest, ClickInStripLeavesEmptyLoopAndMovesThere) {
  MouseGesture(ruler_).Press(120, 3).Release();
  EXPECT_EQ(play_.calls, (std::vector<std::string>{"SetLoopRange(1.2, 1.2)", "SetPlayPosition(1.2)"}));
}

TEST_F(TimeAxisTest, DragBelowStripScrubsThePlayPosition) {
  // The press alone moves nothing, as there is no call for 1 s. Each of the two drags and the
  // release then set the position, which is why 3 comes twice.
  MouseGesture(ruler_).Press(100, 20).DragTo(250, 25).DragTo(300, 25).Release();
  EXPECT_EQ(play_.calls,
            (std::vector<std::string>{"SetPlayPosition(2.5)", "SetPlayPosition(3)", "SetPlayPosition(3)"}));
}

TEST_F(TimeAxisTest, MarkerDragsClampAtZeroAndSwapWhenCrossed) {
  play_.loop_range = {1.0, 3.0};
  ruler_.UpdateLoopMarkerPosition();
  // The start marker has its left edge on the loop start and the end marker its right edge on the
  // loop end, so 3 s puts a marker 10 wide at 290.
  EXPECT_EQ(ruler_.GetLoopStartMarker().getBounds(), juce::Rectangle<int>(100, 0, 10, 15));
  EXPECT_EQ(ruler_.GetLoopEndMarker().getBounds(), juce::Rectangle<int>(290, 0, 10, 15));

  DragMarker(ruler_.GetLoopStartMarker(), -50.0f);
  EXPECT_EQ(play_.calls, (std::vector<std::string>{"SetLoopRange(0, 3)", "SetPlayPosition(0)"}));

  play_.loop_range = {1.0, 3.0};
  ruler_.UpdateLoopMarkerPosition();
  play_.calls.clear();
  // The end goes to 0.5 s, in front of the start at 1 s, so the two swap. The pointer's own
  // position counts, not the distance moved from the press, or the result would be slightly off
  // 0.5.
  DragMarker(ruler_.GetLoopEndMarker(), 50.0f);
  EXPECT_EQ(play_.calls, (std::vector<std::string>{"SetLoopRange(0.5, 1)", "SetPlayPosition(0.5)"}));
  EXPECT_EQ(ruler_.GetLoopStartMarker().getX(), 50);
  EXPECT_EQ(ruler_.GetLoopEndMarker().getRight(), 100);
}

TEST_F(TimeAxisTest, RightClickOffersGridModesAndMovesNothing) {
  play_.loop_range = {1.0, 2.0};
  // The press is inside the strip, where a left button would start a new loop.
  MouseGesture(ruler_, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)).Press(150, 2).Release();
  EXPECT_TRUE(play_.calls.empty());
  ASSERT_EQ(boxes_.menus.size(), 1u);
  std::vector<std::pair<juce::String, bool>> items;
  for (juce::PopupMenu::MenuItemIterator it(boxes_.menus[0].menu); it.next();)
    items.emplace_back(it.getItem().text, it.getItem().isTicked);
  EXPECT_EQ(items, (std::vector<std::pair<juce::String, bool>>{{"Seconds", true}, {"Bars", false}}));

  juce::PopupMenu::MenuItemIterator it(boxes_.menus[0].menu);
  // A MenuItemIterator stands before the first item until next() is called, so two calls reach
  // "Bars". Choosing it changes grid_mode_ through the pointer given to the ruler.
  it.next();
  it.next();
  boxes_.menus[0].chosen(it.getItem().itemID);
  EXPECT_EQ(grid_mode_, TimeAxisComponent::kBarsMode);
  EXPECT_EQ(RecordingMessageBoxes::ItemTexts(ruler_.CreateGridMenu()), juce::StringArray("Seconds", "Bars"));
}

}  // namespace
}  // namespace dwtest
