// The audio controller over the real engine with the singing voice and English data that the build puts under
// data/: a new project sings three notes through the graph, rendered offline as the WAV export does it, and the
// export job's mixdown of two singer tracks is the sum of the tracks' own exports.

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
#include "standalone/shell/export_wav_process.h"
#include "tests/app/wrapper/end_to_end_data.h"
#include "tests/support/dw_command_output.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_recording_crash_report_backend.h"
#include "tests/support/dw_sound_difference.h"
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

  // A note on "la": its clock, its length in clocks and its note number.
  struct Note {
    int clock;
    int duration;
    unsigned long pitch;
  };
  // Singer track `index`, its node prepared, sings `notes` with `voice` once the voice is checked.
  void SingOnTrack(int index, const juce::ValueTree& voice, const std::vector<Note>& notes) {
    SingerProcessor* node = controller_->GetSingerProcessor(index);
    ASSERT_NE(node, nullptr);
    DWSingerWrapper& singer = *node->GetSinger();
    dwtest::CheckOutcome check;
    singer.voice_listeners_.add(&check);
    const auto checked = [&] {
      dwtest::DispatchMessagesUntil([&check] { return check.outcome >= 0; });
      return check.outcome;
    };
    juce::ValueTree state(TAG_PLUGIN_ROOT);
    state.appendChild(voice.createCopy(), nullptr);
    juce::ValueTree song(TAG_SONG);
    juce::ValueTree score(TAG_SCORE);
    for (const Note& note : notes) {
      score.appendChild(NoteTrack::CreateNote(note.clock, note.duration, "la", note.pitch, 0, 0, false, false, false,
                                              false),
                        nullptr);
    }
    song.appendChild(score, nullptr);
    state.appendChild(song, nullptr);
    bool replaced = true;
    node->ImportStateInformation(state, true, true, replaced);
    EXPECT_FALSE(replaced);
    const int outcome = checked();
    singer.voice_listeners_.remove(&check);
    ASSERT_EQ(outcome, 1);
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

// The HMM demo voice as the catalogue lists it; invalid without it.
juce::ValueTree HmmVoice(const VoiceCatalogue& catalogue) {
  const auto hmm = std::find_if(catalogue.speakers.begin(), catalogue.speakers.end(),
                                [](const SpeakerInformation_V2& speaker) { return speaker.name == "SLT singing (HMM)"; });
  if (hmm == catalogue.speakers.end() || hmm->voices.empty()) return {};
  return hmm->voices[0].ConvertToValueTree(hmm->name, hmm->language);
}

// A 32-bit float WAV read back.
juce::AudioBuffer<float> ReadFloatWav(const juce::File& file) {
  juce::WavAudioFormat wav;
  const std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(new juce::FileInputStream(file), true));
  if (reader == nullptr) return {};
  juce::AudioBuffer<float> read(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples));
  if (!reader->read(&read, 0, read.getNumSamples(), 0, true, true)) return {};
  return read;
}

// The largest step between neighbouring samples in each 20 ms window of `x` against the same window of
// `reference`, as a ratio beyond the reference's (a seam steps where the reference runs smooth); the worst window.
double WorstStepBeyond(const std::vector<float>& x, const std::vector<float>& reference) {
  const auto window = static_cast<std::size_t>(0.020 * RATE);
  double worst = 0.0;
  for (std::size_t begin = 1; begin + window <= std::min(x.size(), reference.size()); begin += window / 2) {
    double step = 0.0;
    double there = 0.0;
    for (std::size_t n = begin; n < begin + window; ++n) {
      step = std::max(step, static_cast<double>(std::abs(x[n] - x[n - 1])));
      there = std::max(there, static_cast<double>(std::abs(reference[n] - reference[n - 1])));
    }
    worst = std::max(worst, step / (there + 10.0 / 32768.0));
  }
  return worst;
}

// The File menu's mixdown of a new project (a singer track and an empty audio track) with a second singer track:
// the first singing three phrases with the neural demo voice, the other two phrases with the HMM one across the
// first's rests. The export job renders the graph's blocks offline, each singer track's served from its render
// ahead, and the file holds on both channels the sum of the two tracks' own exports, with no silent run where
// either sings and no seam where a render ahead is cut.
TEST_F(ControllerEndToEnd, TheMixdownOfTwoSingerTracksIsTheSumOfTheirExports) {
  const juce::ValueTree hmm = HmmVoice(catalogue_);
  ASSERT_TRUE(hmm.isValid());
  NewProjectSingingThreeNotes();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::SINGER, true, -1, {}));
  ASSERT_EQ(controller_->GetNumTracks(), 3);
  const int singers[] = {0, 2};
  // The new node loads the catalogue's voice as it is prepared on the message thread.
  dwtest::DispatchPendingMessages();
  // At 120 beats a minute after a measure of rest: three phrases of three measures, five seconds sung from 2, 8
  // and 14 s; and two of two measures, from 6 and 12 s.
  constexpr int QUARTER = 960;
  std::vector<Note> phrased;
  std::vector<Note> across;
  for (int phrase = 0; phrase < 3; ++phrase) {
    int clock = 4 * QUARTER + phrase * 12 * QUARTER;
    const int quarters[] = {2, 1, 1, 2, 2, 2};
    const unsigned long pitches[] = {60, 64, 67, 69, 65, 62};
    for (int i = 0; i < 6; ++i) {
      phrased.push_back({clock, quarters[i] * QUARTER, pitches[i] + static_cast<unsigned long>(phrase)});
      clock += quarters[i] * QUARTER;
    }
  }
  for (int phrase = 0; phrase < 2; ++phrase) {
    for (int i = 0; i < 4; ++i) {
      const auto pitch = 55UL + 2UL * static_cast<unsigned long>(i);
      across.push_back({(12 + 12 * phrase + 2 * i) * QUARTER, 2 * QUARTER, pitch});
    }
  }
  SingOnTrack(0, voice_, phrased);
  if (HasFatalFailure()) return;
  SingOnTrack(2, hmm, across);
  if (HasFatalFailure()) return;

  // Each track's own export, and their sum.
  const juce::File folder(temp_.Path().string());
  std::vector<float> sum;
  for (int track : singers) {
    SCOPED_TRACE(track);
    DWSingerWrapper& singer = *controller_->GetSingerProcessor(track)->GetSinger();
    const juce::File file = folder.getChildFile("track" + juce::String(track) + ".wav");
    ASSERT_TRUE(singer.StartRenderingToFile(file, 2));
    dwtest::DispatchMessagesUntil([&singer] { return !singer.IsRenderingToFile(); });
    const juce::AudioBuffer<float> exported = ReadFloatWav(file);
    ASSERT_GT(exported.getNumSamples(), static_cast<int>(RATE));
    sum.resize(std::max(sum.size(), static_cast<std::size_t>(exported.getNumSamples())), 0.0f);
    for (int i = 0; i < exported.getNumSamples(); ++i) sum[static_cast<std::size_t>(i)] += exported.getSample(0, i);
  }

  // As the mixdown command does it: the graph offline, a play head of the job's own playing, the project's whole
  // length at its rate into one 32-bit float file of every track.
  juce::AudioProcessorGraph& graph = controller_->GetGraph();
  {
    const std::lock_guard<PluginStatus::Mutex> lock(controller_->GetGraphMutex());
    graph.setNonRealtime(true);
  }
  HostAudioPlayHead head;
  head.SetSampleRate(RATE);
  {
    const std::lock_guard<PluginStatus::Mutex> lock(head.mutex_);
    head.playing_ = true;
  }
  controller_->SetPlayHead(head);
  ExportWAVSettings settings;
  settings.bits_per_sample = 32;
  for (int track = 0; track < controller_->GetNumTracks(); ++track) {
    settings.end_seconds = std::max(settings.end_seconds, controller_->GetTrackTime(track));
  }
  settings.sample_rate = RATE;
  const juce::File mixdown = folder.getChildFile("mixdown.wav");
  settings.output_files = {{mixdown, -1}};
  const juce::String failure =
      ExportWAVRenderer(controller_, head, settings).Render([] { return false; }, [](double) {});
  for (int track : singers) {
    EXPECT_TRUE(controller_->GetSingerProcessor(track)->GetSinger()->GetBlockRenderer().OfflineBounceRuns())
        << "track " << track << " was not rendered ahead";
  }
  controller_->SetPlayHead(controller_->GetPlayHead());
  {
    const std::lock_guard<PluginStatus::Mutex> lock(controller_->GetGraphMutex());
    graph.setNonRealtime(false);
  }
  ASSERT_TRUE(failure.isEmpty()) << failure;

  const juce::AudioBuffer<float> mix = ReadFloatWav(mixdown);
  ASSERT_EQ(mix.getNumChannels(), 2);
  ASSERT_GE(static_cast<std::size_t>(mix.getNumSamples()), sum.size());
  std::vector<float> left(mix.getReadPointer(0), mix.getReadPointer(0) + mix.getNumSamples());
  for (int i = 0; i < mix.getNumSamples(); ++i) {
    ASSERT_EQ(mix.getSample(1, i), left[static_cast<std::size_t>(i)]) << i;
  }
  // Past the songs' end the mix is silent.
  for (std::size_t i = sum.size(); i < left.size(); ++i) ASSERT_EQ(left[i], 0.0f) << i;
  left.resize(sum.size());

  // No run of exact zeros longer than 5 ms where the songs sing.
  const auto run = static_cast<std::size_t>(0.005 * RATE);
  for (std::size_t i = 0; i < left.size();) {
    std::size_t end = i;
    while (end < left.size() && left[end] == 0.0f) ++end;
    if (end - i >= run) {
      float sung = 0.0f;
      for (std::size_t n = i; n < end; ++n) sung = std::max(sung, std::abs(sum[n]));
      EXPECT_LT(sung, 0.001f) << "silent from " << static_cast<double>(i) / RATE << " s to "
                              << static_cast<double>(end) / RATE << " s";
    }
    i = std::max(end, i + 1);
  }
  EXPECT_LE(WorstStepBeyond(left, sum), 1.5);
  const auto scaled = [](const std::vector<float>& x) {
    std::vector<double> y;
    for (float sample : x) y.push_back(32768.0 * sample);
    return y;
  };
  const dwtest::SoundDifference difference = dwtest::CompareSound(dwtest::AnalyseSound(scaled(left), 48000),
                                                                  dwtest::AnalyseSound(scaled(sum), 48000));
  EXPECT_LE(difference.mean_distortion_db, 0.6);
  EXPECT_LE(difference.voicing_flips, 0.01);
  EXPECT_GT(difference.voiced, 0.15);
}

}  // namespace
