#pragma once

#include <string>

#include "engine/score/dw_analysis_language.h"

namespace dwsinger2 {

// The text codes of the analysis languages; the language folders of the engine data carry these names.
struct Language {
  static constexpr const char* ja_JP = "ja_JP";
  static constexpr const char* en_US = "en_US";
  static constexpr const char* zh_CN = "zh_CN";
  static constexpr const char* zh_TW = "zh_TW";
  static constexpr const char* ko_KR = "ko_KR";
  static constexpr const char* fr_FR = "fr_FR";
};

// The language of a code such as "ja_JP", "ja-jp" or "ja" (case-sensitive); 0 for any other text.
AnalysisLanguage ConvertFromLanguageStr(const std::string& text);

// The Language code of languages 1 to 6; the empty text for any other value.
const char* ConvertToLanguageStr(AnalysisLanguage language);

}  // namespace dwsinger2
