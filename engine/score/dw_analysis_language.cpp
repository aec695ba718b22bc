/*
 * Translates between language numbers and their XML and label codes through one shared table. Both
 * forward conversions go through CodesOf, which uses the number as the row index, so the rows must
 * stay in the order of the enum values. The inverse scans the same table from the top and compares
 * whole texts.
 */
#include "engine/score/dw_analysis_language.h"

#include <array>

namespace dwsinger2 {
namespace {

struct LanguageCodes {
  AnalysisLanguage language;
  const char* xml;
  const char* label;
};

// Indexed by the language number.
constexpr std::array<LanguageCodes, 7> LANGUAGE_CODES = {{
    {AnalysisLanguage::UNKNOWN, "", ""},
    {AnalysisLanguage::JAPANESE, "ja-JP", "JPN"},
    {AnalysisLanguage::ENGLISH, "en-US", "ENG"},
    {AnalysisLanguage::MANDARIN, "zh-CN", "CHI"},
    {AnalysisLanguage::TAIWANESE, "zh-TW", "CHI"},
    {AnalysisLanguage::KOREAN, "ko-KR", "KOR"},
    {AnalysisLanguage::FRENCH, "fr-FR", "FRA"},
}};

const LanguageCodes& CodesOf(AnalysisLanguage language) {
  const auto number = static_cast<std::int32_t>(language);
  if (number < 0 || number >= static_cast<std::int32_t>(LANGUAGE_CODES.size())) {
    // Row 0 holds two empty strings, so a number outside the table, such as -1 or 7, gives ""
    // instead of a null pointer or a read past the end.
    return LANGUAGE_CODES[0];
  }
  return LANGUAGE_CODES[static_cast<std::size_t>(number)];
}

}  // namespace

const char* ConvertToXmlLanguageStr(AnalysisLanguage language) { return CodesOf(language).xml; }

const char* ConvertToLabelLanguageStr(AnalysisLanguage language) { return CodesOf(language).label; }

AnalysisLanguage ConvertFromLabelLanguageStr(const std::string& code) {
  // The first language with a code wins, so "CHI" is Mandarin, never Taiwanese.
  for (const LanguageCodes& codes : LANGUAGE_CODES) {
    if (codes.language != AnalysisLanguage::UNKNOWN && code == codes.label) {
      return codes.language;
    }
  }
  return AnalysisLanguage::UNKNOWN;
}

}  // namespace dwsinger2
