#include "engine/foundation/dw_stream_connector.h"

namespace dwsinger2 {

unsigned long InputStreamConnector::Read(unsigned char* buffer, unsigned long size) {
  // An empty read would look like the end of every member and finish the chain.
  if (size == 0) return 0;
  while (current_ < streams_.size()) {
    const unsigned long got = streams_[current_]->Read(buffer, size);
    if (got != 0) return got;
    ++current_;
  }
  return 0;
}

}  // namespace dwsinger2
