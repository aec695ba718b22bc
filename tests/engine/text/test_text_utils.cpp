/*
 * Checks the helpers that write phoneme attributes onto words and those that move or merge the
 * ends of acoustic phrases. Each text is built word by word, changed in place by a helper, and
 * read back as attributes or as the number of words per acoustic phrase. Word boundary results are
 * filled in by hand, so no alignment runs here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/dw_text_attribute.h"
#include "engine/text/dw_text_utils.h"
#include "tests/engine/text/text_fixtures.h"

namespace dwsinger2 {
namespace {

using dwtest::AcousticPhraseSizes;
using dwtest::AppendWord;
using dwtest::SetAcousticPhraseSizes;
using Sizes = std::vector<unsigned long>;

const dwtest::Syllables kSounding = {{"a"}};
const dwtest::Syllables kSilent = {};

// Every entry gets the same phoneme, since the phrase tests depend on the number of entries and
// their pause flags.
WordBoundaryEstimator::Result MakeResult(const std::vector<bool>& pauses) {
  WordBoundaryEstimator::Result result;
  for (bool pause : pauses) result.Add({"a"}, pause);
  return result;
}

TEST(TextUtils, SharedStringsAreTheEngineConstants) {
  EXPECT_STREQ(GetSilencePhoneme(), "sil");
  EXPECT_STREQ(GetPausePhoneme(), "pau");
  EXPECT_STREQ(GetContentStr(), "content");
  EXPECT_STREQ(CONNECTION_SYMBOLS, "-'.:_");
}

TEST(TextUtils, PhonemeAttributeJoinsPhonemesWithCommasAndSyllablesWithBars) {
  struct Case {
    const char* name;
    dwtest::Syllables syllables;
    const char* expected;  // null: no attribute
  };
  // The separator decides the empty cases: two empty syllables still leave a bar between them,
  // while one leaves nothing to store and so no attribute.
  const Case cases[] = {
      {"two syllables", {{"hh", "ah"}, {"l", "ow"}}, "hh,ah|l,ow"},
      {"one empty syllable", {{}}, nullptr},
      {"two empty syllables", {{}, {}}, "|"},
      {"no syllables", {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StructuredText text;
    StructuredText::Word& word = AppendWord(text, "w", c.syllables);
    // An old value is planted first, so the null cases show that it is removed and not merely left
    // unwritten.
    word.SetAttribute(Attribute::PHONEME, "stale");
    SetPhonemeAttribute(text);
    const std::string* value = word.GetAttribute(Attribute::PHONEME);
    if (c.expected == nullptr) {
      EXPECT_EQ(value, nullptr);
    } else {
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(*value, c.expected);
    }
  }
}

TEST(TextUtils, EmptyAttributesAreAddedWithoutReplacingValues) {
  StructuredText text;
  AppendWord(text, "hello", {{"hh", "ah"}, {"l", "ow"}}).SetAttribute(Attribute::PRONUNCIATION, "hh,ah|l,ow");
  // A word without syllables gets no attribute from SetPhonemeAttribute, so the empty values found
  // on it below come from the second call.
  AppendWord(text, ",", kSilent, true);
  SetPhonemeAttribute(text);
  SetEmptyPronunciationAndPhonemeAttribute(text);
  const StructuredText::Word& hello = text.data_manager.GetWord(0);
  const StructuredText::Word& comma = text.data_manager.GetWord(1);
  EXPECT_EQ(StructuredText::GetAttribute(hello, Attribute::PHONEME), "hh,ah|l,ow");
  EXPECT_EQ(StructuredText::GetAttribute(hello, Attribute::PRONUNCIATION), "hh,ah|l,ow");
  for (const char* name : {Attribute::PHONEME, Attribute::PRONUNCIATION}) {
    const std::string* value = comma.GetAttribute(name);
    ASSERT_NE(value, nullptr) << name;
    EXPECT_EQ(*value, "");
  }
}

TEST(TextUtils, PhraseBreakMovesPastTheSilentWordAfterThePause) {
  StructuredText text;
  AppendWord(text, "a", kSounding);
  AppendWord(text, ",", kSilent, true);
  AppendWord(text, "b", kSounding);
  // Two entries serve three words because the silent comma takes none. The pause after "a"
  // therefore ends the phrase behind the comma, giving 2 and 1 words.
  const WordBoundaryEstimator::Result result = MakeResult({true, false});
  EXPECT_TRUE(CheckNumWords(result, text));
  EXPECT_TRUE(ReflectPhraseBreak(result, text));
  EXPECT_EQ(AcousticPhraseSizes(text), (Sizes{2, 1}));
}

TEST(TextUtils, PhraseBreakClearsEndsWithoutPause) {
  StructuredText text;
  for (const char* name : {"a", "b", "c"}) AppendWord(text, name, kSounding);
  SetAcousticPhraseSizes(text, {1, 1, 1});
  // The false flags clear the ends after "a" and "b", leaving one phrase of three words. The
  // fourth entry has no word and does not make the call fail.
  EXPECT_TRUE(ReflectPhraseBreak(MakeResult({false, false, true, true}), text));
  EXPECT_EQ(AcousticPhraseSizes(text), (Sizes{3}));
}

TEST(TextUtils, ShortResultStopsAfterTheWordsItCovers) {
  StructuredText text;
  for (const char* name : {"a", "b", "c"}) AppendWord(text, name, kSounding);
  const WordBoundaryEstimator::Result result = MakeResult({true, true});
  EXPECT_FALSE(CheckNumWords(result, text));
  // The call reports failure, yet the breaks after "a" and "b" stand, which leaves "c" as a phrase
  // of its own.
  EXPECT_FALSE(ReflectPhraseBreak(result, text));
  EXPECT_EQ(AcousticPhraseSizes(text), (Sizes{1, 1, 1}));
}

TEST(TextUtils, EmptyAcousticPhrasesJoinTheirNeighbours) {
  struct Case {
    const char* name;
    std::vector<bool> sounding;
    Sizes before;
    Sizes after;
  };
  // A phrase without a sounding word goes to the one before it, so 1, 2, 1 becomes 3, 1. At the
  // start there is none before, so it joins the next; with no sounding word anywhere, one phrase
  // remains.
  const Case cases[] = {
      {"silent phrase joins the one before", {true, false, false, true}, {1, 2, 1}, {3, 1}},
      {"leading silent word joins the first sounding phrase", {false, true, true}, {1, 2}, {3}},
      {"sounding phrases stay", {true, false, true}, {2, 1}, {2, 1}},
      {"single silent word", {false}, {1}, {1}},
      {"only silent words", {false, false, false}, {1, 1, 1}, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StructuredText text;
    for (bool sounding : c.sounding) AppendWord(text, "w", sounding ? kSounding : kSilent, !sounding);
    SetAcousticPhraseSizes(text, c.before);
    // Confirms that the starting split took hold, or the check after the merge would prove
    // nothing.
    ASSERT_EQ(AcousticPhraseSizes(text), c.before);
    RemoveEmptyAcousticPhrase(text);
    EXPECT_EQ(AcousticPhraseSizes(text), c.after);
  }
  StructuredText empty;
  RemoveEmptyAcousticPhrase(empty);
  EXPECT_EQ(empty.data_manager.GetNumAcousticPhrases(), 0u);
}

}  // namespace
}  // namespace dwsinger2
