// The effect processor bound to a host's document: its playback renderer feeds the block it sings over.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

#include "app/wrapper/adaptive_mel_cepstral_analysis.h"
#include "tests/effect/chorisk/chorisk_host_rig.h"
#include "tests/effect/chorisk/chorisk_processor_rig.h"

namespace dwtest {
namespace {

using Role = dwara::AudioProcessorARAExtension::Role;
// Frames per block. The tests step the play head by this amount, so consecutive blocks cover
// adjoining stretches of the song.
constexpr int BLOCK = 512;

// Ties the effect rig to a host document. A test calls MakeBound once to choose the roles, then
// Block for each stretch it plays; recording_ stays null until MakeBound has run.
class ChoriskProcessorTest : public EffectTrackTest {
 protected:
  void SetUp() override {
    EffectTrackTest::SetUp();
  }
  void TearDown() override {
    EffectTrackTest::TearDown();
    // The document goes only after the base class's tear-down, so the binding still has its host
    // while that runs. track_ refers into the host and must not be used after this.
    host_.reset();
  }

  // A singing effect bound in `roles`, with one region of a ramp recording from the timeline's start.
  void MakeBound(unsigned roles) {
    Make();
    // Binding comes before the region is added, because the region goes to the playback renderer
    // that the bound processor hands out.
    host_->Bind(*processor_, roles);
    recording_ = &host_->AddRecording(RATE, 2, 2.0, RampAudio(0.25f));
    ASSERT_NE(processor_->getPlaybackRenderer(), nullptr);
    processor_->getPlaybackRenderer()->addPlaybackRegion(&host_->AddRegion(track_, *recording_, 0.0, 2.0));
    ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(3840, 960, "la"), nullptr));
    SingFakeScore(*singer_);
    Prepare(RATE);
    // Region and play head both start at sample 0, so frame i of the first block is frame i of the
    // recording.
    play_head_.Set(true, 0);
  }
  // One block whose own input is silence.
  std::vector<float> Block() {
    buffer_.setSize(2, BLOCK);
    buffer_.clear();
    juce::MidiBuffer midi;
    processor_->processBlock(buffer_, midi);
    // Returns a copy of the left channel only. buffer_ keeps both channels until the next call,
    // which is how a test checks the right one.
    return {buffer_.getReadPointer(0), buffer_.getReadPointer(0) + BLOCK};
  }

  std::unique_ptr<ChoriskHost> host_ = std::make_unique<ChoriskHost>();
  // Initialised from host_, so it has to stay declared after it.
  dwara::ARARegionSequence& track_ = host_->AddTrack();
  GeneratedAudioSource* recording_ = nullptr;
};

TEST_F(ChoriskProcessorTest, APlaybackOnlyInstancePlaysTheRegionsAudio) {
  MakeBound(Role::PLAYBACK_RENDERER);
  // Counted after the set-up has sung its score, so the comparison at the end covers the block
  // alone.
  const size_t rendered = FakeEngine::Get().Calls("Synthesize").size();
  const std::vector<float> out = Block();
  // The first two frames and the last of the 512, which would show a shift at either end of the
  // block.
  for (int i : {0, 1, 511}) {
    EXPECT_EQ(out[static_cast<size_t>(i)], RampAudio(0.25f)(0, i)) << i;
    EXPECT_EQ(buffer_.getSample(1, i), RampAudio(0.25f)(1, i)) << i;
  }
  EXPECT_EQ(FakeEngine::Get().Calls("Synthesize").size(), rendered);
}

TEST_F(ChoriskProcessorTest, TheRegionsAudioExcitesTheSongWhileExcitationIsOn) {
  MakeBound(Role::PLAYBACK_RENDERER | Role::EDITOR_RENDERER);
  const std::vector<float> out = Block();
  AdaptiveMelCepstralAnalysis analysis;
  AdaptiveMelCepstralAnalysis::Buffer state;
  // All-zero coefficients, with one state carried through the loop: each result depends on the
  // frames before it, so the frames must run in order from the first.
  std::vector<double> cepstrum(30, 0.0);
  std::vector<double> expected;
  for (int i = 0; i < BLOCK; ++i) {
    const float sum = RampAudio(0.25f)(0, i) + RampAudio(0.25f)(1, i);
    // The two channels are averaged and scaled to the 16-bit range: 0.25 on both sides gives 0.5 *
    // 0.5 * 32768 = 8192.
    expected.push_back(analysis.Run(0.5 * sum * 32768.0, state, cepstrum));
  }
  const std::vector<FakeEngineCall> given = FakeEngine::Get().Calls("Excitation");
  ASSERT_FALSE(given.empty());
  ASSERT_EQ(given.back().numbers.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) ASSERT_NEAR(given.back().numbers[i], expected[i], 1e-9) << i;
  // The output is the engine's own sample scaled back from the 16-bit range, with none of the
  // region's audio mixed in.
  EXPECT_EQ(out[5], static_cast<float>(FakeEngine::RampSample(5) / 32768.0));

  // With the mode off the region's audio is cleared before the song is sung.
  singer_->excitation_mode_ = false;
  // The next block starts at 512, so its frame 5 is the engine's sample 517.
  play_head_.Set(true, BLOCK);
  const size_t excitations = given.size();
  const std::vector<float> plain = Block();
  EXPECT_EQ(FakeEngine::Get().Calls("Excitation").size(), excitations);
  EXPECT_EQ(plain[5], static_cast<float>(FakeEngine::RampSample(BLOCK + 5) / 32768.0));
}

// The host plays the effect in real time over its audio while the note editor changes the note and takes the change
// back on the message thread: a block played while either is under way sings over the host's audio.
TEST_F(ChoriskProcessorTest, ABlockPlayedInRealTimeWhileTheSongIsEditedSings) {
  MakeBound(Role::PLAYBACK_RENDERER | Role::EDITOR_RENDERER);
  // The order matters: the second entry takes back what the first one did.
  const std::pair<const char*, std::function<void()>> edits[] = {
      {"change note", [&] { singer_->ChangeNotes({0}, {Note(3840, 960, "lo")}); }},
      {"undo", [&] { EXPECT_TRUE(singer_->Undo()); }},
  };
  // Starts 4800 frames past the end of the two-second region.
  std::int64_t position = 2 * static_cast<std::int64_t>(RATE) + 4800;
  for (const auto& [name, edit] : edits) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(HostBlockSings(position)) << "before the edit";
    bool sungInside = false;
    // The probe watches the note events and plays a block from inside the edit. sungInside starts
    // false, so it turns true only if that block sang.
    NoteChangeProbe probe(singer_->GetScore().note_track_.events_, [&] { sungInside = HostBlockSings(position + BLOCK); });
    edit();
    // Tells a probe that never ran apart from a block that ran and did not sing.
    ASSERT_TRUE(probe.fired);
    EXPECT_TRUE(sungInside);
    EXPECT_TRUE(HostBlockSings(position + 2 * BLOCK)) << "after the edit";
    // Each edit uses three adjoining blocks: before at P, during at P + 512, after at P + 1024.
    // The next edit goes on at P + 1536, so the host never jumps.
    position += 3 * BLOCK;
  }
}

// Pins the values a host reads from the factory. The version is also part of the archive ID, so a
// version change touches both expectations.
TEST(ChoriskFactory, PublishesTheEffectsIdentity) {
  const dwara::ARAFactory& factory = *chorisk::createARAFactory();
  EXPECT_STREQ(factory.factoryID, "com.Duskwell.Chorisk.factory");
  EXPECT_STREQ(factory.plugInName, "Chorisk");
  EXPECT_STREQ(factory.manufacturerName, "Duskwell");
  EXPECT_STREQ(factory.version, "1.12.2.1");
  EXPECT_STREQ(factory.documentArchiveID, "com.Duskwell.Chorisk.aradocumentarchive.1.12.2.1");
  EXPECT_STREQ(factory.informationURL, DW_PLUGIN_INFORMATION_URL);
  EXPECT_EQ(factory.lowestSupportedApiGeneration, 3);
  EXPECT_EQ(factory.highestSupportedApiGeneration, 5);
  // With no compatible IDs listed, the factory declares only archives under its own
  // documentArchiveID as readable.
  EXPECT_EQ(factory.compatibleDocumentArchiveIDsCount, 0u);
  // Asserted rather than expected, because the next check reads two elements from the array.
  ASSERT_EQ(factory.analyzeableContentTypesCount, 2u);
  EXPECT_EQ(std::vector<int>(factory.analyzeableContentTypes, factory.analyzeableContentTypes + 2),
            (std::vector<int>{20, 21}));
  EXPECT_EQ(factory.supportedPlaybackTransformationFlags, 0u);
  EXPECT_FALSE(factory.supportsStoringAudioFileChunks);
  EXPECT_EQ(&factory, chorisk::createARAFactory()) << "one record";
}

}  // namespace
}  // namespace dwtest
