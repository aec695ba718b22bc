#pragma once

#include <istream>
#include <ostream>

namespace dwsinger2 {

// An object that prints itself as text.
class IStringWritable {
 public:
  virtual ~IStringWritable() = default;
  virtual std::ostream& ToAsciiStream(std::ostream& out) const = 0;
};

// An object that reads itself from text.
class IStringReadable {
 public:
  virtual ~IStringReadable() = default;
  virtual std::istream& FromAsciiStream(std::istream& in) = 0;
};

std::istream& operator>>(std::istream& in, IStringReadable& r);
std::ostream& operator<<(std::ostream& out, const IStringWritable& w);

}  // namespace dwsinger2
