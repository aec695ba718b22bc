#pragma once

#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// Delivers at most `limit` bytes of its source and never reads past them, so a record of known
// length can be read to its end without touching what follows. Does not own the source.
class SizeRestrictedInputStream : public IInputStream {
 public:
  SizeRestrictedInputStream(IInputStream& source, unsigned long limit) : source_(source), limit_(limit) {}

  unsigned long Read(unsigned char* buffer, unsigned long size) override;

 private:
  IInputStream& source_;
  unsigned long limit_;
  unsigned long consumed_ = 0;
};

}  // namespace dwsinger2
