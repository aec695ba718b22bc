#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace dwsinger2::detail {

// The entry of `table` (a map with transparent string keys) whose key is the longest prefix of
// `text`, lengths counted in bytes; end() when none is. No key is longer than `max_key_length`,
// so the tries start there.
template <typename Map>
typename Map::const_iterator FindLongestPrefix(const Map& table, size_t max_key_length, std::string_view text) {
  for (size_t n = std::min(text.size(), max_key_length); n > 0; --n) {
    const auto entry = table.find(text.substr(0, n));
    if (entry != table.end()) return entry;
  }
  return table.end();
}

}  // namespace dwsinger2::detail
