#include <juce_audio_basics/juce_audio_basics.h>

#include "tests/app/lanes/simple_vibrato_fixture.h"

namespace vibrato_block_tests {

constexpr double D = DW_DONT_OVERWRITE;
constexpr double R = DW_NO_VALUE;

// A block over coarse ticks [start, start + length) framed at (16, 100) in 18 x 40 pixels.
class VibratoBlockFixture : public SimpleVibratoFixture {
 protected:
  std::unique_ptr<VibratoBlock> MakeBlock(int start = 20, int length = 10, int width = 18) {
    auto block = std::make_unique<VibratoBlock>(track_, control_, start,
                                                std::vector<double>(static_cast<std::size_t>(length), Pitch()));
    block->setBounds(16, 100, width, 40);
    return block;
  }

  // Drags from `from` to `to` in the block's own coordinates and releases.
  static void Drag(VibratoBlock& block, juce::Point<float> from, juce::Point<float> to) {
    MouseGesture gesture(block);
    gesture.Press(from.x, from.y);
    if (to != from) gesture.DragTo(to.x, to.y);
    gesture.Release();
  }

  std::vector<FakeTrack::Call> Changes(const std::string& name) const { return track_.CallsNamed(name); }
};

// The effective curve resampled as the block does: a Lagrange interpolator primed with the reversed curve.
std::vector<double> Lagrange(const std::vector<float>& curve, int k, double r) {
  juce::LagrangeInterpolator interpolator;
  std::vector<float> reversed(curve.rbegin(), curve.rend());
  std::vector<float> out(static_cast<std::size_t>(k));
  interpolator.process(1.0 / r, reversed.data(), out.data(), k, static_cast<int>(curve.size()), 0);
  interpolator.process(1.0 / r, curve.data(), out.data(), k, static_cast<int>(curve.size()), 0);
  return {out.begin(), out.end()};
}

TEST_F(VibratoBlockFixture, ExtremesIgnoreMarkersAndZonesFollowTheEdges) {
  const VibratoBlock block(track_, control_, 3, {5.0, D, 5.5, R, 4.5});
  EXPECT_EQ(block.length(), 5);
  EXPECT_EQ(block.max_value(), 5.5);
  EXPECT_EQ(block.min_value(), 4.5);
  const VibratoBlock empty(track_, control_, 3, {D, R});
  EXPECT_EQ(empty.max_value(), std::numeric_limits<double>::min());
  EXPECT_EQ(empty.min_value(), std::numeric_limits<double>::max());

  // 18 x 40: mw = 6, mh = 10 (beyond the 5 px border).
  auto framed = MakeBlock();
  struct Case {
    int x, y, zone;
  };
  const Case cases[] = {{0, 0, 1},  {17, 0, 4},  {17, 39, 4}, {9, 2, 2},  {9, 38, 8},
                        {9, 20, 0}, {3, 20, 1}, {13, 20, 4}, {6, 20, 0}, {9, 40, 0}, {12, 20, 0}};
  for (const Case& c : cases) {
    MouseGesture(*framed).MoveTo(static_cast<float>(c.x), static_cast<float>(c.y));
    EXPECT_EQ(framed->mouse_zone(), c.zone) << c.x << ", " << c.y;
  }
  MouseGesture(*framed).MoveTo(0.0f, 20.0f);
  EXPECT_TRUE(framed->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::LeftEdgeResizeCursor));
  // With the eraser in effect the view's cursor shows through.
  control_.edit_tool_ = 4;
  MouseGesture(*framed).MoveTo(9.0f, 2.0f);
  EXPECT_TRUE(framed->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::ParentCursor));
  control_.edit_tool_ = 2;
  MouseGesture(*framed, juce::ModifierKeys(juce::ModifierKeys::commandModifier)).MoveTo(9.0f, 20.0f);
  EXPECT_TRUE(framed->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::ParentCursor));
}

TEST_F(VibratoBlockFixture, CentreDragsScaleTheRate) {
  track_.UserCurve(10)[22] = 5.0;
  track_.UserCurve(10)[23] = R;
  track_.generated_curves_[10][27] = 7.0;
  struct Case {
    float dx;
    std::vector<double> rates;
  };
  const Case cases[] = {
      {50.0f, {8, 8, 10, 10, 8, 8, 8, 10, 8, 8}},
      {-50.0f, {2, 2, 2.5, 2, 2, 2, 2, 3.5, 2, 2}},
  };
  const std::vector<double> user = track_.UserCurve(10);
  for (const Case& c : cases) {
    track_.calls_.clear();
    track_.UserCurve(10) = user;
    auto block = MakeBlock();
    Drag(*block, {9.0f, 20.0f}, {9.0f + c.dx, 20.0f});
    const auto changes = Changes("ChangeFrameParameterInCoarseTicks");
    ASSERT_EQ(changes.size(), 1u) << c.dx;
    EXPECT_EQ(changes[0].kind, 10u);
    EXPECT_EQ(changes[0].start, 20);
    ExpectValuesNear(changes[0].values, c.rates);
    EXPECT_EQ(block->ratio(), 1.0f);
  }
  // A click, or a drag back to the press, changes nothing.
  track_.calls_.clear();
  auto block = MakeBlock();
  Drag(*block, {9.0f, 20.0f}, {9.0f, 20.0f});
  Drag(*block, {9.0f, 20.0f}, {9.0f, 25.0f});
  EXPECT_TRUE(Changes("ChangeFrameParameterInCoarseTicks").empty());
  EXPECT_EQ(block->getBounds(), juce::Rectangle<int>(16, 100, 18, 40));
}

TEST_F(VibratoBlockFixture, TopAndBottomDragsScaleTheDepth) {
  track_.UserCurve(9)[21] = R;
  track_.UserCurve(9)[22] = 300.0;
  struct Case {
    const char* name;
    juce::Point<float> from, to;
    std::vector<double> depths;
  };
  const Case cases[] = {
      // 40 px to 16 px: the curve's 32 px become 8, a quarter.
      {"bottom up", {9, 38}, {9, 14}, {12.5, 3.125, 75, 12.5, 12.5, 12.5, 12.5, 12.5, 12.5, 12.5}},
      // 40 px to 72 px: the curve's height doubles, capped at 400 cents.
      {"top up", {9, 2}, {9, -30}, {100, 200, 400, 100, 100, 100, 100, 100, 100, 100}},
  };
  const std::vector<double> user = track_.UserCurve(9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    track_.calls_.clear();
    track_.UserCurve(9) = user;
    auto block = MakeBlock();
    Drag(*block, c.from, c.to);
    const auto changes = Changes("ChangeFrameParameterInCoarseTicks");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, 9u);
    ExpectValuesNear(changes[0].values, c.depths);
  }
  // Unchanged height, or a frame squeezed to 8 px or less: restored, nothing changed.
  track_.calls_.clear();
  auto block = MakeBlock();
  Drag(*block, {9.0f, 38.0f}, {12.0f, 38.0f});
  EXPECT_EQ(block->getBounds(), juce::Rectangle<int>(16, 100, 18, 40));
  Drag(*block, {9.0f, 38.0f}, {9.0f, 6.0f});
  EXPECT_EQ(block->getBounds(), juce::Rectangle<int>(16, 100, 18, 40));
  EXPECT_TRUE(Changes("ChangeFrameParameterInCoarseTicks").empty());
}

TEST_F(VibratoBlockFixture, EdgeDragsStretchTheRegionInTime) {
  track_.UserCurve(9)[24] = 80.0;
  track_.UserCurve(10)[25] = R;
  std::vector<float> amplitude(10, 50.0f);
  amplitude[4] = 80.0f;
  std::vector<float> frequency(10, 4.0f);
  const std::vector<double> userAmplitude = track_.UserCurve(9);
  const std::vector<double> userFrequency = track_.UserCurve(10);
  // Each drag starts from the fixture's curves, not from the previous drag's result.
  const auto restore = [&] {
    track_.calls_.clear();
    track_.UserCurve(9) = userAmplitude;
    track_.UserCurve(10) = userFrequency;
  };

  // The right edge 10 px out: 10 ticks become 20 from the same start.
  auto block = MakeBlock();
  Drag(*block, {17.0f, 20.0f}, {27.0f, 20.0f});
  auto changes = Changes("ChangeFrameVibratoParameterInCoarseTicks");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, 9u);
  EXPECT_EQ(changes[0].start, 20);
  std::vector<double> expected = Lagrange(amplitude, 20, 2.0);
  const std::vector<double> rates = Lagrange(frequency, 20, 2.0);
  expected.insert(expected.end(), rates.begin(), rates.end());
  ExpectValuesNear(changes[0].values, expected);

  // The left edge out keeps the end; past the song start the curves begin at tick 0.
  restore();
  auto early = MakeBlock(2, 10);
  Drag(*early, {0.0f, 20.0f}, {-10.0f, 20.0f});
  changes = Changes("ChangeFrameVibratoParameterInCoarseTicks");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].start, 0);
  EXPECT_EQ(changes[0].values.size(), 40u);

  // The right edge in by half: the kept half from the start, the freed ticks removed where vibrato was generated.
  restore();
  auto late = MakeBlock(22, 10);
  Drag(*late, {17.0f, 20.0f}, {12.0f, 20.0f});
  changes = Changes("ChangeFrameVibratoParameterInCoarseTicks");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].start, 22);
  ASSERT_EQ(changes[0].values.size(), 20u);
  const std::vector<double> freed(changes[0].values.begin() + 5, changes[0].values.begin() + 10);
  ExpectValuesNear(freed, {R, R, R, D, D});
  // Past the generated vibrato (ticks 30 and 31) the previous value carries on.
  const std::vector<float> lateAmplitude{50, 50, 80, 50, 50, 50, 50, 50, 50, 50};
  ExpectValuesNear(std::vector<double>(changes[0].values.begin(), changes[0].values.begin() + 5),
                   Lagrange(lateAmplitude, 5, 0.5));

  // The left edge in: the kept values end the region.
  restore();
  auto left = MakeBlock(22, 10);
  Drag(*left, {0.0f, 20.0f}, {5.0f, 20.0f});
  changes = Changes("ChangeFrameVibratoParameterInCoarseTicks");
  ASSERT_EQ(changes.size(), 1u);
  ExpectValuesNear(std::vector<double>(changes[0].values.begin(), changes[0].values.begin() + 5), {R, R, R, R, R});

  // Without generated curves nothing changes and the frame keeps its dragged shape.
  track_.calls_.clear();
  track_.generated_empty_ = true;
  auto unread = MakeBlock();
  Drag(*unread, {17.0f, 20.0f}, {27.0f, 20.0f});
  EXPECT_TRUE(Changes("ChangeFrameVibratoParameterInCoarseTicks").empty());
  EXPECT_EQ(unread->getWidth(), 28);
}

TEST_F(VibratoBlockFixture, ShortenedDataIsReadOnlyAsFarAsItGoes) {
  // The data ends inside the region: the scale walks only what both reads returned.
  track_.data_size_ = 25;
  track_.generated_curves_[10].resize(25);
  auto block = MakeBlock();
  Drag(*block, {9.0f, 20.0f}, {59.0f, 20.0f});
  const auto changes = Changes("ChangeFrameParameterInCoarseTicks");
  ASSERT_EQ(changes.size(), 1u);
  ExpectValuesNear(changes[0].values, {8, 8, 8, 8, 8});
}

}  // namespace vibrato_block_tests

namespace vibrato_block_tests {

TEST_F(VibratoBlockFixture, PaintShowsSelectionAndTheNewRateWhileDragging) {
  auto block = MakeBlock();
  block->setLookAndFeel(&look_and_feel_);
  const auto paint = [&] {
    juce::Image image(juce::Image::ARGB, block->getWidth(), block->getHeight(), true);
    juce::Graphics g(image);
    block->paint(g);
    return image;
  };
  juce::Image image = paint();
  EXPECT_EQ(image.getPixelAt(0, 20), look_and_feel_.findColour(0));
  EXPECT_EQ(image.getPixelAt(9, 20).getAlpha(), 0);
  block->set_selected(true);
  image = paint();
  EXPECT_EQ(image.getPixelAt(0, 20), look_and_feel_.findColour(26));
  EXPECT_EQ(image.getPixelAt(9, 20).getAlpha(), 0x80);
  block->set_selected(false);

  // A centre drag previews a wave in the pitch colour; the frame stays in place.
  MouseGesture gesture(*block);
  gesture.Press(9.0f, 20.0f).DragTo(34.0f, 20.0f);
  image = paint();
  int waved = 0;
  for (int x = 3; x < 15; ++x)
    for (int y = 3; y < 37; ++y) waved += IsNear(image.getPixelAt(x, y), look_and_feel_.findColour(7)) ? 1 : 0;
  EXPECT_GT(waved, 0);
  gesture.Release();
  EXPECT_EQ(paint().getPixelAt(9, 20).getAlpha(), 0);
  block->setLookAndFeel(nullptr);
}

}  // namespace vibrato_block_tests
