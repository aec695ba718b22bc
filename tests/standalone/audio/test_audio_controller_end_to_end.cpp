// The audio controller over the real engine with the singing voice and English data that the build puts under
// data/: a new project sings three notes through the graph, rendered offline as the WAV export does it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/document/singer_tags.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "app/wrapper/singer_utilities.h"
#include "engine/synthesis/api/dw_singer_internal.h"
#include "engine/synthesis/dw_exclusive_synthesizer.h"
#include "standalone/audio/audio_controller.h"
#include "standalone/audio/singer_processor.h"
#include "tests/app/wrapper/end_to_end_data.h"
#include "tests/support/dw_command_output.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_recording_crash_report_backend.h"
#include "tests/support/dw_temp_dir.h"

namespace {

constexpr double RATE = 48000.0;
constexpr int BLOCK = 512;

class ControllerEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    dwtest::LinkDataFolders(juce::File(DW_END_TO_END_VOICE_ROOT), juce::File(DW_END_TO_END_DATA));
    if (HasFatalFailure()) return;
    dwtest::SentryWrapperOptions options;
    options.temporary_root = juce::File(temp_.Path().string());
    dwtest::RecordedSentryWrapper made = dwtest::MakeStartedSentryWrapper(std::move(options));
    reporter_ = std::move(made.client);
    crumbs_ = made.calls;
    catalogue_.FillFromSongVoiceDir();
    voice_ = catalogue_.GetValidVoiceInformation(1);
    ASSERT_TRUE(voice_.isValid());
    controller_ = std::make_unique<AudioController>(commands_, reporter_, catalogue_, nullptr);
  }
  void TearDown() override {
    if (HasFailure() && crumbs_ != nullptr) {
      for (const dwtest::CrashReportCall& call : crumbs_->Calls("breadcrumb")) {
        if (call.values[0] == "Problem") ADD_FAILURE() << call.values[1];
      }
    }
    if (singer_ != nullptr) singer_->voice_listeners_.remove(&check_);
    controller_.reset();
    dwtest::DispatchPendingMessages();
  }

  // A new project whose singer track sings three English quarter notes after the unsung first measure.
  void NewProjectSingingThreeNotes() {
    controller_->PrepareToPlay(BLOCK, RATE);
    controller_->CreateInitialTrack();
    SingerProcessor* node = controller_->GetSingerProcessor(0);
    ASSERT_NE(node, nullptr);
    singer_ = node->GetSinger();
    singer_->voice_listeners_.add(&check_);
    // The graph prepares the new node on the message thread; the node then loads the catalogue's voice.
    dwtest::DispatchMessagesUntil([this] { return check_.outcome >= 0; });
    ASSERT_EQ(check_.outcome, 1);

    juce::ValueTree state(TAG_PLUGIN_ROOT);
    state.appendChild(voice_.createCopy(), nullptr);
    juce::ValueTree song(TAG_SONG);
    juce::ValueTree notes(TAG_SCORE);
    int clock = 3840;
    for (const char* lyric : {"sing", "a", "song"}) {
      notes.appendChild(NoteTrack::CreateNote(clock, 960, lyric, 64, 0, 0, false, false, false, false), nullptr);
      clock += 960;
    }
    song.appendChild(notes, nullptr);
    state.appendChild(song, nullptr);
    check_.outcome = -1;
    bool replaced = true;
    node->ImportStateInformation(state, true, true, replaced);
    EXPECT_FALSE(replaced);
    dwtest::DispatchMessagesUntil([this] { return check_.outcome >= 0; });
    ASSERT_EQ(check_.outcome, 1);
    dwtest::DispatchPendingMessages();
  }

  // A new project's track singing the three notes with voice_: a key on channel 2 is heard while stopped.
  void ExpectPreviewSings() {
    NewProjectSingingThreeNotes();
    if (HasFatalFailure()) return;
    // The key goes down on the message thread, which prepares its phrase at its next message.
    controller_->GetSingerProcessor(0)->GetKeyboardState().noteOn(2, 64, 7.0f / 127.0f);
    dwtest::DispatchPendingMessages();
    juce::AudioBuffer<float> buffer(2, BLOCK);
    int blocks = 0;
    bool heard = false;
    // The engine prepares the phrase in the background while the blocks take what is ready: blocks come much
    // faster here than from a device, so the bound is generous; the loop ends at the first sung block.
    for (; blocks < 100000 && !heard; ++blocks) {
      buffer.clear();
      controller_->ProcessBlock(juce::AudioSourceChannelInfo(&buffer, 0, BLOCK));
      heard = buffer.getMagnitude(1, 0, BLOCK) > 0.001f;
    }
    EXPECT_TRUE(heard) << blocks << " blocks";
  }

  dwtest::TempDir temp_;
  std::unique_ptr<SentryWrapper> reporter_;
  std::shared_ptr<dwtest::CrashReportCallLog> crumbs_;
  VoiceCatalogue catalogue_{{DEFAULT_SONG_VOICE_DIR().getFullPathName(), "", "", ""}};
  juce::ApplicationCommandManager commands_;
  juce::ValueTree voice_;
  dwtest::CheckOutcome check_;
  DWSingerWrapper* singer_ = nullptr;
  std::unique_ptr<AudioController> controller_;
};

// The RMS amplitude sox reports over `length` seconds from `start`.
double SoxRms(const juce::File& file, double start, double length) {
  const std::string out = dwtest::CommandOutput("sox '" + file.getFullPathName().toStdString() + "' -n trim " +
                                                std::to_string(start) + " " + std::to_string(length) + " stat 2>&1");
  const size_t at = out.find("RMS     amplitude:");
  return at == std::string::npos ? -1.0 : std::stod(out.substr(at + 18));
}

TEST_F(ControllerEndToEnd, OfflineRenderOfANewProjectSingsItsNotes) {
  NewProjectSingingThreeNotes();
  if (HasFatalFailure()) return;

  // As the export does it: its own play head, non-realtime, the singer track alone.
  const double seconds = 4.0;
  const auto total = static_cast<std::int64_t>(seconds * RATE);
  HostAudioPlayHead head;
  head.SetSampleRate(RATE);
  juce::AudioProcessorGraph& graph = controller_->GetGraph();
  graph.setNonRealtime(true);
  controller_->SetPlayHead(head);
  controller_->ConnectAudioNodes(0, true);
  {
    const std::lock_guard<PluginStatus::Mutex> lock(head.mutex_);
    head.position_ = 0;
    head.playing_ = true;
  }
  const juce::File wav = juce::File(temp_.Path().string()).getChildFile("export.wav");
  {
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(new juce::FileOutputStream(wav), RATE, 2, 16, {}, 0));
    ASSERT_NE(writer, nullptr);
    juce::AudioBuffer<float> buffer(2, controller_->GetBlockSize());
    juce::MidiBuffer midi;
    for (std::int64_t done = 0; done < total;) {
      buffer.clear();
      graph.processBlock(buffer, midi);
      const int keep = static_cast<int>(std::min<std::int64_t>(buffer.getNumSamples(), total - done));
      ASSERT_TRUE(writer->writeFromAudioSampleBuffer(buffer, 0, keep));
      done += keep;
      const std::lock_guard<PluginStatus::Mutex> lock(head.mutex_);
      head.position_ += buffer.getNumSamples();
    }
  }
  for (int i = 0; i < controller_->GetNumTracks(); ++i) controller_->ConnectAudioNodes(i, false);
  controller_->SetPlayHead(controller_->GetPlayHead());
  graph.setNonRealtime(false);

  const std::string path = "'" + wav.getFullPathName().toStdString() + "'";
  EXPECT_EQ(dwtest::CommandOutput("soxi -c " + path), "2\n");
  EXPECT_EQ(dwtest::CommandOutput("soxi -r " + path), "48000\n");
  EXPECT_EQ(dwtest::CommandOutput("soxi -s " + path), std::to_string(total) + "\n");
  const double sung = SoxRms(wav, 2.1, 1.3);
  EXPECT_GT(sung, 0.003);
  EXPECT_LT(SoxRms(wav, 0.1, 1.4), sung / 10);
}

// A seek prepares the engine's frames at the new position off the audio thread: once the track says they are
// ready, the first device blocks there sing.
TEST_F(ControllerEndToEnd, TheFirstBlocksAfterASeekIntoTheSongSing) {
  NewProjectSingingThreeNotes();
  if (HasFatalFailure()) return;
  controller_->SetPlayPosition(2.6);
  dwtest::DispatchMessagesUntil([this] { return singer_->IsPlayPositionPrefetched(); });
  ASSERT_TRUE(singer_->IsPlayPositionPrefetched());
  controller_->TransportPlay(true, juce::dontSendNotification);
  juce::AudioBuffer<float> buffer(2, BLOCK);
  for (int block = 0; block < 4; ++block) {
    buffer.clear();
    controller_->ProcessBlock(juce::AudioSourceChannelInfo(&buffer, 0, BLOCK));
    EXPECT_GT(buffer.getMagnitude(0, 0, BLOCK), 0.001f) << "block " << block;
  }
}

// The preview of a track singing either demo voice, the neural one a new track takes and the HMM one.
TEST_F(ControllerEndToEnd, PreviewNoteOnChannelTwoSingsWhileStopped) {
  const auto hmm = std::find_if(catalogue_.speakers.begin(), catalogue_.speakers.end(),
                                [](const SpeakerInformation_V2& speaker) { return speaker.name == "SLT singing (HMM)"; });
  ASSERT_NE(hmm, catalogue_.speakers.end());
  ASSERT_FALSE(hmm->voices.empty());
  const juce::ValueTree voices[] = {voice_, hmm->voices[0].ConvertToValueTree(hmm->name, hmm->language)};
  for (const juce::ValueTree& voice : voices) {
    SCOPED_TRACE(voice[ATTRIBUTE_CHARACTER_NAME].toString());
    if (singer_ != nullptr) singer_->voice_listeners_.remove(&check_);
    singer_ = nullptr;
    controller_.reset();
    dwtest::DispatchPendingMessages();
    controller_ = std::make_unique<AudioController>(commands_, reporter_, catalogue_, nullptr);
    check_.outcome = -1;
    voice_ = voice;
    ExpectPreviewSings();
  }
}

// The engine's singer of a track, which the wrapper keeps to itself.
struct SingerOfTrack : DWSingerWrapper {
  static dwsinger2::DWSinger& Of(DWSingerWrapper& wrapper) { return wrapper.*(&SingerOfTrack::singer_); }
};

// A note edit while the device plays, whose preparation in the engine stops for more than 100 ms of device blocks,
// loses no block, with either demo voice: the device blocks, at the device's pace, sing the render from before the
// edit in full meanwhile, and the edit then succeeds.
TEST_F(ControllerEndToEnd, ANoteEditStoppedInItsPreparationLosesNoDeviceBlock) {
  // 12 blocks of 512 samples: 128 ms.
  constexpr int STALLED_BLOCKS = 12;
  const auto hmm = std::find_if(catalogue_.speakers.begin(), catalogue_.speakers.end(),
                                [](const SpeakerInformation_V2& speaker) { return speaker.name == "SLT singing (HMM)"; });
  ASSERT_NE(hmm, catalogue_.speakers.end());
  ASSERT_FALSE(hmm->voices.empty());
  const juce::ValueTree voices[] = {voice_, hmm->voices[0].ConvertToValueTree(hmm->name, hmm->language)};
  for (const juce::ValueTree& voice : voices) {
    SCOPED_TRACE(voice[ATTRIBUTE_CHARACTER_NAME].toString());
    if (singer_ != nullptr) singer_->voice_listeners_.remove(&check_);
    singer_ = nullptr;
    controller_.reset();
    dwtest::DispatchPendingMessages();
    controller_ = std::make_unique<AudioController>(commands_, reporter_, catalogue_, nullptr);
    check_.outcome = -1;
    voice_ = voice;
    NewProjectSingingThreeNotes();
    if (HasFatalFailure()) return;
    controller_->SetPlayPosition(2.1);
    dwtest::DispatchMessagesUntil([this] { return singer_->IsPlayPositionPrefetched(); });
    ASSERT_TRUE(singer_->IsPlayPositionPrefetched());
    controller_->TransportPlay(true, juce::dontSendNotification);
    // One device block on the device's thread, when its time comes: whether it sang.
    juce::AudioBuffer<float> buffer(2, BLOCK);
    const auto period = std::chrono::microseconds(static_cast<long long>(1e6 * BLOCK / RATE));
    auto due = std::chrono::steady_clock::now();
    const auto play = [&] {
      std::this_thread::sleep_until(due += period);
      bool sung = false;
      std::thread device([&] {
        buffer.clear();
        controller_->ProcessBlock(juce::AudioSourceChannelInfo(&buffer, 0, BLOCK));
        sung = buffer.getMagnitude(0, 0, BLOCK) > 0.0f;
      });
      device.join();
      return sung;
    };
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(play()) << "block " << i << " before the edit";

    dwsinger2::ExclusiveSynthesizer& session = dwsinger2::DWSingerInternals::Session(SingerOfTrack::Of(*singer_));
    int stalled = 0;
    int lost = 0;
    session.SetPreparingHook([&] {
      if (stalled > 0) return;
      for (; stalled < STALLED_BLOCKS; ++stalled) {
        if (!play()) ++lost;
      }
    });
    juce::ValueTree note = singer_->GetScore().note_track_.CreateCopyOfEvent(1);
    note.setProperty(ATTRIBUTE_PITCH_STEP, 7, nullptr);
    singer_->ChangeNotes({1}, {note});
    session.SetPreparingHook({});
    EXPECT_EQ(stalled, STALLED_BLOCKS);
    EXPECT_EQ(lost, 0) << "of " << STALLED_BLOCKS << " blocks while the edit was stopped";
    controller_->TransportPlay(false, juce::dontSendNotification);
  }
}

// The song as a host pulls it from the track in blocks from its start, not in real time, until a block comes back
// empty; empty after a failed block.
std::vector<double> PullWholeSong(DWSingerWrapper& singer) {
  singer.ClearSynthesizedBuffer(0);
  std::vector<double> song;
  for (int position = 0;; position += BLOCK) {
    std::vector<double> block;
    if (!singer.Synthesize(position, BLOCK, RATE, false, block)) return {};
    if (block.empty()) return song;
    song.insert(song.end(), block.begin(), block.end());
  }
}

double LargestDifference(const std::vector<double>& a, const std::vector<double>& b) {
  double largest = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
  return largest;
}

// Each edit the editors make, its undo and its redo reach the engine as one update, with the track's refresh after
// it; the song then sings as it does when the song, its timing and every curve are handed over again call by call.
TEST_F(ControllerEndToEnd, EachEditReachesTheEngineAsOneUpdateAndSingsAsTheWholeSongSentAgain) {
  const auto hmm = std::find_if(catalogue_.speakers.begin(), catalogue_.speakers.end(),
                                [](const SpeakerInformation_V2& speaker) { return speaker.name == "SLT singing (HMM)"; });
  ASSERT_NE(hmm, catalogue_.speakers.end());
  ASSERT_FALSE(hmm->voices.empty());
  voice_ = hmm->voices[0].ConvertToValueTree(hmm->name, hmm->language);
  NewProjectSingingThreeNotes();
  if (HasFatalFailure()) return;
  DWSingerWrapper& singer = *singer_;
  const auto changedNote = [&singer](int index, const juce::Identifier& attribute, const juce::var& value) {
    juce::ValueTree note = singer.GetScore().note_track_.CreateCopyOfEvent(index);
    note.setProperty(attribute, value, nullptr);
    singer.ChangeNotes({index}, {note});
  };
  struct Edit {
    const char* name;
    std::function<void()> make;
  };
  const Edit edits[] = {
      {"pitch drag", [&] { changedNote(1, ATTRIBUTE_PITCH_STEP, 7); }},
      {"note move", [&] { changedNote(2, ATTRIBUTE_CLOCK, 5760 + 480); }},
      {"lyric change",
       [&] {
         const juce::String lyric = singer.GetScore().note_track_.CreateCopyOfEvent(0)[ATTRIBUTE_LYRIC].toString();
         changedNote(0, ATTRIBUTE_LYRIC, SingerUtilities::ReplaceLyric(lyric, "ring"));
       }},
      {"curve stroke",
       [&] { ASSERT_TRUE(singer.ChangeFrameParameterInCoarseTicks(8, std::vector<double>(60, std::log(300.0)), 420)); }},
      {"undo", [&] { ASSERT_TRUE(singer.Undo()); }},
      {"redo", [&] { ASSERT_TRUE(singer.Redo()); }},
  };
  // The whole song handed over again call by call, as a change does it: the engine sings it from a fresh state,
  // whose noise then runs on as the song is sung.
  const auto sendWholeSong = [&singer] {
    std::vector<double> timing;
    singer.GetElapsedTimeParameter(timing, false);
    ASSERT_TRUE(singer.SetScoreToDWSinger());
    ASSERT_TRUE(singer.SetElapsedTimeParameterToDWSinger(timing));
    ASSERT_TRUE(singer.SetFrameParametersToDWSinger());
  };
  sendWholeSong();
  std::vector<double> before = PullWholeSong(singer);
  ASSERT_FALSE(before.empty());
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    sendWholeSong();
    const std::uint64_t updates = singer.GetEngineUpdateCount();
    edit.make();
    dwtest::DispatchPendingMessages();
    EXPECT_EQ(singer.GetEngineUpdateCount() - updates, 1u);
    const std::vector<double> edited = PullWholeSong(singer);
    ASSERT_FALSE(edited.empty());
    EXPECT_TRUE(edited.size() != before.size() || LargestDifference(edited, before) > 100.0) << "the edit is heard";
    sendWholeSong();
    const std::vector<double> sentAgain = PullWholeSong(singer);
    ASSERT_EQ(edited.size(), sentAgain.size());
    EXPECT_EQ(LargestDifference(edited, sentAgain), 0.0);
    before = sentAgain;
  }
}

}  // namespace
