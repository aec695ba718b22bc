#include "engine/foundation/dw_size_restricted_input_stream.h"

#include <algorithm>

namespace dwsinger2 {

unsigned long SizeRestrictedInputStream::Read(unsigned char* buffer, unsigned long size) {
  if (consumed_ >= limit_) return 0;
  const unsigned long asked = std::min(size, limit_ - consumed_);
  // A source that claims more than it was asked for cannot push the count past the limit.
  const unsigned long got = std::min(source_.Read(buffer, asked), asked);
  consumed_ += got;
  return got;
}

}  // namespace dwsinger2
