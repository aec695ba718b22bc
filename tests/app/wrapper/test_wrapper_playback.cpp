/*
 * Drives a wrapper against a fake engine and checks what the host hears and what state is left
 * behind, for live playback, freezing to a file, file renders, undo, the host tempo and freeze
 * file names. The fixture sings one note first, so tests start from a known song length. The fake
 * engine's samples depend on their absolute position, so a returned block shows where it was
 * rendered from. Freezing runs through freeze_state_: 0 is unfrozen, 1 a running render, 2 frozen,
 * and the step away from 1 needs the message loop to run. Audio blocks only note their failures;
 * ReportAudioThreadProblems writes the breadcrumbs later.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/wrapper/wrapper_test_rig.h"
#include "tests/support/dw_lock_counter.h"

namespace dwtest {
namespace {

using PlaybackCrumbs = std::vector<std::pair<std::string, std::string>>;

constexpr int PLAYBACK_RATE = 48000;

// Expected engine output for a block that starts at the absolute sample `first`, so a block taken
// from the wrong place differs in its values and not just in its size.
std::vector<double> RampFrom(long long first, size_t count) {
  std::vector<double> ramp;
  for (size_t i = 0; i < count; ++i) ramp.push_back(FakeEngine::RampSample(first + static_cast<long long>(i)));
  return ramp;
}

// Counts the calls since the engine's last Reset. Tests compare it before and after a step to show
// that the engine was not asked, and add 1 to it to name the next call for SetStatus.
size_t SynthesizeCalls() { return FakeEngine::Get().Calls("Synthesize").size(); }

// Gives each test one wrapper whose single note, 3840 to 4800 ticks, has already been sung. Freeze
// and PluginWrapper are aliases of this class, so a change here reaches their tests too.
class Playback : public WrapperTest {
 protected:
  void SetUp() override {
    WrapperTest::SetUp();
    wrapper_ = std::make_unique<TestWrapper>(reporter_);
    ASSERT_TRUE(wrapper_->GetScore().note_track_.AddEvent(Note(3840, 960, "la"), nullptr));
    wrapper_->SingScore();
    const std::vector<double> timing = ViewOf(wrapper_->singer_).timing;
    // back() on an empty vector is undefined, and a fatal failure in SetUp also keeps the test
    // body from running.
    ASSERT_FALSE(timing.empty());
    // The last timing entry is the song's end in seconds. An end of 6.0 gives 48000 * 6.0 = 288000
    // samples, and the cast drops a fraction of a sample.
    song_samples_ = static_cast<long long>(PLAYBACK_RATE * timing.back());
  }
  void TearDown() override {
    // The wrapper was built on the base class's reporter_, so it goes before the base tears down.
    wrapper_.reset();
    WrapperTest::TearDown();
  }

  // One block at `position`, as the host asks for it.
  bool Pull(int position, int count, std::vector<double>& samples) {
    // The false marks the block as off real time; a frozen track then waits for its file instead
    // of playing silence.
    return wrapper_->Synthesize(position, count, PLAYBACK_RATE, false, samples);
  }

  // Starts a freeze and runs the message loop until it has ended.
  void FreezeAndWait() {
    wrapper_->StartFreezing();
    // Returns on success and on failure alike, since both 2 and 0 end the wait. A refused start is
    // already back at 0. Callers have to check which state they got.
    DispatchMessagesUntil([this] { return wrapper_->freeze_state_ != 1; });
  }

  std::unique_ptr<TestWrapper> wrapper_;
  long long song_samples_ = 0;  // the whole song at the engine's rate
};

// A host position within one sample of play_position_ counts as rounding, and the render goes on
// from play_position_. Asked for 1001 while at 1000, it renders from 1000; asked for 1002, it
// jumps to 1002. Positions before 0 or from the song end on give an empty block.
TEST_F(Playback, BlocksFollowThePlayPositionAndStopAtTheSongEnd) {
  struct Case {
    const char* name;
    int play_position;  // before the pull
    int position;       // the host's
    long long first;    // first sample rendered; -1: nothing
    size_t size;
  };
  const Case cases[] = {
      {"consecutive", 512, 512, 512, 512},
      {"host jumps back", 96000, 48000, 48000, 512},
      {"host one sample ahead", 1000, 1001, 1000, 512},
      {"host one sample behind", 1000, 999, 1000, 512},
      {"host two samples ahead", 1000, 1002, 1002, 512},
      {"at the song end", 0, static_cast<int>(song_samples_), -1, 0},
      {"beyond the song end", 0, static_cast<int>(song_samples_) + 4096, -1, 0},
      {"pre-roll", 0, -512, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set by hand for each case, because the previous pull has moved it.
    wrapper_->play_position_ = c.play_position;
    const size_t calls = SynthesizeCalls();
    std::vector<double> samples;
    EXPECT_TRUE(Pull(c.position, 512, samples));
    // Outside the song the pull still succeeds; the empty vector alone tells the host that there
    // is nothing to play.
    if (c.first < 0) {
      EXPECT_TRUE(samples.empty());
      EXPECT_EQ(SynthesizeCalls(), calls);
      continue;
    }
    EXPECT_EQ(samples, RampFrom(c.first, c.size));
    // The position advances from where the render really began: asked for 1001 while at 1000, it
    // ends at 1512, not 1513.
    EXPECT_EQ(wrapper_->play_position_.load(), c.first + static_cast<long long>(c.size));
    const FakeEngineCall call = FakeEngine::Get().Calls("Synthesize").back();
    EXPECT_EQ(call.numbers, std::vector<double>{0});  // on this thread
  }
  // Counts from the very first breadcrumb, so neither jumps nor empty blocks may have been
  // reported as problems.
  EXPECT_TRUE(ProblemsSince(0).empty());
}

// Four blocks at 0, 512, 1024 and 1536 are joined and compared with one unbroken ramp, so a sample
// lost or repeated at a seam shows up.
TEST_F(Playback, ConsecutiveBlocksContinueWhereTheEngineStopped) {
  std::vector<double> all;
  for (int position = 0; position < 2048; position += 512) {
    std::vector<double> samples;
    ASSERT_TRUE(Pull(position, 512, samples));
    all.insert(all.end(), samples.begin(), samples.end());
  }
  EXPECT_EQ(all, RampFrom(0, 2048));
}

// In each of these states the block succeeds with no samples and without an engine call. Returning
// false would make an ordinary wait look like a playback failure.
TEST_F(Playback, NothingIsRenderedWhileTheEngineIsBusyOrWithoutASong) {
  const std::vector<std::pair<const char*, std::function<void(TestWrapper&)>>> cases = {
      {"freezing", [](TestWrapper& w) { w.freeze_state_ = 1; }},
      {"rendering to a file", [](TestWrapper& w) { w.is_rendering_to_file_ = true; }},
      {"no song end", [](TestWrapper& w) {
         // The flag goes down together with the singer, so that the end found while the song was
         // sung no longer counts.
         w.singer_.Finalize();
         w.is_end_time_valid_ = false;
       }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    // Each case gets a wrapper of its own, because the changes made to it are not undone.
    TestWrapper wrapper(reporter_);
    ASSERT_TRUE(wrapper.GetScore().note_track_.AddEvent(Note(3840, 960, "la"), nullptr));
    wrapper.SingScore();
    make(wrapper);
    const size_t calls = SynthesizeCalls();
    std::vector<double> samples;
    EXPECT_TRUE(wrapper.Synthesize(0, 512, PLAYBACK_RATE, true, samples));
    EXPECT_TRUE(samples.empty());
    EXPECT_EQ(SynthesizeCalls(), calls);
  }
}

// After a failure play_position_ stays at 4096 and does not move on to 4608, so the same block can
// be asked for again.
TEST_F(Playback, AFailedRenderIsReportedAndKeepsThePlayPosition) {
  wrapper_->play_position_ = 4096;
  // The second argument is the number of the call to refuse, counted from 1. Nothing has been
  // rendered yet, so this hits the pull below.
  FakeEngine::Get().SetStatus("Synthesize", 1, 3);
  const size_t crumbs = Breadcrumbs().size();
  std::vector<double> samples;
  EXPECT_FALSE(Pull(4096, 512, samples));
  // The block only notes the failure; without this poll there would be no breadcrumb to compare.
  wrapper_->ReportAudioThreadProblems();
  EXPECT_EQ(ProblemsSince(crumbs), (PlaybackCrumbs{{"Problem", "Failed to play."}}));
  EXPECT_EQ(wrapper_->play_position_.load(), 4096);
}

// The hooks have to come in pairs: a refusal adds a breadcrumb, but the notice after the change
// still arrives.
TEST_F(Playback, StopRunsBetweenTheChangeHooksEvenWhenTheEngineRefuses) {
  for (const unsigned long status : {0ul, 6ul}) {
    SCOPED_TRACE(status);
    // Clears the call record, so that the Stop counts in the notices start at 0 in both rounds.
    FakeEngine::Get().Reset();
    FakeEngine::Get().SetStatus("Stop", 1, status);
    std::vector<std::string> order;
    TrackChangeRecorder recorder(*wrapper_);
    recorder.on = [&order](const std::string& notice) {
      // Adding the number of Stop calls so far to each notice shows the order: "before 0" and
      // "after 1" put the engine call between the hooks.
      order.push_back(notice + " " + std::to_string(FakeEngine::Get().Calls("Stop").size()));
    };
    const size_t crumbs = Breadcrumbs().size();
    wrapper_->Stop();
    EXPECT_EQ(order, (std::vector<std::string>{"before 0", "after 1"}));
    const PlaybackCrumbs expected = status == 0 ? PlaybackCrumbs{} : PlaybackCrumbs{{"Problem", "Failed to stop."}};
    EXPECT_EQ(ProblemsSince(crumbs), expected);
  }
}

using Freeze = Playback;

// Follows one freeze from start to playback: state 1 while it runs, then 2 with the file, its
// digest, an open reader and a copy of the track's state all in place.
TEST_F(Freeze, ACompleteRenderBecomesAPlayable16BitWavNamedByAUuid) {
  int begins = 0;
  // Gets one entry for each end notice, so a single comparison checks both that there was exactly
  // one and that it came on the message thread.
  std::vector<bool> endsOnMessageThread;
  TrackChangeRecorder recorder(*wrapper_);
  recorder.on = [&](const std::string& notice) {
    if (notice == "freeze begin") ++begins;
    if (notice == "freeze end") {
      endsOnMessageThread.push_back(juce::MessageManager::getInstance()->isThisTheMessageThread());
    }
  };
  wrapper_->StartFreezing();
  EXPECT_EQ(wrapper_->freeze_state_.load(), 1);
  std::vector<double> samples;
  // No messages have been dispatched since the start, so the freeze still counts as running and
  // the block stays empty.
  EXPECT_TRUE(Pull(0, 512, samples));
  EXPECT_TRUE(samples.empty());
  DispatchMessagesUntil([this] { return wrapper_->freeze_state_ != 1; });

  // Fatal, because the checks below use the reader and the file that only a finished freeze has.
  ASSERT_EQ(wrapper_->freeze_state_.load(), 2);
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(endsOnMessageThread, std::vector<bool>{true});
  const juce::File file(wrapper_->freeze_file_path_);
  EXPECT_EQ(file.getParentDirectory(), DEFAULT_FREEZE_FILE_DIR());
  const juce::String stem = file.getFileNameWithoutExtension();
  EXPECT_EQ(file.getFileExtension(), ".wav");
  EXPECT_EQ(stem.length(), 32);
  EXPECT_TRUE(stem.containsOnly("0123456789abcdef"));
  EXPECT_EQ(wrapper_->freeze_file_hash_, VoiceFileDigest(file));
  EXPECT_NE(wrapper_->freeze_file_hash_, juce::String::repeatedString("0", 32));
  ASSERT_NE(wrapper_->freeze_reader_, nullptr);
  EXPECT_EQ(wrapper_->freeze_reader_->GetLength(), song_samples_);
  {
    juce::WavAudioFormat wav;
    // The reader takes over the stream, and the true makes JUCE delete the stream if no reader can
    // be made. The enclosing block closes the file again before it is played.
    const std::unique_ptr<juce::AudioFormatReader> written(wav.createReaderFor(new juce::FileInputStream(file), true));
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->bitsPerSample, 16u);
  }

  const juce::ValueTree state = wrapper_->state_at_freeze_;
  EXPECT_EQ(state.getType().toString(), "StateAtFreeze");
  EXPECT_TRUE(state.getChildWithName(TAG_SONG).isValid());
  // The kept state has the song and the singer's configuration, but without the snapshot
  // attribute.
  EXPECT_FALSE(state.getChildWithName(TAG_SINGER_CONFIG).hasProperty(ATTRIBUTE_SNAPSHOT));

  // Played from the file: the engine is not asked, the last block is cut at the file's end.
  const size_t calls = SynthesizeCalls();
  samples.clear();
  // Begins 100 samples before the end and asks for 512, so only 100 come back; the block is not
  // padded with zeros.
  EXPECT_TRUE(Pull(static_cast<int>(song_samples_) - 100, 512, samples));
  EXPECT_EQ(samples, RampFrom(song_samples_ - 100, 100));
  // The first position after the file and one block before its start: both succeed with nothing.
  for (const int outside : {static_cast<int>(song_samples_), -512}) {
    samples.clear();
    EXPECT_TRUE(Pull(outside, 512, samples));
    EXPECT_TRUE(samples.empty());
  }
  EXPECT_EQ(SynthesizeCalls(), calls);
}

// The freeze guard every host runs after an edit of the track.
TEST_F(Freeze, AnEditStopsAFreezeUnderWayAndUnfreezesOnlyAChangedTrack) {
  wrapper_->StartFreezing();
  ASSERT_EQ(wrapper_->freeze_state_.load(), 1);
  // Singing and starting may have stopped the engine already, so the check below looks at the
  // difference.
  const size_t stops = FakeEngine::Get().Calls("Stop").size();
  EXPECT_TRUE(wrapper_->UnlockFreezeAfterEdit());
  EXPECT_EQ(wrapper_->freeze_state_.load(), 0);
  EXPECT_EQ(FakeEngine::Get().Calls("Stop").size(), stops + 1) << "the render is stopped, not left running";
  // Delivers whatever the stopped render still had queued, which must not move the state to 2.
  DispatchPendingMessages();
  EXPECT_EQ(wrapper_->freeze_state_.load(), 0) << "the stopped render does not freeze the track after all";

  FreezeAndWait();
  ASSERT_EQ(wrapper_->freeze_state_.load(), 2);
  // The track is compared with the state kept at the freeze. The guard may therefore run after
  // edits that changed nothing without throwing the frozen file away.
  EXPECT_FALSE(wrapper_->UnlockFreezeAfterEdit()) << "nothing changed since the freeze";
  EXPECT_EQ(wrapper_->freeze_state_.load(), 2);
  ASSERT_TRUE(wrapper_->GetScore().note_track_.AddEvent(Note(4800, 960, "li"), nullptr));
  EXPECT_TRUE(wrapper_->UnlockFreezeAfterEdit());
  EXPECT_EQ(wrapper_->freeze_state_.load(), 0);
  EXPECT_FALSE(wrapper_->UnlockFreezeAfterEdit()) << "an unfrozen track";
}

// The rendered length may miss the song's by one sample, which allows for rounding, but not by
// two. Whatever is not kept leaves nothing behind: no file, digest, reader or stored state.
TEST_F(Freeze, OnlyARenderWithinOneSampleOfTheSongIsKept) {
  struct Case {
    const char* name;
    long long short_count;  // -1: the whole song
    unsigned long status;
    bool frozen;
  };
  const Case cases[] = {
      {"whole song", -1, 0, true},
      {"one sample short", song_samples_ - 1, 0, true},
      {"two samples short", song_samples_ - 2, 0, false},
      {"engine failure", -1, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEngine::Get().SetShortCount(c.short_count);
    // Aims the status at the render this case is about to start. After two earlier calls it is set
    // for the third; a status of 0 lets that call succeed.
    FakeEngine::Get().SetStatus("Synthesize", static_cast<int>(SynthesizeCalls()) + 1, c.status);
    int ends = 0;
    TrackChangeRecorder recorder(*wrapper_);
    recorder.on = [&ends](const std::string& notice) { ends += notice == "freeze end" ? 1 : 0; };
    FreezeAndWait();
    // A failed freeze sends its end notice as well, so a listener that reacted to the begin is
    // released.
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(wrapper_->freeze_state_.load(), c.frozen ? 2 : 0);
    EXPECT_EQ(juce::File(wrapper_->freeze_file_path_).existsAsFile(), c.frozen);
    EXPECT_EQ(wrapper_->freeze_file_hash_.isNotEmpty(), c.frozen);
    EXPECT_EQ(wrapper_->freeze_reader_ != nullptr, c.frozen);
    EXPECT_EQ(wrapper_->state_at_freeze_.isValid(), c.frozen);
    // Back to unfrozen, so that the next case does not begin with this one's file.
    wrapper_->Unlock();
  }
}

// While a freeze runs, a second start does nothing: no engine call and the same path. On a frozen
// track it renders to a new file, and the old one is deleted.
TEST_F(Freeze, StartingAgainWaitsForARunningFreezeAndReplacesAFinishedOne) {
  wrapper_->StartFreezing();
  const juce::String first = wrapper_->freeze_file_path_;
  const size_t calls = SynthesizeCalls();
  wrapper_->StartFreezing();
  EXPECT_EQ(SynthesizeCalls(), calls);
  EXPECT_EQ(wrapper_->freeze_file_path_, first);
  DispatchMessagesUntil([this] { return wrapper_->freeze_state_ != 1; });
  ASSERT_EQ(wrapper_->freeze_state_.load(), 2);
  ASSERT_TRUE(juce::File(first).existsAsFile());

  FreezeAndWait();
  EXPECT_EQ(wrapper_->freeze_state_.load(), 2);
  EXPECT_NE(wrapper_->freeze_file_path_, first);
  EXPECT_FALSE(juce::File(first).existsAsFile());
  EXPECT_TRUE(juce::File(wrapper_->freeze_file_path_).existsAsFile());
}

// The curves have to be in the engine before the render. When they are refused, the start returns
// to 0 and Synthesize is not called, so no file is made from a sound that lacks them.
TEST_F(Freeze, ARefusedCurvePushStartsNothing) {
  wrapper_->frame_parameter_changes_[0] = {0.5, 0.5};
  FakeEngine::Get().SetStatus("SetParameters", 1, 6);
  const size_t calls = SynthesizeCalls();
  wrapper_->StartFreezing();
  EXPECT_EQ(wrapper_->freeze_state_.load(), 0);
  EXPECT_EQ(SynthesizeCalls(), calls);
}

// State 2 without a reader is a failure, not silence: the block returns false, unlike the empty
// blocks outside the song.
TEST_F(Freeze, AFrozenTrackWithoutItsReaderReportsIt) {
  wrapper_->freeze_state_ = 2;
  const size_t crumbs = Breadcrumbs().size();
  std::vector<double> samples;
  EXPECT_FALSE(Pull(0, 512, samples));
  EXPECT_TRUE(samples.empty());
  wrapper_->ReportAudioThreadProblems();
  EXPECT_EQ(ProblemsSince(crumbs), (PlaybackCrumbs{{"Problem", "reader is null"}}));
}

// What a frozen track's real-time blocks play: its file's samples, copied from what the worker read ahead, with
// nothing allocated or locked on the audio thread. A jump past what the worker holds plays silence, reported once
// at the poll, and the file again once the worker has caught up. A block off real time (an export) waits for the
// worker and is exact right after a jump.
TEST_F(Freeze, FrozenBlocksPlayTheFileTheWorkerReadAhead) {
  // Static, because fileAt hands LENGTH to std::min by reference without capturing it, which a
  // plain local constant would not allow.
  static constexpr int BLOCK = 512;
  // Longer than the worker keeps ahead, so that a jump to its end misses.
  static constexpr int LENGTH = 4 * PLAYBACK_RATE;
  std::vector<float> file(static_cast<size_t>(LENGTH));
  // The values run from 1/2048 to 1021/2048 and are never 0, so silence cannot pass for file
  // content. The period of 1021 is no multiple of the block size, so neighbouring blocks differ:
  // they start with 1, 513 and 4 (over 2048) at 0, 512 and 1024.
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<float>(i % 1021 + 1) / 2048.0f;
  FreezeOnFile(*wrapper_, file);
  const auto fileAt = [&file](int position) {
    std::vector<double> expected;
    for (int i = position; i < std::min(position + BLOCK, LENGTH); ++i) {
      // Blocks carry samples on the 16-bit scale: the file's first value, 1/2048, is expected as
      // 16.
      expected.push_back(static_cast<double>(file[static_cast<size_t>(i)]) * 32768.0);
    }
    return expected;
  };
  AudioThreadBlockRenderer& renderer = wrapper_->GetBlockRenderer();
  std::vector<double> samples;
  // Gives the vector its room beforehand. clear() keeps the capacity, so filling a block on the
  // audio thread needs no allocation.
  samples.reserve(BLOCK);
  const auto realTimeBlock = [&](int position) {
    samples.clear();
    const dwtest::AudioThreadWork work = dwtest::WorkOnAudioThread([&] {
      // The reading is taken inside the measured work, so getting hold of the state has to do
      // without allocating and blocking as well.
      const PlayableStateExchange::Reading state(wrapper_->GetPlayableStates());
      EXPECT_TRUE(renderer.Render(*state, position, BLOCK, PLAYBACK_RATE, true, samples));
    });
    EXPECT_EQ(work.allocations, 0u);
    EXPECT_EQ(work.blocking_locks, 0u);
    EXPECT_EQ(work.posts, 0u);
    EXPECT_EQ(work.file_writes, 0u);
  };
  // Counts only the read-ahead message, so that the checks below speak of misses alone.
  const auto missTexts = [this](size_t from) {
    size_t misses = 0;
    for (const auto& [level, text] : ProblemsSince(from)) {
      misses += text == "The frozen audio was not read ahead in time." ? 1 : 0;
    }
    return misses;
  };

  const size_t crumbs = Breadcrumbs().size();
  for (int position = 0; position < 8 * BLOCK; position += BLOCK) {
    SCOPED_TRACE(position);
    realTimeBlock(position);
    EXPECT_EQ(samples, fileAt(position));
    wrapper_->ReportAudioThreadProblems();
  }
  EXPECT_EQ(ProblemsSince(crumbs), PlaybackCrumbs{});

  // The host jumps near the file's end, past what the worker holds, and plays on in real time: silence until the
  // worker has caught up, the file from then on.
  const int blockMilliseconds = 1000 * BLOCK / PLAYBACK_RATE + 1;
  // 192000 - 32 * 512 = 175616, far from the eight blocks just played.
  const int jump = LENGTH - 32 * BLOCK;
  realTimeBlock(jump);
  // A miss gives a full block of zeros and returns true. An empty block is kept for positions
  // outside the file.
  EXPECT_EQ(samples, std::vector<double>(BLOCK, 0.0));
  int position = jump;
  bool caughtUp = false;
  // Allows at most 16 blocks for catching up and stops 16 blocks before the end, which leaves some
  // to compare afterwards.
  while (!caughtUp && position < LENGTH - 16 * BLOCK) {
    // 1000 * 512 / 48000 + 1 = 11 ms, just over the 10.67 ms a block lasts, so the worker gets
    // about the time a real host would give it.
    juce::Thread::sleep(blockMilliseconds);
    position += BLOCK;
    realTimeBlock(position);
    wrapper_->ReportAudioThreadProblems();
    caughtUp = samples == fileAt(position);
    if (!caughtUp) {
      EXPECT_EQ(samples, std::vector<double>(BLOCK, 0.0)) << "a block that misses is silent";
    }
  }
  ASSERT_TRUE(caughtUp);
  wrapper_->ReportAudioThreadProblems();
  // However many blocks in a row were silent, they count as one miss.
  EXPECT_EQ(missTexts(crumbs), 1u);
  // Starts one block on, since the loop above has already compared the block that caught up.
  for (position += BLOCK; position < LENGTH - BLOCK; position += BLOCK) {
    juce::Thread::sleep(blockMilliseconds);
    realTimeBlock(position);
    EXPECT_EQ(samples, fileAt(position));
    wrapper_->ReportAudioThreadProblems();
  }
  EXPECT_EQ(missTexts(crumbs), 1u) << "nothing more once caught up";

  // An export's blocks wait for the worker, from the file's start, after the jump back and past its end.
  for (const int start : {0, LENGTH / 2, 4 * BLOCK}) {
    SCOPED_TRACE(start);
    for (int at = start; at < start + 4 * BLOCK; at += BLOCK) {
      samples.clear();
      const PlayableStateExchange::Reading state(wrapper_->GetPlayableStates());
      // With false, the block waits for the worker, so it is exact even right after a jump and
      // leaves no miss.
      ASSERT_TRUE(renderer.Render(*state, at, BLOCK, PLAYBACK_RATE, false, samples));
      EXPECT_EQ(samples, fileAt(at));
    }
  }
  samples.clear();
  // LENGTH is the first position after the file. The block is empty there, and the count below
  // shows that it is not taken for a miss.
  ASSERT_TRUE(Pull(LENGTH, BLOCK, samples));
  EXPECT_TRUE(samples.empty()) << "past the file's end";
  wrapper_->ReportAudioThreadProblems();
  EXPECT_EQ(missTexts(crumbs), 1u);
}

// A frozen file cut short is refused when the track opens it, with a breadcrumb that says why: it never reaches the
// blocks, which would play its missing end as silence.
TEST_F(Freeze, AFrozenFileCutShortIsRefusedAtOpen) {
  constexpr int BLOCK = 512;
  FreezeOnFile(*wrapper_, std::vector<float>(8 * BLOCK, 0.25f));
  const juce::File file(wrapper_->freeze_file_path_);
  // Lets go of the file before it is cut; the state goes back to 0 so that MapFreezeFile starts on
  // an unfrozen track.
  wrapper_->freeze_reader_.reset();
  wrapper_->freeze_state_ = 0;
  {
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    // JUCE opens an existing file for appending, so the position is set first and truncate() cuts
    // there. This takes 4 * 512 * 4 = 8192 bytes off the end while the header keeps the old
    // length.
    ASSERT_TRUE(out.setPosition(file.getSize() - 4 * BLOCK * 4));
    ASSERT_TRUE(out.truncate().wasOk());
  }
  const size_t crumbs = Breadcrumbs().size();
  EXPECT_FALSE(wrapper_->MapFreezeFile());
  EXPECT_EQ(wrapper_->freeze_reader_, nullptr);
  EXPECT_EQ(wrapper_->freeze_state_.load(), 0);
  // Exactly one breadcrumb, and a fatal check, since the next line reads the last entry.
  ASSERT_EQ(Breadcrumbs().size(), crumbs + 1);
  EXPECT_NE(Breadcrumbs().back().second.find("shorter than its header says"), std::string::npos);
}

// A failing playback block leaves its breadcrumb to the message thread's poll: the blocks write none, the poll one
// for each stretch of blocks that met the failure. The engine refuses, the frozen file is gone.
TEST_F(Freeze, FailingBlocksLeaveOneBreadcrumbPerStretchToThePoll) {
  constexpr int BLOCK = 512;
  FreezeOnFile(*wrapper_, std::vector<float>(8 * BLOCK, 0.25f));
  // FreezeOnFile has set up a whole frozen track. Without the reader and with state 0 it plays
  // from the engine, until a case sets state 2 and finds no reader.
  wrapper_->freeze_reader_.reset();
  wrapper_->freeze_state_ = 0;
  std::vector<double> first;
  ASSERT_TRUE(Pull(0, BLOCK, first));  // the song's end is known before the real-time blocks

  struct Case {
    const char* name;
    std::function<void(int blocks)> fail;  // the next `blocks` blocks fail
    int position;                          // where the failing blocks play
    const char* text;
  };
  const std::vector<Case> cases = {
      {"engine refuses",
       [&](int blocks) {
         // Refuses the next `blocks` renders one by one: after 5 calls and with 3 blocks, these
         // are calls 6, 7 and 8. The call after them succeeds again.
         const auto next = static_cast<int>(SynthesizeCalls()) + 1;
         for (int i = 0; i < blocks; ++i) FakeEngine::Get().SetStatus("Synthesize", next + i, 3);
       },
       0, "Failed to play."},
      {"frozen file gone", [&](int) { wrapper_->freeze_state_ = 2; }, 0, "reader is null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t crumbs = Breadcrumbs().size();
    std::vector<double> samples;
    const auto failingStretch = [&](int blocks) {
      c.fail(blocks);
      for (int i = 0; i < blocks; ++i) {
        // Keeps the wrapper's position equal to the one asked for, so that no block counts as a
        // jump.
        wrapper_->play_position_ = c.position;
        samples.clear();
        // Taken before each block and compared before the poll, which separates what the block
        // writes from what the poll writes.
        const size_t written = Breadcrumbs().size();
        EXPECT_FALSE(wrapper_->Synthesize(c.position, BLOCK, PLAYBACK_RATE, true, samples));
        EXPECT_EQ(Breadcrumbs().size(), written) << "written by the block";
        wrapper_->ReportAudioThreadProblems();
      }
    };
    // Three failing blocks, each followed by a poll, still give a single breadcrumb.
    failingStretch(3);
    EXPECT_EQ(ProblemsSince(crumbs), (PlaybackCrumbs{{"Problem", c.text}}));
    // One good block has to end the stretch. Since the second case fails through state 2, the
    // state is put aside for that block and restored afterwards.
    const int state = wrapper_->freeze_state_;
    wrapper_->freeze_state_ = 0;
    wrapper_->play_position_ = 0;
    samples.clear();
    EXPECT_TRUE(wrapper_->Synthesize(0, BLOCK, PLAYBACK_RATE, true, samples));
    wrapper_->ReportAudioThreadProblems();
    wrapper_->freeze_state_ = state;
    failingStretch(2);
    // Counted from the start of the case: one entry for the stretch of three and one for the
    // stretch of two.
    EXPECT_EQ(ProblemsSince(crumbs), (PlaybackCrumbs{{"Problem", c.text}, {"Problem", c.text}}));
    wrapper_->freeze_state_ = 0;
  }
}

TEST_F(Freeze, ATrackClosedWhileFreezingLeavesNoPartialFile) {
  // Another track stays open, so the last track's clean-up does not hide the loss.
  TestWrapper other(reporter_);
  wrapper_->StartFreezing();
  // Copied now, because the path goes away with the wrapper.
  const juce::File file(wrapper_->freeze_file_path_);
  wrapper_.reset();
  // Runs messages the render may have left behind; they arrive after the wrapper is gone and must
  // not bring the file back.
  DispatchPendingMessages();
  EXPECT_FALSE(file.existsAsFile());
}

// wrapper_ is the only open track here, so closing it sets off the last track's clean-up.
TEST_F(Freeze, TheLastTrackDeletesAFreezeFileItWroteAndDidNotKeep) {
  FreezeAndWait();
  ASSERT_EQ(wrapper_->freeze_state_.load(), 2);
  const juce::File file(wrapper_->freeze_file_path_);
  // Not frozen any more, yet the file is still there: only the record of written files can remove it.
  wrapper_->freeze_reader_.reset();
  wrapper_->freeze_file_hash_.clear();
  wrapper_->freeze_state_ = 0;
  wrapper_.reset();
  EXPECT_FALSE(file.existsAsFile());
  // The file must not live on under its prefixed name either.
  EXPECT_FALSE(file.getSiblingFile(saved_freezed_file_prefix + file.getFileName()).existsAsFile());
}

// --- What a plug-in instance adds: file renders of its own, history steps, the host tempo, freeze names

using PluginWrapper = Playback;

TEST_F(PluginWrapper, AFileRenderResetsTheCountAndHandsTheCurvesOverFirst) {
  for (size_t type : {0u, 1u, 2u}) {
    SCOPED_TRACE(type);
    // Drawn again in each round, so that there is a curve to hand over.
    wrapper_->frame_parameter_changes_[0] = {0.5, 0.5};
    const size_t calls = FakeEngine::Get().Calls().size();
    const juce::File file = juce::File(temp_.Path().string()).getChildFile("render" + std::to_string(type) + ".wav");
    ASSERT_TRUE(wrapper_->Synthesize(file.getFullPathName().toStdString(), type));
    std::vector<std::string> ops;
    const std::vector<FakeEngineCall> all = FakeEngine::Get().Calls();
    for (size_t i = calls; i < all.size(); ++i) ops.push_back(all[i].op);
    // The curves reach the engine before the render starts.
    const auto pushed = std::find(ops.begin(), ops.end(), "SetParameters");
    // If the curves were never pushed, `pushed` would be the end of the list and the comparison
    // would fail.
    EXPECT_LT(pushed - ops.begin(), std::find(ops.begin(), ops.end(), "Synthesize") - ops.begin());
    EXPECT_EQ(FakeEngine::Get().Calls("SaveFile").back().numbers, std::vector<double>{static_cast<double>(type)});
    DispatchPendingMessages();
  }
}

// A render can be refused at two points, and the sample count tells them apart: 77 survives a
// refused curve push, while a refused SaveFile comes after the reset and leaves 0.
TEST_F(PluginWrapper, ARefusedFileRenderLeavesTheMarksAsTheyWere) {
  struct Case {
    const char* name;
    std::string op;
    PlaybackCrumbs crumbs;
    std::int64_t count;  // of samples after the refusal: the count is reset only once the curves are in
  };
  const Case cases[] = {
      {"curves refused", "SetParameters", {}, 77},
      {"render refused", "SaveFile", {{"Problem", "Failed to play."}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wrapper_->frame_parameter_changes_[0] = {0.5, 0.5};
    RefuseNextCall(c.op);
    wrapper_->synthesized_sample_count_ = 77;
    const size_t crumbs = Breadcrumbs().size();
    const juce::File file = juce::File(temp_.Path().string()).getChildFile("refused.wav");
    EXPECT_FALSE(wrapper_->Synthesize(file.getFullPathName().toStdString(), 0));
    PlaybackCrumbs problems = ProblemsSince(crumbs);
    // A refused curve push leaves its own breadcrumb; only the render's own text matters here.
    if (c.crumbs.empty()) {
      EXPECT_EQ(std::count(problems.begin(), problems.end(), PlaybackCrumbs::value_type{"Problem", "Failed to play."}), 0);
    } else {
      EXPECT_EQ(problems, c.crumbs);
    }
    EXPECT_EQ(wrapper_->synthesized_sample_count_.load(), c.count);
    EXPECT_EQ(wrapper_->freeze_state_.load(), 0);
    // A flag left standing would keep every later block empty.
    EXPECT_FALSE(wrapper_->is_rendering_to_file_.load());

    // A freeze refused the same way goes back to unfrozen.
    RefuseNextCall(c.op);
    wrapper_->StartFreezing();
    EXPECT_EQ(wrapper_->freeze_state_.load(), 0);
  }
}

TEST_F(PluginWrapper, AFreezeEndingAtOnceStillEndsFrozen) {
  // The render ends on the worker at once; its end reaches the message thread only after the start returned.
  wrapper_->StartFreezing();
  // Even if the worker is done by now, the end waits in the message queue, so the state after the
  // start is reliably 1.
  EXPECT_EQ(wrapper_->freeze_state_.load(), 1);
  DispatchMessagesUntil([this] { return wrapper_->freeze_state_ != 1; });
  EXPECT_EQ(wrapper_->freeze_state_.load(), 2);
}

TEST_F(PluginWrapper, UndoAndRedoRunBetweenTheHooks) {
  std::vector<std::string> order;
  TrackChangeRecorder recorder(*wrapper_);
  recorder.on = [&order](const std::string& notice) { order.push_back(notice); };
  // The fixture added its note without an undo manager, so the history is empty. Both calls return
  // false, yet the hooks still run in pairs.
  EXPECT_FALSE(wrapper_->Undo());
  EXPECT_FALSE(wrapper_->Redo());
  EXPECT_EQ(order, (std::vector<std::string>{"before", "after", "before", "after"}));

  juce::UndoManager& history = *wrapper_->undo_manager_;
  history.beginNewTransaction("Add");
  ASSERT_TRUE(wrapper_->GetScore().note_track_.AddEvent(Note(4800, 480, "lo"), &history));
  order.clear();
  // Adds the number of notes to each notice: "before 2" and "after 1" show that the first hook
  // sees the old track and the second the new one.
  recorder.on = [&](const std::string& notice) {
    order.push_back(notice + " " + std::to_string(wrapper_->GetScore().note_track_.events_.getNumChildren()));
  };
  EXPECT_TRUE(wrapper_->Undo());
  EXPECT_TRUE(wrapper_->Redo());
  EXPECT_EQ(order, (std::vector<std::string>{"before 2", "after 1", "before 1", "after 2"}));
}

// The host's tempo is taken by an untouched song only, and only the first time: 90 then 100 leaves
// 90. An added note keeps the song's own 120. Even a refused key event counts as an edit, while
// clearing the dynamics does not.
TEST(PluginTempo, TheHostTempoIsTakenOnceAndNeverAfterAnEdit) {
  std::unique_ptr<SentryWrapper> none;
  struct Case {
    const char* name;
    std::function<void(Score&)> edit;
    std::vector<double> tempos;  // passed in turn
    double expected;
  };
  const Case cases[] = {
      {"fresh song", [](Score&) {}, {90, 100}, 90},
      {"a note added", [](Score& s) { s.note_track_.AddEvent(Note(3840, 480, "la"), nullptr); }, {90}, 120},
      {"a refused key", [](Score& s) { s.key_track_->AddEvent(juce::ValueTree("Key"), nullptr); }, {90}, 120},
      {"dynamics cleared", [](Score& s) { s.dynamics_track_.Clear(nullptr); }, {90}, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWrapper wrapper(none);
    c.edit(wrapper.GetScore());
    for (double tempo : c.tempos) wrapper.SetInitialTempo(tempo);
    EXPECT_EQ(static_cast<double>(wrapper.GetScore().tempo_track_->events_.getChild(0)[ATTRIBUTE_TEMPO]), c.expected);
    // The tempo replaces the value of the first event; no second event is added.
    EXPECT_EQ(wrapper.GetScore().tempo_track_->events_.getNumChildren(), 1);
  }
}

TEST_F(PluginWrapper, FreezeFilesAreNamedByFreshIdsNotTaken) {
  const juce::Uuid taken("0123456789abcdef0123456789abcdef");
  const juce::Uuid free("fedcba9876543210fedcba9876543210");
  // Occupies the first name on disk, so that the path made from that id is already in use.
  DEFAULT_FREEZE_FILE_DIR().getChildFile(taken.toString() + ".wav").replaceWithText("taken");
  std::vector<juce::Uuid> ids = {taken, taken, free};
  size_t drawn = 0;
  wrapper_->freeze_name_source_ = [&] { return ids[drawn++]; };
  const juce::File file = wrapper_->CreateFreezeFilePath();
  // Two draws hit the taken name and the third is free; drawing stops there.
  EXPECT_EQ(drawn, 3u);
  EXPECT_EQ(file, DEFAULT_FREEZE_FILE_DIR().getChildFile("fedcba9876543210fedcba9876543210.wav"));

  // A fresh id from the default source: 32 lower-case hex digits.
  wrapper_->freeze_name_source_ = [] { return juce::Uuid(); };
  const juce::String stem = wrapper_->CreateFreezeFilePath().getFileNameWithoutExtension();
  EXPECT_EQ(stem.length(), 32);
  EXPECT_TRUE(stem.containsOnly("0123456789abcdef"));
}

}  // namespace
}  // namespace dwtest
