#include "engine/lyrics/dw_word_checksum.h"

namespace dwsinger2 {

void WordChecksum::Add(const unsigned char* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    partial_ |= static_cast<uint32_t>(bytes[i]) << (8 * partial_size_);
    if (++partial_size_ == 4) {
      ++value_.words;
      value_.xor_value ^= partial_;
      partial_ = 0;
      partial_size_ = 0;
    }
  }
}

}  // namespace dwsinger2
