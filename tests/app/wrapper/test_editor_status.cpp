#include <gtest/gtest.h>

#include <vector>

#include "app/wrapper/control_panel_status.h"
#include "app/wrapper/plugin_status.h"

namespace {

using SingerConstants::QUANTIZATION_INFOS;

struct GridRecorder : ControlPanelStatus::QuantizationListener {
  void QuantizationChanged(const SingerConstants::QuantizationInfo& quantization) override { ids.push_back(quantization.id); }
  std::vector<int> ids;
};

struct PanelRecorder : ControlPanelStatus::DisplayPanelListener {
  void MainOrSubPanelChanged(const ControlPanelStatus&) override { ++calls; }
  int calls = 0;
};

// Shown flags in panel order: timing 1, alpha 6, C0 7, LogF0 8, vibrato 9, husky 12.
std::vector<bool> Shown(const ControlPanelStatus& status) {
  return {status.is_timing_shown_, status.is_alpha_shown_, status.is_c0_shown_,
          status.is_logf0_shown_,  status.is_vibrato_shown_, status.is_husky_shown_};
}

class ControlPanelStatusTest : public testing::Test {
 protected:
  ControlPanelStatusTest() {
    status.quantization_listeners_.add(&grids);
    status.display_panel_listeners_.add(&panels);
  }

  ControlPanelStatus status;
  GridRecorder grids;
  PanelRecorder panels;
};

}  // namespace

TEST_F(ControlPanelStatusTest, StartsOnASixteenthGridWithNoLane) {
  EXPECT_EQ(status.quantization_, (SingerConstants::QuantizationInfo{8, 16, 240, false}));
  EXPECT_EQ(status.main_panel_, -1);
  EXPECT_EQ(Shown(status), std::vector<bool>(6, false));
}

TEST_F(ControlPanelStatusTest, QuantizationStepsWrapAtBothEnds) {
  status.SetQuantization(9);
  status.SetNextQuantization();
  EXPECT_EQ(status.quantization_, QUANTIZATION_INFOS[0]);
  status.SetPrevQuantization();
  EXPECT_EQ(status.quantization_, QUANTIZATION_INFOS[9]);
  status.SetPrevQuantization();
  EXPECT_EQ(status.quantization_, QUANTIZATION_INFOS[8]);
  EXPECT_EQ(grids.ids, (std::vector<int>{10, 1, 10, 9}));
}

TEST_F(ControlPanelStatusTest, SetQuantizationIgnoresRowsBeyondTheTableAndTheCurrentRow) {
  status.SetQuantization(10);
  status.SetQuantization(7);
  EXPECT_TRUE(grids.ids.empty());
  EXPECT_EQ(status.quantization_, QUANTIZATION_INFOS[7]);
  status.SetQuantization(2);
  EXPECT_EQ(status.quantization_, (SingerConstants::QuantizationInfo{3, 2, 1280, true}));
  EXPECT_EQ(grids.ids, std::vector<int>{3});
}

TEST_F(ControlPanelStatusTest, AGridSetByHandStopsTheSteps) {
  status.quantization_.ticks = 100;
  const SingerConstants::QuantizationInfo handSet = status.quantization_;
  status.SetNextQuantization();
  status.SetPrevQuantization();
  EXPECT_EQ(status.quantization_, handSet);
  EXPECT_TRUE(grids.ids.empty());
  status.SetQuantization(7);  // the id is still the current one
  EXPECT_TRUE(grids.ids.empty());
}

TEST_F(ControlPanelStatusTest, MainPanelOfAHiddenLaneHidesTheOthers) {
  status.SetAsSubPanel(1);
  status.SetAsSubPanel(12);
  panels.calls = 0;
  status.SetAsMainPanel(9);
  EXPECT_EQ(status.main_panel_, 9);
  EXPECT_EQ(Shown(status), (std::vector<bool>{false, false, false, true, true, false}));
  EXPECT_EQ(panels.calls, 1);

  status.SetAsMainPanel(9);  // already the main lane
  status.SetAsMainPanel(3);  // no lane
  EXPECT_EQ(panels.calls, 1);
}

TEST_F(ControlPanelStatusTest, MainPanelOfAShownLaneKeepsTheOthers) {
  status.SetAsSubPanel(7);
  status.SetAsSubPanel(6);
  status.SetAsMainPanel(7);
  EXPECT_EQ(status.main_panel_, 7);
  EXPECT_EQ(Shown(status), (std::vector<bool>{false, true, true, false, false, false}));

  status.SetAsMainPanel(-1);
  EXPECT_EQ(status.main_panel_, -1);
  EXPECT_EQ(Shown(status), (std::vector<bool>{false, true, true, false, false, false}));
  EXPECT_EQ(panels.calls, 4);
}

TEST_F(ControlPanelStatusTest, SubPanelsShowAndReleaseLanesButNeverTheMainOne) {
  status.SetAsMainPanel(8);
  panels.calls = 0;

  status.ReleaseFromSubPanel(8);   // the main lane stays
  status.ReleaseFromSubPanel(-1);
  status.ReleaseFromSubPanel(12);  // not shown
  status.SetAsSubPanel(-1);
  status.SetAsSubPanel(8);         // already shown
  EXPECT_EQ(panels.calls, 0);
  EXPECT_TRUE(status.is_logf0_shown_);

  status.SetAsSubPanel(9);  // the vibrato lane alone
  EXPECT_EQ(Shown(status), (std::vector<bool>{false, false, false, true, true, false}));
  status.ReleaseFromSubPanel(9);
  EXPECT_FALSE(status.is_vibrato_shown_);
  EXPECT_EQ(panels.calls, 2);

  status.SetAsSubPanel(3);  // unknown lanes only notify
  status.ReleaseFromSubPanel(3);
  EXPECT_EQ(panels.calls, 4);
  EXPECT_EQ(Shown(status), (std::vector<bool>{false, false, false, true, false, false}));
}

TEST_F(ControlPanelStatusTest, ListenersMayLeaveDuringANotice) {
  struct Leaver : ControlPanelStatus::DisplayPanelListener {
    explicit Leaver(ControlPanelStatus& s) : status(s) {}
    void MainOrSubPanelChanged(const ControlPanelStatus&) override {
      ++calls;
      status.display_panel_listeners_.remove(this);
    }
    ControlPanelStatus& status;
    int calls = 0;
  } leaver(status);
  status.display_panel_listeners_.add(&leaver);
  status.SetAsSubPanel(3);
  status.SetAsSubPanel(3);
  EXPECT_EQ(leaver.calls, 1);
  EXPECT_EQ(panels.calls, 2);
}

TEST(PluginStatus, StartsStoppedAtZeroWithTheKnownFieldsPresent) {
  PluginStatus status(true);
  EXPECT_TRUE(status.is_plugin_);
  EXPECT_EQ(status.transport_state_, 0);
  EXPECT_EQ(status.sample_rate_, 48000.0);
  const auto& position = status.position_;
  EXPECT_EQ(*position.getTimeInSeconds(), 0.0);
  EXPECT_EQ(*position.getPpqPosition(), 0.0);
  EXPECT_EQ(*position.getBpm(), 120.0);
  EXPECT_EQ(*position.getTimeInSamples(), 0);
  EXPECT_FALSE(position.getTimeSignature().hasValue());
  EXPECT_FALSE(position.getLoopPoints().hasValue());
  EXPECT_FALSE(position.getBarCount().hasValue());
  EXPECT_FALSE(position.getHostTimeNs().hasValue());
  EXPECT_FALSE(position.getIsPlaying());
  ASSERT_TRUE(position.getFrameRate().hasValue());
  EXPECT_DOUBLE_EQ(position.getFrameRate()->getEffectiveRate(), 24.0 * 1000.0 / 1001.0);
  EXPECT_FALSE(PluginStatus(false).is_plugin_);
}

TEST(PluginStatus, MoveToNextPositionAdvancesOnlyAKnownSamplePosition) {
  PluginStatus status(false);
  status.MoveToNextPosition(480);
  status.MoveToNextPosition(480);
  EXPECT_EQ(*status.position_.getTimeInSamples(), 960);
  EXPECT_DOUBLE_EQ(*status.position_.getTimeInSeconds(), 0.02);

  status.position_.setTimeInSamples(juce::nullopt);
  status.position_.setTimeInSeconds(5.0);
  status.MoveToNextPosition(480);
  EXPECT_FALSE(status.position_.getTimeInSamples().hasValue());
  EXPECT_EQ(*status.position_.getTimeInSeconds(), 5.0);
}

TEST(PluginStatus, EditorTransportYieldsToTheHost) {
  for (const std::int64_t host : {PluginStatus::HOST_PLAYING, PluginStatus::HOST_RECORDING}) {
    SCOPED_TRACE(host);
    PluginStatus status(true);
    status.transport_state_ = host;
    status.SetToPlayModeFromEditor();
    EXPECT_EQ(status.transport_state_, host);
    status.StopFromEditor();
    EXPECT_EQ(status.transport_state_, host);
    status.UpdatePositionFromEditor(2.0);
    EXPECT_EQ(*status.position_.getTimeInSamples(), 0);
  }

  PluginStatus status(true);
  status.SetToPlayModeFromEditor();
  EXPECT_EQ(status.transport_state_, PluginStatus::EDITOR_PLAYING);
  status.sample_rate_ = 2.0;
  status.UpdatePositionFromEditor(1.25);  // 2.5 samples, rounded away from zero
  EXPECT_EQ(*status.position_.getTimeInSamples(), 3);
  EXPECT_EQ(*status.position_.getTimeInSeconds(), 1.25);
  status.StopFromEditor();
  EXPECT_EQ(status.transport_state_, PluginStatus::STOPPED);

  // While the editor plays it still moves its own position; halves round away from zero both ways.
  status.SetToPlayModeFromEditor();
  status.SetToPlayModeFromEditor();
  EXPECT_EQ(status.transport_state_, PluginStatus::EDITOR_PLAYING);
  status.UpdatePositionFromEditor(-1.25);
  EXPECT_EQ(*status.position_.getTimeInSamples(), -3);
  EXPECT_EQ(*status.position_.getTimeInSeconds(), -1.25);
}
