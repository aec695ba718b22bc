#pragma once

#include <string>

namespace dwsinger2::detail {

// Whether the first "%d" of a question pattern marks a label field: at the start, after a character other
// than "%", or after an escaped "%%".
bool HasIntMarker(const std::string& pattern);

// "%%" becomes "%", except before "d", where it stays as it is.
std::string UnescapePattern(const std::string& pattern);

}  // namespace dwsinger2::detail
