#include "tests/app/lanes/vibrato_lane_fixture.h"
#include "tests/support/dw_snapshot.h"

namespace detailed_vibrato_view {

constexpr double D = DW_DONT_OVERWRITE;
constexpr double R = DW_NO_VALUE;

void FetchAllVibrato(DetailedVibratoPanel& lane) {
  for (int i = 0; i < 10; ++i) lane.timerCallback();
}

TEST_F(VibratoLaneFixture, BandsAndValueMappingFollowTheLaneHeight) {
  auto lane = MakeDetailedLane();
  struct Case {
    int y;
    int row;
  };
  // M = 102: the amplitude band is y 1 to 100, the frequency band y 103 to 202.
  const Case cases[] = {{0, -1}, {1, 0}, {100, 0}, {101, -1}, {102, -1}, {103, 1}, {202, 1}, {203, -1}, {204, -1}};
  for (const Case& c : cases) EXPECT_EQ(lane->RowAt({50, c.y}), c.row) << "y " << c.y;
  EXPECT_EQ(lane->RowAt({-1, 50}), -1);
  EXPECT_EQ(lane->RowAt({kWidth, 50}), -1);

  const int m = kHeight / 2;
  EXPECT_DOUBLE_EQ(lane->BandView(0).YOfValue(400.0), 1.0);
  EXPECT_DOUBLE_EQ(lane->BandView(0).YOfValue(0.0), m - 1.0);
  EXPECT_DOUBLE_EQ(lane->BandView(1).YOfValue(10.0), m + 1.0);
  EXPECT_DOUBLE_EQ(lane->BandView(1).YOfValue(2.0), 2.0 * m - 1.0);

  // Positions map to values without clamping to the bands' ranges.
  const auto at = [&](float x, float y) { return lane->GetScoreBasedPosition({x, y}, false); };
  EXPECT_DOUBLE_EQ(at(25.0f, 81.0f).x, 250.0);
  EXPECT_DOUBLE_EQ(at(25.0f, 81.0f).y, 80.0);
  EXPECT_DOUBLE_EQ(at(25.0f, 0.0f).y, 404.0);
  EXPECT_DOUBLE_EQ(at(25.0f, 153.0f).y, 6.0);
  EXPECT_DOUBLE_EQ(at(25.0f, 202.0f).y, 2.08);
  EXPECT_DOUBLE_EQ(at(25.0f, -30.0f).y, 404.0);

  // Below 6 px no position lies in a band; at 6 px each band has one row of pixels.
  auto flat = MakeDetailedLane(kWidth, 5);
  for (int y = 0; y < 5; ++y) EXPECT_EQ(flat->RowAt({50, y}), -1) << "y " << y;
  auto thin = MakeDetailedLane(kWidth, 6);
  EXPECT_EQ(thin->RowAt({50, 1}), 0);
  EXPECT_EQ(thin->RowAt({50, 4}), 1);
  EXPECT_EQ(thin->RowAt({50, 3}), -1);
}

TEST_F(VibratoLaneFixture, PressesAndDragsOutsideTheBandsDoNothing) {
  control_.edit_tool_ = 2;
  auto lane = MakeDetailedLane();
  for (const float y : {0.0f, 101.0f, 102.0f, 203.0f}) {
    MouseGesture(*lane).Press(20.0f, y);
    EXPECT_EQ(lane->change_buffer(), nullptr) << "y " << y;
  }
  // A stroke that leaves its band for the gap or the other band draws nothing there.
  MouseGesture gesture(*lane);
  gesture.Press(20.0f, 81.0f).DragTo(30.0f, 102.0f).DragTo(30.0f, 150.0f);
  ASSERT_NE(lane->change_buffer(), nullptr);
  EXPECT_FALSE(lane->change_buffer()->is_changed_);
  gesture.Release();
  EXPECT_TRUE(VibratoChanges().empty());

  // No width, no display range or no height: nothing is drawn and the mouse is ignored.
  auto narrow = MakeDetailedLane(0, kHeight);
  auto flat = MakeDetailedLane(kWidth, 5);
  for (DetailedVibratoPanel* unusable : {narrow.get(), flat.get()}) {
    MouseGesture(*unusable).Press(0.0f, 2.0f).DragTo(0.0f, 3.0f).Release();
    const juce::Image image = PaintVibratoLane(*unusable);
    EXPECT_EQ(image.getPixelAt(0, 2).getAlpha(), 0);
  }
  main_.display_end_ = main_.display_start_;
  MouseGesture(*lane).Press(20.0f, 81.0f).DragTo(30.0f, 61.0f).Release();
  EXPECT_TRUE(VibratoChanges().empty());
  EXPECT_EQ(PaintVibratoLane(*lane).getPixelAt(50, static_cast<int>(AmplitudeY(48.0))).getAlpha(), 0);
}

TEST_F(VibratoLaneFixture, TooltipTextsFollowTheDisplayMode) {
  struct Case {
    int mode;
    double generated;
    double edited;
    int row;
    const char* text;
  };
  const Case cases[] = {
      {2, 50.0, 62.5, 0, "(+12.50)62.50Cent"},
      {2, 6.0, 5.6, 1, "(-0.40)5.60Hz"},
      {1, 50.0, 62.5, 0, "62.50Cent"},
      {3, 50.0, 62.5, 0, "+12.50Cent"},
      {3, 6.0, 5.6, 1, "-0.40Hz"},
      {3, 50.0, D, 0, "+0.00Cent"},
      {2, 50.0, R, 0, "50.00Cent"},
      {3, DONT_DATA_FILLED, 7.0, 1, "7.00Hz"},
      {1, R, D, 0, ""},
      {0, 50.0, 62.5, 0, ""},
      {0, 50.0, D, 0, ""},
  };
  auto lane = MakeDetailedLane();
  for (const Case& c : cases) {
    Config::GetInstance().SetDisplayModeOfNumericalValues(c.mode);
    lane->lookAndFeelChanged();
    EXPECT_EQ(lane->ConvertToTooltipText(c.generated, c.edited, c.row), c.text) << "mode " << c.mode;
  }
  Config::GetInstance().SetDisplayModeOfNumericalValues(0);
  lane->lookAndFeelChanged();
  EXPECT_EQ(lane->ConvertToTooltipText(6.0, 1), "");
  Config::GetInstance().SetDisplayModeOfNumericalValues(1);
  lane->lookAndFeelChanged();
  EXPECT_EQ(lane->ConvertToTooltipText(6.0, 1), "6.00Hz");

  // Hovering shows the value under the pointer: generated, the user's, or nothing away from the curve.
  FetchAllVibrato(*lane);
  MouseGesture hover(*lane);
  hover.MoveTo(50.0f, static_cast<float>(AmplitudeY(48.0)));
  EXPECT_EQ(lane->getTooltip(), "48.00Cent");
  hover.MoveTo(15.0f, static_cast<float>(FrequencyY(6.8)));
  EXPECT_EQ(lane->getTooltip(), "6.80Hz");
  hover.MoveTo(50.0f, static_cast<float>(AmplitudeY(300.0)));
  EXPECT_EQ(lane->getTooltip(), "");
  // No generated frequency and no user value: nothing to hit.
  hover.MoveTo(50.0f, static_cast<float>(FrequencyY(6.0)));
  EXPECT_EQ(lane->getTooltip(), "");
}

TEST_F(VibratoLaneFixture, CursorFollowsToolAndCommand) {
  auto lane = MakeDetailedLane();
  const juce::MouseCursor normal(juce::MouseCursor::NormalCursor);
  const juce::MouseCursor crosshair(juce::MouseCursor::CrosshairCursor);
  struct Case {
    int tool;
    bool command;
    juce::MouseCursor expected;
  };
  const Case cases[] = {
      {0, false, normal},           {0, true, lane->pen_cursor_},    {1, false, normal},
      {1, true, lane->pen_cursor_}, {2, false, lane->pen_cursor_},   {2, true, lane->erasor_cursor_},
      {3, false, crosshair},        {3, true, lane->erasor_cursor_}, {4, false, lane->erasor_cursor_},
      {4, true, normal},            {5, false, normal},              {5, true, lane->pen_cursor_},
  };
  for (const Case& c : cases) {
    control_.edit_tool_ = c.tool;
    lane->modifierKeysChanged(juce::ModifierKeys(c.command ? juce::ModifierKeys::commandModifier : 0));
    EXPECT_TRUE(lane->getMouseCursor() == c.expected) << "tool " << c.tool << " command " << c.command;
  }
  // Over a value inside the selection the selection tool offers to shift it.
  FetchAllVibrato(*lane);
  control_.edit_tool_ = 0;
  lane->modifierKeysChanged({});
  lane->set_selected_range({400, 600});
  MouseGesture(*lane).MoveTo(50.0f, static_cast<float>(AmplitudeY(48.0)));
  EXPECT_TRUE(lane->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
}

TEST_F(VibratoLaneFixture, TimerFetchesBothCachesPieceByPiece) {
  // The frequency is generated only up to coarse tick 50 at first.
  const std::vector<double> frequency = track_.generated_curves_[10];
  track_.generated_curves_[10].resize(50);
  auto lane = MakeDetailedLane();
  PaintVibratoLane(*lane);
  EXPECT_TRUE(lane->isTimerRunning());

  track_.calls_.clear();
  lane->timerCallback();
  const auto reads = track_.CallsNamed("GetGenerated");
  ASSERT_EQ(reads.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(reads[k].kind, 9u + k);
    EXPECT_EQ(reads[k].start, 0);
    EXPECT_EQ(reads[k].count, -1);
    EXPECT_TRUE(reads[k].flag);
  }
  EXPECT_EQ(lane->amplitude_cache()[99], 48.0);
  EXPECT_EQ(lane->frequency_cache()[39], 6.0);
  EXPECT_EQ(lane->frequency_cache()[50], DONT_DATA_FILLED);
  EXPECT_TRUE(lane->isTimerRunning());

  // The amplitude is complete: that stops the timer while the frequency still asks for the rest.
  track_.generated_curves_[10] = frequency;
  track_.calls_.clear();
  lane->timerCallback();
  const auto rest = track_.CallsNamed("GetGenerated");
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].kind, 10u);
  EXPECT_EQ(rest[0].start, 50);
  EXPECT_FALSE(lane->isTimerRunning());
  EXPECT_EQ(lane->frequency_cache()[99], 6.0);
  PaintVibratoLane(*lane);
  EXPECT_FALSE(lane->isTimerRunning());

  // Unfetched values restart it from paint; an answer that is still empty leaves them for the next tick.
  lane->ClearParameter();
  track_.generated_empty_ = true;
  PaintVibratoLane(*lane);
  EXPECT_TRUE(lane->isTimerRunning());
  lane->timerCallback();
  EXPECT_EQ(lane->amplitude_cache()[0], DONT_DATA_FILLED);
  EXPECT_TRUE(lane->isTimerRunning());

  // Hidden, it stops without asking.
  lane->setVisible(false);
  track_.calls_.clear();
  lane->timerCallback();
  EXPECT_FALSE(lane->isTimerRunning());
  EXPECT_TRUE(track_.CallsNamed("GetGenerated").empty());

  // A visible start past the data stops it on paint and on the tick.
  lane->setVisible(true);
  track_.generated_empty_ = false;
  PaintVibratoLane(*lane);
  ASSERT_TRUE(lane->isTimerRunning());
  main_.display_start_ = 2000;
  main_.display_end_ = 3000;
  PaintVibratoLane(*lane);
  EXPECT_FALSE(lane->isTimerRunning());
  lane->startTimer(100);
  lane->timerCallback();
  EXPECT_FALSE(lane->isTimerRunning());
  EXPECT_TRUE(track_.CallsNamed("GetGenerated").empty());
}

TEST_F(VibratoLaneFixture, SelectedTicksBeyondTheViewAreFetchedWhileEnabled) {
  main_.display_end_ = 200;
  auto lane = MakeDetailedLane();
  lane->set_selected_range({700, 900});
  lane->timerCallback();
  EXPECT_EQ(lane->amplitude_cache()[85], 48.0);
  lane->ClearParameter();
  lane->setEnabled(false);
  lane->set_selected_range({700, 900});
  lane->timerCallback();
  EXPECT_EQ(lane->amplitude_cache()[85], DONT_DATA_FILLED);
  EXPECT_EQ(lane->amplitude_cache()[5], 48.0);
}

TEST_F(VibratoLaneFixture, PaintShowsGeneratedEditedAndRemovedVibrato) {
  track_.generated_curves_[9].resize(60);
  auto lane = MakeDetailedLane();
  FetchAllVibrato(*lane);
  const juce::Colour amplitudeColour = look_and_feel_.findColour(5);
  const juce::Colour frequencyColour = look_and_feel_.findColour(6);
  const auto y = [](double v) { return juce::roundToInt(v); };

  const juce::Image image = PaintVibratoLane(*lane);
  EXPECT_TRUE(IsNear(image.getPixelAt(50, y(AmplitudeY(48.0))), amplitudeColour));
  // Not fetched (amplitude past 59) and not generated (frequency 40 to 59): gaps, not even the fill.
  EXPECT_EQ(image.getPixelAt(80, y(AmplitudeY(48.0))).getAlpha(), 0);
  EXPECT_EQ(image.getPixelAt(80, y(AmplitudeY(20.0))).getAlpha(), 0);
  EXPECT_EQ(image.getPixelAt(50, y(FrequencyY(6.0))).getAlpha(), 0);
  EXPECT_TRUE(IsNear(image.getPixelAt(70, y(FrequencyY(6.0))), frequencyColour));
  // The user's value in orange; removed vibrato in white over the generated curve.
  EXPECT_TRUE(IsNear(image.getPixelAt(15, y(AmplitudeY(100.0))), juce::Colours::orange));
  EXPECT_TRUE(IsNear(image.getPixelAt(15, y(FrequencyY(6.8))), juce::Colours::orange));
  EXPECT_TRUE(IsNear(image.getPixelAt(32, y(AmplitudeY(48.0))), juce::Colours::white, 10));
  EXPECT_TRUE(IsNear(image.getPixelAt(32, y(FrequencyY(6.0))), juce::Colours::white, 10));
  // Badges and separators while enabled.
  EXPECT_EQ(image.getPixelAt(4, 4), amplitudeColour);
  EXPECT_EQ(image.getPixelAt(4, kHeight / 2 + 4), frequencyColour);
  EXPECT_GT(image.getPixelAt(90, kHeight / 2 - 1).getAlpha(), 0xC0);

  // Disabled: the curve in force in the band colour only, no badges, separators, fills or orange.
  lane->setEnabled(false);
  const juce::Image disabled = PaintVibratoLane(*lane);
  EXPECT_TRUE(IsNear(disabled.getPixelAt(15, y(AmplitudeY(100.0))), amplitudeColour));
  EXPECT_EQ(disabled.getPixelAt(32, y(AmplitudeY(48.0))).getAlpha(), 0);
  EXPECT_EQ(disabled.getPixelAt(4, 4).getAlpha(), 0);
  EXPECT_EQ(disabled.getPixelAt(90, kHeight / 2 - 1).getAlpha(), 0);
  EXPECT_EQ(disabled.getPixelAt(50, y(AmplitudeY(20.0))).getAlpha(), 0);
}

TEST_F(VibratoLaneFixture, AltWithThePenShowsTheStrokeInRed) {
  control_.edit_tool_ = 2;
  auto lane = MakeDetailedLane();
  FetchAllVibrato(*lane);
  lane->modifierKeysChanged(juce::ModifierKeys(juce::ModifierKeys::altModifier));
  MouseGesture gesture(*lane, juce::ModifierKeys(juce::ModifierKeys::altModifier));
  gesture.Press(60.0f, static_cast<float>(AmplitudeY(200.0))).DragTo(80.0f, static_cast<float>(AmplitudeY(200.0)));
  const juce::Image image = PaintVibratoLane(*lane);
  EXPECT_TRUE(IsNear(image.getPixelAt(70, juce::roundToInt(AmplitudeY(200.0))), juce::Colours::red));
  // The rest shows the curve in force: the user's 100 cents in the band colour, not orange.
  EXPECT_TRUE(IsNear(image.getPixelAt(15, juce::roundToInt(AmplitudeY(100.0))), look_and_feel_.findColour(5)));
  gesture.Release();
}

// The lane over the fixture's song with a selection; the PNG stays in the build folder for review.
TEST_F(VibratoLaneFixture, SnapshotOfTheDetailedVibratoLane) {
  for (int i = 0; i < kSize; ++i)
    track_.generated_curves_[9][static_cast<std::size_t>(i)] = 60.0 + 30.0 * std::sin(i * 0.1);
  auto lane = MakeDetailedLane(200, kHeight);
  main_.display_end_ = 1000;
  FetchAllVibrato(*lane);
  lane->set_selected_range({600, 800});
  juce::Image image(juce::Image::ARGB, lane->getWidth(), lane->getHeight(), true);
  {
    juce::Graphics g(image);
    g.fillAll(look_and_feel_.findColour(19));
    lane->paintEntireComponent(g, true);
  }
  const juce::Image read = dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), "detailed_vibrato_lane.png");
  ASSERT_TRUE(read.isValid());
  EXPECT_EQ(read.getPixelAt(30, 20).getARGB(), image.getPixelAt(30, 20).getARGB());
  EXPECT_EQ(read.getPixelAt(4, 4), look_and_feel_.findColour(5));
}

}  // namespace detailed_vibrato_view
