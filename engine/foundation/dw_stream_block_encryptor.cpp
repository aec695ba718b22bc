#include "engine/foundation/dw_stream_block_encryptor.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/foundation/dw_stream_encryptor.h"

namespace dwsinger2 {

namespace {

unsigned long CheckedBlockSize(unsigned long blockSize) {
  if (blockSize == 0) throw std::logic_error("StreamBlockEncryptor::StreamBlockEncryptor() Block size is zero.");
  if (blockSize > std::numeric_limits<unsigned int>::max())
    throw std::invalid_argument("StreamBlockEncryptor::StreamBlockEncryptor() Block size " +
                                std::to_string(blockSize) + " exceeds the " +
                                std::to_string(std::numeric_limits<unsigned int>::max()) +
                                " bytes a block count can hold");
  return blockSize;
}

}  // namespace

StreamBlockEncryptor::StreamBlockEncryptor(IOutputStream& sink) : StreamBlockEncryptor(sink, SCRAMBLED_BLOCK_SIZE) {}

StreamBlockEncryptor::StreamBlockEncryptor(IOutputStream& sink, unsigned long blockSize)
    : sink_(sink), block_size_(CheckedBlockSize(blockSize)), block_buffer_(block_size_) {}

StreamBlockEncryptor::~StreamBlockEncryptor() {
  try {
    Flush();
  } catch (const std::exception&) {
    // A destructor cannot report; callers that need to know call Flush first.
  }
}

unsigned long StreamBlockEncryptor::Write(const unsigned char* buffer, unsigned long size) {
  unsigned long done = 0;
  while (done < size) {
    if (filled_ == block_size_ && !EmitBlock()) throw StreamException("Failed to write encrypted data.");
    const unsigned long take = std::min(block_size_ - filled_, size - done);
    std::copy_n(buffer + done, take, block_buffer_.data() + filled_);
    filled_ += take;
    done += take;
  }
  if (size > 0 && filled_ == block_size_ && !EmitBlock()) throw StreamException("Failed to write encrypted data.");
  return size;
}

bool StreamBlockEncryptor::Flush() { return filled_ == 0 || EmitBlock(); }

bool StreamBlockEncryptor::EmitBlock() {
  scrambled_block_.Clear();
  StreamEncryptor encryptor(scrambled_block_, filled_);
  if (encryptor.Write(block_buffer_.data(), filled_) != filled_) return false;
  sink_ << static_cast<unsigned int>(filled_);
  sink_ << scrambled_block_;
  filled_ = 0;
  return true;
}

}  // namespace dwsinger2
