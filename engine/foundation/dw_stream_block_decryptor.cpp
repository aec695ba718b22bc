#include "engine/foundation/dw_stream_block_decryptor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "engine/foundation/dw_region_scramble_internal.h"
#include "engine/foundation/dw_stream_decryptor.h"

namespace dwsinger2 {

StreamBlockDecryptor::StreamBlockDecryptor(IInputStream& source)
    : StreamBlockDecryptor(source, SCRAMBLED_BLOCK_SIZE) {}

StreamBlockDecryptor::StreamBlockDecryptor(IInputStream& source, unsigned long maxBlockSize)
    : source_(source), max_block_size_(maxBlockSize) {}

unsigned long StreamBlockDecryptor::Read(unsigned char* buffer, unsigned long size) {
  unsigned long done = 0;
  while (done < size) {
    if (block_offset_ >= block_length_) {
      if (!Reload()) throw StreamException("Failed to read encrypted data.");
      if (block_length_ == 0) break;
    }
    const unsigned long take = std::min(block_length_ - block_offset_, size - done);
    std::copy_n(block_buffer_.data() + block_offset_, take, buffer + done);
    block_offset_ += take;
    done += take;
  }
  return done;
}

bool StreamBlockDecryptor::Reload() {
  DropBlock();
  std::array<unsigned char, sizeof(unsigned int)> count_bytes{};
  const unsigned long got = ReadUpTo(source_, count_bytes.data(), count_bytes.size());
  if (got == 0) return true;
  if (got < count_bytes.size()) return false;
  unsigned int count = 0;
  std::memcpy(&count, count_bytes.data(), sizeof count);  // little-endian, as every engine scalar
  if (count > max_block_size_)
    throw StreamException("StreamBlockDecryptor::Reload() Block count " + std::to_string(count) +
                          " exceeds the block size " + std::to_string(max_block_size_));
  if (count == 0) return true;
  // The payload is loaded before anything is sized by its count, so a corrupt count on a short
  // stream costs no more memory than the bytes that are really there.
  if (!LoadRawBlock(count)) return false;
  raw_block_.ResetPointer();
  StreamDecryptor decryptor(raw_block_, count);
  block_buffer_.resize(count);
  if (ReadUpTo(decryptor, block_buffer_.data(), count) != count) return false;
  block_length_ = count;
  return true;
}

bool StreamBlockDecryptor::LoadRawBlock(unsigned long count) {
  std::array<unsigned char, 16384> slice{};
  unsigned long loaded = 0;
  while (loaded < count) {
    const unsigned long got = source_.Read(slice.data(), std::min<unsigned long>(slice.size(), count - loaded));
    if (got == 0) return false;
    raw_block_.Write(slice.data(), got);
    loaded += got;
  }
  return true;
}

void StreamBlockDecryptor::DropBlock() {
  block_length_ = 0;
  block_offset_ = 0;
  block_buffer_.clear();
  raw_block_.Clear();
}

}  // namespace dwsinger2
