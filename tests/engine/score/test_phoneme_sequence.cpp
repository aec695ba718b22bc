/*
 * Checks how PhonemeSequence groups the lines of a timed label file into notes, and which files it
 * refuses. Cases are written to a temporary directory, read back through Read and flattened by
 * Describe into one line. Failure has two forms: lines that do not form proper notes make Read
 * return false, while a full label without a current phoneme, like an index past the end, throws.
 */
#include "engine/score/dw_phoneme_sequence.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/foundation/dw_stream.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

// "begin-end:phonemes" per note, "+br" after a note followed by a breath; notes joined by blanks.
std::string Describe(const PhonemeSequence& sequence) {
  std::string text;
  for (size_t i = 0; i < sequence.GetNoteNum(); ++i) {
    const PhonemeSequence::ScoreNote& note = *sequence.GetNote(i);
    if (!text.empty()) text += ' ';
    // to_string prints six decimals, so the first four characters of 0.500000 give 0.50. This
    // holds for times below ten seconds.
    text += std::to_string(note.GetBeginTime()).substr(0, 4) + "-" + std::to_string(note.GetEndTime()).substr(0, 4) + ":";
    for (size_t p = 0; p < note.GetPhonemeNum(); ++p) text += (p > 0 ? "," : "") + note.GetPhoneme(p);
    if (note.HasBreath()) text += "+br";
  }
  return text;
}

TEST(PhonemeSequenceTest, ReadsNotesFromTimedLabels) {
  struct Case {
    const char* name;
    const char* file;
    const char* expected;
  };
  // Times are in units of 100 ns, so 5000000 is 0.50 s. Lines belong to one note when they repeat
  // its span or leave the begin at -1 while its end is still open: "0 -1 k" opens a note, "-1 -1
  // a" adds to it and "-1 10000000 br" closes it at 1.00. A "br" is kept as a flag, not as a
  // phoneme; at the start of a span it marks the note before.
  const Case cases[] = {
      {"every line with the note's span", "0 5000000 sil\n5000000 10000000 k\n5000000 10000000 a\n",
       "0.00-0.50:sil 0.50-1.00:k,a"},
      {"later lines with unset begins, breath last", "0 -1 k\n-1 -1 a\n-1 10000000 br\n", "0.00-1.00:k,a+br"},
      {"breath first marks the note before", "0 5000000 a\n5000000 10000000 br\n5000000 10000000 i\n",
       "0.00-0.50:a+br 0.50-1.00:i"},
      {"blank lines and outer blanks ignored", "\n  0 5000000 a  \n\t\n", "0.00-0.50:a"},
      {"full labels give their current phoneme",
       "0 5000000 p@xx^xx-k+a=xx/A:1\n5000000 10000000 xx^k-a+xx/A:2-3\n", "0.00-0.50:k 0.50-1.00:a"},
      {"no label lines", "\n\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dwtest::TempDir dir;
    PhonemeSequence sequence;
    ASSERT_TRUE(sequence.Read(dir.Write("notes.lab", c.file)));
    EXPECT_EQ(Describe(sequence), c.expected);
    // A file without labels is read successfully and leaves the sequence empty.
    EXPECT_EQ(sequence.Empty(), std::string(c.expected).empty());
  }
}

TEST(PhonemeSequenceTest, RefusesMalformedFiles) {
  struct Case {
    const char* name;
    const char* file;
  };
  // A leading breath is fine only if a phoneme follows in the same span and a note stands before
  // it, which the last three cases break in turn. An unset begin needs an open note to continue,
  // and an open note has to get its end before another begins.
  const Case cases[] = {
      {"two blanks between fields", "0  5000000 a\n"},
      {"a fourth field", "0 5000000 a b\n"},
      {"two fields", "0 a\n"},
      {"an unset begin without a note", "-1 5000000 a\n"},
      {"an unset begin after a closed note", "0 5000000 a\n-1 10000000 i\n"},
      {"a new begin while the note is open", "0 -1 a\n5000000 10000000 i\n"},
      {"the last note left open", "0 -1 a\n"},
      {"a breath before the first note", "0 5000000 br\n5000000 10000000 a\n"},
      {"a note of a breath only", "0 5000000 a\n5000000 10000000 br\n"},
      {"a note of two breaths", "0 5000000 a\n5000000 10000000 br\n5000000 10000000 br\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dwtest::TempDir dir;
    PhonemeSequence sequence;
    EXPECT_FALSE(sequence.Read(dir.Write("notes.lab", c.file)));
  }
  PhonemeSequence sequence;
  // A path that cannot be opened is reported by the return value too, not by an exception.
  EXPECT_FALSE(sequence.Read("/nonexistent/notes.lab"));
}

TEST(PhonemeSequenceTest, FullLabelWithoutCurrentPhonemeThrows) {
  // The current phoneme stands between "-" and "+". The first label has its "+" only after the
  // slash, the second has no "-", and the third has nothing between the two.
  for (const char* label : {"xx^k-a=xx/A:1+b", "xx^k+a/A:1", "xx^k-+a/A:1"}) {
    SCOPED_TRACE(label);
    dwtest::TempDir dir;
    const std::string path = dir.Write("notes.lab", std::string("0 5000000 ") + label + "\n");
    PhonemeSequence sequence;
    dwtest::ExpectThrowWithText<StreamException>([&] { sequence.Read(path); },
                                                  "PhonemeSequence full2mono() Failed to convert full label to mono label");
  }
}

TEST(PhonemeSequenceTest, IndexesBeyondTheEndThrow) {
  PhonemeSequence sequence;
  dwtest::ExpectThrowWithText<std::out_of_range>([&] { sequence.GetNote(0); },
                                                 "PhonemeSequence::GetNote() index is out of range.");
  // Erasing the only phoneme leaves index 0 equal to the size, the smallest index that is out of
  // range. Erasing there must throw as well, not pass silently.
  PhonemeSequence::ScoreNote note;
  note.AddPhoneme("a");
  note.ErasePhoneme(0);
  dwtest::ExpectThrowWithText<std::out_of_range>([&] { note.GetPhoneme(0); },
                                                 "PhonemeSequence::ScoreNote::GetPhoneme() index is out of range.");
  dwtest::ExpectThrowWithText<std::out_of_range>([&] { note.ErasePhoneme(0); },
                                                 "PhonemeSequence::ScoreNote::erasePhoneme() index is out of range.");
}

}  // namespace
}  // namespace dwsinger2
