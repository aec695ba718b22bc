/*
 * Checks two nodes that draw a log-F0 stream towards the pitch of the note being sung: PitchTuner
 * does so with one factor for the whole stream, TunelessController with a weight read per frame
 * from a second stream. The fixtures build phonemes whose label carries the note after "+", a
 * timing that tells which phoneme a frame belongs to, and scripted upstream rows, then set the
 * node on top of them. A test opens the node with the label, reads rows and compares them with
 * values worked out from the upstream row and the note's target. The conversion from note name to
 * log F0 is tested first, because the targets come from it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_note_log_f0.h"
#include "engine/parameters/dw_pitch_tuner.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_tuneless_controller.h"
#include "engine/score/dw_label_context_extractor.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_timing_getter.h"
#include "tests/support/dw_read_rows.h"
#include "tests/support/dw_scripted_node.h"

namespace {

using dwsinger2::LabelContextExtractor;
using dwsinger2::PitchTuner;
using dwsinger2::SYNTHESIZER_NO_DATA;
using dwsinger2::SynthesizerException;
using dwsinger2::TunelessController;
using dwtest::DoubleTableNode;
using Rows = std::vector<std::vector<double>>;

// Marks a frame without a pitch; the tuner has to hand it on exactly, even under a note that has a
// target.
constexpr double NO = SYNTHESIZER_NO_DATA;
const double LN_440 = std::log(440.0);
// The targets exactly as the nodes compute them.
const double A4 = *dwsinger2::NoteLogF0WithUnsignedOctave("A4");
// Taken from the conversion itself, so that tests in which a node lands right on the note can
// compare with EXPECT_EQ. NoteLogF0Test checks the conversion against the formula.
const double A5 = *dwsinger2::NoteLogF0WithUnsignedOctave("A5");

// Note numbers count semitones from C0, so "A4" is 9 + 4 * 12 = 57 and "Db5" is 2 - 1 + 5 * 12 =
// 61. A name without an octave, or with one that does not parse, counts as octave 0: "B" is 11.
TEST(NoteLogF0Test, ReadsPitchClassAndUnsignedOctave) {
  struct Case {
    const char* note;
    // Empty where the name has no pitch class and the conversion must return nothing.
    std::optional<double> note_number;
  };
  const Case cases[] = {
      {"A4", 57}, {"A5", 69}, {"C0", 0}, {"Db5", 61}, {"D5", 62}, {"Bb3", 46}, {"B", 11},
      {"C#4", 0},      // a sharp sign is an octave that does not parse
      {"C-1", 0},      // so is a minus sign
      {"Gx", 7},       // and letters
      {"xx", std::nullopt}, {"", std::nullopt}, {"c4", std::nullopt}, {"H4", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    const std::optional<double> log_f0 = dwsinger2::NoteLogF0WithUnsignedOctave(c.note);
    // Stops the test on a mismatch, since the next check dereferences both optionals.
    ASSERT_EQ(log_f0.has_value(), c.note_number.has_value());
    if (log_f0) {
      // The note number is a double, so the division by 12 keeps its fraction: 69 gives 440 * 2^1
      // = 880, and 62 gives 440 * 2^(5/12).
      EXPECT_NEAR(*log_f0, std::log(440.0 * std::pow(2.0, (*c.note_number - 57) / 12)), 1e-12);
    }
  }
  EXPECT_NEAR(*dwsinger2::NoteLogF0WithUnsignedOctave("A4"), 6.0868, 1e-4);
  EXPECT_NEAR(*dwsinger2::NoteLogF0WithUnsignedOctave("A5"), std::log(880.0), 1e-12);
}

// Phonemes with a note name in the next-phoneme field, each `frames` long.
class NotedPhonemesTest : public ::testing::Test {
 protected:
  // `notes` and `frames` run in parallel, and `frames` is indexed without a check, so it needs an
  // entry for each note. A phoneme gets a single state, which makes the state's length the
  // phoneme's length.
  void BuildPhonemes(const std::vector<std::string>& notes, const std::vector<std::size_t>& frames) {
    std::vector<dwtest::FakeLabel::Line> lines;
    std::vector<std::vector<std::size_t>> states;
    for (std::size_t i = 0; i < notes.size(); ++i) {
      // "+" is the mark that Tone() gives to the extractor, so the two must change together.
      lines.push_back({"xx-a+" + notes[i]});
      states.push_back({frames[i]});
    }
    label_ = std::make_unique<dwtest::FakeLabel>(lines);
    timing_ = std::make_unique<dwtest::FakeTimingGetter>(states);
  }

  // Needs label_, so BuildPhonemes() has to run first.
  LabelContextExtractor Tone() const { return LabelContextExtractor::Create(label_->GetAnalyzer(), "+", ""); }

  // The nodes work on this timing object itself: a test can invalidate a frame after the node is
  // built and see the effect. The derived fixtures' members are destroyed before these.
  std::unique_ptr<dwtest::FakeLabel> label_;
  std::unique_ptr<dwtest::FakeTimingGetter> timing_;
};

// A log-F0 stream of `values` (one per frame) in dimension `dimension` of `width`.
class PitchTunerTest : public NotedPhonemesTest {
 protected:
  // Frame i of the upstream is values[i]; the timing may cover fewer frames than there are values,
  // which some tests use.
  void Build(const std::vector<std::string>& notes, const std::vector<std::size_t>& frames,
             const std::vector<double>& values, std::size_t width = 1, std::size_t dimension = 0) {
    BuildPhonemes(notes, frames);
    Rows rows;
    for (std::size_t i = 0; i < values.size(); ++i) {
      // The other dimensions get -7 - i, a value that differs from frame to frame, so a changed or
      // misplaced neighbour shows up: frame 1 holds -8.
      std::vector<double> row(width, -7.0 - static_cast<double>(i));
      row[dimension] = values[i];
      rows.push_back(row);
    }
    upstream_ = std::make_unique<DoubleTableNode>(rows);
    tuner_ = std::make_unique<PitchTuner>(*upstream_, *timing_, Tone(), dimension);
  }

  // Declared before tuner_, so that the tuner is destroyed while its upstream still exists.
  std::unique_ptr<DoubleTableNode> upstream_;
  std::unique_ptr<PitchTuner> tuner_;
};

// The result is target + reproducibility * (value - target). Undefined frames, and phonemes whose
// name gives no pitch ("xx" and "R"), come through unchanged.
TEST_F(PitchTunerTest, PullsEveryDefinedFrameTowardsItsNote) {
  // An empty name comes to the same as a name without a pitch class (see NoteLogF0Test).
  Build({"A4", "xx", "R", "C#4"}, {3, 2, 1, 1}, {6.2, NO, 6.2, 6.2, 6.3, 6.4, 3.0});
  ASSERT_TRUE(tuner_->SetReproducibility(0.5));
  ASSERT_TRUE(tuner_->Open(*label_));
  // Asks for one row more than the 3 + 2 + 1 + 1 = 7 frames there are, so the end of the stream is
  // covered too.
  const Rows rows = dwtest::ReadRows(*tuner_, 8, 1);
  ASSERT_EQ(rows.size(), 7u);
  // Worked by hand: 6.0868 + 0.5 * (6.2 - 6.0868) = 6.1434. The next line checks the same value by
  // formula to a tighter tolerance.
  EXPECT_NEAR(rows[0][0], 6.1434, 1e-4);
  EXPECT_NEAR(rows[0][0], LN_440 + 0.5 * (6.2 - LN_440), 1e-12);
  EXPECT_EQ(rows[1][0], NO);
  EXPECT_NEAR(rows[2][0], rows[0][0], 1e-12);
  EXPECT_EQ(rows[3][0], 6.2);  // "xx"
  EXPECT_EQ(rows[4][0], 6.3);
  EXPECT_EQ(rows[5][0], 6.4);  // "R"
  const double c0 = dwsinger2::LOG_F0_OF_C0;  // "C#4" is note 0
  // C0 lies at about 2.794, so the frame ends halfway to 3.0, near 2.897.
  EXPECT_NEAR(rows[6][0], c0 + 0.5 * (3.0 - c0), 1e-12);
}

TEST_F(PitchTunerTest, ReproducibilityRange) {
  Build({"A4"}, {2}, {6.2, 5.9});
  struct Case {
    double reproducibility;
    bool accepted;
  };
  // NAN compares false with both ends of the range, so a test for "below 0 or above 1" would let
  // it in. The accepted 0.0 comes last because the checks after the loop rely on it being stored.
  for (const Case& c : {Case{1.5, false}, Case{-0.1, false}, Case{NAN, false}, Case{0.0, true}}) {
    SCOPED_TRACE(c.reproducibility);
    EXPECT_EQ(tuner_->SetReproducibility(c.reproducibility), c.accepted);
  }
  EXPECT_EQ(tuner_->GetReproducibility(), 0.0);
  ASSERT_TRUE(tuner_->Open(*label_));
  // At 0 nothing of the upstream value is left, so both frames equal the target exactly although
  // 6.2 and 5.9 went in.
  EXPECT_EQ(dwtest::ReadRows(*tuner_, 2, 1), (Rows{{A4}, {A4}}));
  tuner_->Clear();
  // Clear() goes back to 1.0, the factor at which the formula returns the upstream value.
  EXPECT_EQ(tuner_->GetReproducibility(), 1.0);
}

// Starts inside the first phoneme and reads single rows, so the note has to be found from a
// mid-phoneme position and has to change between two reads.
TEST_F(PitchTunerTest, ChangesOnlyItsDimensionAndReadsPieceByPiece) {
  Build({"A4", "A5"}, {2, 3}, {6.2, 6.2, 6.5, 6.9, 7.0}, 2, 1);
  ASSERT_TRUE(tuner_->SetReproducibility(0.0));
  ASSERT_TRUE(tuner_->Open(*label_));
  ASSERT_EQ(tuner_->Seek(1, std::ios_base::beg), 1u);
  Rows rows;
  // at(0) throws if a read comes back empty, which fails the test instead of indexing past the
  // end.
  for (std::size_t i = 0; i < 4; ++i) rows.push_back(dwtest::ReadRows(*tuner_, 1, 2).at(0));
  // Frames 1 to 4: the first is the last frame of "A4", the other three belong to "A5". Dimension
  // 0 still holds -7 - i.
  EXPECT_EQ(rows, (Rows{{-8, A4}, {-9, A5}, {-10, A5}, {-11, A5}}));
  EXPECT_EQ(tuner_->GetPosition(), 5u);
}

TEST_F(PitchTunerTest, LeavesFramesWithoutTimingAndMovesOn) {
  // The second phoneme's first frame has the invalid record; frames 4 and 5 lie past the timing.
  Build({"A4", "A4"}, {2, 2}, {6.0, 6.0, 6.0, 6.0, 6.0, 6.0});
  // Frame 2 opens the second phoneme. Frame 3 of the same phoneme must get its note again, so one
  // failed lookup may not switch the tuning off for the rest.
  timing_->Invalidate(2);
  ASSERT_TRUE(tuner_->SetReproducibility(0.0));
  ASSERT_TRUE(tuner_->Open(*label_));
  EXPECT_EQ(dwtest::ReadRows(*tuner_, 6, 1), (Rows{{A4}, {A4}, {6.0}, {A4}, {6.0}, {6.0}}));
}

TEST_F(PitchTunerTest, PassesWithoutToneAndRefusesMisuse) {
  Build({"A4"}, {2}, {6.2, 6.2});
  // A default-made extractor stands for a voice without a tone. With reproducibility 0 a tone
  // would replace 6.2, so getting 6.2 back shows that the frames pass through.
  PitchTuner no_tone(*upstream_, *timing_, LabelContextExtractor(), 0);
  ASSERT_TRUE(no_tone.SetReproducibility(0.0));
  dwsinger2::GeneratedParameters<double> one(2, 1);
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { no_tone.Read(2, one); }, "PitchTuner::Read() Not opened.");
  ASSERT_TRUE(no_tone.Open(*label_));
  EXPECT_EQ(dwtest::ReadRows(no_tone, 2, 1), (Rows{{6.2}, {6.2}}));
  no_tone.Close();
  // tuner_ shares this upstream but was not opened or closed here, so the one close comes from
  // no_tone.
  EXPECT_EQ(upstream_->Closes(), 1u);

  DoubleTableNode two(Rows{{1, 2}});
  // A width of 2 has dimensions 0 and 1, so 2 is the first one outside. Construction and Open()
  // accept it; Read() is where it is refused.
  PitchTuner narrow(two, *timing_, Tone(), 2);
  ASSERT_TRUE(narrow.Open(*label_));
  dwsinger2::GeneratedParameters<double> pair(1, 2);
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { narrow.Read(1, pair); },
                                                    "PitchTuner::Read() Dimension of parameters is wrong.");
}

// Log F0 in dimension 0 of one-value frames under a weight stream.
class TunelessControllerTest : public NotedPhonemesTest {
 protected:
  // `values` and `weights` may differ in length; RefusesMisuse uses a short weight stream to make
  // a read fail.
  void Build(const std::vector<std::string>& notes, const std::vector<std::size_t>& frames,
             const std::vector<double>& values, const std::vector<double>& weights) {
    BuildPhonemes(notes, frames);
    log_f0_ = std::make_unique<DoubleTableNode>(Column(values));
    weight_ = std::make_unique<DoubleTableNode>(Column(weights));
    controller_ = std::make_unique<TunelessController>(*log_f0_, *weight_, *timing_, Tone(), 1, 0);
  }

  static Rows Column(const std::vector<double>& values) {
    Rows rows;
    for (double v : values) rows.push_back({v});
    return rows;
  }

  // Reads from the current position until a read comes back short, so the caller seeks first to
  // start over. `chunk` must be above 0 or the loop would not end. If the length is a multiple of
  // `chunk`, one last empty read ends it: 70 frames by 7 take eleven reads.
  std::vector<double> ReadAll(std::size_t chunk) {
    std::vector<double> values;
    for (;;) {
      const Rows rows = dwtest::ReadRows(*controller_, chunk, 1);
      for (const std::vector<double>& row : rows) values.push_back(row[0]);
      if (rows.size() < chunk) return values;
    }
  }

  std::unique_ptr<DoubleTableNode> log_f0_;
  std::unique_ptr<DoubleTableNode> weight_;
  std::unique_ptr<TunelessController> controller_;
};

// Weights 0 and 1 settle the result alone, even on a rough stretch. In between, the local variance
// of the log F0 also counts: the steadier the stretch, the further the frame moves.
TEST_F(TunelessControllerTest, WeightDecidesHowFarEachFrameMoves) {
  const std::vector<double> flat(30, 6.2);
  std::vector<double> rough;
  // The mean is 5.5 and each value lies 1.5 away from it. Frame 10, the one compared, is even and
  // so holds 4.0.
  for (std::size_t i = 0; i < 30; ++i) rough.push_back(i % 2 == 0 ? 4.0 : 7.0);  // variance 2.25
  struct Case {
    const char* name;
    std::vector<double> values;
    double weight;
    double expected_at_10;
  };
  // Share of the way to the note at weight 0.5 on a flat stretch. Its variance is 0, so the
  // default floor of 0.0001 takes its place: 0.5 * -0.2 * -9.21 = 0.921, which moves 6.2 to about
  // 6.0957. At a variance of 1 the logarithm is 0 and the frame stays.
  const double k = 0.5 * -0.2 * std::log(0.0001);
  const Case cases[] = {
      {"weight 1 sets the note", rough, 1.0, LN_440},
      {"weight 0 leaves the frame", rough, 0.0, 4.0},
      {"weight 0.5 on a flat stretch", flat, 0.5, k * LN_440 + (1 - k) * 6.2},
      {"a variance of 1 or more leaves the frame", rough, 0.5, 4.0},
  };
  EXPECT_NEAR(k, 0.921, 1e-3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build({"A4"}, {30}, c.values, std::vector<double>(30, c.weight));
    ASSERT_TRUE(controller_->Open(*label_));
    const std::vector<double> out = ReadAll(30);
    // Must hold before out[10] is indexed.
    ASSERT_EQ(out.size(), 30u);
    EXPECT_NEAR(out[10], c.expected_at_10, 1e-12);
  }
}

// The result may not depend on where reads are cut, although a frame's variance needs its
// neighbours. The input mixes weights of 0, between 0 and 1, and 1, a phoneme without a pitch, and
// a jump at frame 41.
TEST_F(TunelessControllerTest, OneFrameReadsEqualOneBlockRead) {
  std::vector<double> values;
  std::vector<double> weights;
  for (std::size_t i = 0; i < 70; ++i) {
    values.push_back(6.0 + 0.01 * std::sin(0.3 * static_cast<double>(i)) + (i > 40 ? 0.3 : 0.0));
    // Frame 3 gets 0.3, frame 10 gets 0 by the first rule, and frame 21 gets the largest weight,
    // 0.1 * 10 = 1.
    weights.push_back(i % 5 == 0 ? 0.0 : 0.1 * static_cast<double>(i % 11));
  }
  Build({"A4", "xx", "A5"}, {30, 5, 35}, values, weights);
  ASSERT_TRUE(controller_->Open(*label_));
  const std::vector<double> block = ReadAll(100);
  ASSERT_EQ(block.size(), 70u);
  // Shows that the block was really changed; a node that copied its input would pass the
  // comparisons below.
  EXPECT_NE(block[3], values[3]);
  EXPECT_EQ(block[31], values[31]);  // "xx"
  // 25 cuts the 70 frames into 25, 25 and 20, inside phonemes; 1 starts a new read at each frame.
  // The doubles are compared exactly, so rounding may not depend on the cuts either.
  for (std::size_t chunk : {1u, 7u, 25u}) {
    SCOPED_TRACE(chunk);
    ASSERT_EQ(controller_->Seek(0, std::ios_base::beg), 0u);
    EXPECT_EQ(ReadAll(chunk), block);
  }
  // What was cached has to be rebuilt from the upstream streams to the same values.
  controller_->ReleaseCache();
  ASSERT_EQ(controller_->Seek(0, std::ios_base::beg), 0u);
  EXPECT_EQ(ReadAll(70), block);
}

TEST_F(TunelessControllerTest, LeavesFramesWithoutTimingAndMovesOn) {
  // Weight 1 puts a frame right on its note, so a frame still at 6.0 is one that was left alone.
  // The streams have six frames, the timing four.
  Build({"A4", "A4"}, {2, 2}, std::vector<double>(6, 6.0), std::vector<double>(6, 1.0));
  timing_->Invalidate(2);
  ASSERT_TRUE(controller_->Open(*label_));
  EXPECT_EQ(ReadAll(6), (std::vector<double>{A4, A4, 6.0, A4, 6.0, 6.0}));
}

TEST_F(TunelessControllerTest, VarianceFloor) {
  Build({"A4"}, {1}, {6.0}, {1.0});
  struct Case {
    double floor;
    bool accepted;
    double stored;
  };
  // A floor above 1 is accepted but stored as 1, and 0 is stored as a tiny positive number, which
  // keeps a logarithm of it finite. The refused -1 leaves the 0.01 of the case before it, so the
  // order of the cases matters.
  const Case cases[] = {{5, true, 1}, {0, true, 0.0000001}, {0.01, true, 0.01}, {-1, false, 0.01}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.floor);
    EXPECT_EQ(controller_->SetVarianceFloor(c.floor), c.accepted);
    EXPECT_EQ(controller_->GetVarianceFloor(), c.stored);
  }
  controller_->Clear();
  // This default is the 0.0001 inside k in WeightDecidesHowFarEachFrameMoves; the two must stay
  // equal.
  EXPECT_EQ(controller_->GetVarianceFloor(), 0.0001);
}

TEST_F(TunelessControllerTest, RefusesMisuse) {
  // Four frames of log F0 but two of weight, so a read of four runs out of weights.
  Build({"A4"}, {4}, std::vector<double>(4, 6.0), std::vector<double>(2, 0.5));
  dwsinger2::GeneratedParameters<double> one(4, 1);
  dwsinger2::GeneratedParameters<double> two(4, 2);

  // Unlike PitchTuner, this node refuses to read without a tone. It uses the same streams as
  // controller_ and is closed before that one is opened.
  TunelessController no_tone(*log_f0_, *weight_, *timing_, LabelContextExtractor(), 1, 0);
  ASSERT_TRUE(no_tone.Open(*label_));
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { no_tone.Read(4, one); },
                                                    "Tone extractor in tuneless controller is invalid.");
  no_tone.Close();

  ASSERT_TRUE(controller_->Open(*label_));
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { controller_->Read(4, two); },
                                                    "TunelessController::Read() Dimension of parameters is wrong.");
  // A weight stream that ends early is an error here, not a short read.
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { controller_->Read(4, one); },
                                                    "Failed to read weight in tuneless controller.");
  // Seeks while the weight stream still answers correctly, so that the wrong answer is first met
  // inside Read(). The read then asks for one frame, for which a weight exists.
  ASSERT_EQ(controller_->Seek(0, std::ios_base::beg), 0u);
  weight_->AnswerSeeksWrongly();
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { controller_->Read(1, one); },
                                                    "Failed to seek weight generator in tuneless controller.");
  controller_->Close();
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { controller_->Read(1, one); },
                                                    "TunelessController::Read() Not opened.");

  // Either stream refusing closes both.
  weight_->RefuseOpen();
  // Taken just before Open(), because the closes above have already raised the count.
  const std::size_t closes = log_f0_->Closes();
  EXPECT_FALSE(controller_->Open(*label_));
  EXPECT_GT(log_f0_->Closes(), closes);
}

}  // namespace
