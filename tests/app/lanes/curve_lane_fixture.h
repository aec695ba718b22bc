#pragma once

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "app/editor/look_and_feel_dw.h"
#include "app/lanes/acoustic_feature_panel.h"
#include "app/services/config.h"
#include "tests/support/dw_fake_track.h"
#include "tests/support/dw_mouse_events.h"

// One hundred coarse ticks of song over a lane of 100 x 150 pixels: one pixel per coarse tick. Generated C0 is
// 1.0, generated pitch ln 440 and pitch with vibrato a slow wave around it; the user set C0 at 10 to 19 to 2.0,
// removed the pitch at 30 to 39 and nothing else.
class CurveLaneFixture : public ::testing::Test {
 protected:
  static constexpr int kSize = 100;

  void SetUp() override {
    Config::GetInstance().SetDisplayModeOfNumericalValues(1);
    track_.data_size_ = kSize;
    track_.generated_curves_[7].assign(kSize, 1.0);
    track_.generated_curves_[8].assign(kSize, std::log(440.0));
    for (int i = 0; i < kSize; ++i) track_.generated_curves_[11].push_back(std::log(440.0) + 0.05 * std::sin(i * 0.3));
    track_.generated_curves_[6].assign(kSize, 0.0);
    track_.generated_curves_[12].assign(kSize, 0.0);
    std::vector<double>& c0 = track_.UserCurve(7);
    c0.assign(kSize, DW_DONT_OVERWRITE);
    std::fill(c0.begin() + 10, c0.begin() + 20, 2.0);
    std::vector<double>& pitch = track_.UserCurve(8);
    pitch.assign(kSize, DW_DONT_OVERWRITE);
    std::fill(pitch.begin() + 30, pitch.begin() + 40, DW_NO_VALUE);
    main_.display_start_ = 0;
    main_.display_end_ = 1000;
    main_.vertical_view_lo_ = -0.5;
    main_.vertical_view_hi_ = 0.5;
  }

  template <typename Panel = AcousticFeaturePanel>
  std::unique_ptr<Panel> MakeLane(const AcousticFeaturePanelSetting& setting, std::function<double()> offset = {}) {
    auto lane = std::make_unique<Panel>(track_, track_.score_, true, 1.0, control_, main_, setting, std::move(offset));
    lane->setLookAndFeel(&look_and_feel_);
    lane->setBounds(0, 0, 100, 150);
    lane->setVisible(true);
    return lane;
  }

  // Fetches the whole generated curve, as the timer would over time.
  static void FetchAll(AcousticFeaturePanel& lane) {
    for (int i = 0; i < kSize; ++i) lane.timerCallback();
  }

  int ChangeCount() const { return static_cast<int>(track_.CallsNamed("ChangeFrameParameterInCoarseTicks").size()); }

  LookAndFeel_DW look_and_feel_;
  FakeTrack track_;
  ControlPanelStatus control_;
  MainPanelStatus main_;
};

inline juce::ModifierKeys Mods(int flags) { return juce::ModifierKeys(flags); }

// The lane with its cache open to the test.
class ProbeLane : public AcousticFeaturePanel {
 public:
  using AcousticFeaturePanel::AcousticFeaturePanel;
  using AcousticFeaturePanel::generated_cache_;
};

// The lane painted alone into a transparent image of its size.
inline juce::Image PaintLane(juce::Component& lane) {
  juce::Image image(juce::Image::ARGB, std::max(lane.getWidth(), 1), std::max(lane.getHeight(), 1), true);
  juce::Graphics g(image);
  lane.paint(g);
  return image;
}

// Whether a painted pixel is close to a colour (anti-aliasing and fills blend a little).
inline bool IsNear(juce::Colour actual, juce::Colour expected, int tolerance = 40) {
  return std::abs(actual.getRed() - expected.getRed()) <= tolerance &&
         std::abs(actual.getGreen() - expected.getGreen()) <= tolerance &&
         std::abs(actual.getBlue() - expected.getBlue()) <= tolerance && actual.getAlpha() >= 0x80;
}

// Element-wise equality of two runs of values, to rounding.
inline void ExpectValuesNear(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(actual[k], expected[k], 1e-9) << "at " << k;
}

// Writes the image as a PNG under the build folder's snapshots for review and reads it back; an invalid image
// when either fails.
inline juce::Image WriteSnapshot(const juce::Image& image, const char* name) {
  const juce::File folder(DW_SNAPSHOT_DIR);
  if (!folder.createDirectory()) return {};
  const juce::File file = folder.getChildFile(name);
  file.deleteFile();
  {
    juce::FileOutputStream out(file);
    if (!out.openedOk() || !juce::PNGImageFormat().writeImageToStream(image, out)) return {};
  }
  return juce::ImageFileFormat::loadFrom(file);
}
