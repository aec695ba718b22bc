/*
 * Checks the two status objects behind an editor: the grid and lane state of ControlPanelStatus,
 * and the transport state and position record of PluginStatus. The control panel cases run on a
 * fixture that registers two recorders as listeners, so they can assert the resulting fields as
 * well as which notices went out. The plugin cases move the position from the editor's side and
 * from the audio thread's side, at first in turn on one thread, where the hand-over can be stepped
 * through. The last case runs both sides on real threads and checks that what is read stays
 * consistent.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app/wrapper/control_panel_status.h"
#include "app/wrapper/plugin_status.h"
#include "tests/support/dw_plugin_status_fixtures.h"

namespace {

using SingerConstants::QUANTIZATION_INFOS;

// Keeps the ids in the order of the notices, so an empty list proves that a call sent none. An id
// is one more than the row index: row 9 of the table arrives here as 10.
struct GridRecorder : ControlPanelStatus::QuantizationListener {
  void QuantizationChanged(const SingerConstants::QuantizationInfo& quantization) override { ids.push_back(quantization.id); }
  std::vector<int> ids;
};

// Counts notices whether or not a flag changed; the flags themselves are read through Shown.
struct PanelRecorder : ControlPanelStatus::DisplayPanelListener {
  void MainOrSubPanelChanged(const ControlPanelStatus&) override { ++calls; }
  int calls = 0;
};

// Shown flags in panel order: timing 1, alpha 6, C0 7, LogF0 8, vibrato 9, husky 12.
std::vector<bool> Shown(const ControlPanelStatus& status) {
  // This order fixes the meaning of every expected vector below; moving an entry here means
  // changing all of them.
  return {status.is_timing_shown_, status.is_alpha_shown_, status.is_c0_shown_,
          status.is_logf0_shown_,  status.is_vibrato_shown_, status.is_husky_shown_};
}

class ControlPanelStatusTest : public testing::Test {
 protected:
  // Registration comes before the test body, so lanes that a test sets up as its starting point
  // are counted too. Cases that want to count from a later point set panels.calls back to 0 first.
  ControlPanelStatusTest() {
    status.quantization_listeners_.add(&grids);
    status.display_panel_listeners_.add(&panels);
  }

  // The status is handed pointers to the two recorders, which are declared after it and so
  // destroyed before it. No notice may go out while the fixture is torn down.
  ControlPanelStatus status;
  GridRecorder grids;
  PanelRecorder panels;
};

}  // namespace

TEST_F(ControlPanelStatusTest, StartsOnASixteenthGridWithNoLane) {
  // Id 8 is row 7, which later cases rely on when they ask for the current row. With 960 ticks to
  // a quarter, a sixteenth is 960 / 4 = 240.
  EXPECT_EQ(status.quantization_, (SingerConstants::QuantizationInfo{8, 16, 240, false}));
  EXPECT_EQ(status.main_panel_, -1);
  EXPECT_EQ(Shown(status), std::vector<bool>(6, false));
}

// Starts on the last row, so the first step forward wraps from 9 to 0, the step back wraps from 0
// to 9, and one more lands on 8 without wrapping. The notices carry the matching ids 10, 1, 10, 9.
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
  // The table has ten rows, so 10 is the first index past it. The request is dropped and not
  // clamped: clamping would have selected row 9 and sent id 10.
  status.SetQuantization(10);
  status.SetQuantization(7);
  EXPECT_TRUE(grids.ids.empty());
  EXPECT_EQ(status.quantization_, QUANTIZATION_INFOS[7]);
  status.SetQuantization(2);
  // The triplet flag takes two thirds of the plain length: a half note has 1920 ticks, and 1920 *
  // 2 / 3 = 1280.
  EXPECT_EQ(status.quantization_, (SingerConstants::QuantizationInfo{3, 2, 1280, true}));
  EXPECT_EQ(grids.ids, std::vector<int>{3});
}

TEST_F(ControlPanelStatusTest, AGridSetByHandStopsTheSteps) {
  // Writing the field directly sends no notice. The id is still 8, but the value as a whole no
  // longer equals any row, so neither step has a row to start from.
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
  // Making lane 9 the main panel brings up lane 8 with it, while lanes 1 and 12, shown before, are
  // hidden.
  EXPECT_EQ(Shown(status), (std::vector<bool>{false, false, false, true, true, false}));
  // Four flags changed in this call, yet there is a single notice: listeners are told once per
  // request, not once per flag.
  EXPECT_EQ(panels.calls, 1);

  status.SetAsMainPanel(9);  // already the main lane
  // As a main panel an unknown number is dropped silently, in contrast to the sub panel calls,
  // which notify for it.
  status.SetAsMainPanel(3);  // no lane
  EXPECT_EQ(panels.calls, 1);
}

TEST_F(ControlPanelStatusTest, MainPanelOfAShownLaneKeepsTheOthers) {
  status.SetAsSubPanel(7);
  status.SetAsSubPanel(6);
  status.SetAsMainPanel(7);
  EXPECT_EQ(status.main_panel_, 7);
  EXPECT_EQ(Shown(status), (std::vector<bool>{false, true, true, false, false, false}));

  // Clearing the main panel takes away the role alone; lanes 6 and 7 stay shown.
  status.SetAsMainPanel(-1);
  EXPECT_EQ(status.main_panel_, -1);
  EXPECT_EQ(Shown(status), (std::vector<bool>{false, true, true, false, false, false}));
  // Two sub panels, the change to 7 and the change to -1 make four notices.
  EXPECT_EQ(panels.calls, 4);
}

TEST_F(ControlPanelStatusTest, SubPanelsShowAndReleaseLanesButNeverTheMainOne) {
  // Shows lane 8 as the main one; the count is then cleared so that this notice does not hide one
  // sent by the refused calls that follow.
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
  // One notice for showing lane 9 and one for releasing it.
  EXPECT_EQ(panels.calls, 2);

  // The flags stay as they were and both calls still notify, so a listener may not take a notice
  // as proof that a lane changed.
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
      // Removes this listener while the list is being walked. The walk must survive that and still
      // reach the other listener, hence one call here against two for the panels recorder.
      status.display_panel_listeners_.remove(this);
    }
    ControlPanelStatus& status;
    int calls = 0;
  } leaver(status);
  status.display_panel_listeners_.add(&leaver);
  // Lane 3 is used because an unknown lane notifies on every call. A real lane would already be
  // shown the second time and send nothing.
  status.SetAsSubPanel(3);
  status.SetAsSubPanel(3);
  EXPECT_EQ(leaver.calls, 1);
  EXPECT_EQ(panels.calls, 2);
}

TEST(PluginStatus, StartsStoppedAtZeroWithTheKnownFieldsPresent) {
  PluginStatus status(true);
  EXPECT_TRUE(status.is_plugin_);
  EXPECT_EQ(status.GetTransportState(), 0);
  EXPECT_EQ(status.GetSampleRate(), 48000.0);
  const juce::AudioPlayHead::PositionInfo position = status.GetPosition();
  // Both views must agree before anything has moved: the one editors read and the one the audio
  // thread works on.
  EXPECT_TRUE(position == status.PositionOnAudioThread());
  EXPECT_EQ(*position.getTimeInSeconds(), 0.0);
  EXPECT_EQ(*position.getPpqPosition(), 0.0);
  EXPECT_EQ(*position.getBpm(), 120.0);
  EXPECT_EQ(*position.getTimeInSamples(), 0);
  // These fields are optional and start empty, so code that reads them has to test hasValue before
  // dereferencing.
  EXPECT_FALSE(position.getTimeSignature().hasValue());
  EXPECT_FALSE(position.getLoopPoints().hasValue());
  EXPECT_FALSE(position.getBarCount().hasValue());
  EXPECT_FALSE(position.getHostTimeNs().hasValue());
  EXPECT_FALSE(position.getIsPlaying());
  ASSERT_TRUE(position.getFrameRate().hasValue());
  EXPECT_DOUBLE_EQ(position.getFrameRate()->getEffectiveRate(), 24.0 * 1000.0 / 1001.0);
  EXPECT_EQ(status.GetPositionSeconds(), 0.0);
  EXPECT_FALSE(PluginStatus(false).is_plugin_);
}

TEST(PluginStatus, MoveToNextPositionAdvancesOnlyAKnownSamplePosition) {
  PluginStatus status(false);
  status.MoveToNextPosition(480);
  status.MoveToNextPosition(480);
  // Two blocks of 480 make 960 samples, and 960 / 48000 = 0.02 seconds.
  EXPECT_EQ(*status.GetPosition().getTimeInSamples(), 960);
  EXPECT_DOUBLE_EQ(*status.GetPosition().getTimeInSeconds(), 0.02);

  // Without a sample count there is nothing to add a block to. The seconds must then stay at the
  // 5.0 set here instead of being derived from samples.
  EditHostPosition(status, [](juce::AudioPlayHead::PositionInfo& position) {
    position.setTimeInSamples(juce::nullopt);
    position.setTimeInSeconds(5.0);
  });
  status.MoveToNextPosition(480);
  EXPECT_FALSE(status.GetPosition().getTimeInSamples().hasValue());
  EXPECT_EQ(status.GetPositionSeconds(), 5.0);
}

TEST(PluginStatus, EditorTransportYieldsToTheHost) {
  for (const std::int64_t host : {PluginStatus::HOST_PLAYING, PluginStatus::HOST_RECORDING}) {
    SCOPED_TRACE(host);
    PluginStatus status(true);
    SetTransportState(status, host);
    status.SetToPlayModeFromEditor();
    EXPECT_EQ(status.GetTransportState(), host);
    status.StopFromEditor();
    EXPECT_EQ(status.GetTransportState(), host);
    // At 48000 Hz this seek would give 96000 samples. Both views must stay at 0, which shows that
    // the request was dropped and not merely held back for the audio thread.
    status.UpdatePositionFromEditor(2.0);
    EXPECT_EQ(*status.GetPosition().getTimeInSamples(), 0);
    EXPECT_EQ(*status.PositionOnAudioThread().getTimeInSamples(), 0);
  }

  PluginStatus status(true);
  status.SetToPlayModeFromEditor();
  EXPECT_EQ(status.GetTransportState(), PluginStatus::EDITOR_PLAYING);
  // A rate of two samples per second makes the rounding visible: 1.25 * 2 = 2.5 becomes 3. The
  // seconds keep the requested 1.25 and are not recomputed from the rounded count, which would
  // give 1.5.
  status.ChangeSampleRate(2.0);
  status.UpdatePositionFromEditor(1.25);  // 2.5 samples, rounded away from zero
  EXPECT_EQ(*status.GetPosition().getTimeInSamples(), 3);
  EXPECT_EQ(status.GetPositionSeconds(), 1.25);
  status.StopFromEditor();
  EXPECT_EQ(status.GetTransportState(), PluginStatus::STOPPED);

  // While the editor plays it still moves its own position; halves round away from zero both ways.
  status.SetToPlayModeFromEditor();
  // Asking to play while the editor already plays leaves the state as it is.
  status.SetToPlayModeFromEditor();
  EXPECT_EQ(status.GetTransportState(), PluginStatus::EDITOR_PLAYING);
  status.UpdatePositionFromEditor(-1.25);
  // -2.5 becomes -3. Adding a half and rounding down would give -2 here, although it gives the
  // same result as this rule for 2.5.
  EXPECT_EQ(*status.GetPosition().getTimeInSamples(), -3);
  EXPECT_EQ(status.GetPositionSeconds(), -1.25);
}

// The editor's seek and a new rate are the message thread's; the audio thread's record takes them up at its next
// access, and what editors read shows them from the call on.
TEST(PluginStatus, TheAudioThreadTakesUpTheEditorsSeekAndANewRateInOrder) {
  PluginStatus status(false);
  status.ChangeSampleRate(2.0);
  EXPECT_EQ(*status.GetPosition().getTimeInSamples(), 0);
  status.UpdatePositionFromEditor(1.25);
  status.UpdatePositionFromEditor(3.0);  // only the last seek counts
  // 3.0 seconds at rate 2 are 6 samples. The reader sees them before the audio thread has touched
  // the record.
  EXPECT_EQ(*status.GetPosition().getTimeInSamples(), 6);
  EXPECT_EQ(*status.PositionOnAudioThread().getTimeInSamples(), 6);
  // The step starts from the seek's 6 samples: 6 + 1 = 7, and 7 / 2 = 3.5 seconds.
  status.MoveToNextPosition(1);
  EXPECT_EQ(*status.GetPosition().getTimeInSamples(), 7);
  EXPECT_EQ(status.GetPositionSeconds(), 3.5);

  // A new rate keeps the seconds and counts the samples again, truncated.
  status.ChangeSampleRate(3.0);
  // 3.5 seconds at rate 3 are 10.5 samples, cut to 10, whereas a seek to the same time would round
  // up to 11.
  EXPECT_EQ(*status.GetPosition().getTimeInSamples(), 10);
  EXPECT_EQ(*status.PositionOnAudioThread().getTimeInSamples(), 10);
  status.MoveToNextPosition(2);
  // The seconds follow the sample count again after a step: 12 / 3 = 4.0.
  EXPECT_EQ(status.GetPositionSeconds(), 4.0);

  // A seek while a block plays: the next block begins at the seek, not one block after it.
  status.SetToPlayModeFromEditor();
  const std::int64_t blockStart = *status.PositionOnAudioThread().getTimeInSamples();
  status.UpdatePositionFromEditor(2.0);
  // Takes up the waiting seek to 2.0 * 3 = 6 samples and drops the 64 of the block just played;
  // adding them would give 70 and skip the start of the passage.
  status.MoveToNextPosition(64);
  // The block began at 12. If it had begun at 6, the next check would pass even with the seek
  // ignored.
  EXPECT_NE(blockStart, 6);
  EXPECT_EQ(*status.PositionOnAudioThread().getTimeInSamples(), 6);
  status.MoveToNextPosition(3);
  EXPECT_EQ(status.GetPositionSeconds(), 3.0);
  status.StopFromEditor();

  // A host position the audio thread takes after a seek replaces it.
  status.UpdatePositionFromEditor(1.0);
  juce::AudioPlayHead::PositionInfo host;
  host.setTimeInSamples(30);
  host.setTimeInSeconds(10.0);
  status.TakeHostPosition(host);
  EXPECT_EQ(status.GetPositionSeconds(), 10.0);
  EXPECT_TRUE(status.GetPosition() == host);
}

// The audio thread writes the record every block while an editor reads it on another thread: every read is one
// record whole (its seconds match its samples), and neither side waits for the other.
TEST(PluginStatus, ReadersSeeWholeRecordsWhileTheAudioThreadWritesThem) {
  PluginStatus status(false);
  std::atomic<bool> done{false};
  std::thread audio([&] {
    for (int block = 0; block < 20000; ++block) {
      if (block % 100 == 0) {
        // Starting from the thread's own record keeps its samples and seconds, so taking it as the
        // host's changes just the playing flag and the tempo and the position still climbs
        // steadily.
        juce::AudioPlayHead::PositionInfo host = status.PositionOnAudioThread();
        host.setIsPlaying(block % 200 == 0);
        host.setBpm(60.0 + block % 7);
        status.TakeHostPosition(host);
      }
      status.MoveToNextPosition(64);
    }
    done = true;
  });
  std::int64_t last = 0;
  while (!done) {
    const juce::AudioPlayHead::PositionInfo position = status.GetPosition();
    const std::int64_t samples = *position.getTimeInSamples();
    // Exact equality is intended: the seconds come from the same division. A read that mixed
    // fields of two blocks would pair seconds with the wrong sample count.
    ASSERT_EQ(*position.getTimeInSeconds(), static_cast<double>(samples) / 48000.0);
    // The position moves forward or stays, so a smaller value would mean that an older record came
    // back after a newer one.
    ASSERT_GE(samples, last);
    last = samples;
    // Changes the transport from this side during the writes, so the two threads meet on the state
    // as well as on the record.
    status.SetToPlayModeFromEditor();
    status.StopFromEditor();
  }
  audio.join();
  // After the join the last record must hold every block, 1280000 samples; one lost in a hand-over
  // would show as a total 64 short.
  EXPECT_EQ(*status.GetPosition().getTimeInSamples(), 20000 * 64);
}
