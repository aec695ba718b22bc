/*
 * Checks how raw text is cut into words, marks and parts, and which table entry each word is
 * given. Every test fills a small id table, inserts words into a StructuredText, runs the
 * separator over it and compares a one-line description of the result. The last two tests cover
 * what must survive the cutting, namely attributes and phrase ends, and words that are flagged to
 * stay whole.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/dw_string_id_tree.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/text/dw_english_word_separator.h"
#include "engine/text/dw_text_attribute.h"
#include "tests/engine/text/text_fixtures.h"

namespace dwsinger2 {
namespace {

// Each word as: '#' for a mark, its text, '~' when joining is off, "=" and its table word for a word,
// and its parts in brackets ("text:table word") when they are not the word itself.
std::string Describe(const StructuredText& text, const IStringIdMapper& table) {
  std::string description;
  for (unsigned long w = 0; w < text.data_manager.GetNumWords(); ++w) {
    const StructuredText::Word& word = text.data_manager.GetWord(w);
    if (w > 0) description += " | ";
    description += (word.is_mark ? "#" : "") + word.text;
    // The off flag sits on the word before the forbidden joint, so "~" after a word means that it
    // must not be joined to the next one.
    if (IsOffFlag(StructuredText::GetAttribute(word, Attribute::CONNECTABLE_TO_NEXT))) description += "~";
    if (word.is_mark) continue;
    description += std::string("=") + table.GetString(word.word_id);
    // An uncut word still carries one part, equal to itself; printing it would only lengthen the
    // expected texts.
    if (word.parts.size() == 1 && word.parts[0].text == word.text && word.parts[0].id == word.word_id) continue;
    description += "[";
    for (size_t p = 0; p < word.parts.size(); ++p) {
      description += (p > 0 ? "," : "") + word.parts[p].text + ":" + table.GetString(word.parts[p].id);
    }
    description += "]";
  }
  return description;
}

TEST(EnglishWordSeparator, CutsWordsAndSymbols) {
  struct Case {
    const char* name;
    std::vector<std::string> table;
    std::string input;
    const char* expected;
  };
  const std::vector<std::string> base = {"_OOV_", "dog", "known", "'s", "iPod"};
  std::vector<std::string> with_dont = base;
  with_dont.push_back("don't");
  // The table decides some cuts: "don't" stays whole only when it is listed, otherwise it becomes
  // don, ' and t. A hyphenated word stays one word and gets parts, and the "-" part has an id
  // whose table text is empty. In "hel/,lo" the off flag lands on the comma, the last unit before
  // "lo". The first "IPod" of a text may match "iPod", the second may not, while "DOG" finds "dog"
  // even later in the text.
  const Case cases[] = {
      {"blank word removed", base, " \t ", ""},
      {"empty word removed", base, "", ""},
      {"punctuation only", base, " !? ", "#!?"},
      {"blanks between words", base, "dog  dog", "dog=dog | dog=dog"},
      {"no-connection mark", base, "hel/lo", "hel~=_OOV_ | lo=_OOV_"},
      {"mark before symbols", base, "hel/,lo", "hel=_OOV_ | #,~ | lo=_OOV_"},
      {"known contraction", with_dont, "don't", "don't=don't"},
      {"unknown contraction", base, "don't", "don=_OOV_ | #' | t=_OOV_"},
      {"possessive", base, "dog's", "dog=dog | 's='s"},
      {"plural possessive", base, "dogs'", "dogs=_OOV_ | #'"},
      {"hyphenated", base, "well-known", "well-known=_OOV_[well:_OOV_,-:,known:known]"},
      {"quoted", base, "'dog'", "#' | dog=dog | #'"},
      {"trailing connector", base, "etc.", "etc=_OOV_ | #."},
      {"leading connector", base, "-abc", "-abc=_OOV_[abc:_OOV_]"},
      {"first-unit capital folding", base, "IPod IPod", "IPod=iPod | IPod=_OOV_"},
      {"capital word", base, "Dog, DOG", "Dog=dog | #, | DOG=dog"},
      {"special symbols", base, "dog@dog", "dog=dog | #@ | dog=dog"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringIdTree table;
    for (const std::string& word : c.table) table.Add(word);
    StructuredText text;
    // This mark is read from the text object and not from the separator, so it must be set before
    // Analyze; "/" then vanishes from the output and leaves the off flag.
    text.no_connection_mark = "/";
    text.data_manager.InsertWord(0, c.input, false, false);
    EXPECT_TRUE(EnglishWordSeparator(table).Analyze(text));
    EXPECT_EQ(Describe(text, table), c.expected);
  }
}

TEST(EnglishWordSeparator, NewWordsTakeTheAttributesAndPhrasesOfTheirWord) {
  StringIdTree table;
  table.Add("_OOV_");
  StructuredText text;
  text.data_manager.InsertWord(0, "a b", false, false).SetAttribute("x", "1");
  text.data_manager.InsertWord(1, "...", true, false);
  text.data_manager.InsertWord(2, "c", false, false).SetAttribute("x", "2");
  // The phrases hold "a b" with "..." and then "c"; an utterance also ends after "a b". Cutting
  // that word in two must stretch the first phrase from 2 to 3 words and move the utterance end
  // from index 0 to index 1, the last new word.
  dwtest::SetAcousticPhraseSizes(text, {2, 1});
  text.data_manager.SetEndOfPhrase(0, true, StructuredText::DataManager::UTTERANCES);

  EXPECT_TRUE(EnglishWordSeparator(table).Analyze(text));
  EXPECT_EQ(Describe(text, table), "a=_OOV_ | b=_OOV_ | #... | c=_OOV_");
  EXPECT_EQ(dwtest::AcousticPhraseSizes(text), (std::vector<unsigned long>{3, 1}));
  EXPECT_EQ(text.data_manager.GetNumUtterances(), 2u);
  EXPECT_TRUE(text.data_manager.IsEndOfPhrase(1, StructuredText::DataManager::UTTERANCES));
  const char* const expected_x[] = {"1", "1", nullptr, "2"};
  for (unsigned long w = 0; w < 4; ++w) {
    const std::string* x = text.data_manager.GetWord(w).GetAttribute("x");
    // The null check comes before the dereference, since a word without the attribute yields a
    // null pointer; "..." never had "x" and must not pick it up from its neighbours.
    EXPECT_EQ(x == nullptr ? "(none)" : *x, expected_x[w] == nullptr ? "(none)" : expected_x[w]);
  }
}

TEST(EnglishWordSeparator, KeptWholeWordsAreLookedUpNotCut) {
  StringIdTree table;
  table.Add("_OOV_");
  table.Add("iPod");
  StructuredText text;
  // The last argument keeps a word whole. Lookup still applies, including the capital rule for the
  // first unit; "?!" is inserted as a word yet comes out as a mark, and "a-b" is still described
  // by its parts.
  text.data_manager.InsertWord(0, "IPod", false, true);
  text.data_manager.InsertWord(1, "IPod", false, true);
  text.data_manager.InsertWord(2, "?!", false, true);
  text.data_manager.InsertWord(3, "a-b", false, true);
  EXPECT_TRUE(EnglishWordSeparator(table).Analyze(text));
  EXPECT_EQ(Describe(text, table), "IPod=iPod | IPod=_OOV_ | #?! | a-b=_OOV_[a:_OOV_,-:,b:_OOV_]");
}

}  // namespace
}  // namespace dwsinger2
