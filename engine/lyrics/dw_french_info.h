#pragma once

#include <string>

#include "engine/foundation/dw_char_range.h"
#include "engine/lyrics/dw_plain_language_info.h"

namespace dwsinger2 {

// French phonemes (language 6), with the lyric weighed by its vowel characters.
class FrenchInfo : public PlainLanguageInfo {
 public:
  AnalysisLanguage GetLanguage() const override { return AnalysisLanguage::FRENCH; }
  // 2.0 per UTF-8 character that is a vowel character, 1.0 per other character; a character cut
  // short at the end of the text counts as one.
  double GetStringScore(const std::string& text) const override;

 private:
  Utf8CharRange char_range_;
};

}  // namespace dwsinger2
