/*
 * Replaces substrings by a table of rules, preferring the longest source at each position. Convert
 * walks the text and asks Find at every step, while longest_source_ limits how far Find has to
 * look.
 */
#include "engine/foundation/dw_string_converter.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"

namespace dwsinger2 {

StringConverter::~StringConverter() { Clear(); }

void StringConverter::Clear() {
  rules_.clear();
  longest_source_ = 0;
}

bool StringConverter::AddRule(const std::string& from, const std::string& to) {
  // A refused duplicate is as long as the source already present, so raising the limit before the
  // insert does no harm.
  longest_source_ = std::max(longest_source_, from.size());
  return rules_.emplace(from, to).second;
}

bool StringConverter::AddRules(const std::string& rules) {
  const StringTokenizer items(rules, ";", false);
  for (const std::string& item : items.GetTokens()) {
    std::vector<std::string> parts;
    const StringTokenizer pair(item, ":", false, &parts);
    if (parts.size() != 2) return false;
    if (!AddRule(CutBlanks(parts[0]), CutBlanks(parts[1]))) return false;
  }
  return true;
}

size_t StringConverter::Find(const char* text, std::string& replacement) const {
  if (text == nullptr || rules_.empty()) return 0;
  // Only the first longest_source_ bytes can take part in a match.
  const size_t available = strnlen(text, longest_source_);
  // Longest first: with sources "a" and "ab", the text "abc" tries "ab" and returns 2. Length 0 is
  // never tried, so an empty source cannot match.
  for (size_t length = available; length > 0; --length) {
    const auto found = rules_.find(std::string(text, length));
    if (found != rules_.end()) {
      replacement = found->second;
      return length;
    }
  }
  return 0;
}

size_t StringConverter::Find(const std::string& text, std::string& replacement) const {
  return Find(text.c_str(), replacement);
}

std::string StringConverter::Convert(const std::string& text) const {
  std::string out;
  std::string replacement;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t matched = Find(text.c_str() + pos, replacement);
    if (matched > 0) {
      out += replacement;
      pos += matched;
    } else {
      // A NUL byte in the text matches nothing and is copied here like any other unmatched byte.
      out += text[pos];
      ++pos;
    }
  }
  return out;
}

}  // namespace dwsinger2
