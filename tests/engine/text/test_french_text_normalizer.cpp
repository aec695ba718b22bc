/*
 * Checks that the French normalizer accepts only well-formed replacement rules and rewrites whole
 * UTF-8 characters in a text. Each test passes a rule string through an in-memory configuration to
 * SetConfiguration; where the rules are accepted, Analyze then edits the words of a StructuredText
 * in place and the test reads them back.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/dw_configuration.h"
#include "engine/text/dw_french_text_normalizer.h"
#include "tests/engine/text/french_fixtures.h"

namespace dwsinger2 {
namespace {

Configuration WithRules(const std::string& rules) {
  return dwtest::ParseConfiguration("NORMALIZATION_RULES = " + rules + "\n");
}

TEST(FrenchTextNormalizer, RefusesMalformedRules) {
  struct Case {
    const char* name;
    std::string rules;
    bool accepted;
  };
  const Case cases[] = {
      {"empty", "", false},
      {"two colons", "a:b:c", false},
      {"trailing second colon", "a:b:", false},
      {"no colon", "ab", false},
      {"repeated key", "a:b, a:c", false},
      {"two rules", "’:', `:'", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrenchTextNormalizer normalizer;
    EXPECT_EQ(normalizer.SetConfiguration(WithRules(c.rules)), c.accepted);
  }
}

TEST(FrenchTextNormalizer, ReplacesWholeCharactersOfEveryWord) {
  FrenchTextNormalizer normalizer;
  ASSERT_TRUE(normalizer.SetConfiguration(WithRules("’:', é:e")));
  StructuredText text;
  dwtest::SetSentence(text, "l’été");
  // Planted so the test can see that Analyze empties the parts of a word it rewrites; kept parts
  // would still describe the old spelling.
  text.data_manager.GetWord(0).PushBackPart("stale", 1);
  text.data_manager.InsertWord(1, "’", true, false);
  ASSERT_TRUE(normalizer.Analyze(text));
  EXPECT_EQ(text.data_manager.GetWord(0).text, "l'ete");
  EXPECT_TRUE(text.data_manager.GetWord(0).parts.empty());
  EXPECT_EQ(text.data_manager.GetWord(1).text, "'");
}

TEST(FrenchTextNormalizer, StopsAtATruncatedCharacter) {
  FrenchTextNormalizer normalizer;
  ASSERT_TRUE(normalizer.SetConfiguration(WithRules("é:e")));
  StructuredText text;
  dwtest::SetSentence(text, "é");
  // The second word ends in a lone lead byte 0xC3, so Analyze fails there. Word 0 has already
  // become "e" by then, while word 1 keeps even its valid é and word 2 stays as it was.
  text.data_manager.InsertWord(1, "é\xC3", false, false);
  text.data_manager.InsertWord(2, "é", false, false);
  EXPECT_FALSE(normalizer.Analyze(text));
  EXPECT_EQ(text.data_manager.GetWord(0).text, "e");
  EXPECT_EQ(text.data_manager.GetWord(1).text, "é\xC3");
  EXPECT_EQ(text.data_manager.GetWord(2).text, "é");
}

}  // namespace
}  // namespace dwsinger2
