#pragma once

#include <cstring>
#include <string>

#include "engine/foundation/dw_stream.h"
#include "tests/support/dw_fake_streams.h"

// Byte helpers for the stored-form tests of tries, patterns and question tables.
namespace dwtest {

// The four little-endian bytes of a u32 field.
inline std::string U32(unsigned int value) {
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &value, 4);
  return bytes;
}

// The stored form of an object.
inline std::string Saved(const dwsinger2::IStreamWritable& object) {
  ScriptedOutputStream out;
  out << object;
  return out.Written();
}

}  // namespace dwtest
