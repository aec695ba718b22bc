#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace dwsinger2 {

// An ordered set of substring replacement rules; at each position the longest matching source wins.
class StringConverter {
 public:
  StringConverter() = default;
  virtual ~StringConverter();

  void Clear();
  // False, keeping the older rule, when a rule with the same source exists.
  bool AddRule(const std::string& from, const std::string& to);
  // Rules as one line: "source:replacement;source:replacement". Stops with false at the first item
  // that is not one source and one replacement, or that AddRule refuses; earlier rules stay.
  bool AddRules(const std::string& rules);

  // Length of the longest source that starts `text` (read up to its first NUL), with its replacement;
  // 0 when none does.
  size_t Find(const char* text, std::string& replacement) const;
  size_t Find(const std::string& text, std::string& replacement) const;

  // Replaces matches from left to right; replaced text is never scanned again.
  std::string Convert(const std::string& text) const;

  size_t GetNumRules() const { return rules_.size(); }

 private:
  std::map<std::string, std::string> rules_;
  size_t longest_source_ = 0;  // byte length of the longest source ever added
};

}  // namespace dwsinger2
