// The wrapper over the real engine, with the singing voice and the English data that the build puts under
// data/: the voice is set and checked, and a song is sung block by block as a host pulls it.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

#include "app/document/singer_editor_tags.h"
#include "app/services/config.h"
#include "app/services/voice_catalogue.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "engine/synthesis/api/dw_analyzer_internal.h"
#include "engine/synthesis/api/dw_shared_voices_internal.h"
#include "engine/synthesis/api/dw_singer_internal.h"
#include "engine/synthesis/dw_exclusive_synthesizer.h"
#include "tests/app/wrapper/end_to_end_data.h"
#include "tests/support/dw_allocation_counter.h"
#include "tests/support/dw_lock_counter.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_recording_crash_report_backend.h"
#include "tests/support/dw_temp_dir.h"

namespace {

constexpr int HOST_RATE = 48000;
constexpr int HOST_BLOCK = 512;

class SingingTrack : public DWSingerWrapper {
 public:
  explicit SingingTrack(std::unique_ptr<SentryWrapper>& reporter, TrackVariant variant = TrackVariant::STANDALONE)
      : DWSingerWrapper(nullptr, nullptr, nullptr, nullptr, reporter, TAG_SINGER_CONFIG, variant) {}

  using DWSingerWrapper::freeze_state_;
  using DWSingerWrapper::is_end_time_valid_;
  using DWSingerWrapper::play_position_;
  using DWSingerWrapper::singer_;
  using DWSingerWrapper::synthesis_lock_;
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

// Largest absolute difference of two renders over their common length.
double LargestDifference(const std::vector<double>& a, const std::vector<double>& b) {
  double largest = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
  return largest;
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

  // Whether the engine's workers have made the frames the last prefetch of the play position asked for, waited for
  // by yielding rather than sleeping.
  bool PlayPositionIsMade() {
    bool ready = false;
    for (int attempt = 0; attempt < 100000000 && !ready; ++attempt) {
      ready = track_->IsPlayPositionPrefetched();
      if (!ready) std::this_thread::yield();
    }
    return ready;
  }
  // Prefetches the play position at the host's sample `position`, as the track's refresh does, and waits until the
  // workers have made it.
  bool PlayPositionIsMadeAt(int position) {
    track_->PrefetchPlayPosition(static_cast<double>(position) / HOST_RATE);
    return PlayPositionIsMade();
  }
  // One real-time block of the effect track from the host's sample `position` over the `host` audio of the block,
  // on an audio thread; `sung` is the track's answer.
  dwtest::AudioThreadWork SingOverTheHostsAudio(int position, const std::vector<double>& host,
                                                std::vector<double>& samples, bool& sung) {
    samples.clear();
    return dwtest::WorkOnAudioThread([&] {
      sung = track_->Synthesize(position, static_cast<int>(host.size()), HOST_RATE, true, host, samples);
    });
  }

  // Sets the voice, waits for its check and sings three quarter notes after the unsung first measure.
  void SingThreeNotes() { SingThreeNotes(*track_, check_); }
  void SingThreeNotes(SingingTrack& track, dwtest::CheckOutcome& check) {
    ASSERT_TRUE(track.SetVoice(voice_));
    dwtest::DispatchMessagesUntil([&check] { return check.outcome >= 0; });
    ASSERT_EQ(check.outcome, 1);
    int clock = 3840;
    for (const char* lyric : {"sing", "a", "song"}) {
      ASSERT_TRUE(track.GetScore().note_track_.AddEvent(
          NoteTrack::CreateNote(clock, 960, lyric, 64, 0, 0, false, false, false, false), nullptr));
      clock += 960;
    }
    ASSERT_TRUE(track.SetScoreToDWSinger());
  }

  // An effect track in the given excitation mode instead, singing the three notes at the host's rate; the message
  // thread has learnt the song's end, so that the blocks reach the engine.
  void SingThreeNotesOverTheHostsAudio(bool excitation) {
    track_->voice_listeners_.remove(&check_);
    track_ = std::make_unique<SingingTrack>(reporter_, TrackVariant::EFFECT);
    track_->voice_listeners_.add(&check_);
    track_->excitation_mode_ = excitation;
    SingThreeNotes();
    if (HasFatalFailure()) return;
    track_->SetHostSamplingFrequency(HOST_RATE);
    double end = 0.0;
    ASSERT_TRUE(track_->GetEndTime(end));
  }
  // A block of the host's audio.
  static std::vector<double> HostBlock(int size) {
    std::vector<double> host(static_cast<size_t>(size));
    for (size_t i = 0; i < host.size(); ++i) host[i] = 8000.0 * std::sin(0.05 * static_cast<double>(i));
    return host;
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

// The catalogue's other demo voice, the HMM voice file, takes over the song as the track header's picker hands it
// over, and sings it.
TEST_F(WrapperEndToEnd, TheHmmDemoVoiceTakesOverTheSongAndSingsIt) {
  SingThreeNotes();
  if (HasFatalFailure()) return;
  VoiceCatalogue catalogue({DEFAULT_SONG_VOICE_DIR().getFullPathName(), "", "", ""});
  catalogue.FillFromSongVoiceDir();
  const auto hmm = std::find_if(catalogue.speakers.begin(), catalogue.speakers.end(),
                                [](const SpeakerInformation_V2& speaker) { return speaker.name == "SLT singing (HMM)"; });
  ASSERT_NE(hmm, catalogue.speakers.end());
  ASSERT_EQ(hmm->voices.size(), 1u);
  ASSERT_TRUE(hmm->voices[0].IsSelectable(1));
  check_.outcome = -1;
  ASSERT_TRUE(track_->LoadVoice(hmm->voices[0].ConvertToValueTree(hmm->name, hmm->language)));
  dwtest::DispatchMessagesUntil([this] { return check_.outcome >= 0; });
  EXPECT_EQ(check_.outcome, 1);
  EXPECT_EQ(track_->GetVoiceInformation()[ATTRIBUTE_VOICE_FILE_NAME].toString(), "us_slt_singing.htsvoice");
  const Pulled pulled = PullWholeSong(*track_);
  ASSERT_FALSE(pulled.failed);
  const double sung = RmsOf(pulled.samples, 2.1, 3.4);
  EXPECT_GT(sung, 100.0);
  EXPECT_LT(RmsOf(pulled.samples, 0.1, 1.5), sung / 10);
}

TEST_F(WrapperEndToEnd, TwoTracksOfOneVoiceShareItsDataAndSingWhatOneAloneSang) {
  using dwsinger2::detail::SharedAnalyzerInternals;
  using dwsinger2::detail::SharedVoiceInternals;
  const std::size_t voices = SharedVoiceInternals::NeuralVoicesHeld();
  const std::size_t dictionaries = SharedAnalyzerInternals::AnalyzersHeld();
  SingThreeNotes();
  if (HasFatalFailure()) return;
  const Pulled alone = PullWholeSong(*track_);
  ASSERT_FALSE(alone.failed);

  auto other = std::make_unique<SingingTrack>(reporter_);
  dwtest::CheckOutcome otherCheck;
  other->voice_listeners_.add(&otherCheck);
  SingThreeNotes(*other, otherCheck);
  other->voice_listeners_.remove(&otherCheck);
  if (HasFatalFailure()) return;
  EXPECT_EQ(SharedVoiceInternals::NeuralVoicesHeld(), voices + 1);
  EXPECT_EQ(SharedAnalyzerInternals::AnalyzersHeld(), dictionaries + 1);
  EXPECT_EQ(PullWholeSong(*other).samples, alone.samples);
  EXPECT_EQ(PullWholeSong(*track_).samples, alone.samples);

  other.reset();
  track_->voice_listeners_.remove(&check_);
  track_.reset();
  EXPECT_EQ(SharedVoiceInternals::NeuralVoicesHeld(), voices);
  EXPECT_EQ(SharedAnalyzerInternals::AnalyzersHeld(), dictionaries);
}

TEST_F(WrapperEndToEnd, AnEditedTimingReachesTheEngineAndIsSung) {
  SingThreeNotes();
  if (HasFatalFailure()) return;
  const Pulled plain = PullWholeSong(*track_);
  ASSERT_FALSE(plain.failed);
  std::vector<double> timing;
  track_->GetElapsedTimeParameter(timing, false);
  ASSERT_GE(timing.size(), 10u);
  // An inner state end moved halfway towards the next one, and the song's end a quarter second later.
  const size_t inner = timing.size() / 2;
  const double moved = timing[inner] + (timing[inner + 1] - timing[inner]) / 2;
  const double end = timing.back() + 0.25;
  ASSERT_TRUE(track_->ChangeElapsedTimeParameter({moved}, inner));
  ASSERT_TRUE(track_->ChangeElapsedTimeParameter({end}, timing.size() - 1));

  std::vector<double> edited;
  track_->GetElapsedTimeParameter(edited, false);
  ASSERT_EQ(edited.size(), timing.size());
  EXPECT_NEAR(edited[inner], moved, 0.005);
  EXPECT_NEAR(edited.back(), end, 0.005);
  const long long endSamples = EngineEndSamples(*track_);
  EXPECT_NEAR(static_cast<double>(endSamples), end * HOST_RATE, 0.005 * HOST_RATE);
  const Pulled pulled = PullWholeSong(*track_);
  ASSERT_FALSE(pulled.failed);
  // The song is sung past its old end, up to the final pause the edit lengthened.
  EXPECT_GT(pulled.samples.size(), plain.samples.size() + static_cast<size_t>(0.2 * HOST_RATE));
  EXPECT_LE(static_cast<long long>(pulled.samples.size()), endSamples + 1);
  EXPECT_GT(RmsOf(pulled.samples, 2.1, 3.4), 100.0);
  EXPECT_GT(LargestDifference(plain.samples, pulled.samples), 100.0);
  track_->StartFreezing();
  dwtest::DispatchMessagesUntil([this] { return track_->freeze_state_ != 1; });
  EXPECT_EQ(track_->freeze_state_.load(), 2);
}

TEST_F(WrapperEndToEnd, APitchPointPastTheEndKeepsTheSongSungToIt) {
  SingThreeNotes();
  if (HasFatalFailure()) return;
  const long long plainEnd = EngineEndSamples(*track_);
  const int ticks = track_->GetSynthesizedDataSizeInCoarseTicks();
  ASSERT_GT(ticks, 0);
  // Two seconds past the song's end at its 120 bpm: 384 coarse ticks.
  ASSERT_TRUE(track_->ChangeFrameParameterInCoarseTicks(8, {std::log(330.0)}, ticks + 384));
  const long long end = EngineEndSamples(*track_);
  EXPECT_GE(end, plainEnd + 2 * HOST_RATE - HOST_RATE / 100);
  const Pulled pulled = PullWholeSong(*track_);
  ASSERT_FALSE(pulled.failed);
  EXPECT_LE(std::llabs(static_cast<long long>(pulled.samples.size()) - end), 1);
}

TEST_F(WrapperEndToEnd, ADrawnVibratoChangesTheSungPitch) {
  SingThreeNotes();
  if (HasFatalFailure()) return;
  const Pulled plain = PullWholeSong(*track_);
  ASSERT_FALSE(plain.failed);
  // The voice's own vibrato has no depth; 80 cents at 6 Hz over the whole song.
  const int ticks = track_->GetSynthesizedDataSizeInCoarseTicks();
  ASSERT_GT(ticks, 0);
  ASSERT_TRUE(track_->ChangeFrameVibratoParameterInCoarseTicks(
      9, std::vector<double>(static_cast<size_t>(ticks), 80.0), 0, 10,
      std::vector<double>(static_cast<size_t>(ticks), 6.0), 0));
  const Pulled vibrato = PullWholeSong(*track_);
  ASSERT_FALSE(vibrato.failed);
  EXPECT_GT(LargestDifference(plain.samples, vibrato.samples), 100.0);
}

TEST_F(WrapperEndToEnd, AFrozenTrackPlaysWhatTheEngineSang) {
  SingThreeNotes();
  if (HasFatalFailure()) return;
  const Pulled live = PullWholeSong(*track_);
  ASSERT_FALSE(live.failed);
  track_->StartFreezing();
  dwtest::DispatchMessagesUntil([this] { return track_->freeze_state_ != 1; });
  ASSERT_EQ(track_->freeze_state_.load(), 2);
  const Pulled frozen = PullWholeSong(*track_);
  ASSERT_FALSE(frozen.failed);
  EXPECT_LE(std::llabs(static_cast<long long>(frozen.samples.size()) - static_cast<long long>(live.samples.size())),
            1);
  // The freeze holds 16-bit samples of the same render.
  EXPECT_LE(LargestDifference(live.samples, frozen.samples), 1.0);
  track_->Unlock();
  EXPECT_EQ(track_->freeze_state_.load(), 0);
}

// An edit leaves the song's end to be asked of the engine again, which waits for the engine's session. A real-time
// block in between neither asks nor waits: it plays on to the end known before and leaves the asking to the message
// thread, which learns the longer song.
TEST_F(WrapperEndToEnd, ARealTimeBlockAfterAnEditLeavesTheSongsEndToTheMessageThread) {
  constexpr int BLOCK = 256;
  SingThreeNotes();
  if (HasFatalFailure()) return;
  double before = 0.0;
  ASSERT_TRUE(track_->GetEndTime(before));
  ASSERT_TRUE(track_->GetScore().note_track_.AddEvent(
      NoteTrack::CreateNote(3840 + 3 * 960, 1920, "more", 67, 0, 0, false, false, false, false), nullptr));
  ASSERT_TRUE(track_->SetScoreToDWSinger());
  ASSERT_FALSE(track_->is_end_time_valid_);
  std::vector<double> samples;
  samples.reserve(BLOCK);
  bool sung = false;
  const dwtest::AudioThreadWork work =
      dwtest::WorkOnAudioThread([&] { sung = track_->Synthesize(HOST_RATE, BLOCK, HOST_RATE, true, samples); });
  EXPECT_TRUE(sung);
  EXPECT_EQ(work.blocking_locks, 0u);
  EXPECT_EQ(work.allocations, 0u);
  EXPECT_FALSE(track_->is_end_time_valid_);
  EXPECT_TRUE(track_->UpdateEndTimeCacheIfAsked());
  double after = 0.0;
  ASSERT_TRUE(track_->GetEndTime(after));
  EXPECT_GT(after, before + 0.9);
  // Asked once, answered once.
  EXPECT_FALSE(track_->UpdateEndTimeCacheIfAsked());
}

// A host stopped in the sung part; the song changes and the track refreshes as after every change, its timing and
// end read included. Once the engine is ready, the first real-time blocks from the host's position sing at once.
TEST_F(WrapperEndToEnd, TheFirstRealTimeBlocksAfterAChangeSingAtTheHostsPosition) {
  constexpr int BLOCK = 256;
  SingThreeNotes();
  if (HasFatalFailure()) return;
  const int position = 2 * HOST_RATE + HOST_RATE / 10;
  std::vector<double> samples;
  samples.reserve(BLOCK);
  ASSERT_TRUE(track_->Synthesize(position, BLOCK, HOST_RATE, true, samples));
  ASSERT_TRUE(track_->GetScore().note_track_.AddEvent(
      NoteTrack::CreateNote(3840 + 3 * 960, 960, "more", 67, 0, 0, false, false, false, false), nullptr));
  ASSERT_TRUE(track_->SetScoreToDWSinger());
  std::vector<double> timing;
  track_->GetElapsedTimeParameter(timing, true);
  if (!track_->is_end_time_valid_) {
    ASSERT_TRUE(track_->UpdateEndTimeCache());
  }
  track_->PrefetchPlayPosition();
  ASSERT_TRUE(PlayPositionIsMade());
  // The blocks come at the host's pace, as a device asks for them: the workers render ahead of a playing host, not
  // ahead of a loop that asks for a tenth of a second at once.
  const auto period = std::chrono::microseconds(1000000 * BLOCK / HOST_RATE);
  const auto start = std::chrono::steady_clock::now();
  for (int block = 0; block < 20; ++block) {
    SCOPED_TRACE(block);
    std::this_thread::sleep_until(start + block * period);
    samples.clear();
    ASSERT_TRUE(track_->Synthesize(position + (block + 1) * BLOCK, BLOCK, HOST_RATE, true, samples));
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](double s) { return s != 0.0; }));
  }
}

// A host plays the song in real time; a note edit moves the note after the one sung, and the message thread then
// reads the engine under the synthesis lock, as the track's refresh after every change does. The audio thread's
// blocks meanwhile sing what the engine held for the change, allocating nothing and taking no blocking lock, and
// the play position moves on with them.
TEST_F(WrapperEndToEnd, RealTimeBlocksWhileTheMessageThreadHoldsTheTrackAfterAnEditSing) {
  constexpr int BLOCK = 256;
  SingThreeNotes();
  if (HasFatalFailure()) return;
  double end = 0.0;
  ASSERT_TRUE(track_->GetEndTime(end));
  int position = 2 * HOST_RATE + HOST_RATE / 10;
  ASSERT_TRUE(PlayPositionIsMadeAt(position));
  std::vector<double> samples;
  samples.reserve(BLOCK);
  const auto playSinging = [&](const char* when, int blocks) {
    for (int i = 0; i < blocks; ++i, position += BLOCK) {
      SCOPED_TRACE(testing::Message() << when << " at " << position);
      samples.clear();
      bool sung = false;
      const dwtest::AudioThreadWork work =
          dwtest::WorkOnAudioThread([&] { sung = track_->Synthesize(position, BLOCK, HOST_RATE, true, samples); });
      ASSERT_TRUE(sung);
      ASSERT_TRUE(std::any_of(samples.begin(), samples.end(), [](double s) { return s != 0.0; }));
      EXPECT_EQ(track_->play_position_.load(), position + static_cast<int>(samples.size()));
      EXPECT_EQ(work.allocations, 0u);
      EXPECT_EQ(work.blocking_locks, 0u);
    }
  };
  playSinging("before the edit", 20);
  juce::ValueTree note = track_->GetScore().note_track_.CreateCopyOfEvent(1);
  note.setProperty(ATTRIBUTE_PITCH_STEP, 7, nullptr);
  track_->ChangeNotes({1}, {note});
  const juce::ScopedLock reading(track_->synthesis_lock_);
  playSinging("while the message thread reads", 8);
}

// An effect track sings with the host's audio as its excitation, as a host's real-time blocks pull it. From the
// first block of a stretch on, the blocks over it take no blocking lock and allocate nothing, the jump into it that
// starts the analysis over included: the engine's workers make the frames, the audio thread only takes those ready.
TEST_F(WrapperEndToEnd, AnEffectTracksRealTimeBlocksAllocateNothing) {
  constexpr int BLOCK = 256;
  SingThreeNotesOverTheHostsAudio(false);
  if (HasFatalFailure()) return;
  const std::vector<double> host = HostBlock(BLOCK);
  std::vector<double> samples;
  samples.reserve(BLOCK);
  for (const int from : {0, 2 * HOST_RATE, HOST_RATE / 2}) {
    SCOPED_TRACE(from);
    for (int pass = 0; pass < 2; ++pass) {
      dwtest::AudioThreadWork work;
      for (int position = from; position < from + HOST_RATE / 4; position += BLOCK) {
        bool sung = false;
        const dwtest::AudioThreadWork block = dwtest::WorkOnAudioThread(
            [&] { sung = track_->Synthesize(position, BLOCK, HOST_RATE, true, host, samples); });
        work.allocations += block.allocations;
        work.blocking_locks += block.blocking_locks;
        EXPECT_TRUE(sung);
      }
      EXPECT_EQ(work.allocations, 0u) << "pass " << pass;
      EXPECT_EQ(work.blocking_locks, 0u) << "pass " << pass;
    }
  }
}

// An effect track sings over the host's audio while a host plays; a note edit moves the note after the one sung, and
// the track refreshes as after every change. The blocks right after it, made before the engine's workers have made
// the new song, sing what was there, allocating nothing and taking no blocking lock; once the workers are through,
// the blocks sing on.
TEST_F(WrapperEndToEnd, AnEffectTracksBlocksAfterANoteEditSingOverTheHostsAudio) {
  constexpr int BLOCK = 256;
  SingThreeNotesOverTheHostsAudio(true);
  if (HasFatalFailure()) return;
  const std::vector<double> host = HostBlock(BLOCK);
  std::vector<double> samples;
  samples.reserve(BLOCK);
  int position = 2 * HOST_RATE + HOST_RATE / 10;
  // As the track's refresh after a change does, then as a host's user waits before playing on.
  const auto waitUntilMade = [&] { ASSERT_TRUE(PlayPositionIsMadeAt(position)); };
  // Blocks from `position` on for `seconds`, on an audio thread: each sings.
  const auto playSinging = [&](const char* when, double seconds) {
    for (const int last = position + static_cast<int>(seconds * HOST_RATE); position < last; position += BLOCK) {
      SCOPED_TRACE(testing::Message() << when << " at " << position);
      bool sung = false;
      const dwtest::AudioThreadWork work = SingOverTheHostsAudio(position, host, samples, sung);
      ASSERT_TRUE(sung);
      ASSERT_TRUE(std::any_of(samples.begin(), samples.end(), [](double s) { return s != 0.0; }));
      EXPECT_EQ(work.allocations, 0u);
      EXPECT_EQ(work.blocking_locks, 0u);
    }
  };
  waitUntilMade();
  if (HasFatalFailure()) return;
  playSinging("before the edit", 0.1);
  for (const int pitch : {67, 60}) {
    SCOPED_TRACE(pitch);
    juce::ValueTree note = track_->GetScore().note_track_.CreateCopyOfEvent(1);
    note.setProperty(ATTRIBUTE_PITCH_STEP, pitch % 12, nullptr);
    note.setProperty(ATTRIBUTE_PITCH_OCTAVE, pitch / 12, nullptr);
    track_->ChangeNotes({1}, {note});
    std::vector<double> timing;
    track_->GetElapsedTimeParameter(timing, true);
    if (!track_->is_end_time_valid_) {
      ASSERT_TRUE(track_->UpdateEndTimeCache());
    }
    track_->PrefetchPlayPosition();
    playSinging("right after the edit", 0.1);
    waitUntilMade();
    if (HasFatalFailure()) return;
    playSinging("once the workers are through", 0.05);
  }
}

// An effect track sings over the host's audio while the message thread reads the song's timing again and again, as
// the track's refresh after every edit does. The blocks meanwhile sing: a read of the timing keeps no block from
// the engine, and nothing is held that a block sung from the host's audio could play instead.
TEST_F(WrapperEndToEnd, AnEffectTracksBlocksSingWhileTheTimingIsRead) {
  constexpr int BLOCK = 256;
  SingThreeNotesOverTheHostsAudio(true);
  if (HasFatalFailure()) return;
  const std::vector<double> host = HostBlock(BLOCK);
  std::vector<double> samples;
  samples.reserve(BLOCK);
  int position = 2 * HOST_RATE + HOST_RATE / 10;
  ASSERT_TRUE(PlayPositionIsMadeAt(position));
  std::atomic<bool> done{false};
  std::atomic<int> reads{0};
  std::thread reader([&] {
    while (!done.load()) {
      if (track_->UpdateEndTimeCache()) ++reads;
    }
  });
  int silent = 0;
  for (const int last = position + HOST_RATE / 5; position < last; position += BLOCK) {
    bool sung = false;
    const dwtest::AudioThreadWork work = SingOverTheHostsAudio(position, host, samples, sung);
    EXPECT_TRUE(sung);
    EXPECT_EQ(work.blocking_locks, 0u);
    if (std::none_of(samples.begin(), samples.end(), [](double s) { return s != 0.0; })) ++silent;
  }
  done = true;
  reader.join();
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(silent, 0);
}

// A note edit while a host plays, whose preparation in the engine stops for more than 100 ms of blocks, loses no
// block: the instrument track and the effect track over the host's audio, with the neural and with the HMM voice,
// sing the render from before the edit in full on the audio thread meanwhile, allocating nothing and taking no
// blocking lock, and the edit then succeeds.
TEST_F(WrapperEndToEnd, ANoteEditStoppedInItsPreparationLosesNoBlock) {
  constexpr int BLOCK = 256;
  // 20 blocks of 256 samples: 107 ms.
  constexpr int STALLED_BLOCKS = 20;
  VoiceCatalogue catalogue({DEFAULT_SONG_VOICE_DIR().getFullPathName(), "", "", ""});
  catalogue.FillFromSongVoiceDir();
  const auto hmm = std::find_if(catalogue.speakers.begin(), catalogue.speakers.end(),
                                [](const SpeakerInformation_V2& speaker) { return speaker.name == "SLT singing (HMM)"; });
  ASSERT_NE(hmm, catalogue.speakers.end());
  ASSERT_FALSE(hmm->voices.empty());
  const juce::ValueTree neural = voice_;
  struct Case {
    const char* name;
    juce::ValueTree voice;
    bool effect;
  };
  const Case cases[] = {
      {"instrument track", neural, false},
      {"effect track over the host's audio", neural, true},
      {"effect track over the host's audio with the HMM voice",
       hmm->voices[0].ConvertToValueTree(hmm->name, hmm->language), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool effect = c.effect;
    voice_ = c.voice;
    check_.outcome = -1;
    if (effect) {
      SingThreeNotesOverTheHostsAudio(true);
    } else {
      SingThreeNotes();
    }
    if (HasFatalFailure()) return;
    double end = 0.0;
    ASSERT_TRUE(track_->GetEndTime(end));
    const std::vector<double> host = HostBlock(BLOCK);
    std::vector<double> samples;
    samples.reserve(BLOCK);
    int position = 2 * HOST_RATE + HOST_RATE / 10;
    ASSERT_TRUE(PlayPositionIsMadeAt(position));
    // One block on an audio thread: whether it came back whole and sung.
    const auto play = [&](dwtest::AudioThreadWork& work) {
      bool sung = false;
      samples.clear();
      const dwtest::AudioThreadWork block = dwtest::WorkOnAudioThread([&] {
        sung = effect ? track_->Synthesize(position, BLOCK, HOST_RATE, true, host, samples)
                      : track_->Synthesize(position, BLOCK, HOST_RATE, true, samples);
      });
      position += BLOCK;
      work.allocations += block.allocations;
      work.blocking_locks += block.blocking_locks;
      return sung && samples.size() == static_cast<std::size_t>(BLOCK) &&
             std::any_of(samples.begin(), samples.end(), [](double s) { return s != 0.0; });
    };
    dwtest::AudioThreadWork work;
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(play(work)) << "before the edit at " << position;

    // The engine's preparation of the edit stops while the host plays on.
    dwsinger2::ExclusiveSynthesizer& session = dwsinger2::DWSingerInternals::Session(track_->singer_);
    int stalled = 0;
    int lost = 0;
    session.SetPreparingHook([&] {
      if (stalled > 0) return;
      for (; stalled < STALLED_BLOCKS; ++stalled) {
        if (!play(work)) ++lost;
      }
    });
    juce::ValueTree note = track_->GetScore().note_track_.CreateCopyOfEvent(1);
    note.setProperty(ATTRIBUTE_PITCH_STEP, 7, nullptr);
    track_->ChangeNotes({1}, {note});
    session.SetPreparingHook({});
    EXPECT_EQ(stalled, STALLED_BLOCKS);
    EXPECT_EQ(lost, 0) << "of " << STALLED_BLOCKS << " blocks while the edit was stopped";
    EXPECT_EQ(work.allocations, 0u);
    EXPECT_EQ(work.blocking_locks, 0u);
  }
}

// A host plays one long note in real time, and the note is deleted while it sounds, as an undo of its drawing
// does: the song's end moves behind the play position. The blocks fade the note out rather than cut it: it still
// sounds right after the edit, no sample step stands out of the note's own high band (the second difference, which
// a cut makes as large as the sample it cuts), and the track is silent a few blocks later. The deletion undone, the
// note comes back in as smoothly. For the instrument and for the effect over the host's audio.
TEST_F(WrapperEndToEnd, ANoteDeletedWhileItSoundsFadesOutWithoutAClick) {
  constexpr int BLOCK = 256;
  for (const bool effect : {false, true}) {
    SCOPED_TRACE(effect ? "effect over the host's audio" : "instrument");
    track_->voice_listeners_.remove(&check_);
    check_.outcome = -1;
    track_ = std::make_unique<SingingTrack>(reporter_, effect ? TrackVariant::EFFECT : TrackVariant::STANDALONE);
    track_->voice_listeners_.add(&check_);
    track_->excitation_mode_ = effect;
    ASSERT_TRUE(track_->SetVoice(voice_));
    dwtest::DispatchMessagesUntil([this] { return check_.outcome >= 0; });
    ASSERT_EQ(check_.outcome, 1);
    // D4 from 2 s to 5 s at 120 bpm.
    ASSERT_TRUE(track_->GetScore().note_track_.AddEvent(
        NoteTrack::CreateNote(3840, 5760, "la", 62, 0, 0, false, false, false, false), nullptr));
    ASSERT_TRUE(track_->SetScoreToDWSinger());
    if (effect) track_->SetHostSamplingFrequency(HOST_RATE);
    double end = 0.0;
    ASSERT_TRUE(track_->GetEndTime(end));
    ASSERT_GT(end, 5.0);

    const std::vector<double> host = HostBlock(BLOCK);
    int position = 3 * HOST_RATE;
    ASSERT_TRUE(PlayPositionIsMadeAt(position));
    std::vector<double> heard;
    std::vector<double> samples;
    samples.reserve(BLOCK);
    const auto period = std::chrono::microseconds(1000000 * BLOCK / HOST_RATE);
    auto next = std::chrono::steady_clock::now();
    const auto play = [&](double seconds) {
      for (const int last = position + static_cast<int>(seconds * HOST_RATE); position < last; position += BLOCK) {
        std::this_thread::sleep_until(next);
        next += period;
        samples.clear();
        const bool sung = effect ? track_->Synthesize(position, BLOCK, HOST_RATE, true, host, samples)
                                 : track_->Synthesize(position, BLOCK, HOST_RATE, true, samples);
        ASSERT_TRUE(sung);
        samples.resize(BLOCK, 0.0);
        heard.insert(heard.end(), samples.begin(), samples.end());
      }
    };
    const auto largestSecondDifference = [&heard](size_t from, size_t to) {
      double largest = 0.0;
      for (size_t i = std::max<size_t>(from, 2); i < to; ++i)
        largest = std::max(largest, std::abs(heard[i] - 2.0 * heard[i - 1] + heard[i - 2]));
      return largest;
    };
    play(0.3);
    if (HasFatalFailure()) return;
    const size_t deleted = heard.size();
    const double own = largestSecondDifference(0, deleted);
    ASSERT_GT(own, 0.0);
    // The edit, and the track's refresh after it.
    track_->DeleteNote(0);
    std::vector<double> timing;
    track_->GetElapsedTimeParameter(timing, true);
    ASSERT_TRUE(track_->GetEndTime(end));
    ASSERT_LT(end, 3.0);
    track_->PrefetchPlayPosition();
    play(0.1);
    if (HasFatalFailure()) return;
    EXPECT_LE(largestSecondDifference(deleted, heard.size()), 2.0 * own);
    // Faded, not cut: the note still sounds in the first millisecond after the edit.
    EXPECT_TRUE(std::any_of(heard.begin() + static_cast<std::ptrdiff_t>(deleted),
                            heard.begin() + static_cast<std::ptrdiff_t>(deleted + HOST_RATE / 1000),
                            [](double s) { return s != 0.0; }));
    EXPECT_TRUE(std::all_of(heard.end() - BLOCK, heard.end(), [](double s) { return s == 0.0; }));

    // The deletion undone: the note comes back in, without a click either.
    const size_t restored = heard.size();
    ASSERT_TRUE(track_->Undo());
    track_->GetElapsedTimeParameter(timing, true);
    ASSERT_TRUE(track_->GetEndTime(end));
    ASSERT_GT(end, 5.0);
    track_->PrefetchPlayPosition();
    play(0.2);
    if (HasFatalFailure()) return;
    EXPECT_LE(largestSecondDifference(restored, heard.size()), 2.0 * own);
    // It rises from silence: its first samples lie far below the note's level.
    const auto first = std::find_if(heard.begin() + static_cast<std::ptrdiff_t>(restored), heard.end(),
                                    [](double s) { return s != 0.0; });
    ASSERT_NE(first, heard.end());
    double level = 0.0;
    for (size_t i = 0; i < deleted; ++i) level = std::max(level, std::abs(heard[i]));
    EXPECT_LT(std::abs(*first), 0.01 * level);
  }
}

}  // namespace
