/*
 * Exercises the editing side of the neural synthesizer: tables and curves go in at phoneme, frame,
 * state, global or vocoder level, and the tests read back what the synthesizer then serves. Most
 * tests open a complete voice on a short label and compare values in seconds or frames at 200
 * frames per second. Others skip the build and hang spies on the cache levels, so that the order
 * of releases can be compared as text. The last test ties both together by counting which networks
 * run again after an edit. Edits are expected to release caches from the first level they touch
 * downwards, and a refused edit to leave the stored one in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/parameters/dw_constant_parameter_generator.h"
#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_overwriter.h"
#include "engine/parameters/dw_parameter_shifter.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_timing_decider_interfaces.h"
#include "engine/synthesis/neural/dw_parameter_container.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"
#include "tests/engine/synthesis/neural/dnn_whole_voice.h"
#include "tests/support/dw_fake_dnn_manager.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_synthesizer_spies.h"

namespace dwsinger2 {
namespace {

constexpr StatusCode OK = StatusCode::CODE_SUCCESS;
constexpr AnalysisLanguage NONE = AnalysisLanguage::UNKNOWN;
// A cell with this value leaves whatever the level below supplies, so a table can override some
// rows and skip others.
constexpr double KEEP = DW_DONT_OVERWRITE;
// In a list of state times this value is an error, unlike KEEP: one such cell refuses the whole
// list.
constexpr double UNDEFINED = SYNTHESIZER_NO_DATA;
using Values = std::vector<double>;

// Lets tests walk the kinds by number and pass 22, which the frame reader has to refuse.
ParameterType Kind(int value) { return static_cast<ParameterType>(value); }

// The whole-build voice mixing two styles, at 200 frames per second.
dwtest::DnnVoiceBuilder TwoStyleVoice() {
  // The ratio "1,0" puts the whole weight on the first style. Rows without an override therefore
  // read back as {1.0, 0.0} in the tests below.
  return dwtest::WholeVoice().Set("EMOTION_CODE", "1;2").Set("DEFAULT_INTERPOLATION_RATIO", "1,0");
}

// One phoneme sung from 0 to `seconds`.
dwtest::FakeLabel Note(double seconds) { return dwtest::FakeLabel({{"xx-a+xx", 0, seconds, AnalysisLanguage::JAPANESE}}); }

// A built rig opened on a label.
struct OpenRig {
  // Throws because googletest's ASSERT macros cannot be used in a constructor. The structure has
  // to be built before a label can be opened on it.
  OpenRig(const dwtest::DnnVoiceBuilder& builder, const dwtest::FakeLabel& label) : rig(builder) {
    if (!(rig->CreateStructure(SynthesisConfiguration()) == OK)) throw std::runtime_error("OpenRig: no build");
    if (!rig->Open(label)) throw std::runtime_error("OpenRig: the label does not open");
  }
  // Gives tests `s->Method()` directly on the synthesizer. Helpers that want a reference take
  // `*s.rig.synthesizer` instead.
  DnnSynthesizer* operator->() { return rig.synthesizer.get(); }
  dwtest::WholeRig rig;
};

// The container starts at column 1 and takes 2 columns, so {9, 1, 2} puts 1 and 2 into row 0 and
// drops the 9. Four output values at two per row make the two rows.
TEST(ParameterContainerTest, CopiesTheColumnsOfEachVectorIntoItsRow) {
  Values out(4, 0.0);
  ParameterContainer container(&out, 1, 2);
  EXPECT_EQ(container.GetRows(), 2u);
  const double first[] = {9, 1, 2};
  const double second[] = {9, 3, 4};
  container.SetParameters(0, first, 3);
  container.SetParameters(1, second, 3);
  EXPECT_EQ(out, (Values{1, 2, 3, 4}));
  try {
    // Row 2 would need elements 4 and 5 of a four-element vector. It must throw and not grow the
    // vector.
    container.SetParameters(2, first, 3);
    FAIL() << "a third row fitted";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "ParameterContainer::SetParameters() Frame index is out of range.");
  }
  // Columns 1 and 2 of a two-value vector would read past it.
  EXPECT_THROW(container.SetParameters(0, first, 2), std::out_of_range);
  // A container without an output can be built but must say so, since readers ask before writing.
  EXPECT_FALSE(ParameterContainer(nullptr, 0, 1).HasOutput());
  // Zero columns must give zero rows; dividing the four values by the column count would be
  // undefined here.
  EXPECT_EQ(ParameterContainer(&out, 0, 0).GetRows(), 0u);
}

// A table is a flat list of rows with one weight per style, here two. A row must be given whole or
// kept whole, because normalising needs both weights.
TEST(DnnSynthesizerEditingTest, VoiceMixTablesOverrideWholeRowsOnly) {
  struct Case {
    const char* name;
    Values table;
    bool accepted;
  };
  // In {0.3, 0.7, 0.5} the last value opens row 1 without its partner, so the table is refused.
  // The lone KEEP is just as incomplete but overrides nothing, so it passes.
  const Case cases[] = {
      {"phoneme 1 keeps the global weights", {0.3, 0.7, KEEP, KEEP}, true},
      {"a row half kept", {0.3, KEEP}, false},
      {"a trailing partial row that overrides", {0.3, 0.7, 0.5}, false},
      {"a partial row that keeps", {KEEP}, true},
  };
  OpenRig s(TwoStyleVoice(), dwtest::FakeLabel({{"xx-a+i", 0, 0.5, AnalysisLanguage::JAPANESE},
                                                {"a-i+xx", 0.5, 1.0, AnalysisLanguage::JAPANESE}}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both tables are cleared between cases, so that a table accepted earlier cannot influence the
    // next answer.
    ASSERT_TRUE(s->UnsetPhonemeParameters(ParameterType::INTERPOLATION_RATIO));
    ASSERT_TRUE(s->UnsetFrameParameters(ParameterType::INTERPOLATION_RATIO));
    EXPECT_EQ(s->SetPhonemeParameters(ParameterType::INTERPOLATION_RATIO, c.table), c.accepted);
    EXPECT_EQ(s->SetFrameParameters(ParameterType::INTERPOLATION_RATIO, c.table), c.accepted);
  }

  // A refused table leaves the stored one; the phoneme rows read back normalised over the global weights.
  ASSERT_TRUE(s->SetPhonemeParameters(ParameterType::INTERPOLATION_RATIO, {1.0, 3.0, KEEP, KEEP}));
  EXPECT_FALSE(s->SetPhonemeParameters(ParameterType::INTERPOLATION_RATIO, {0.3, KEEP}));
  Values weights;
  ASSERT_TRUE(s->GetPhonemeParameters(ParameterType::INTERPOLATION_RATIO, weights));
  // Row 0 is 1 / (1 + 3) and 3 / (1 + 3). Row 1 was kept and shows the global weights 1 and 0. Had
  // the refused {0.3, KEEP} been stored, row 0 would differ.
  EXPECT_EQ(weights, (Values{0.25, 0.75, 1.0, 0.0}));
  // C0 has no value per phoneme, so both the read and the write are refused.
  EXPECT_FALSE(s->GetPhonemeParameters(ParameterType::C0, weights));
  EXPECT_FALSE(s->SetPhonemeParameters(ParameterType::C0, {1.0}));

  // One style takes any table.
  OpenRig one(dwtest::WholeVoice(), Note(0.5));
  // With a single weight per row no row can be half kept, so the mixed table that two styles would
  // refuse is fine here.
  EXPECT_TRUE(one->SetPhonemeParameters(ParameterType::INTERPOLATION_RATIO, {0.3, KEEP, 0.5}));
  EXPECT_TRUE(one->SetFrameParameters(ParameterType::INTERPOLATION_RATIO, {KEEP, 0.2}));
}

// Three sources can supply a frame's weights: the frame table wins over the phoneme table, which
// wins over the global ratio. The test reads around the one overridden frame to see the change
// from one source to the next and back.
TEST(DnnSynthesizerEditingTest, FrameWeightsFollowTheFrameTableOverThePhonemeTable) {
  OpenRig s(TwoStyleVoice(), Note(3.0));
  ASSERT_TRUE(s->SetPhonemeParameters(ParameterType::INTERPOLATION_RATIO, {1.0, 3.0}));
  // The table covers frames 0 to 250 and ends there, so frame 251 onwards also tests what happens
  // past its end.
  Values table(2 * 251, KEEP);
  table[2 * 250] = 2.0;  // frame 250 only
  table[2 * 250 + 1] = 0.0;
  ASSERT_TRUE(s->SetFrameParameters(ParameterType::INTERPOLATION_RATIO, table));
  Values weights;
  ASSERT_TRUE(s->GetFrameParameters(ParameterType::INTERPOLATION_RATIO, weights, 1.0, 2.0, true));
  ASSERT_EQ(weights.size(), 2u * 200);  // frames 200 to 399
  EXPECT_EQ((Values{weights[0], weights[1]}), (Values{0.25, 0.75}));
  // The read starts at frame 200, so frame 250 lies at (250 - 200) * 2 = 100. Its row {2.0, 0.0}
  // comes back normalised as {1.0, 0.0}.
  EXPECT_EQ((Values{weights[100], weights[101]}), (Values{1.0, 0.0}));
  // Frame 251 has no row in the frame table and falls back to the phoneme weights.
  EXPECT_EQ((Values{weights[102], weights[103]}), (Values{0.25, 0.75}));
}

TEST(DnnSynthesizerEditingTest, FrameReadsCoverTheAskedSecondsOrWhatIsCached) {
  OpenRig s(TwoStyleVoice(), Note(1.5));
  // Starts with a value in it, so that an empty result shows the read cleared the vector.
  Values c0{1.0};
  // Nothing generated yet: a read without generation finds nothing and says so truthfully.
  EXPECT_TRUE(s->GetFrameParameters(ParameterType::C0, c0, 0.0, 1.0, false));
  EXPECT_TRUE(c0.empty());
  ASSERT_TRUE(s->GetFrameParameters(ParameterType::C0, c0, 0.0, 1.0, true));
  EXPECT_EQ(c0.size(), 200u);
  // Now cached, the same read without generation serves it.
  Values cached;
  ASSERT_TRUE(s->GetFrameParameters(ParameterType::C0, cached, 0.0, 1.0, false));
  EXPECT_EQ(cached, c0);
  // An open end runs to the end of the utterance; a begin past it gives nothing.
  Values all;
  ASSERT_TRUE(s->GetFrameParameters(ParameterType::C0, all, 0.0, 0.0, true));
  // The note lasts 1.5 s, which is 300 frames. An end of 0.0 stands for the end of the utterance
  // when generation is allowed.
  EXPECT_EQ(all.size(), 300u);
  // A begin of 5.0 s is past the end. That counts as a successful read of nothing, and the 300
  // values from before must be gone.
  ASSERT_TRUE(s->GetFrameParameters(ParameterType::C0, all, 5.0, 6.0, true));
  EXPECT_TRUE(all.empty());
  // Kinds with several values per frame.
  Values mgc;
  ASSERT_TRUE(s->GetFrameParameters(ParameterType::MGC, mgc, 0.0, 0.1, true));
  // 0.1 s is 20 frames, and the frames lie one after another with 25 values each.
  EXPECT_EQ(mgc.size(), 20u * 25);
  Values lf0;
  ASSERT_TRUE(s->GetFrameParameters(ParameterType::ORIGINAL_LOG_F0_WITH_VUV, lf0, 0.0, 0.1, true));
  // Each frame holds two values, the log F0 and its voicing flag.
  EXPECT_EQ(lf0.size(), 20u * 2);
}

// The output's samples from frame 0 to the end, read in blocks; `between` runs after the first block.
Values Render(DnnSynthesizer& s, const std::function<void()>& between) {
  // Starting from frame 0 makes two renders of one synthesizer comparable, whatever position the
  // earlier render left behind.
  s.Seek(0, std::ios_base::beg);
  Values samples;
  GeneratedParameters<double> out(20, 240);
  for (bool first = true;; first = false) {
    const std::size_t frames = s.Read(20, out);
    for (std::size_t f = 0; f < frames; ++f) {
      // Only the frames reported by Read are copied; the rest of the block may hold values of the
      // previous one.
      samples.insert(samples.end(), out.FrameParameterVector(f), out.FrameParameterVector(f) + 240);
    }
    // Runs with playback standing after the first block, so anything `between` moves in the node
    // graph would show in the blocks that follow.
    if (first) between();
    // A short block marks the end. A length divisible by 20 takes one more read: 100 frames give
    // five full blocks and then a block of 0.
    if (frames < 20) return samples;
  }
}

TEST(DnnSynthesizerEditingTest, ReadingAGeneratorAsideLeavesTheOutputAsItWas) {
  OpenRig s(TwoStyleVoice(), Note(0.5));
  const Values plain = Render(*s.rig.synthesizer, [] {});
  // Two empty renders would compare equal and prove nothing.
  ASSERT_FALSE(plain.empty());
  Values mgc, bap;
  const Values aside = Render(*s.rig.synthesizer, [&] {
    // "MGC" and "BAP" are served by their nodes, not caches: the read moves them and must put them back.
    ASSERT_TRUE(s->GetFrameParameters(ParameterType::MGC, mgc, 0.25, 0.5, true));
    ASSERT_TRUE(s->GetFrameParameters(ParameterType::BAP, bap, 0.25, 0.5, true));
  });
  // The aside read covers 0.25 to 0.5 s, frames 50 to 99, while playback has only reached frame
  // 20. The nodes thus have to jump ahead and come back.
  EXPECT_EQ(mgc.size(), 50u * 25);
  EXPECT_EQ(bap.size(), 50u * s->GetBapDimensionsForVocoder());
  // The tiny networks drive the filter unstable after a while: NaN stands for NaN.
  ASSERT_EQ(aside.size(), plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    // NaN compares unequal to itself, so a pair of NaNs has to be accepted explicitly. The loop
    // stops at the first differing sample.
    if (!(aside[i] == plain[i] || (std::isnan(aside[i]) && std::isnan(plain[i])))) FAIL() << "sample " << i;
  }
}

// The arguments after the name are the first frame, the frame past the last and the values per
// frame. Bad requests that a caller can meet return false, while a zero width or a container that
// is too small throws.
TEST(DnnSynthesizerEditingTest, TheSharedReaderRefusesWhatItCannotServe) {
  OpenRig s(TwoStyleVoice(), Note(0.5));
  Values out(4, 0.0);
  ParameterContainer container(&out, 0, 1);
  ParameterContainer nowhere(nullptr, 0, 1);
  // A marker value: it must survive the three refusals, which shows that the count is written only
  // by a read that was carried out.
  std::size_t read = 9;
  // Frames 0 to 0 form an empty range, which this reader refuses; the next two calls fail on the
  // missing output and the unknown name.
  EXPECT_FALSE(s->ReadFrameParameters("C0", 0, 0, 1, true, container, &read));
  EXPECT_FALSE(s->ReadFrameParameters("C0", 0, 4, 1, true, nowhere, &read));
  EXPECT_FALSE(s->ReadFrameParameters("NOTHING", 0, 4, 1, true, container, &read));
  EXPECT_EQ(read, 9u);
  try {
    s->ReadFrameParameters("C0", 0, 4, 0, true, container, &read);
    FAIL() << "a zero vector length was read";
  } catch (const SynthesizerException& e) {
    EXPECT_STREQ(e.what(), "DnnSynthesizer::GetFrameParameters() Vector length is zero.");
  }
  // Four frames do not fit three rows.
  out.resize(3);
  // The container points at `out`, so shrinking the vector to 3 leaves it three rows of one column
  // and the fourth frame has no place.
  EXPECT_THROW(s->ReadFrameParameters("C0", 0, 4, 1, true, container, &read), std::out_of_range);
  out.resize(4);
  ASSERT_TRUE(s->ReadFrameParameters("C0", 0, 4, 1, true, container, &read));
  EXPECT_EQ(read, 4u);
}

// An end of zero or below means "up to the end of the utterance". Without generation that is
// refused, where a closed range with nothing cached succeeds with an empty result.
TEST(DnnSynthesizerEditingTest, AnOpenEndWithoutGenerationIsRefusedBeforeAnythingIsSized) {
  OpenRig s(TwoStyleVoice(), Note(1.0));
  for (double end : {0.0, -1.0}) {
    SCOPED_TRACE(end);
    // The 7.0 shows that a refused read still empties the vector.
    Values out{7.0};
    EXPECT_FALSE(s->GetFrameParameters(ParameterType::C0, out, 0.0, end, false));
    EXPECT_TRUE(out.empty());
  }
}

// The model widths follow the features: LF0, VIB, MGC0 and BAP0 make the 5 outputs of CNN1 (1 + 2
// + 1 + 1), MGC1 and BAP1 the 28 of CNN2 (24 + 4). CNN2 takes 10 inputs, 5 of them from CNN1.
TEST(DnnSynthesizerEditingTest, CurvesWithoutVoicingFlagReadWithTheirCachesLength) {
  // "LF0" and "VIB" carry no voicing flag: each cache holds exactly the values.
  OpenRig s(dwtest::WholeVoice()
                .Set("ACOUSTIC_FEATURES", "LF0,VIB,MGC0,BAP0,MGC1,BAP1")
                .Set("ACOUSTIC_FEATURE_DIMENSIONS", "1,2,1,1,24,4")
                .Model(CNN1, NONE, 5, 5, 400)
                .Model(CNN2, NONE, 10, 28, 400),
            Note(1.0));
  struct Case {
    const char* name;
    ParameterType type;
  };
  const Case cases[] = {
      {"log F0", ParameterType::LOG_F0},
      {"unedited log F0", ParameterType::ORIGINAL_LOG_F0},
      {"log F0 with vibrato", ParameterType::LOG_F0_WITH_VIBRATO},
      {"vibrato amplitude", ParameterType::VIBRATO_AMPLITUDE},
      {"vibrato frequency", ParameterType::VIBRATO_FREQUENCY},
      {"unedited vibrato frequency", ParameterType::ORIGINAL_VIBRATO_FREQUENCY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Values out;
    ASSERT_TRUE(s->GetFrameParameters(c.type, out, 0.0, 0.5, true));
    // 0.5 s is 100 frames at one value each. A curve read as if it had a flag column would have
    // another length.
    EXPECT_EQ(out.size(), 100u);
  }
  // The amplitude and the frequency are the two columns of one vibrato vector.
  Values amplitude, frequency;
  ASSERT_TRUE(s->SetFrameParameters(ParameterType::VIBRATO_AMPLITUDE, Values(100, 50.0)));
  ASSERT_TRUE(s->SetFrameParameters(ParameterType::VIBRATO_FREQUENCY, Values(100, 7.0)));
  ASSERT_TRUE(s->GetFrameParameters(ParameterType::VIBRATO_AMPLITUDE, amplitude, 0.0, 0.5, true));
  ASSERT_TRUE(s->GetFrameParameters(ParameterType::VIBRATO_FREQUENCY, frequency, 0.0, 0.5, true));
  // Different constants in the two curves would reveal swapped columns, or a second edit wiping
  // out the first.
  EXPECT_EQ(amplitude, Values(100, 50.0));
  EXPECT_EQ(frequency, Values(100, 7.0));
}

TEST(DnnSynthesizerEditingTest, FrameCurvesOverwriteAndUnsetRestores) {
  OpenRig s(TwoStyleVoice(), Note(1.0));
  Values before, edited, after;
  ASSERT_TRUE(s->GetFrameParameters(ParameterType::LOG_F0, before, 0.0, 0.5, true));
  // The curve spans the 100 frames read and overrides just frame 10, so the exact comparison below
  // also proves the other 99 untouched.
  Values curve(100, KEEP);
  curve[10] = std::log(440.0);
  ASSERT_TRUE(s->SetFrameParameters(ParameterType::LOG_F0, curve));
  ASSERT_TRUE(s->GetFrameParameters(ParameterType::LOG_F0, edited, 0.0, 0.5, true));
  Values expected = before;
  expected[10] = std::log(440.0);
  EXPECT_EQ(edited, expected);
  // The unedited curve stays as generated.
  ASSERT_TRUE(s->GetFrameParameters(ParameterType::ORIGINAL_LOG_F0, after, 0.0, 0.5, true));
  EXPECT_EQ(after, before);
  // Unsetting must also drop the cached edited curve; otherwise the next read would still serve
  // 440 Hz at frame 10.
  ASSERT_TRUE(s->UnsetFrameParameters(ParameterType::LOG_F0));
  ASSERT_TRUE(s->GetFrameParameters(ParameterType::LOG_F0, after, 0.0, 0.5, true));
  EXPECT_EQ(after, before);
}

TEST(DnnSynthesizerEditingTest, KindsWithoutAnOperationAreRefused) {
  OpenRig s(TwoStyleVoice(), Note(1.0));
  Values out;
  // Timing has a value per state and not per frame, so it is reached through the state calls.
  EXPECT_FALSE(s->GetFrameParameters(ParameterType::TIMING, out, 0.0, 0.5, true));
  EXPECT_FALSE(s->GetFrameParameters(Kind(22), out, 0.0, 0.5, true));
  for (int kind = 8; kind <= 21; ++kind) {
    // These two numbers are left out, as the loop covers only kinds whose frame curve can be
    // neither set nor unset.
    if (kind == 13 || kind == 14) continue;
    SCOPED_TRACE(kind);
    EXPECT_FALSE(s->SetFrameParameters(Kind(kind), {1.0}));
    EXPECT_FALSE(s->UnsetFrameParameters(Kind(kind)));
  }
  EXPECT_FALSE(s->SetFrameParameters(ParameterType::TIMING, {1.0}));
  EXPECT_FALSE(s->SetGlobalChange(ParameterType::MGC, 1.0));
  // A kind without a changer reads back as 0.0, the same as an unchanged one. Only the setter's
  // answer tells them apart.
  EXPECT_EQ(s->GetGlobalChange(ParameterType::MGC), 0.0);
  EXPECT_FALSE(s->SetVocoderChange(ParameterType::C0, 1.0));
  EXPECT_EQ(s->GetVocoderChange(ParameterType::ALPHA), 0.0);
  EXPECT_FALSE(s->GetStateParameters(ParameterType::LOG_F0, out));
  EXPECT_FALSE(s->SetStateParameters(ParameterType::C0, {1.0}));
  EXPECT_FALSE(s->UnsetStateParameters(ParameterType::C0));
}

// Changes exist only for the streams the voice and configuration provide. The loop leaves a C0
// change of 0.5 in place, which the end of the test relies on.
TEST(DnnSynthesizerEditingTest, GlobalAndVocoderChangesReadBack) {
  OpenRig s(TwoStyleVoice(), Note(1.0));
  // The voice has no vibrato and the configuration no tone extractor: those changes have no set.
  struct Case {
    ParameterType type;
    bool registered;
  };
  const Case cases[] = {{ParameterType::ALPHA, true},
                        {ParameterType::C0, true},
                        {ParameterType::LOG_F0, true},
                        {ParameterType::VIBRATO_AMPLITUDE, false},
                        {ParameterType::VIBRATO_FREQUENCY, false},
                        {ParameterType::HUSKINESS, true},
                        {ParameterType::PITCH_TUNE, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    EXPECT_EQ(s->SetGlobalChange(c.type, 0.5), c.registered);
    EXPECT_EQ(s->GetGlobalChange(c.type), c.registered ? 0.5 : 0.0);
  }
  EXPECT_TRUE(s->SetVocoderChange(ParameterType::LOG_F0, 0.25));
  // The global change of the same kind is 0.5 at this point, so reading 0.25 shows that the two
  // changes are stored apart.
  EXPECT_EQ(s->GetVocoderChange(ParameterType::LOG_F0), 0.25);
  // A C0 shift moves every generated value.
  Values shifted, unshifted;
  ASSERT_TRUE(s->GetFrameParameters(ParameterType::C0, shifted, 0.0, 0.5, true));
  // Going back to 0.0 must release the cached C0, or the second read would repeat the shifted
  // values.
  ASSERT_TRUE(s->SetGlobalChange(ParameterType::C0, 0.0));
  ASSERT_TRUE(s->GetFrameParameters(ParameterType::C0, unshifted, 0.0, 0.5, true));
  ASSERT_EQ(shifted.size(), 100u);
  ASSERT_EQ(unshifted.size(), 100u);
  // Adding 0.5 and subtracting again rounds in floating point, hence the tolerance.
  for (std::size_t i = 0; i < shifted.size(); ++i) EXPECT_NEAR(shifted[i] - unshifted[i], 0.5, 1e-9) << unshifted[i];
}

// The rig is never built, so its levels and maps hold just what the test registers. Each spy
// appends a line to the log when its level is released, which turns the order of releases into
// something to compare.
TEST(DnnSynthesizerEditingTest, ChangesReleaseFromTheFirstLevelTheyAffectAndOnlyWhenTheyChange) {
  using Level = DnnSynthesizer::CacheLevel;
  dwtest::SpyLog log;
  dwtest::SpyReleaser original("unedited", log), modified("edited", log), vocoder("vocoder", log);
  ConstantParameterGenerator<double> zero({0.0});
  ParameterShifter<double> c0_shift(zero), lf0_shift(zero);
  ParameterOverwriter<double> c0_curve(zero), tune_curve(zero);
  // Declared after the spies, changers and overwriters it points at, so it is destroyed before
  // them.
  dwtest::WholeRig rig(dwtest::WholeVoice());
  rig.View().AddReleaser(Level::ORIGINAL_ACOUSTIC_FEATURE, original);
  rig.View().AddReleaser(Level::MODIFIED_ACOUSTIC_FEATURE, modified);
  rig.View().AddReleaser(Level::VOCODER, vocoder);
  rig->AddGlobalChangerToMap("C0", c0_shift);
  rig->AddVocoderChangerToMap("LF0", lf0_shift);
  rig.View().Overwriters().Add("C0", &c0_curve);
  rig.View().Overwriters().Add("PITCH_TUNE", &tune_curve);

  // Releasing a level takes along the levels computed from it, in this order. A vocoder change
  // therefore touches one level, a C0 curve two and a global change all three.
  const dwtest::SpyLog from_unedited{"release unedited", "release edited", "release vocoder"};
  const dwtest::SpyLog from_edited{"release edited", "release vocoder"};
  const dwtest::SpyLog from_vocoder{"release vocoder"};
  struct Case {
    const char* name;
    std::function<bool()> edit;
    dwtest::SpyLog released;
  };
  // The cases share one rig and run in order: unsetting the C0 curve comes last because it needs
  // the curve set earlier to have something to remove.
  const Case cases[] = {
      {"global change", [&] { return rig->SetGlobalChange(ParameterType::C0, 1.0); }, from_unedited},
      {"vocoder change", [&] { return rig->SetVocoderChange(ParameterType::LOG_F0, 1.0); }, from_vocoder},
      {"C0 curve", [&] { return rig->SetFrameParameters(ParameterType::C0, {1.0, KEEP}); }, from_edited},
      {"pitch tune curve", [&] { return rig->SetFrameParameters(ParameterType::PITCH_TUNE, {0.5}); }, from_unedited},
      {"C0 curve unset", [&] { return rig->UnsetFrameParameters(ParameterType::C0); }, from_edited},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    EXPECT_TRUE(c.edit());
    EXPECT_EQ(log, c.released);
    log.clear();
    // Repeating an edit succeeds without releasing, which spares the cached frames.
    EXPECT_TRUE(c.edit());
    EXPECT_TRUE(log.empty()) << "the same value again released";
  }
  EXPECT_EQ(c0_shift.GetChange(0), 1.0);
  EXPECT_EQ(lf0_shift.GetChange(0), 1.0);
  // Asks whether no curve at all would be an update. The answer false means the unset really
  // removed the stored one.
  EXPECT_FALSE(c0_curve.IsOverwritingParameterSequenceUpdated(0, nullptr));
  const Values tune{0.5};
  EXPECT_FALSE(tune_curve.IsOverwritingParameterSequenceUpdated(0, &tune));
  EXPECT_FALSE(rig->SetFrameParameters(ParameterType::ALPHA, {0.5})) << "no alpha curve was registered";
}

TEST(DnnSynthesizerEditingTest, StateTimesBecomeFramesOfTheVoiceAfterTheTimingIsReleased) {
  using Frames = std::vector<unsigned long>;
  dwtest::SpyLog log;
  dwtest::SpyReleaser decided("decided", log);
  dwtest::WholeRig rig(dwtest::WholeVoice());
  auto spy = std::make_unique<dwtest::SpyTimingGenerator>(log);
  // The reference is taken before ownership moves into the synthesizer; `spy` is null afterwards.
  dwtest::SpyTimingGenerator& timing = *spy;
  rig.View().SetTimingGenerator(std::move(spy));
  rig.View().AddReleaser(DnnSynthesizer::CacheLevel::MODIFIED_TIMING, decided);

  // 200 frames per second; a time rounds to the nearest frame, a negative one is frame 0.
  ASSERT_TRUE(rig->SetStateParameters(ParameterType::TIMING, {0.5, -3.0, KEEP, 0.0024, 0.0026}));
  // At 200 frames per second 0.0024 s is 0.48 frames and rounds to 0, while 0.0026 s is 0.52 and
  // rounds to 1. KEEP turns into the marker that leaves the state to the decider.
  const Frames forced{100, 0, IDurationDecider::NOT_SPECIFIED, 0, 1};
  EXPECT_EQ(timing.forced, forced);
  EXPECT_EQ(log, (dwtest::SpyLog{"release decided", "force timing"}));

  // An undefined time refuses the list and the same times again change nothing: neither releases the frames
  // made for the forced timing, which playback may be singing.
  log.clear();
  EXPECT_FALSE(rig->SetStateParameters(ParameterType::TIMING, {0.1, UNDEFINED}));
  EXPECT_EQ(timing.forced, forced);
  EXPECT_TRUE(rig->SetStateParameters(ParameterType::TIMING, {0.5, -3.0, KEEP, 0.0024, 0.0026}));
  EXPECT_EQ(log, dwtest::SpyLog{});

  // Written straight into the spy, which then answers with these frames: 100 / 200 = 0.5 s and 1 /
  // 200 = 0.005 s.
  timing.forced = {100, 0, 1};
  Values seconds;
  ASSERT_TRUE(rig->GetStateParameters(ParameterType::TIMING, seconds));
  EXPECT_EQ(seconds, (Values{0.5, 0.0, 0.005}));

  log.clear();
  EXPECT_TRUE(rig->UnsetStateParameters(ParameterType::TIMING));
  EXPECT_EQ(log, (dwtest::SpyLog{"release decided", "clear timing"}));
  // With nothing forced, unsetting again changes nothing.
  log.clear();
  EXPECT_TRUE(rig->UnsetStateParameters(ParameterType::TIMING));
  EXPECT_EQ(log, dwtest::SpyLog{});
}

// The same conversion as above, but through the real timing decision and not a spy, so the times
// that come back have passed through the decider.
TEST(DnnSynthesizerEditingTest, StateTimingIsForcedInFramesAndReadInSeconds) {
  OpenRig s(TwoStyleVoice(), Note(1.0));
  Values decided;
  ASSERT_TRUE(s->GetStateParameters(ParameterType::TIMING, decided));
  // One phoneme has three states, and the last one ends with the note at 1.0 s.
  ASSERT_EQ(decided.size(), 3u);
  EXPECT_DOUBLE_EQ(decided[2], 1.0);

  // 0.3 s and 0.5 s at 200 frames per second end the first two states at frames 60 and 100.
  ASSERT_TRUE(s->SetStateParameters(ParameterType::TIMING, {0.3, 0.5, KEEP}));
  Values forced;
  ASSERT_TRUE(s->GetStateParameters(ParameterType::TIMING, forced));
  ASSERT_EQ(forced.size(), 3u);
  EXPECT_DOUBLE_EQ(forced[0], 0.3);
  EXPECT_DOUBLE_EQ(forced[1], 0.5);

  // An undefined cell refuses the list and keeps the forced timing.
  EXPECT_FALSE(s->SetStateParameters(ParameterType::TIMING, {0.1, UNDEFINED, KEEP}));
  Values kept;
  ASSERT_TRUE(s->GetStateParameters(ParameterType::TIMING, kept));
  EXPECT_EQ(kept, forced);

  // Times round to the nearest frame; negative times are frame 0.
  ASSERT_TRUE(s->SetStateParameters(ParameterType::TIMING, {0.2024, 0.5, KEEP}));
  ASSERT_TRUE(s->GetStateParameters(ParameterType::TIMING, kept));
  // 0.2024 s is 40.48 frames, which rounds to 40 and reads back as 0.2 s.
  EXPECT_DOUBLE_EQ(kept[0], 0.2);

  ASSERT_TRUE(s->UnsetStateParameters(ParameterType::TIMING));
  Values cleared;
  ASSERT_TRUE(s->GetStateParameters(ParameterType::TIMING, cleared));
  EXPECT_EQ(cleared, decided);
}

// The networks that ran since `before`, named in order ("DURNN CNN1 CNN2"); `before` moves on to now.
std::string Reruns(dwtest::WholeRig& rig, std::vector<std::size_t>& before) {
  dwtest::FakeDnnManager& manager = rig.Networks();
  const ModelType types[] = {DURNN, CNN1, CNN2};
  const char* names[] = {"DURNN", "CNN1", "CNN2"};
  std::string ran;
  // On the first call the empty vector becomes three zeros, so all runs so far are reported. Later
  // calls leave the counts as they are.
  before.resize(3, 0);
  for (std::size_t i = 0; i < 3; ++i) {
    // A processor keeps the segments it was given, so their number serves as a run counter. A
    // network that ran several times is still named once.
    const std::size_t runs = manager.GetProcessor(types[i], NONE).Segments().size();
    if (runs != before[i]) ran += ran.empty() ? names[i] : std::string(" ") + names[i];
    before[i] = runs;
  }
  return ran;
}

// Reads the whole output from its start.
void ReadAll(DnnSynthesizer& s) {
  s.Seek(0, std::ios_base::beg);
  GeneratedParameters<double> out(50, 240);
  // The loop needs no body, since reading alone drives the networks. 60 frames give one full block
  // and a short one that ends it.
  while (s.Read(50, out) == 50) {
  }
}

// Follows edits from the call to the networks. Whether CNN2 reruns after a C0 edit depends on the
// input it reads: the unedited first stage is unaffected by the edit, the edited one is not.
TEST(DnnSynthesizerEditingTest, EachEditReleasesFromItsOwnLevel) {
  using Edit = std::function<bool(DnnSynthesizer&)>;
  struct Case {
    const char* name;
    Edit edit;
    const char* original;  // networks that rerun when the second network reads the unedited first stage
    const char* edited;    // ... and when it reads the edited first stage
    bool always;           // whether the same edit again releases as well
  };
  const char* ALL = "DURNN CNN1 CNN2";
  // The global ratio and the whole-cache release act again when repeated, unlike the other edits.
  // Calls that return nothing are wrapped to return true, so that one function type fits the
  // table.
  const Case cases[] = {
      {"global ratio", [](DnnSynthesizer& s) { return s.SetGlobalInterpolationRatio({0.5, 0.5}); }, ALL, ALL, true},
      {"phoneme ratio",
       [](DnnSynthesizer& s) { return s.SetPhonemeParameters(ParameterType::INTERPOLATION_RATIO, {0.5, 0.5}); }, ALL,
       ALL, false},
      {"speed ratio", [](DnnSynthesizer& s) { s.SetGlobalSpeedRatio(2.0); return true; }, "CNN1 CNN2", "CNN1 CNN2",
       false},
      {"state timing",
       [](DnnSynthesizer& s) { return s.SetStateParameters(ParameterType::TIMING, {0.05, 0.1, KEEP}); }, "CNN1 CNN2",
       "CNN1 CNN2", false},
      {"frame ratio",
       [](DnnSynthesizer& s) { return s.SetFrameParameters(ParameterType::INTERPOLATION_RATIO, {0.5, 0.5}); },
       "CNN1 CNN2", "CNN1 CNN2", false},
      {"global change", [](DnnSynthesizer& s) { return s.SetGlobalChange(ParameterType::C0, 1.0); }, "", "CNN2", false},
      {"frame curve", [](DnnSynthesizer& s) { return s.SetFrameParameters(ParameterType::C0, Values(10, 2.0)); }, "",
       "CNN2", false},
      {"vocoder change", [](DnnSynthesizer& s) { return s.SetVocoderChange(ParameterType::LOG_F0, 0.1); }, "", "",
       false},
      {"whole cache", [](DnnSynthesizer& s) { s.ReleaseCache(); return true; }, ALL, ALL, true},
  };
  for (const char* input : {"original", "edited"}) {
    const bool edited = std::string(input) == "edited";
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(input) + ", " + c.name);
      // Each case gets a new rig, so run counts start at zero and no edit carries over from the
      // case before.
      OpenRig s(TwoStyleVoice()
                    .Set("INPUT_EDITABLE_PARAMETER_TYPE", input)
                    .Model(DURNN, NONE, 1, 8, 400)
                    .LabelCompiler(DURNN, NONE, dwtest::PHONEME_A_QUESTIONS),
                Note(0.3));
      std::vector<std::size_t> runs;
      ReadAll(*s.rig.synthesizer);
      ASSERT_EQ(Reruns(s.rig, runs), ALL);
      ReadAll(*s.rig.synthesizer);
      // Without this check a rerun after the edit could be due to caches that never held.
      ASSERT_EQ(Reruns(s.rig, runs), "") << "a read without edit reran networks";

      ASSERT_TRUE(c.edit(*s.rig.synthesizer));
      ReadAll(*s.rig.synthesizer);
      const std::string expected = edited ? c.edited : c.original;
      EXPECT_EQ(Reruns(s.rig, runs), expected);
      // The second, identical edit should rerun networks only for the cases marked `always`.
      ASSERT_TRUE(c.edit(*s.rig.synthesizer));
      ReadAll(*s.rig.synthesizer);
      EXPECT_EQ(Reruns(s.rig, runs), c.always ? expected : "");
    }
  }
}

}  // namespace
}  // namespace dwsinger2
