#pragma once

#include <vector>

#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_scrambled_block_format.h"
#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// Reads the plain bytes of a scrambled block container (see dw_scrambled_block_format.h), one block
// at a time. Nothing is read before the first Read.
class StreamBlockDecryptor : public IInputStream {
 public:
  // Blocks larger than SCRAMBLED_BLOCK_SIZE are refused as corrupt.
  explicit StreamBlockDecryptor(IInputStream& source);
  // For containers written with a larger block size: counts above `maxBlockSize` are refused.
  StreamBlockDecryptor(IInputStream& source, unsigned long maxBlockSize);

  // Stops early, with what it delivered, at the source's end or at an empty block. A block cut short
  // throws StreamException "Failed to read encrypted data.".
  unsigned long Read(unsigned char* buffer, unsigned long size) override;

  // Loads the next block; at the source's end the block is empty. False when the source ends inside
  // a block; a count above the maximum block size throws StreamException.
  bool Reload();

 private:
  // Reads the stored bytes of a block of `count` bytes into the raw block; false when the source ends first.
  bool LoadRawBlock(unsigned long count);
  void DropBlock();

  IInputStream& source_;
  unsigned long max_block_size_;
  unsigned long block_length_ = 0;
  unsigned long block_offset_ = 0;
  std::vector<unsigned char> block_buffer_;
  MemoryStream raw_block_;
};

}  // namespace dwsinger2
