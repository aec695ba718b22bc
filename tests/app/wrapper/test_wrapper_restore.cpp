#include "tests/app/wrapper/wrapper_test_rig.h"

namespace dwtest {
namespace {

using Crumbs = std::vector<std::pair<std::string, std::string>>;

juce::ValueTree CurveList(const juce::Identifier& type, const std::vector<double>& values) {
  return SingerParameterFormatter::CreateFrameParameterChanges(type, values);
}

juce::ValueTree TimingList(int length, int index, double value) {
  juce::ValueTree timing(TAG_TIMING);
  timing.setProperty(ATTRIBUTE_LENGTH, length, nullptr);
  juce::ValueTree data(TAG_DATA);
  data.setProperty(ATTRIBUTE_INDEX, index, nullptr);
  data.setProperty(ATTRIBUTE_VALUE, value, nullptr);
  timing.appendChild(data, nullptr);
  return timing;
}

class WrapperRestore : public WrapperTest {
 protected:
  // A track singing a song whose five states end every 0.2 s.
  void SetUp() override {
    WrapperTest::SetUp();
    reference_ = {0.2, 0.4, 0.6, 0.8, 1.0};
    FakeEngine::Get().SetTiming(reference_);
    wrapper_ = std::make_unique<TestWrapper>(reporter_);
    wrapper_->SingScore();
  }
  void TearDown() override {
    wrapper_.reset();
    WrapperTest::TearDown();
  }
  std::vector<double> reference_;
  std::unique_ptr<TestWrapper> wrapper_;
};

TEST_F(WrapperRestore, AppliesTheVocoderShiftTimingAndCurves) {
  juce::ValueTree tree(TAG_PARAMETER);
  tree.setProperty(ATTRIBUTE_VOCODER_LOGF0, 0.25, nullptr);
  tree.appendChild(TimingList(5, 2, 0.65), nullptr);
  tree.appendChild(CurveList(TAG_C0, {9, 9}), nullptr);
  tree.appendChild(CurveList(TAG_C0_CTICK, {X, 0.5}), nullptr);
  tree.appendChild(CurveList(TAG_HUSKY, {1, 2, 4, 8}), nullptr);
  wrapper_->frame_parameter_changes_[1] = {0.75};  // LogF0: not in the tree
  wrapper_->LoadParameterChanges(tree);

  EXPECT_EQ(wrapper_->vocoder_log_f0_shift_, 0.25);
  EXPECT_EQ(wrapper_->singer_.GetVocoderLogF0Shift(), 0.25);
  EXPECT_EQ(wrapper_->elapsed_time_, (std::vector<double>{0.2, 0.4, 0.65, 0.8, 1.0}));
  EXPECT_EQ(ViewOf(wrapper_->singer_).timing, wrapper_->elapsed_time_);
  std::vector<double> c0 = wrapper_->frame_parameter_changes_[0];
  ASSERT_GE(c0.size(), 2u);
  EXPECT_EQ(c0[1], 0.5);  // from "C0CTick", not "C0"
  EXPECT_TRUE(wrapper_->frame_parameter_changes_[1].empty() ||
              wrapper_->frame_parameter_changes_[1] == std::vector<double>(wrapper_->frame_parameter_changes_[1].size(), X));
  // "Husky" alone: frames at ticks 0, 10, 19, 29 (120 bpm) back onto coarse ticks 0, 10, 20.
  const std::vector<double> husky = wrapper_->frame_parameter_changes_[5];
  ASSERT_GE(husky.size(), 3u);
  EXPECT_EQ(husky[0], 1);
  EXPECT_EQ(husky[1], 2);
  EXPECT_NEAR(husky[2], 4.4, 1e-12);
  EXPECT_EQ(ViewOf(wrapper_->singer_).parameters.at(12).front(), 1);
}

TEST_F(WrapperRestore, WithoutTimingTheTimingStaysAndMissingCurvesAreReset) {
  wrapper_->elapsed_time_ = {0.2, 0.4, 0.6, 0.8, 0.9};
  wrapper_->frame_parameter_changes_[0] = {0.5};
  const size_t timingPushes = FakeEngine::Get().Calls("UnsetParameters").size();
  wrapper_->LoadParameterChanges(juce::ValueTree(TAG_PARAMETER));
  EXPECT_EQ(wrapper_->elapsed_time_, (std::vector<double>{0.2, 0.4, 0.6, 0.8, 0.9}));
  EXPECT_EQ(FakeEngine::Get().Calls("UnsetParameters").size(), timingPushes);
  EXPECT_TRUE(wrapper_->frame_parameter_changes_[0].empty() ||
              wrapper_->frame_parameter_changes_[0] == std::vector<double>(wrapper_->frame_parameter_changes_[0].size(), X));
}

TEST_F(WrapperRestore, ATimingOfAnotherLengthLeavesTheEngineItsOwn) {
  juce::ValueTree tree(TAG_PARAMETER);
  tree.appendChild(TimingList(10, 2, 0.65), nullptr);
  wrapper_->LoadParameterChanges(tree);
  EXPECT_TRUE(wrapper_->elapsed_time_.empty());
  EXPECT_EQ(ViewOf(wrapper_->singer_).timing, reference_);
}

TEST_F(WrapperRestore, WaitsForAVoiceKeepingTheLatestTree) {
  TestWrapper voiceless(reporter_);
  juce::ValueTree first(TAG_PARAMETER);
  first.setProperty(ATTRIBUTE_VOCODER_LOGF0, 0.1, nullptr);
  juce::ValueTree second(TAG_PARAMETER);
  second.setProperty(ATTRIBUTE_VOCODER_LOGF0, 0.2, nullptr);
  voiceless.is_end_time_valid_ = true;
  const size_t calls = FakeEngine::Get().Calls().size();
  voiceless.LoadParameterChanges(first);
  voiceless.LoadParameterChanges(second);
  EXPECT_FALSE(voiceless.is_end_time_valid_);
  EXPECT_TRUE(voiceless.pending_parameter_changes_.isEquivalentTo(second));
  EXPECT_NE(voiceless.pending_parameter_changes_, second);  // a copy
  EXPECT_EQ(voiceless.vocoder_log_f0_shift_, 0.0);

  voiceless.is_end_time_valid_ = true;
  voiceless.LoadParameterChanges(juce::ValueTree());
  EXPECT_FALSE(voiceless.is_end_time_valid_);
  EXPECT_TRUE(voiceless.pending_parameter_changes_.isEquivalentTo(second));
  EXPECT_EQ(FakeEngine::Get().Calls().size(), calls);
}

TEST_F(WrapperRestore, GoesOnAfterEachRefusal) {
  struct Case {
    const char* name;
    const char* op;
    int nth;
    bool forgetDefault;
    Crumbs crumbs;
  };
  const Case cases[] = {
      {"default timing unreadable", "UnsetParameters", 1, true,
       {{"Problem", "Failed to unset parameter."}, {"Problem", "Failed to get timing parameter."}}},
      {"timing refused", "SetParameters", 1, false,
       {{"Problem", "Failed to set duration parameter."}, {"Problem", "Failed to set timing parameter."}}},
      {"curve refused", "SetParameters", 8, false,
       {{"Problem", "Failed to set C0 parameter."}, {"Problem", "Failed to set frame parameters."}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> reference;
    wrapper_->GetElapsedTimeParameter(reference, true);
    if (c.forgetDefault) wrapper_->default_elapsed_time_.clear();
    FakeEngine::Get().Reset();
    FakeEngine::Get().SetStatus(c.op, c.nth, 6);
    juce::ValueTree tree(TAG_PARAMETER);
    tree.appendChild(TimingList(5, 0, 0.1), nullptr);
    tree.appendChild(CurveList(TAG_HUSKY_CTICK, {0.5}), nullptr);
    const size_t crumbs = Breadcrumbs().size();
    wrapper_->LoadParameterChanges(tree);
    const Crumbs problems = ProblemsSince(crumbs);
    ASSERT_GE(problems.size(), c.crumbs.size());
    EXPECT_EQ(Crumbs(problems.begin(), problems.begin() + static_cast<std::ptrdiff_t>(c.crumbs.size())), c.crumbs);
    EXPECT_EQ(wrapper_->frame_parameter_changes_[5].front(), 0.5);  // the curves are loaded whatever failed
  }
}

}  // namespace
}  // namespace dwtest
