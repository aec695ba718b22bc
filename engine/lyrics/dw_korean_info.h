#pragma once

#include <string>

#include "engine/foundation/dw_char_range.h"
#include "engine/lyrics/dw_plain_language_info.h"

namespace dwsinger2 {

// Korean phonemes (language 5), with the lyric weighed by its number of characters.
class KoreanInfo : public PlainLanguageInfo {
 public:
  AnalysisLanguage GetLanguage() const override { return AnalysisLanguage::KOREAN; }
  // 1.0 per UTF-8 character; a character cut short at the end of the text counts as one.
  double GetStringScore(const std::string& text) const override;

 private:
  Utf8CharRange char_range_;
};

}  // namespace dwsinger2
