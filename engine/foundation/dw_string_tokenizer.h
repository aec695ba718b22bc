#pragma once

#include <string>
#include <vector>

namespace dwsinger2 {

// Splits a text at delimiter bytes. Beside each token it keeps the delimiter text that followed it
// (empty for the last token when the text does not end in a delimiter).
class StringTokenizer {
 public:
  // Every byte of `delimiters` is a delimiter; `merge` makes a run of delimiters count as one.
  // When `tokens` is not null it is emptied, receives the tokens and is what GetTokens() returns.
  StringTokenizer(const std::string& text, const std::string& delimiters, bool merge,
                  std::vector<std::string>* tokens = nullptr);
  virtual ~StringTokenizer() = default;

  // The token list may be the caller's vector; a copy would share it.
  StringTokenizer(const StringTokenizer&) = delete;
  StringTokenizer& operator=(const StringTokenizer&) = delete;

  const std::vector<std::string>& GetTokens() const { return *tokens_in_use_; }
  // For the token at index i, the delimiter text that followed it.
  const std::vector<std::string>& GetDelimiters() const { return delimiters_; }

 private:
  std::vector<std::string> own_tokens_;
  std::vector<std::string>* tokens_in_use_;  // the caller's vector or own_tokens_; never owns
  std::vector<std::string> delimiters_;
};

}  // namespace dwsinger2
