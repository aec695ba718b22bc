#include "app/lanes/log_f0_with_vibrato_panel.h"
#include "tests/app/lanes/curve_lane_fixture.h"

namespace {

// The five curve lanes over the fixture's song, stacked and painted as the editor shows them; the PNG stays in
// the build folder for review.
TEST_F(CurveLaneFixture, SnapshotOfTheFiveCurveLanes) {
  track_.UserCurve(6).assign(kSize, DW_DONT_OVERWRITE);
  std::fill(track_.UserCurve(6).begin() + 40, track_.UserCurve(6).begin() + 60, 0.5);
  track_.UserCurve(12).assign(kSize, DW_DONT_OVERWRITE);
  std::fill(track_.UserCurve(12).begin() + 70, track_.UserCurve(12).begin() + 90, -8.0);
  auto c0 = MakeLane(c0_setting);
  auto pitch = MakeLane(lf0_setting, [] { return 0.0; });
  auto alpha = MakeLane(alpha_setting);
  auto husky = MakeLane(husky_setting);
  auto vibrato = MakeLane<LogF0WithVibratoPanel>(lf0_with_vib_setting, [] { return 0.0; });
  vibrato->SetEditable(false);
  c0->set_selected_range({600, 800});

  juce::Component strip;
  strip.setLookAndFeel(&look_and_feel_);
  strip.setSize(100, 5 * 150);
  int y = 0;
  for (AcousticFeaturePanel* lane :
       std::initializer_list<AcousticFeaturePanel*>{c0.get(), pitch.get(), alpha.get(), husky.get(), vibrato.get()}) {
    FetchAll(*lane);
    lane->setTopLeftPosition(0, y);
    strip.addAndMakeVisible(lane);
    y += 150;
  }
  juce::Image image(juce::Image::ARGB, strip.getWidth(), strip.getHeight(), true);
  {
    juce::Graphics g(image);
    g.fillAll(look_and_feel_.findColour(19));
    strip.paintEntireComponent(g, true);
  }
  strip.removeAllChildren();
  strip.setLookAndFeel(nullptr);

  const juce::Image read = WriteSnapshot(image, "curve_lanes.png");
  ASSERT_TRUE(read.isValid());
  EXPECT_EQ(read.getPixelAt(15, 79).getARGB(), image.getPixelAt(15, 79).getARGB());
  // The C0 user value in orange, the removed pitch in white, the alpha user value in orange.
  EXPECT_GT(read.getPixelAt(15, 79).getRed(), 0xC0);
  EXPECT_TRUE(IsNear(read.getPixelAt(35, 150 + juce::roundToInt(pitch->GetView().YOfValue(std::log(440.0)))),
                     juce::Colours::white, 10));
  EXPECT_GT(read.getPixelAt(50, 300 + 37).getRed(), 0xC0);
}

}  // namespace
