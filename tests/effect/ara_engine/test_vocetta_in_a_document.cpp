// The effect in a host's document as a DAW drives it: a track whose region plays a sawtooth, a plug-in instance
// rendering it, the song imported into the track, the transport playing, the document saved and reopened.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/services/config.h"
#include "effect/ara/vocetta_audio_processor.h"
#include "effect/ara/vocetta_document_controller.h"
#include "tests/app/wrapper/end_to_end_data.h"
#include "tests/support/dw_ara_test_host.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_scripted_play_head.h"
#include "tests/support/dw_sptk_command.h"

namespace dwtest {
namespace {

constexpr double HOST_RATE = 48000.0;
constexpr double SOURCE_RATE = 44100.0;
constexpr int BLOCK = 512;
constexpr double INPUT_HZ = 220.0;
constexpr double REGION_SECONDS = 5.0;
constexpr int A3 = 57;
constexpr int FIFTH_UP = A3 + 7;
const double FIFTH_UP_HZ = INPUT_HZ * std::pow(2.0, 7.0 / 12.0);

// The voices a track loads and their file checks, as the track's singer reports them. Each load starts one
// check whose start, and end unless a later load stopped it first, reach the message thread in that order.
class VoiceChecks : public DWSingerWrapper::VoiceListener {
 public:
  void VoiceChanged(juce::ValueTree, juce::ValueTree) override { ++loaded; }
  void VoiceHashCheckStarted() override {
    ++started;
    ended = false;
  }
  void VoiceHashCheckCompleted(bool ok) override {
    ended = true;
    passed = ok;
  }
  // The check of the last voice loaded has ended.
  bool Settled() const { return started == loaded && ended; }

  int loaded = 0;
  int started = 0;
  bool ended = true;
  bool passed = false;
};

// One document of the host: a track whose region is the sawtooth recorded at 44.1 kHz, and a plug-in instance
// in the editor-renderer and playback roles rendering the track at 48 kHz.
class Session {
 public:
  Session() {
    track_ = &host_.AddTrackAs<VocettaRegionSequence>();
    track_->GetSinger()->voice_listeners_.add(&checks_);
    GeneratedAudioSource& recording =
        host_.AddRecording(SOURCE_RATE, 1, REGION_SECONDS, [](int, std::int64_t index) {
          return SawtoothSample(index, INPUT_HZ, SOURCE_RATE);
        });
    dwara::ARAPlaybackRegion& region = host_.AddRegion(*track_, recording, 0.0, REGION_SECONDS);
    host_.Bind(processor_, dwara::AudioProcessorARAExtension::PLAYBACK_RENDERER |
                               dwara::AudioProcessorARAExtension::EDITOR_RENDERER);
    dwara::ARAEditorRenderer& renderer = *processor_.getEditorRenderer();
    renderer.addRegionSequence(track_);
    renderer.addPlaybackRegion(&region);
    processor_.setPlayConfigDetails(2, 2, HOST_RATE, BLOCK);
    // An offline bounce: every block waits for its render.
    processor_.setNonRealtime(true);
    processor_.prepareToPlay(HOST_RATE, BLOCK);
    SettleVoice();
  }
  ~Session() {
    processor_.releaseResources();
    track_->GetSinger()->voice_listeners_.remove(&checks_);
    DispatchPendingMessages();
  }

  // The user imports the track data of `state` into the track.
  void Import(const juce::ValueTree& state) {
    juce::MemoryBlock bytes;
    {
      juce::MemoryOutputStream stream(bytes, false);
      state.writeToStream(stream);
    }
    juce::MemoryInputStream stream(bytes, false);
    track_->SetStateInformation(stream, controller_.GetVoiceCatalogue());
    SettleVoice();
  }

  // The host plays the region from its start to its end; channel 0 of what the instance gave.
  std::vector<double> Play() {
    ScriptedPlayHead head;
    processor_.setPlayHead(&head);
    juce::AudioBuffer<float> buffer(2, BLOCK);
    juce::MidiBuffer midi;
    head.Set(false, 0, HOST_RATE);
    buffer.clear();
    processor_.processBlock(buffer, midi);
    std::vector<double> played;
    const auto end = static_cast<std::int64_t>(REGION_SECONDS * HOST_RATE);
    for (std::int64_t position = 0; position < end; position += BLOCK) {
      head.Set(true, position, HOST_RATE);
      // The input bus is silent: whatever sounds comes from the region through the renderer.
      buffer.clear();
      processor_.processBlock(buffer, midi);
      for (int i = 0; i < BLOCK; ++i) {
        EXPECT_EQ(buffer.getSample(1, i), buffer.getSample(0, i)) << position + i;
        played.push_back(buffer.getSample(0, i));
      }
    }
    processor_.setPlayHead(nullptr);
    return played;
  }

  bool Save(std::vector<std::uint8_t>& bytes) { return host_.Save(bytes); }
  bool Restore(const std::vector<std::uint8_t>& bytes) {
    const bool restored = host_.Restore(bytes);
    SettleVoice();
    return restored;
  }

  VocettaRegionSequence& Track() { return *track_; }
  const VoiceChecks& Checks() const { return checks_; }

 private:
  // The file check of the voice loaded last has ended, on the message thread.
  void SettleVoice() {
    DispatchMessagesUntil([this] { return checks_.Settled(); });
    DispatchPendingMessages();
  }

  VocettaDocumentController controller_;
  AraTestHost host_{controller_};
  VocettaRegionSequence* track_ = nullptr;
  VocettaAudioProcessor processor_;
  VoiceChecks checks_;
};

double Rms(const std::vector<double>& samples, double begin, double end) {
  const auto from = static_cast<std::size_t>(begin * HOST_RATE);
  const auto to = std::min(samples.size(), static_cast<std::size_t>(end * HOST_RATE));
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) sum += samples[i] * samples[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

std::vector<double> Slice(const std::vector<double>& samples, double begin, double end) {
  return {samples.begin() + static_cast<std::ptrdiff_t>(begin * HOST_RATE),
          samples.begin() + static_cast<std::ptrdiff_t>(end * HOST_RATE)};
}

class VocettaInADocument : public testing::Test {
 protected:
  void SetUp() override {
    Config::GetInstance().SetSendingReport(false);
    LinkDataFolders(juce::File(DW_END_TO_END_VOICE_ROOT), juce::File(DW_END_TO_END_DATA));
    if (HasFatalFailure()) return;
    voice_ = DemoVoice();
    ASSERT_TRUE(voice_.isValid());
  }

  // The song is sung over its notes (2 to 3.5 seconds) and nothing sounds once it is over.
  static void ExpectSungOnlyOverTheNotes(const std::vector<double>& played) {
    ASSERT_EQ(played.size(), static_cast<std::size_t>(std::ceil(REGION_SECONDS * HOST_RATE / BLOCK)) * BLOCK);
    EXPECT_GT(Rms(played, 2.2, 3.4), 0.01) << "loud over the notes";
    EXPECT_LT(Rms(played, 4.0, REGION_SECONDS), 1e-3) << "silent after the song";
  }

  juce::ValueTree voice_;
};

TEST_F(VocettaInADocument, TheRegionGivesThePitchUnlessExcitationIsOff) {
  struct Case {
    const char* name;
    int note;
    bool excitation;
    double hz;
  };
  const Case cases[] = {{"A3, excitation on", A3, true, INPUT_HZ},
                        {"a fifth up, excitation on", FIFTH_UP, true, INPUT_HZ},
                        {"a fifth up, excitation off", FIFTH_UP, false, FIFTH_UP_HZ}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session session;
    session.Import(LaSongState(voice_, c.note, c.excitation));
    ASSERT_TRUE(session.Checks().passed);
    ASSERT_EQ(session.Track().GetSinger()->excitation_mode_.load(), c.excitation);
    const std::vector<double> played = session.Play();
    ExpectSungOnlyOverTheNotes(played);
    const double f0 = MedianF0(Slice(played, 2.2, 3.4), HOST_RATE);
    EXPECT_NEAR(Cents(f0, c.hz), 0.0, 50.0) << f0 << " Hz";
  }
}

TEST_F(VocettaInADocument, ASavedDocumentReopensToTheSameSamples) {
  std::vector<std::uint8_t> archive;
  std::vector<double> before;
  {
    Session session;
    session.Import(LaSongState(voice_, FIFTH_UP, true));
    before = session.Play();
    ExpectSungOnlyOverTheNotes(before);
    ASSERT_TRUE(session.Save(archive));
  }
  Session reopened;
  ASSERT_TRUE(reopened.Restore(archive));
  EXPECT_FALSE(reopened.Track().IsStateInformationDirty());
  EXPECT_TRUE(reopened.Track().GetSinger()->excitation_mode_.load());
  EXPECT_EQ(reopened.Play(), before);
}

}  // namespace
}  // namespace dwtest
