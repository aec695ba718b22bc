#include "engine/foundation/dw_stream_tokenizer.h"

#include <stdexcept>

namespace dwsinger2 {

const char StreamTokenizer::BLANK_CHARS[] = " \n\t\r";

StreamTokenizer::StreamTokenizer(IInputStream& stream) : input_(stream) { token_.reserve(1024); }

void StreamTokenizer::SetMaxTokenSize(unsigned long size) {
  if (size == 0) {
    throw std::logic_error("StreamTokenizer::SetMaxTokenSize() Max size is 0.");
  }
  max_token_size_ = size;
}

bool StreamTokenizer::GetChar(char& ch) {
  ch = 0;
  unsigned char byte = 0;
  const bool got = input_.Read(&byte, 1) != 0;
  end_of_stream_ = !got;
  if (got) {
    ch = static_cast<char>(byte);
  }
  return got;
}

bool StreamTokenizer::NextToken() {
  token_.clear();
  try {
    return ReadToken();
  } catch (const StreamException&) {
    // A failing stream ends the token; what was collected so far is the token.
    return !token_.empty();
  }
}

bool StreamTokenizer::ReadToken() {
  char ch = 0;
  if (skip_leading_delimiters_) {
    do {
      if (!GetChar(ch)) {
        return false;
      }
    } while (IsDelimiter(ch));
    token_.push_back(ch);
  }
  for (unsigned long long i = 0; i < max_token_size_; ++i) {
    if (!GetChar(ch)) {
      return !token_.empty();
    }
    if (IsDelimiter(ch)) {
      last_delimiter_ = ch;
      return true;
    }
    token_.push_back(ch);
  }
  return false;
}

}  // namespace dwsinger2
