#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "app/editor_foundation/clipboard.h"
#include "app/editor/look_and_feel_dw.h"
#include "app/lanes/duration_panel.h"
#include "app/services/config.h"
#include "tests/app/lanes/curve_lane_fixture.h"
#include "tests/support/dw_fake_track.h"
#include "tests/support/dw_mouse_events.h"

// Five phonemes "sil k a pau sil" over 1.8 s at tempo 120 (1920 ticks a second) on a lane of 240 x 120 pixels
// showing 2 s from tick -8, so that the boundary at t seconds lies on the pixel centre x = 120 t + 0.5.
class DurationLaneFixture : public ::testing::Test {
 protected:
  static inline const std::vector<double> kGenerated = {
      0.04, 0.08, 0.12, 0.16, 0.20,  // sil
      0.24, 0.28, 0.32, 0.36, 0.40,  // k
      0.50, 0.60, 0.70, 0.80, 1.00,  // a
      1.05, 1.10, 1.15, 1.20, 1.30,  // pau
      1.40, 1.50, 1.60, 1.70, 1.80,  // sil
  };
  // The user's timing after dragging the end of "k" from 0.40 s to 0.60 s.
  static inline const std::vector<double> kMoved = {
      0.04,
      0.08,
      0.12,
      0.16,
      0.20,  //
      0.28,
      0.36,
      0.44,
      0.52,
      0.60,  //
      0.60 + 0.1 * 2 / 3,
      0.60 + 0.2 * 2 / 3,
      0.80,
      0.80 + 0.1 * 2 / 3,
      1.00,  //
      1.05,
      1.10,
      1.15,
      1.20,
      1.30,  //
      1.40,
      1.50,
      1.60,
      1.70,
      1.80,
  };

  void SetUp() override {
    Config::GetInstance().SetDisplayModeOfNumericalValues(1);
    Config::GetInstance().SetToDisplayStateLine(false);
    track_.generated_times_ = kGenerated;
    track_.phonemes_ = {"sil", "k", "a", "pau", "sil"};
    main_.display_start_ = -8;
    main_.display_end_ = 3832;
    control_.quantization_.ticks = 0;
  }

  std::unique_ptr<DurationPanel> MakeLane() {
    auto lane = std::make_unique<DurationPanel>(track_, track_.score_, true, 1.0, control_, main_);
    lane->setLookAndFeel(&look_and_feel_);
    lane->setBounds(0, 0, 240, 120);
    lane->setVisible(true);
    return lane;
  }

  static float X(double seconds) { return static_cast<float>(120.0 * seconds + 0.5); }

  // Re-reads the settings, as a look-and-feel change does.
  static void ShowStateLines(DurationPanel& lane, bool show) {
    Config::GetInstance().SetToDisplayStateLine(show);
    lane.sendLookAndFeelChange();
  }

  std::vector<FakeTrack::Call> Changes() const { return track_.CallsNamed("ChangeElapsedTimeParameter"); }

  // Exactly one timing change of `values` from `start`, or none when `start` is negative.
  void ExpectOneChange(int start, const std::vector<double>& values) const {
    const std::vector<FakeTrack::Call> changes = Changes();
    if (start < 0) {
      EXPECT_TRUE(changes.empty());
      return;
    }
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].start, start);
    ExpectValuesNear(changes[0].values, values);
  }

  LookAndFeel_DW look_and_feel_;
  FakeTrack track_;
  ControlPanelStatus control_;
  MainPanelStatus main_;
};
