#include "engine/lyrics/dw_lyric_char.h"

#include <algorithm>

#include "engine/foundation/dw_char_range.h"

namespace dwsinger2 {

size_t GetLyricCharSize(const std::string& text, size_t position, const ICharRange* range) {
  if (range == nullptr || position >= text.size()) return 1;
  const size_t left = text.size() - position;
  return std::clamp<size_t>(range->GetCharSize(static_cast<unsigned char>(text[position])), 1, left);
}

}  // namespace dwsinger2
