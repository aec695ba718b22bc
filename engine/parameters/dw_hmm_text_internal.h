#pragma once

#include <string>
#include <vector>

namespace dwsinger2::detail {

// Splits at every `delimiter`, keeping empty pieces: n delimiters give n + 1 pieces ("" gives one).
inline std::vector<std::string> SplitKeepingEmpty(const std::string& text, char delimiter) {
  std::vector<std::string> pieces(1);
  for (const char ch : text) {
    if (ch == delimiter) {
      pieces.emplace_back();
    } else {
      pieces.back().push_back(ch);
    }
  }
  return pieces;
}

}  // namespace dwsinger2::detail
