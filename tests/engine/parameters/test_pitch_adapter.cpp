/*
 * Checks how a PitchAdapter turns log F0 relative to a note into absolute log F0. For a position
 * the adapter takes the phoneme from the timing, reads the note name from that phoneme's label
 * line, converts it to a note number and adds that note's log F0 to one chosen element. Values
 * marked as no data, and values whose phoneme names no note, come through as read. A fixture
 * builds label, timing, upstream table and adapter from a list of notes and a list of values.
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
#include "engine/parameters/dw_pitch_adapter.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/score/dw_label_context_extractor.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_timing_getter.h"
#include "tests/support/dw_read_rows.h"
#include "tests/support/dw_scripted_node.h"

namespace {

using dwsinger2::LabelContextExtractor;
using dwsinger2::NoteNumberLogF0;
using dwsinger2::PitchAdapter;
using dwsinger2::SYNTHESIZER_NO_DATA;
using dwsinger2::SynthesizerException;
using Rows = std::vector<std::vector<double>>;

constexpr double NO = SYNTHESIZER_NO_DATA;

TEST(PitchAdapterTest, NoteNumbersHaveASignedOctave) {
  struct Case {
    const char* name;
    std::optional<double> number;
  };
  // The number is 12 * octave + semitone: Db4 is 48 + 1 = 49 and B-1 is -12 + 11 = -1. Without an
  // octave, Bb counts as octave 0. C#4 gives 0, the same as C0, so neither the sharp nor the 4
  // counts.
  const Case cases[] = {
      {"Db4", 49}, {"A4", 57}, {"C0", 0}, {"C-1", -12}, {"B-1", -1}, {"C#4", 0}, {"Bb", 10},
      {"xx", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PitchAdapter::NoteNumber(c.name), c.number);
  }
  // Note 57 is A4 at 440 Hz; 49 lies eight semitones lower, at 277.18 Hz.
  EXPECT_NEAR(NoteNumberLogF0(49), std::log(277.18), 1e-4);
}

// Two positions per phoneme, each phoneme's note in the next-phoneme field; element 0 is relative
// log F0 and element 1 passes through.
class PitchAdapterReadTest : public ::testing::Test {
 protected:
  // The label comes first because Note() needs its analyzer, and the adapter last because it
  // refers to the others. Takes two values per note.
  void Build(const std::vector<std::string>& notes, const std::vector<double>& values) {
    std::vector<dwtest::FakeLabel::Line> lines;
    for (const std::string& note : notes) lines.push_back({"xx-a+" + note});
    label_ = std::make_unique<dwtest::FakeLabel>(lines);
    timing_ = std::make_unique<dwtest::FakeTimingGetter>(std::vector<std::vector<std::size_t>>(notes.size(), {2}));
    Rows rows;
    for (std::size_t i = 0; i < values.size(); ++i) rows.push_back({values[i], static_cast<double>(i)});
    upstream_ = std::make_unique<dwtest::DoubleTableNode>(rows);
    adapter_ = std::make_unique<PitchAdapter>(*upstream_, *timing_, Note(), 0);
  }

  LabelContextExtractor Note() const { return LabelContextExtractor::Create(label_->GetAnalyzer(), "+", ""); }

  // Reads until a chunk comes back short. If the row count is a multiple of the chunk, one more,
  // empty read ends the loop.
  std::vector<double> Read(std::size_t chunk) {
    std::vector<double> values;
    for (;;) {
      const Rows rows = dwtest::ReadRows(*adapter_, chunk, 2);
      for (const std::vector<double>& row : rows) {
        // Element 1 holds the row number, so this catches lost, repeated or altered rows; it must
        // run before the value is added.
        EXPECT_EQ(row[1], static_cast<double>(values.size()));
        values.push_back(row[0]);
      }
      if (rows.size() < chunk) return values;
    }
  }

  std::unique_ptr<dwtest::FakeLabel> label_;
  std::unique_ptr<dwtest::FakeTimingGetter> timing_;
  std::unique_ptr<dwtest::DoubleTableNode> upstream_;
  // Declared last and so destroyed first, before the nodes it refers to.
  std::unique_ptr<PitchAdapter> adapter_;
};

TEST_F(PitchAdapterReadTest, AddsEachPhonemesNoteToDefinedValues) {
  Build({"Db4", "C#4", "B-1", "xx", "C-1"}, {0.1, NO, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9});
  ASSERT_TRUE(adapter_->Open(*label_));
  // "xx" has no note number, so 0.6 and 0.7 stay as they are. B-1, whose number is -1, also adds
  // nothing, yet C-1 with -12 does.
  const std::vector<double> expected{0.1 + NoteNumberLogF0(49), NO,
                                     0.2 + NoteNumberLogF0(0),  0.3 + NoteNumberLogF0(0),
                                     0.4,                       0.5,
                                     0.6,                       0.7,
                                     0.8 + NoteNumberLogF0(-12), 0.9 + NoteNumberLogF0(-12)};
  // Chunks of 3 start and end in the middle of phonemes, and 20 is more than the 10 rows there
  // are.
  for (std::size_t chunk : {1u, 3u, 20u}) {
    SCOPED_TRACE(chunk);
    ASSERT_EQ(adapter_->Seek(0, std::ios_base::beg), 0u);
    EXPECT_EQ(Read(chunk), expected);
  }
}

TEST_F(PitchAdapterReadTest, APositionWithoutTimingEndsTheWalk) {
  Build({"A4", "A4", "A4"}, {0, 0, 0, 0, 0, 0});
  timing_->Invalidate(2);
  ASSERT_TRUE(adapter_->Open(*label_));
  const double a4 = NoteNumberLogF0(57);
  // Position 2 has no timing, so the notes stop there, even for positions 3 to 5, which still have
  // theirs. All six rows are delivered regardless.
  EXPECT_EQ(Read(6), (std::vector<double>{a4, a4, 0, 0, 0, 0}));
}

TEST_F(PitchAdapterReadTest, PassesWithoutNoteFieldAndRefusesMisuse) {
  Build({"A4"}, {0.5, 0.5});
  dwsinger2::GeneratedParameters<double> frames(2, 2);
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { adapter_->Read(2, frames); },
                                                    "PitchAdapter::Read() Not opened.");

  PitchAdapter no_note(*upstream_, *timing_, LabelContextExtractor(), 0);
  ASSERT_TRUE(no_note.Open(*label_));
  EXPECT_EQ(dwtest::ReadRows(no_note, 2, 2), (Rows{{0.5, 0}, {0.5, 1}}));

  // Rows have elements 0 and 1 only, so index 2 does not exist. Open accepts it and Read refuses.
  PitchAdapter wide(*upstream_, *timing_, Note(), 2);
  ASSERT_TRUE(wide.Open(*label_));
  // The adapters share one upstream, and no_note has already read its two rows.
  ASSERT_EQ(wide.Seek(0, std::ios_base::beg), 0u);
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { wide.Read(2, frames); },
                                                    "PitchAdapter::Read() Dimension of parameters is wrong.");
  wide.Close();
  // Only wide has been closed by now: no_note is still open and adapter_ was never opened.
  EXPECT_EQ(upstream_->Closes(), 1u);
}

}  // namespace
