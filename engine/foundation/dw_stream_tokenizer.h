#pragma once

#include <string>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// Splits a stream into tokens at delimiter characters, reading one byte per call.
// A StreamException from the stream ends the current token instead of passing on.
class StreamTokenizer {
 public:
  // Space, LF, TAB, CR.
  static const char BLANK_CHARS[];

  explicit StreamTokenizer(IInputStream& stream);
  virtual ~StreamTokenizer() = default;

  // Reads the next token. With skipping on, delimiters before it are passed over and an empty
  // token is never produced; with skipping off, adjacent delimiters give empty tokens.
  // False at the end of the stream with nothing collected, and when the maximum token size is
  // reached without a delimiter (the token then keeps what was read).
  bool NextToken();
  const std::string& GetToken() const { return token_; }

  void SetDelimiters(const std::string& delimiters) { delimiters_ = delimiters; }
  void SetDefaultDelimiters() { delimiters_ = BLANK_CHARS; }
  void SetSkipLeadingDelimiters(bool skip) { skip_leading_delimiters_ = skip; }
  // The delimiter that ended the last token; kept when a token ends at the end of the stream.
  char GetLastDelimiter() const { return last_delimiter_; }
  bool IsEndOfStream() const { return end_of_stream_; }
  // Throws std::logic_error for 0.
  void SetMaxTokenSize(unsigned long size);

  // Reads one byte into ch (0 when none came); false at the end of the stream.
  bool GetChar(char& ch);

 private:
  bool IsDelimiter(char ch) const { return delimiters_.find(ch) != std::string::npos; }
  bool ReadToken();

  IInputStream& input_;
  std::string token_;
  std::string delimiters_ = BLANK_CHARS;
  char last_delimiter_ = 0;
  bool end_of_stream_ = false;
  bool skip_leading_delimiters_ = true;
  unsigned long long max_token_size_ = static_cast<unsigned long long>(-1);
};

}  // namespace dwsinger2
