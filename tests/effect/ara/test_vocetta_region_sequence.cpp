/*
 * Adds tracks to an ARA document as a host would, drives them through contexts, edits, freezes,
 * preparation and removal, and compares what the singer, the fake engine and the command listener
 * have recorded. The rule behind many of the tests is the track's render suspension: a change, a
 * load or a freeze holds the audio thread's blocks back, and they sing again once the last hold is
 * gone. Work that the track posts shows its effect after DispatchPendingMessages, so tests check
 * before or after that call on purpose. The engine's call log outlives a case, which is why counts
 * are taken as differences or after a Reset.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "tests/effect/ara/region_sequence_rig.h"
#include "tests/support/dw_gate.h"
#include "tests/support/dw_plugin_status_fixtures.h"

namespace dwtest {
namespace {

// Picks the values of the tag calls whose key is "host", in the order they were logged. Repeats
// are kept, so a caller can check how often the host was named as well as how.
std::vector<std::string> HostTags(const CrashReportCallLog& log) {
  std::vector<std::string> hosts;
  for (const CrashReportCall& call : log.Calls("tag")) {
    if (call.values.at(0) == "host") hosts.push_back(call.values.at(1));
  }
  return hosts;
}

TEST_F(RegionSequenceTest, ANewTrackIsDirtyAndEmptyAndFollowsTheFirstContext) {
  FakeMusicalContext& first = host_->AddContext();
  FakeMusicalContext& second = host_->AddContext();
  VocettaRegionSequence& track = AddTrack();
  // Unused by itself, this second track makes the reporter's log hold the program name twice,
  // which shows that the tag is set per track and not once per document.
  AddTrack();

  EXPECT_TRUE(track.IsStateInformationDirty());
  const juce::ValueTree& state = track.GetStateInformationTree();
  EXPECT_EQ(state.getType().toString(), "StateInformation");
  EXPECT_EQ(state.getNumChildren(), 0);
  EXPECT_EQ(state.getNumProperties(), 0);
  EXPECT_EQ(track.GetMusicalContext(), &first);
  EXPECT_TRUE(first.hasListener(&track));
  EXPECT_FALSE(second.hasListener(&track));
  EXPECT_TRUE(host_->Document().hasListener(&track));
  EXPECT_TRUE(track.GetTempoSync());
  EXPECT_FALSE(track.IsSuspended());
  EXPECT_EQ(track.GetSampleRate(), 48000.0);
  // Every track names the host to the crash reporter.
  const std::string program =
      juce::File::getSpecialLocation(juce::File::hostApplicationPath).getFileNameWithoutExtension().toStdString();
  EXPECT_EQ(HostTags(*crumbs_), (std::vector<std::string>{program, program}));

  TestSinger& singer = SingerOf(track);
  EXPECT_TRUE(singer.excitation_mode_);
  EXPECT_TRUE(singer.GetScore().GetVariant() == TrackVariant::EFFECT);
  EXPECT_EQ(singer.GetTrackListener(), &track.GetRuntime());
}

// The track is added before there is a context to follow, so its context starts as null. The
// context added later is picked up through the document, with a single command to tell listeners.
// The reporter goes before the track is made, so the track has none from the start and the log
// stays without a host tag.
TEST_F(RegionSequenceTest, ATrackOfADocumentWithoutContextsFollowsTheFirstOneAdded) {
  reporter_.reset();  // no crash reporter: nothing is reported and nothing else changes
  VocettaRegionSequence& track = AddTrack();
  EXPECT_EQ(track.GetMusicalContext(), nullptr);
  EXPECT_TRUE(commands_.received.empty());
  FakeMusicalContext& context = host_->AddContext();
  EXPECT_EQ(track.GetMusicalContext(), &context);
  EXPECT_EQ(commands_.received, std::vector<int>{ProcessorCommandIDs::MUSICAL_CONTEXT_CHANGED});
  EXPECT_TRUE(HostTags(*crumbs_).empty());
}

// The last breadcrumb comes from the destructor, so the track no longer exists when the checks
// run. From the removal on, `track` serves as an address to look up in the listener lists and must
// not be read through.
TEST_F(RegionSequenceTest, TheTrackLeavesTheDocumentAndItsContextWhenTheHostRemovesIt) {
  FakeMusicalContext& context = host_->AddContext();
  VocettaRegionSequence& track = AddTrack();
  host_->RemoveTrack(track);
  EXPECT_FALSE(context.hasListener(&track));
  EXPECT_FALSE(host_->Document().hasListener(&track));
  EXPECT_TRUE(host_->Document().getRegionSequences().empty());
  EXPECT_EQ(Breadcrumbs().back(), (std::pair<std::string, std::string>{"Normal", "~VocettaRegionSequence"}));
}

TEST_F(RegionSequenceTest, TheChangeEndRefreshesTheSingerAndResumes) {
  VocettaRegionSequence& track = AddTrack();
  TestSinger& singer = SingerOf(track);
  ASSERT_TRUE(singer.GetScore().note_track_.AddEvent(Note(3840, 960, "la"), nullptr));
  SingFakeScore(singer);
  struct Case {
    const char* name;
    bool timing_known;
    bool end_time_valid;
  };
  // Both end valid and in place for the audio thread; the engine is asked only for what is stale.
  const Case cases[] = {{"changed song", false, false}, {"stale end time", true, false}, {"valid end time", true, true}};
  // One singer goes through the cases in turn, so each pass sets the position and both validity
  // marks again. A pass ends with everything valid, and without this the next one would find
  // nothing stale.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    singer.play_position_ = 777;
    singer.is_end_time_valid_ = c.end_time_valid;
    if (!c.timing_known) singer.default_elapsed_time_.clear();
    // The fake's log keeps growing over the cases, so the sizes before the change are what the
    // later ones are measured against.
    const size_t curvesBefore = FakeEngine::Get().Calls("SetParameters").size();
    const size_t readsBefore = FakeEngine::Get().Calls("GetParameters").size();
    singer.GetTrackListener()->BeginChange();
    EXPECT_TRUE(track.IsSuspended());
    singer.GetTrackListener()->EndChange();
    EXPECT_FALSE(track.IsSuspended());
    EXPECT_EQ(singer.play_position_, 0);
    EXPECT_TRUE(singer.is_end_time_valid_);
    EXPECT_FALSE(singer.default_elapsed_time_.empty());
    EXPECT_GT(FakeEngine::Get().Calls("SetParameters").size(), curvesBefore);
    // An engine read is expected exactly where the end time was stale. In the first two cases the
    // log of reads grows and the right side is true; in the third it keeps its size and both sides
    // are false.
    EXPECT_EQ(FakeEngine::Get().Calls("GetParameters").size() > readsBefore, !c.end_time_valid);
  }
}

// An edit reaches the engine as one update, the track's refresh after it included, and a curve stroke hands over
// the stroked curve alone: the refresh sends nothing the edit sent, where a change's refresh sends every curve.
TEST_F(RegionSequenceTest, AnEditIsOneUpdateAndItsRefreshSendsNoCurveAgain) {
  // The note goes in without an undo manager, so it is no step that the undo case below could take
  // back in place of the stroke.
  VocettaRegionSequence& track = AddTrack();
  TestSinger& singer = SingerOf(track);
  ASSERT_TRUE(singer.GetScore().note_track_.AddEvent(Note(3840, 960, "la"), nullptr));
  SingFakeScore(singer);
  // The song handed over as a load does it, inside a change of the track.
  singer.GetTrackListener()->BeginChange();
  ASSERT_TRUE(singer.SetScoreToDWSinger());
  singer.GetTrackListener()->EndChange();
  // The strokes below write at coarse ticks 400 to 402 and at 410. The song has to reach past
  // them, or a stroke could fall outside what is synthesized.
  ASSERT_GT(singer.GetSynthesizedDataSizeInCoarseTicks(), 420);
  struct Case {
    const char* name;
    std::function<bool()> edit;
    size_t curvesSent;
  };
  // The order of the cases matters, as each starts from the curve the one before left. The first
  // stroke puts 5.0, 5.1 and 5.2 at ticks 400, 401 and 402, and undo followed by redo brings them
  // back. Writing 5.1 at tick 401 then repeats the value already there, so no curve is sent and
  // the update count stays.
  const Case cases[] = {
      {"a curve stroke", [&] { return singer.ChangeFrameParameterInCoarseTicks(8, {5.0, 5.1, 5.2}, 400); }, 1},
      {"its undo", [&] { return singer.Undo(); }, 1},
      {"its redo", [&] { return singer.Redo(); }, 1},
      {"a stroke that changes nothing", [&] { return singer.ChangeFrameParameterInCoarseTicks(8, {5.1}, 401); }, 0},
      {"a stroke of another curve", [&] { return singer.ChangeFrameParameterInCoarseTicks(6, {0.5}, 410); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint64_t updates = singer.GetEngineUpdateCount();
    const size_t curves = FakeEngine::Get().Calls("SetParameters").size();
    ASSERT_TRUE(c.edit());
    EXPECT_EQ(FakeEngine::Get().Calls("SetParameters").size() - curves, c.curvesSent);
    EXPECT_EQ(singer.GetEngineUpdateCount() - updates, c.curvesSent > 0 ? 1u : 0u);
  }
}

// Two threads are put in a fixed order. The audio thread enters its block and opens the gate, and
// the message thread starts the change only after that. The block stays inside until the
// suspension count leaves zero, which proves that the change has begun, and then reads the tempo
// marks. It must still see the old ones.
TEST_F(RegionSequenceTest, AChangeWaitsForTheBlockInFlightAndLaterBlocksStaySilent) {
  VocettaRegionSequence& track = AddTrack();
  TestSinger& singer = SingerOf(track);
  Gate entered;
  // A count of children can't be -1, so this start value fails the comparison if the read inside
  // the block did not take place.
  std::atomic<int> marksSeenInside{-1};
  std::thread audio([&] {
    const RenderSuspension::ScopedBlock block(track.GetRenderSuspension());
    ASSERT_TRUE(block.CanRender());
    entered.Open();
    // Held until the change on the message thread has started to wait for this block.
    while (track.GetRenderSuspension().GetCount() == 0) std::this_thread::yield();
    marksSeenInside = singer.GetScore().tempo_track_->events_.getNumChildren();
  });
  // Without this wait the change could begin before the block has entered. The block would then be
  // refused and there would be nothing in flight to wait for.
  entered.Wait();
  const int marksBefore = singer.GetScore().tempo_track_->events_.getNumChildren();
  // The marks are replaced only once the block has left.
  singer.ReplaceTempoMarks({TempoTrack::CreateTempoMark(0, 90.0), TempoTrack::CreateTempoMark(960, 100.0)});
  audio.join();
  EXPECT_EQ(marksSeenInside.load(), marksBefore);
  EXPECT_EQ(singer.GetScore().tempo_track_->events_.getNumChildren(), 2);
  EXPECT_FALSE(track.IsSuspended());

  // A block that comes while a change is under way plays silence.
  {
    const TrackChange change(singer.GetTrackListener());
    // Starts as true, so the check below passes only if the late block was really refused.
    bool rendered = true;
    std::thread late([&] { rendered = RenderSuspension::ScopedBlock(track.GetRenderSuspension()).CanRender(); });
    late.join();
    EXPECT_FALSE(rendered);
  }
  EXPECT_TRUE(RenderSuspension::ScopedBlock(track.GetRenderSuspension()).CanRender());
}

// Suspensions nest. The load holds the track, and the excitation switch runs as a change within
// that hold. If the end of the switch released the track outright, the audio thread could sing a
// half-loaded state, so the track has to stay silent until the load's own ResumeRendering.
TEST_F(RegionSequenceTest, AnExcitationSwitchInsideALoadKeepsTheTrackSilentToTheLoadsEnd) {
  VocettaRegionSequence& track = AddTrack();
  TestSinger& singer = SingerOf(track);
  // With a voice loaded, the mode switch has a voice to set again, which is the change that takes
  // place inside the load.
  singer.LoadVoice();
  track.SuspendRendering();  // a state load holds the track back around its body
  singer.SetExcitationMode(false);
  EXPECT_FALSE(singer.excitation_mode_);
  EXPECT_TRUE(track.IsSuspended());
  bool rendered = true;
  std::thread audio([&] { rendered = RenderSuspension::ScopedBlock(track.GetRenderSuspension()).CanRender(); });
  audio.join();
  EXPECT_FALSE(rendered);
  track.ResumeRendering();
  EXPECT_FALSE(track.IsSuspended());
}

// A complete change begins and ends while the freeze runs. Its end gives back its own hold and
// must leave the freeze's in place, so blocks come through again only after FreezeEnded.
TEST_F(RegionSequenceTest, FreezeRenderingHoldsBlocksBackOnItsOwnFlag) {
  VocettaRegionSequence& track = AddTrack();
  TestSinger& singer = SingerOf(track);
  TrackChangeListener& runtime = *singer.GetTrackListener();
  runtime.FreezeBegan();
  { const TrackChange change(&runtime); }
  EXPECT_TRUE(track.IsSuspended());
  runtime.FreezeEnded();
  EXPECT_FALSE(track.IsSuspended());
}

// The guard runs when the undo manager reports a change and compares the song with the state
// stored at the freeze. A frozen song that matches stays frozen; one that differs, or has no valid
// stored state to compare with, is unlocked. A freeze still being rendered is dropped even without
// an edit, and the engine is stopped for it.
TEST_F(RegionSequenceTest, TheFreezeGuardDropsAFreezeTheSongNoLongerMatches) {
  struct Case {
    const char* name;
    int freeze_state;
    bool edit;
    bool undo;
    bool invalid_stored_state;
    bool from_undo_manager;
    int freeze_after;
  };
  const Case cases[] = {
      {"freezing", 1, false, false, false, true, 0},
      {"frozen, edited and undone before the message", 2, true, true, false, true, 2},
      {"frozen and edited", 2, true, false, false, true, 0},
      {"frozen with an invalid stored state", 2, false, false, true, true, 0},
      {"another broadcaster", 2, true, false, false, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VocettaRegionSequence& track = AddTrack();
    TestSinger& singer = SingerOf(track);
    Freeze(track);
    singer.freeze_state_ = c.freeze_state;
    if (c.invalid_stored_state) singer.state_at_freeze_ = juce::ValueTree();
    // Messages and log entries from the setup are cleared here, so the commands and Stop calls
    // counted below come from the guard alone.
    DispatchPendingMessages();
    commands_.received.clear();
    FakeEngine::Get().Reset();
    juce::UndoManager& undo = singer.GetUndoManager();
    if (c.edit) {
      undo.beginNewTransaction("Add Note");
      ASSERT_TRUE(singer.GetScore().note_track_.AddEvent(Note(3840, 960, "la"), &undo));
    }
    // The undo manager reports its changes through a queued message. The undo is done before that
    // message is delivered, so the guard finds the song as it was frozen and keeps the freeze.
    if (c.undo) undo.undo();
    if (c.from_undo_manager) {
      // With no edit the undo manager has nothing to report, so the callback is called by hand for
      // those cases.
      if (!c.edit) track.changeListenerCallback(&undo);
      DispatchPendingMessages();
    } else {
      // Here the song has been edited, yet the queued report of the undo manager is not dispatched
      // before the checks. The sole callback comes from a stranger, and the guard has to ignore
      // it.
      juce::ChangeBroadcaster other;
      track.changeListenerCallback(&other);
    }
    EXPECT_EQ(singer.GetFreezeState(), c.freeze_after);
    EXPECT_EQ(commands_.received, c.freeze_after == 0 ? std::vector<int>{ProcessorCommandIDs::TRACK_UNLOCKED}
                                                       : std::vector<int>{});
    // A freeze under way is stopped first.
    EXPECT_EQ(FakeEngine::Get().Calls("Stop").size(), c.freeze_state == 1 ? 1u : 0u);
    host_->RemoveTrack(track);
  }
}

// The limits belong to the range: 240 and 192000 reach the singer, 239.9 and 192000.1 do not. The
// track and its preview synthesiser take the rate in each case, while the singer and the transport
// stay at 48000 when it is out of range.
TEST_F(RegionSequenceTest, PreparationTakesOnlyRatesTheEngineSupports) {
  struct Case {
    double rate;
    bool reaches_singer;
  };
  const Case cases[] = {{239.9, false}, {240.0, true}, {192000.0, true}, {192000.1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    VocettaRegionSequence& track = AddTrack();
    TestSinger& singer = SingerOf(track);
    singer.LoadVoice();
    // Loading the voice may have told the engine a rate. After the reset the log holds just what
    // the preparation sends.
    FakeEngine::Get().Reset();
    track.prepareToPlay(c.rate, 512);
    EXPECT_EQ(track.GetSampleRate(), c.rate);
    EXPECT_EQ(track.GetPianoKeysAudioSource().GetSynthesiser().getSampleRate(), c.rate);
    const auto rates = FakeEngine::Get().Calls("SetSamplingFrequency");
    if (c.reaches_singer) {
      EXPECT_EQ(singer.sampling_frequency_, static_cast<std::uint64_t>(c.rate));
      EXPECT_EQ(singer.singer_.GetSamplingFrequency(), static_cast<unsigned long>(c.rate));
      EXPECT_EQ(track.GetPluginStatus().GetSampleRate(), c.rate);
      // The preview sings with the track's voice.
      EXPECT_EQ(track.GetPianoKeysAudioSource().GetSynthesiser().getNumSounds(), 2);
    } else {
      EXPECT_EQ(singer.sampling_frequency_, 48000u);
      EXPECT_TRUE(rates.empty());
      EXPECT_EQ(track.GetPluginStatus().GetSampleRate(), 48000.0);
    }
    EXPECT_FALSE(track.IsSuspended());
    host_->RemoveTrack(track);
  }
}

// The time in seconds is what stays fixed when the rate changes: 1.5 s at 44100 samples a second
// is sample 66150. The fallback of -1 makes a missing sample position fail the check.
TEST_F(RegionSequenceTest, PreparationMovesTheTransportPositionToTheNewRate) {
  VocettaRegionSequence& track = AddTrack();
  EditHostPosition(track.GetPluginStatus(),
                   [](juce::AudioPlayHead::PositionInfo& position) { position.setTimeInSeconds(1.5); });
  track.prepareToPlay(44100.0, 256);
  EXPECT_EQ(track.GetPluginStatus().GetPosition().getTimeInSamples().orFallback(-1), 66150);
}

TEST_F(RegionSequenceTest, PreparationKeepsOnlyAFreezeMadeAtTheNewRate) {
  struct Case {
    const char* name;
    int freeze_state;
    double rate;
    bool kept;
  };
  // A rate outside the range leaves the singer at its old rate, so 200 keeps the freeze although
  // it differs from 48000. A freeze still under way is given up even when the rate stays the same.
  const Case cases[] = {
      {"frozen at the same rate", 2, 48000.0, true},
      {"frozen at another rate", 2, 44100.0, false},
      {"freezing", 1, 48000.0, false},
      {"frozen, rate out of range", 2, 200.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VocettaRegionSequence& track = AddTrack();
    TestSinger& singer = SingerOf(track);
    Freeze(track, 48000.0);
    singer.freeze_state_ = c.freeze_state;
    commands_.received.clear();
    track.prepareToPlay(c.rate, 512);
    EXPECT_EQ(singer.GetFreezeState(), c.kept ? c.freeze_state : 0);
    EXPECT_EQ(commands_.received,
              c.kept ? std::vector<int>{} : std::vector<int>{ProcessorCommandIDs::TRACK_UNLOCKED});
    host_->RemoveTrack(track);
  }
}

// The result of the check arrives as a posted notice. A passed check with a voice loaded gives the
// preview two sounds; a failed one, or one with no voice, gives it the single default sound.
TEST_F(RegionSequenceTest, TheEndOfAVoiceCheckSetsThePreviewVoice) {
  struct Case {
    const char* name;
    bool ok;
    bool has_voice;
    int sounds;
  };
  const Case cases[] = {
      {"passed with a voice", true, true, 2},
      {"passed without a voice", true, false, 1},
      {"failed", false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VocettaRegionSequence& track = AddTrack();
    TestSinger& singer = SingerOf(track);
    if (c.has_voice) singer.LoadVoice();
    juce::Synthesiser& preview = track.GetPianoKeysAudioSource().GetSynthesiser();
    // Emptying the synthesiser first makes a count of 0 mean that the notice has not run yet.
    preview.clearSounds();
    track.GetKeyboardState().noteOn(1, 60, 1.0f);
    track.VoiceHashCheckCompleted(c.ok);
    EXPECT_EQ(preview.getNumSounds(), 0);  // not before the message thread's next turn
    DispatchPendingMessages();
    EXPECT_EQ(preview.getNumSounds(), c.sounds);
    // Falling back to the default sound lets go of every key.
    EXPECT_EQ(track.GetKeyboardState().isNoteOn(1, 60), c.sounds == 2);
    host_->RemoveTrack(track);
  }
}

// The check's notice is still queued when the track is removed, and the dispatch then delivers it.
// There is no result to compare: the test passes if the handler does not reach into the destroyed
// track.
TEST_F(RegionSequenceTest, NoticesThatComeAfterTheTrackIsGoneDoNothing) {
  VocettaRegionSequence& track = AddTrack();
  SingerOf(track).LoadVoice();
  track.VoiceHashCheckCompleted(true);
  host_->RemoveTrack(track);
  DispatchPendingMessages();
  SUCCEED();
}

TEST_F(RegionSequenceTest, RemovingATrackStopsItsRenderBeforeTheTrackGoes) {
  // The engine's worker reaches the track as its render begins while the host removes the track.
  for (const bool freeze : {true, false}) {
    SCOPED_TRACE(freeze ? "freeze" : "file render");
    VocettaRegionSequence& track = AddTrack();
    TestSinger& singer = SingerOf(track);
    ASSERT_TRUE(singer.GetScore().note_track_.AddEvent(Note(3840, 960, "la"), nullptr));
    SingFakeScore(singer);
    StartRenderAndWaitForItsBegin(singer, freeze, juce::File(temp_.Path().string()).getChildFile("take.wav"));
    // The search below starts at this entry of the log, so calls made while the render was being
    // started don't count. The first of the two names after it must be Stop: the worker has to be
    // halted before the engine is finalized.
    const size_t calls = FakeEngine::Get().Calls().size();
    host_->RemoveTrack(track);
    EXPECT_EQ(FirstStopOrFinalizeSince(calls), "Stop");
    // Delivers what the render left in the queue, now that the track it concerns is gone.
    DispatchPendingMessages();
  }
}

}  // namespace
}  // namespace dwtest
