/*
 * Checks how the French separator cuts a sentence into spoken words and mark words, splits a
 * spoken word into parts and looks up word ids. The fixture holds the word list, lowering rules
 * and multibyte letters that the separator is built from, and describes the resulting text as
 * strings. Other tests build the separator directly to check words that must stay whole, copied
 * attributes and broken UTF-8.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/dw_string_converter.h"
#include "engine/foundation/dw_string_id_tree.h"
#include "engine/text/dw_french_word_separator.h"
#include "tests/engine/text/french_fixtures.h"

namespace dwsinger2 {
namespace {

using Words = std::vector<std::string>;

struct Separation {
  Separation() {
    for (const char* word : {"bonjour", "homme", "l", "a", "b", "_OOV_"}) words.Add(word);
  }

  Words Separate(const std::string& sentence) {
    // Built on each call, so rules that a test adds to lower beforehand are in place when the
    // separator is made.
    const FrenchWordSeparator separator(words, lower, multibyte);
    dwtest::SetSentence(text, sentence);
    EXPECT_TRUE(separator.Analyze(text));
    return dwtest::DescribeWords(text);
  }

  StringIdTree words;
  StringConverter lower;
  // é is the only multibyte letter listed, so it can stand in a word, while unlisted characters
  // such as « end up in marks.
  std::vector<std::string> multibyte{"é"};
  StructuredText text;
};

TEST(FrenchWordSeparator, CutsSentencesIntoSpokenAndMarkWords) {
  struct Case {
    const char* name;
    std::string sentence;
    Words expected;
  };
  // In the expected strings, <...> is a mark word and {a|b} lists the parts of a spoken word.
  // Neighbouring mark characters join into one word: "été !" gives "été" and "< !>". A full stop
  // stays with its word as a part, so "pleut." has the parts "pleut" and ".".
  const Case cases[] = {
      {"elision and comma", "l'homme,", {"l'homme{l|'|homme}", "<,>"}},
      {"unlisted guillemets", "«Bonjour»", {"<«>", "Bonjour", "<»>"}},
      {"quotes", "'bonjour'", {"<'>", "bonjour", "<'>"}},
      {"connection symbols only", "--", {"<-->"}},
      {"punctuation only", "!?", {"<!?>"}},
      {"leading blanks", "  bonjour", {"<  >", "bonjour"}},
      {"slash between words", "a/b", {"a", "</>", "b"}},
      {"full stop stays in the word", "il pleut. il", {"il", "< >", "pleut.{pleut|.}", "< >", "il"}},
      {"listed multibyte letter", "été !", {"été", "< !>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Separation separation;
    EXPECT_EQ(separation.Separate(c.sentence), c.expected);
  }
}

TEST(FrenchWordSeparator, GivesPartsTheirWordIds) {
  Separation separation;
  separation.Separate("l'homme,");
  const StructuredText::Word& word = separation.text.data_manager.GetWord(0);
  ASSERT_EQ(word.parts.size(), 3u);
  EXPECT_EQ(word.parts[0].id, separation.words.GetId("l"));
  // The apostrophe is not in the word list, so its part gets id 0. The whole word "l'homme" is not
  // listed either and takes the id of "_OOV_", although both of its spoken parts are known.
  EXPECT_EQ(word.parts[1].id, 0u);
  EXPECT_EQ(word.parts[2].id, separation.words.GetId("homme"));
  EXPECT_EQ(word.word_id, separation.words.GetId("_OOV_"));
  EXPECT_TRUE(separation.text.data_manager.GetWord(1).is_mark);
}

TEST(FrenchWordSeparator, LowersOnlyTheFirstWordWithoutLowerRules) {
  // Ids from temporary fixtures can be compared with later ones because the constructor adds the
  // same words in the same order.
  const unsigned long bonjour = Separation().words.GetId("bonjour");
  const unsigned long oov = Separation().words.GetId("_OOV_");
  struct Case {
    const char* name;
    std::string lower_rules;
    std::vector<unsigned long> ids;
  };
  // Without rules the first "Bonjour" still finds "bonjour", but the second one is unknown. The
  // rule B:b makes both match. The 0 in the middle belongs to the blank mark.
  const Case cases[] = {
      {"no rules", "", {bonjour, 0, oov}},
      {"rules", "B:b", {bonjour, 0, bonjour}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Separation separation;
    ASSERT_TRUE(separation.lower.AddRules(c.lower_rules));
    separation.Separate("Bonjour Bonjour");
    std::vector<unsigned long> ids;
    for (unsigned long i = 0; i < separation.text.data_manager.GetNumWords(); ++i) {
      ids.push_back(separation.text.data_manager.GetWord(i).word_id);
    }
    EXPECT_EQ(ids, c.ids);
  }
}

TEST(FrenchWordSeparator, LeavesMarksAndSeparatedWordsAlone) {
  Separation separation;
  StructuredText& text = separation.text;
  dwtest::SetSentence(text, "a b");
  // Both inserted words hold blanks that would be cut in a sentence. The first is spared as a
  // mark, the second by its separated flag.
  text.data_manager.InsertWord(0, "x, y", true, false);
  text.data_manager.InsertWord(1, "c d", false, true);
  const FrenchWordSeparator separator(separation.words, separation.lower, separation.multibyte);
  ASSERT_TRUE(separator.Analyze(text));
  EXPECT_EQ(dwtest::DescribeWords(text), (Words{"<x, y>", "c d", "a", "< >", "b"}));
}

TEST(FrenchWordSeparator, GivesEveryNewWordTheAttributesOfItsSource) {
  Separation separation;
  StructuredText& text = separation.text;
  dwtest::SetSentence(text, "a, b");
  text.data_manager.GetWord(0).SetAttribute("origin", "note 1");
  const FrenchWordSeparator separator(separation.words, separation.lower, separation.multibyte);
  ASSERT_TRUE(separator.Analyze(text));
  // The three words are "a", the mark between and "b"; the mark takes over the attribute too.
  ASSERT_EQ(text.data_manager.GetNumWords(), 3u);
  for (unsigned long i = 0; i < 3; ++i) {
    EXPECT_EQ(StructuredText::GetAttribute(text.data_manager.GetWord(i), "origin"), "note 1");
  }
}

TEST(FrenchWordSeparator, NeverReadsPastACutCharacter) {
  Separation separation;
  EXPECT_EQ(separation.Separate("a\xC3"), (Words{"a", "<\xC3>"}));
  // In UTF-8, 0xE9 announces a three-byte character, but the string ends after it. The lone byte
  // must come out as a mark without a read beyond the end.
  EXPECT_EQ(separation.Separate("\xE9"), (Words{"<\xE9>"}));
}

}  // namespace
}  // namespace dwsinger2
