/*
 * Checks the rules that rewrite the last phoneme of one word and the first phoneme of the next. A
 * rule string names word pairs and, by key, phoneme tables in the configuration; SetConfiguration
 * builds the rules and Convert applies them to a StructuredText in place. The tests write words in
 * a compact notation and compare the phonemes of the whole text afterwards. They cover rule
 * syntax, rule priority, dropped phonemes, protected words and which words count as neighbours.
 */
#include "engine/text/dw_linking_converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_string_id_map.h"
#include "engine/text/dw_text_attribute.h"

namespace dwsinger2 {
namespace {

using Word = StructuredText::Word;

// Appends a word whose syllables are written "k,a|N".
Word& AddWord(StructuredText& text, const std::string& name, const std::string& phonemes, bool is_mark = false) {
  Word& word = text.data_manager.InsertWord(text.data_manager.GetNumWords(), name, is_mark, false);
  std::string syllable_text;
  // Runs one step past the end so that the last syllable, which has no '|' after it, is stored
  // too.
  for (size_t i = 0; i <= phonemes.size(); ++i) {
    if (i < phonemes.size() && phonemes[i] != '|') {
      syllable_text += phonemes[i];
      continue;
    }
    StructuredText::Syllable syllable;
    size_t start = 0;
    // For "k,a" the cuts start at 0 and 2; start then becomes 4, which is past the size 3, and the
    // loop ends. The test for empty text keeps "" from producing an empty phoneme.
    while (start <= syllable_text.size() && !syllable_text.empty()) {
      const size_t comma = std::min(syllable_text.find(',', start), syllable_text.size());
      syllable.phonemes.emplace_back(syllable_text.substr(start, comma - start), "v");
      start = comma + 1;
    }
    if (!syllable_text.empty()) word.syllables.push_back(syllable);
    syllable_text.clear();
  }
  return word;
}

// Writes a word back in the notation AddWord reads. A syllable left without phonemes after others
// would show as a trailing '|', so the comparisons can catch it.
std::string Phonemes(const Word& word) {
  std::string out;
  for (const StructuredText::Syllable& syllable : word.syllables) {
    if (!out.empty()) out += '|';
    for (size_t i = 0; i < syllable.phonemes.size(); ++i) out += (i > 0 ? "," : "") + syllable.phonemes[i].phoneme;
  }
  return out;
}

std::string AllPhonemes(const StructuredText& text) {
  std::string out;
  for (unsigned long i = 0; i < text.data_manager.GetNumWords(); ++i) {
    out += (i > 0 ? " / " : "") + Phonemes(text.data_manager.GetWord(i));
  }
  return out;
}

// The configuration outlives each Configure call, so a later call can name a table that an earlier
// one set.
struct Linking {
  Configuration configuration;
  StringIdMap words;
  LinkingConverter converter;

  // Sets "LINKING_RULES" and the named phoneme tables, then builds the rules.
  bool Configure(const std::string& rules, const std::vector<std::pair<std::string, std::string>>& tables = {}) {
    for (const auto& [key, table] : tables) configuration.Set(key, table);
    configuration.Set("LINKING_RULES", rules);
    return converter.SetConfiguration(configuration, words);
  }

  std::string Apply(StructuredText& text) const {
    EXPECT_TRUE(converter.Convert(text));
    return AllPhonemes(text);
  }
};

TEST(LinkingConverter, RewritesAndDropsPhonemesAtTheBoundary) {
  Linking linking;
  // The table's second entry shows that blanks around fields are ignored and that <null> may be in
  // either case. At "what you", t becomes ch and y is dropped.
  ASSERT_TRUE(linking.Configure("*,*:LINK_T", {{"LINK_T", "t,y:ch,<null>; d , y : j , <NULL>"}}));
  StructuredText text;
  AddWord(text, "what", "w,ah,t");
  AddWord(text, "you", "y,uw");
  AddWord(text, "did", "d,ih,d");
  AddWord(text, "yet", "y,eh,t");
  EXPECT_EQ(linking.Apply(text), "w,ah,ch / uw / d,ih,j / eh,t");
}

TEST(LinkingConverter, MalformedRuleFailsAndKeepsTheRulesBeforeIt) {
  const std::string good = "*,*:LINK_T;";
  const char* const bad_rules[] = {
      "a,b,c:LINK_T",   // three word names
      "*,*LINK_T",      // no colon
      "*,*:LINK_T:X",   // two colons
      "*,*: LINK_T",    // the key is taken as written, blank included
      "*,*:MISSING",    // no such key
      "*,*:EMPTY",      // empty table
      " ,*:LINK_T",     // blank word name
      ";*,*:LINK_T",    // empty rule
      "*,*:BAD_TABLE",  // malformed table
  };
  for (const char* bad : bad_rules) {
    SCOPED_TRACE(bad);
    Linking linking;
    // The bad rule sits between two good ones. LINK_T must still apply although the call fails.
    // OTHER matches the same pair, so an x in the result would mean that LINK_T had been lost.
    EXPECT_FALSE(linking.Configure(
        good + bad + ";*,*:OTHER",
        {{"LINK_T", "t,y:ch,<null>"}, {"EMPTY", ""}, {"BAD_TABLE", "t,y:ch"}, {"OTHER", "t,y:x,x"}}));
    StructuredText text;
    AddWord(text, "what", "w,ah,t");
    AddWord(text, "you", "y,uw");
    EXPECT_EQ(linking.Apply(text), "w,ah,ch / uw");
  }
}

TEST(LinkingConverter, ReconfiguringOrClearingDropsEarlierRules) {
  Linking linking;
  ASSERT_TRUE(linking.Configure("*,*:LINK_T;", {{"LINK_T", "t,y:ch,<null>"}}));
  // An empty rule string is valid and leaves the converter with no rules.
  ASSERT_TRUE(linking.Configure(""));
  StructuredText text;
  AddWord(text, "what", "w,ah,t");
  AddWord(text, "you", "y,uw");
  EXPECT_EQ(linking.Apply(text), "w,ah,t / y,uw");

  // No table is passed because LINK_T is still in the configuration. The text is also still
  // unchanged, so it can be used again.
  ASSERT_TRUE(linking.Configure("*,*:LINK_T"));
  linking.converter.Clear();
  EXPECT_EQ(linking.Apply(text), "w,ah,t / y,uw");
}

TEST(LinkingConverter, PhonemeTableSyntax) {
  struct Case {
    const char* table;
    bool ok;
  };
  // A replacement may be written as nothing only in first place: ",y" gives two fields but "ch,"
  // gives one, so an empty second one needs <null>. One closing semicolon is allowed, an empty
  // entry between two others is not. SetRule accepts an empty table, although SetConfiguration
  // refuses a rule that names one.
  const Case cases[] = {
      {"t,y:ch,<null>", true},
      {"t,y:ch,<null>;", true},
      {"t,y:,y", true},           // empty c written as nothing
      {"t,y:ch,", false},         // a trailing comma gives no empty last field
      {"t,y:ch", false},          // one replacement
      {"t:ch,y", false},          // one source
      {"t,y,z:a,b", false},       // three sources
      {"t,y:a,b:c", false},       // two colons
      {"<NULL>,y:a,b", false},    // empty source
      {" ,y:a,b", false},         // blank source
      {"t,y:a,b;t,y:c,d", false}, // repeated pair
      {"t,y:a,b;;s,y:c,d", false},  // empty entry
      {"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    LinkingConverter::ConversionRule rule;
    EXPECT_EQ(rule.SetRule(0, 0, c.table), c.ok);
  }
}

TEST(LinkingConverter, FirstMatchingRuleWinsAndWordNamesRestrictRules) {
  Linking linking;
  ASSERT_TRUE(linking.Configure("did,*:FOR_DID;*,*:ANY_1;*,*:ANY_2", {{"FOR_DID", "d,y:j,<null>"},
                                                                      {"ANY_1", "d,y:dd,yy;t,y:tt,yy"},
                                                                      {"ANY_2", "d,y:x,x;t,y:x,x"}}));
  // The map starts empty, so a nonzero id shows that reading the rules registered the word "did".
  const unsigned long did = linking.words.GetId("did");
  ASSERT_NE(did, 0u);

  StructuredText text;
  AddWord(text, "did", "d,ih,d").word_id = did;
  AddWord(text, "you", "y,uw");
  Word& cut = AddWord(text, "could", "k,uh,d");  // its last part is "did": the rule names parts
  cut.word_id = 99;
  cut.PushBackPart("coul", 98);
  cut.PushBackPart("did", did);
  AddWord(text, "yet", "y,eh,t");
  AddWord(text, "bad", "b,ae,d").word_id = 7;
  AddWord(text, "yes", "y,eh,s");
  // At "did you" and "could yet" FOR_DID turns d into j and drops y. "bad yes" fits no named word,
  // so ANY_1 gives dd and yy. An x would mean that ANY_2 had run before an earlier match.
  EXPECT_EQ(linking.Apply(text), "d,ih,j / uw / k,uh,j / eh,t / b,ae,dd / yy,eh,s");
}

TEST(LinkingConverter, NullNeverRemovesAWordsOnlyPhonemeYetTheRuleCounts) {
  struct Case {
    const char* name;
    const char* second;
    const char* expected_second;
  };
  const Case cases[] = {
      {"phoneme of a longer syllable", "y,uw|n", "uw|n"},
      {"one-phoneme syllable of a longer word", "y|uw", "uw"},
      {"the word's only phoneme", "y", "y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Linking linking;
    // In the last case DROP matches but may not remove y. The match still ends the search; if
    // LATER were tried, x would appear.
    ASSERT_TRUE(linking.Configure("*,*:DROP;*,*:LATER", {{"DROP", "t,y:t,<NULL>"}, {"LATER", "t,y:x,x"}}));
    StructuredText text;
    AddWord(text, "at", "ae,t");
    AddWord(text, "second", c.second);
    EXPECT_EQ(linking.Apply(text), std::string("ae,t / ") + c.expected_second);
  }
}

TEST(LinkingConverter, FirstWordLosesItsLastSyllableOrPhoneme) {
  Linking linking;
  ASSERT_TRUE(linking.Configure("*,*:DROP", {{"DROP", "n,n:<null>,n"}}));
  StructuredText text;
  AddWord(text, "in", "ih,n");
  AddWord(text, "ten", "n,eh|n");
  AddWord(text, "no", "n,ow");
  AddWord(text, "n", "n");
  AddWord(text, "now", "n,aw");
  // "in" loses its n, and "ten" loses its whole last syllable, with no empty one left behind. The
  // word "n" keeps its n before "now" because nothing else would remain.
  EXPECT_EQ(linking.Apply(text), "ih / n,eh / n,ow / n / n,aw");
}

TEST(LinkingConverter, PronunciationAttributeProtectsItsWord) {
  Linking linking;
  ASSERT_TRUE(linking.Configure("*,*:LINK_T", {{"LINK_T", "t,y:ch,j"}}));
  StructuredText text;
  AddWord(text, "what", "w,ah,t").SetAttribute(Attribute::PRONUNCIATION, "w,ah,t");
  AddWord(text, "you", "y,uw");
  AddWord(text, "it", "ih,t");
  // The attribute protects by being present, even with an empty value. Protection covers one word,
  // not the boundary: at "what you" t stays but y becomes j, and at "it you" t becomes ch but y
  // stays.
  AddWord(text, "you", "y,uw").SetAttribute(Attribute::PRONUNCIATION, "");
  EXPECT_EQ(linking.Apply(text), "w,ah,t / j,uw / ih,ch / y,uw");
}

TEST(LinkingConverter, BoundariesFollowConnectableWords) {
  Linking linking;
  ASSERT_TRUE(linking.Configure("*,*:LINK_T", {{"LINK_T", "t,y:ch,j"}}));

  StructuredText text;
  AddWord(text, "'t", "t", true);  // a symbol word never starts a boundary
  AddWord(text, "you", "y,uw");
  AddWord(text, "at", "ae,t");
  AddWord(text, " ", "", true);    // a blank mark is passed over
  AddWord(text, "you", "y,uw");
  AddWord(text, "it", "ih,t");
  AddWord(text, ",", "", true);    // a comma stops the search
  AddWord(text, "yes", "y,eh,s");
  AddWord(text, "at", "ae,t");
  AddWord(text, "you", "y,uw");
  // Word 8 is the second "at". The phrase end after it blocks the link to the last "you", so that
  // pair keeps t and y.
  text.data_manager.SetEndOfPhrase(8, true, StructuredText::DataManager::ACOUSTIC_PHRASES);
  EXPECT_EQ(linking.Apply(text), "t / y,uw / ae,ch /  / j,uw / ih,t /  / y,eh,s / ae,t / y,uw");
}

TEST(LinkingConverter, WordsWithoutPhonemesOrPartnersAreLeftAlone) {
  Linking linking;
  ASSERT_TRUE(linking.Configure("*,*:LINK_T", {{"LINK_T", "t,y:ch,j"}}));
  StructuredText text;
  EXPECT_TRUE(linking.converter.Convert(text));
  AddWord(text, "at", "ae,t");
  EXPECT_TRUE(linking.converter.Convert(text));
  AddWord(text, "silent", "");
  AddWord(text, "you", "y,uw");
  // A word without phonemes is not passed over like a blank mark, so "at" does not link across
  // "silent" to "you".
  EXPECT_EQ(linking.Apply(text), "ae,t /  / y,uw");
}

}  // namespace
}  // namespace dwsinger2
