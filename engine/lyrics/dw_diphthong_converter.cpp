/*
 * Answers both lookups by reference, into the rule map or, without a match, to the argument
 * itself, which must then outlive the result.
 */
#include "engine/lyrics/dw_diphthong_converter.h"

namespace dwsinger2 {

const std::string& DiphthongConverter::GetFront(const std::string& key) const {
  const auto rule = rules_.find(key);
  return rule != rules_.end() ? rule->second.first : key;
}

const std::string& DiphthongConverter::GetBack(const std::string& key) const {
  const auto rule = rules_.find(key);
  return rule != rules_.end() ? rule->second.second : key;
}

}  // namespace dwsinger2
