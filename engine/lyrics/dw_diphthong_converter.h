#pragma once

#include <map>
#include <string>
#include <utility>

namespace dwsinger2 {

// Rules that split a vowel held over several notes: a key (a vowel followed by its tone character)
// gives the text sung on the earlier note (front) and the text carried on to the next (back), each
// again a vowel followed by a tone character.
class DiphthongConverter {
 public:
  virtual ~DiphthongConverter() = default;

  void Clear() { rules_.clear(); }
  // False, keeping the rule already there, when the key exists.
  bool Insert(const std::string& key, const std::string& front, const std::string& back) {
    return rules_.emplace(key, std::make_pair(front, back)).second;
  }
  // The rule's front or back text; the key itself when no rule has it.
  const std::string& GetFront(const std::string& key) const;
  const std::string& GetBack(const std::string& key) const;

 private:
  std::map<std::string, std::pair<std::string, std::string>> rules_;
};

}  // namespace dwsinger2
