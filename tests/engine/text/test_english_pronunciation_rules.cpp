/*
 * Exercises the rules that adjust pronunciations to their surroundings: the vowel of "the", a
 * separate "'s", flapped t and d, linking between words, and writing the result back as an
 * attribute. Build turns a shorthand into words already carrying phonemes, types and stress, as
 * the rules expect; RunCases then sets the phrases, applies one rule and compares a one-line
 * description of the whole text. Further tests hand over phoneme lists per word and check how
 * linking and flapping follow them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/text/dw_english_dependent_flag_analyzer.h"
#include "engine/text/dw_english_pronunciation_analyzer.h"
#include "engine/text/dw_english_text_internal.h"
#include "engine/text/dw_text_attribute.h"
#include "tests/engine/text/text_fixtures.h"
#include "tests/support/dw_expect_message.h"

namespace dwsinger2 {
namespace {

// One word of a case: its text and pronunciation ("w,ao1|t,er0", digits giving types and stress, as the
// pronunciation analyser leaves them). A text starting with '#' is a mark word; ending in '~' turns
// joining off after the word; a pronunciation starting with '=' is also written as "pronunciation".
struct WordShape {
  std::string text;
  std::string pronunciation;
};

void Build(StructuredText& text, const std::vector<WordShape>& words) {
  for (const WordShape& shape : words) {
    std::string name = shape.text;
    const bool mark = !name.empty() && name[0] == '#';
    if (mark) name.erase(0, 1);
    // Tested for emptiness again, as removing '#' may have left nothing and back() on an empty
    // string is undefined.
    const bool off = !name.empty() && name.back() == '~';
    if (off) name.pop_back();
    StructuredText::Word& word = text.data_manager.InsertWord(text.data_manager.GetNumWords(), name, mark, false);
    std::string pronunciation = shape.pronunciation;
    if (!pronunciation.empty() && pronunciation[0] == '=') {
      pronunciation.erase(0, 1);
      // Marks the pronunciation as given by the user, which the rules below have to leave
      // unchanged; the phonemes are built from the same string.
      word.SetAttribute(Attribute::PRONUNCIATION, pronunciation);
    }
    EXPECT_TRUE(AnalyzePronunciation(pronunciation, word));
    // Has to follow the parsing: it takes the digits out of the symbols, so "er0" becomes "er"
    // with stress 0, and sets the types the rules look at.
    EnglishDependentFlagAnalyzer().Analyze(word);
    if (off) word.SetAttribute(Attribute::CONNECTABLE_TO_NEXT, "off");
  }
}

// Each word as text=phonemes (marks as their text), separated by blanks.
std::string Describe(const StructuredText& text) {
  std::string description;
  for (unsigned long w = 0; w < text.data_manager.GetNumWords(); ++w) {
    const StructuredText::Word& word = text.data_manager.GetWord(w);
    if (w > 0) description += ' ';
    description += word.text;
    // A word without syllables shows as its text and a bare '=', which keeps it distinct from a
    // mark.
    if (!word.is_mark) description += "=" + dwtest::SyllableText(word);
  }
  return description;
}

struct Case {
  const char* name;
  std::vector<WordShape> words;
  std::vector<unsigned long> acoustic_phrases;  // empty: one phrase
  const char* expected;
};

template <typename Rule>
void RunCases(const std::vector<Case>& cases, Rule rule) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StructuredText text;
    Build(text, c.words);
    // Sizes count marks as words, so they have to add up to the number of shapes in the case.
    if (!c.acoustic_phrases.empty()) dwtest::SetAcousticPhraseSizes(text, c.acoustic_phrases);
    rule(text);
    EXPECT_EQ(Describe(text), c.expected);
  }
}

TEST(EnglishPronunciationRules, TheBeforeAVowelSaysIy) {
  const WordShape the{"The", "dh,ah0"};
  const WordShape apple{"apple", "ae1,p|ah0,l"};
  const WordShape period{"#.", ""};
  const WordShape comma{"#,", ""};
  // The rule looks for the next spoken word within the phrase. With one phrase the comma is
  // skipped and "apple" is found; with {2, 2} the phrase closes after the comma, so "The" finds no
  // word and keeps its ah.
  RunCases(
      {
          {"before a vowel", {the, apple, period}, {}, "The=dh,iy apple=ae,p|ah,l ."},
          {"before a consonant", {the, {"cat", "k,ae1,t"}, period}, {}, "The=dh,ah cat=k,ae,t ."},
          {"the ends its phrase", {the, apple, period}, {1, 2}, "The=dh,ah apple=ae,p|ah,l ."},
          {"the is last", {apple, the}, {}, "apple=ae,p|ah,l The=dh,ah"},
          {"marks passed over", {the, comma, apple, period}, {}, "The=dh,iy , apple=ae,p|ah,l ."},
          {"a mark ends the phrase", {the, comma, apple, period}, {2, 2}, "The=dh,ah , apple=ae,p|ah,l ."},
          {"the next word ends the phrase", {the, apple}, {}, "The=dh,iy apple=ae,p|ah,l"},
          {"written pronunciation", {{"the", "=dh,ah0"}, apple}, {}, "the=dh,ah apple=ae,p|ah,l"},
      },
      [](StructuredText& text) { EXPECT_TRUE(detail::ModifyPronunciationOfThe(text)); });
}

TEST(EnglishPronunciationRules, SeparatePossessiveJoinsTheWordBefore) {
  // Joining needs a single phoneme, no written pronunciation and a spoken word before it. The z
  // then extends the last syllable, as in "k,ae,t,z", but after s it becomes a syllable of its own
  // with a vowel, "b,ah,s|ih,z". The joined text gets a small "'s" even from "'S".
  RunCases(
      {
          {"after a voiced sound", {{"cat", "k,ae1,t"}, {"'s", "z"}}, {}, "cat's=k,ae,t,z"},
          {"after s", {{"bus", "b,ah1,s"}, {"'S", "z"}}, {}, "bus's=b,ah,s|ih,z"},
          {"written pronunciation", {{"cat", "k,ae1,t"}, {"'s", "=z"}}, {}, "cat=k,ae,t 's=z"},
          {"two phonemes", {{"cat", "k,ae1,t"}, {"'s", "ih0,z"}}, {}, "cat=k,ae,t 's=ih,z"},
          {"after a mark", {{"#,", ""}, {"'s", "z"}}, {}, ", 's=z"},
      },
      [](StructuredText& text) {
        EXPECT_TRUE(detail::ModifyPronunciationAroundApostrophe(text));
        // Has to run after the joining, so that the "'s" word merged into its neighbour no longer
        // shows up in the text.
        detail::RemoveEmptyWord(text);
      });
}

TEST(EnglishPronunciationRules, FlapsByThePhonemesAround) {
  // Position matters as well as stress: before a stressed vowel the t of "at all" flaps at the
  // word end, while the t inside "attack" does not. After n, the d flaps before l but not before
  // an unstressed vowel. A neighbour in another word counts only if both are in one phrase and
  // joining is not off.
  RunCases(
      {
          {"stressed vowel, unstressed vowel", {{"water", "w,ao1|t,er0"}}, {}, "water=w,ao|tt,er"},
          {"before a stressed vowel inside the word", {{"attack", "ah0|t,ae1,k"}}, {}, "attack=ah|t,ae,k"},
          {"word end before a stressed vowel", {{"at", "ae1,t"}, {"all", "ao1,l"}}, {}, "at=ae,tt all=ao,l"},
          {"after n before an unstressed vowel", {{"under", "ah1,n|d,er0"}}, {}, "under=ah,n|d,er"},
          {"after n before l", {{"handle", "hh,ae1,n|d,l"}}, {}, "handle=hh,ae,n|dd,l"},
          {"at the start of the text", {{"top", "t,aa1,p"}}, {}, "top=t,aa,p"},
          {"joining off after the word", {{"at~", "ae1,t"}, {"all", "ao1,l"}}, {}, "at=ae,t all=ao,l"},
          {"across a word start", {{"go", "g,ow1"}, {"to", "t,uw0"}}, {}, "go=g,ow to=tt,uw"},
          {"joining off before the word", {{"go~", "g,ow1"}, {"to", "t,uw0"}}, {}, "go=g,ow to=t,uw"},
          {"across a phrase end", {{"at", "ae1,t"}, {"all", "ao1,l"}}, {1, 1}, "at=ae,t all=ao,l"},
          {"written pronunciation", {{"water", "=w,ao1|t,er0"}}, {}, "water=w,ao|t,er"},
      },
      [](StructuredText& text) { detail::EditFlappingPhonemes(text); });
}

// A result that gives the words the phoneme lists `lists`.
WordBoundaryEstimator::Result Given(const std::vector<std::vector<std::string>>& lists) {
  WordBoundaryEstimator::Result result;
  // One list per word that has phonemes, in text order; the reflecting steps pair lists with words
  // by position alone.
  for (const std::vector<std::string>& list : lists) result.Add(list, false);
  return result;
}

TEST(EnglishPronunciationRules, GivenPhonemesDecideLinkingAndFlapping) {
  StructuredText text;
  Build(text,
        {{"cat", "k,ae1,t"}, {"um", ""}, {"#,", ""}, {"water", "w,ao1|t,er0"}, {"dog", "d,ao1,g"}, {"pet", "p,eh1,t"}});
  // This word keeps its last phoneme and would be set to "off", so "on" afterwards shows that an
  // existing value is respected.
  text.data_manager.GetWord(5).SetAttribute(Attribute::CONNECTABLE_TO_NEXT, "on");
  // Turns the t of "water" into tt beforehand, so the lists have work to do in both directions:
  // they take that flap back and add one to "cat".
  detail::EditFlappingPhonemes(text);
  ASSERT_EQ(Describe(text), "cat=k,ae,t um= , water=w,ao|tt,er dog=d,ao,g pet=p,eh,t");

  // The silent "um" has no list: the lists fall to cat, water, dog and pet.
  const WordBoundaryEstimator::Result result =
      Given({{"k", "ae", "tt"}, {"w", "ao", "t", "er"}, {"d", "ao"}, {"p", "eh", "t"}});
  detail::ReflectLinkingOff(result, text);
  // cat ends in the given "tt" and water in its own "er": both keep their last phoneme; dog's list is
  // shorter; pet already says "on".
  const char* const linking[] = {"off", "", "", "off", "", "on"};
  for (unsigned long w = 0; w < 6; ++w) {
    SCOPED_TRACE(w);
    EXPECT_EQ(StructuredText::GetAttribute(text.data_manager.GetWord(w), Attribute::CONNECTABLE_TO_NEXT), linking[w]);
  }

  // Only the choice between flapped and plain sounds is taken over. The list for "dog" lacks the
  // g, yet the word keeps it.
  detail::ReflectFlapping(result, text);
  EXPECT_EQ(Describe(text), "cat=k,ae,tt um= , water=w,ao|t,er dog=d,ao,g pet=p,eh,t");

  // One list short: a real mismatch still throws.
  const WordBoundaryEstimator::Result short_result = Given({{"k"}, {"w"}, {"d"}});
  // Four of the six words have phonemes, so three lists cannot be paired; the silent word and the
  // mark do not count towards the number.
  dwtest::ExpectThrowWithText<std::logic_error>([&] { detail::ReflectLinkingOff(short_result, text); },
                                                "ReflectLinkingOff() Numbers of words are different.");
  dwtest::ExpectThrowWithText<std::logic_error>([&] { detail::ReflectFlapping(short_result, text); },
                                                "ReflectFlapping() Numbers of words are different.");
}

TEST(EnglishPronunciationRules, ReflectedFlapsSpareWrittenPronunciations) {
  StructuredText text;
  Build(text, {{"water", "=w,ao1|t,er0"}});
  // The list asks for tt, but the t was written by the user and stays.
  detail::ReflectFlapping(Given({{"w", "ao", "tt", "er"}}), text);
  EXPECT_EQ(Describe(text), "water=w,ao|t,er");
}

TEST(EnglishPronunciationRules, WritesThePronunciationWithStressDigits) {
  StructuredText text;
  Build(text, {{"hello", "hh,ah0|l,ow1"}, {"kept", "=k,eh1,p,t"}, {"x", "b,ao2"}, {"none", ""}, {"#.", ""}});
  StructuredText::Word& hello = text.data_manager.GetWord(0);
  // An empty syllable between the two real ones must be skipped, or the result would read
  // "hh,ah0||l,ow1".
  hello.syllables.insert(hello.syllables.begin() + 1, StructuredText::Syllable());  // adds nothing
  // An empty attribute counts as not written, so it is filled from the phonemes.
  text.data_manager.GetWord(2).SetAttribute(Attribute::PRONUNCIATION, "");
  detail::SetPronunciationAttribute(text);
  // The symbols lost their digits in Build, so these are rebuilt from the stress: 3 becomes 1
  // again, 1 becomes 2 and 0 stays 0. Words without phonemes get no attribute at all.
  const char* const expected[] = {"hh,ah0|l,ow1", "k,eh1,p,t", "b,ao2", nullptr, nullptr};
  for (unsigned long w = 0; w < 5; ++w) {
    SCOPED_TRACE(w);
    // Fetched as a pointer, since null tells a missing attribute from an empty one.
    const std::string* pronunciation = text.data_manager.GetWord(w).GetAttribute(Attribute::PRONUNCIATION);
    EXPECT_EQ(pronunciation == nullptr ? "(none)" : *pronunciation, expected[w] == nullptr ? "(none)" : expected[w]);
  }
}

}  // namespace
}  // namespace dwsinger2
