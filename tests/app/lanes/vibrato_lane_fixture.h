#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "app/editor_foundation/clipboard.h"
#include "app/editor/look_and_feel_dw.h"
#include "app/lanes/detailed_vibrato_panel.h"
#include "app/services/config.h"
#include "tests/app/lanes/curve_lane_fixture.h"
#include "tests/support/dw_fake_track.h"
#include "tests/support/dw_mouse_events.h"

// One hundred coarse ticks of song over a vibrato lane of 100 x 204 pixels: one pixel per coarse tick and bands
// of 100 px (amplitude y = 101 - v / 4, frequency y = 203 - (v - 2) * 12.5). The voice generates 48 cents at
// 6 Hz everywhere but generates no frequency at 40 to 59; the user set 100 cents at 6.8 Hz at 10 to 19 and removed
// the vibrato at 30 to 34. Global vibrato amplitude and frequency are 1.0.
class VibratoLaneFixture : public ::testing::Test {
 protected:
  static constexpr int kSize = 100;
  static constexpr int kWidth = 100;
  static constexpr int kHeight = 204;

  void SetUp() override {
    Config::GetInstance().SetDisplayModeOfNumericalValues(1);
    track_.data_size_ = kSize;
    track_.generated_curves_[9].assign(kSize, 48.0);
    track_.generated_curves_[10].assign(kSize, 6.0);
    std::fill(track_.generated_curves_[10].begin() + 40, track_.generated_curves_[10].begin() + 60, DW_NO_VALUE);
    for (const auto& [kind, value] : {std::pair<std::size_t, double>{9, 100.0}, {10, 6.8}}) {
      std::vector<double>& user = track_.UserCurve(kind);
      user.assign(kSize, DW_DONT_OVERWRITE);
      std::fill(user.begin() + 10, user.begin() + 20, value);
      std::fill(user.begin() + 30, user.begin() + 35, DW_NO_VALUE);
    }
    track_.global_parameters_.setProperty(global_param_attributes[GLOBAL_VIBRATO_AMPLITUDE], 1.0, nullptr);
    track_.global_parameters_.setProperty(global_param_attributes[GLOBAL_VIBRATO_FREQUENCY], 1.0, nullptr);
    main_.display_start_ = 0;
    main_.display_end_ = 1000;
  }

  std::unique_ptr<DetailedVibratoPanel> MakeDetailedLane(int width = kWidth, int height = kHeight) {
    auto lane = std::make_unique<DetailedVibratoPanel>(track_, track_, track_.score_, true, 1.0, control_, main_);
    lane->setLookAndFeel(&look_and_feel_);
    lane->setBounds(0, 0, width, height);
    lane->setVisible(true);
    return lane;
  }

  std::vector<FakeTrack::Call> VibratoChanges() const {
    return track_.CallsNamed("ChangeFrameVibratoParameterInCoarseTicks");
  }

  static double AmplitudeY(double cents) { return 101.0 - cents / 4.0; }
  static double FrequencyY(double hertz) { return 203.0 - (hertz - 2.0) * 12.5; }

  LookAndFeel_DW look_and_feel_;
  FakeTrack track_;
  ControlPanelStatus control_;
  MainPanelStatus main_;
};

// The lane painted alone, with its overlay, into a transparent image of its size.
inline juce::Image PaintVibratoLane(juce::Component& lane) {
  juce::Image image(juce::Image::ARGB, std::max(lane.getWidth(), 1), std::max(lane.getHeight(), 1), true);
  juce::Graphics g(image);
  lane.paint(g);
  lane.paintOverChildren(g);
  return image;
}
