/*
 * Drives the simplified vibrato view with synthetic mouse gestures and clipboard calls, then
 * checks which blocks are selected, what was painted and which changes reached the fake track. At
 * the view's scale one pixel is one coarse tick, and a coarse tick is ten ticks, so x = 70 means
 * coarse tick 70. A vibrato change carries one flat list for its span, first the depths in cents,
 * then the same number of rates. The fake track logs changes in calls_, so tests clear that log
 * before a step whose writes they count.
 */
#include "tests/app/lanes/simple_vibrato_fixture.h"

namespace simplified_vibrato_editing {

// In a written change, D leaves a tick as it is, while R removes the vibrato there. In copied
// curves D marks an entry without a value.
constexpr double D = DW_DONT_OVERWRITE;
constexpr double R = DW_NO_VALUE;

// Gives each test a view that has already fetched its curves and holds two blocks: block 0 on
// coarse ticks 20 to 29 and block 1 on 50 to 64.
class SimpleViewEditing : public SimpleVibratoFixture {
 protected:
  void SetUp() override {
    SimpleVibratoFixture::SetUp();
    control_.quantization_.ticks = 0;
    view_ = MakeSimpleView();
    FetchAndFindRegions(*view_);
    // Block() indexes without a bounds check. A fatal failure here keeps the test body from
    // running with fewer blocks.
    ASSERT_EQ(view_->vibrato_blocks().size(), 2u);
  }

  VibratoBlock& Block(std::size_t k) { return *view_->vibrato_blocks()[k]; }
  std::vector<bool> Selected() const {
    std::vector<bool> flags;
    for (const auto& block : view_->vibrato_blocks()) flags.push_back(block->is_selected());
    return flags;
  }
  float YOf(double value) const { return static_cast<float>(view_->GetView().YOfValue(value)); }
  // A value `cents` above the pitch.
  static double Above(double cents) { return Pitch() + cents / 100.0 * 0.057762265046662105; }

  std::unique_ptr<SimplifiedVibratoPanel> view_;
};

TEST_F(SimpleViewEditing, PressesOnBlocksSelectThem) {
  struct Step {
    std::size_t block;
    int mods;
    std::vector<bool> selected;
  };
  // The steps build on each other, as each starts from the selection the previous one left. A
  // plain press selects block 1 alone, command toggles a block, and shift adds one. A plain press
  // on a block that is already selected keeps the whole selection, and the right button with a
  // modifier leaves it unchanged.
  const Step steps[] = {
      {1, 0, {false, true}},
      {0, juce::ModifierKeys::commandModifier, {true, true}},
      {1, juce::ModifierKeys::commandModifier, {true, false}},
      {1, juce::ModifierKeys::shiftModifier, {true, true}},
      {0, 0, {true, true}},
      {0, juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::commandModifier, {true, true}},
      {1, juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::shiftModifier, {true, true}},
  };
  for (const Step& s : steps) {
    ClickBlock(*view_, Block(s.block), s.mods);
    EXPECT_EQ(Selected(), s.selected) << "block " << s.block << " mods " << s.mods;
  }
  // A press on the background deselects; a view that is not editable only deselects.
  MouseGesture(*view_).Press(90.0f, 10.0f).Release();
  EXPECT_EQ(Selected(), (std::vector<bool>{false, false}));
  view_->SetEditable(false);
  ClickBlock(*view_, Block(0));
  EXPECT_EQ(Selected(), (std::vector<bool>{false, false}));
}

TEST_F(SimpleViewEditing, ErasingRemovesGeneratedVibratoOnly) {
  control_.edit_tool_ = 4;
  // With the eraser, a right-button press must not write; the left press that follows does.
  ClickBlock(*view_, Block(0), juce::ModifierKeys::rightButtonModifier);
  EXPECT_TRUE(VibratoChanges().empty());
  ClickBlock(*view_, Block(0));
  auto changes = VibratoChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, 9u);
  EXPECT_EQ(changes[0].start, 20);
  // Ten depths and ten rates for ticks 20 to 29, all removed by one change.
  EXPECT_EQ(changes[0].values, std::vector<double>(20, R));

  // One drag across both blocks erases both; at 60 to 64, where only the user set a frequency, it is left alone.
  track_.UserCurve(9).assign(kSize, D);
  // With both user curves blank, what the view finds comes from the generated curves, except for
  // the rates set just below.
  track_.UserCurve(10).assign(kSize, D);
  std::fill(track_.generated_curves_[10].begin() + 60, track_.generated_curves_[10].begin() + 65, D);
  std::fill(track_.UserCurve(10).begin() + 60, track_.UserCurve(10).begin() + 65, 4.0);
  // The blocks were found from the old curves, so they are dropped and found again before the
  // drag.
  view_->ClearParameter();
  FetchAndFindRegions(*view_);
  track_.calls_.clear();
  const float y = YOf(Pitch());
  MouseGesture(*view_).Press(5.0f, y).DragTo(90.0f, y).Release();
  changes = VibratoChanges();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].start, 20);
  EXPECT_EQ(changes[1].start, 50);
  // Fifteen depths followed by fifteen rates for ticks 50 to 64. Tick 60 is the eleventh tick, so
  // its rate sits at 15 + 10 = 25, and from there on the rates stay untouched. The depths of those
  // ticks are still generated and are removed.
  std::vector<double> expected(15, R);
  expected.resize(30, R);
  std::fill(expected.begin() + 25, expected.end(), D);
  EXPECT_EQ(changes[1].values, expected);
}

TEST_F(SimpleViewEditing, DragsSelectByBandOrByTheBulkRange) {
  const float y = YOf(Pitch());
  // The band spans x 15 to 25, which reaches block 0 at 20 but not block 1 at 50. The button is
  // not released, so the band is still there to be painted.
  MouseGesture(*view_).Press(15.0f, y - 20.0f).DragTo(25.0f, y + 20.0f);
  EXPECT_EQ(Selected(), (std::vector<bool>{true, false}));
  // The band is painted while the button is down.
  juce::Image image(juce::Image::ARGB, kWidth, kViewHeight, true);
  {
    juce::Graphics g(image);
    view_->paintOverChildren(g);
  }
  EXPECT_GT(image.getPixelAt(20, juce::roundToInt(y)).getAlpha(), 0x70);
  view_->mouseUp(MakeMouseEvent(*view_, {25.0f, y}, {}, {15.0f, y}, juce::Time(), true));

  control_.edit_tool_ = 1;
  // The bulk range is in ticks: 290 is x = 29, the last coarse tick of block 0, and 510 is x = 51,
  // just inside block 1. Touching a block is enough to select it.
  main_.collective_selected_range_ = {290, 510};
  MouseGesture(*view_).Press(29.0f, 10.0f).DragTo(51.0f, 10.0f).Release();
  EXPECT_EQ(Selected(), (std::vector<bool>{true, true}));
}

TEST_F(SimpleViewEditing, DrawingGivesDepthFromThePitchAndThreeHertz) {
  control_.edit_tool_ = 2;
  MouseGesture(*view_).Press(70.0f, YOf(Above(50))).DragTo(75.0f, YOf(Above(50))).Release();
  auto changes = VibratoChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].start, 70);
  // Both ends of the stroke count: ticks 70 to 75 give six depths and six rates.
  ASSERT_EQ(changes[0].values.size(), 12u);
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_NEAR(changes[0].values[k], 50.0, 0.2);
    EXPECT_EQ(changes[0].values[6 + k], 3.0);
  }

  // On the pitch: depth 0; where there is no pitch: nothing; clipped at the last tick.
  track_.calls_.clear();
  // From tick 97 on there is no pitch to measure a depth from, so those entries must come back as
  // D in both halves.
  std::fill(track_.generated_curves_[8].begin() + 97, track_.generated_curves_[8].end(), D);
  main_.display_end_ = 1100;
  // Widening the view together with the displayed end keeps one pixel per coarse tick and lets the
  // stroke run past the data's end.
  view_->setSize(110, kViewHeight);
  MouseGesture(*view_).Press(90.0f, YOf(Pitch())).DragTo(105.0f, YOf(Pitch())).Release();
  changes = VibratoChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].start, 90);
  // The stroke reaches x = 105, but only ticks 90 to 99 exist, hence 2 x 10 values. Index 7 is
  // tick 97, the first without pitch, and 10 + 6 is the rate of tick 96, the last one with it.
  ASSERT_EQ(changes[0].values.size(), 20u);
  EXPECT_NEAR(changes[0].values[0], 0.0, 0.2);
  EXPECT_EQ(changes[0].values[7], D);
  EXPECT_EQ(changes[0].values[10 + 6], 3.0);
  EXPECT_EQ(changes[0].values[10 + 7], D);

  // Left of the song start the stroke is cut at tick 0; a depth beyond 400 cents is capped.
  track_.calls_.clear();
  // From x = 3 to -5 only ticks 0 to 3 remain, so four depths and four rates are written.
  MouseGesture(*view_).Press(3.0f, YOf(Above(600))).DragTo(-5.0f, YOf(Above(600))).Release();
  changes = VibratoChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].start, 0);
  EXPECT_EQ(changes[0].values, (std::vector<double>{400, 400, 400, 400, 3, 3, 3, 3}));
}

TEST_F(SimpleViewEditing, ThePendingDrawingIsPaintedInTheAccentColourWhileEnabled) {
  control_.edit_tool_ = 2;
  MouseGesture gesture(*view_);
  const float y = YOf(Above(200));
  // The gesture stays open, because the stroke is painted from pending data that the release would
  // turn into a change.
  gesture.Press(70.0f, y).DragTo(80.0f, y);
  // Each call paints onto a new transparent image, so an alpha of 0 means nothing was drawn at
  // that pixel.
  const auto paint = [&] {
    juce::Image image(juce::Image::ARGB, kWidth, kViewHeight, true);
    juce::Graphics g(image);
    view_->paint(g);
    return image;
  };
  EXPECT_TRUE(IsNear(paint().getPixelAt(75, juce::roundToInt(y)), look_and_feel_.findColour(0)));
  view_->setEnabled(false);
  EXPECT_EQ(paint().getPixelAt(75, juce::roundToInt(y)).getAlpha(), 0);
  view_->setEnabled(true);
  gesture.Release();
}

TEST_F(SimpleViewEditing, DrawingStepsOutsideTheRangeOrWhileFetchingAreDropped) {
  control_.edit_tool_ = 3;
  MouseGesture line(*view_, juce::ModifierKeys(juce::ModifierKeys::shiftModifier));
  // Shift holds the line level at the pressed value, so the pointer's y of 0 has no effect and
  // ticks 70 to 74 all get the first height.
  line.Press(70.0f, YOf(Above(100))).DragTo(74.0f, 0.0f);
  ASSERT_NE(view_->change_buffer(), nullptr);
  ASSERT_EQ(view_->change_buffer()->values_.size(), 5u);
  for (const double v : view_->change_buffer()->values_) EXPECT_NEAR(v, Above(100), 1e-4);
  line.Release();
  control_.edit_tool_ = 2;
  MouseGesture pen(*view_);
  // The top edge is the top of the range, outside it.
  pen.Press(70.0f, YOf(Above(100))).DragTo(74.0f, 0.0f);
  EXPECT_FALSE(view_->change_buffer()->is_started_);
  pen.Release();

  // While the curves are fetched no drawing starts.
  track_.calls_.clear();
  view_->ClearParameter();
  juce::Image image(juce::Image::ARGB, kWidth, kViewHeight, true);
  {
    juce::Graphics g(image);
    // Painting without curves is what starts the timer that fetches them.
    view_->paint(g);
  }
  ASSERT_TRUE(view_->isTimerRunning());
  MouseGesture(*view_).Press(70.0f, YOf(Above(50))).DragTo(75.0f, YOf(Above(50))).Release();
  EXPECT_TRUE(VibratoChanges().empty());
  view_->stopTimer();

  // Data gone by the release (re-synthesis): nothing is written.
  MouseGesture late(*view_);
  late.Press(70.0f, YOf(Above(50))).DragTo(75.0f, YOf(Above(50)));
  track_.data_size_ = 0;
  late.Release();
  EXPECT_TRUE(VibratoChanges().empty());
}

TEST_F(SimpleViewEditing, ClipboardWorksOnSelectedBlocks) {
  Clipboard clipboard;
  clipboard.Set(3, juce::ValueTree("ClipboardValue"), {{3, {1.0}}});
  // With no block selected the copy must leave the earlier clip, with its source of 3, in place.
  view_->CopyData(clipboard);
  int source = -1;
  juce::ValueTree tree;
  std::map<int, std::vector<double>> curves;
  clipboard.Get(source, tree, curves);
  EXPECT_EQ(source, 3);

  // Three user edits that tell the cases apart: a depth over the generated one at tick 22, a
  // removed rate at tick 23, and a depth at tick 40, which lies in neither block.
  track_.UserCurve(9)[22] = 120.0;
  track_.UserCurve(10)[23] = R;
  track_.UserCurve(9)[40] = 77.0;
  Block(0).set_selected(true);
  Block(1).set_selected(true);
  view_->CopyData(clipboard);
  clipboard.Get(source, tree, curves);
  EXPECT_EQ(source, 9);
  // The clip runs from the first selected tick to the last, 20 to 64, so index k is tick 20 + k.
  // Removing only the rate at tick 23 blanks both curves at index 3, and the user's 77 at tick 40
  // is not copied.
  ASSERT_EQ(curves[4].size(), 45u);
  EXPECT_EQ(curves[4][0], 50.0);
  EXPECT_EQ(curves[4][2], 120.0);
  EXPECT_EQ(curves[4][3], D);
  EXPECT_EQ(curves[5][3], D);
  EXPECT_EQ(curves[4][20], D);  // between the blocks
  EXPECT_EQ(curves[5][44], 4.0);

  // Delete: the blocks' ticks removed, the ticks between them written back as they are.
  track_.calls_.clear();
  view_->DeleteData();
  auto changes = VibratoChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].start, 20);
  // One change covers the whole span, 2 x 45 values. Index 20 is tick 40, whose 77 must survive,
  // and index 21 is tick 41, where the user set nothing.
  ASSERT_EQ(changes[0].values.size(), 90u);
  EXPECT_EQ(changes[0].values[0], R);
  EXPECT_EQ(changes[0].values[20], 77.0);
  EXPECT_EQ(changes[0].values[21], D);

  // Paste at tick 900: cut at the end; entries without a value take the user's.
  track_.calls_.clear();
  track_.UserCurve(9)[93] = 33.0;
  const TempoTrack& tempo = *track_.score_.tempo_track_;
  // Pasting takes seconds, so the tick goes through the tempo track. The clip has 45 entries, but
  // only ticks 90 to 99 are left. Its empty index 3 falls on tick 93 and takes the user's 33.
  view_->PasteData(clipboard, tempo.TicksToSeconds(900));
  changes = VibratoChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].start, 90);
  ASSERT_EQ(changes[0].values.size(), 20u);
  EXPECT_EQ(changes[0].values[2], 120.0);
  EXPECT_EQ(changes[0].values[3], 33.0);
  // Clips of the detailed view are ignored; select-all does nothing here.
  track_.calls_.clear();
  // The source number tells the clips apart: this view copies with 9, and a clip marked 8 is not
  // pasted even though it holds the same curve keys.
  clipboard.Set(8, juce::ValueTree("ClipboardValue"), {{4, {1.0}}, {5, {5.0}}});
  view_->PasteData(clipboard, 0.0);
  view_->SelectAllData();
  EXPECT_TRUE(VibratoChanges().empty());
  EXPECT_EQ(Selected(), (std::vector<bool>{true, true}));
}

}  // namespace simplified_vibrato_editing
