#pragma once

#include <ios>
#include <string>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// Serves the bytes of its own copy of a text as a seekable stream.
class ConverterFromStringToInputStream : public IInputRandomAccessStream {
 public:
  explicit ConverterFromStringToInputStream(const std::string& text) : text_(text) {}

  unsigned long Read(unsigned char* buffer, unsigned long size) override;
  // Accepts `beg`, `cur` and `end`; targets past the end are kept, negative ones refused.
  unsigned long Seek(int offset, std::ios_base::seekdir base) override;
  unsigned long GetPosition() override { return position_; }

 private:
  std::string text_;
  unsigned long position_ = 0;
};

}  // namespace dwsinger2
