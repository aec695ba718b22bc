/*
 * Runs a wrapper for an effect track, in which the host's audio is analysed and handed to the
 * singer as its excitation, against an engine that records its calls. The fixture installs a voice
 * and a one-note song, and the tests then switch the mode or pull blocks and compare the engine's
 * calls, the hook log and the breadcrumbs. Two pieces of state link one block to the next: the
 * tracked play position and the analysis buffer. How far a block's position lies from the tracked
 * one decides whether the analysis carries on or starts over.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/wrapper/wrapper_test_rig.h"

namespace dwtest {
namespace {

using ExcitationCrumbs = std::vector<std::pair<std::string, std::string>>;

constexpr int RATE = 48000;

// Records what it is told; the one told to leave removes itself while it is told.
class ModeHeard : public DWSingerWrapper::ExcitationListener {
 public:
  // Wrapper and log are held by reference and must outlive this object, whose destructor still
  // calls into the wrapper.
  ModeHeard(DWSingerWrapper& wrapper, std::vector<std::string>& log, std::string name, bool leave)
      : wrapper_(wrapper), log_(log), name_(std::move(name)), leave_(leave) {
    wrapper_.excitation_listeners_.add(this);
  }
  // For one that left during a notice this is a second removal, of a pointer the list no longer
  // holds.
  ~ModeHeard() override { wrapper_.excitation_listeners_.remove(this); }
  void ExcitationChanged(bool excitation) override {
    log_.push_back(name_ + (excitation ? " on" : " off"));
    if (leave_) wrapper_.excitation_listeners_.remove(this);
  }

 private:
  DWSingerWrapper& wrapper_;
  std::vector<std::string>& log_;
  std::string name_;
  bool leave_;
};

class Excitation : public WrapperTest {
 protected:
  void SetUp() override {
    WrapperTest::SetUp();
    voice_ = InstallVoice("Sing.voice", "1.0.0");
    ASSERT_TRUE(wrapper_.SetVoice(voice_));
    ASSERT_TRUE(wrapper_.GetScore().note_track_.AddEvent(Note(3840, 960, "la"), nullptr));
    ASSERT_TRUE(wrapper_.SetScoreToDWSinger());
    // Seconds times rate, cut to whole samples. Cases below use it as the first position past the
    // song.
    song_samples_ = static_cast<long long>(RATE * ViewOf(wrapper_.singer_).timing.back());
    // The recorder passes on other notices too; just the two hooks go into the log, where their
    // order against the ModeHeard entries can be checked.
    recorder_.on = [this](const std::string& notice) {
      if (notice == "before" || notice == "after") log_.push_back(notice);
    };
  }
  void TearDown() override {
    // Waits without a time limit for the voice check to finish before the voice directory is
    // deleted. Messages still queued are then delivered while the wrapper exists.
    if (wrapper_.voice_hash_check_thread_ != nullptr) wrapper_.voice_hash_check_thread_->waitForThreadToExit(-1);
    DispatchPendingMessages();
    DEFAULT_SONG_VOICE_DIR().deleteRecursively();
    WrapperTest::TearDown();
  }

  // The ops of the engine calls after the first `from`, among those named.
  static std::vector<std::string> OpsSince(size_t from, const std::vector<std::string>& named) {
    // The result keeps the order of the calls, so a test can check what came before what and not
    // just that it happened.
    std::vector<std::string> ops;
    const std::vector<FakeEngineCall> calls = FakeEngine::Get().Calls();
    for (size_t i = from; i < calls.size(); ++i) {
      if (std::find(named.begin(), named.end(), calls[i].op) != named.end()) ops.push_back(calls[i].op);
    }
    return ops;
  }

  // The excitation the analyser makes of `host` from a fresh state.
  static std::vector<double> Analysed(const std::vector<double>& host) {
    // The running state lives in the buffer, not in the analyser, so a new buffer per call makes
    // the result depend on the given samples alone.
    const AdaptiveMelCepstralAnalysis analysis;
    AdaptiveMelCepstralAnalysis::Buffer buffer;
    std::vector<double> cepstrum;
    std::vector<double> out;
    for (double x : host) out.push_back(analysis.Run(x, buffer, cepstrum));
    return out;
  }

  bool Pull(int position, int count, const std::vector<double>& host, std::vector<double>& samples) {
    return wrapper_.Synthesize(position, count, RATE, false, host, samples);
  }

  TestWrapper wrapper_{reporter_, TrackVariant::EFFECT};
  juce::ValueTree voice_;
  TrackChangeRecorder recorder_{wrapper_};
  std::vector<std::string> log_;
  long long song_samples_ = 0;
};

TEST_F(Excitation, ANewEffectTrackIsOnAndAskingForItChangesNothing) {
  EXPECT_TRUE(wrapper_.excitation_mode_.load());
  // The mode reaches the engine as the argument of Initialize, recorded as 1.0 for on and 0.0 for
  // off. Changing it therefore needs a new Initialize.
  EXPECT_EQ(FakeEngine::Get().Calls("Initialize").back().numbers, std::vector<double>{1.0});
  TestWrapper plain(reporter_);
  EXPECT_FALSE(plain.excitation_mode_.load());

  ModeHeard heard(wrapper_, log_, "heard", false);
  // Both counts are taken after the setup and the listener, so whatever differs later was caused
  // by the one call under test.
  const size_t crumbs = Breadcrumbs().size();
  const size_t calls = FakeEngine::Get().Calls().size();
  wrapper_.SetExcitationMode(true);
  const ExcitationCrumbs all = Breadcrumbs();
  EXPECT_EQ(ExcitationCrumbs(all.begin() + static_cast<long>(crumbs), all.end()),
            (ExcitationCrumbs{{"Normal", "SetExcitationMode"}, {"Normal", "excitation is not changed."}}));
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(FakeEngine::Get().Calls().size(), calls);
}

TEST_F(Excitation, ASwitchReloadsTheVoiceForTheModeBetweenTheHooks) {
  // The list's order is not fixed here, so leaving may happen before or after the other is told;
  // both must still be told of this switch.
  ModeHeard leaving(wrapper_, log_, "leaving", true);
  ModeHeard staying(wrapper_, log_, "staying", false);
  // The mode is still on, so the engine does not get this value yet. It is stored and must turn up
  // once the switch turns the mode off.
  wrapper_.ChangeVocoderLogF0Shift(0.25);
  log_.clear();
  const size_t calls = FakeEngine::Get().Calls().size();
  wrapper_.SetExcitationMode(false);
  // Both told between the hooks (in the listener list's own order), the one leaving without harm.
  ASSERT_EQ(log_.size(), 4u);
  EXPECT_EQ(log_.front(), "before");
  EXPECT_EQ(log_.back(), "after");
  // With three iterators, is_permutation takes the second range to be as long as the first. The
  // size assertion above guarantees the two entries between the hooks.
  EXPECT_TRUE(std::is_permutation(log_.begin() + 1, log_.end() - 1,
                                  std::vector<std::string>{"leaving off", "staying off"}.begin()));
  EXPECT_FALSE(wrapper_.excitation_mode_.load());
  EXPECT_EQ(FakeEngine::Get().Calls("Initialize").back().numbers, std::vector<double>{0.0});
  // The last stored shift reaches the engine after the reload, then the song.
  EXPECT_EQ(FakeEngine::Get().Calls("SetVocoderLogF0Shift").back().numbers, std::vector<double>{0.25});
  const std::vector<std::string> ops = OpsSince(calls, {"Initialize", "SetVocoderLogF0Shift", "SetScore"});
  const auto shift = std::find(ops.begin(), ops.end(), "SetVocoderLogF0Shift");
  ASSERT_NE(shift, ops.end());
  EXPECT_EQ(ops.front(), "Initialize");
  // Searching from the shift onwards proves the order: Initialize, then the shift, then the song.
  // A song set before the shift would not be found.
  EXPECT_NE(std::find(shift, ops.end(), "SetScore"), ops.end());

  log_.clear();
  const size_t back = FakeEngine::Get().Calls().size();
  wrapper_.SetExcitationMode(true);
  // The listener that left is no longer told, and the hooks still enclose the notice.
  EXPECT_EQ(log_, (std::vector<std::string>{"before", "staying on", "after"}));
  EXPECT_EQ(FakeEngine::Get().Calls("Initialize").back().numbers, std::vector<double>{1.0});
  // Switching back on sends no shift, since from here on the host's audio carries the pitch.
  EXPECT_EQ(OpsSince(back, {"SetVocoderLogF0Shift"}), std::vector<std::string>{});
}

TEST_F(Excitation, AFailedReloadKeepsTheNewModeAndRunsBothHooks) {
  // This wrapper was given no voice, so the reload inside the switch has nothing to load and
  // fails.
  TestWrapper voiceless(reporter_, TrackVariant::EFFECT);
  std::vector<std::string> log;
  TrackChangeRecorder recorder(voiceless);
  recorder.on = [&log](const std::string& notice) {
    if (notice == "before" || notice == "after") log.push_back(notice);
  };
  ModeHeard heard(voiceless, log, "heard", false);
  const size_t crumbs = Breadcrumbs().size();
  voiceless.SetExcitationMode(false);
  // The closing hook must run on failure as well, or whoever began work in the first one would be
  // left waiting. The new mode stands, so it says nothing about whether the reload succeeded.
  EXPECT_EQ(log, (std::vector<std::string>{"before", "heard off", "after"}));
  EXPECT_FALSE(voiceless.excitation_mode_.load());
  EXPECT_EQ(ProblemsSince(crumbs), (ExcitationCrumbs{{"Problem", "voice_information is invalid"}}));
}

TEST_F(Excitation, AShiftWaitsWhileTheHostAudioCarriesThePitch) {
  const size_t calls = FakeEngine::Get().Calls("SetVocoderLogF0Shift").size();
  // Reports success although the engine hears nothing: the value is stored and can be read back at
  // once.
  EXPECT_EQ(wrapper_.SetVocoderLogF0Shift(0.5), 0u);
  EXPECT_EQ(wrapper_.GetVocoderLogF0Shift(), 0.5);
  juce::ValueTree restored(TAG_PARAMETER);
  restored.setProperty(ATTRIBUTE_VOCODER_LOGF0, 0.75, nullptr);
  wrapper_.LoadParameterChanges(restored);
  EXPECT_EQ(wrapper_.GetVocoderLogF0Shift(), 0.75);
  // Neither the direct call nor the loaded parameters reached the engine.
  EXPECT_EQ(FakeEngine::Get().Calls("SetVocoderLogF0Shift").size(), calls);
  wrapper_.SetExcitationMode(false);
  // Just the latest value is delivered when the mode goes off, 0.75 and not the earlier 0.5.
  EXPECT_EQ(FakeEngine::Get().Calls("SetVocoderLogF0Shift").back().numbers, std::vector<double>{0.75});
}

TEST_F(Excitation, TheModeIsSavedWithTheTrack) {
  for (const bool mode : {true, false}) {
    wrapper_.SetExcitationMode(mode);
    for (const bool snapshot : {false, true}) {
      SCOPED_TRACE(testing::Message() << mode << snapshot);
      juce::ValueTree state("StateInformation");
      wrapper_.AddStateInformation(state, snapshot);
      const juce::ValueTree config = state.getChildWithName(TAG_SINGER_CONFIG);
      // Asserted first because a missing property also converts to false and would pass the
      // comparison below when the mode is off.
      ASSERT_TRUE(config.hasProperty(ATTRIBUTE_EXCITATION));
      EXPECT_EQ(static_cast<bool>(config[ATTRIBUTE_EXCITATION]), mode);
    }
  }
  TestWrapper plain(reporter_);
  juce::ValueTree state("StateInformation");
  plain.AddStateInformation(state, true);
  // A plain track leaves the property out altogether, so its absence differs from a stored false.
  EXPECT_FALSE(state.getChildWithName(TAG_SINGER_CONFIG).hasProperty(ATTRIBUTE_EXCITATION));
}

TEST_F(Excitation, AVoiceStartsFromTheSongsStartWithAFreshAnalysis) {
  std::vector<double> samples;
  ASSERT_TRUE(Pull(0, 512, std::vector<double>(512, 9000.0), samples));
  // Makes sure the block left a trace in the buffer; without one, the zero expected after the
  // voice change would prove nothing.
  ASSERT_NE(wrapper_.excitation_analysis_buffer_->previous_error, 0.0);
  // Setting the very same voice must still move the position from 512 back to 0 and clear the
  // analysis.
  ASSERT_TRUE(wrapper_.SetVoice(voice_));
  EXPECT_EQ(wrapper_.play_position_.load(), 0);
  const AdaptiveMelCepstralAnalysis::Buffer& fresh = *wrapper_.excitation_analysis_buffer_;
  EXPECT_EQ(fresh.previous_error, 0.0);
  EXPECT_EQ(fresh.previous_epsilon, 1.0);
  // Reset in place: the storage stays, the values are a fresh analysis's.
  EXPECT_TRUE(std::all_of(fresh.coefficients.begin(), fresh.coefficients.end(), [](double b) { return b == 0.0; }));
  // The cepstrum keeps its 30 entries and is zeroed, not emptied.
  EXPECT_EQ(wrapper_.excitation_cepstrum_, std::vector<double>(30, 0.0));
}

TEST_F(Excitation, BlocksSingTheHostAudioFromTheHostsPosition) {
  std::vector<double> host(512);
  for (size_t i = 0; i < host.size(); ++i) host[i] = 12000.0 * std::sin(0.05 * static_cast<double>(i));

  // From a fresh analysis the engine is given the analyser's excitation of the block.
  std::vector<double> samples;
  ASSERT_TRUE(Pull(1000, 512, host, samples));
  // Exact equality holds because both sides run the same analyser over the same samples from a
  // fresh state. Position 1000 is a jump from 0, so the wrapper starts afresh here.
  EXPECT_EQ(FakeEngine::Get().Calls("Excitation").back().numbers, Analysed(host));
  EXPECT_EQ(wrapper_.play_position_.load(), 1512);
  ASSERT_FALSE(samples.empty());
  EXPECT_EQ(samples.front(), FakeEngine::RampSample(1000));

  // One sample off keeps the analysis and the tracked position; two starts both over.
  const double error = wrapper_.excitation_analysis_buffer_->previous_error;
  // Cleared so that front() is the first sample of this block and not one left from the block
  // before.
  samples.clear();
  ASSERT_TRUE(Pull(1513, 512, host, samples));
  EXPECT_EQ(samples.front(), FakeEngine::RampSample(1513));  // begins at the host's position
  // The host samples are the same as before, so a restarted analysis would end on the same error.
  // A different one shows that the state was carried on.
  EXPECT_NE(wrapper_.excitation_analysis_buffer_->previous_error, error);
  // The block began at 1513, but the tracked position continues from its own count: 1512 + 512 =
  // 2024, not 2025. A one-sample difference is thus not taken over.
  EXPECT_EQ(wrapper_.play_position_.load(), 2024);
  samples.clear();
  ASSERT_TRUE(Pull(2026, 512, host, samples));
  EXPECT_EQ(FakeEngine::Get().Calls("Excitation").back().numbers, Analysed(host));
  // 2026 is two away from the tracked 2024, so the host's position is adopted: 2026 + 512 = 2538.
  EXPECT_EQ(wrapper_.play_position_.load(), 2538);
}

TEST_F(Excitation, BlocksOutsideTheSongOrFailingRenderNothing) {
  // Separates two kinds of silence: a block past the end succeeds with no samples, while a frozen
  // track or a failing engine returns false. The tracked position stays put in both.
  struct Case {
    const char* name;
    int freeze_state;
    int position;
    bool engine_fails;
    bool result;
    ExcitationCrumbs problems;
  };
  const Case cases[] = {
      {"freezing", 1, 0, false, false, {{"Problem", "invalid state"}}},
      {"frozen", 2, 0, false, false, {{"Problem", "invalid state"}}},
      {"at the end", 0, static_cast<int>(song_samples_), false, true, {}},
      {"engine failure", 0, 0, true, false, {{"Problem", "Failed to play."}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wrapper_.freeze_state_ = c.freeze_state;
    // Set to the block's own position so that no jump is involved, and the check after the pull
    // shows that the position did not advance.
    wrapper_.play_position_ = c.position;
    if (c.engine_fails) RefuseNextCall("Synthesize");
    const size_t crumbs = Breadcrumbs().size();
    std::vector<double> samples;
    EXPECT_EQ(Pull(c.position, 512, std::vector<double>(512, 100.0), samples), c.result);
    EXPECT_TRUE(samples.empty());
    EXPECT_EQ(wrapper_.play_position_.load(), c.position);
    // A problem met while rendering is held until this call, which turns it into a breadcrumb. The
    // comparison has to come after it.
    wrapper_.ReportAudioThreadProblems();
    EXPECT_EQ(ProblemsSince(crumbs), c.problems);
    wrapper_.freeze_state_ = 0;
    // A block without the problem ends its stretch.
    ASSERT_TRUE(Pull(static_cast<int>(song_samples_), 512, std::vector<double>(512, 100.0), samples));
    wrapper_.ReportAudioThreadProblems();
  }
  // A track with neither voice nor song is not an error: the block succeeds and stays empty.
  TestWrapper empty(reporter_, TrackVariant::EFFECT);
  std::vector<double> samples;
  EXPECT_TRUE(empty.Synthesize(0, 512, RATE, false, std::vector<double>(512, 1.0), samples));
  EXPECT_TRUE(samples.empty());
}

TEST_F(Excitation, ThePlainBlockOfAnEffectTrackResetsTheAnalysisOnAJump) {
  std::vector<double> samples;
  ASSERT_TRUE(Pull(0, 512, std::vector<double>(512, 9000.0), samples));
  const AdaptiveMelCepstralAnalysis::Buffer* used = wrapper_.excitation_analysis_buffer_.get();
  samples.clear();
  // This overload takes no host audio but shares the tracked position. 513 is one sample from the
  // 512 left by the first block, so it counts as continuous.
  ASSERT_TRUE(wrapper_.Synthesize(513, 256, RATE, false, samples));
  EXPECT_EQ(wrapper_.excitation_analysis_buffer_.get(), used);
  samples.clear();
  // Far from where the last block ended, so the analysis must go back to its starting values even
  // though this block brings no host audio.
  ASSERT_TRUE(wrapper_.Synthesize(4000, 256, RATE, false, samples));
  const AdaptiveMelCepstralAnalysis::Buffer& reset = *wrapper_.excitation_analysis_buffer_;
  EXPECT_EQ(reset.previous_epsilon, 1.0);
  EXPECT_TRUE(std::all_of(reset.coefficients.begin(), reset.coefficients.end(), [](double b) { return b == 0.0; }));
}

}  // namespace
}  // namespace dwtest
