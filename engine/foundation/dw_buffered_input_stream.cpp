#include "engine/foundation/dw_buffered_input_stream.h"

#include <algorithm>
#include <cstring>

namespace dwsinger2 {

BufferedInputStream::BufferedInputStream(IInputStream& source)
    : source_(source), buffer_(std::make_unique_for_overwrite<unsigned char[]>(BUFFER_SIZE)) {}

unsigned long BufferedInputStream::Read(unsigned char* buffer, unsigned long size) {
  unsigned long copied = 0;
  while (copied < size) {
    if (offset_ == filled_) {
      filled_ = std::min(source_.Read(buffer_.get(), BUFFER_SIZE), BUFFER_SIZE);
      offset_ = 0;
      if (filled_ == 0) break;
    }
    const unsigned long n = std::min(filled_ - offset_, size - copied);
    std::memcpy(buffer + copied, buffer_.get() + offset_, n);
    offset_ += n;
    copied += n;
  }
  return copied;
}

}  // namespace dwsinger2
