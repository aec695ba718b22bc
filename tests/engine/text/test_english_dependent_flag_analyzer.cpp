#include "engine/text/dw_english_dependent_flag_analyzer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/dw_text_attribute.h"
#include "tests/engine/text/text_fixtures.h"

namespace dwsinger2 {
namespace {

// The phonemes of a syllable as "symbol/type" texts.
std::vector<std::string> Typed(const StructuredText::Syllable& syllable) {
  std::vector<std::string> typed;
  for (const StructuredText::Phoneme& phoneme : syllable.phonemes) typed.push_back(phoneme.phoneme + "/" + phoneme.type);
  return typed;
}

// "_stress_accent", "_lang_dependent_flag", "_lang_dependent_attr1", "_lang_dependent_attr2".
std::vector<std::string> StressAttributes(const StructuredText::Syllable& syllable) {
  return {StructuredText::GetAttribute(syllable, Attribute_en_US::STRESS_ACCENT),
          StructuredText::GetAttribute(syllable, Attribute::LANG_DEPENDENT_FLAG),
          StructuredText::GetAttribute(syllable, Attribute::LANG_DEPENDENT_ATTR1),
          StructuredText::GetAttribute(syllable, Attribute::LANG_DEPENDENT_ATTR2)};
}

TEST(EnglishDependentFlagAnalyzer, TypesPhonemesAndWritesTheStressOfEachSyllable) {
  using Texts = std::vector<std::string>;
  struct Case {
    const char* name;
    Texts phonemes;  // the fixture types every phoneme "v" beforehand
    Texts typed;
    Texts attributes;
  };
  const Case cases[] = {
      {"primary stress", {"k", "ae1", "t"}, {"k/c", "ae/v", "t/c"}, {"3", "3", "1", "1"}},
      {"secondary stress", {"s", "ow2"}, {"s/c", "ow/v"}, {"1", "1", "1", "0"}},
      {"unstressed vowel is still a vowel", {"ax0", "n"}, {"ax/v", "n/c"}, {"0", "0", "0", "0"}},
      {"no phonemes", {}, {}, {"0", "0", "0", "0"}},
      {"every digit inside a symbol goes", {"e1r0"}, {"er/v"}, {"3", "3", "1", "1"}},
      {"primary wins over secondary", {"ey2", "iy1"}, {"ey/v", "iy/v"}, {"3", "3", "1", "1"}},
      {"an empty symbol keeps symbol and type", {"", "m"}, {"/v", "m/c"}, {"0", "0", "0", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StructuredText text;
    StructuredText::Word& word = dwtest::AppendWord(text, "word", {c.phonemes});
    word.syllables.front().SetAttribute(Attribute_en_US::STRESS_ACCENT, "old");
    EnglishDependentFlagAnalyzer().Analyze(word);
    EXPECT_EQ(Typed(word.syllables.front()), c.typed);
    EXPECT_EQ(StressAttributes(word.syllables.front()), c.attributes);
  }
}

TEST(EnglishDependentFlagAnalyzer, StartsEachSyllableUnstressedAndLeavesAWordWithoutSyllables) {
  StructuredText text;
  StructuredText::Word& word = dwtest::AppendWord(text, "water", {{"w", "ao1"}, {"t", "er0"}});
  const EnglishDependentFlagAnalyzer analyzer;
  analyzer.Analyze(word);
  EXPECT_EQ(StressAttributes(word.syllables[0]), (std::vector<std::string>{"3", "3", "1", "1"}));
  EXPECT_EQ(StressAttributes(word.syllables[1]), (std::vector<std::string>{"0", "0", "0", "0"}));

  StructuredText::Word& empty = dwtest::AppendWord(text, "-", {}, true);
  analyzer.Analyze(empty);
  EXPECT_TRUE(empty.syllables.empty());
  EXPECT_TRUE(empty.attributes.empty());
}

}  // namespace
}  // namespace dwsinger2
