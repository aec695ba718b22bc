// The main component's execution of the application commands and the window's command state over it.
#include <gtest/gtest.h>

#include "app/document/time_signature_track.h"
#include "app/editor/version_info_content.h"
#include "standalone/shell/main_window.h"
#include "tests/standalone/shell/main_component_rig.h"

namespace {

using dwtest::MainComponentTest;
constexpr int kKeyUpDown = juce::ApplicationCommandInfo::wantsKeyUpDownCallbacks;

// An edit whose undo and redo note whether the graph was suspended while they ran, and may fail.
class ProbeAction : public juce::UndoableAction {
 public:
  ProbeAction(juce::AudioProcessorGraph& graph, std::vector<bool>& suspended, bool succeeds)
      : graph_(graph), suspended_(suspended), succeeds_(succeeds) {}
  bool perform() override { return true; }
  bool undo() override {
    suspended_.push_back(graph_.isSuspended());
    return succeeds_;
  }

 private:
  juce::AudioProcessorGraph& graph_;
  std::vector<bool>& suspended_;
  bool succeeds_;
};

TEST_F(MainComponentTest, RepeatedCommandWithinTenMillisecondsIsIgnored) {
  Invoke(8197);
  ASSERT_TRUE(Controller().IsPlaying());
  clock_ += 5;
  Invoke(8197);
  EXPECT_TRUE(Controller().IsPlaying());
  clock_ += 15;
  Invoke(8197);
  EXPECT_FALSE(Controller().IsPlaying());
}

TEST_F(MainComponentTest, KeyReleasePassesTheRepeatFilter) {
  Invoke(8202, true, kKeyUpDown);
  EXPECT_TRUE(main_->isTimerRunning(MainComponent::FAST_FORWARD_TIMER));
  Invoke(8202, false, kKeyUpDown);
  EXPECT_FALSE(main_->isTimerRunning(MainComponent::FAST_FORWARD_TIMER));

  clock_ += 20;
  Invoke(8203, true, kKeyUpDown);
  EXPECT_TRUE(main_->isTimerRunning(MainComponent::REWIND_TIMER));
  clock_ += 1;
  Invoke(8203, false, kKeyUpDown);
  EXPECT_FALSE(main_->isTimerRunning(MainComponent::REWIND_TIMER));
}

TEST_F(MainComponentTest, StopAndReturnToZeroMoveThePosition) {
  Controller().SetPlayPosition(3.0);
  Invoke(8198);
  EXPECT_DOUBLE_EQ(Position(), 0.0);

  Controller().SetPlayPosition(2.0);
  clock_ += 20;
  Invoke(8197);
  clock_ += 20;
  Invoke(8198);
  EXPECT_FALSE(Controller().IsPlaying());
  EXPECT_DOUBLE_EQ(Position(), 2.0);

  clock_ += 20;
  Invoke(8199);
  EXPECT_DOUBLE_EQ(Position(), 0.0);
}

TEST_F(MainComponentTest, LoopNeedsARange) {
  const auto looping = [this] { return Controller().GetPlayHead().getPosition()->getIsLooping(); };
  Invoke(8201);
  EXPECT_FALSE(looping());
  Controller().SetLoopRange({1.0, 3.0});
  clock_ += 20;
  Invoke(8201);
  EXPECT_TRUE(looping());
  clock_ += 20;
  Invoke(8201);
  EXPECT_FALSE(looping());
}

TEST_F(MainComponentTest, MeasureStepFollowsTheTimeSignatureAndTempo) {
  ASSERT_TRUE(Controller().GetTimeSignatureTrack().AddEvent(TimeSignatureTrack::CreateBeatMark(0, 3, 4), nullptr));
  Controller().SetPlayPosition(2.0);
  Invoke(8204);
  EXPECT_NEAR(Position(), 3.5, 1e-6);
  clock_ += 20;
  Invoke(8205);
  EXPECT_NEAR(Position(), 2.0, 1e-6);
}

TEST_F(MainComponentTest, ReturnToStartPositionTogglesTheSetting) {
  Config& config = Config::GetInstance();
  config.SetToReturnToStartPosition(false);
  Invoke(8200);
  EXPECT_TRUE(config.GetToReturnToStartPosition());
  clock_ += 20;
  Invoke(8200);
  EXPECT_FALSE(config.GetToReturnToStartPosition());
}

TEST_F(MainComponentTest, UndoRunsWhileProcessingIsSuspendedAndResumesEvenOnFailure) {
  Invoke(4104);  // empty history: nothing happens
  EXPECT_FALSE(Controller().GetGraph().isSuspended());

  std::vector<bool> suspended;
  juce::UndoManager& undo = Controller().GetUndoManager();
  for (const bool succeeds : {true, false}) {
    SCOPED_TRACE(succeeds);
    undo.beginNewTransaction("Probe");
    undo.perform(new ProbeAction(Controller().GetGraph(), suspended, succeeds));
    clock_ += 20;
    Invoke(4104);
    EXPECT_FALSE(Controller().GetGraph().isSuspended());
  }
  EXPECT_EQ(suspended, std::vector<bool>({true, true}));
}

TEST_F(MainComponentTest, VersionWindowShowsTheProductAndVersion) {
  main_->ShowVersionInformation();
  ASSERT_EQ(boxes_.dialogs.size(), 1u);
  EXPECT_EQ(boxes_.dialogs[0].title, "Version information");
  auto* content = dynamic_cast<VersionInfoContent*>(boxes_.dialogs[0].content);
  ASSERT_NE(content, nullptr);
  EXPECT_TRUE(content->GetLabel().getText().startsWith("Arvelle Version 1.12.2.1\n"));
  EXPECT_EQ(content->getWidth(), 300);
  EXPECT_EQ(content->getHeight(), 200);
}

TEST_F(MainComponentTest, WindowCommandStateFollowsTheMainComponent) {
  MainWindow window("Arvelle", manager_, false);
  window.setContentNonOwned(main_.get(), true);
  const auto info = [&window](int id) {
    juce::ApplicationCommandInfo result(id);
    window.getCommandInfo(id, result);
    return result;
  };
  const auto disabled = [](const juce::ApplicationCommandInfo& i) {
    return (i.flags & juce::ApplicationCommandInfo::isDisabled) != 0;
  };
  Controller().GetUndoManager().clearUndoHistory();
  EXPECT_TRUE(disabled(info(4104)));
  EXPECT_TRUE(disabled(info(4105)));
  EXPECT_TRUE(info(4104).description.isEmpty());
  EXPECT_FALSE(disabled(info(25)));

  EditVolume();
  EXPECT_FALSE(disabled(info(4104)));
  EXPECT_EQ(info(4104).description, juce::translate("Change Volume"));
  EXPECT_TRUE(disabled(info(4105)));

  Controller().TransportPlay(true, juce::dontSendNotification);
  EXPECT_TRUE(disabled(info(25)));
  EXPECT_TRUE(disabled(info(26)));
  Controller().TransportPlay(false, juce::dontSendNotification);
  EXPECT_FALSE(disabled(info(26)));

  juce::ApplicationCommandTarget::InvocationInfo play(8197);
  EXPECT_TRUE(window.perform(play));
  EXPECT_TRUE(Controller().IsPlaying());
  window.clearContentComponent();
}

}  // namespace
