/*
 * Pins down the scripted engine that stands behind the singer, analyser and score classes, so that
 * tests built on it can rely on its numbers. The fixture prepares a voice and a short score, and
 * Sing carries them through analysis into the singer, which timing and rendering need first.
 * Scripted phonemes, statuses and lengths are set on one shared engine object, which is also where
 * calls are recorded.
 */
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

#include "engine/synthesis/api/dw_analyzed_score.h"
#include "engine/synthesis/api/dw_analyzer.h"
#include "engine/synthesis/api/dw_neural_voice_handle.h"
#include "engine/synthesis/api/dw_score.h"
#include "engine/synthesis/api/dw_singer.h"
#include "engine/synthesis/api/dw_synth_condition.h"
#include "tests/support/dw_fake_engine.h"
#include "tests/support/dw_temp_dir.h"

namespace dwtest {
namespace {

// A voice, an analyser and a singer of the fake engine singing "ab" (a quarter at 120 bpm) after a half rest.
class FakeEngineTest : public testing::Test {
 protected:
  // The engine object is shared by the whole process, so scripts and recorded calls of an earlier
  // test have to be dropped before anything is loaded.
  void SetUp() override {
    FakeEngine::Get().Reset();
    const std::string voicePath = temp_.Write("fake.voice", "voice");
    ASSERT_EQ(voice_.Load(voicePath, {}), 0u);
    ASSERT_EQ(analyzer_.Load("en_US", "", ""), 0u);
    // At 120 bpm a quarter of 960 ticks lasts 0.5 seconds: the rest ends at 1.0, the note at 1.5
    // and the closing rest at 2.0.
    ASSERT_EQ(score_.AddRest(1920), 0u);
    ASSERT_EQ(score_.AddNote(960, "ab", 60, false, false, 0, 0, 0, false, 2), 0u);
    ASSERT_EQ(score_.AddRest(960), 0u);
  }
  // The singer needs its voice before a score, and the score must be analysed before it is handed
  // over. A test that wants a singer without a synthesizer leaves this call out.
  void Sing() {
    ASSERT_EQ(singer_.Initialize(voice_, false), 0u);
    ASSERT_EQ(analyzer_.Analyze(score_, analysed_), 0u);
    ASSERT_EQ(singer_.SetScore(analysed_), 0u);
  }

  TempDir temp_;
  dwsinger2::DWNeuralVoice voice_;
  dwsinger2::DWAnalyzer analyzer_;
  dwsinger2::DWScore score_;
  dwsinger2::DWAnalyzedScore analysed_;
  dwsinger2::DWSinger singer_;
};

TEST_F(FakeEngineTest, AnalysesLettersBetweenSilencesWithEvenStates) {
  Sing();
  std::vector<std::string> phonemes;
  analysed_.GetPhonemeSequence(phonemes, false);
  EXPECT_EQ(phonemes, (std::vector<std::string>{"sil", "a", "b", "sil"}));
  std::vector<unsigned long> boundaries;
  analysed_.GetNoteBoundarySequence(boundaries);
  EXPECT_EQ(boundaries, (std::vector<unsigned long>{0, 1, 2, 0}));
  std::vector<double> timing;
  ASSERT_EQ(singer_.GetParameters(1, timing, -1e10, -1e10, true), 0u);
  // Four phonemes with five states each give 20 end times, so index 4 closes the first silence and
  // index 9 closes "a".
  ASSERT_EQ(timing.size(), 20u);
  EXPECT_DOUBLE_EQ(timing[4], 1.0);   // end of the half rest
  EXPECT_DOUBLE_EQ(timing[5], 1.05);  // first state of "a": a tenth of the quarter
  // The two letters share the 0.5 seconds of the note, so "a" has 0.25 seconds, or 0.05 for each
  // of its five states.
  EXPECT_DOUBLE_EQ(timing[9], 1.25);
  EXPECT_DOUBLE_EQ(timing[19], 2.0);

  FakeEngine::Get().SetPhonemes("ab", {"e", "i", "o"});
  // The new phonemes show up only after another analysis, as the analysed score holds the result
  // of the last one.
  ASSERT_EQ(analyzer_.Analyze(score_, analysed_), 0u);
  analysed_.GetPhonemeSequence(phonemes, false);
  EXPECT_EQ(phonemes, (std::vector<std::string>{"sil", "e", "i", "o", "sil"}));
}

TEST_F(FakeEngineTest, RefusesLikeTheEngineWithoutASynthesizerAndOnScript) {
  EXPECT_THROW(singer_.GetGlobalTuneShift(), std::logic_error);
  EXPECT_THROW(singer_.GetSamplingFrequency(), std::logic_error);
  std::vector<double> values{7};
  // Before Initialize the getters above throw, but this one answers with a status, so callers have
  // to handle both.
  EXPECT_EQ(singer_.GetParameters(1, values, -1e10, -1e10, true), 6u);
  Sing();
  EXPECT_EQ(singer_.GetParameters(1, values, 0, 1, true), 5u);
  EXPECT_EQ(singer_.GetParameters(15, values, -1e10, -1e10, true), 5u);
  // Refused reads leave the output alone: the 7 put in at the start is still there after three of
  // them.
  EXPECT_EQ(values, std::vector<double>{7});
  // Scripts the second call to answer 4; the first still succeeds.
  FakeEngine::Get().SetStatus("UnsetParameters", 2, 4);
  EXPECT_EQ(singer_.UnsetParameters(1), 0u);
  EXPECT_EQ(singer_.UnsetParameters(1), 4u);
  // The refused call is recorded like the successful one.
  EXPECT_EQ(FakeEngine::Get().Calls("UnsetParameters").size(), 2u);
}

TEST_F(FakeEngineTest, ForcedTimingKeepsTheEntriesLeftAlone) {
  Sing();
  // Entries of -2e10 stand for states to be left alone, so just the last end time is forced, from
  // 2.0 to 3.0.
  std::vector<double> forced(20, -2e10);
  forced[19] = 3.0;
  ASSERT_EQ(singer_.SetParameters(1, forced), 0u);
  EXPECT_EQ(ViewOf(singer_).timing.back(), 3.0);
  ASSERT_EQ(singer_.UnsetParameters(1), 0u);
  // Dropping the forced values brings back the computed timing.
  EXPECT_EQ(ViewOf(singer_).timing.back(), 2.0);
}

TEST_F(FakeEngineTest, SynchronousRenderFillsTheRampToTheSongEnd) {
  Sing();
  // At 1000 Hz a sample is a millisecond. From 0.5 seconds to the end at 2.0 that makes 1500
  // samples, and the ramp counts from the start of the song, so they run from 500 to 1999.
  ASSERT_EQ(singer_.SetSamplingFrequency(1000), 0u);
  std::vector<double> buffer;
  dwsinger2::DWSynthCondition condition;
  condition.SetWaveformBuffer(buffer);
  condition.SetBeginTime(0.5);
  ASSERT_EQ(singer_.Synthesize(condition, false), 0u);
  ASSERT_EQ(buffer.size(), 1500u);
  EXPECT_EQ(buffer.front(), FakeEngine::RampSample(500));
  EXPECT_EQ(buffer.back(), FakeEngine::RampSample(1999));
}

// Collects an asynchronous render on the worker thread.
class Collector : public dwsinger2::IDWNotifier {
 public:
  void Begin() override { ++begins; }
  unsigned long Synthesized(const std::vector<double>& block) override {
    samples.insert(samples.end(), block.begin(), block.end());
    // Returning the block's full size reports every sample as taken.
    return block.size();
  }
  // A promise can be fulfilled once, so a collector serves a single render.
  void End(unsigned long status) override { ended.set_value(status); }
  int begins = 0;
  std::vector<double> samples;
  std::promise<unsigned long> ended;
};

TEST_F(FakeEngineTest, AsynchronousRenderWritesA16BitWavThroughTheNotifier) {
  Sing();
  ASSERT_EQ(singer_.SetSamplingFrequency(1000), 0u);
  // Cuts the render to 300 samples; the whole song would be 2000 at this rate.
  FakeEngine::Get().SetShortCount(300);
  Collector collector;
  std::future<unsigned long> ended = collector.ended.get_future();
  dwsinger2::DWSynthCondition condition;
  condition.SetNotifier(collector);
  const std::string path = temp_.File("render.wav");
  condition.SetSaveFilePath(path, 0);
  ASSERT_EQ(singer_.Synthesize(condition, true), 0u);
  // Blocks until End has run on the worker, after which the samples and the count can be read here
  // without a lock.
  EXPECT_EQ(ended.get(), 0u);
  singer_.Stop();
  EXPECT_EQ(collector.begins, 1);
  ASSERT_EQ(collector.samples.size(), 300u);
  const std::string wav = TempDir::ReadAll(path);
  // A 44-byte header and 300 samples of two bytes each.
  ASSERT_EQ(wav.size(), 44u + 600u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(static_cast<unsigned char>(wav[34]), 16u);  // bits per sample
}

}  // namespace
}  // namespace dwtest
