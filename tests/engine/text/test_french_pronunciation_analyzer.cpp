/*
 * Checks how separated French words receive their syllables, from a preset pronunciation, the user
 * and system dictionaries, or a transducer for unknown spellings. Most tests share one fixture
 * that loads a small data set; some run a whole sentence through separator and analyser, others
 * call a single step on a hand-made word. Liaison and elision run through nearly all of it, since
 * a word's last consonant depends on the word after it and a shortened form gives its consonant to
 * the next part.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_string_converter.h"
#include "engine/foundation/dw_string_id_tree.h"
#include "engine/foundation/dw_string_input_stream.h"
#include "engine/foundation/dw_word_dictionary.h"
#include "engine/text/dw_french_pronunciation_analyzer.h"
#include "engine/text/dw_french_utf8_internal.h"
#include "engine/text/dw_french_word_separator.h"
#include "engine/text/dw_text_attribute.h"
#include "tests/engine/text/french_fixtures.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_french_data_writer.h"

namespace dwsinger2 {
namespace {

// Both dictionaries are loaded against the same id tree, so one word id finds its entries in
// either of them. An ASSERT leaves only this helper; the calling test runs on with the failure
// recorded.
void LoadDictionary(WordDictionary& dictionary, const std::string& text, StringIdTree& words) {
  ConverterFromStringToInputStream stream(text);
  ASSERT_TRUE(dictionary.LoadFromStream(stream, words));
}

// The small data set's dictionaries, transducer and lower-case rules behind one analyser.
struct Pronouncing {
  // Failures are reported with EXPECT because ASSERT returns from the function, which a
  // constructor does not allow. An empty user dictionary text must load successfully too, as most
  // tests pass none.
  explicit Pronouncing(unsigned long letter_limit = 0, const std::string& user_dict = "") {
    const dwtest::FrenchData data = dwtest::SmallFrenchData(letter_limit);
    const Configuration configuration = dwtest::ParseConfiguration(data.conf);
    LoadDictionary(system_dictionary, data.system_dict, words);
    LoadDictionary(user_dictionary, user_dict, words);
    ConverterFromStringToInputStream g2p(data.g2p);
    EXPECT_TRUE(unknown.LoadFromStream(g2p));
    EXPECT_TRUE(lower.AddRules(configuration.Get("LOWER_RULES")));
    EXPECT_TRUE(analyzer.SetConfiguration(configuration));
  }

  // Separates the sentence and pronounces it; `phrase_end` names a word index that ends a phrase.
  std::string Pronounce(const std::string& sentence, long phrase_end = -1) {
    dwtest::SetSentence(text, sentence);
    const std::vector<std::string> multibyte{"é"};
    EXPECT_TRUE(FrenchWordSeparator(words, lower, multibyte).Analyze(text));
    // Phrase ends can be set only after separation, because the index counts the separated words
    // with their blanks: in "les amis" 0 is "les", 1 the blank and 2 "amis". A negative value sets
    // none.
    if (phrase_end >= 0) {
      text.data_manager.SetEndOfPhrase(phrase_end, true, StructuredText::DataManager::ACOUSTIC_PHRASES);
    }
    EXPECT_TRUE(analyzer.Analyze(text, lower, nullptr));
    return dwtest::DescribeSpokenSyllables(text);
  }

  StructuredText::Word& NewWord(const std::string& spelling) {
    return text.data_manager.InsertWord(text.data_manager.GetNumWords(), spelling, false, false);
  }

  StringIdTree words;
  WordDictionary system_dictionary;
  WordDictionary user_dictionary;
  FrenchUnknownWordAnalyzer unknown;
  StringConverter lower;
  // The analyser is constructed from the two dictionaries and the transducer, so these must be
  // declared before it.
  FrenchPronunciationAnalyzer analyzer{system_dictionary, user_dictionary, unknown};
  StructuredText text;
};

TEST(FrenchPronunciationAnalyzer, RefusesIncompleteConfiguration) {
  struct Case {
    const char* name;
    std::string conf;
    bool accepted;
  };
  // All three keys are required. An elision is a written form and its consonant joined by exactly
  // one colon, and one malformed entry, such as the lone "d" after a good "l:l", makes the whole
  // configuration fail.
  const Case cases[] = {
      {"complete", "VOWELS = a\nSEMIVOWELS = j\nELISIONS = l:l\n", true},
      {"no vowels", "SEMIVOWELS = j\nELISIONS = l:l\n", false},
      {"no semivowels", "VOWELS = a\nELISIONS = l:l\n", false},
      {"no elisions", "VOWELS = a\nSEMIVOWELS = j\n", false},
      {"elision without consonant", "VOWELS = a\nSEMIVOWELS = j\nELISIONS = l:l, d\n", false},
      {"elision with two colons", "VOWELS = a\nSEMIVOWELS = j\nELISIONS = l:l:l\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WordDictionary none;
    FrenchUnknownWordAnalyzer unknown;
    FrenchPronunciationAnalyzer analyzer(none, none, unknown);
    EXPECT_EQ(analyzer.SetConfiguration(dwtest::ParseConfiguration(c.conf)), c.accepted);
  }
}

TEST(FrenchPronunciationAnalyzer, ChoosesLiaisonBeforeVowelsOnly) {
  struct Case {
    const char* name;
    std::string sentence;
    std::string pronounced;
    long phrase_end;
  };
  // A final "z" or "t" is spoken only when the next word begins with a vowel or semivowel and
  // nothing but a blank stands between. A slash, a comma or a phrase end blocks it. Capitals
  // matter as well: "usa" keeps its "z" before "amis" and "USA" in mid-sentence does not, while
  // "Les" at the start of the sentence does.
  const Case cases[] = {
      {"across a blank", "les amis", "(l,e,z) (a)(m,i)", -1},
      {"before a semivowel", "les oui", "(l,e,z) (w,i)", -1},
      {"before a consonant", "les mot", "(l,e) (m,o)", -1},
      {"not across punctuation", "les, amis", "(l,e) (a)(m,i)", -1},
      {"not across a slash", "les/amis", "(l,e) (a)(m,i)", -1},
      {"not at a phrase end", "les amis", "(l,e) (a)(m,i)", 0},
      {"sentence-initial capital keeps it", "Les amis", "(l,e,z) (a)(m,i)", -1},
      {"capitals mid-sentence lose it", "et USA amis", "(e) (y)(e,s)(a) (a)(m,i)", -1},
      {"lower case mid-sentence keeps it", "et usa amis", "(e) (y)(e,s)(a,z) (a)(m,i)", -1},
      {"unknown word asks the transducer", "ab amis", "(a,b,z) (a)(m,i)", -1},
      {"two syllables", "petit arbre", "(p,e)(t,i,t) (a,r)(b,r,e)", -1},
      {"elision", "l'homme", "(l,o,m)", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pronouncing p;
    EXPECT_EQ(p.Pronounce(c.sentence, c.phrase_end), c.pronounced);
  }
}

TEST(FrenchPronunciationAnalyzer, SelectsTheCandidateThatFitsTheLiaisonOption) {
  Pronouncing p;
  // The three words separate the selection rules. "all" has an entry for each setting and one
  // without an option, "free" has two entries without an option around a flagged one, and "on" has
  // nothing but a flagged one. The spellings on, ON and true must all count as on.
  LoadDictionary(p.system_dictionary,
                 "all [o,n] LIAISON=on\nall [o,f] LIAISON=off\nall [n,o]\n"
                 "free [n,o,1]\nfree [o,n] LIAISON=ON\nfree [n,o,2]\n"
                 "on [o,n] LIAISON=true\n",
                 p.words);
  struct Case {
    const char* name;
    std::string word;
    bool liaison;
    bool use_first;
    std::string pronounced;
  };
  // An entry whose option equals the request wins wherever it stands, so "free" with liaison takes
  // its middle entry. Without such a match the last entry that has no option is used, here [n,o,2]
  // and not [n,o,1]. Only when neither exists does the use_first argument decide between the first
  // entry and failure.
  const Case cases[] = {
      {"on with liaison", "all", true, false, "(o,n)"},
      {"off without", "all", false, false, "(o,f)"},
      {"last optionless when nothing matches", "free", false, false, "(n,o,2)"},
      {"flagged match before optionless", "free", true, false, "(o,n)"},
      {"no match without fallback", "on", false, false, ""},
      {"first as fallback", "on", false, true, "(o,n)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StructuredText::Word& word = p.NewWord(c.word);
    const bool expected = !c.pronounced.empty();
    EXPECT_EQ(p.analyzer.SelectCandidate(p.system_dictionary.GetCandidateList(p.words.GetId(c.word)), c.liaison,
                                         word, c.use_first),
              expected);
    EXPECT_EQ(dwtest::DescribeSyllables(word), c.pronounced);
  }
  StructuredText::Word& word = p.NewWord("none");
  // An id without any entries fails even with the fallback on, since there is no first entry to
  // take.
  EXPECT_FALSE(p.analyzer.SelectCandidate(p.system_dictionary.GetCandidateList(9999), true, word, true));
}

TEST(FrenchPronunciationAnalyzer, SearchesTheUserDictionaryWithoutFallbackFirst) {
  // The user entry answers only requests with liaison. Without liaison it must not be forced in as
  // a fallback; the search goes on to the system dictionary, where falling back is allowed and the
  // first entry, [s,1], wins.
  Pronouncing p(0, "mot [u,s] LIAISON=on\n");
  LoadDictionary(p.system_dictionary, "mot [s,1] LIAISON=on\nmot [s,2] LIAISON=on\n", p.words);
  const unsigned long mot = p.words.GetId("mot");
  StructuredText::Word& with = p.NewWord("mot");
  ASSERT_TRUE(p.analyzer.AnalyzeOne(mot, true, with));
  EXPECT_EQ(dwtest::DescribeSyllables(with), "(u,s)");
  StructuredText::Word& without = p.NewWord("mot");
  ASSERT_TRUE(p.analyzer.AnalyzeOne(mot, false, without));
  EXPECT_EQ(dwtest::DescribeSyllables(without), "(s,1)");
  // Id 0 has no pronunciation in either dictionary, so the call reports failure and leaves it to
  // the caller to find another way.
  EXPECT_FALSE(p.analyzer.AnalyzeOne(0, false, without));
}

TEST(FrenchPronunciationAnalyzer, GivesTheElidedConsonantToTheNextPart) {
  struct Case {
    const char* name;
    std::vector<std::string> parts;
    std::string pronounced;
  };
  // The consonant is held back until the next pronounced part and put at its head: "l" waits past
  // the apostrophe and gives (l,o,m). With no part left to take it, as in "homme-l'", it is
  // dropped. "s" is not among the configured elisions and so gets a syllable of its own.
  const Case cases[] = {
      {"elided part first", {"l", "'", "homme"}, "(l,o,m)"},
      {"elided part last", {"homme", "-", "l", "'"}, "(o,m)"},
      {"unlisted form is pronounced", {"s", "'", "homme"}, "(s)(o,m)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pronouncing p;
    StructuredText::Word& word = p.NewWord("w");
    for (const std::string& part : c.parts) word.PushBackPart(part, p.words.GetId(part));
    ASSERT_TRUE(p.analyzer.AnalyzeWord(word, p.lower, false));
    EXPECT_EQ(dwtest::DescribeSyllables(word), c.pronounced);
  }
}

TEST(FrenchPronunciationAnalyzer, ParsesPronunciationStringsWholeOrNotAtAll) {
  Pronouncing p;
  StructuredText::Word& word = p.NewWord("w");
  // "|" separates syllables, "," separates phonemes and the blanks around them are ignored. The
  // attribute keeps the string exactly as given.
  ASSERT_TRUE(p.analyzer.AnalyzePronunciation("a, b | c", word));
  EXPECT_EQ(dwtest::DescribeSyllables(word), "(a,b)(c)");
  EXPECT_EQ(word.syllables[0].phonemes[0].type, "v");
  EXPECT_EQ(word.syllables[0].phonemes[1].type, "c");
  EXPECT_EQ(StructuredText::GetAttribute(word, Attribute::PRONUNCIATION), "a, b | c");
  // The first syllable of this string is valid, but the empty phoneme in the second rejects all of
  // it; the syllables of the earlier call must still be there.
  EXPECT_FALSE(p.analyzer.AnalyzePronunciation("a|b,,c", word));
  EXPECT_EQ(dwtest::DescribeSyllables(word), "(a,b)(c)");

  // A broken preset gives way to the dictionaries.
  StructuredText::Word& preset = p.NewWord("mot");
  // With the preset unusable, the lookup depends on the word id, which a word inserted by hand is
  // given here explicitly.
  preset.word_id = p.words.GetId("mot");
  preset.SetAttribute(Attribute::PRONUNCIATION, "a,,b");
  ASSERT_TRUE(p.analyzer.AnalyzeWord(preset, p.lower, false));
  EXPECT_EQ(dwtest::DescribeSyllables(preset), "(m,o)");
}

TEST(FrenchPronunciationAnalyzer, FlagsSyllablesThatContinueThePreviousOne) {
  Pronouncing p;
  p.Pronounce("bonjour");
  const StructuredText::Word& word = p.text.data_manager.GetWord(0);
  ASSERT_EQ(word.syllables.size(), 2u);
  const char* expected[] = {"0", "1"};
  for (std::size_t i = 0; i < 2; ++i) {
    // Both attributes must carry the same value: "0" on the first syllable, "1" on the second,
    // which continues it.
    EXPECT_EQ(StructuredText::GetAttribute(word.syllables[i], Attribute_fr_FR::CONTINUING_FROM_PREV), expected[i]);
    EXPECT_EQ(StructuredText::GetAttribute(word.syllables[i], Attribute::LANG_DEPENDENT_FLAG), expected[i]);
  }

  // A word pronounced from its preset gets no flags.
  StructuredText::Word& preset = p.NewWord("x");
  preset.SetAttribute(Attribute::PRONUNCIATION, "a|b");
  ASSERT_TRUE(p.analyzer.AnalyzeWord(preset, p.lower, false));
  EXPECT_EQ(preset.syllables[1].GetAttribute(Attribute_fr_FR::CONTINUING_FROM_PREV), nullptr);
}

// Each syllable as its phoneme count without a final liaison "z", and "z" when it has one.
std::vector<std::string> Pieces(const StructuredText::Word& word) {
  // The fixture's transducer gives one phoneme for each letter and a closing "z" for liaison, so
  // the counts show how a spelling was divided. Every syllable must hold a phoneme, because back()
  // on an empty list is undefined.
  std::vector<std::string> pieces;
  for (const StructuredText::Syllable& syllable : word.syllables) {
    const bool liaison = syllable.phonemes.back().phoneme == "z";
    pieces.push_back(std::to_string(syllable.phonemes.size() - (liaison ? 1 : 0)) + (liaison ? "z" : ""));
  }
  return pieces;
}

TEST(FrenchPronunciationAnalyzer, PronouncesLongUnknownSpellingsPieceByPiece) {
  const std::string letters43 = "abcdefghijabcdefghijabcdefghijabcdefghijabc";
  struct Case {
    const char* name;
    unsigned long letter_limit;
    bool liaison;
    std::vector<std::string> pieces;
  };
  // With a limit of 20 the 43 letters are read as three pieces: 43 / 3 = 14, and the last piece
  // takes the remaining 43 - 28 = 15. A limit of 10 is too small for these as well, so they are
  // halved into 7 + 7, 7 + 7 and 7 + 8. Inner pieces are read with liaison because more of the
  // word follows; the last one uses the caller's setting.
  const Case cases[] = {
      {"read whole", 0, false, {"43"}},
      {"three pieces", 20, false, {"14z", "14z", "15"}},
      {"three pieces with liaison", 20, true, {"14z", "14z", "15z"}},
      {"halved pieces", 10, false, {"7z", "7z", "7z", "7z", "7z", "8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pronouncing p(c.letter_limit);
    StructuredText::Word& word = p.NewWord(letters43);
    ASSERT_TRUE(p.analyzer.AnalyzeUnknownWord(letters43, p.lower, c.liaison, word));
    EXPECT_EQ(Pieces(word), c.pieces);
  }

  Pronouncing p;
  StructuredText::Word& word = p.NewWord("ab1");
  // The digit cannot be pronounced, so the call fails, yet the pieces for "a" and "b" read before
  // it stay in the word. A false result therefore does not mean an untouched word.
  EXPECT_FALSE(p.analyzer.AnalyzeUnknownWord("ab1", p.lower, false, word));
  EXPECT_EQ(Pieces(word), (std::vector<std::string>{"1z", "1z"}));
}

TEST(FrenchPronunciationAnalyzer, StepsOverUtf8Characters) {
  EXPECT_EQ(detail::CountUtf8StringLength("été"), 3u);
  // Two characters from byte 0 are "é" with two bytes and "t" with one, which makes byte index 3.
  EXPECT_EQ(detail::GetUtf8ByteIdx("été", 2, 0), 3u);
  // The single "é" is used up after one step, so the second step would start at the end of the
  // string.
  dwtest::ExpectThrowWithText<std::out_of_range>(
      [] { detail::GetUtf8ByteIdx("é", 2, 0); },
      "GetUtf8ByteIdx() Failed to get UTF8 byte index. Index is larger than string size.");
  // The byte C3 announces a two-byte character, but the string ends after it; the step would lead
  // from index 1 to 3 in a string of 2 bytes. This case has an exception type of its own.
  dwtest::ExpectThrowWithText<std::runtime_error>(
      [] { detail::GetUtf8ByteIdx("a\xC3", 2, 0); },
      "GetUtf8ByteIdx() Failed to get UTF8 byte index. Number of characters is too large.");
}

TEST(FrenchPronunciationAnalyzer, MovesLiaisonConsonantsBetweenWords) {
  using Analyzer = FrenchPronunciationAnalyzer;
  Pronouncing p;
  StructuredText::Word& prev = p.NewWord("les");
  StructuredText::Word& word = p.NewWord("amis");
  ASSERT_TRUE(p.analyzer.AnalyzePronunciation("l,e", prev));
  // A word without syllables has no head that could take the consonant.
  EXPECT_FALSE(Analyzer::AddConsonantToHeadOfWord("z", word));
  ASSERT_TRUE(p.analyzer.AnalyzePronunciation("a|m,i", word));
  // Being pronounced is not enough: only a consonant added by AddConsonantToHeadOfWord counts as
  // moved, so the word's own "a" cannot be erased.
  EXPECT_FALSE(Analyzer::HaveConsonantMovedFromPrevWord(word));
  EXPECT_FALSE(Analyzer::EraseConsonantMovedFromPrevWord(word));

  ASSERT_TRUE(Analyzer::AddConsonantToHeadOfWord("z", word));
  EXPECT_TRUE(Analyzer::HaveConsonantMovedFromPrevWord(word));
  EXPECT_EQ(dwtest::DescribeSyllables(word), "(z,a)(m,i)");
  ASSERT_TRUE(Analyzer::MoveFirstPhonemeToPrevWord(word, prev));
  EXPECT_EQ(dwtest::DescribeSyllables(prev), "(l,e,z)");
  EXPECT_EQ(dwtest::DescribeSyllables(word), "(a)(m,i)");
  EXPECT_FALSE(Analyzer::HaveConsonantMovedFromPrevWord(word));
  // Moving the consonant back clears the mark, and a second call must refuse, or it would take the
  // word's own first phoneme.
  EXPECT_FALSE(Analyzer::MoveFirstPhonemeToPrevWord(word, prev));

  ASSERT_TRUE(Analyzer::AddConsonantToHeadOfWord("z", word));
  ASSERT_TRUE(Analyzer::EraseConsonantMovedFromPrevWord(word));
  EXPECT_EQ(dwtest::DescribeSyllables(word), "(a)(m,i)");
  // Erasing resets the flag to "0"; the attribute itself stays on the syllable.
  EXPECT_EQ(StructuredText::GetAttribute(word.syllables[0], Attribute_fr_FR::CONTINUING_FROM_PREV), "0");
}

}  // namespace
}  // namespace dwsinger2
