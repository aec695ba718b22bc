#pragma once

// A wrapper over the fake engine with its members in reach, a recording crash reporter and a clean freeze
// folder.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/document/common_utilities.h"
#include "app/services/config.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "engine/synthesis/api/dw_analyzed_score.h"
#include "tests/support/dw_fake_engine.h"
#include "tests/support/dw_gate.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_recording_crash_report_backend.h"
#include "tests/support/dw_temp_dir.h"
#include "tests/support/dw_track_change_recorder.h"
#include "tests/support/dw_frozen_feed.h"

namespace dwtest {

// An entry without a user value, short for tables of curves.
inline constexpr double X = DW_DONT_OVERWRITE;

// Loads a voice and an analyser in the fake engine, with a voice record, into a wrapper whose members are in reach.
template <typename Wrapper>
void LoadFakeVoice(Wrapper& wrapper) {
  const juce::TemporaryFile file(".voice");
  file.getFile().replaceWithText("voice");
  ASSERT_EQ(wrapper.neural_voice_.Load(file.getFile().getFullPathName().toStdString(), {}), 0u);
  ASSERT_EQ(wrapper.singer_.Initialize(wrapper.neural_voice_, false), 0u);
  ASSERT_EQ(wrapper.analyzer_.Load("en_US", "", ""), 0u);
  wrapper.is_analyzer_valid_ = true;
  wrapper.voice_information_ = juce::ValueTree(TAG_VOICE_INFORMATION);
}

// Loads a fake voice and sings the wrapper's score once, so that the engine has timing.
template <typename Wrapper>
void SingFakeScore(Wrapper& wrapper) {
  LoadFakeVoice(wrapper);
  dwsinger2::DWScore engineScore;
  ASSERT_TRUE(wrapper.GetScore().CopyToDWScore(engineScore, juce::ValueTree(), false, false));
  dwsinger2::DWAnalyzedScore analysed;
  ASSERT_EQ(wrapper.analyzer_.Analyze(engineScore, analysed), 0u);
  analysed.GetPhonemeSequence(wrapper.phoneme_sequence_, false);
  ASSERT_EQ(wrapper.singer_.SetScore(analysed), 0u);
}

// A 32-bit float WAV of `samples` at `rate` in the freeze folder, read ahead as the wrapper's frozen file.
template <typename Wrapper>
void FreezeOnFile(Wrapper& wrapper, const std::vector<float>& samples, double rate = 48000.0) {
  const juce::File file = DEFAULT_FREEZE_FILE_DIR().getChildFile("frozen.wav");
  {
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), rate, 1, 32, {}, 0));
    ASSERT_NE(writer, nullptr);
    const float* channels[] = {samples.data()};
    ASSERT_TRUE(writer->writeFromFloatArrays(channels, 1, static_cast<int>(samples.size())));
  }
  wrapper.freeze_reader_ = dwtest::OpenFrozenFeed(file);
  ASSERT_NE(wrapper.freeze_reader_, nullptr);
  wrapper.freeze_file_path_ = file.getFullPathName();
  wrapper.freeze_state_ = 2;
}

class TestWrapper : public DWSingerWrapper {
 public:
  explicit TestWrapper(std::unique_ptr<SentryWrapper>& reporter)
      : DWSingerWrapper(nullptr, nullptr, nullptr, nullptr, reporter, TAG_SINGER_CONFIG) {}
  TestWrapper(std::unique_ptr<SentryWrapper>& reporter, TrackVariant variant)
      : DWSingerWrapper(nullptr, nullptr, nullptr, nullptr, reporter, TAG_SINGER_CONFIG, variant) {}
  using DWSingerWrapper::excitation_analysis_;
  using DWSingerWrapper::excitation_analysis_buffer_;
  using DWSingerWrapper::excitation_cepstrum_;

  using DWSingerWrapper::analyzer_;
  using DWSingerWrapper::default_elapsed_time_;
  using DWSingerWrapper::elapsed_time_;
  using DWSingerWrapper::end_time_;
  using DWSingerWrapper::frame_parameter_changes_;
  using DWSingerWrapper::freeze_file_hash_;
  using DWSingerWrapper::freeze_file_path_;
  using DWSingerWrapper::freeze_reader_;
  using DWSingerWrapper::freeze_state_;
  using DWSingerWrapper::global_parameters_;
  using DWSingerWrapper::is_analyzer_valid_;
  using DWSingerWrapper::is_end_time_valid_;
  using DWSingerWrapper::is_rendering_to_file_;
  using DWSingerWrapper::LoadVoice;
  using DWSingerWrapper::neural_voice_;
  using DWSingerWrapper::own_undo_manager_;
  using DWSingerWrapper::pending_parameter_changes_;
  using DWSingerWrapper::phoneme_sequence_;
  using DWSingerWrapper::play_position_;
  using DWSingerWrapper::singer_;
  using DWSingerWrapper::StartVoiceHashCheck;
  using DWSingerWrapper::state_at_freeze_;
  using DWSingerWrapper::synthesized_sample_count_;
  using DWSingerWrapper::undo_manager_;
  using DWSingerWrapper::vocoder_log_f0_shift_;
  using DWSingerWrapper::MapFreezeFile;
  using DWSingerWrapper::voice_hash_check_thread_;
  using DWSingerWrapper::voice_information_;
  using DWSingerWrapper::voice_language_id_;

  void LoadVoice() { LoadFakeVoice(*this); }

  // Loads a voice and an analyser in the fake engine and sings the score once, so that the engine has timing.
  void SingScore() { SingFakeScore(*this); }
};

// A middle C of `length` ticks at `clock`.
inline juce::ValueTree Note(int clock, int length, const std::string& lyric) {
  return NoteTrack::CreateNote(clock, length, lyric, 60, 0, 0, false, false, false, false);
}

// The fake engine refuses the next call named `op` with status 5.
inline void RefuseNextCall(const std::string& op) {
  FakeEngine::Get().SetStatus(op, static_cast<int>(FakeEngine::Get().Calls(op).size()) + 1, 5);
}

// Installs a voice (and a model library when `library` is not empty) in the voice folder and returns its record
// with hashes.
inline juce::ValueTree InstallVoice(const juce::String& fileName, const juce::String& version,
                                    const juce::String& library = {}) {
  const juce::File folder =
      DEFAULT_SONG_VOICE_DIR().getChildFile(CommonUtilities::GetFilenameWithoutExtension(fileName)).getChildFile(version);
  folder.createDirectory();
  folder.getChildFile(fileName).replaceWithText("voice of " + fileName);
  juce::ValueTree voice(TAG_VOICE_INFORMATION);
  voice.setProperty(ATTRIBUTE_VOICE_FILE_NAME, fileName, nullptr);
  voice.setProperty(ATTRIBUTE_VOICE_VERSION, version, nullptr);
  voice.setProperty(ATTRIBUTE_LANGUAGE, "en_US", nullptr);
  voice.setProperty(ATTRIBUTE_VOICE_HASH, VoiceFileDigest(folder.getChildFile(fileName)), nullptr);
  if (library.isNotEmpty()) {
    folder.getChildFile(library).replaceWithText("library");
    voice.setProperty(ATTRIBUTE_VOICE_LIB_FILE_NAME, library, nullptr);
    voice.setProperty(ATTRIBUTE_VOICE_LIB_HASH, VoiceFileDigest(folder.getChildFile(library)), nullptr);
  }
  return voice;
}

// Starts a render of `wrapper` (a freeze, else a 16-bit render into `target`) and returns once the engine's worker
// has begun it and the wrapper's track has heard of the begin; the render runs on.
inline void StartRenderAndWaitForItsBegin(DWSingerWrapper& wrapper, bool freeze, const juce::File& target) {
  auto begun = std::make_shared<Gate>();
  TrackChangeRecorder recorder(wrapper);
  recorder.on = [begun](const std::string& notice) {
    // The recorder may go as soon as the gate opens.
    const std::shared_ptr<Gate> gate = begun;
    if (notice == "freeze begin") gate->Open();
  };
  if (freeze) {
    wrapper.StartFreezing();
  } else {
    ASSERT_TRUE(wrapper.StartRenderingToFile(target, 0));
  }
  begun->Wait();
}

// The lyrics of the notes the engine analysed last.
inline std::vector<std::string> AnalysedLyrics() {
  std::vector<std::string> lyrics;
  for (const FakeAnalysedNote& note : FakeEngine::Get().AnalysedNotes()) lyrics.push_back(note.lyric);
  return lyrics;
}

// The first of the engine's "Stop" and "Finalize" calls from its `from`th call on; empty when there is none.
inline std::string FirstStopOrFinalizeSince(size_t from) {
  const std::vector<FakeEngineCall> calls = FakeEngine::Get().Calls();
  for (size_t i = from; i < calls.size(); ++i) {
    if (calls[i].op == "Stop" || calls[i].op == "Finalize") return calls[i].op;
  }
  return {};
}

class WrapperTest : public testing::Test {
 protected:
  void SetUp() override {
    FakeEngine::Get().Reset();
    DEFAULT_FREEZE_FILE_DIR().deleteRecursively();
    DEFAULT_FREEZE_FILE_DIR().createDirectory();
    SentryWrapperOptions options;
    options.temporary_root = juce::File(temp_.Path().string());
    RecordedSentryWrapper made = MakeStartedSentryWrapper(std::move(options));
    reporter_ = std::move(made.client);
    crumbs_ = made.calls;
  }
  void TearDown() override {
    DispatchPendingMessages();
    DEFAULT_FREEZE_FILE_DIR().deleteRecursively();
  }

  // The breadcrumbs so far as (level, text).
  std::vector<std::pair<std::string, std::string>> Breadcrumbs() const {
    std::vector<std::pair<std::string, std::string>> crumbs;
    for (const CrashReportCall& call : crumbs_->Calls("breadcrumb")) crumbs.emplace_back(call.values[0], call.values[1]);
    return crumbs;
  }

  // The problem breadcrumbs after the first `from` breadcrumbs.
  std::vector<std::pair<std::string, std::string>> ProblemsSince(size_t from) const {
    std::vector<std::pair<std::string, std::string>> problems;
    const auto all = Breadcrumbs();
    for (size_t i = from; i < all.size(); ++i) {
      if (all[i].first == "Problem") problems.push_back(all[i]);
    }
    return problems;
  }

  TempDir temp_;
  std::unique_ptr<SentryWrapper> reporter_;
  std::shared_ptr<CrashReportCallLog> crumbs_;
};

}  // namespace dwtest
