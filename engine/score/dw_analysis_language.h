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

// XML language code for the `xml:lang` of a lyric ("ja-JP"); "" outside 1..6. Never null.
const char* ConvertToXmlLanguageStr(AnalysisLanguage language);

// Three-letter code of the context labels ("JPN"); "" outside 1..6. Never null.
const char* ConvertToLabelLanguageStr(AnalysisLanguage language);

// Inverse of the label codes, exact text only; "CHI" gives MANDARIN, anything else UNKNOWN.
AnalysisLanguage ConvertFromLabelLanguageStr(const std::string& code);

}  // namespace dwsinger2
