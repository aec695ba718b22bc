#pragma once

#include <vector>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// Reads its member streams one after another as if they were one stream; one read never
// spans two members. Does not own the members.
class InputStreamConnector : public IInputStream {
 public:
  InputStreamConnector() = default;

  void Add(IInputStream& stream) { streams_.push_back(&stream); }

  // A member that delivers 0 bytes is finished for good; 0 once every member is finished.
  unsigned long Read(unsigned char* buffer, unsigned long size) override;

 private:
  std::vector<IInputStream*> streams_;
  unsigned long current_ = 0;
};

}  // namespace dwsinger2
