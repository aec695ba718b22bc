/*
 * Covers the three levels of an analysed lyric: sentence, word and syllable. A ScoreWord collects
 * notes, is analysed with the language's information and then estimates how many of the word's
 * syllables each note sings. A ScoreSyllable takes phonemes and flags from analysed text through
 * Set and writes them to a note through AddInfo. ScoreSentence gives checked access to its words.
 */
#include "engine/lyrics/dw_score_sentence.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/text/dw_text_attribute.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_language_info.h"
#include "tests/support/dw_fake_lyrics.h"

namespace dwsinger2 {
namespace {

using dwtest::FakeLanguageInfo;
using dwtest::FakeNote;

TEST(ScoreWord, SharesSyllablesByTheWeightOfEachNotesLetters) {
  struct Case {
    const char* name;
    std::vector<std::string> lyrics;
    size_t syllables;
    std::vector<size_t> expected;
  };
  // The counts of a case add up to the syllables asked for. A note without letters gets none while
  // another note has some; if all are empty, they share evenly with the earlier notes first, so 4
  // over three notes is 2, 1, 1.
  const Case cases[] = {
      {"hel/lo, two", {"hel", "lo"}, 2, {1, 1}},
      {"beau/tiful, three: the earlier note takes the tie", {"beau", "tiful"}, 3, {2, 1}},
      {"love/empty, one", {"love", ""}, 1, {1, 0}},
      {"love/empty, two: the empty note gets none", {"love", ""}, 2, {2, 0}},
      {"no syllable", {"hel", "lo"}, 0, {0, 0}},
      {"one note takes all", {"hello"}, 3, {3}},
      {"empty notes only", {"", "", ""}, 4, {2, 1, 1}},
      {"every lettered note before a second one", {"strengths", "a", "b"}, 3, {1, 1, 1}},
  };
  const FakeLanguageInfo info;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FakeNote> notes;
    // All notes are created before the word sees the first, since a growing vector would move
    // them.
    for (const std::string& lyric : c.lyrics) notes.emplace_back(lyric);
    ScoreWord word;
    for (FakeNote& note : notes) word.AddNote(note);
    word.Analyze(info);
    // Two entries where some cases expect one or three, so the call has to set the length as well
    // as the values.
    std::vector<size_t> counts{9, 9};  // left over from an earlier word
    word.EstimateSyllableAssignment(info, c.syllables, counts);
    EXPECT_EQ(counts, c.expected);
  }
}

TEST(ScoreSyllable, ReadsTheLeadingDecimalNumberOfTheFlagAttribute) {
  struct Case {
    const char* name;
    const char* attribute;  // null: absent
    unsigned long expected;
  };
  // Reading skips blanks and a sign and stops at the first character that is no digit. The sign is
  // dropped, so "-7" gives 7, and text without leading digits gives 0.
  const Case cases[] = {
      {"absent", nullptr, 0},     {"decimal", "49", 49},        {"blanks and sign", " +12abc", 12},
      {"minus sign", "-7", 7},    {"no digits", "abc", 0},      {"empty", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StructuredText::Syllable analysed;
    analysed.phonemes = {{"k", "c"}, {"ae", "v"}};
    if (c.attribute != nullptr) analysed.SetAttribute(Attribute::LANG_DEPENDENT_FLAG, c.attribute);
    ScoreSyllable syllable;
    // Set must replace old contents, also resetting the flags to 0 when the attribute is absent.
    // Of each phoneme pair only the first part, the name, is kept.
    syllable.phonemes = {"old"};
    syllable.flags = 0xff;
    syllable.Set(analysed);
    EXPECT_EQ(syllable.phonemes, (std::vector<std::string>{"k", "ae"}));
    EXPECT_EQ(syllable.flags, c.expected);
  }
}

TEST(ScoreSyllable, WritesOneSyllableWithHexadecimalFlags) {
  struct Case {
    unsigned long flags;
    std::string expected;
  };
  // The flags are read as decimal but written as hexadecimal: attribute "49" becomes 0x31 and
  // leaves as "31". Short values are padded to two digits, longer ones such as 1a2 are not cut.
  const Case cases[] = {
      {0x31, "c/l/08,v/ow/08@2:31"},
      {5, "c/l/08,v/ow/08@2:05"},
      {0x1a2, "c/l/08,v/ow/08@2:1a2"},
      {0, "c/l/08,v/ow/08@2:00"},
  };
  const FakeLanguageInfo info;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    FakeNote note("low");
    ScoreSyllable syllable;
    syllable.phonemes = {"l", "ow"};
    syllable.flags = c.flags;
    // The last argument is the score flags, given to every phoneme of the syllable, hence "/08"
    // after both l and ow.
    syllable.AddInfo(info, note, 0x08);
    ASSERT_EQ(note.Syllables().size(), 1u);
    EXPECT_EQ(note.Describe(), c.expected);
  }
}

TEST(ScoreSentence, RefusesAWordIndexPastTheEnd) {
  ScoreSentence sentence;
  dwtest::ExpectThrowWithText<std::out_of_range>([&] { sentence.Word(0); },
                                                  "ScoreSentence::Word() idx is out of range.");
  ScoreWord word;
  word.text = "hello";
  sentence.PushBack(word);
  EXPECT_EQ(sentence.Word(0).text, "hello");
  // The const and the non-const Word are both checked, each at the index equal to the number of
  // words.
  const ScoreSentence& constant = sentence;
  dwtest::ExpectThrowWithText<std::out_of_range>([&] { constant.Word(1); },
                                                  "ScoreSentence::Word() idx is out of range.");
}

}  // namespace
}  // namespace dwsinger2
