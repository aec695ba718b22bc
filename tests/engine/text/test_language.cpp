/*
 * Checks the conversion between language codes and AnalysisLanguage values. One test lists
 * spellings that must be accepted or mapped to UNKNOWN; the other converts each known language to
 * its code and back.
 */
#include "engine/text/dw_language.h"

#include <gtest/gtest.h>

#include <string>

namespace dwsinger2 {
namespace {

using namespace std::string_literals;

TEST(LanguageCodes, AcceptsOnlyTheKnownSpellings) {
  struct Case {
    std::string text;
    AnalysisLanguage language;
  };
  // Matching is exact, with no general case folding: "en_us" passes but "EN_US" does not. Bare
  // "zh" is UNKNOWN, while its two regional forms give different languages. The s suffix keeps the
  // NUL in "ja_JP\0", so the string has six bytes and must not match as the five-byte code would.
  const Case cases[] = {
      {"ja-JP", AnalysisLanguage::JAPANESE}, {"ja-jp", AnalysisLanguage::JAPANESE},
      {"ja_JP", AnalysisLanguage::JAPANESE}, {"ja_jp", AnalysisLanguage::JAPANESE},
      {"ja", AnalysisLanguage::JAPANESE},    {"en-US", AnalysisLanguage::ENGLISH},
      {"en_us", AnalysisLanguage::ENGLISH},  {"en", AnalysisLanguage::ENGLISH},
      {"zh-CN", AnalysisLanguage::MANDARIN}, {"zh_cn", AnalysisLanguage::MANDARIN},
      {"zh-tw", AnalysisLanguage::TAIWANESE}, {"zh_TW", AnalysisLanguage::TAIWANESE},
      {"ko-KR", AnalysisLanguage::KOREAN},   {"ko", AnalysisLanguage::KOREAN},
      {"fr_fr", AnalysisLanguage::FRENCH},   {"fr", AnalysisLanguage::FRENCH},
      {"zh", AnalysisLanguage::UNKNOWN},     {"EN_US", AnalysisLanguage::UNKNOWN},
      {"", AnalysisLanguage::UNKNOWN},       {"En", AnalysisLanguage::UNKNOWN},
      {"en_US ", AnalysisLanguage::UNKNOWN}, {"en-US-x", AnalysisLanguage::UNKNOWN},
      {"ja_JP\0"s, AnalysisLanguage::UNKNOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ConvertFromLanguageStr(c.text), c.language);
  }
}

TEST(LanguageCodes, CodesRoundTripForEveryKnownLanguage) {
  // Ordered by enum value, starting at 1, so codes[value - 1] belongs to each language. Reordering
  // the enum would break this table.
  const std::string codes[] = {"ja_JP", "en_US", "zh_CN", "zh_TW", "ko_KR", "fr_FR"};
  for (int value = 1; value <= 6; ++value) {
    const auto language = static_cast<AnalysisLanguage>(value);
    SCOPED_TRACE(value);
    EXPECT_EQ(ConvertToLanguageStr(language), codes[value - 1]);
    EXPECT_EQ(ConvertFromLanguageStr(ConvertToLanguageStr(language)), language);
  }
  EXPECT_STREQ(ConvertToLanguageStr(AnalysisLanguage::UNKNOWN), "");
  // Values just outside the known range must give an empty string, not read outside a table.
  EXPECT_STREQ(ConvertToLanguageStr(static_cast<AnalysisLanguage>(7)), "");
  EXPECT_STREQ(ConvertToLanguageStr(static_cast<AnalysisLanguage>(-1)), "");
}

}  // namespace
}  // namespace dwsinger2
