/*
 * Weighs a lyric by stepping through it one character at a time, so empty text scores 0.0.
 */
#include "engine/lyrics/dw_korean_info.h"

#include "engine/lyrics/dw_lyric_char.h"

namespace dwsinger2 {

double KoreanInfo::GetStringScore(const std::string& text) const {
  double score = 0.0;
  for (size_t at = 0; at < text.size(); at += GetLyricCharSize(text, at, &char_range_)) score += 1.0;
  return score;
}

}  // namespace dwsinger2
