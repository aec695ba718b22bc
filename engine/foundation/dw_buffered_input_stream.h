#pragma once

#include <memory>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// Reads its source ahead in large blocks, so that many small reads cost few source reads.
// Does not own the source.
class BufferedInputStream : public IInputStream {
 public:
  static constexpr unsigned long BUFFER_SIZE = 1048576;

  explicit BufferedInputStream(IInputStream& source);

  // Delivers fewer than `size` bytes only at the end of the source.
  unsigned long Read(unsigned char* buffer, unsigned long size) override;

 private:
  IInputStream& source_;
  std::unique_ptr<unsigned char[]> buffer_;
  unsigned long offset_ = 0;
  unsigned long filled_ = 0;
};

}  // namespace dwsinger2
