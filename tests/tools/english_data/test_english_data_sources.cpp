/*
 * Checks the tools that derive the English data from their sources: syllable alignment, the number
 * transducer, lexicon parsing, phrase break counts and the phoneme conversion rules. Most tests
 * walk a table of cases, with a trace naming the failing one. Where the engine consumes the
 * generated text, the test loads it through the engine's own class and checks what comes out, so
 * generator and reader are tested together: the number transducer through EnglishTextNormalizer,
 * the conversion rules through Configuration and EnglishInfo.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_string_input_stream.h"
#include "engine/lyrics/dw_english_info.h"
#include "engine/text/dw_english_text_normalizer.h"
#include "tests/support/dw_temp_dir.h"
#include "tools/english_data/dw_cmu_lexicon.h"
#include "tools/english_data/dw_english_alignment.h"
#include "tools/english_data/dw_english_sources.h"
#include "tools/english_data/dw_phrase_break_counts.h"

namespace dwtools {
namespace {

TEST(EnglishAlignment, WrittenSyllablesFollowThePhonemeSyllables) {
  struct Case {
    const char* word;
    std::vector<PhonemeSyllable> syllables;
    const char* expected;
  };
  // The expected text holds the letter offsets at which the second and later syllables start,
  // joined by a bar: "2" cuts "happy" into "ha" and "ppy", and "4|6" cuts "beautiful" into "beau",
  // "ti" and "ful". An empty text means that no cut is written, be it for a single syllable or for
  // a word that cannot be aligned.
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

TEST(EnglishAlignment, SungSyllablesEachHoldOneVowel) {
  struct Case {
    const char* name;
    std::vector<PhonemeSyllable> syllables;
    std::vector<std::vector<std::string>> sung;
  };
  // A syllable without a vowel joins the one after it, as the "t" of "zeitgeist" does, and a last
  // one joins the one before it. When no syllable has a vowel there is nothing to join, and the
  // list stays as it was.
  const Case cases[] = {
      {"zeitgeist", {{{"t"}, 0}, {{"s", "ay", "t"}, 1}, {{"g", "ay", "s", "t"}, 1}}, {{"t", "s", "ay", "t"}, {"g", "ay", "s", "t"}}},
      {"cheung", {{{"ch"}, 0}, {{"y", "uw", "ng"}, 1}}, {{"ch", "y", "uw", "ng"}}},
      {"a vowel-less last syllable", {{{"r", "ih", "dh"}, 1}, {{"m"}, 0}}, {{"r", "ih", "dh", "m"}}},
      {"happy", {{{"hh", "ae"}, 1}, {{"p", "iy"}, 0}}, {{"hh", "ae"}, {"p", "iy"}}},
      {"no vowel at all", {{{"hh"}, 0}, {{"m"}, 0}}, {{"hh"}, {"m"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<std::string>> sung;
    // Only the phonemes are compared; the stress of a joined syllable is not checked here.
    for (const PhonemeSyllable& syllable : SungSyllables(c.syllables)) sung.push_back(syllable.phonemes);
    EXPECT_EQ(sung, c.sung);
  }
}

TEST(EnglishNumberTransducer, ReadsCardinalsGroupsAndDecimals) {
  dwtest::TempDir dir;
  dwsinger2::EnglishTextNormalizer normalizer;
  // Load takes a path, so the generated transducer text goes through a temporary file. Without a
  // loaded transducer the cases below mean nothing, hence the assertion.
  ASSERT_TRUE(normalizer.Load(dir.Write("number.fst", NumberTransducerText()).c_str()));
  struct Case {
    const char* token;
    const char* expected;  // "" when the token has no reading
  };
  // Commas must part groups of three digits, so "1,0000" is refused, as are leading zeros ("007")
  // and a point without decimals ("5."). The longest number read here has nine digits; the one
  // with ten is refused. Decimals are read digit by digit: "3.25" ends in "two five", not "twenty
  // five".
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
    // For a refused token this also checks that the reading, empty at the start, was left empty.
    EXPECT_EQ(reading, c.expected);
  }
}

TEST(CmuLexicon, ReadsEntriesAndCutsTheirLettersIntoSyllables) {
  struct Case {
    const char* line;
    bool read;
    const char* pos;
    size_t syllables;
    std::vector<std::string> letters;
  };
  // The letters are the word cut at the aligned syllable starts. A word of one syllable yields the
  // whole word, although the alignment writes no cut for it, while a word that cannot be aligned
  // yields no letters at all. Such a word is still read, with its syllables.
  const Case cases[] = {
      {"(\"happy\" j (((hh ae) 1) ((p iy) 0)))", true, "j", 2, {"ha", "ppy"}},
      {"(\"cat\" n (((k ae t) 1)))", true, "n", 1, {"cat"}},
      {"(\"don't\" v (((d ow n t) 1)))", true, "v", 1, {}},       // not only letters: no syllable letters
      {"(\"xyzzy\" nil (((k ae) 1) ((t iy) 0)))", true, "nil", 2, {}},  // does not align
      {"(\"a b\" n (((ey) 1)))", false, "", 0, {}},
      {"(\"empty\" n ())", false, "", 0, {}},
      {";; a comment", false, "", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    LexiconEntry entry;
    ASSERT_EQ(ParseLexiconEntry(c.line, entry), c.read);
    // A refused line promises nothing about the entry, so its fields are not looked at.
    if (!c.read) continue;
    EXPECT_EQ(entry.pos, c.pos);
    EXPECT_EQ(entry.syllables.size(), c.syllables);
    EXPECT_EQ(SyllableLetters(entry), c.letters);
  }
  LexiconEntry entry;
  // Checks the content of a syllable, which the table above only counts: the phonemes and the
  // stress of the second one.
  ASSERT_TRUE(ParseLexiconEntry("(\"record\" n (((r eh) 1) ((k er d) 0)))", entry));
  EXPECT_EQ(entry.syllables[1].phonemes, (std::vector<std::string>{"k", "er", "d"}));
  EXPECT_EQ(entry.syllables[1].stress, 0);
}

TEST(PhraseBreakCounts, BreakAfterPunctuationWithOneMoreOfEachBreak) {
  // A trigram has two junctures, one after its first tag and one after its second, and a juncture
  // is a break when the tag before it is punctuation. The first trigram thus counts as no break
  // followed by break.
  const std::vector<TagTrigram> trigrams = {
      {"nn", ",", "dt", 10.4},  // n | punc | dt: no break, then a break
      {",", "dt", "nn", 5.0},   // punc | dt | n: a break, then no break
      {"dt", "nn", "nn", 2.6},  // two junctures without break
      {"sym", "nn", "nn", 7.0},  // "sym" has no coarse tag: not counted
  };
  const std::map<std::string, std::string> coarse_of = {{"nn", "n"}, {",", "punc"}, {"dt", "dt"}};
  const PhraseBreakModels models = CountPhraseBreaks(trigrams, coarse_of, {"n", "punc", "dt"});
  // Each count is the sum of the trigram frequencies plus one, as a whole number: 10.4 gives 11
  // for "NB B", 5.0 gives 6 for "B NB" and 2.6 gives 4 for "NB NB". "B B" never occurs and keeps
  // its 1.
  EXPECT_EQ(models.breaks, "Ngram_2 2\nB NB\nB NB\nB B : 1\nB NB : 6\nNB B : 11\nNB NB : 4\n");
  std::istringstream lines(models.tag_breaks);
  std::vector<std::string> records;
  for (std::string line; std::getline(lines, line);) records.push_back(line);
  // Three opening lines, then one record for each of the 9 tag pairs with each of the 2 breaks: 21
  // in all. The assertion also guards the indexing and the offset of 3 below.
  ASSERT_EQ(records.size(), 3u + 3 * 3 * 2);
  EXPECT_EQ(records[0], "Ngram_2 3");
  EXPECT_EQ(records[1], "n punc dt");
  EXPECT_EQ(records[2], "B NB");
  // A set, so the order of the records is left open.
  const std::set<std::string> counted(records.begin() + 3, records.end());
  // Only the first juncture of a trigram counts here: "punc dt B" is 5.0 plus one, without the
  // 10.4 that the first trigram has at its second juncture. In the same way "n n NB" stays at 1
  // although the third trigram ends in that pair.
  for (const char* record : {"n punc NB : 11", "n punc B : 1", "punc dt B : 6", "punc dt NB : 1", "dt n NB : 4",
                             "n n NB : 1", "punc punc B : 1"}) {
    EXPECT_EQ(counted.count(record), 1u) << record;
  }
}

TEST(EnglishConf, ConvertsEveryEnglishPhonemeIntoJapanesePhonemes) {
  // The Japanese phonemes: those of the kana table.
  std::ifstream table(std::string(DW_DATA_DIR) + "/japanese.utf_8.table");
  ASSERT_TRUE(table);
  std::set<std::string> japanese;
  for (std::string line; std::getline(table, line);) {
    std::istringstream words(line);
    std::string kana;
    // The first word of a line is the kana itself and must not be taken for a phoneme.
    words >> kana;
    for (std::string phoneme; words >> phoneme;) japanese.insert(phoneme);
  }

  dwsinger2::Configuration configuration;
  dwsinger2::ConverterFromStringToInputStream stream(EnglishConfText());
  ASSERT_TRUE(configuration.LoadFromStream(stream));
  // The English phonemes on the left of the rules: the 48 of the voices, and the lexicon's "er".
  std::set<std::string> english;
  std::istringstream rules(configuration.Get(dwsinger2::EnglishInfo::PHONEME_CONVERSION_RULES_TO_JAPANESE));
  // Rules are parted by semicolons, and the source phoneme stands before the colon; only the first
  // word there is taken as its name.
  for (std::string rule; std::getline(rules, rule, ';');) {
    std::istringstream source(rule.substr(0, rule.find(':')));
    std::string name;
    source >> name;
    // The set would silently swallow a repeated source, so the result of the insertion is what
    // reveals a second rule.
    EXPECT_TRUE(english.insert(name).second) << name << " has two rules";
  }
  const std::set<std::string> expected = {
      "aa", "ae", "ah", "ax", "ao", "aw", "axr", "ay", "b",  "ch", "d", "dd", "dh", "eh", "ey", "f",  "g",
      "hh", "ih", "iy", "jh", "jjh", "k",  "l",   "ll", "m",  "mm", "n", "nn", "ng", "ow", "oy", "p",  "r",
      "s",  "sh", "t",  "tt", "th", "uh", "uw",  "v",  "w",  "y",  "z", "zh", "zz", "cl", "er"};
  EXPECT_EQ(english, expected);

  // AddPhoneme hands its results to a callback, one call per phoneme; this keeps the phonemes in
  // order and drops the other two arguments.
  class Recorder : public dwsinger2::ILanguageInfo::IPhonemeAdder {
   public:
    void Add(const std::string&, const std::string& phoneme, unsigned char) override { added.push_back(phoneme); }
    std::vector<std::string> added;
  };
  dwsinger2::EnglishInfo info;
  ASSERT_TRUE(info.SetConfiguration(configuration, true));
  for (const std::string& phoneme : english) {
    SCOPED_TRACE(phoneme);
    // A fresh recorder for each phoneme, so the pieces of one cannot hide that another gave none.
    Recorder recorder;
    info.AddPhoneme(phoneme, 0, recorder);
    // Without this, a phoneme that converts to nothing would pass, as the loop below would have
    // nothing to check.
    ASSERT_FALSE(recorder.added.empty());
    for (const std::string& piece : recorder.added) EXPECT_EQ(japanese.count(piece), 1u) << piece;
  }
  Recorder diphthong;
  info.AddPhoneme("ay", 0, diphthong);
  // One English phoneme may become several Japanese ones, and their order counts: the loop above
  // checks only that the pieces exist in the table.
  EXPECT_EQ(diphthong.added, (std::vector<std::string>{"a", "i"}));
}

}  // namespace
}  // namespace dwtools
