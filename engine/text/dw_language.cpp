/*
 * Translates between language values and their text codes by searching one table in both
 * directions. Several spellings lead to one language, but each language gives back a single code.
 */
#include "engine/text/dw_language.h"

#include <array>
#include <string_view>

namespace dwsinger2 {

namespace {

struct LanguageCode {
  AnalysisLanguage language;
  const char* code;
  std::array<std::string_view, 5> spellings;  // empty entries are unused
};

// Mandarin and Taiwanese share "zh", so neither accepts the bare language letters.
const LanguageCode kCodes[] = {
    {AnalysisLanguage::JAPANESE, Language::ja_JP, {"ja-JP", "ja-jp", "ja_JP", "ja_jp", "ja"}},
    {AnalysisLanguage::ENGLISH, Language::en_US, {"en-US", "en-us", "en_US", "en_us", "en"}},
    {AnalysisLanguage::MANDARIN, Language::zh_CN, {"zh-CN", "zh-cn", "zh_CN", "zh_cn", ""}},
    {AnalysisLanguage::TAIWANESE, Language::zh_TW, {"zh-TW", "zh-tw", "zh_TW", "zh_tw", ""}},
    {AnalysisLanguage::KOREAN, Language::ko_KR, {"ko-KR", "ko-kr", "ko_KR", "ko_kr", "ko"}},
    {AnalysisLanguage::FRENCH, Language::fr_FR, {"fr-FR", "fr-fr", "fr_FR", "fr_fr", "fr"}},
};

}  // namespace

AnalysisLanguage ConvertFromLanguageStr(const std::string& text) {
  // Must come before the search: the unused spelling of the Mandarin entry is empty and would
  // otherwise match an empty text.
  if (text.empty()) return AnalysisLanguage::UNKNOWN;
  for (const LanguageCode& entry : kCodes) {
    for (std::string_view spelling : entry.spellings) {
      // Whole spellings are compared, so "zh" or "JA" finds nothing and gives UNKNOWN.
      if (spelling == text) return entry.language;
    }
  }
  return AnalysisLanguage::UNKNOWN;
}

const char* ConvertToLanguageStr(AnalysisLanguage language) {
  for (const LanguageCode& entry : kCodes) {
    // The codes are string literals, so the returned pointer stays valid and must not be freed.
    if (entry.language == language) return entry.code;
  }
  return "";
}

}  // namespace dwsinger2
