/*
 * Hands small tables of rows to the synthesizer's factory methods and checks the node each call
 * returns, the values read through it and what it registers. An EditRig owns the voice, the
 * synthesizer and a release list; a test makes an upstream node or named cache from rows, passes
 * it to a factory, sets an edit through the test view, then opens and reads the result. The first
 * group covers the places where a user's edits enter: overwriters, changers and the editable view.
 * The second covers when a factory returns a new node, the given node itself or null. For the
 * editable view, the named caches and the CNN1 cache are put in place before the generator is
 * created.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "engine/parameters/dw_hmm_voice_set.h"
#include "engine/parameters/dw_parameter_overwriter.h"
#include "engine/parameters/dw_parameter_prefetcher.h"
#include "engine/score/dw_label_format.h"
#include "engine/synthesis/neural/dw_dnn_synthesizer.h"
#include "engine/synthesis/neural/dw_dnn_synthesizer_internal.h"
#include "engine/synthesis/neural/dw_dnn_voice.h"
#include "engine/synthesis/neural/dw_neural_vocoder.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"
#include "tests/engine/synthesis/neural/dnn_whole_voice.h"
#include "tests/support/dw_fake_dnn_manager.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_timing_getter.h"
#include "tests/support/dw_read_rows.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::DnnVoiceBuilder;
using dwtest::ReadRows;
using Rows = std::vector<std::vector<double>>;
using Node = DnnSynthesizer::Node;
// Marks a frame without a value, such as an unvoiced one, and in a list of bounds a side without a
// limit.
constexpr double NO = SYNTHESIZER_NO_DATA;

// A synthesizer over a voice without networks unless the builder adds them; nodes fed from rows.
struct EditRig {
  explicit EditRig(const DnnVoiceBuilder& builder = DnnVoiceBuilder().Set("NUM_STATES", "3")) {
    // The voice is filled before the synthesizer is made over it. A constructor cannot use gtest's
    // ASSERT macros, so a failure throws.
    if (!(builder.Fill(voice) == StatusCode::CODE_SUCCESS)) throw std::runtime_error("EditRig: the voice does not fill");
    synthesizer = std::make_unique<DnnSynthesizer>(voice, hmm, vocoder, analyzer);
  }
  detail::DnnSynthesizerTestView View() { return detail::DnnSynthesizerTestView(*synthesizer); }
  DnnSynthesizer* operator->() { return synthesizer.get(); }
  // The synthesizer owns the node; the raw pointer lets a test pass it on and later ask how often
  // it was opened or read.
  dwtest::RowTableNode<double>* Rows(const Rows& rows) {
    return View().OwnNode(std::make_unique<dwtest::RowTableNode<double>>(rows));
  }
  // A full cache named `name` over the rows.
  DnnSynthesizer::Cache* Cache(const std::string& name, const std::vector<std::vector<double>>& rows) {
    // The width is taken from the first row, so rows must not be empty and all of them need the
    // same length.
    return synthesizer->CreateFullParameterCache(Rows(rows), rows.front().size(), releasers, name);
  }

  // Declaration order matters here. The voice is constructed from the analyzer, and the
  // synthesizer comes after everything it is built over, so it is destroyed before them.
  LabelAnalyzer analyzer{LabelFormat::SINGER};
  DnnVoice voice{analyzer};
  HmmVoiceSetManager hmm;
  NeuralVocoder vocoder;
  // The cache and prefetcher factories are given this list to add to, so its size tells how many
  // releasers they registered.
  DnnSynthesizer::ReleaseList releasers;
  std::unique_ptr<DnnSynthesizer> synthesizer;
  dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {1.0});
};

// Opens the node afresh and throws if it refuses, so a test never compares rows from a node that
// is not open.
Rows OpenAndRead(Node& node, const ILabelWithTime& label, std::size_t frames, std::size_t width) {
  if (!node.Open(label)) throw std::runtime_error("OpenAndRead: refused");
  return ReadRows(node, frames, width);
}

TEST(DnnSynthesizerEditPoints, OverwritersKeepTheUsersCurvesWithinTheirBounds) {
  struct Case {
    const char* name;
    std::vector<double> lower, upper;  // empty: the stream's own bounds
    std::size_t width, dimension;
    // One value per frame: what the user writes and what should be read back.
    std::vector<double> written, stored;
  };
  // The expected log F0 limits are 20 and 20000 Hz on a natural log scale, about 3.00 and 9.90. A
  // written 0.5 is raised to the first and 12 lowered to the second.
  const double low = std::log(20.0), high = std::log(20000.0);
  // Dimensions are bounded separately. For X, dimension 0 has no lower limit and an upper one of
  // 1, so 5 becomes 1 and -5 stays. Dimension 1 has a lower limit of 0 and, the upper list being
  // shorter, no upper one, so 5 stays and -5 becomes 0.
  const Case cases[] = {
      {"C0", {}, {}, 1, 0, {12, -7}, {10, -5}},
      {"LF0", {}, {}, 1, 0, {0.5, 12}, {low, high}},
      {"VIB", {}, {}, 2, 0, {500, 100}, {400, 100}},
      {"VIB", {}, {}, 2, 1, {1, 4}, {2, 4}},
      {"X", {NO, 0}, {1}, 2, 0, {5, -5}, {1, -5}},
      {"X", {NO, 0}, {1}, 2, 1, {5, -5}, {5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " dimension " + std::to_string(c.dimension));
    EditRig rig;
    // Zeros upstream make any value that comes from the curve stand out.
    Node* upstream = rig.Rows(Rows(2, std::vector<double>(c.width, 0.0)));
    ParameterOverwriter<double>* overwriter =
        c.lower.empty() ? rig->CreateParameterOverwriter(upstream, c.name)
                        : rig->CreateParameterOverwriter(upstream, c.name, c.lower, c.upper);
    ASSERT_NE(overwriter, nullptr);
    ASSERT_TRUE(overwriter->Open(rig.label));
    // The curve is addressed by stream name and dimension and set after Open but before the first
    // read.
    ASSERT_TRUE(rig.View().Overwriters().SetParameter(c.name, c.dimension, &c.written));
    const Rows rows = ReadRows(*overwriter, 2, c.width);
    ASSERT_EQ(rows.size(), 2u);
    for (std::size_t f = 0; f < 2; ++f) {
      EXPECT_DOUBLE_EQ(rows[f][c.dimension], c.stored[f]);
      // The other dimension keeps the upstream's value.
      if (c.width == 2) {
        EXPECT_EQ(rows[f][1 - c.dimension], 0.0);
      }
    }
  }
}

TEST(DnnSynthesizerEditPoints, OverwriterRefusesATakenNameButKeepsTheNode) {
  EditRig rig;
  Node* upstream = rig.Rows({{0.0}});
  ASSERT_NE(rig->CreateParameterOverwriter(upstream, "C0"), nullptr);
  const std::size_t owned = rig.View().OwnedNodes();
  EXPECT_EQ(rig->CreateParameterOverwriter(upstream, "C0"), nullptr);
  // The name is refused only after the node is owned, so a null result does not mean that the
  // graph is unchanged.
  EXPECT_EQ(rig.View().OwnedNodes(), owned + 1);
  // A null upstream is refused even though the name LF0 is still free.
  EXPECT_EQ(rig->CreateParameterOverwriter(nullptr, "LF0"), nullptr);
}

TEST(DnnSynthesizerEditPoints, GlobalAndVocoderChangesShiftWithinBounds) {
  EditRig rig;
  // The C0 shift is clamped to its upper bound.
  Node* c0 = rig->CreateGlobalParameterChanger(rig.Rows({{0.0}}), "C0");
  // 0 + 20 would be 20, which is held at 10, the same upper limit the C0 overwriter has.
  dwtest::Changers(rig.View().GlobalChangers(), "C0").SetChange(0, 20);
  EXPECT_EQ(OpenAndRead(*c0, rig.label, 1, 1), Rows({{10.0}}));

  // A name without a change is the node itself.
  Node* plain = rig.Rows({{1.0}});
  EXPECT_EQ(rig->CreateGlobalParameterChanger(plain, "MGC"), plain);
  EXPECT_EQ(rig->CreateVocoderParameterChanger(plain, "MGC"), plain);

  // The stand-alone shifts: alpha within [-1, 1], huskiness within [-10, 10].
  Node* alpha = rig->CreateAlphaShift();
  Node* husky = rig->CreateHuskyShift();
  Node* tune = rig->CreateTuneShift();
  ASSERT_NE(tune, nullptr);
  dwtest::Changers(rig.View().GlobalChangers(), "ALPHA").SetChange(0, 2);
  dwtest::Changers(rig.View().GlobalChangers(), "HUSKY").SetChange(0, 15);
  // A change of -3 is held at -1, the lowest tune shift.
  dwtest::Changers(rig.View().GlobalChangers(), "PITCH_TUNE").SetChange(0, -3);
  EXPECT_EQ(OpenAndRead(*alpha, rig.label, 1, 1), Rows({{1.0}}));
  EXPECT_EQ(OpenAndRead(*husky, rig.label, 1, 1), Rows({{10.0}}));
  EXPECT_EQ(OpenAndRead(*tune, rig.label, 1, 1), Rows({{-1.0}}));

  // Two vocoder changers under one name take one change together.
  Node* first = rig->CreateVocoderParameterChanger(rig.Rows({{5.0}}), "LF0");
  Node* second = rig->CreateVocoderParameterChanger(rig.Rows({{6.0}}), "LF0");
  // One entry serves both nodes: the single change of 0.5 turns 5 into 5.5 and 6 into 6.5.
  dwtest::Changers(rig.View().VocoderChangers(), "LF0").SetChange(0, 0.5);
  EXPECT_EQ(OpenAndRead(*first, rig.label, 1, 1), Rows({{5.5}}));
  EXPECT_EQ(OpenAndRead(*second, rig.label, 1, 1), Rows({{6.5}}));

  // Vibrato's change scales and keeps amplitude and rate within bounds.
  Node* vib = rig->CreateGlobalParameterChanger(rig.Rows({{300.0, 5.0}}), "VIB");
  // The limits apply to the product, not to the factor: 300 * 2 = 600 is held at 400, and 5 * 0.1
  // = 0.5 is raised to 2.
  dwtest::Changers(rig.View().GlobalChangers(), "VIB").SetChange(0, 2);
  dwtest::Changers(rig.View().GlobalChangers(), "VIB").SetChange(1, 0.1);
  EXPECT_EQ(OpenAndRead(*vib, rig.label, 1, 2), Rows({{400.0, 2.0}}));
}

// A voice whose CNN1 gives `outputs` values, with the acoustic features given.
DnnVoiceBuilder EditableVoice(const char* type, const char* features, const char* widths, std::uint64_t outputs) {
  // CNN1's outputs are shared out over the features in the order listed, so `outputs` decides how
  // many of them the editable view covers and where the last one is cut.
  return DnnVoiceBuilder()
      .Set("NUM_STATES", "3")
      .Set("INPUT_EDITABLE_PARAMETER_TYPE", type)
      .Set("ACOUSTIC_FEATURES", features)
      .Set("ACOUSTIC_FEATURE_DIMENSIONS", widths)
      .Model(CNN1, AnalysisLanguage::UNKNOWN, 1, outputs, 400);
}

TEST(DnnSynthesizerEditPoints, OriginalViewReadsTheFirstNetworksCache) {
  EditRig rig(EditableVoice("original", "MGC0,MGC1", "1,1", 2));
  dwtest::RowTableNode<double>* cnn1 = rig.Rows({{1, 2}, {3, 4}});
  // The view reads from this cache, so it is set before the generator is created.
  rig.View().SetCnn1Cache(rig->CreatePartialParameterCache(cnn1, 2, rig.releasers, ""));
  Node* source = rig.Rows({{9.0}});
  Node* view = rig->CreateEditableParameterGenerator(source);
  ASSERT_NE(view, nullptr);
  // Both CNN1 columns come through unchanged, and the 9 of the given source does not appear.
  EXPECT_EQ(OpenAndRead(*view, rig.label, 2, 2), Rows({{1, 2}, {3, 4}}));
  EXPECT_EQ(rig->CreateEditableParameterGenerator(nullptr), nullptr);
}

TEST(DnnSynthesizerEditPoints, EditedViewJoinsTheEditedStreams) {
  // CNN1 ends one value into X: X gives only that value.
  EditRig rig(EditableVoice("edited", "LF0,VIB,BAP0,MGC0,X,Y", "2,3,1,1,3,1", 8));
  // This stream has no voicing flag of its own; a missing value marks an unvoiced frame. The view
  // has to derive the flags 1, 0, 0, 1 from it.
  rig.Cache("LF0", {{5.5}, {NO}, {NO}, {6.5}});
  rig.Cache("VIB", {{NO, NO}, {NO, NO}, {NO, NO}, {NO, NO}});
  rig.Cache("HUSKY", {{3}, {3}, {3}, {3}});
  rig.Cache("C0", {{7}, {7}, {7}, {7}});
  Rows cnn1_rows;
  // LF0, VIB, BAP0 and MGC0 take 2 + 3 + 1 + 1 = 7 values from the edited streams, so only index 7
  // is read from CNN1. Its value changes with the frame, which would expose a read from the wrong
  // row.
  for (int f = 0; f < 4; ++f) cnn1_rows.push_back({0, 1, 2, 3, 4, 5, 6, 70.0 + f});
  dwtest::RowTableNode<double>* cnn1 = rig.Rows(cnn1_rows);
  rig.View().SetCnn1Cache(rig->CreatePartialParameterCache(cnn1, 8, rig.releasers, ""));
  dwtest::RowTableNode<double>* source = rig.Rows({{0.0}});
  Node* view = rig->CreateEditableParameterGenerator(source);
  ASSERT_NE(view, nullptr);
  const Rows rows = OpenAndRead(*view, rig.label, 4, 8);
  ASSERT_EQ(rows.size(), 4u);
  for (std::size_t f = 0; f < 4; ++f) {
    SCOPED_TRACE(f);
    // Log F0 with its voicing flag, filled through the gap.
    EXPECT_EQ(rows[f][1], (f == 0 || f == 3) ? 1.0 : 0.0);
    // Frames 1 and 2 have no log F0 of their own, so their values must lie between the voiced
    // neighbours 5.5 and 6.5.
    EXPECT_GE(rows[f][0], 5.5);
    EXPECT_LE(rows[f][0], 6.5);
    // Vibrato never voiced: the defaults.
    EXPECT_EQ(std::vector<double>(rows[f].begin() + 2, rows[f].begin() + 5), std::vector<double>({20.0, 6.0, 0.0}));
    // Huskiness enters BAP0 with its sign turned: 3 reads as -3.
    EXPECT_EQ(rows[f][5], -3.0);
    EXPECT_EQ(rows[f][6], 7.0);
    EXPECT_EQ(rows[f][7], 70.0 + f);
  }
  EXPECT_EQ(rows[0][0], 5.5);
  EXPECT_EQ(rows[3][0], 6.5);
  // The fill must rise towards the next voiced frame, not just repeat the last one.
  EXPECT_GT(rows[2][0], rows[1][0]);
  // The first CNN1 slice took the given node as its source.
  EXPECT_EQ(source->Opens(), 1u);
}

TEST(DnnSynthesizerEditPoints, EditedViewDefaultsAndUntakenSource) {
  EditRig rig(EditableVoice("edited", "LF0,MGC0", "2,1", 3));
  // With no voiced frame at all there is nothing to fill from, so the view gives a log F0 of 5
  // with the flag at 0.
  rig.Cache("LF0", {{NO}, {NO}});
  rig.Cache("C0", {{1}, {2}});
  rig.View().SetCnn1Cache(rig->CreatePartialParameterCache(rig.Rows({{0, 0, 0}, {0, 0, 0}}), 3, rig.releasers, ""));
  dwtest::RowTableNode<double>* source = rig.Rows({{9.0}});
  Node* view = rig->CreateEditableParameterGenerator(source);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(OpenAndRead(*view, rig.label, 2, 3), Rows({{5.0, 0.0, 1.0}, {5.0, 0.0, 2.0}}));
  // No feature read CNN1, so the given node is opened but never read.
  EXPECT_EQ(source->Opens(), 1u);
  EXPECT_TRUE(source->Reads().empty());
}

TEST(DnnSynthesizerEditPoints, EditedViewRefusesAWideMgcInsideTheFirstNetwork) {
  EditRig rig(EditableVoice("edited", "MGC", "2", 2));
  // C0 supplies one value per frame, while the MGC feature takes two of CNN1's outputs. The view
  // cannot fill the second from an edited stream, so it is refused.
  rig.Cache("C0", {{1}});
  rig.View().SetCnn1Cache(rig->CreatePartialParameterCache(rig.Rows({{0, 0}}), 2, rig.releasers, ""));
  EXPECT_EQ(rig->CreateEditableParameterGenerator(rig.Rows({{0.0}})), nullptr);
}

TEST(DnnSynthesizerFactories, SwitchedOffFeaturesGiveTheNodeItself) {
  EditRig rig(DnnVoiceBuilder().Set("NUM_STATES", "3"));
  Node* node = rig.Rows({{1.0}, {2.0}});
  // The timing and ratio objects are here because the factories take them as arguments; with each
  // feature switched off, the result does not depend on them.
  dwtest::FakeTimingGetter timing({{1, 1}});
  GlobalInterpolationRatio global;
  InterpolationRatio ratio(global, timing);
  const SynthesisConfiguration no_patterns;
  struct Case {
    const char* name;
    Node* made;
  };
  // Each call has one argument that makes the step do nothing. Returning the node itself lets a
  // caller chain these factories without asking whether a feature is on, and adds no extra layer
  // to read through.
  const Case cases[] = {
      {"fade-out of 0 frames", rig->CreateFadeOutMaker(node, timing, 0)},
      {"no style change", rig->CreateParameterChangerAccordingToStyle(node, ratio, 0, {2.0}, 0, 1)},
      {"empty range", rig->CreateParameterChangerAccordingToStyle(node, ratio, 2, {2.0}, 1, 1)},
      {"no style values", rig->CreateParameterChangerAccordingToStyle(node, ratio, 2, {}, 0, 1)},
      {"empty multiplier table", rig->CreateStyleParameterMultiplier(node, ratio, {}, 0)},
      {"empty shifter table", rig->CreateStyleParameterShifter(node, ratio, {}, 0)},
      {"scale 1", rig->CreateScaleConverter(node, 1.0, 0, 1)},
      {"no addend", rig->CreateAdder(node, nullptr)},
      {"no pad", rig->CreateParameterPad(node, nullptr)},
      {"no skipping patterns", rig->CreateGenerationSkipper(node, timing, rig.analyzer, no_patterns, 0, "")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares pointers, not values: a new node that merely passes the rows on would fail.
    EXPECT_EQ(c.made, node);
  }
}

TEST(DnnSynthesizerFactories, TimeShifterFollowsTheVoicesInterpolationType) {
  // Type 0 adds no node, type 1 reads ahead and type 2 is refused with null, so a caller has to
  // tell null from the unchanged node.
  for (const char* type : {"0", "1", "2"}) {
    SCOPED_TRACE(type);
    EditRig rig(DnnVoiceBuilder().Set("NUM_STATES", "3").Set("MLSA_TIME_INTERPOLATION_TYPE", type));
    Node* node = rig.Rows({{1.0}, {2.0}, {3.0}});
    Node* shifted = rig->CreateTimeShifter(node);
    if (std::string(type) == "2") {
      EXPECT_EQ(shifted, nullptr);
    } else if (std::string(type) == "0") {
      EXPECT_EQ(shifted, node);
    } else {
      ASSERT_NE(shifted, nullptr);
      // Each frame takes the value of the next one, so 1, 2, 3 becomes 2, 3, 3; the last frame has
      // no successor and repeats its own.
      EXPECT_EQ(OpenAndRead(*shifted, rig.label, 3, 1), Rows({{2.0}, {3.0}, {3.0}}));
    }
  }
}

TEST(DnnSynthesizerFactories, SkipperTakesTheVoicesPatternsElseTheConfigurations) {
  struct Case {
    const char* voice;
    const char* configuration;
    bool built;  // else the node itself, or null when refused
    bool refused;
  };
  // The last case shows that an unreadable pattern in the voice is an error: the configuration's
  // pattern is valid, yet it is not used as a fallback.
  const Case cases[] = {
      {"", "", false, false},
      {"", "*-a+*", true, false},
      {"*-a+*", "", true, false},
      {"[1]", "*-a+*", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.voice) + " / " + c.configuration);
    EditRig rig(DnnVoiceBuilder().Set("NUM_STATES", "3").Set("SKIPPING_PATTERNS", c.voice));
    SynthesisConfiguration configuration;
    configuration.GENERATION_SKIPPING_PATTERNS = c.configuration;
    dwtest::FakeTimingGetter timing({{1, 1, 1}});
    Node* node = rig.Rows({{1.0}});
    Node* made = rig->CreateGenerationSkipper(node, timing, rig.analyzer, configuration, 0.0, "x");
    // Null also differs from the node, so a refusal is checked on its own before the comparison
    // with `built`.
    if (c.refused) {
      EXPECT_EQ(made, nullptr);
    } else {
      EXPECT_EQ(made != node, c.built);
      EXPECT_NE(made, nullptr);
    }
  }
}

TEST(DnnSynthesizerFactories, CachesPrefetchersAndReadersRegisterWhatTheyMake) {
  EditRig rig;
  Node* node = rig.Rows({{1.0}, {2.0}});
  // Nothing is prefetched over 0 frames.
  EXPECT_EQ(rig->CreatePrefetcher(node, 1, 0, rig.releasers, nullptr), nullptr);
  EXPECT_TRUE(rig.View().AsyncGenerators().empty());

  // A full cache is registered under its name, listed as an async generator and given a releaser.
  DnnSynthesizer::Cache* cache = rig->CreateFullParameterCache(node, 1, rig.releasers, "C0");
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(rig->GetCache("C0"), cache);
  const std::size_t caches = rig.View().OwnedCaches();
  // Names are shared between full and partial caches. Unlike a refused overwriter, a refused cache
  // is not kept, so the owned count stays the same.
  EXPECT_EQ(rig->CreatePartialParameterCache(node, 1, rig.releasers, "C0"), nullptr);
  EXPECT_EQ(rig.View().OwnedCaches(), caches);
  // Still one entry in each list after one cache made and one refused, so the refusal registered
  // nothing.
  EXPECT_EQ(rig.View().AsyncGenerators().size(), 1u);
  EXPECT_EQ(rig.releasers.size(), 1u);

  // A reader needs a cache; an upstream node alone is not enough.
  EXPECT_EQ(rig->CreateParameterCacheReader(nullptr, node, nullptr), nullptr);
  Node* reader = rig->CreateParameterCacheReader(cache, node, "C0");
  ASSERT_NE(reader, nullptr);
  // The reader gives the upstream's rows through the cache without the test filling it first.
  EXPECT_EQ(OpenAndRead(*reader, rig.label, 2, 1), Rows({{1.0}, {2.0}}));

  ParameterPrefetcher<double>* prefetcher = rig->CreatePrefetcher(node, 1, 4, rig.releasers, "p");
  ASSERT_NE(prefetcher, nullptr);
  EXPECT_EQ(rig.View().LatestPrefetcher(), prefetcher);
  // A new prefetcher goes to the end of the async list, after the cache made earlier, and becomes
  // the latest one.
  EXPECT_EQ(rig.View().AsyncGenerators().back(), prefetcher);
}

}  // namespace
}  // namespace dwsinger2
