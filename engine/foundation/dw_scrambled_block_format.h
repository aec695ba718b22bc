#pragma once

namespace dwsinger2 {

// The scrambled block container: blocks follow each other to the end of the stream, with no header or
// trailer. Each block is its plain byte count (unsigned int, little-endian) followed by that many bytes
// scrambled as one region. Writers cut the data into blocks of this size, the last one shorter.
constexpr unsigned long SCRAMBLED_BLOCK_SIZE = 262144;

}  // namespace dwsinger2
