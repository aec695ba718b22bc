#pragma once

#include <vector>

#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_scrambled_block_format.h"
#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// Writes data as a scrambled block container (see dw_scrambled_block_format.h): full blocks as they
// fill, the last partial block on Flush or destruction.
class StreamBlockEncryptor : public IOutputStream {
 public:
  explicit StreamBlockEncryptor(IOutputStream& sink);
  // A block size of 0 is a std::logic_error; one that a block count cannot hold, std::invalid_argument.
  StreamBlockEncryptor(IOutputStream& sink, unsigned long blockSize);
  // Emits the pending block; failures are swallowed, so call Flush to learn of them.
  ~StreamBlockEncryptor() override;
  StreamBlockEncryptor(const StreamBlockEncryptor&) = delete;
  StreamBlockEncryptor& operator=(const StreamBlockEncryptor&) = delete;

  // Takes all bytes; a block that cannot be emitted throws StreamException.
  unsigned long Write(const unsigned char* buffer, unsigned long size) override;

  // Emits the pending partial block now; true when nothing was pending or the block was emitted.
  bool Flush();

 private:
  // Scrambles the pending bytes and writes them to the sink as one block.
  bool EmitBlock();

  IOutputStream& sink_;
  unsigned long block_size_;
  unsigned long filled_ = 0;
  std::vector<unsigned char> block_buffer_;
  MemoryStream scrambled_block_;
};

}  // namespace dwsinger2
