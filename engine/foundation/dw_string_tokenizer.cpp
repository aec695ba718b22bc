/*
 * The constructor splits the text in one pass, adding one token and one delimiter text per round,
 * so both lists stay equally long.
 */
#include "engine/foundation/dw_string_tokenizer.h"

#include <algorithm>

namespace dwsinger2 {

StringTokenizer::StringTokenizer(const std::string& text, const std::string& delimiters, bool merge,
                                 std::vector<std::string>* tokens)
    : tokens_in_use_(tokens != nullptr ? tokens : &own_tokens_) {
  std::vector<std::string>& out = *tokens_in_use_;
  out.clear();
  const size_t length = text.size();
  size_t q = 0;
  while (q < length) {
    const size_t p = std::min(text.find_first_of(delimiters, q), length);
    out.push_back(text.substr(q, p - q));
    // Splitting "a,,b" at "," gives "a", "b" when merging, else "a", "", "b".
    const size_t next = merge ? std::min(text.find_first_not_of(delimiters, p), length) : std::min(p + 1, length);
    delimiters_.push_back(text.substr(p, next - p));
    q = next;
  }
}

}  // namespace dwsinger2
