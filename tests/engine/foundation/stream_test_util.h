#pragma once

#include <string>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2::testutil {

// One Read of at most `size` bytes, returned as they arrived.
inline std::string ReadUpTo(IInputStream& stream, unsigned long size) {
  std::string bytes(size, '\0');
  bytes.resize(stream.Read(reinterpret_cast<unsigned char*>(bytes.data()), size));
  return bytes;
}

inline const unsigned char* Data(const std::string& bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.data());
}

}  // namespace dwsinger2::testutil
