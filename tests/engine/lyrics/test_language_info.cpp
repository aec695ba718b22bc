/*
 * Tests the per-language rules beneath the lyric analyzers: which phonemes are vowels, how a held
 * syllable splits in two, what marks and flags become, and how lyric text is scored. Settings
 * arrive as a Configuration of list and rule texts, which SetConfiguration reads and may refuse.
 * VowelInfo and StretchRule are tried directly; the English, French and Korean classes are then
 * compared, largely through ILanguageInfo. English stands apart with its stress marks and its
 * Japanese conversion mode.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/lyrics/dw_english_info.h"
#include "engine/lyrics/dw_french_info.h"
#include "engine/lyrics/dw_korean_info.h"
#include "engine/lyrics/dw_vowel_info.h"

namespace dwsinger2 {
namespace {

using Phonemes = std::vector<std::string>;

Configuration MakeConfiguration(const std::vector<std::pair<std::string, std::string>>& values) {
  Configuration configuration;
  for (const auto& [key, value] : values) configuration.Set(key, value);
  return configuration;
}

// Vowels including ay, the five lower-case vowel letters, and, when asked, the rule ay:aa,iy.
Configuration EnglishConfiguration(bool with_rule) {
  // The blank before ay has to be dropped when the list is read, or ay would not count as a vowel.
  // Without the rule its key is still set, to an empty text that must be accepted as no rules.
  return MakeConfiguration({{"VOWELS", "aa, ay,iy"},
                            {"VOWEL_CHARS", "a,e,i,o,u"},
                            {"VOWEL_STRETCH_RULES", with_rule ? "ay:aa,iy" : ""}});
}

// Records every phoneme handed over as "type/phoneme/flags".
class RecordingAdder : public ILanguageInfo::IPhonemeAdder {
 public:
  void Add(const std::string& type, const std::string& phoneme, unsigned char score_flags) override {
    // The flags are promoted to int and printed in decimal, so 0x88 reads 136.
    added.push_back(type + "/" + phoneme + "/" + std::to_string(score_flags));
  }
  std::vector<std::string> added;
};

TEST(VowelInfo, StretchSplitsAtTheLastVowelAndAppliesItsRule) {
  struct Case {
    const char* name;
    bool with_rule;
    Phonemes phonemes;
    bool answer;
    Phonemes kept;
    Phonemes continuation;
  };
  // In h, ay, d the last vowel is ay: the first part ends with it, as aa by the rule, and the
  // continuation is iy followed by d. Without a rule ay stands on both sides. With no vowel, s, t
  // is parted between the two and a lone n appears on both sides, so neither note is left without
  // a sound. An empty syllable answers false, yet still sets the continuation to xx.
  const Case cases[] = {
      {"rule", true, {"h", "ay", "d"}, true, {"h", "aa"}, {"iy", "d"}},
      {"no rule", false, {"h", "ay", "d"}, true, {"h", "ay"}, {"ay", "d"}},
      {"vowel first, rule", true, {"ay", "t"}, true, {"aa"}, {"iy", "t"}},
      {"vowel first, no rule", false, {"ay", "t"}, true, {"ay"}, {"ay", "t"}},
      {"last of two vowels", false, {"aa", "n", "iy"}, true, {"aa", "n", "iy"}, {"iy"}},
      {"no vowel", true, {"s", "t"}, true, {"s"}, {"t"}},
      {"one consonant", true, {"n"}, true, {"n"}, {"n"}},
      {"nothing", true, {}, false, {}, {"xx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VowelInfo info;
    ASSERT_TRUE(info.SetConfiguration(EnglishConfiguration(c.with_rule)));
    Phonemes phonemes = c.phonemes;
    // Stretch has to replace what the caller left here, not append to it.
    Phonemes continuation{"stale"};
    EXPECT_EQ(info.Stretch(phonemes, continuation), c.answer);
    EXPECT_EQ(phonemes, c.kept);
    EXPECT_EQ(continuation, c.continuation);
  }
}

TEST(VowelInfo, ReadsListsCutAtCommasAndBlanks) {
  VowelInfo info;
  // A run of commas, blanks and tabs counts as one cut. An empty entry between the two commas
  // would make the empty text a vowel, which is checked below.
  ASSERT_TRUE(info.SetConfiguration(MakeConfiguration({{"VOWELS", "a,, i \t u"}, {"VOWEL_CHARS", "é o"}})));
  for (const char* vowel : {"a", "i", "u"}) EXPECT_TRUE(info.IsVowel(vowel)) << vowel;
  EXPECT_FALSE(info.IsVowel("A"));
  EXPECT_FALSE(info.IsVowel(""));
  // The length counts bytes: é takes two in UTF-8, and its first byte alone must not match.
  EXPECT_TRUE(info.IsVowelCharacter("é", 2));
  EXPECT_FALSE(info.IsVowelCharacter("é", 1));
  EXPECT_EQ(info.GetType("u"), "v");
  EXPECT_EQ(info.GetType("k"), "c");

  // A new configuration replaces the old one; absent keys give empty lists.
  ASSERT_TRUE(info.SetConfiguration(Configuration()));
  EXPECT_FALSE(info.IsVowel("a"));
  EXPECT_FALSE(info.IsVowelCharacter("o", 1));
}

TEST(StretchRule, ReadsRuleTexts) {
  struct Case {
    const char* name;
    const char* text;
    bool answer;
    std::vector<std::pair<std::string, std::string>> rules;  // the results of ay and ow
  };
  // Blanks part rules just as semicolons do, so a blank inside a rule breaks it: "ay: aa,iy"
  // leaves "ay:" without phonemes. A second rule for the same vowel is also bad. Rules taken
  // before a bad one stay, so a false answer does not mean that the set is empty.
  const Case cases[] = {
      {"empty text", "", true, {{"", ""}, {"", ""}}},
      {"one rule", "ay:aa,iy", true, {{"aa", "iy"}, {"", ""}}},
      {"one phoneme after the colon", "ay:aa", false, {{"", ""}, {"", ""}}},
      {"three phonemes", "ay:aa,iy,x", false, {{"", ""}, {"", ""}}},
      {"no colon", "ay", false, {{"", ""}, {"", ""}}},
      {"same vowel twice keeps the first", "ay:aa,iy;ay:a,i", false, {{"aa", "iy"}, {"", ""}}},
      {"blank after the colon", "ay: aa,iy", false, {{"", ""}, {"", ""}}},
      {"blank after the comma", "ay:aa, iy", false, {{"", ""}, {"", ""}}},
      {"blank-separated rules", "ay:aa,iy  ow:ao,uw", true, {{"aa", "iy"}, {"ao", "uw"}}},
      {"semicolons and blanks", "ay:aa,iy ;; ow:ao,uw;", true, {{"aa", "iy"}, {"ao", "uw"}}},
      {"rules before a bad one stay", "ay:aa,iy;ow", false, {{"aa", "iy"}, {"", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StretchRule rule;
    EXPECT_EQ(rule.AddRules(c.text), c.answer);
    // Both references are held at once, so the second call must not overwrite what the first
    // returned. A vowel without a rule gives a result with two empty texts.
    const StretchRule::Result& ay = rule.Stretch("ay");
    const StretchRule::Result& ow = rule.Stretch("ow");
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{ay.vowel_before, ay.vowel_after},
                                                                 {ow.vowel_before, ow.vowel_after}}),
              c.rules);
  }
}

TEST(EnglishInfo, ErasesStressMarksAndWritesFlagTexts) {
  EnglishInfo english;
  ASSERT_TRUE(english.SetConfiguration(EnglishConfiguration(false), false));
  EXPECT_EQ(english.GetLanguage(), AnalysisLanguage::ENGLISH);
  struct Erase {
    std::string phoneme;
    std::string erased;
    unsigned long flags;
  };
  // The mark * gives 1 and ~ gives 2, wherever they stand in the phoneme. A repeated mark counts
  // once, so ~~ay gives 2, while ay*~ gives 1 + 2 = 3.
  for (const Erase& c : {Erase{"ay*~", "ay", 3}, Erase{"~~ay", "ay", 2}, Erase{"a*y", "ay", 1}, Erase{"ay", "ay", 0}}) {
    std::string phoneme = c.phoneme;
    EXPECT_EQ(english.EraseSyllableInfo(phoneme), c.flags) << c.phoneme;
    EXPECT_EQ(phoneme, c.erased);
  }
  // Only the two lowest bits have a text: 0x31 is 0x30 plus 1 and writes a single *.
  for (const auto& [flags, text] : std::vector<std::pair<unsigned long, std::string>>{
           {0, ""}, {1, "*"}, {2, "~"}, {3, "*~"}, {0x31, "*"}}) {
    EXPECT_EQ(english.GetLanguageDependentFlagStr(flags), text) << flags;
  }

  // With the Japanese conversion on, marks are erased without flags and no flag text is written.
  ASSERT_TRUE(english.SetConfiguration(EnglishConfiguration(false), true));
  EXPECT_EQ(english.GetLanguage(), AnalysisLanguage::JAPANESE);
  std::string phoneme = "ay*~";
  EXPECT_EQ(english.EraseSyllableInfo(phoneme), 0u);
  EXPECT_EQ(phoneme, "ay");
  EXPECT_EQ(english.GetLanguageDependentFlagStr(3), "");

  // Clear also ends the conversion mode, so flag texts return without another SetConfiguration.
  english.Clear();
  EXPECT_EQ(english.GetLanguage(), AnalysisLanguage::ENGLISH);
  EXPECT_EQ(english.GetLanguageDependentFlagStr(3), "*~");
}

TEST(LanguageInfo, StretchGivesTheContinuationItsFlags) {
  EnglishInfo english;
  FrenchInfo french;
  KoreanInfo korean;
  ASSERT_TRUE(english.SetConfiguration(EnglishConfiguration(true), false));
  ASSERT_TRUE(french.SetConfiguration(EnglishConfiguration(true)));
  ASSERT_TRUE(korean.SetConfiguration(EnglishConfiguration(true)));
  struct Case {
    const ILanguageInfo* info;
    unsigned long continuation_flags;
  };
  // All three split the syllable alike and differ only in the flags. English takes the stress bits
  // away, leaving 0x30 of 0x33, because a held vowel is not stressed again; French and Korean hand
  // on 0x33 unchanged.
  for (const Case& c : {Case{&english, 0x30}, Case{&french, 0x33}, Case{&korean, 0x33}}) {
    SCOPED_TRACE(static_cast<int>(c.info->GetLanguage()));
    Phonemes phonemes{"h", "ay", "d"};
    Phonemes continuation;
    unsigned long continuation_flags = 0;
    EXPECT_TRUE(c.info->Stretch(phonemes, 0x33, continuation, continuation_flags));
    EXPECT_EQ(continuation_flags, c.continuation_flags);
    EXPECT_EQ(phonemes, (Phonemes{"h", "aa"}));
    EXPECT_EQ(continuation, (Phonemes{"iy", "d"}));
  }
}

TEST(LanguageInfo, FrenchAndKoreanPassPhonemesAndMarksAsTheyAre) {
  FrenchInfo french;
  KoreanInfo korean;
  ASSERT_TRUE(french.SetConfiguration(EnglishConfiguration(false)));
  ASSERT_TRUE(korean.SetConfiguration(EnglishConfiguration(false)));
  EXPECT_EQ(french.GetLanguage(), AnalysisLanguage::FRENCH);
  EXPECT_EQ(korean.GetLanguage(), AnalysisLanguage::KOREAN);
  for (const ILanguageInfo* info : std::vector<const ILanguageInfo*>{&french, &korean}) {
    std::string phoneme = "ay*~";
    EXPECT_EQ(info->EraseSyllableInfo(phoneme), 0u);
    EXPECT_EQ(phoneme, "ay*~");
    EXPECT_EQ(info->GetLanguageDependentFlagStr(3), "");
    RecordingAdder adder;
    // The type follows the VOWELS list: ay is in it and becomes v, t is not and becomes c.
    info->AddPhoneme("ay", 0x08, adder);
    info->AddPhoneme("t", 0x08, adder);
    EXPECT_EQ(adder.added, (std::vector<std::string>{"v/ay/8", "c/t/8"}));
  }
}

TEST(LanguageInfo, ScoresLyricText) {
  EnglishInfo english;
  FrenchInfo french;
  // Korean is scored without any configuration, since its score is a plain count of characters.
  KoreanInfo korean;
  ASSERT_TRUE(english.SetConfiguration(EnglishConfiguration(false), false));
  ASSERT_TRUE(french.SetConfiguration(MakeConfiguration({{"VOWEL_CHARS", "a,e,é,i,o,u"}})));
  struct Case {
    const char* name;
    const ILanguageInfo* info;
    std::string text;
    double score;
  };
  // English counts each letter once and a vowel letter twice: spring has 6 letters and one vowel,
  // which makes 7. The list holds lower-case letters only, so SPRING stays at 6. French weighs
  // whole characters in the same way, so été is 2 + 1 + 2 = 5. Cut to 4 bytes it loses half of the
  // last é, which then counts 1, not 2, and the sum is 4. Korean counts the blank in "a가 " as
  // well.
  const Case cases[] = {
      {"english vowel letters weigh two", &english, "spring", 7.0},
      {"english compares case", &english, "SPRING", 6.0},
      {"english empty", &english, "", 0.0},
      {"french characters", &french, "été", 5.0},
      {"french empty", &french, "", 0.0},
      {"korean characters", &korean, "사랑해", 3.0},
      {"korean mixed widths", &korean, "a가 ", 3.0},
      {"korean empty", &korean, "", 0.0},
      // A last character whose lead byte announces more bytes than remain counts once.
      {"korean cut short", &korean, std::string("사랑해").substr(0, 7), 3.0},
      {"french cut short", &french, std::string("été").substr(0, 4), 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(c.info->GetStringScore(c.text), c.score);
  }
}

TEST(EnglishInfo, AddsConvertedVowelsWithTheLaterOnesShort) {
  EnglishInfo english;
  Configuration configuration = EnglishConfiguration(false);
  // Blanks around colons, semicolons and commas are dropped here, whereas in stretch rules a blank
  // ends the rule.
  configuration.Set("PHONEME_CONVERSION_RULES_TO_JAPANESE", "ay : a,i ; t : t ; hh : , h");
  ASSERT_TRUE(english.SetConfiguration(configuration, true));
  RecordingAdder adder;
  english.AddPhoneme("ay", 0x08, adder);
  english.AddPhoneme("t", 0x08, adder);
  english.AddPhoneme("d", 0x01, adder);  // no rule: the bytes stay
  english.AddPhoneme("hh", 0x01, adder);  // a leading comma gives an empty first piece
  // The second piece of ay carries 0x08 + 0x80 = 136, where 0x80 marks the later vowel as short.
  // The second piece of hh is a consonant and keeps its flags at 1. The pieces a and i are typed v
  // although VOWELS lists neither.
  EXPECT_EQ(adder.added, (std::vector<std::string>{"v/a/8", "v/i/136", "c/t/8", "c/d/1", "c//1", "c/h/1"}));

  // Conversion on without rules, and conversion off: the phoneme passes as it is.
  for (bool to_japanese : {true, false}) {
    ASSERT_TRUE(english.SetConfiguration(EnglishConfiguration(false), to_japanese));
    RecordingAdder plain;
    english.AddPhoneme("ay", 0x08, plain);
    EXPECT_EQ(plain.added, (std::vector<std::string>{"v/ay/8"})) << to_japanese;
  }
}

TEST(LanguageInfo, SetConfigurationRefusesBadRules) {
  // The absent VOWELS key is not what gets this refused, since absent keys merely give empty
  // lists; the single phoneme after the colon is.
  const Configuration bad_stretch = MakeConfiguration({{"VOWEL_STRETCH_RULES", "ay:aa"}});
  Configuration bad_conversion = EnglishConfiguration(false);
  // Two rules for ay make the conversion text bad, even though each is well formed by itself.
  bad_conversion.Set("PHONEME_CONVERSION_RULES_TO_JAPANESE", "ay:a,i;ay:e");
  EnglishInfo english;
  FrenchInfo french;
  KoreanInfo korean;
  EXPECT_FALSE(english.SetConfiguration(bad_stretch, false));
  EXPECT_FALSE(english.SetConfiguration(bad_conversion, true));
  EXPECT_TRUE(english.SetConfiguration(bad_conversion, false));  // the rules are read only for Japanese
  EXPECT_FALSE(french.SetConfiguration(bad_stretch));
  EXPECT_FALSE(korean.SetConfiguration(bad_stretch));
}

}  // namespace
}  // namespace dwsinger2
