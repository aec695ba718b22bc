/*
 * Checks the whole synthesis graph, from voice set and configuration to audio samples. A test
 * loads voices into a manager, calls CreateStructure, opens a label and reads either the final
 * output or a single stream such as LF0. That order is itself under test: calls made too early
 * throw, and refused builds leave no output and no stages. Other tests compare stage counts,
 * filter types or rendered samples between configurations, including threaded prefetching against
 * plain reading. The last test goes through a voice file and VoiceSet instead of building the
 * synthesizer directly.
 */
#include "engine/hmm/dw_hmm_synthesizer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_string_input_stream.h"
#include "engine/hmm/dw_hmm_stream_parameter_generator.h"
#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/score/dw_label_context_extractor.h"
#include "engine/synthesis/vocoder/dw_equalizer.h"
#include "engine/synthesis/vocoder/dw_lsp_filter.h"
#include "engine/synthesis/vocoder/dw_mlsa_filter.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"
#include "engine/synthesis/vocoder/dw_vocoder.h"
#include "engine/synthesis/voice/dw_voice_set.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_hmm_test_voice.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

using dwtest::HmmTestVoice;
using dwtest::ReadToEnd;

// Phonemes with their neighbours and the note they are sung on.
constexpr const char* FORMAT = "*-*+*/E:*]";
// Two frames per state: with five states a phoneme lasts 10 frames, or 2400 samples at the period
// below.
constexpr std::size_t FRAMES_PER_PHONEME = HmmTestVoice::STATES * 2;
// In samples. At the 48000 Hz the tests expect, 240 samples are 5 ms, which makes 200 frames per
// second.
constexpr std::size_t FRAME_PERIOD = 240;

class HmmSynthesizerTest : public ::testing::Test {
 protected:
  // The extractor takes the note from between "/E:" and "]" in a label. It is put into config_ so
  // that configurations copied from it carry it too.
  void SetUp() override { config_.tone_extractor = LabelContextExtractor::Create(analyzer_, "/E:", "]"); }

  // Loads the voices as language module 0.
  void Load(const std::vector<HmmTestVoice>& voices) {
    ConverterFromStringToInputStream stream(dwtest::HmmTestVoiceSet(voices));
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(manager_.AddVoiceSet(AnalysisLanguage::UNKNOWN, analyzer_, {}, stream));
  }

  std::unique_ptr<HmmSynthesizer> Build(const std::vector<HmmTestVoice>& voices) {
    Load(voices);
    auto synthesizer = std::make_unique<HmmSynthesizer>(manager_, analyzer_);
    EXPECT_EQ(synthesizer->CreateStructure(config_), StatusCode::CODE_SUCCESS);
    return synthesizer;
  }

  // The configuration with three workers and a second made ahead at each prefetching stage, as the voices play.
  SynthesisConfiguration Threaded() const {
    // Works on a copy, so config_ stays unthreaded and one test can build both kinds. One second
    // is 200 frames, more than the 40 frames of the four-phoneme labels used with it.
    SynthesisConfiguration threaded = config_;
    threaded.NUM_THREADS = 3;
    threaded.PARAMETER_PREFETCHING_TIME = 1.0;
    threaded.EXCITATION_PREFETCHING_TIME = 1.0;
    threaded.VOCODER_PREFETCHING_TIME = 1.0;
    return threaded;
  }

  // One line per phoneme, times left to the voice; every phoneme on the note of the same index.
  AnalyzedLabel Label(const std::vector<std::string>& phonemes, std::vector<std::string> notes = {}) const {
    // Fills missing notes with A4 and drops surplus ones, so notes[i] exists for each phoneme.
    notes.resize(phonemes.size(), "A4");
    std::vector<std::string> texts;
    // Links each phoneme to its neighbours, with "xx" beyond either end. The phonemes a and i
    // become "xx-a+i/E:A4]" and "a-i+xx/E:A4]".
    for (std::size_t i = 0; i < phonemes.size(); ++i) {
      texts.push_back((i == 0 ? "xx" : phonemes[i - 1]) + "-" + phonemes[i] + "+" +
                      (i + 1 == phonemes.size() ? "xx" : phonemes[i + 1]) + "/E:" + notes[i] + "]");
    }
    return dwtest::AnalyzedLabelOf(analyzer_, texts);
  }

  LabelAnalyzer analyzer_{FORMAT};
  HmmVoiceSetManager manager_;
  SynthesisConfiguration config_;
};

TEST_F(HmmSynthesizerTest, RefusedBuildsLeaveNothingBuilt) {
  HmmTestVoice vibrato;
  vibrato.stream_type = "MGC,LF0,BAP,VIB";
  struct Case {
    const char* name;
    std::string stream_type;
    std::function<void(SynthesisConfiguration&)> configure;
  };
  // LF0, BAP and MGC are all required. A stream name counts as repeated even with a blank before
  // it, and the vibrato patterns are tried on a voice that has a VIB stream.
  const Case cases[] = {
      {"no LF0", "MGC,BAP", nullptr},
      {"no BAP", "MGC,LF0", nullptr},
      {"no MGC", "LF0,BAP", nullptr},
      {"a stream named twice, once with a blank", "MGC,LF0,BAP, LF0", nullptr},
      {"skipping pattern that does not parse", "MGC,LF0,BAP",
       [](SynthesisConfiguration& c) { c.GENERATION_SKIPPING_PATTERNS = "a-b"; }},
      {"vibrato pattern that does not parse", "MGC,LF0,BAP,VIB",
       [](SynthesisConfiguration& c) { c.VIBRATO_PATTERNS_TO_DIVIDE = "a-b"; }},
      {"vibrato pattern not to divide that does not parse", "MGC,LF0,BAP,VIB",
       [](SynthesisConfiguration& c) { c.VIBRATO_PATTERNS_NOT_TO_DIVIDE = "a-b"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HmmVoiceSetManager manager;
    HmmTestVoice voice;
    voice.stream_type = c.stream_type;
    ConverterFromStringToInputStream stream(dwtest::HmmTestVoiceSet({voice}));
    ASSERT_TRUE(manager.AddVoiceSet(AnalysisLanguage::UNKNOWN, analyzer_, {}, stream));
    SynthesisConfiguration config = config_;
    // With worker threads configured, a refused build must still end with nothing built.
    config.NUM_THREADS = 2;
    // Cases without a change hold an empty function, and calling one would throw
    // std::bad_function_call.
    if (c.configure) c.configure(config);
    HmmSynthesizer synthesizer(manager, analyzer_);
    EXPECT_EQ(synthesizer.CreateStructure(config), StatusCode::CODE_IO_ERROR);
    // After a refusal these getters answer null or 0 and do not throw.
    EXPECT_EQ(synthesizer.GetOutput(), nullptr);
    EXPECT_EQ(synthesizer.GetNumStages(), 0u);
    EXPECT_EQ(synthesizer.GetStreamGenerator("MGC"), nullptr);
  }

  // The cases above filled managers of their own, so manager_ still has no voices here.
  HmmSynthesizer without_voices(manager_, analyzer_);
  EXPECT_EQ(without_voices.CreateStructure(config_), StatusCode::CODE_IO_ERROR);
}

TEST_F(HmmSynthesizerTest, StreamAccessWithoutAGraphThrows) {
  HmmSynthesizer synthesizer(manager_, analyzer_);
  GeneratedParameters<double> frame(1, FRAME_PERIOD);
  const AnalyzedLabel label = Label({"a"});
  struct Case {
    const char* text;
    std::function<void()> call;
  };
  // The texts show two separate conditions: opening and asking for the format need a built graph,
  // while reading, seeking and the position need an open label.
  const Case cases[] = {
      {"HmmSynthesizer::Open() Not constructed.", [&] { synthesizer.Open(label); }},
      {"HmmSynthesizer::Read() Not opened.", [&] { synthesizer.Read(1, frame); }},
      {"HmmSynthesizer::Seek() Not opened.", [&] { synthesizer.Seek(0, std::ios_base::beg); }},
      {"HmmSynthesizer::GetPosition() Not opened.", [&] { synthesizer.GetPosition(); }},
      {"HmmSynthesizer::GetFramePeriod() Not constructed.", [&] { synthesizer.GetFramePeriod(); }},
      {"HmmSynthesizer::GetSamplingFrequency() Not constructed.", [&] { synthesizer.GetSamplingFrequency(); }},
  };
  for (const Case& c : cases) dwtest::ExpectThrowWithText<SynthesizerException>(c.call, c.text);
  // Close and GetLabel are exempt: without a graph the first does nothing harmful and the second
  // gives an empty label.
  synthesizer.Close();
  EXPECT_EQ(synthesizer.GetLabel().GetNumPhonemes(), 0u);
}

TEST_F(HmmSynthesizerTest, VibratoStageOnlyWithAVibratoStream) {
  HmmTestVoice plain;
  HmmTestVoice vibrato;
  vibrato.stream_type = "MGC,LF0,BAP,VIB";
  // A second manager keeps the two voices apart, so each synthesizer sees only its own stream
  // list.
  HmmVoiceSetManager vibrato_manager;
  ConverterFromStringToInputStream stream(dwtest::HmmTestVoiceSet({vibrato}));
  ASSERT_TRUE(vibrato_manager.AddVoiceSet(AnalysisLanguage::UNKNOWN, analyzer_, {}, stream));

  const auto synthesizer = Build({plain});
  EXPECT_EQ(synthesizer->GetGenerator("LF0_WITH_VIBRATO"), nullptr);
  EXPECT_NE(synthesizer->GetGenerator("LF0"), nullptr);
  EXPECT_NE(synthesizer->GetGenerator("ALPHA"), nullptr);
  HmmSynthesizer with_vibrato(vibrato_manager, analyzer_);
  ASSERT_EQ(with_vibrato.CreateStructure(config_), StatusCode::CODE_SUCCESS);
  EXPECT_NE(with_vibrato.GetGenerator("LF0_WITH_VIBRATO"), nullptr);
  EXPECT_NE(with_vibrato.GetStreamGenerator("VIB"), nullptr);
}

TEST_F(HmmSynthesizerTest, GammaChoosesTheFilter) {
  struct Case {
    const char* name;
    std::vector<std::string> options;  // one "MGC" option line per voice
    bool equalization;
    bool lsp;
    std::size_t pade;  // MLSA only
    bool equalizer;
  };
  // A gamma of 0 gives an MLSA filter and 3 an LSP filter. The Pade order is the largest among the
  // voices, not that of the singing one: 5 and 6 give 6. Without an option, as in the "GAMMA=0"
  // case, it is 5.
  const Case cases[] = {
      {"no gamma", {""}, false, false, 5, false},
      {"gamma 0 with equalization", {"GAMMA=0"}, true, false, 5, true},
      {"largest Pade order of the voices", {"GAMMA=0,PADE_ORDER=5", "PADE_ORDER=6", ""}, false, false, 6, false},
      {"gamma 3 ignores equalization", {"GAMMA=3"}, true, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<HmmTestVoice> voices(c.options.size());
    for (std::size_t i = 0; i < voices.size(); ++i) voices[i].mgc_options = c.options[i];
    HmmVoiceSetManager manager;
    ConverterFromStringToInputStream stream(dwtest::HmmTestVoiceSet(voices));
    ASSERT_TRUE(manager.AddVoiceSet(AnalysisLanguage::UNKNOWN, analyzer_, {}, stream));
    SynthesisConfiguration config = config_;
    config.EQUALIZATION = c.equalization;
    HmmSynthesizer synthesizer(manager, analyzer_);
    ASSERT_EQ(synthesizer.CreateStructure(config), StatusCode::CODE_SUCCESS);
    // The output is the last stage of the graph: the equalizer when one is added, otherwise the
    // vocoder.
    EXPECT_EQ(dynamic_cast<Equalizer*>(synthesizer.GetOutput()) != nullptr, c.equalizer);
    EXPECT_EQ(dynamic_cast<Vocoder*>(synthesizer.GetOutput()) != nullptr, !c.equalizer);
    const auto* lsp = dynamic_cast<const LspFilter*>(synthesizer.GetVocoderFilter());
    const auto* mlsa = dynamic_cast<const MlsaFilter*>(synthesizer.GetVocoderFilter());
    ASSERT_EQ(lsp != nullptr, c.lsp);
    ASSERT_EQ(mlsa != nullptr, !c.lsp);
    if (mlsa != nullptr) {
      EXPECT_EQ(mlsa->GetPadeOrder(), c.pade);
    }
    if (lsp != nullptr) {
      // Same cepstrum as a filter of 3 stages with gamma -1/3.
      LspFilter reference(3, 3, -1.0 / 3.0, false);
      const double frame[] = {1.0, 0.7, 1.9};
      std::vector<double> ours(3);
      std::vector<double> theirs(3);
      // The pointer is to a const filter and this call needs a mutable one. Both filters do the
      // same arithmetic on the same frame, so the results are compared exactly; another stage
      // count or gamma would show.
      const_cast<LspFilter*>(lsp)->TransformLspToMgc(frame, ours.data());
      reference.TransformLspToMgc(frame, theirs.data());
      EXPECT_EQ(ours, theirs);
    }
  }
}

TEST_F(HmmSynthesizerTest, OptionalStagesAppearOnlyWhenAsked) {
  Load({HmmTestVoice()});
  config_.NUM_THREADS = 1;
  // Builds a throwaway synthesizer from a changed copy of config_ and returns its stage count. The
  // cases compare differences from the plain graph, so they need not know its size.
  const auto stages = [&](const std::function<void(SynthesisConfiguration&)>& configure) {
    SynthesisConfiguration config = config_;
    configure(config);
    HmmSynthesizer synthesizer(manager_, analyzer_);
    EXPECT_EQ(synthesizer.CreateStructure(config), StatusCode::CODE_SUCCESS);
    return synthesizer.GetNumStages();
  };
  const std::size_t plain = stages([](SynthesisConfiguration&) {});
  struct Case {
    const char* name;
    std::function<void(SynthesisConfiguration&)> configure;
    std::size_t added;
  };
  // A prefetch stage needs at least one whole frame: 0.1 s is 20 frames and adds a stage, 0.001 s
  // is 0.2 of a frame and adds none. Skipping adds two, one on the excitation and one on the
  // waveform.
  const Case cases[] = {
      {"zero times, no fade, no patterns",
       [](SynthesisConfiguration& c) {
         c.EXCITATION_PREFETCHING_TIME = 0;
         c.VOCODER_PREFETCHING_TIME = 0;
         c.FADE_OUT_FRAMES = 0;
         c.GENERATION_SKIPPING_PATTERNS = "";
       },
       0},
      {"fade-out", [](SynthesisConfiguration& c) { c.FADE_OUT_FRAMES = 3; }, 1},
      {"excitation prefetch", [](SynthesisConfiguration& c) { c.EXCITATION_PREFETCHING_TIME = 0.1; }, 1},
      {"waveform prefetch", [](SynthesisConfiguration& c) { c.VOCODER_PREFETCHING_TIME = 0.1; }, 1},
      {"prefetch shorter than a frame", [](SynthesisConfiguration& c) { c.VOCODER_PREFETCHING_TIME = 0.001; }, 0},
      {"skipping on excitation and waveform", [](SynthesisConfiguration& c) { c.GENERATION_SKIPPING_PATTERNS = "*-a+*"; },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(stages(c.configure), plain + c.added);
  }
}

// The remaining voices are loaded with ratio 0. Clear goes back to a single ratio of 1.0, so
// ratios set for three voices do not outlive the graph.
TEST_F(HmmSynthesizerTest, OnlyTheFirstOfThreeVoicesSingsAfterBuilding) {
  const auto synthesizer = Build({HmmTestVoice(), HmmTestVoice(), HmmTestVoice()});
  EXPECT_EQ(synthesizer->GetGlobalInterpolationRatio(), (std::vector<double>{1.0, 0.0, 0.0}));
  synthesizer->Clear();
  EXPECT_EQ(synthesizer->GetGlobalInterpolationRatio(), (std::vector<double>{1.0}));
}

TEST_F(HmmSynthesizerTest, RendersEveryFrameAsFinitePeriods) {
  const auto synthesizer = Build({HmmTestVoice()});
  const AnalyzedLabel label = Label({"sil", "a", "sil"});
  EXPECT_EQ(synthesizer->GetFramePeriod(), FRAME_PERIOD);
  EXPECT_EQ(synthesizer->GetSamplingFrequency(), 48000u);
  ASSERT_TRUE(synthesizer->Open(label));
  const std::vector<double> samples = ReadToEnd(*synthesizer, FRAME_PERIOD);
  // Three phonemes of 10 frames with 240 samples each make 7200.
  ASSERT_EQ(samples.size(), 3 * FRAMES_PER_PHONEME * FRAME_PERIOD);
  double energy = 0;
  for (const double sample : samples) {
    ASSERT_TRUE(std::isfinite(sample));
    energy += sample * sample;
  }
  // Pure silence would pass the finite check, so some energy is required as well.
  EXPECT_GT(energy, 0.0);
  EXPECT_EQ(synthesizer->GetLabel().GetNumPhonemes(), 3u);

  // Building again gives the same graph and the same samples.
  ASSERT_EQ(synthesizer->CreateStructure(config_), StatusCode::CODE_SUCCESS);
  const std::size_t stages = synthesizer->GetNumStages();
  // Building over an existing graph must replace it; if old stages were kept, the count would grow
  // from one build to the next.
  ASSERT_EQ(synthesizer->CreateStructure(config_), StatusCode::CODE_SUCCESS);
  EXPECT_EQ(synthesizer->GetNumStages(), stages);
  ASSERT_TRUE(synthesizer->Open(label));
  // The label has to be opened again after a rebuild. Exact equality shows that nothing from the
  // first rendering carries over.
  EXPECT_EQ(ReadToEnd(*synthesizer, FRAME_PERIOD), samples);
}

TEST_F(HmmSynthesizerTest, EveryMlpgTypeRenders) {
  Load({HmmTestVoice()});
  const AnalyzedLabel label = Label({"sil", "a", "sil"});
  // The phrase type's default minimum package length is unbounded.
  for (const MlpgType type : {MlpgType::FIXED, MlpgType::PHRASE, MlpgType::SUCCESSIVE}) {
    SCOPED_TRACE(static_cast<int>(type));
    SynthesisConfiguration config = config_;
    config.MLPG_TYPE = type;
    HmmSynthesizer synthesizer(manager_, analyzer_);
    ASSERT_EQ(synthesizer.CreateStructure(config), StatusCode::CODE_SUCCESS);
    ASSERT_TRUE(synthesizer.Open(label));
    const std::vector<double> log_f0 = ReadToEnd(*synthesizer.GetStreamGenerator("LF0"), 1);
    ASSERT_EQ(log_f0.size(), 3 * FRAMES_PER_PHONEME);
    // Each state has the same mean, 5.0, so whichever way the frames are grouped for generation,
    // the trajectory has to stay flat.
    for (const double value : log_f0) EXPECT_NEAR(value, 5.0, 1e-9);
    // Reading LF0 to its end beforehand must not use up frames of the full output, which still has
    // its whole length.
    const std::vector<double> samples = ReadToEnd(synthesizer, FRAME_PERIOD);
    EXPECT_EQ(samples.size(), 3 * FRAMES_PER_PHONEME * FRAME_PERIOD);
  }
}

TEST_F(HmmSynthesizerTest, SkippedPhonemesRenderSilence) {
  config_.GENERATION_SKIPPING_PATTERNS = "*-sil+*";
  const auto synthesizer = Build({HmmTestVoice()});
  ASSERT_TRUE(synthesizer->Open(Label({"sil", "a", "sil"})));
  const std::vector<double> samples = ReadToEnd(*synthesizer, FRAME_PERIOD);
  ASSERT_EQ(samples.size(), 3 * FRAMES_PER_PHONEME * FRAME_PERIOD);
  // Samples per phoneme, 2400: the sung "a" lies in 2400 to 4799, and everything outside belongs
  // to a skipped "sil".
  const std::size_t phoneme = FRAMES_PER_PHONEME * FRAME_PERIOD;
  bool sung = false;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (i < phoneme || i >= 2 * phoneme) {
      // Skipped phonemes must be exactly 0, not merely quiet, and they keep their full length in
      // the output.
      ASSERT_EQ(samples[i], 0.0) << i;
    } else {
      sung = sung || samples[i] != 0.0;
    }
  }
  // Guards against a rendering that is silent throughout, which would satisfy the loop on its own.
  EXPECT_TRUE(sung);
}

TEST_F(HmmSynthesizerTest, WarpingIsTheVoiceAlphaPlusAWeightedShift) {
  struct Case {
    const char* name;
    std::string options;
    double shift;
    double warping;
  };
  // The shift is weighted by 0.05 and held to 1 before it is added: 0.42 + 0.05 = 0.47 for a shift
  // of 1 and also for 5, and 0.42 - 0.05 = 0.37 for -1.
  const Case cases[] = {
      {"voice alpha", "ALPHA=0.42", 0.0, 0.42},
      {"default alpha", "", 0.0, 0.55},
      {"shifted up", "ALPHA=0.42", 1.0, 0.47},
      {"shift held to 1", "ALPHA=0.42", 5.0, 0.47},
      {"shifted down", "ALPHA=0.42", -1.0, 0.37},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HmmTestVoice voice;
    voice.mgc_options = c.options;
    HmmVoiceSetManager manager;
    ConverterFromStringToInputStream stream(dwtest::HmmTestVoiceSet({voice}));
    ASSERT_TRUE(manager.AddVoiceSet(AnalysisLanguage::UNKNOWN, analyzer_, {}, stream));
    HmmSynthesizer synthesizer(manager, analyzer_);
    ASSERT_EQ(synthesizer.CreateStructure(config_), StatusCode::CODE_SUCCESS);
    ASSERT_NE(synthesizer.GetChanger("ALPHA"), nullptr);
    synthesizer.GetChanger("ALPHA")->SetChange(0, c.shift);
    const AnalyzedLabel label = Label({"a"});
    ASSERT_TRUE(synthesizer.Open(label));
    GeneratedParameters<double> frame(1, FRAME_PERIOD);
    // One frame has to be rendered before the filter is asked for its alpha, since the value
    // arrives with the frames.
    ASSERT_EQ(synthesizer.Read(1, frame), 1u);
    const auto* filter = dynamic_cast<const MlsaFilter*>(synthesizer.GetVocoderFilter());
    ASSERT_NE(filter, nullptr);
    EXPECT_NEAR(filter->GetAlpha(), c.warping, 1e-12);
  }
}

TEST_F(HmmSynthesizerTest, ThreadedPrefetchingReadsTheSame) {
  Load({HmmTestVoice()});
  const AnalyzedLabel label = Label({"sil", "a", "i", "sil"});
  HmmSynthesizer plain(manager_, analyzer_);
  ASSERT_EQ(plain.CreateStructure(config_), StatusCode::CODE_SUCCESS);
  ASSERT_TRUE(plain.Open(label));
  const std::vector<double> expected_log_f0 = ReadToEnd(*plain.GetStreamGenerator("LF0"), 1);
  const std::vector<double> expected = ReadToEnd(plain, FRAME_PERIOD);
  // Fixes the length at 9600 samples, so the comparison below cannot pass on two empty or
  // shortened readings.
  ASSERT_EQ(expected.size(), 4 * FRAMES_PER_PHONEME * FRAME_PERIOD);

  HmmSynthesizer prefetching(manager_, analyzer_);
  ASSERT_EQ(prefetching.CreateStructure(Threaded()), StatusCode::CODE_SUCCESS);
  ASSERT_TRUE(prefetching.Open(label));
  // Same order of reading as for the plain synthesizer: first the LF0 stream, then the output. The
  // results must match bit for bit, so thread timing may not influence them.
  EXPECT_EQ(ReadToEnd(*prefetching.GetStreamGenerator("LF0"), 1), expected_log_f0);
  EXPECT_EQ(ReadToEnd(prefetching, FRAME_PERIOD), expected);
  prefetching.Close();
  EXPECT_EQ(prefetching.GetLabel().GetNumPhonemes(), 0u);
}

// A real-time reader swaps to a changed chain only once its vocoder's frames run ahead: the answer comes from the
// frames made, never from a guess.
TEST_F(HmmSynthesizerTest, IsReadyAheadAnswersFromTheVocoderFramesMadeAhead) {
  Load({HmmTestVoice()});
  HmmSynthesizer synthesizer(manager_, analyzer_);
  ASSERT_EQ(synthesizer.CreateStructure(Threaded()), StatusCode::CODE_SUCCESS);
  ASSERT_TRUE(synthesizer.Open(Label({"sil", "a", "i", "sil"})));
  // Blocking is switched off and the position set to 0 before the workers start, so the first
  // answer below reflects a state with no frames made.
  synthesizer.SetBlockFlag(false);
  ASSERT_EQ(synthesizer.Seek(0, std::ios_base::beg), 0u);
  EXPECT_FALSE(synthesizer.IsReadyAhead(1)) << "nothing is made before the workers start";
  synthesizer.Prefetch();
  // Bounds the wait for the workers: if prefetching never completes, the test fails after ten
  // seconds instead of hanging. A steady clock is not moved by changes to the system time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!synthesizer.IsPrefetched() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_TRUE(synthesizer.IsPrefetched());
  // 40 frames, well inside the one second made ahead, so the whole song can be ready. One frame
  // more can never be, however long the workers run.
  const std::size_t frames = 4 * FRAMES_PER_PHONEME;
  EXPECT_TRUE(synthesizer.IsReadyAhead(frames));
  EXPECT_FALSE(synthesizer.IsReadyAhead(frames + 1)) << "the song ends there";
  synthesizer.StopAsyncProcessing();
}

TEST_F(HmmSynthesizerTest, OpenConvertsSecondsToFramesAndRefusesEmptyLabels) {
  const auto synthesizer = Build({HmmTestVoice()});
  EXPECT_FALSE(synthesizer->Open(AnalyzedLabel()));
  AnalyzedLabel label = Label({"a", "i"});
  AnalyzedLabel timed;
  for (std::size_t i = 0; i < 2; ++i) {
    // Reuses the analyzed contexts and adds times in seconds. The last line gets no end time,
    // which leaves its length to the voice.
    AnalyzedLabel::LabelLine line{label.GetContext(i), AnalysisLanguage::UNKNOWN, {}};
    line.time.SetBeginTime(i == 0 ? 0.0 : 0.5);
    if (i == 0) line.time.SetEndTime(0.5);
    timed.AddLine(line);
  }
  ASSERT_TRUE(synthesizer->Open(timed));
  const ILabelWithTime& own = synthesizer->GetLabel();
  EXPECT_EQ(own.GetBeginTime(0), 0.0);
  // At 200 frames per second, 0.5 s becomes frame 100. The open end stays NO_TIME and is not
  // converted.
  EXPECT_EQ(own.GetEndTime(0), 100.0);
  EXPECT_EQ(own.GetBeginTime(1), 100.0);
  EXPECT_EQ(own.GetEndTime(1), LabelTime::NO_TIME);
  // A refused label must leave the one opened before in place, hence still two phonemes.
  EXPECT_FALSE(synthesizer->Open(AnalyzedLabel()));
  EXPECT_EQ(synthesizer->GetLabel().GetNumPhonemes(), 2u);
}

// The voice's state count is taken when a label opens, not when the synthesizer is made.
TEST_F(HmmSynthesizerTest, SynthesizerMadeBeforeAnyVoiceOpensOnceOneIsLoaded) {
  HmmSynthesizer synthesizer(manager_, analyzer_);
  // The voice has to be there by the time of CreateStructure, which fails on a manager without
  // voices.
  Load({HmmTestVoice()});
  ASSERT_EQ(synthesizer.CreateStructure(config_), StatusCode::CODE_SUCCESS);
  ASSERT_TRUE(synthesizer.Open(Label({"a", "i"})));
  EXPECT_EQ(ReadToEnd(synthesizer, FRAME_PERIOD).size(), 2 * FRAMES_PER_PHONEME * FRAME_PERIOD);
}

TEST_F(HmmSynthesizerTest, PitchAdaptationFollowsTheNotes) {
  HmmTestVoice relative;
  // The voice's log F0 is 0 throughout, so the whole pitch must come from the notes: log 440 for
  // A4 and log 880 for A5.
  relative.log_f0.assign(HmmTestVoice::STATES, 0.0f);
  // A single window leaves out the dynamic features that would smooth the trajectory, so the step
  // between the notes at frame 10 stays sharp.
  relative.lf0_windows = 1;
  config_.PITCH_ADAPTATION = true;
  const auto synthesizer = Build({relative});
  ASSERT_TRUE(synthesizer->Open(Label({"a", "i"}, {"A4", "A5"})));
  const std::vector<double> log_f0 = ReadToEnd(*synthesizer->GetStreamGenerator("LF0"), 1);
  ASSERT_EQ(log_f0.size(), 2 * FRAMES_PER_PHONEME);
  for (std::size_t f = 0; f < log_f0.size(); ++f) {
    EXPECT_NEAR(log_f0[f], std::log(f < FRAMES_PER_PHONEME ? 440.0 : 880.0), 1e-9) << f;
  }
}

TEST_F(HmmSynthesizerTest, UnknownSmoothingTypeClearsAndThrows) {
  HmmTestVoice voice;
  voice.stream_lines = {"SMOOTHING_TYPE:2"};
  Load({voice});
  // Needed for the type to matter: a voice with this smoothing type builds normally while long
  // phoneme smoothing is off.
  config_.LONG_PHONEME_SMOOTHING = true;
  config_.NUM_THREADS = 2;
  HmmSynthesizer synthesizer(manager_, analyzer_);
  // Unlike the refused builds, which return CODE_IO_ERROR, this one throws. The graph must be
  // cleared before the exception leaves, even with worker threads configured.
  dwtest::ExpectThrowWithText<std::logic_error>([&] { synthesizer.CreateStructure(config_); },
                                                "Unknown smoothing type.");
  EXPECT_EQ(synthesizer.GetOutput(), nullptr);
  EXPECT_EQ(synthesizer.GetNumStages(), 0u);
}

// CreateSynthesizer reports each failure as null, including the smoothing type for which
// CreateStructure throws, so its callers have one result to check.
TEST(HmmVoiceSetSynthesizerTest, VoiceSetBuildsAnHmmSynthesizerOrNone) {
  dwtest::TempDir folder;
  HmmTestVoice smoothed;
  smoothed.stream_lines = {"SMOOTHING_TYPE:2"};
  HmmTestVoice without_bap;
  without_bap.stream_type = "MGC,LF0";
  Configuration refused;
  refused.Set("SYNTHESIZER_FORCED_FRAME_PARAMETERS", "yes");
  Configuration long_smoothing;
  long_smoothing.Set("SYNTHESIZER_LONG_PHONEME_SMOOTHING", "on");
  struct Case {
    const char* name;
    HmmTestVoice voice;
    // A reference may be bound to a temporary here because brace initialization of the array
    // extends the lifetime of each Configuration() to that of the array. A constructor taking the
    // reference would lose this.
    const Configuration& configuration;
    bool built;
  };
  const Case cases[] = {
      {"a voice that sings", HmmTestVoice(), Configuration(), true},
      {"a refused configuration", HmmTestVoice(), refused, false},
      {"a voice without BAP", without_bap, Configuration(), false},
      {"a smoothing type the graph does not know", smoothed, long_smoothing, false},
      {"that smoothing type unused", smoothed, Configuration(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VoiceSet set;
    // Loading succeeds in each case, even for the voice without BAP; the failures appear when the
    // synthesizer is created.
    ASSERT_EQ(set.Load({folder.Write("voice", c.voice.Write())}), StatusCode::CODE_SUCCESS);
    // Declared after the voice set it was made from, so it is destroyed first.
    const std::unique_ptr<ISynthesizer> synthesizer(set.CreateSynthesizer(c.configuration));
    ASSERT_EQ(synthesizer != nullptr, c.built);
    if (synthesizer != nullptr) {
      EXPECT_EQ(synthesizer->GetFramePeriod(), FRAME_PERIOD);
      EXPECT_EQ(synthesizer->GetSamplingFrequency(), 48000u);
    }
  }
}

}  // namespace
}  // namespace dwsinger2
