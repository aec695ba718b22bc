/*
 * Walks the text by whole characters, so that an accented vowel of two bytes is looked up and
 * weighed once, not per byte.
 */
#include "engine/lyrics/dw_french_info.h"

#include "engine/lyrics/dw_lyric_char.h"

namespace dwsinger2 {

double FrenchInfo::GetStringScore(const std::string& text) const {
  double score = 0.0;
  for (size_t at = 0; at < text.size();) {
    const size_t size = GetLyricCharSize(text, at, &char_range_);
    score += GetVowelInfo().IsVowelCharacter(text.data() + at, size) ? 2.0 : 1.0;
    at += size;
  }
  return score;
}

}  // namespace dwsinger2
