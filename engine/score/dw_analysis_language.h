#pragma once

#include <cstdint>
#include <string>

namespace dwsinger2 {

// Language of a lyric; the numbers are fixed, the facade and the labels use them.
enum class AnalysisLanguage : std::int32_t {
  UNKNOWN = 0,
  JAPANESE = 1,
  ENGLISH = 2,
  MANDARIN = 3,
  TAIWANESE = 4,
  KOREAN = 5,
  FRENCH = 6,
};

// The number the engine facade hands out: 1 to 6 as they are, anything else 0.
constexpr unsigned long ToLanguageNumber(AnalysisLanguage language) {
  const auto number = static_cast<std::int32_t>(language);
  return number >= 1 && number <= 6 ? static_cast<unsigned long>(number) : 0;
}

// XML language code for the `xml:lang` of a lyric ("ja-JP"); "" outside 1..6. Never null.
const char* ConvertToXmlLanguageStr(AnalysisLanguage language);

// Three-letter code of the context labels ("JPN"); "" outside 1..6. Never null.
const char* ConvertToLabelLanguageStr(AnalysisLanguage language);

// Inverse of the label codes, exact text only; "CHI" gives MANDARIN, anything else UNKNOWN.
AnalysisLanguage ConvertFromLabelLanguageStr(const std::string& code);

}  // namespace dwsinger2
