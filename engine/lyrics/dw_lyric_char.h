#pragma once

#include <cstddef>
#include <string>

namespace dwsinger2 {

class ICharRange;

// The byte length of the character that starts at `position` of `text`: the length `range` gives
// for its first byte (1 without a table), never less than 1 and never more than the bytes left,
// so that a scan over a truncated multibyte character stays inside the text.
size_t GetLyricCharSize(const std::string& text, size_t position, const ICharRange* range);

}  // namespace dwsinger2
