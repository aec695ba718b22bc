/*
 * Checks how pauses in a given phoneme sequence become acoustic phrase ends, and what then happens
 * to a liaison consonant that had moved to the head of the next word. Each case aligns a freshly
 * built text and compares the return value, the spoken syllables and the word indexes that end a
 * phrase.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/dw_french_pause_alignment_internal.h"
#include "engine/text/dw_french_pronunciation_analyzer.h"
#include "tests/engine/text/french_fixtures.h"
#include "tests/engine/text/text_fixtures.h"

namespace dwsinger2 {
namespace {

using Phonemes = std::vector<std::string>;
using Ends = std::vector<unsigned long>;

// "les" (l,e) and "amis" whose first syllable took the liaison consonant of "les": (z,a)(m,i).
struct Liaison {
  Liaison() {
    dwtest::AppendWord(text, "les", {{"l", "e"}});
    StructuredText::Word& amis = dwtest::AppendWord(text, "amis", {{"a"}, {"m", "i"}});
    EXPECT_TRUE(FrenchPronunciationAnalyzer::AddConsonantToHeadOfWord("z", amis));
  }
  StructuredText text;
};

TEST(FrenchPauseAlignment, MovesTheLiaisonConsonantAtAPause) {
  struct Case {
    const char* name;
    Phonemes phonemes;
    bool aligned;
    std::string pronounced;
    Ends ends;
  };
  // Word 1 is the last word, so it ends a phrase in each case; a pause between the words adds word
  // 0.
  const Case cases[] = {
      {"no pause keeps it", {"l", "e", "z", "a", "m", "i"}, true, "(l,e) (z,a)(m,i)", {1}},
      {"pause before it drops it", {"l", "e", "pau", "a", "m", "i"}, true, "(l,e) (a)(m,i)", {0, 1}},
      {"pause after it gives it back", {"l", "e", "z", "pau", "a", "m", "i"}, true, "(l,e,z) (a)(m,i)", {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Liaison liaison;
    EXPECT_EQ(detail::AlignFrenchPauses(liaison.text, c.phonemes), c.aligned);
    EXPECT_EQ(dwtest::DescribeSpokenSyllables(liaison.text), c.pronounced);
    EXPECT_EQ(dwtest::AcousticPhraseEnds(liaison.text), c.ends);
  }
}

TEST(FrenchPauseAlignment, GoesOnAfterDroppingAConsonantThatFilledItsSyllable) {
  StructuredText text;
  dwtest::AppendWord(text, "les", {{"l", "e"}});
  StructuredText::Word& word = dwtest::AppendWord(text, "zami", {{"z"}, {"m", "i"}});
  // The flag marks the "z" as taken over from the previous word. Dropping it empties the syllable,
  // which stays as "()", and matching must go on with "m" in the next syllable.
  SetContinuingFromPrevSyllableFlag(word.syllables[0]);
  EXPECT_TRUE(detail::AlignFrenchPauses(text, {"l", "e", "pau", "m", "i"}));
  EXPECT_EQ(dwtest::DescribeSpokenSyllables(text), "(l,e) ()(m,i)");
}

}  // namespace
}  // namespace dwsinger2
