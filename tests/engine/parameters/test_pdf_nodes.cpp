/*
 * Exercises two nodes that look up the phoneme and state of a position in a timing getter. The
 * converter asks a selector for the PDF of that state and writes it out as one vector of doubles.
 * The modifier reads vectors from an upstream node and hands each frame covered by the timing,
 * with its context and state, to the modifiers pushed onto it. Fakes supply the timing, the PDFs
 * and the upstream values, so the expected frames can be counted by hand. Both nodes must be
 * opened with a label before they can use the timing.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/parameters/dw_converter_from_pdf_to_parameter.h"
#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_parameter_modifier.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_timing_getter.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

// State lengths per phoneme, for a timing getter of one phoneme.
using States = std::vector<std::vector<std::size_t>>;

// PDFs by phoneme name and state; counts the selections.
class FakeSelector : public IPdfSelector {
 public:
  void Add(const std::string& phoneme, std::uint64_t state, std::vector<float> pdf) {
    pdfs_[{phoneme, state}] = std::move(pdf);
  }
  // Looks up by phoneme name, taken from field 1 of the context, and by state; a missing entry
  // gives null, which ends a read of the converter. The pointer refers to the stored vector, so it
  // holds until Add replaces that same entry.
  const float* Select(const PdfInfo& info) const override {
    ++selections_;
    const auto found = pdfs_.find({info.context[1], info.state});
    return found == pdfs_.end() ? nullptr : found->second.data();
  }
  std::size_t Selections() const { return selections_; }

 private:
  std::map<std::pair<std::string, std::uint64_t>, std::vector<float>> pdfs_;
  mutable std::size_t selections_ = 0;
};

TEST(ConverterFromPdfToParameterTest, DeliversThePdfOfEachPositionUntilTheTimingOrThePdfsEnd) {
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a", "i", "u"}, {2, 3, 4});
  // Four positions in all: "a" state 0, "a" state 1, "i" and "u". The times in the label do not
  // set this count.
  dwtest::FakeTimingGetter timing({{1, 1}, {1}, {1}});
  FakeSelector selector;
  selector.Add("a", 0, {1, 2, 3, 4, 5, 6, 0.25f});
  selector.Add("a", 1, {7, 7, 7, 7, 7, 7, 0.5f});
  selector.Add("i", 0, {8, 8, 8, 8, 8, 8, 1});
  // Seven values because 1 * 3 * 2 + 1 = 7: a mean and a variance for each of the three windows,
  // and one MSD weight.
  ConverterFromPdfToParameter converter(selector, timing, 1, 3, true);  // D = 1, W = 3, MSD: 7 values
  GeneratedParameters<double> out(10, 7);
  EXPECT_THROW(converter.Read(1, out), SynthesizerException);
  EXPECT_THROW(converter.Seek(0, std::ios_base::beg), SynthesizerException);
  EXPECT_THROW(converter.GetPosition(), SynthesizerException);
  ASSERT_TRUE(converter.Open(label));

  GeneratedParameters<double> wrong(1, 6);
  EXPECT_THROW(converter.Read(1, wrong), SynthesizerException);
  // The refused read has not moved the position.
  EXPECT_EQ(converter.GetPosition(), 0u);

  // Position 3 (phoneme "u") has no PDF.
  EXPECT_EQ(converter.Read(10, out), 3u);
  EXPECT_EQ(out.FrameParameterVector(0)[2], 3.0);
  EXPECT_EQ(out.FrameParameterVector(0)[6], 0.25);
  EXPECT_EQ(out.FrameParameterVector(1)[6], 0.5);
  EXPECT_EQ(out.FrameParameterVector(2)[0], 8.0);
  EXPECT_EQ(converter.GetPosition(), 3u);

  selector.Add("u", 0, {9, 9, 9, 9, 9, 9, 0});
  // The position stayed at 3 when the PDF was missing, so once "u" is added the next read picks up
  // there.
  EXPECT_EQ(converter.Read(10, out), 1u);  // the timing ends after position 3
  EXPECT_EQ(converter.Read(10, out), 0u);
  EXPECT_EQ(converter.Seek(1, std::ios_base::beg), 1u);
  EXPECT_EQ(converter.Read(2, out), 2u);
  EXPECT_EQ(out.FrameParameterVector(0)[0], 7.0);

  // With dimension 0 a vector has no values. Open still succeeds and Read refuses, although the
  // buffer's width of 0 matches.
  ConverterFromPdfToParameter empty(selector, timing, 0, 3, false);
  ASSERT_TRUE(empty.Open(label));
  GeneratedParameters<double> none(1, 0);
  EXPECT_THROW(empty.Read(1, none), SynthesizerException);
}

// Records each call as phoneme/state and writes the state into dimension 0.
class RecordingModifier : public IParameterVectorModifier {
 public:
  explicit RecordingModifier(bool fail_on_state_1 = false) : fail_on_state_1_(fail_on_state_1) {}
  // Records and writes before it reports failure, so the failing call is counted too. The call is
  // const, hence the mutable list.
  bool Modify(const AnalyzedContext& context, std::size_t state, std::size_t index, double* vector) const override {
    calls_.push_back(context[1] + "/" + std::to_string(state) + "/" + std::to_string(index));
    vector[0] = static_cast<double>(state);
    return !(fail_on_state_1_ && state == 1);
  }
  mutable std::vector<std::string> calls_;

 private:
  bool fail_on_state_1_;
};

TEST(ParameterModifierTest, GivesEachFrameItsOwnStateWhenAReadStartsMidPhoneme) {
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a", "i"}, {6, 9});
  // The timing covers frames 0 to 8, while the upstream has 20.
  dwtest::FakeTimingGetter timing({{2, 0, 4}, {3}});  // "a": states 0 (2 frames), 1 (none), 2 (4 frames)
  dwtest::RampNode upstream(2, 20);
  ParameterModifier modifier(upstream, timing);
  RecordingModifier first;
  RecordingModifier second;
  modifier.PushModifier(&first);
  modifier.PushModifier(&second);
  EXPECT_THROW(modifier.PushModifier(nullptr), std::invalid_argument);
  ASSERT_TRUE(modifier.Open(label));
  modifier.Seek(1, std::ios_base::beg);

  GeneratedParameters<double> out(20, 2);
  EXPECT_EQ(modifier.Read(20, out), 19u);
  // The read starts at frame 1, so "a" state 0 gets one call instead of two. The empty state 1
  // gets none, state 2 gets four for frames 2 to 5, and "i" gets three for frames 6 to 8.
  EXPECT_EQ(first.calls_, (std::vector<std::string>{"a/0/0", "a/2/0", "a/2/0", "a/2/0", "a/2/0", "i/0/0", "i/0/0",
                                                     "i/0/0"}));
  EXPECT_EQ(second.calls_, first.calls_);
  EXPECT_EQ(out.FrameParameterVector(0)[0], 0.0);
  EXPECT_EQ(out.FrameParameterVector(1)[0], 2.0);
  EXPECT_EQ(out.FrameParameterVector(1)[1], 2001.0);  // only what the modifier wrote changes
  // Row 8 of the buffer is frame 9, the first one without timing.
  EXPECT_EQ(out.FrameParameterVector(8)[0], 9000.0);  // beyond the timing: as read
  EXPECT_EQ(modifier.GetPosition(), 20u);
}

TEST(ParameterModifierTest, ReportsAFailingModifierAndAReadWhileClosed) {
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {4});
  dwtest::FakeTimingGetter timing(States{{2, 2}});
  dwtest::RampNode upstream(1, 4);
  ParameterModifier modifier(upstream, timing);
  GeneratedParameters<double> out(4, 1);
  EXPECT_EQ(modifier.Read(4, out), 4u);  // no modifiers: passes through
  RecordingModifier failing(true);
  modifier.PushModifier(&failing);
  // The read above used up all 4 frames. Rewinding leaves data to read, so the exception comes
  // from the closed modifier and not from the upstream's end.
  upstream.Seek(0, std::ios_base::beg);
  EXPECT_THROW(modifier.Read(4, out), SynthesizerException);  // closed

  ASSERT_TRUE(modifier.Open(label));
  EXPECT_THROW(modifier.Read(4, out), SynthesizerException);
  EXPECT_EQ(failing.calls_.size(), 3u);  // two frames of state 0, then the first of state 1

  upstream.RefuseOpen();
  EXPECT_FALSE(modifier.Open(label));
  EXPECT_EQ(upstream.Closes(), 1u);  // the open modifier closed first
}

}  // namespace
}  // namespace dwsinger2
