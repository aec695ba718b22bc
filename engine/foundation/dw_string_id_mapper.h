#pragma once

#include <string>

namespace dwsinger2 {

// Gives every distinct string a dense id, counted from 1 in the order the strings are added.
// Id 0 stands for the empty string and for "no id".
class IStringIdMapper {
 public:
  static constexpr unsigned long INVALID_ID = 0;

  virtual ~IStringIdMapper() = default;
  virtual bool Empty() const = 0;
  // The NUL-terminated text of an id.
  virtual const char* GetString(unsigned long id) const = 0;
  virtual unsigned long GetId(const std::string& s) const = 0;
  virtual unsigned long Add(const std::string& s) = 0;
  // The largest id in use.
  virtual unsigned long GetMaxId() const = 0;
};

}  // namespace dwsinger2
