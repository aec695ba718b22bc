#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dwsinger2 {

class ICharRange;

// The byte length of the character that starts at `position` of `text`: the length `range` gives
// for its first byte (1 without a table), never less than 1 and never more than the bytes left,
// so that a scan over a truncated multibyte character stays inside the text.
size_t GetLyricCharSize(const std::string& text, size_t position, const ICharRange* range);

// The first of `marks`, in list order, that begins `text`; null when none does.
const std::string* FindLeadingMark(std::string_view text, const std::vector<std::string>& marks);
// Takes that mark off the start of `text`; false when none begins it.
bool SkipLeadingMark(std::string_view& text, const std::vector<std::string>& marks);
// Erases that mark from the start of `text`; false when none begins it.
bool EraseLeadingMark(std::string& text, const std::vector<std::string>& marks);

}  // namespace dwsinger2
