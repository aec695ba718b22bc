#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/dw_english_text_normalizer.h"
#include "tests/support/dw_temp_dir.h"
#include "tools/english_data/dw_english_alignment.h"
#include "tools/english_data/dw_english_sources.h"

namespace dwtools {
namespace {

TEST(EnglishAlignment, WrittenSyllablesFollowThePhonemeSyllables) {
  struct Case {
    const char* word;
    std::vector<PhonemeSyllable> syllables;
    const char* expected;
  };
  const Case cases[] = {
      {"happy", {{{"hh", "ae"}, 1}, {{"p", "iy"}, 0}}, "2"},
      {"beautiful", {{{"b", "y", "uw"}, 1}, {{"t", "ax"}, 0}, {{"f", "ax", "l"}, 0}}, "4|6"},
      {"aardvark", {{{"aa", "r", "d"}, 1}, {{"v", "aa", "r", "k"}, 1}}, "4"},
      {"knight", {{{"n", "ay", "t"}, 1}}, ""},                        // one syllable: nothing to write
      {"xyzzy", {{{"k", "ae"}, 1}, {{"t", "iy"}, 0}}, ""},            // spelling too far from the phonemes
      {"a1b", {{{"ae"}, 1}, {{"b", "iy"}, 0}}, ""},                   // not a word of letters
      {"", {{{"ae"}, 1}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(AlignSyllables(c.word, c.syllables), c.expected);
  }
}

TEST(EnglishNumberTransducer, ReadsCardinalsGroupsAndDecimals) {
  dwtest::TempDir dir;
  dwsinger2::EnglishTextNormalizer normalizer;
  ASSERT_TRUE(normalizer.Load(dir.Write("number.fst", NumberTransducerText()).c_str()));
  struct Case {
    const char* token;
    const char* expected;  // "" when the token has no reading
  };
  const Case cases[] = {
      {"0", "zero"},
      {"7", "seven"},
      {"13", "thirteen"},
      {"40", "forty"},
      {"105", "one hundred five"},
      {"1000", "one thousand"},
      {"1,000,000", "one million"},
      {"2,030,400", "two million thirty thousand four hundred"},
      {"999,999,999", "nine hundred ninety nine million nine hundred ninety nine thousand nine hundred ninety nine"},
      {"3.25", "three point two five"},
      {"0.5", "zero point five"},
      {"1,0000", ""},
      {"1000000000", ""},
      {"007", ""},
      {"5.", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    std::string reading;
    EXPECT_EQ(normalizer.NormalizeNumberString(c.token, reading), c.expected[0] != '\0');
    EXPECT_EQ(reading, c.expected);
  }
}

}  // namespace
}  // namespace dwtools
