#pragma once

#include <sstream>
#include <string>

namespace dwsinger2 {

// The text operator<< prints for `value`.
template <typename T>
std::string Printed(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

}  // namespace dwsinger2
