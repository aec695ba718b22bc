/*
 * Gives strings dense ids by using their position in a string list, with a map for the way back.
 * Slot 0 of the list always holds the empty string, which keeps id 0 free to mean "no id".
 */
#include "engine/foundation/dw_string_id_map.h"

namespace dwsinger2 {

StringIdMap::StringIdMap() { Clear(); }

bool StringIdMap::Empty() const { return lookup_.empty(); }

const char* StringIdMap::GetString(unsigned long id) const {
  if (id < strings_.Size()) return strings_.GetString(id);
  return strings_.Size() > 0 ? strings_.GetString(0) : "";
}

unsigned long StringIdMap::GetId(const std::string& s) const {
  if (s.empty()) return INVALID_ID;
  const auto found = lookup_.find(s);
  return found == lookup_.end() ? INVALID_ID : found->second;
}

unsigned long StringIdMap::Add(const std::string& s) {
  if (s.empty()) return INVALID_ID;
  const auto found = lookup_.find(s);
  if (found != lookup_.end()) return found->second;
  // The id is the slot PushBack is about to fill, so it is taken before the append.
  const unsigned long id = strings_.Size();
  strings_.PushBack(s);
  lookup_.emplace(s, id);
  return id;
}

// Slot 0 is always present, so the subtraction cannot wrap.
unsigned long StringIdMap::GetMaxId() const { return strings_.Size() - 1; }

void StringIdMap::Clear() {
  lookup_.clear();
  strings_.Clear();
  strings_.PushBack("");
}

IInputStream& StringIdMap::FromStream(IInputStream& stream) {
  lookup_.clear();
  try {
    stream >> strings_;
    // Id 0 must be the empty string, or new ids would collide with the ids of the list.
    if (strings_.Size() == 0 || strings_.GetString(0)[0] != '\0') {
      throw StreamException("StringIdMap::FromStream() Invalid format. The list does not start with the empty string.");
    }
    // Starting at 0 also enters the empty string, so a second empty string in the list is refused
    // as a repeat.
    for (unsigned long id = 0; id < strings_.Size(); ++id) {
      if (!lookup_.emplace(strings_.GetString(id), id).second) {
        throw StreamException("StringIdMap::FromStream() Failed to add string to map.");
      }
    }
  } catch (...) {
    // Puts back slot 0 as well as emptying the map, so ids start at 1 again.
    Clear();
    throw;
  }
  return stream;
}

IOutputStream& StringIdMap::ToStream(IOutputStream& stream) const { return stream << strings_; }

}  // namespace dwsinger2
