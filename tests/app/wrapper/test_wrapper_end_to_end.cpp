// The wrapper over the real engine, with the singing voice and the English data that the build puts under
// data/: the voice is set and checked, and a song is sung block by block as a host pulls it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/document/singer_editor_tags.h"
#include "app/services/config.h"
#include "app/services/voice_catalogue.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "tests/app/wrapper/end_to_end_data.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_recording_crash_report_backend.h"
#include "tests/support/dw_temp_dir.h"

namespace {

constexpr int HOST_RATE = 48000;
constexpr int HOST_BLOCK = 512;

class SingingTrack : public DWSingerWrapper {
 public:
  explicit SingingTrack(std::unique_ptr<SentryWrapper>& reporter)
      : DWSingerWrapper(nullptr, nullptr, nullptr, nullptr, reporter, TAG_SINGER_CONFIG) {}

  using DWSingerWrapper::score_;
};

// What a host hears when it pulls the song in blocks from the start until a block comes back empty.
struct Pulled {
  std::vector<double> samples;
  bool failed = false;
};

Pulled PullWholeSong(DWSingerWrapper& track) {
  Pulled pulled;
  for (int position = 0;; position += HOST_BLOCK) {
    std::vector<double> block;
    if (!track.Synthesize(position, HOST_BLOCK, HOST_RATE, false, block)) {
      pulled.failed = true;
      return pulled;
    }
    if (block.empty()) return pulled;
    pulled.samples.insert(pulled.samples.end(), block.begin(), block.end());
  }
}

// Root mean square from `begin` to `end` seconds.
double RmsOf(const std::vector<double>& samples, double begin, double end) {
  const auto first = static_cast<size_t>(begin * HOST_RATE);
  const size_t last = std::min(samples.size(), static_cast<size_t>(end * HOST_RATE));
  double sum = 0;
  for (size_t i = first; i < last; ++i) sum += samples[i] * samples[i];
  return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0.0;
}

// The song end the engine reports, in samples at the host rate.
long long EngineEndSamples(DWSingerWrapper& track) {
  std::vector<double> timing;
  track.GetElapsedTimeParameter(timing, false);
  return timing.empty() ? -1 : static_cast<long long>(HOST_RATE * timing.back());
}

class WrapperEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    dwtest::LinkDataFolders(juce::File(DW_END_TO_END_VOICE_ROOT), juce::File(DW_END_TO_END_DATA));
    if (HasFatalFailure()) return;
    DEFAULT_FREEZE_FILE_DIR().deleteRecursively();
    dwtest::SentryWrapperOptions options;
    options.temporary_root = juce::File(temp_.Path().string());
    dwtest::RecordedSentryWrapper made = dwtest::MakeStartedSentryWrapper(std::move(options));
    reporter_ = std::move(made.client);
    crumbs_ = made.calls;
    VoiceCatalogue catalogue({DEFAULT_SONG_VOICE_DIR().getFullPathName(), "", "", ""});
    catalogue.FillFromSongVoiceDir();
    voice_ = catalogue.GetValidVoiceInformation(1);
    ASSERT_TRUE(voice_.isValid());
    track_ = std::make_unique<SingingTrack>(reporter_);
    track_->voice_listeners_.add(&check_);
  }
  void TearDown() override {
    // The wrapper's problem breadcrumbs explain a failure.
    if (HasFailure()) {
      for (const dwtest::CrashReportCall& call : crumbs_->Calls("breadcrumb")) {
        if (call.values[0] == "Problem") ADD_FAILURE() << call.values[1];
      }
    }
    if (track_ != nullptr) track_->voice_listeners_.remove(&check_);
    track_.reset();
    dwtest::DispatchPendingMessages();
    DEFAULT_FREEZE_FILE_DIR().deleteRecursively();
  }

  // Sets the voice, waits for its check and sings three quarter notes after the unsung first measure.
  void SingThreeNotes() {
    ASSERT_TRUE(track_->SetVoice(voice_));
    dwtest::DispatchMessagesUntil([this] { return check_.outcome >= 0; });
    ASSERT_EQ(check_.outcome, 1);
    int clock = 3840;
    for (const char* lyric : {"sing", "a", "song"}) {
      ASSERT_TRUE(track_->score_.note_track_.AddEvent(
          NoteTrack::CreateNote(clock, 960, lyric, 64, 0, 0, false, false, false, false), nullptr));
      clock += 960;
    }
    ASSERT_TRUE(track_->SetScoreToDWSinger());
  }

  dwtest::TempDir temp_;
  std::unique_ptr<SentryWrapper> reporter_;
  std::shared_ptr<dwtest::CrashReportCallLog> crumbs_;
  juce::ValueTree voice_;
  dwtest::CheckOutcome check_;
  std::unique_ptr<SingingTrack> track_;
};

TEST_F(WrapperEndToEnd, AHostPullsTheWholeSongInBlocks) {
  SingThreeNotes();
  if (HasFatalFailure()) return;
  const long long end = EngineEndSamples(*track_);
  ASSERT_GT(end, 3 * HOST_RATE);
  const Pulled pulled = PullWholeSong(*track_);
  ASSERT_FALSE(pulled.failed);
  EXPECT_LE(std::llabs(static_cast<long long>(pulled.samples.size()) - end), 1);
  for (double sample : pulled.samples) ASSERT_TRUE(std::isfinite(sample));
  // The notes sound; the unsung first measure does not.
  const double sung = RmsOf(pulled.samples, 2.1, 3.4);
  EXPECT_GT(sung, 100.0);
  EXPECT_LT(RmsOf(pulled.samples, 0.1, 1.5), sung / 10);
}

}  // namespace
