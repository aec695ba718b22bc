#pragma once

#include <string>

namespace dwsinger2 {

class ICharRange;

// A converter that reads lyrics of certain encodings with a character-size table of its own (the
// Japanese analyser); the lyric front scans those lyrics with that table.
class IEncodingCharRange {
 public:
  virtual ~IEncodingCharRange() = default;

  // The converter reads lyrics written in `encoding`.
  virtual bool CheckEncoding(const std::string& encoding) const = 0;
  virtual const ICharRange* GetMultibyteCharRange() const = 0;
};

}  // namespace dwsinger2
