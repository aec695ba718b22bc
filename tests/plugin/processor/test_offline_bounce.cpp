// The instrument bounced offline by its host, singing the demo voices of the build's data: the host's blocks are
// served from a render ahead cut at the song's rests, which sounds as the track's export does and has no seam,
// starts over where the host jumps, where the user edits the song and at another rate, and gives way to real-time
// play when the host plays in real time again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

#include "app/document/note_track.h"
#include "app/document/singer_tags.h"
#include "app/services/config.h"
#include "app/services/voice_catalogue.h"
#include "app/wrapper/singer.h"
#include "engine/foundation/dw_worker_pool.h"
#include "plugin/processor/singer_plugin_processor.h"
#include "tests/app/wrapper/end_to_end_data.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_scripted_play_head.h"
#include "tests/support/dw_sound_difference.h"
#include "tests/support/dw_temp_dir.h"

namespace {

constexpr double RATE = 48000.0;
constexpr int BLOCK = 512;
constexpr int QUARTER = 960;  // clocks
// The export's type: 32-bit float WAV.
constexpr size_t WAV_FLOAT = 2;

std::int64_t At(double seconds) { return static_cast<std::int64_t>(seconds * RATE + 0.5); }

// A state holding `voice` and, at 120 beats a minute after a measure of rest, three phrases of three measures:
// five seconds sung on "la" and a second of rest after each (from 2, 8 and 14 s).
juce::MemoryBlock PhrasedSongState(const juce::ValueTree& voice) {
  std::unique_ptr<SentryWrapper> noReporter;
  DWSingerWrapper track(nullptr, nullptr, nullptr, nullptr, noReporter, TAG_SINGER_CONFIG, TrackVariant::PLUGIN);
  const int quarters[] = {2, 1, 1, 2, 2, 2};
  const unsigned long pitches[] = {60, 64, 67, 69, 65, 62};
  for (int phrase = 0; phrase < 3; ++phrase) {
    int clock = 4 * QUARTER + phrase * 12 * QUARTER;
    for (int i = 0; i < 6; ++i) {
      EXPECT_TRUE(track.GetScore().note_track_.AddEvent(
          NoteTrack::CreateNote(clock, quarters[i] * QUARTER, "la", pitches[i] + phrase, 0, 0, false, false, false,
                                false),
          nullptr));
      clock += quarters[i] * QUARTER;
    }
  }
  juce::ValueTree state(TAG_PLUGIN_ROOT);
  track.AddStateInformation(state, false);
  state.appendChild(voice.createCopy(), nullptr);
  juce::MemoryBlock bytes;
  juce::MemoryOutputStream stream(bytes, false);
  state.writeToStream(stream);
  stream.flush();
  return bytes;
}

// The demo voices as a restored state names them: the neural one a new track takes, and the HMM one.
juce::ValueTree DemoVoiceNamed(const char* name) {
  VoiceCatalogue catalogue({DEFAULT_SONG_VOICE_DIR().getFullPathName(), "", "", ""});
  catalogue.FillFromSongVoiceDir();
  if (std::string(name) == "neural") return catalogue.ReshapeVoiceInformation(catalogue.GetValidVoiceInformation(1), 1);
  const auto hmm =
      std::find_if(catalogue.speakers.begin(), catalogue.speakers.end(),
                   [](const SpeakerInformation_V2& speaker) { return speaker.name == "SLT singing (HMM)"; });
  if (hmm == catalogue.speakers.end() || hmm->voices.empty()) return {};
  return catalogue.ReshapeVoiceInformation(hmm->voices[0].ConvertToValueTree(hmm->name, hmm->language), 1);
}

// On the 16-bit scale, as the sound analysis takes it.
std::vector<double> Scaled(const std::vector<float>& samples, std::size_t begin, std::size_t end) {
  std::vector<double> scaled;
  for (std::size_t i = begin; i < std::min(end, samples.size()); ++i) scaled.push_back(32768.0 * samples[i]);
  return scaled;
}

// The largest step between neighbouring samples in each 20 ms window of `x` against the same window of
// `reference`, as a ratio beyond the reference's (a seam steps where the reference runs smooth); the worst window.
double WorstStepBeyond(const std::vector<double>& x, const std::vector<double>& reference) {
  const auto window = static_cast<std::size_t>(At(0.020));
  double worst = 0.0;
  for (std::size_t begin = 1; begin + window <= std::min(x.size(), reference.size()); begin += window / 2) {
    double step = 0.0;
    double there = 0.0;
    for (std::size_t n = begin; n < begin + window; ++n) {
      step = std::max(step, std::abs(x[n] - x[n - 1]));
      there = std::max(there, std::abs(reference[n] - reference[n - 1]));
    }
    worst = std::max(worst, step / (there + 10.0));
  }
  return worst;
}

// How far a render may lie from its reference.
struct Tolerance {
  double mean_distortion_db;
  double voicing_flips;
  bool seamless;  // no step either where the reference runs smooth
  // More of the reference's frames than this share voiced by the pitch tracker: the reference sings. 0: not asked.
  double voiced_beyond = 0.15;
};
// The cut render's own tolerance of the whole render.
constexpr Tolerance AS_CUT{0.6, 0.01, true};
// The same over one sung note, of whose frames the pitch tracker may find none voiced.
constexpr Tolerance NOTE_AS_CUT{0.6, 0.01, true, 0.0};
// Two real-time plays of one passage: each swaps to the engine's new render states at its own blocks, and a state
// swapped in inside a phrase sings the rest of it a little apart from one that came through the rest before it
// (measured: 0.62 dB apart under ThreadSanitizer, up to 1.8 dB with four such tests at once on a loaded machine). A
// silent or another song's play lies far beyond.
constexpr Tolerance AS_PLAYED{3.0, 0.03, false};

void ExpectSoundsAs(const std::vector<double>& render, const std::vector<double>& reference,
                    const Tolerance& tolerance = AS_CUT, int rate = 48000) {
  ASSERT_EQ(render.size(), reference.size());
  const dwtest::SoundDifference difference =
      dwtest::CompareSound(dwtest::AnalyseSound(render, rate), dwtest::AnalyseSound(reference, rate));
  EXPECT_LE(difference.mean_distortion_db, tolerance.mean_distortion_db);
  EXPECT_LE(difference.voicing_flips, tolerance.voicing_flips);
  if (tolerance.voiced_beyond > 0.0) {
    EXPECT_GT(difference.voiced, tolerance.voiced_beyond);
  }
  if (tolerance.seamless) {
    EXPECT_LE(WorstStepBeyond(render, reference), 1.5);
  }
}

class OfflineBounceTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    Config::GetInstance().SetSendingReport(false);
    dwtest::LinkDataFolders(juce::File(DW_END_TO_END_VOICE_ROOT), juce::File(DW_END_TO_END_DATA));
    if (HasFatalFailure()) return;
    if (dwsinger2::WorkerPool::DefaultWorkerCount() < 2) {
      GTEST_SKIP() << "a bounce renders ahead on two workers or more";
    }
    const juce::ValueTree voice = DemoVoiceNamed(GetParam());
    ASSERT_TRUE(voice.isValid());
    processor_ = std::make_unique<SingerPluginProcessor>(
        [](const juce::String&, std::unique_ptr<juce::FileLogger>) { return std::unique_ptr<SentryWrapper>(); },
        [this](std::unique_ptr<SentryWrapper>& reporter) {
          auto singer = std::make_unique<Singer>(nullptr, nullptr, nullptr, nullptr, reporter, TAG_SINGER_CONFIG,
                                                 TrackVariant::PLUGIN);
          singer_ = singer.get();
          return singer;
        });
    processor_->setPlayConfigDetails(0, 2, RATE, BLOCK);
    processor_->prepareToPlay(RATE, BLOCK);
    const juce::MemoryBlock state = PhrasedSongState(voice);
    processor_->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    // The voice's file check ends on the message thread.
    dwtest::DispatchMessagesUntil(
        [this] { return singer_->IsVoiceLoaded() && !singer_->IsCheckingVoiceHash(); });
    ASSERT_TRUE(singer_->IsVoiceLoaded());
    processor_->setPlayHead(&head_);
    Export();
  }
  void TearDown() override {
    if (processor_ != nullptr) {
      processor_->setPlayHead(nullptr);
      processor_->releaseResources();
    }
    processor_.reset();
    dwtest::DispatchPendingMessages();
  }

  // The track's export into a 32-bit float WAV, read back into `exported`.
  void Export() { Export(exported_); }
  void Export(std::vector<float>& exported) {
    const juce::File file = juce::File(temp_.Path().string()).getChildFile("export.wav");
    ASSERT_TRUE(singer_->StartRenderingToFile(file, WAV_FLOAT));
    dwtest::DispatchMessagesUntil([this] { return !singer_->IsRenderingToFile(); });
    juce::WavAudioFormat wav;
    const std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(new juce::FileInputStream(file), true));
    ASSERT_NE(reader, nullptr);
    juce::AudioBuffer<float> read(1, static_cast<int>(reader->lengthInSamples));
    ASSERT_TRUE(reader->read(&read, 0, read.getNumSamples(), 0, true, false));
    exported.assign(read.getReadPointer(0), read.getReadPointer(0) + read.getNumSamples());
    ASSERT_GT(static_cast<double>(exported.size()), 19.0 * processor_->getSampleRate());
  }

  // Moves note `index` a semitone up as the editor's drag of it does: one ChangeNotes on the message thread, whose
  // change messages are then delivered.
  void MoveNoteUp(int index) {
    juce::ValueTree note = singer_->GetScore().note_track_.CreateCopyOfEvent(index);
    ASSERT_TRUE(note.isValid());
    const int pitch =
        static_cast<int>(note[ATTRIBUTE_PITCH_STEP]) + 12 * static_cast<int>(note[ATTRIBUTE_PITCH_OCTAVE]) + 1;
    note.setProperty(ATTRIBUTE_PITCH_OCTAVE, pitch / 12, nullptr);
    note.setProperty(ATTRIBUTE_PITCH_STEP, pitch % 12, nullptr);
    singer_->ChangeNotes({index}, {note});
    processor_->DeliverPublishedCommands();
    dwtest::DispatchPendingMessages();
  }

  // The host's blocks from `from` to `to` as it plays offline or in real time (then at its pace), the message
  // thread's poll after each; channel 0 appended to `out`.
  void Play(std::int64_t from, std::int64_t to, std::vector<float>& out) {
    juce::AudioBuffer<float> buffer(2, BLOCK);
    juce::MidiBuffer midi;
    const bool realtime = !processor_->isNonRealtime();
    const double start = juce::Time::getMillisecondCounterHiRes();
    for (std::int64_t position = from; position < to; position += BLOCK) {
      if (realtime) {
        const double due = start + 1000.0 * static_cast<double>(position - from) / processor_->getSampleRate();
        while (juce::Time::getMillisecondCounterHiRes() < due) juce::Thread::sleep(1);
      }
      head_.Set(true, position);
      buffer.clear();
      processor_->processBlock(buffer, midi);
      out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + BLOCK);
      processor_->DeliverPublishedCommands();
      dwtest::DispatchPendingMessages();
    }
  }
  // A stopped block at `position`, as a host sends before it plays from there.
  void StopAt(std::int64_t position) {
    juce::AudioBuffer<float> buffer(2, BLOCK);
    juce::MidiBuffer midi;
    head_.Set(false, position);
    processor_->processBlock(buffer, midi);
    processor_->DeliverPublishedCommands();
    dwtest::DispatchPendingMessages();
  }

  bool BounceRuns() { return singer_->GetBlockRenderer().OfflineBounceRuns(); }

  dwtest::TempDir temp_;
  dwtest::ScriptedPlayHead head_;
  std::unique_ptr<SingerPluginProcessor> processor_;
  Singer* singer_ = nullptr;
  std::vector<float> exported_;
};

TEST_P(OfflineBounceTest, ABounceInHostBlocksSoundsAsTheExport) {
  processor_->setNonRealtime(true);
  StopAt(0);
  std::vector<float> bounced;
  Play(0, static_cast<std::int64_t>(exported_.size()) + 2 * BLOCK, bounced);
  EXPECT_TRUE(BounceRuns()) << "the bounce was not rendered ahead";
  // Past the song's end the blocks are silent.
  for (std::size_t i = exported_.size(); i < bounced.size(); ++i) ASSERT_EQ(bounced[i], 0.0f) << i;
  ExpectSoundsAs(Scaled(bounced, 0, exported_.size()), Scaled(exported_, 0, exported_.size()));
}

// The export sings each phrase as a chain that came through the rest before it: after a jump the bounce sings on
// as the export does, also in the middle of a phrase, where the blocks one after another started cold.
TEST_P(OfflineBounceTest, AJumpInTheBounceStartsItOverFromThere) {
  struct Case {
    const char* name;
    double before;  // seconds bounced before the jump
    double to;
  };
  const Case cases[] = {
      {"back into the first phrase", 10.0, 3.0}, {"ahead into a rest", 4.0, 7.5}, {"ahead into a phrase", 4.0, 10.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    processor_->setNonRealtime(true);
    StopAt(0);
    std::vector<float> before;
    Play(0, At(c.before), before);
    std::vector<float> after;
    Play(At(c.to), static_cast<std::int64_t>(exported_.size()), after);
    EXPECT_TRUE(BounceRuns()) << "the bounce after the jump was not rendered ahead";
    const auto from = static_cast<std::size_t>(At(c.to));
    {
      SCOPED_TRACE("before the jump");
      ExpectSoundsAs(Scaled(before, 0, before.size()), Scaled(exported_, 0, before.size()));
    }
    SCOPED_TRACE("after the jump");
    ExpectSoundsAs(Scaled(after, 0, exported_.size() - from), Scaled(exported_, from, exported_.size()));
  }
}

// The user edits the song while the host bounces it. What was bounced before the edit sings the song as it was;
// from there on the blocks sing the edited song as its export does, with no sample left from the render ahead of
// the song before the edit and no gap; an edit of a phrase already bounced leaves what comes later as it was.
TEST_P(OfflineBounceTest, AnEditDuringTheBounceIsBouncedAsTheEditedSong) {
  struct Case {
    const char* name;
    double before;    // seconds bounced before the edit
    int note;         // moved a semitone up
    bool note_ahead;  // the note lies ahead of the bounce; else what comes after `before` sings as before the edit
  };
  // Notes 0 to 5 sing the first phrase from 2 s (note 2 from 3.5 s), 6 to 11 the second from 8 s (note 10 from
  // 11 s), 12 to 17 the third from 14 s (note 14 from 15.5 s).
  const Case cases[] = {{"a note of a later phrase", 10.0, 14, true},
                        {"a note ahead in the phrase being bounced", 9.0, 10, true},
                        {"a note of a phrase already bounced", 10.0, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    processor_->setNonRealtime(true);
    StopAt(0);
    std::vector<float> before;
    Play(0, At(c.before), before);
    ASSERT_TRUE(BounceRuns());
    // The user takes a moment over the edit, while the render ahead goes on past the note it moves.
    juce::Thread::sleep(1000);
    const juce::ValueTree note = singer_->GetScore().note_track_.CreateCopyOfEvent(c.note);
    MoveNoteUp(c.note);
    // The blocks go on right after the last one before the edit.
    const std::size_t from = before.size();
    std::vector<float> after;
    Play(static_cast<std::int64_t>(from), static_cast<std::int64_t>(exported_.size()), after);
    EXPECT_TRUE(BounceRuns()) << "the edited song was not rendered ahead";
    std::vector<float> edited;
    Export(edited);
    ASSERT_EQ(edited.size(), exported_.size());
    {
      SCOPED_TRACE("before the edit");
      ExpectSoundsAs(Scaled(before, 0, before.size()), Scaled(exported_, 0, before.size()));
    }
    {
      SCOPED_TRACE("after the edit");
      ExpectSoundsAs(Scaled(after, 0, edited.size() - from), Scaled(edited, from, edited.size()));
    }
    if (c.note_ahead) {
      // A note a semitone off moves the whole song's measure little: the moved note alone.
      SCOPED_TRACE("the moved note");
      const auto seconds = [](int clocks) { return 0.5 * clocks / QUARTER; };
      const auto begin = static_cast<std::size_t>(At(seconds(note[ATTRIBUTE_CLOCK])));
      const auto end = begin + static_cast<std::size_t>(At(seconds(note[ATTRIBUTE_DURATION])));
      ASSERT_GE(begin, from);
      ASSERT_GT(*std::max_element(edited.begin() + static_cast<std::ptrdiff_t>(begin),
                                  edited.begin() + static_cast<std::ptrdiff_t>(end)),
                0.01f)
          << "the edited song does not sing the note";
      ExpectSoundsAs(Scaled(after, begin - from, end - from), Scaled(edited, begin, end), NOTE_AS_CUT);
    } else {
      SCOPED_TRACE("after the edit, against the song before it");
      ExpectSoundsAs(Scaled(after, 0, exported_.size() - from), Scaled(exported_, from, exported_.size()));
    }
    ASSERT_TRUE(singer_->Undo());
    dwtest::DispatchPendingMessages();
  }
}

// A host bounces at 48 kHz, then prepares the track at 44.1 kHz and bounces again: that bounce sings as the track's
// export at 44.1 kHz does.
TEST_P(OfflineBounceTest, ABounceAtAnotherRateSoundsAsTheExportAtThatRate) {
  constexpr double OTHER_RATE = 44100.0;
  processor_->setNonRealtime(true);
  StopAt(0);
  std::vector<float> first;
  Play(0, At(10.0), first);
  ASSERT_TRUE(BounceRuns());
  processor_->setRateAndBufferSizeDetails(OTHER_RATE, BLOCK);
  processor_->prepareToPlay(OTHER_RATE, BLOCK);
  dwtest::DispatchPendingMessages();
  std::vector<float> exported;
  Export(exported);
  StopAt(0);
  std::vector<float> bounced;
  Play(0, static_cast<std::int64_t>(exported.size()) + 2 * BLOCK, bounced);
  EXPECT_TRUE(BounceRuns()) << "the bounce at the new rate was not rendered ahead";
  for (std::size_t i = exported.size(); i < bounced.size(); ++i) ASSERT_EQ(bounced[i], 0.0f) << i;
  ExpectSoundsAs(Scaled(bounced, 0, exported.size()), Scaled(exported, 0, exported.size()), AS_CUT,
                 static_cast<int>(OTHER_RATE));
}

// The host bounces the first phrase, then plays on in real time from the rest after it: its poll ends the render
// ahead, and the blocks sing as real-time play from there does without a bounce before it.
TEST_P(OfflineBounceTest, BackInRealTimeTheTrackPlaysOn) {
  processor_->setNonRealtime(true);
  StopAt(0);
  std::vector<float> bounced;
  Play(0, At(7.5), bounced);
  ASSERT_TRUE(BounceRuns());
  processor_->setNonRealtime(false);
  std::vector<float> played;
  Play(At(7.5), At(12.9), played);
  EXPECT_FALSE(BounceRuns());

  StopAt(At(7.5));
  std::vector<float> replayed;
  Play(At(7.5), At(12.9), replayed);
  // Once the engine has the real-time position ready, which takes longer on a busy machine: from the first block
  // of the phrase after the rest where both sing on. A block either play lost later (a loaded machine starves a real-time play now and then) is
  // left out of both, and only a few may be.
  const auto loudest = [](const std::vector<float>& x, std::size_t from) {
    float peak = 0.0f;
    for (std::size_t i = from; i < from + BLOCK; ++i) peak = std::max(peak, std::abs(x[i]));
    return peak;
  };
  const auto start = static_cast<std::size_t>(At(7.5));
  const auto lost = [&](std::size_t b) {
    return loudest(exported_, start + b) > 0.01f && std::min(loudest(played, b), loudest(replayed, b)) < 0.001f;
  };
  const auto bothSing = [&](std::size_t b) {
    return loudest(exported_, start + b) > 0.01f && std::min(loudest(played, b), loudest(replayed, b)) >= 0.001f;
  };
  std::size_t settled = 0;
  while (settled + BLOCK <= played.size() && !bothSing(settled)) settled += BLOCK;
  settled += static_cast<std::size_t>(At(0.25)) / BLOCK * BLOCK;
  std::vector<float> kept;
  std::vector<float> keptAgain;
  std::size_t dropped = 0;
  for (std::size_t b = settled; b + BLOCK <= played.size(); b += BLOCK) {
    if (lost(b)) {
      ++dropped;
      continue;
    }
    kept.insert(kept.end(), played.begin() + static_cast<std::ptrdiff_t>(b),
                played.begin() + static_cast<std::ptrdiff_t>(b + BLOCK));
    keptAgain.insert(keptAgain.end(), replayed.begin() + static_cast<std::ptrdiff_t>(b),
                     replayed.begin() + static_cast<std::ptrdiff_t>(b + BLOCK));
  }
  ASSERT_GE(kept.size(), static_cast<std::size_t>(At(1.5))) << "real-time play did not sing on";
  EXPECT_LE(dropped * BLOCK * 20, kept.size()) << "more than one block in twenty lost";
  ExpectSoundsAs(Scaled(kept, 0, kept.size()), Scaled(keptAgain, 0, keptAgain.size()), AS_PLAYED);
}

INSTANTIATE_TEST_SUITE_P(DemoVoices, OfflineBounceTest, ::testing::Values("neural", "HMM"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
