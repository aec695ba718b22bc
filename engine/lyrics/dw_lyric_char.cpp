/*
 * Measures the characters of a lyric and strips a leading mark from it; both removing functions
 * share one search, so a view and an owned string lose the same mark.
 */
#include "engine/lyrics/dw_lyric_char.h"

#include <algorithm>

#include "engine/foundation/dw_char_range.h"

namespace dwsinger2 {

size_t GetLyricCharSize(const std::string& text, size_t position, const ICharRange* range) {
  // Returning early at or past the end also keeps the clamp valid: its upper bound `left` must not
  // fall below 1.
  if (range == nullptr || position >= text.size()) return 1;
  const size_t left = text.size() - position;
  return std::clamp<size_t>(range->GetCharSize(static_cast<unsigned char>(text[position])), 1, left);
}

const std::string* FindLeadingMark(std::string_view text, const std::vector<std::string>& marks) {
  // List order decides, not length: with "a" listed before "ab", the text "abc" matches "a".
  for (const std::string& mark : marks) {
    if (text.starts_with(mark)) return &mark;
  }
  return nullptr;
}

bool SkipLeadingMark(std::string_view& text, const std::vector<std::string>& marks) {
  const std::string* mark = FindLeadingMark(text, marks);
  if (mark == nullptr) return false;
  text.remove_prefix(mark->size());
  return true;
}

bool EraseLeadingMark(std::string& text, const std::vector<std::string>& marks) {
  const std::string* mark = FindLeadingMark(text, marks);
  if (mark == nullptr) return false;
  text.erase(0, mark->size());
  return true;
}

}  // namespace dwsinger2
